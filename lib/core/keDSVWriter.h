// keDSV, the writer: TDSVWriter builds delimiter-separated text row by row
// in its UTF-16 character buffer (its text leaves through the buffer's own
// getters and savers, as UTF-16 or UTF-8, with or without a mark).
//
// The text it writes: an optional header line, '#' and the column names;
// then one line per row; fields separated by Delimiter (TAB unless set while
// the buffer is empty); every line ended by LF. A field is put in double
// quotes, inner double quotes doubled, exactly when it holds a double quote,
// the delimiter or a member of QuoteTriggerChars (keStrUtilsQuote); an empty
// field is written as nothing. Byte strings are UTF-8. A field cannot hold
// a line break: CR and LF are written as they are and end the row for every
// reader.
//
// The separator rule of every field operation: Delimiter is appended first
// unless the buffer is at a line start (empty, or ending with 0, LF or CR)
// where no field was written yet, so that an empty first field is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VarRec.h"
#include "keStringsBuffers.h"

class TDSVWriter : public TWideCharBuffer {
 public:
  // The field separator.
  char16_t Delimiter = u'\t';

  // The buffer's storage settings (see TCustomCharBuffer).
  TDSVWriter(int32_t InitialSize, int32_t MinDelta);

  // Empties the text; the delimiter can be set again.
  void Clear() override;

  // Sets Delimiter while the buffer is empty; ignored afterwards.
  void SetDelimiter(char16_t D);
  // On an empty buffer: '#', the names separated by Delimiter and each
  // quoted if needed, then LF (LF alone for no names). Nothing otherwise.
  void WriteHeader(const std::vector<std::string>& Names);
  void WriteHeader(const std::vector<std::u16string>& Names);

  // A text field, quoted if needed.
  void AddField(const std::u16string& S);
  void AddField(const std::string& S);
  // A one-character field: Delimiter in double quotes, the double quote as
  // four double quotes, any other character as itself (a byte through the
  // system code page).
  void AddChar(char16_t Ch);
  void AddChar(char Ch);
  // '1' or '0'.
  void AddBoolean(bool B);
  // Decimal text.
  void AddInteger(int32_t V);
  void AddInt64(int64_t V);
  // "NaN", "INF", "-INF", or the general format with 15 significant digits
  // and '.' as the decimal separator; in double quotes when it holds Delimiter.
  void AddFloat(long double V);

  // One field per value of a written kind, in order: integers (decimal),
  // Booleans, byte characters (AddChar), floats (AddFloat), currency (its
  // value, as AddFloat), and strings of every kind; the other kinds (UTF-16
  // characters, pointers, UTF-16 text pointers, objects, classes,
  // interfaces, variants, unsigned 64-bit integers) write nothing, not even
  // a separator. No line end.
  void AddValues(const TVarRecList& Values);
  // AddValues, then LF.
  void WriteLine(const TVarRecList& Values);
  // Nothing for no values; otherwise an LF first unless the buffer is empty
  // or ends with LF or CR, then AddValues.
  void AddRow(const TVarRecList& Values);

 private:
  // The count after the last field written; -1 when none was.
  int32_t FFieldEnd = -1;

  void Separate();
  void FieldDone();
  void AppendQuoted(const std::u16string& S);
  void AppendAscii(const std::string& S);
};
