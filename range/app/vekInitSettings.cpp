/*
 * Reads and writes the dialog's last choices in the LastSession section of an ini file through
 * TMemIniFile, reading each key with a caller's default.
 */
#include "vekInitSettings.h"

#include <algorithm>

#include "IniFiles.h"
#include "vekInitRules.h"

TInitLastSession ReadInitLastSession(const std::string& File, const TInitLastSession& Defaults) {
  const TMemIniFile Ini(File);
  const std::string_view S = SLastSessionSection;
  const auto Read = [&](const char* Key, const std::string& Default) { return Ini.ReadString(S, Key, Default); };
  TInitLastSession R;
  R.Locality = Read("Locality", Defaults.Locality);
  R.Unit = Read("Unit", Defaults.Unit);
  R.SubUnit = Read("SubUnit", Defaults.SubUnit);
  R.HeadShooting = Read("HeadShooting", Defaults.HeadShooting);
  R.Operator = Read("Operator", Defaults.Operator);
  R.ExerciseName = Read("ExerciseName", Defaults.ExerciseName);
  R.Directions = Ini.ReadInteger(S, "Directions", Defaults.Directions);
  R.StartTargetID = Ini.ReadInteger(S, "StartTargetID", Defaults.StartTargetID);
  // The key holds the list item, not flags; a stale 12 becomes 7 and -1 becomes 0. Its default is
  // 0, not Defaults.ImitationIndex.
  R.ImitationIndex = std::clamp(Ini.ReadInteger(S, "ImitationFlags", 0), 0, ImitationItemCount - 1);
  return R;
}

void WriteInitLastSession(const std::string& File, const TInitLastSession& Choices, bool WithLocality) {
  TMemIniFile Ini(File);
  const std::string_view S = SLastSessionSection;
  Ini.WriteString(S, "Unit", Choices.Unit);
  Ini.WriteString(S, "SubUnit", Choices.SubUnit);
  // Without WithLocality no Locality key is written, so the one already in the file stays.
  if (WithLocality) Ini.WriteString(S, "Locality", Choices.Locality);
  Ini.WriteString(S, "ExerciseName", Choices.ExerciseName);
  Ini.WriteString(S, "HeadShooting", Choices.HeadShooting);
  Ini.WriteString(S, "Operator", Choices.Operator);
  Ini.WriteInteger(S, "Directions", Choices.Directions);
  Ini.WriteInteger(S, "StartTargetID", Choices.StartTargetID);
  Ini.WriteInteger(S, "ImitationFlags", Choices.ImitationIndex);
  // The writes above only change the copy in memory; UpdateFile puts them into the file.
  Ini.UpdateFile();
}
