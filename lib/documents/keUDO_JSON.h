// keUDO_JSON: the JSON reader and writer of the universal data objects.
//
// The reader is lenient: besides RFC 8259 JSON it takes single-quoted
// strings, bare identifiers as member names, "=" in place of ":", trailing
// commas and the library's number forms ("1e3", "1k5", "inf"); anything after
// the first value is ignored, and a string cut off by the end of the text
// ends there. It reads in one pass over the UTF-16 text (a U+0000 ends it).
// Malformed text raises EUDO "Syntax error [in file "name" ]at line N: ..."
// and leaves nothing allocated; an empty text gives null.
//
// The writer writes three dialects (RFC 8259, JSON5 with bare member names,
// HOUDON with "=" separators) in three layouts (normal, compact, and
// convenient with aligned values).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Classes.h"
#include "keStringsBuffers.h"
#include "keUDO.h"

enum TJSONStandard : uint8_t { jstdRFC8259, jstdJSON5, jstdHOUDON };
enum TJSONExportStyle : uint8_t { jesNormal, jesCompact, jesConvenient };

// Receives the message of a file that could not be read.
using TUDOImportJSONErrorEvent = std::function<void(const std::string& ErrorMsg)>;

// Messages of the reader (each follows "Syntax error ... at line N: ").
inline constexpr const char serrjsonunexpectedend[] = "Unexpected end of the document";
inline constexpr const char serrjsonunexpectedchar[] = "Unexpected character \"%s\"";
inline constexpr const char serrjsondelimiterexpected[] = "A delimiter was expected at the character \"%s\"";
inline constexpr const char serrjsonnotnumeric[] = "\"%s\" is not a numeric value";
inline constexpr const char serrjsoninvalidhexcode[] = "Invalid unicode hex code: %s";
inline constexpr const char serrjsonunexpectedsymbol[] = "Unexpected symbol %s";
inline constexpr const char serrjsonidentifierstart[] = "Identifier cannot start with the character %s";
inline constexpr const char serrjsonsymbolexpected[] = "Symbol \"%s\" was expected";
inline constexpr const char serrjsonseparatorexpected[] = "Symbol \":\" or \"=\" was expected";
inline constexpr const char serrjsontoodeep[] = "Arrays and objects are nested deeper than %d levels";

// The text buffer that reader and writer build their text in.
class TUDOCustomJSON {
 public:
  TUDOCustomJSON() : FBuffer(512, 128) {}
  virtual ~TUDOCustomJSON() = default;
  TUDOCustomJSON(const TUDOCustomJSON&) = delete;
  TUDOCustomJSON& operator=(const TUDOCustomJSON&) = delete;

 protected:
  TWideCharBuffer FBuffer;
};

class TUDOImportJSON : public TUDOCustomJSON {
 public:
  // The deepest nesting of arrays and objects that is read.
  static constexpr int32_t MaxDepth = 1000;

  // The first value of Text; null for an empty text.
  [[nodiscard]] std::unique_ptr<TUDOData> Import(const std::u16string& Text);
  // Text widened byte by byte through the run-time UTF-8 conversion, then Import.
  [[nodiscard]] std::unique_ptr<TUDOData> ImportAnsi(std::string_view Text);
  // Text decoded from UTF-8 by the library's decoder, then Import.
  [[nodiscard]] std::unique_ptr<TUDOData> ImportUtf8(std::string_view Text);
  // The rest of the stream read as text (UTF-8 when it has no byte-order mark).
  [[nodiscard]] std::unique_ptr<TUDOData> ImportStream(TStream& Stream);
  // The file read as text, its name shown in error messages; a file that
  // cannot be opened or read gives null without an error.
  [[nodiscard]] std::unique_ptr<TUDOData> ImportFile(const std::string& FileName);

  // Adds every file (not folder) of Dir that gives a value to List under its
  // file name; a file that raises is reported through OnError and skipped.
  // False when Dir is no folder or cannot be searched.
  bool LoadDirectory(TUDONameDataList& List, const std::string& Dir, const TUDOImportJSONErrorEvent& OnError);
  // A new list filled by LoadDirectory; null when Dir is no folder.
  [[nodiscard]] std::unique_ptr<TUDOObjectList> ImportDirectory(const std::string& Dir,
                                                                const TUDOImportJSONErrorEvent& OnError);

 private:
  class TParser;
  std::string FFileName;
};

class TUDOExportJSON : public TUDOCustomJSON {
 public:
  bool EscapeSlash = false;
  TJSONStandard Standard = jstdRFC8259;
  TJSONExportStyle Style = jesNormal;
  char IndentChar = '\t';
  int32_t IndentSize = 1;

  [[nodiscard]] bool Compact() const { return Style == jesCompact; }
  // True sets the compact style, False the normal one.
  void SetCompact(bool Value) { Style = Value ? jesCompact : jesNormal; }

  void ExportToText(std::u16string& Text, const TUDOData& Data);
  // Both give the text as UTF-8.
  void ExportToAnsiText(std::string& Text, const TUDOData& Data);
  void ExportToUtf8(std::string& Text, const TUDOData& Data);
  void ExportToStream(const TUDOData& Data, TStream& Stream, bool AsUtf8, bool WriteBOM);
  // Writes the file with a byte-order mark; True when written.
  bool ExportToFile(const TUDOData& Data, const std::string& FileName, bool AsUtf8);
  // Writes each member (whose value must be an object, else EInvalidCast) to
  // the file of its name in Dir, which is not created. A member whose name is
  // no plain file name (empty, ".", "..", or holding "/") is not written. A
  // failed file does not stop the others; True when every file was written.
  bool ExportDirectory(const TUDONameDataList& List, const std::string& Dir, bool AsUtf8);

 private:
  void Write(const TUDOData& Data);
  void WriteValue(const TUDOData* Data);
  void WriteString(std::u16string_view S);
  void WriteName(std::u16string_view Name);
  // The bracket that opens a container, one level deeper.
  void Open(char16_t Bracket);
  // What follows item Index of Count: a comma between items and the line breaks.
  void Separate(int32_t Index, int32_t Count, const TUDOData* Item);
  // One level up, the indentation before a non-empty container's bracket, the bracket.
  void Close(int32_t Count, char16_t Bracket);
  void WriteArray(const TUDOData& Data);
  void WriteObject(const TUDOObject& Data);
  void Indent(int32_t Width);
  // The width of S written as a quoted string.
  [[nodiscard]] int32_t QuotedWidth(std::u16string_view S) const;

  int32_t FLevel = 0;
  int32_t FIndent = 0;
};

// --- Free functions (each with its own reader or writer) ----------------------------------

[[nodiscard]] std::unique_ptr<TUDOData> ImportJSON(const std::u16string& Text);
[[nodiscard]] std::unique_ptr<TUDOData> ImportJSON(TStream& Stream);
[[nodiscard]] std::unique_ptr<TUDOData> ImportJSONFile(const std::string& FileName);

void ExportJSON(std::u16string& Text, const TUDOData& Data, TJSONStandard Standard, TJSONExportStyle Style);
void ExportJSON(std::u16string& Text, const TUDOData& Data, bool Compact);
void ExportJSONToStream(const TUDOData& Data, TStream& Stream, TJSONStandard Standard, TJSONExportStyle Style,
                        bool AsUtf8, bool WriteBOM);
void ExportJSONToStream(const TUDOData& Data, TStream& Stream, bool Compact, bool AsUtf8, bool WriteBOM);
bool ExportJSONToFile(const TUDOData& Data, const std::string& FileName, TJSONStandard Standard,
                      TJSONExportStyle Style, bool AsUtf8);
bool ExportJSONToFile(const TUDOData& Data, const std::string& FileName, bool Compact, bool AsUtf8);
