// keUtilsValues: small stateless helpers over single values - three-way
// compares of every numeric kind, float compares with a tolerance and a fixed
// order of NaN and the infinities, float precision properties, selection
// (IfThen), exchange (Swap, SwapMemory), clamping and range tests.
//
// Three-way compares return a 32-bit signed integer: negative when A sorts
// before B, 0 when equal, positive when after. The 8- and 16-bit compares
// return the difference A - B; the wider ones exactly -1, 0 or 1.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "DateUtils.h"

// A 64-bit signed integer carried in the float domain (compared by value, exactly).
enum class TComp : int64_t {};

// Width of a float: single (32-bit), double (64-bit) or extended (80-bit).
// Any value other than fpSingle and fpDouble counts as fpExtended.
enum TFloatPrecision : uint8_t { fpSingle, fpDouble, fpExtended };

// --- Three-way compares -------------------------------------------------------

// Differences A - B, each operand widened by its own signedness.
inline int32_t CompareUInt8(uint8_t A, uint8_t B) { return int32_t(A) - int32_t(B); }
inline int32_t CompareUInt16(uint16_t A, uint16_t B) { return int32_t(A) - int32_t(B); }
inline int32_t CompareInt8(int8_t A, int8_t B) { return int32_t(A) - int32_t(B); }
inline int32_t CompareInt16(int16_t A, int16_t B) { return int32_t(A) - int32_t(B); }

// Difference of the two character codes, read unsigned.
inline int32_t CompareAnsiChar(char A, char B) {
  return int32_t(static_cast<unsigned char>(A)) - int32_t(static_cast<unsigned char>(B));
}

// Exactly -1, 0 or 1.
inline int32_t CompareInt32(int32_t A, int32_t B) { return (A > B) - (A < B); }
inline int32_t CompareInt64(int64_t A, int64_t B) { return (A > B) - (A < B); }
inline int32_t CompareUInt32(uint32_t A, uint32_t B) { return (A > B) - (A < B); }
inline int32_t CompareQWord(uint64_t A, uint64_t B) { return (A > B) - (A < B); }

// Exactly -1, 0 or 1 by the full address, read unsigned.
inline int32_t ComparePointers(const void* A, const void* B) {
  auto UA = reinterpret_cast<uintptr_t>(A), UB = reinterpret_cast<uintptr_t>(B);
  return (UA > UB) - (UA < UB);
}

// Exactly -1, 0 or 1 by value.
inline int32_t CompareComp(TComp A, TComp B) { return (A > B) - (A < B); }

// -1 when A < B, 1 when A > B, otherwise 0 (also when either is NaN); no tolerance.
inline int32_t CompareDateTime(TDateTime A, TDateTime B) { return (A > B) - (A < B); }

// Float compares: NaN sorts first and equals NaN; infinities sort at the ends;
// finite values within Epsilon (bounds included) are equal. Exactly -1, 0 or 1.
int32_t CompareSingle(float A, float B, float Epsilon);
int32_t CompareDouble(double A, double B, double Epsilon);
int32_t CompareExtended(long double A, long double B, long double Epsilon);
// CompareExtended with the default epsilon of Precision.
int32_t CompareFloat(TFloatPrecision Precision, long double A, long double B);

// --- Equality tests -------------------------------------------------------------

// True when the matching compare gives 0.
inline bool SameSingle(float A, float B, float Epsilon) { return CompareSingle(A, B, Epsilon) == 0; }
inline bool SameDouble(double A, double B, double Epsilon) { return CompareDouble(A, B, Epsilon) == 0; }
inline bool SameExtended(long double A, long double B, long double Epsilon) {
  return CompareExtended(A, B, Epsilon) == 0;
}
inline bool SameFloat(TFloatPrecision Precision, long double A, long double B) {
  return CompareFloat(Precision, A, B) == 0;
}
inline bool SameComp(TComp A, TComp B) { return A == B; }

// --- Float precision properties -----------------------------------------------

// Bytes of the width: 4, 8 or 10.
int32_t FloatPrecisionSize(TFloatPrecision Precision);
// Bits of the width: 32, 64 or 80.
int32_t FloatPrecisionBits(TFloatPrecision Precision);
// Significant decimal digits: 6, 15 or 18.
int32_t FloatPrecisionDigits(TFloatPrecision Precision);
// Default tolerance: 1e-4, 1e-12 or 1e-15.
long double FloatPrecisionEpsilon(TFloatPrecision Precision);

// --- Infinity tests ---------------------------------------------------------------

// True exactly for positive (respectively negative) infinity; NaN is neither.
inline bool IsPosInfinity(float V) { return std::isinf(V) && !std::signbit(V); }
inline bool IsPosInfinity(double V) { return std::isinf(V) && !std::signbit(V); }
inline bool IsPosInfinity(long double V) { return std::isinf(V) && !std::signbit(V); }
inline bool IsNegInfinity(float V) { return std::isinf(V) && std::signbit(V); }
inline bool IsNegInfinity(double V) { return std::isinf(V) && std::signbit(V); }
inline bool IsNegInfinity(long double V) { return std::isinf(V) && std::signbit(V); }

// --- Selection and exchange -----------------------------------------------------

// IfTrue when Condition holds, else IfFalse.
template <class T>
T IfThen(bool Condition, const T& IfTrue, const T& IfFalse) {
  return Condition ? IfTrue : IfFalse;
}
inline std::string IfThen(bool Condition, const std::string& IfTrue, const std::string& IfFalse) {
  return Condition ? IfTrue : IfFalse;
}
inline std::u16string IfThen(bool Condition, const std::u16string& IfTrue,
                             const std::u16string& IfFalse) {
  return Condition ? IfTrue : IfFalse;
}
// IfTrue when Condition holds, else the empty string.
inline std::string IfThen(bool Condition, const std::string& IfTrue) {
  return Condition ? IfTrue : std::string();
}
inline std::u16string IfThen(bool Condition, const std::u16string& IfTrue) {
  return Condition ? IfTrue : std::u16string();
}

// Exchanges the two values in place (strings without copying their text).
template <class T>
void Swap(T& A, T& B) noexcept(std::is_nothrow_swappable_v<T>) {
  using std::swap;
  swap(A, B);
}

// Exchanges Size bytes between two areas that do not overlap; Size <= 0 does nothing.
void SwapMemory(void* A, void* B, int32_t Size);

// --- Clamping and range tests ----------------------------------------------------

// The integer kinds that have Clamp, ClampMin, ClampMax and InRange.
template <class T>
concept TKeIntegerValue =
    std::same_as<T, uint8_t> || std::same_as<T, uint16_t> || std::same_as<T, int8_t> ||
    std::same_as<T, int16_t> || std::same_as<T, int32_t> || std::same_as<T, uint32_t> ||
    std::same_as<T, int64_t> || std::same_as<T, uint64_t>;

// Value below Min becomes Min; otherwise Value above Max becomes Max.
template <TKeIntegerValue T>
void Clamp(T& Value, std::type_identity_t<T> Min, std::type_identity_t<T> Max) {
  if (Value < Min)
    Value = Min;
  else if (Value > Max)
    Value = Max;
}
// Value below Min becomes Min.
template <TKeIntegerValue T>
void ClampMin(T& Value, std::type_identity_t<T> Min) {
  if (Value < Min) Value = Min;
}
// Value above Max becomes Max.
template <TKeIntegerValue T>
void ClampMax(T& Value, std::type_identity_t<T> Max) {
  if (Value > Max) Value = Max;
}
// True when Min <= Value <= Max.
template <TKeIntegerValue T>
bool InRange(T Value, std::type_identity_t<T> Min, std::type_identity_t<T> Max) {
  return Min <= Value && Value <= Max;
}

// Float forms: less and greater follow the float compare with Epsilon 0, so a
// NaN counts as below every other value.
void Clamp(float& Value, float Min, float Max);
void Clamp(double& Value, double Min, double Max);
void Clamp(long double& Value, long double Min, long double Max);
void ClampMin(float& Value, float Min);
void ClampMin(double& Value, double Min);
void ClampMin(long double& Value, long double Min);
void ClampMax(float& Value, float Max);
void ClampMax(double& Value, double Max);
void ClampMax(long double& Value, long double Max);
bool InRange(float Value, float Min, float Max);
bool InRange(double Value, double Min, double Max);
bool InRange(long double Value, long double Min, long double Max);

// Integer-float forms, by exact value.
inline void Clamp(TComp& Value, TComp Min, TComp Max) {
  if (Value < Min)
    Value = Min;
  else if (Value > Max)
    Value = Max;
}
inline void ClampMin(TComp& Value, TComp Min) {
  if (Value < Min) Value = Min;
}
inline void ClampMax(TComp& Value, TComp Max) {
  if (Value > Max) Value = Max;
}
