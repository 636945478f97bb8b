// The integer helpers that the topic files of keRectUtils share: 32-bit
// arithmetic with wrap-around (never signed-overflow undefined behaviour),
// truncating division and rounding of scaled coordinates.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

#include "SysUtils.h"
#include "Types.h"

namespace kerect {

inline int32_t Add(int32_t A, int32_t B) { return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(B)); }
inline int32_t Sub(int32_t A, int32_t B) { return static_cast<int32_t>(static_cast<uint32_t>(A) - static_cast<uint32_t>(B)); }
inline int32_t Mul(int32_t A, int32_t B) { return static_cast<int32_t>(static_cast<uint32_t>(A) * static_cast<uint32_t>(B)); }
inline int32_t Neg(int32_t A) { return Sub(0, A); }

// A div N truncating toward zero, the result wrapped to 32 bits; N = 0
// raises EDivByZero.
inline int32_t Div(int64_t A, int64_t N) {
  if (N == 0) throw EDivByZero("Division by zero");
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(A / N)));
}

// V times F rounded half to even; a value beyond the 32-bit range (or NaN)
// gives the undefined coordinate -2147483648.
inline int32_t Scale(int32_t V, double F) {
  const double R = std::nearbyint(static_cast<double>(V) * F);
  if (!(R >= INT32_MIN && R <= INT32_MAX)) return INT32_MIN;
  return static_cast<int32_t>(R);
}

// The factor that scales the extents of R (the absolute width and height)
// to fit within those of Target: the smaller of the two ratios. False when R
// has no width or no height.
inline bool FitFactor(const TRect& R, const TRect& Target, double& Factor) {
  const double W = std::fabs(static_cast<double>(R.Right) - R.Left);
  const double H = std::fabs(static_cast<double>(R.Bottom) - R.Top);
  if (W == 0 || H == 0) return false;
  const double F = std::fabs(static_cast<double>(Target.Right) - Target.Left) / W;
  const double G = std::fabs(static_cast<double>(Target.Bottom) - Target.Top) / H;
  Factor = G < F ? G : F;
  return true;
}

}  // namespace kerect

// Function forms call the in-place forms on a copy.
#define KE_FN(Type, Name, Params, Args) \
  Type Name(Type R, Params) {           \
    Name(&R, Args);                     \
    return R;                           \
  }
#define KE_COMMA ,
