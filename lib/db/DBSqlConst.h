// TSQLConst: a piece of SQL text that only the program itself can write.
//
// Table and column names, conditions and sort orders that routines put into
// a statement's text are of this type. It is made from a string literal (the
// constructor runs at compile time, so a text built at run time does not
// compile), from other such pieces and from integers. Values that come from
// outside the program therefore cannot reach a statement through it; they go
// in as bound parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TSQLConst {
 public:
  // The empty piece.
  constexpr TSQLConst() = default;
  // A string literal (or a constant character array).
  template <std::size_t N>
  consteval TSQLConst(const char (&S)[N]) : FLiteral(S, N - 1) {}

  TSQLConst(const TSQLConst& Other)
      : FLiteral(Other.FLiteral), FOwned(Other.FOwned ? new std::string(*Other.FOwned) : nullptr) {}
  TSQLConst(TSQLConst&& Other) noexcept : FLiteral(Other.FLiteral), FOwned(Other.FOwned) {
    Other.FOwned = nullptr;
  }
  TSQLConst& operator=(TSQLConst Other) noexcept {
    std::swap(FLiteral, Other.FLiteral);
    std::swap(FOwned, Other.FOwned);
    return *this;
  }
  constexpr ~TSQLConst() { delete FOwned; }

  // The text.
  [[nodiscard]] std::string_view Text() const {
    return FOwned ? std::string_view(*FOwned) : FLiteral;
  }
  [[nodiscard]] std::string Str() const { return std::string(Text()); }
  [[nodiscard]] bool Empty() const { return Text().empty(); }

  // Concatenation with another piece and with a number in decimal.
  friend TSQLConst operator+(const TSQLConst& A, const TSQLConst& B) {
    return Joined(A.Text(), B.Text());
  }
  friend TSQLConst operator+(const TSQLConst& A, int64_t Number) {
    return Joined(A.Text(), std::to_string(Number));
  }
  TSQLConst& operator+=(const TSQLConst& B) { return *this = *this + B; }
  TSQLConst& operator+=(int64_t Number) { return *this = *this + Number; }

 private:
  static TSQLConst Joined(std::string_view A, std::string_view B) {
    TSQLConst R;
    R.FOwned = new std::string(A);
    R.FOwned->append(B);
    return R;
  }

  std::string_view FLiteral;
  std::string* FOwned = nullptr;  // composed pieces own their text
};
