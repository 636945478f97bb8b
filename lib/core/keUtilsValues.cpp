/*
 * Compares floating values of three widths with a tolerance and fixed places for NaN and the
 * infinities, and builds clamps and range tests on that comparison with zero tolerance. The
 * precision descriptors map each TFloatPrecision to a byte size, bit count, digit count and
 * tolerance, and CompareFloat takes its tolerance from them. SwapMemory exchanges two blocks of
 * bytes of any size.
 */
#include "keUtilsValues.h"

#include <algorithm>
#include <cstring>

namespace {

// The shared float ordering; the difference is taken in the operands' own width.
template <class F>
int32_t CompareFloatOf(F A, F B, F Epsilon) {
  // NaN sorts below every number, minus infinity included, and two NaNs compare equal.
  const bool NanA = std::isnan(A), NanB = std::isnan(B);
  if (NanA) return NanB ? 0 : -1;
  if (NanB) return 1;
  if (std::isinf(A)) {
    const int32_t SignA = std::signbit(A) ? -1 : 1;
    // Infinities of the same sign compare equal whatever Epsilon is; otherwise an infinite A lies
    // on its sign's side of every finite B.
    if (std::isinf(B) && std::signbit(A) == std::signbit(B)) return 0;
    return SignA;
  }
  if (std::isinf(B)) return std::signbit(B) ? 1 : -1;
  const F D = std::fabs(static_cast<F>(A - B));
  // CompareDouble(1.0, 1.0000001, 1e-6) gives D of about 1e-7, so 0; with Epsilon 0 only exactly
  // equal values give 0.
  if (D <= Epsilon) return 0;
  return A >= B ? 1 : -1;
}

template <class F>
void ClampOf(F& Value, F Min, F Max) {
  // Min is tested before Max, so a NaN Value becomes Min, and when Min exceeds Max a value below
  // Min ends at Min.
  if (CompareFloatOf<F>(Value, Min, 0) < 0)
    Value = Min;
  else if (CompareFloatOf<F>(Value, Max, 0) > 0)
    Value = Max;
}

template <class F>
void ClampMinOf(F& Value, F Min) {
  if (CompareFloatOf<F>(Value, Min, 0) < 0) Value = Min;
}

template <class F>
void ClampMaxOf(F& Value, F Max) {
  if (CompareFloatOf<F>(Value, Max, 0) > 0) Value = Max;
}

template <class F>
bool InRangeOf(F Value, F Min, F Max) {
  // A NaN Value is never in range, since Min compares above it.
  return CompareFloatOf<F>(Min, Value, 0) <= 0 && CompareFloatOf<F>(Value, Max, 0) <= 0;
}

template <class U>
void SwapAs(void* A, void* B) {
  U TA, TB;
  // Copying through fixed-width locals with memcpy lets A and B be unaligned.
  std::memcpy(&TA, A, sizeof(U));
  std::memcpy(&TB, B, sizeof(U));
  std::memcpy(A, &TB, sizeof(U));
  std::memcpy(B, &TA, sizeof(U));
}

}  // namespace

int32_t CompareSingle(float A, float B, float Epsilon) { return CompareFloatOf(A, B, Epsilon); }
int32_t CompareDouble(double A, double B, double Epsilon) { return CompareFloatOf(A, B, Epsilon); }
int32_t CompareExtended(long double A, long double B, long double Epsilon) {
  return CompareFloatOf(A, B, Epsilon);
}
int32_t CompareFloat(TFloatPrecision Precision, long double A, long double B) {
  // The tolerance follows Precision, but both values are compared as long double: fpSingle accepts
  // differences up to 1e-4.
  return CompareFloatOf(A, B, FloatPrecisionEpsilon(Precision));
}

int32_t FloatPrecisionSize(TFloatPrecision Precision) {
  switch (Precision) {
    case fpSingle: return 4;
    case fpDouble: return 8;
    // Any value other than fpSingle and fpDouble counts as the 10-byte extended format, so
    // FloatPrecisionBits gives 32, 64 or 80.
    default: return 10;
  }
}

int32_t FloatPrecisionBits(TFloatPrecision Precision) { return FloatPrecisionSize(Precision) * 8; }

int32_t FloatPrecisionDigits(TFloatPrecision Precision) {
  switch (Precision) {
    case fpSingle: return 6;
    case fpDouble: return 15;
    default: return 18;
  }
}

long double FloatPrecisionEpsilon(TFloatPrecision Precision) {
  switch (Precision) {
    case fpSingle: return 1e-4L;
    case fpDouble: return 1e-12L;
    default: return 1e-15L;
  }
}

void SwapMemory(void* A, void* B, int32_t Size) {
  switch (Size) {
    case 1: SwapAs<uint8_t>(A, B); return;
    case 2: SwapAs<uint16_t>(A, B); return;
    case 4: SwapAs<uint32_t>(A, B); return;
    case 8: SwapAs<uint64_t>(A, B); return;
    default:
      // Byte-wise through registers: no temporary block, so it cannot fail.
      if (Size > 0)
        std::swap_ranges(static_cast<unsigned char*>(A), static_cast<unsigned char*>(A) + Size,
                         static_cast<unsigned char*>(B));
  }
}

void Clamp(float& Value, float Min, float Max) { ClampOf(Value, Min, Max); }
void Clamp(double& Value, double Min, double Max) { ClampOf(Value, Min, Max); }
void Clamp(long double& Value, long double Min, long double Max) { ClampOf(Value, Min, Max); }
void ClampMin(float& Value, float Min) { ClampMinOf(Value, Min); }
void ClampMin(double& Value, double Min) { ClampMinOf(Value, Min); }
void ClampMin(long double& Value, long double Min) { ClampMinOf(Value, Min); }
void ClampMax(float& Value, float Max) { ClampMaxOf(Value, Max); }
void ClampMax(double& Value, double Max) { ClampMaxOf(Value, Max); }
void ClampMax(long double& Value, long double Max) { ClampMaxOf(Value, Max); }
bool InRange(float Value, float Min, float Max) { return InRangeOf(Value, Min, Max); }
bool InRange(double Value, double Min, double Max) { return InRangeOf(Value, Min, Max); }
bool InRange(long double Value, long double Min, long double Max) {
  return InRangeOf(Value, Min, Max);
}
