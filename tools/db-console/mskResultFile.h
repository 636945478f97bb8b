// mskResultFile: the text form of the result file - UTF-8, one record per
// line ended by LF, fields separated by TAB, the column names in the first
// line.
//
// Fields: a double quote starts a quoted section in which TAB does not
// separate (a doubled quote stands for one); a TAB at the end of a record
// adds no field, and an empty record has no fields. A field that is exactly
// one well-formed quoted token is read without its quotes; any other field
// is read as it stands. The hit-list column is the exception: its stored
// form quotes every item itself, so there a token is read without its quotes
// only when its text holds a double quote, a TAB or a line break, that is,
// when it was quoted once more to stand in the file.
//
// Records: a record whose line ends inside a quoted section goes on over the
// following lines (the line breaks belong to the value) when that gives a
// record with as many fields as the header has names; otherwise the line is
// a record of its own and reading goes on with the next line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mskFiles.h"

// The name of the hit-list column.
inline constexpr std::string_view ResultHitListColumn = "HitTagets";

// The value of a field given as its raw text (quotes kept).
[[nodiscard]] std::string ResultFieldValue(std::string_view Raw, bool HitList);
// Appends that value to Out.
void AppendResultFieldValue(std::string& Out, std::string_view Raw, bool HitList);
// The text that ResultFieldValue reads back as Value: Value itself where it
// stands for itself, else Value in double quotes with inner quotes doubled.
[[nodiscard]] std::string ResultFieldText(std::string_view Value, bool HitList);
// Value in double quotes with inner quotes doubled.
[[nodiscard]] std::string QuotedResultField(std::string_view Value);
// Fields := the raw fields of Record (views into it).
void SplitResultRecord(std::string_view Record, std::vector<std::string_view>& Fields);

// Reads a result file record by record; the text comes back as UTF-8 (a
// malformed sequence becomes "?"). File errors raise EInOutError.
class TResultFileReader {
 public:
  explicit TResultFileReader(const std::string& FileName);

  // Names := the column names of the first line (a leading UTF-8 byte-order
  // mark dropped); false when the file is empty.
  bool ReadHeader(std::vector<std::string>& Names);
  // The next record; false at the end of the file.
  bool ReadRecord(std::string& Record);

 private:
  struct TLine {
    std::string Text, Terminator;
  };
  bool NextLine(TLine& Line);

  TLineReader FLines;
  TLine FLine;                // the line read last
  std::vector<TLine> FPending;  // lines read ahead, the next one last
  std::size_t FFieldCount = 0;
};
