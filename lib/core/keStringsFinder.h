// keStringsFinder: a file finder that collects the entries of a folder walk
// into a string list, and string-list routines: random shuffle, joining with
// a separator, and removal of blank or matching lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "StringList.h"
#include "keFileUtils.h"

// Collects the full paths of the entries that a folder walk reports; each
// line's object value is the entry's attribute bits (fa* constants).
class TFindFiles {
 public:
  TFindFiles();
  virtual ~TFindFiles();
  TFindFiles(const TFindFiles&) = delete;
  TFindFiles& operator=(const TFindFiles&) = delete;

  // The folder walker, owned.
  TScanDirectory& Scanner() { return *FScanner; }
  // The results of the last Find in the order the walk reported them, owned.
  TStringList& Files() { return *FFiles; }
  const TStringList& Files() const { return *FFiles; }

  // Empties Files and fills it with every entry of Path matching Mask (below
  // Path too when Recursive; folders only when DirectoriesOnly). True only
  // when the walk succeeded.
  bool Find(const std::string& Path, const std::string& Mask, bool Recursive, bool DirectoriesOnly);

  // The attribute bits stored with line Index of Files.
  uint32_t Attributes(int32_t Index) const;

 private:
  std::unique_ptr<TScanDirectory> FScanner;
  std::unique_ptr<TStringList> FFiles;
};

// Puts the lines of List (with their objects) in random order, using the
// run-time layer's shared generator.
void ShuffleStrings(TStringList& List);

// S := the lines of List with Separator between them; with SkipEmpty an
// empty line contributes neither text nor separator.
void JoinStrings(std::string& S, const TStringList& List, const std::string& Separator, bool SkipEmpty);
// JoinStrings with the separator " ", skipping empty lines.
void JoinStrings(std::string& S, const TStringList& List);

// Deletes every line that is empty once trimmed, or whose trimmed form equals
// Text byte for byte.
void RemoveEmptyAndMatchingLines(TStringList& List, const std::string& Text);
