// Exercise document texts shared by the tests of the range core and of the
// exercise editor.
#pragma once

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

}  // namespace testenv
