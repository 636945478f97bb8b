// mskExerciseHeader: what the exercise import reads from an exercise
// document - its name and the filter attributes of its options.
//
// The document is read with the markup reader (lib/documents). A build
// without that reader still compiles: ExerciseHeaderReaderAvailable is then
// False and the import of exercises says so instead of reading files.
#pragma once

#include <string>

struct TExerciseFileHeader {
  // The text of the first open tag name after the root, white space
  // normalised (UTF-8); empty when there is none.
  std::string Caption;
  // A single tag options was found; the fields below come from the first one.
  bool HasOptions = false;
  // The attribute unittype is present (it may be empty).
  bool HasUnitType = false;
  std::string UnitType;
  // The older attribute type ("" when absent).
  std::string LegacyType;
  std::string Weapons;
  std::string TimesOfDay;
};

// True when this build can read exercise documents.
[[nodiscard]] bool ExerciseHeaderReaderAvailable();
// Reads the header of the document Text: from the first open tag exercise on,
// the items are walked in document order until both an open tag name and a
// single tag options were seen, or to the end. False when the document has
// no open tag exercise (or no reader is available).
bool ReadExerciseFileHeader(const std::u16string& Text, TExerciseFileHeader& Header);
