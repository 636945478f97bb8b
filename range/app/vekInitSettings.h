// vekInitSettings: the last choices of the session set-up dialog in the
// range program's per-user settings file (section LastSession), without a
// window: the unit, sub-unit, locality (by its NameEN), exercise, head of
// shooting and operator by their texts, the directions, the first target
// number and the illumination item.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view SLastSessionSection = "LastSession";

struct TInitLastSession {
  std::string Unit;
  std::string SubUnit;
  std::string Locality;
  std::string ExerciseName;
  std::string HeadShooting;
  std::string Operator;
  int32_t Directions = 5;
  int32_t StartTargetID = 1;
  // The item of the illumination list (key ImitationFlags).
  int32_t ImitationIndex = 0;
};

// The choices of the file; a key it lacks keeps the value of Defaults (the
// illumination item: 0), and the illumination item is kept within the list.
// Raises EInOutError when the file cannot be read.
[[nodiscard]] TInitLastSession ReadInitLastSession(const std::string& File, const TInitLastSession& Defaults);
// Writes the choices into the file's section, the locality only when
// WithLocality (else the stored one stays); the file's other settings stay.
void WriteInitLastSession(const std::string& File, const TInitLastSession& Choices, bool WithLocality);
