// Colours as the programs store them: $00BBGGRR in a 32-bit signed value.
// A value with a non-zero high byte is not a plain colour (the default
// colour, no colour, or a colour of the desktop's scheme).
#pragma once

#include <cstdint>

using TColor = int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The colour of the red, green and blue parts.
constexpr TColor RGBToColor(uint8_t R, uint8_t G, uint8_t B) {
  return static_cast<TColor>(R | (G << 8) | (B << 16));
}
