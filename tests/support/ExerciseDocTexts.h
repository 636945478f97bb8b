// Exercise document texts shared by the tests of the range core and of the
// exercise editor.
#pragma once

#include <string>

namespace testenv {

// The document of a new, empty exercise, as it is written.
inline constexpr const char* EmptyExerciseDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<exercise>\n"
    "  <name/>\n"
    "  <options unittype=\"*\" weapons=\"\" timesofday=\"*\" stopon=\"\"/>\n"
    "  <targets/>\n"
    "  <ratings/>\n"
    "</exercise>\n";

// Documents whose attribute values hold some ASCII and then words of
// Cyrillic letters, as operators write them: the caption of an exercise
// given to each of its targets too, and Tags tags of a value of ASCII then
// three such words (the two shapes that once made the markup reader write
// past its memory).
inline constexpr const char* CyrillicCaption = "Test No 42: Стрільба лежачи з упору";
inline std::string CaptionedTargetsExercise(int Targets) {
  std::string S = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<exercise>\n  <name>") +
                  CyrillicCaption + "</name>\n  <options unittype=\"*\" weapons=\"\" timesofday=\"*\" stopon=\"\"/>\n"
                  "  <targets>\n";
  for (int I = 0; I < Targets; ++I)
    S += "    <target type=\"T\" milestone=\"" + std::to_string(100 + I) + "\" rate=\"10\" caption=\"" +
         CyrillicCaption + "\"/>\n";
  return S + "  </targets>\n  <ratings/>\n</exercise>\n";
}
inline std::string CyrillicWordsDocument(int Tags) {
  std::string S;
  for (int I = 0; I < Tags; ++I)
    S += "<a p=\"" + std::string(static_cast<size_t>(1 + I % 23), 'x') +
         "\" v=\"bbbbbbbbbbbbbbbЖЖЖЖЖЖЖЖ ЖЖЖЖЖЖЖЖ ЖЖЖЖЖЖЖЖ\"/>";
  return S;
}

}  // namespace testenv
