// keHDocUtils, base: the small set type of the markup modules' option sets,
// the character classes of markup text shared by the tokenizer, the
// scanners and the writers, the text of a fresh buffer, and the memory that
// a document's many small objects share.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "keStringsBuffers.h"

// A set of the members of an enumeration whose values are 0..31.
template <class E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> Members) {
    for (E M : Members) FBits |= Bit(M);
  }

  [[nodiscard]] constexpr bool Has(E M) const { return (FBits & Bit(M)) != 0; }
  [[nodiscard]] constexpr bool Empty() const { return FBits == 0; }
  constexpr TEnumSet& Include(E M) {
    FBits |= Bit(M);
    return *this;
  }
  constexpr TEnumSet& Exclude(E M) {
    FBits &= ~Bit(M);
    return *this;
  }
  friend constexpr TEnumSet operator+(TEnumSet S, E M) { return S.Include(M); }
  friend constexpr TEnumSet operator-(TEnumSet S, E M) { return S.Exclude(M); }
  friend constexpr bool operator==(const TEnumSet&, const TEnumSet&) = default;

 private:
  static constexpr uint32_t Bit(E M) { return uint32_t{1} << static_cast<unsigned>(M); }
  uint32_t FBits = 0;
};

// Blanks of markup: TAB, LF, VT, FF, CR, space, U+0085 and U+00A0.
[[nodiscard]] constexpr bool IsMarkupBlank(char16_t C) {
  return (C >= 9 && C <= 13) || C == 32 || C == 0x85 || C == 0xA0;
}
[[nodiscard]] constexpr bool IsAsciiLetter(char16_t C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); }
[[nodiscard]] constexpr bool IsAsciiDigit(char16_t C) { return C >= u'0' && C <= u'9'; }
[[nodiscard]] constexpr bool IsAsciiAlnum(char16_t C) { return IsAsciiLetter(C) || IsAsciiDigit(C); }

// The text that Write(Buffer) appends to a fresh buffer of InitialSize units
// (growth 128), as a UTF-16 string or encoded as UTF-8 into a byte string.
template <class S, class F>
S BufferedText(int32_t InitialSize, F&& Write) {
  TWideCharBuffer B(InitialSize, 128);
  Write(B);
  S Text;
  if constexpr (std::is_same_v<S, std::u16string>)
    B.GetText(Text, true);
  else
    B.GetTextAnsi(Text, true);
  return Text;
}

// Memory for the many small objects of one document (its items and their
// attribute lists): handed out from large blocks, 8-byte aligned, and given
// back all at once.
class THDocArena {
 public:
  THDocArena() = default;
  THDocArena(const THDocArena&) = delete;
  THDocArena& operator=(const THDocArena&) = delete;

  // The size of every block made from now on (a block is made larger only
  // for an object that would not fit in it); 0, the default, for blocks
  // from 64 KB on, each twice the last up to 4 MB. A seam for the tests and
  // fuzz targets: small blocks put many block ends under their documents.
  // At least 64 bytes, in whole 8 (so that the tip stays inside its block).
  static void SetBlockSize(size_t Size) { FixedBlock().store(Size == 0 ? 0 : (std::max<size_t>(Size, 64) + 7) & ~size_t{7}); }
  [[nodiscard]] static size_t BlockSize() { return FixedBlock().load(std::memory_order_relaxed); }

  [[nodiscard]] void* Allocate(size_t Size) {
    Size = (Size + 7) & ~size_t{7};
    if (static_cast<size_t>(FEnd - FNext) < Size) NewBlock(Size);
    void* P = FNext;
    FNext += Size;
    return P;
  }
  // Writing at the tip: an object of unknown size is written from Tip() on
  // (8-byte aligned) up to at most TipEnd(), GrowTip makes more room, Take
  // keeps what was written. Until Take the bytes are nobody's: the next
  // Allocate or tip writing uses them again.
  [[nodiscard]] char* Tip() const { return FNext; }
  [[nodiscard]] const char* TipEnd() const { return FEnd; }
  // Room for Need bytes after the Used bytes written at the tip: when the
  // block has less, those bytes move to the start of a block that has it.
  // Returns where they stand now (the new tip).
  [[nodiscard]] char* GrowTip(size_t Used, size_t Need) {
    if (static_cast<size_t>(FEnd - FNext) >= Used + Need) return FNext;
    const char* const Old = FNext;
    NewBlock(Used + Need);
    if (Used > 0) std::memcpy(FNext, Old, Used);
    return FNext;
  }
  // Keeps the Used bytes written at the tip (at most its room).
  void Take(size_t Used) { FNext += (Used + 7) & ~size_t{7}; }
  // Gives back everything; the blocks are kept for what comes next (a
  // document loaded again needs about as much).
  void Release() {
    FCurrent = 0;
    FNext = FBlocks.empty() ? nullptr : FBlocks[0].Data.get();
    FEnd = FBlocks.empty() ? nullptr : FNext + FBlocks[0].Size;
  }

 private:
  struct TBlock {
    std::unique_ptr<char[]> Data;
    size_t Size;
  };
  void NewBlock(size_t AtLeast) {
    // The next kept block that is large enough, else a new one twice the
    // last (from 64 KB to 4 MB) or of the size set.
    while (FCurrent + 1 < FBlocks.size()) {
      const TBlock& B = FBlocks[++FCurrent];
      if (B.Size >= AtLeast) {
        FNext = B.Data.get();
        FEnd = FNext + B.Size;
        return;
      }
    }
    size_t Size = BlockSize();
    if (Size == 0) Size = FBlocks.empty() ? 64 * 1024 : std::min<size_t>(FBlocks.back().Size * 2, 4 * 1024 * 1024);
    if (Size < AtLeast) Size = (AtLeast + 7) & ~size_t{7};
    FBlocks.push_back({std::unique_ptr<char[]>(new char[Size]), Size});
    FCurrent = FBlocks.size() - 1;
    FNext = FBlocks.back().Data.get();
    FEnd = FNext + Size;
  }
  static std::atomic<size_t>& FixedBlock() {
    static std::atomic<size_t> Size{0};
    return Size;
  }
  std::vector<TBlock> FBlocks;
  size_t FCurrent = 0;  // the block handed out from
  char* FNext = nullptr;
  char* FEnd = nullptr;
};

// A class whose objects live on the heap (plain new) or in a document's
// arena (new (Arena)); delete frees a heap object and leaves the memory of an
// arena one to its arena, so one owner type serves both. Extra bytes may
// follow the object (new (Extra, Arena)), for data it holds in the same block.
class THDocArenaObject {
 public:
  static void* operator new(size_t Size) { return Make(Size, nullptr); }
  static void* operator new(size_t Size, THDocArena& Arena) { return Make(Size, &Arena); }
  static void* operator new(size_t Size, size_t Extra, THDocArena* Arena) { return Make(Size + Extra, Arena); }
  static void operator delete(void* P) {
    if (P == nullptr) return;
    auto* Head = static_cast<char*>(P) - HeadSize;
    if (*reinterpret_cast<const uint64_t*>(Head) == OnHeap) std::free(Head);
  }
  // Used when a constructor raises.
  static void operator delete(void* P, THDocArena&) { operator delete(P); }
  static void operator delete(void* P, size_t, THDocArena*) { operator delete(P); }

 private:
  static constexpr size_t HeadSize = 8;
  static constexpr uint64_t OnHeap = 0x48454150, InArena = 0x4152454E;  // "HEAP", "AREN"
  static void* Make(size_t Size, THDocArena* Arena) {
    char* Head = static_cast<char*>(Arena ? Arena->Allocate(Size + HeadSize) : HeapBlock(Size + HeadSize));
    *reinterpret_cast<uint64_t*>(Head) = Arena ? InArena : OnHeap;
    return Head + HeadSize;
  }
  // (Not inlined: a compiler that sees the block come from malloc and go
  // back through the class's delete takes the two for a mismatch.)
  [[gnu::noinline]] static void* HeapBlock(size_t Size) {
    void* const P = std::malloc(Size);
    if (P == nullptr) throw std::bad_alloc();
    return P;
  }
};
