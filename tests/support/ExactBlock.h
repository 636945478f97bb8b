// Texts and rooms that end where their heap block ends, for the tests of the
// fast paths that read or write whole vectors: a step past them leaves the
// block, which the address sanitizer reports (the room checks name it in
// every checked build). Align units stand before them in the block, so that
// they can be placed at every alignment.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>

template <class C = char>
class TExactBlock {
 public:
  // Room for Size units, their contents undefined.
  TExactBlock(size_t Size, size_t Align) : FBlock(new C[Align + Size]), FData(FBlock.get() + Align), FSize(Size) {}
  // A copy of S.
  TExactBlock(std::basic_string_view<C> S, size_t Align) : TExactBlock(S.size(), Align) {
    std::copy(S.begin(), S.end(), FData);
  }

  [[nodiscard]] C* Data() const { return FData; }
  [[nodiscard]] C* End() const { return FData + FSize; }
  [[nodiscard]] size_t Size() const { return FSize; }
  [[nodiscard]] std::basic_string_view<C> View() const { return {FData, FSize}; }

 private:
  std::unique_ptr<C[]> FBlock;
  C* FData;
  size_t FSize;
};
