// vekTargetPurpose: whether a lifting target stands on the ground or rides
// on a target car, and the letters and names of the two.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum TVekTargetPurpose : int32_t { tpGround, tpOnCar };

// "G" tpGround, "C" tpOnCar (a..z upper-cased first), else Default.
[[nodiscard]] TVekTargetPurpose PurposeFromLetter(char Letter, TVekTargetPurpose Default);
// PurposeFromLetter of the first character; Default for an empty text.
[[nodiscard]] TVekTargetPurpose PurposeFromText(std::string_view Text, TVekTargetPurpose Default);
// "наземна" or "на возику".
void PurposeName(std::string& S, TVekTargetPurpose Purpose);
