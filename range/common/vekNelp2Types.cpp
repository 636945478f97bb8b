/*
 * Converts between code letters, device kinds, types with weights, and command sets. The letter
 * conversions take a character's position in the letter strings as the enum ordinal. Kind-to-type
 * lookups read a table in kind order, and TypeWeightToTargetKind inverts it, so each valid kind
 * survives a round trip through TargetKindToTypeWeight.
 */
#include "vekNelp2Types.h"

namespace {

struct TKindInfo {
  TNelpTargetType Type;
  TNelpTargetWeight Weight;
};

// One row per TNelpTargetKind in ordinal order. The kind is used as the index, so the rows must
// follow the enum.
constexpr std::array<TKindInfo, 12> KindInfo = {{
    {ttUnknown, twLight},   // tkUnknown
    {ttTarget, twMedium},   // tkTarget
    {ttTarget, twLight},    // tkTargetLight
    {ttTarget, twHavy},     // tkTargetHavy
    {ttSwivel, twMedium},   // tkSwivel
    {ttSwivel, twLight},    // tkSwivelLight
    {ttSwivel, twHavy},     // tkSwivelHavy
    {ttLift, twMedium},     // tkLift
    {ttLift, twHavy},       // tkLiftHavy
    {ttCar, twMedium},      // tkCar
    {ttCar, twHavy},        // tkCarHavy
    {ttPlatform, twHavy},   // tkPlatform
}};

bool ValidKind(TNelpTargetKind Kind) { return Kind >= tkUnknown && Kind <= tkPlatform; }

// The ordinal of Letter in Letters, -1 when absent.
int32_t LetterIndex(std::string_view Letters, char Letter) {
  size_t P = Letters.find(Letter);
  return P == std::string_view::npos ? -1 : static_cast<int32_t>(P);
}

}  // namespace

// --- Codes and kinds ---

TNelpTargetKind CharToTargetKind(char Letter) {
  // 'H' sits at position 3 of "?TAHSVELFCWP" and gives tkTargetHavy; "?" gives tkUnknown, the same
  // as any absent character.
  int32_t I = LetterIndex(NelpTargetKindLetters, Letter);
  return I < 0 ? tkUnknown : static_cast<TNelpTargetKind>(I);
}

void TargetKindToTypeWeight(TNelpTargetKind Kind, TNelpTargetType& Type, TNelpTargetWeight& Weight) {
  const TKindInfo& Info = KindInfo[ValidKind(Kind) ? Kind : tkUnknown];
  Type = Info.Type;
  Weight = Info.Weight;
}

TNelpTargetType TargetKindToType(TNelpTargetKind Kind) {
  return KindInfo[ValidKind(Kind) ? Kind : tkUnknown].Type;
}

// A weight with no kind of its own falls to the medium kind: a light lift gives tkLift. A platform
// ignores the weight.
TNelpTargetKind TypeWeightToTargetKind(TNelpTargetType Type, TNelpTargetWeight Weight) {
  switch (Type) {
    case ttTarget:
      return Weight == twLight ? tkTargetLight : Weight == twHavy ? tkTargetHavy : tkTarget;
    case ttSwivel:
      return Weight == twLight ? tkSwivelLight : Weight == twHavy ? tkSwivelHavy : tkSwivel;
    case ttLift:
      return Weight == twHavy ? tkLiftHavy : tkLift;
    case ttCar:
      return Weight == twHavy ? tkCarHavy : tkCar;
    case ttPlatform:
      return tkPlatform;
    default:
      return tkUnknown;
  }
}

TNelpTargetType CharToTargetType(char Letter, TNelpTargetType Default) {
  int32_t I = LetterIndex(NelpTargetTypeLetters, Letter);
  return I < 0 ? Default : static_cast<TNelpTargetType>(I);
}

TNelpTargetType StrToTargetType(const std::string& Text, TNelpTargetType Default) {
  return Text.empty() ? Default : CharToTargetType(Text[0], Default);
}

// Command is left unchanged when the letter is not found.
bool CharToCommand(char Letter, TNelpCommand& Command) {
  int32_t I = LetterIndex(NelpCommandLetters, Letter);
  if (I < 0) return false;
  Command = static_cast<TNelpCommand>(I);
  return true;
}

TNelpCommands LettersToCommands(const TNelpSupportedCommandsArray& Letters) {
  TNelpCommands Result = 0;
  // Unused slots such as '\0' are not among the letters and are skipped; a repeated letter sets
  // the same bit again.
  for (char L : Letters) {
    TNelpCommand C;
    if (CharToCommand(L, C)) Result |= NelpCommandSet(C);
  }
  return Result;
}
