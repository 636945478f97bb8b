// vekExerciseImport: what the two imports of exercise documents - the
// package manager's and the console tool's - do alike: reading a document
// file, and the row of the Exercise table stored for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "DBQuery.h"
#include "vekExerciseDoc.h"

// The bytes of the regular file FileName; false, with Bytes empty, when it
// cannot be opened or read (anything but a regular file included).
[[nodiscard]] bool ReadImportFileBytes(const std::string& FileName, std::string& Bytes);

// Reads the document file FileName into Text. A byte-order mark decides,
// else the content: ASCII, UTF-8 and UTF-16 text as such, and 8-bit text in
// the charset it names (encoding="windows-1251" in the declaration, or a
// "charset=") when the converter knows that charset; other 8-bit text in
// UndeclaredCodePage (as LoadTextFromFile reads it, CP_UTF8 reading it as
// UTF-8). Returns the number of UTF-16 units, or -1 with an empty Text when
// the file cannot be read (anything but a regular file included).
int32_t LoadExerciseFileText(const std::string& FileName, std::u16string& Text, int32_t UndeclaredCodePage);

// The statement that stores one exercise, and its values: the header's name
// and stored option texts (TVekExerciseHeader) and the document text XML.
inline constexpr std::string_view SInsertExercise =
    "insert into `Exercise` (Caption, SubUnitTypes, WeaponTypes, TimesOfDay, XML) "
    "values (:Caption, :SubUnitTypes, :WeaponTypes, :TimesOfDay, :XML)";
[[nodiscard]] TDBParamValues ExerciseRowParams(const TVekExerciseHeader& Header, const std::string& XML);
