// keDSV, the readers: TDSVReader reads delimiter-separated text row by row
// and gives the fields of the current row by column number or by the column
// names of a header line; TTSVReader and TCSVReader always use TAB and ','.
//
// The text (as TDSVWriter writes it):
// - lines end at CR, LF, CR LF or LF CR; a further CR or LF is an empty line;
//   a zero character ends the text;
// - a first line starting with '#' is the header: the column names separated
//   by the delimiter, each perhaps in double quotes;
// - every other line is a row of fields separated by the delimiter; a double
//   quote starts a quoted section in which the delimiter does not separate
//   (the section never runs past the line end, so a field cannot hold a line
//   break); a delimiter at the end of a row adds no empty field; an empty
//   line is a row without fields;
// - a field whose first and last characters are the same quote character
//   (DequoteAutoWide of keStrUtilsQuote) is read without its quotes.
// The delimiter is given, or detected from the first line (DetectDelimiter).
//
// Text opened from a string is read in the reader's own copy; a caller's
// zero-terminated text is read in place and must outlive the reading. Files
// and streams are read as they are read through: the reader holds the row it
// is on and a piece of what follows, never the whole text, so files of any
// size are read in memory bounded by their longest row. Their encoding is
// found as the text-file readers of keStrings find it (byte-order mark of
// UTF-32, UTF-16 or UTF-8, else detection of the content). A stream passed to
// LoadFromStream is read from while rows are read and must outlive the
// reading; a file or stream that cannot be read gives no rows.
//
// Column names are kept as UTF-8 and compared ignoring letter case; when a
// name occurs twice it stands for the last of its columns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "StringList.h"

class TDSVTextSource;

class TDSVReader {
 public:
  // The field separator; 0 when none is set or detected (every row is then one field).
  char16_t Delimiter = 0;
  // The first line was a header line.
  bool HasHeader = false;
  // The column names in header order (UTF-8; duplicates kept).
  TStringList ColumnNames;
  // The column names, sorted, each with its column number as its object.
  TStringList NameIndex;
  // -1 before the first row; one more for each row read.
  int32_t RowIndex = -1;
  // The bytes of a file or stream decoded at a time when it is opened (64
  // KB; cut to a multiple of 4, at least 4). Tests and fuzz targets set it
  // small, so that rows, quoted sections and characters cross the ends of
  // the pieces.
  static inline int32_t PieceSize = 64 * 1024;

  TDSVReader();
  virtual ~TDSVReader();
  TDSVReader(const TDSVReader&) = delete;
  TDSVReader& operator=(const TDSVReader&) = delete;

  // Closes the text: no text, no delimiter, no names, RowIndex -1.
  void Clear();

  // --- Opening (each clears first, then reads the header) ---
  // The caller's zero-terminated text (null: an empty text), read in place.
  void Open(const char16_t* P, char16_t D);
  void Open(const char16_t* P);
  // A copy of S; a byte delimiter is converted through the system code page.
  void Open(const std::u16string& S, char16_t D);
  void Open(const std::u16string& S, char D);
  void Open(const std::u16string& S);
  // The rest of the stream from its position; see the header for its lifetime.
  void LoadFromStream(TStream& Stream, char16_t D);
  void LoadFromStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName, char16_t D);
  void LoadFromFile(const std::string& FileName);

  // --- Rows ---
  // Back before the first row.
  void Rewind();
  // Makes the next line the current row; false at the end of the text.
  bool Next();
  // No text, or the reading position is at its end.
  [[nodiscard]] bool Eof() const;
  // The reading position is on CR, LF or the end.
  [[nodiscard]] bool AtLineEnd() const;

  // --- Columns ---
  // With a header the number of names, else the fields of the current row.
  [[nodiscard]] int32_t FieldCount() const;
  // Name Index (an index outside the names raises EListError "List index
  // (%d) out of bounds"); "" without a header.
  [[nodiscard]] std::u16string GetName(int32_t Index) const;
  // Index := the column number of Name, -1 when it is no column.
  bool FindName(const std::u16string& Name, int32_t& Index) const;
  bool FindName(const std::string& Name, int32_t& Index) const;
  [[nodiscard]] int32_t IndexOfName(const std::u16string& Name) const;
  [[nodiscard]] int32_t IndexOfName(const std::string& Name) const;
  // The first of Names that is a column: Index := its number, -1 when none is.
  bool FindFirstName(const std::vector<std::u16string>& Names, int32_t& Index) const;
  bool FindFirstName(const std::vector<std::string>& Names, int32_t& Index) const;
  [[nodiscard]] int32_t IndexOfFirstName(const std::vector<std::u16string>& Names) const;
  [[nodiscard]] int32_t IndexOfFirstName(const std::vector<std::string>& Names) const;
  [[nodiscard]] bool HasName(const std::u16string& Name) const;
  [[nodiscard]] bool HasName(const std::string& Name) const;
  [[nodiscard]] bool HasAnyName(const std::vector<std::u16string>& Names) const;
  [[nodiscard]] bool HasAnyName(const std::vector<std::string>& Names) const;

  // --- Fields of the current row ("" for an index outside the row or a
  // name that is no column) ---
  [[nodiscard]] std::u16string GetField(int32_t Index) const;
  [[nodiscard]] std::u16string GetField(const std::u16string& Name) const;
  [[nodiscard]] std::u16string GetField(const std::string& Name) const;
  // IsTrueTextDef of the field, default false.
  [[nodiscard]] bool GetFieldAsBoolean(int32_t Index) const;
  [[nodiscard]] bool GetFieldAsBoolean(const std::u16string& Name) const;
  [[nodiscard]] bool GetFieldAsBoolean(const std::string& Name) const;
  // A decimal integer field (an optional sign, then digits) of the width; 0
  // when it is not one.
  [[nodiscard]] int32_t GetFieldAsInteger(int32_t Index) const;
  [[nodiscard]] int32_t GetFieldAsInteger(const std::u16string& Name) const;
  [[nodiscard]] int32_t GetFieldAsInteger(const std::string& Name) const;
  [[nodiscard]] int64_t GetFieldAsInt64(int32_t Index) const;
  [[nodiscard]] int64_t GetFieldAsInt64(const std::u16string& Name) const;
  [[nodiscard]] int64_t GetFieldAsInt64(const std::string& Name) const;
  // TryTextToFloatAnsi of the field; 0 when it is empty or no number.
  [[nodiscard]] long double GetFieldAsFloat(int32_t Index) const;
  [[nodiscard]] long double GetFieldAsFloat(const std::u16string& Name) const;
  [[nodiscard]] long double GetFieldAsFloat(const std::string& Name) const;

  // Sets Delimiter from the first line of P: the first TAB, ',', '|', '~',
  // ':' or ';' outside double-quoted sections; 0 when there is none. A null P
  // is an empty text.
  virtual void DetectDelimiter(const char16_t* P);

 protected:
  // The reader's own text: a copy of a string, or the piece of a file or
  // stream being read.
  std::u16string Text;
  // The start of each field of the current row, then the end mark: where the
  // row's scan stopped (indexes into the text being read).
  std::vector<size_t> FieldStarts;
  // The reading position (index into the text being read).
  size_t Current = 0;

  // Reads the header line at the reading position.
  void ReadHeader();

 private:
  // The text being read: Text, or the caller's.
  const char16_t* FBase;
  // Where the rows begin, counted from the start of the whole text.
  int64_t FDataStart = 0;
  // The units of a file or stream dropped before Text[0].
  int64_t FDropped = 0;
  // The decoder of a file or stream, the file it opened, and whether more
  // text may follow what Text holds.
  std::unique_ptr<TDSVTextSource> FSource;
  std::unique_ptr<TStream> FFile;
  bool FMore = false;

  // Starts reading Stream (none: no text), then detects the delimiter unless
  // D is given, and reads the header.
  void OpenSource(TStream* Stream, const char16_t* D);
  void LoadFile(const std::string& FileName, const char16_t* D);
  // Makes sure the line at the reading position is held whole, with the two
  // units after its end (a file or stream only; the current row is dropped).
  void HoldLine();
  // Appends the next piece of a file or stream to Text.
  void FillText();
  // Reads a file or stream again from its start up to the first row.
  void RestartSource();
  [[nodiscard]] int32_t Column(const std::string& Name) const;
  [[nodiscard]] std::string FieldUtf8(int32_t Index) const;
};

// Always TAB.
class TTSVReader : public TDSVReader {
 public:
  TTSVReader() { Delimiter = u'\t'; }
  void DetectDelimiter(const char16_t* P) override { Delimiter = u'\t'; }
};

// Always ','.
class TCSVReader : public TDSVReader {
 public:
  TCSVReader() { Delimiter = u','; }
  void DetectDelimiter(const char16_t* P) override { Delimiter = u','; }
};
