/*
 * Maps a purpose letter to a target purpose, upper-casing ASCII a..z first, and a purpose to its
 * display name; unknown letters or empty text yield Default.
 */
#include "vekTargetPurpose.h"

TVekTargetPurpose PurposeFromLetter(char Letter, TVekTargetPurpose Default) {
  if (Letter >= 'a' && Letter <= 'z') Letter = static_cast<char>(Letter - 32);
  if (Letter == 'G') return tpGround;
  if (Letter == 'C') return tpOnCar;
  return Default;
}

TVekTargetPurpose PurposeFromText(std::string_view Text, TVekTargetPurpose Default) {
  return Text.empty() ? Default : PurposeFromLetter(Text[0], Default);
}

void PurposeName(std::string& S, TVekTargetPurpose Purpose) {
  S = Purpose == tpOnCar ? "на возику" : "наземна";
}
