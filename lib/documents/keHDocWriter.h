// keHDocWriter: THDocWriter writes indented HTML or XML element by element.
// The caller opens a tag, adds attributes while its start tag is still open,
// adds text, CDATA, comments or child tags, and closes it; the writer ends
// start tags, escapes values for the dialect, indents nested elements by two
// spaces per level and decides where line breaks go. The output is held as
// UTF-16 (the buffer's text) and stored as UTF-8 or UTF-16LE with a mark.
//
// So an XML element with text is written on one line, "  <name>text</name>",
// and an element with children as its start tag, the children one level
// deeper, and its close tag on a line of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes.h"
#include "keStringsBuffers.h"

enum THDocType : uint8_t { dtHTML, dtXML };

// True when Text (UTF-8) can be written and read back whole: it holds no
// zero character, at which the markup readers end a document (no form of
// it, not even a character reference, is XML). The writer writes what it is
// given; the programs refuse such a value where it enters.
[[nodiscard]] inline bool IsDocumentText(std::string_view Text) { return Text.find('\0') == std::string_view::npos; }

// One open tag. HasContent and MultiLine stay false on a Single tag.
struct THDocWriterTag {
  std::string Name;
  // Written as an empty element; never gets content.
  bool Single = false;
  // No line break around it.
  bool Inline = false;
  bool HasContent = false;
  // Its content spans lines.
  bool MultiLine = false;

  void SetHasContent() { HasContent = !Single; }
  void SetMultiLine() { MultiLine = !Single; }
};

class THDocWriter : public TWideCharBuffer {
 public:
  // Empty output (capacity 512 units, growth 128), no open tag, UTF-8.
  // Callers pass a single LF as LineBreak.
  THDocWriter(THDocType ADocType, std::string ALineBreak);

  const THDocType DocType;
  const std::string LineBreak;
  bool HeaderWritten = false;
  bool MetaWritten = false;
  // Output encoding of SaveToStream and SaveToFile: UTF-8, else UTF-16LE.
  bool UTF8 = true;

  // Empties the output and closes nothing: open tags are dropped; UTF8 stays.
  void Clear() override;
  [[nodiscard]] int32_t OpenTagCount() const { return static_cast<int32_t>(FTagStack.size()); }
  // The innermost open tag, or null.
  [[nodiscard]] const THDocWriterTag* Current() const { return FTagStack.empty() ? nullptr : FTagStack.back().get(); }
  // No start tag waits for its ">".
  [[nodiscard]] bool StartTagClosed() const { return FStartTagClosed; }
  [[nodiscard]] bool AtLineStart() const { return FAtLineStart; }

  // --- Header ---

  // Line and LineBreak when Line is not empty and no header line was
  // written yet (or Force); true when written.
  bool WriteHeaderLine(std::string_view Line, bool Force = false);
  bool WriteHeaderLine(std::u16string_view Line, bool Force = false);
  // XML only: <?xml version="Version" encoding="Encoding"?> as the header
  // line; UTF8 := Encoding is "UTF8" or "UTF-8" (any case), also when a
  // header was there already.
  bool WriteXMLHeader(std::string_view Version, std::string_view Encoding, bool Force = false);
  bool WriteXMLHeader(const char* Version, const char* Encoding, bool Force = false) {
    return WriteXMLHeader(std::string_view(Version), std::string_view(Encoding), Force);
  }
  // Version "1.0", encoding "UTF-8" or "UTF-16".
  bool WriteXMLHeader(bool AUTF8, bool Force = false);
  // HTML only: <meta charset="Charset"> once (or again with Force); UTF8
  // := Charset is "UTF8" or "UTF-8" (any case).
  bool WriteMetaCharset(std::string_view Charset, bool Force = false);
  bool WriteMetaCharset(const char* Charset, bool Force = false) {
    return WriteMetaCharset(std::string_view(Charset), Force);
  }
  // Charset "utf-8" or "utf-16".
  bool WriteMetaCharset(bool AUTF8, bool Force = false);

  // --- Tags ---

  // Ends a waiting start tag, starts a line for the tag (unless Inline in
  // the middle of a line) and writes "<Name"; its start tag then waits.
  void OpenTag(std::string_view Name, bool Single = false, bool Inline = false);
  // Ends a waiting start tag: "/>" for a Single tag in XML, else ">". False
  // when none waits.
  bool CloseStartTag();
  // Closes the innermost tag: as an empty element when it got nothing,
  // else with its close tag. False when no tag is open.
  bool CloseTag();
  void CloseAllTags();

  // --- Attributes (only while a start tag waits; true when written) ---

  // ' Name="Value"', Value escaped for the dialect, when Value is not empty
  // or Force; an empty forced value is a bare name in HTML, Name="" in XML.
  // Value is UTF-8 (decoded by the library's decoder; the Utf8 form by the
  // platform's) or UTF-16.
  bool AddAttribute(std::string_view Name, std::string_view Value, bool Force = false);
  bool AddAttribute(std::string_view Name, std::u16string_view Value, bool Force = false);
  bool AddAttributeUtf8(std::string_view Name, std::string_view Value, bool Force = false);
  // The bare name (Name="" in XML).
  bool AddAttributeName(std::string_view Name) { return AddAttribute(Name, std::u16string_view(), true); }
  // Always ' Name="Value"', Value unescaped, each byte one character.
  bool AddAttributeRaw(std::string_view Name, std::string_view Value);
  // Decimal numbers, written raw.
  bool AddAttributeInt(std::string_view Name, int32_t Value);
  bool AddAttributeCardinal(std::string_view Name, uint32_t Value);
  bool AddAttributeInt64(std::string_view Name, int64_t Value);
  bool AddAttributeUInt64(std::string_view Name, uint64_t Value);
  // "NaN", "INF", "-INF", else the shortest text that reads back as Value
  // ("." as decimal point, "e" before an exponent), whatever the locale.
  bool AddAttributeFloat(std::string_view Name, double Value);
  // "true"/"false" when AsText, else "1"/"0".
  bool AddAttributeBool(std::string_view Name, bool Value, bool AsText = false);

  // --- Content ---

  // Text escaped for the dialect inside the open tag (not a Single one);
  // nothing for an empty text.
  bool AddText(std::string_view Text);
  bool AddText(std::u16string_view Text);
  bool AddTextUtf8(std::string_view Text);
  // XML only: <![CDATA[...]]> with the units unchanged.
  bool AddCDATA(const char16_t* P, int32_t Count);
  bool AddCDATA(std::u16string_view Text) { return AddCDATA(Text.data(), static_cast<int32_t>(Text.size())); }
  bool AddCDATA(std::string_view Utf8);
  // <!--...--> when no start tag waits.
  bool AddComment(const char16_t* P, int32_t Count);
  bool AddComment(std::u16string_view Text) { return AddComment(Text.data(), static_cast<int32_t>(Text.size())); }
  bool AddComment(std::string_view Utf8);
  // OpenTag(Name), AddText(Text), CloseTag when Text is not empty or Force.
  bool AddTextTag(std::string_view Name, std::string_view Text, bool Force = false);
  bool AddTextTag(std::string_view Name, std::u16string_view Text, bool Force = false);
  bool AddTextTagUtf8(std::string_view Name, std::string_view Text, bool Force = false);
  // A "br" element inside the open tag; with NewLine a line break follows.
  bool AddLineBreak(bool NewLine);

  // --- Storing ---

  // The whole output after EF BB BF as UTF-8, or after FF FE as UTF-16LE.
  void SaveToStream(TStream& Stream) const;
  // False for an empty name; file errors raise.
  bool SaveToFile(const std::string& FileName) const;

 private:
  THDocWriterTag* Top() { return FTagStack.empty() ? nullptr : FTagStack.back().get(); }
  void Indent();
  void Escaped(const char16_t* P, int32_t Count);
  bool ContentAllowed() const;
  bool TextTag(std::string_view Name, std::u16string_view Text, bool Force);

  std::vector<std::unique_ptr<THDocWriterTag>> FTagStack;
  bool FStartTagClosed = true;
  bool FAtLineStart = true;
};
