/*
 * Writes HTML or XML into its own UTF-16 buffer through a stack of open tags. OpenTag pushes a tag
 * and leaves its start tag waiting, so attributes may follow. A child tag, text or CDATA ends the
 * waiting start tag first. Children and text set the HasContent and MultiLine flags of the tag
 * they land in. CloseTag reads those flags to choose between an empty element, a close tag on the
 * same line, or a close tag on a fresh indented line. FAtLineStart says whether the next output
 * starts a line, so that indentation is written once. The header and charset calls also set UTF8,
 * which picks the encoding used when storing.
 */
#include "keHDocWriter.h"

#include <charconv>
#include <cmath>

#include "Unicode.h"
#include "keConvEncodingConvert.h"
#include "keHDocUtilsEntities.h"
#include "keStringsTextFiles.h"

namespace {

bool IsUtf8Name(std::string_view S) {
  // Only names of 4 or 5 bytes can match. ASCII letters are uppercased first, so "utf-8" matches
  // as well.
  if (S.size() != 4 && S.size() != 5) return false;
  std::string U(S);
  for (char& C : U)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
  return U == "UTF8" || U == "UTF-8";
}

}  // namespace

THDocWriter::THDocWriter(THDocType ADocType, std::string ALineBreak)
    : TWideCharBuffer(512, 128), DocType(ADocType), LineBreak(std::move(ALineBreak)) {}

void THDocWriter::Clear() {
  TWideCharBuffer::Clear();
  FTagStack.clear();
  HeaderWritten = false;
  MetaWritten = false;
  // The writer returns to a fresh writer's state: no start tag waits, and output starts a line.
  FStartTagClosed = true;
  FAtLineStart = true;
}

// OpenTag indents before it pushes and CloseTag after it pops, so a start tag and its close tag
// both get the parent's depth: under one open tag, two spaces.
void THDocWriter::Indent() { AddChars(2 * OpenTagCount(), u' '); }

void THDocWriter::Escaped(const char16_t* P, int32_t Count) {
  if (DocType == dtXML)
    EscapeXML(P, Count, *this);
  else
    EncodeEntities(P, Count, *this);
}

// --- Header -------------------------------------------------------------------------------

bool THDocWriter::WriteHeaderLine(std::u16string_view Line, bool Force) {
  if (Line.empty() || (HeaderWritten && !Force)) return false;
  AddBuffer(Line.data(), static_cast<int32_t>(Line.size()));
  Add(LineBreak);
  FAtLineStart = true;
  HeaderWritten = true;
  return true;
}

bool THDocWriter::WriteHeaderLine(std::string_view Line, bool Force) { return WriteHeaderLine(DecodeUtf8(Line), Force); }

bool THDocWriter::WriteXMLHeader(std::string_view Version, std::string_view Encoding, bool Force) {
  if (DocType != dtXML) return false;
  // UTF8 is set before the header is tried, so it changes even when the header line is refused.
  UTF8 = IsUtf8Name(Encoding);
  return WriteHeaderLine("<?xml version=\"" + std::string(Version) + "\" encoding=\"" + std::string(Encoding) + "\"?>",
                         Force);
}

bool THDocWriter::WriteXMLHeader(bool AUTF8, bool Force) { return WriteXMLHeader("1.0", AUTF8 ? "UTF-8" : "UTF-16", Force); }

bool THDocWriter::WriteMetaCharset(std::string_view Charset, bool Force) {
  if (DocType != dtHTML || Charset.empty() || (MetaWritten && !Force)) return false;
  // The meta tag goes through the ordinary tag path. As a Single HTML tag it ends as <meta
  // charset="..."> with no close tag.
  OpenTag("meta", true, false);
  AddAttribute("charset", Charset, false);
  CloseTag();
  MetaWritten = true;
  UTF8 = IsUtf8Name(Charset);
  return true;
}

bool THDocWriter::WriteMetaCharset(bool AUTF8, bool Force) { return WriteMetaCharset(AUTF8 ? "utf-8" : "utf-16", Force); }

// --- Tags ---------------------------------------------------------------------------------

void THDocWriter::OpenTag(std::string_view Name, bool Single, bool Inline) {
  CloseStartTag();
  THDocWriterTag* Parent = Top();
  if (Parent) Parent->SetHasContent();
  // A new line is started unless the tag is inline in mid-line. Breaking a line marks the parent
  // multiline, so its close tag later goes on a line of its own.
  if (!(Inline && !FAtLineStart)) {
    if (!FAtLineStart) {
      Add(LineBreak);
      if (Parent) Parent->SetMultiLine();
    }
    Indent();
  }
  auto Tag = std::make_unique<THDocWriterTag>();
  Tag->Name = std::string(Name);
  Tag->Single = Single;
  Tag->Inline = Inline;
  FTagStack.push_back(std::move(Tag));
  FStartTagClosed = false;
  AddChar(u'<');
  AddUtf8(std::string(Name));
  FAtLineStart = false;
}

bool THDocWriter::CloseStartTag() {
  if (FStartTagClosed) return false;
  const THDocWriterTag* T = Top();
  Add(T && T->Single && DocType == dtXML ? "/>" : ">");
  FStartTagClosed = true;
  return true;
}

bool THDocWriter::CloseTag() {
  if (FTagStack.empty()) return false;
  // The tag is popped before anything is written, so Top and Indent below refer to the parent.
  const std::unique_ptr<THDocWriterTag> T = std::move(FTagStack.back());
  FTagStack.pop_back();
  const bool WasEnded = FStartTagClosed;
  if (T->HasContent || WasEnded) {
    if (!FStartTagClosed) {
      Add(">");
      FStartTagClosed = true;
    }
  } else {
    // Nothing was added and the start tag still waits: a Single HTML tag gets ">", and every other
    // tag ends as an empty element "<name/>", in both dialects.
    Add(DocType == dtXML || !T->Single ? "/>" : ">");
  }
  // A close tag is written when the tag has content. It is also written when a non-Single tag's
  // start tag was already ended, for example by CloseStartTag: "<p></p>".
  if (T->HasContent || (!T->Single && WasEnded)) {
    // Children that ended their lines leave the writer at line start, so the close tag is indented
    // there. Multiline content left in mid-line first gets a break. Otherwise the close tag
    // follows on the same line, as in "<name>text</name>".
    if (FAtLineStart) {
      Indent();
    } else if (T->MultiLine) {
      Add(LineBreak);
      Indent();
    }
    Add("</");
    AddUtf8(T->Name);
    AddChar(u'>');
  }
  // A non-inline tag ends its line and makes the parent multiline. An inline tag leaves the line
  // open for what follows.
  FAtLineStart = !T->Inline;
  if (FAtLineStart) Add(LineBreak);
  if (THDocWriterTag* Parent = Top(); Parent && FAtLineStart) Parent->SetMultiLine();
  FStartTagClosed = true;
  return true;
}

void THDocWriter::CloseAllTags() {
  // CloseTag returns false once the stack is empty, which ends the loop.
  while (CloseTag()) {
  }
}

// --- Attributes -----------------------------------------------------------------------------

bool THDocWriter::AddAttribute(std::string_view Name, std::u16string_view Value, bool Force) {
  // Attributes are accepted only while a start tag waits. An empty value is skipped unless forced.
  if (FStartTagClosed || (Value.empty() && !Force)) return false;
  AddChar(u' ');
  AddUtf8(std::string(Name));
  // A forced empty value is a bare name in HTML, but Name="" in XML.
  if (!Value.empty() || DocType == dtXML) {
    Add("=\"");
    Escaped(Value.data(), static_cast<int32_t>(Value.size()));
    AddChar(u'"');
  }
  return true;
}

bool THDocWriter::AddAttribute(std::string_view Name, std::string_view Value, bool Force) {
  return AddAttribute(Name, DecodeUtf8(Value), Force);
}

bool THDocWriter::AddAttributeUtf8(std::string_view Name, std::string_view Value, bool Force) {
  return AddAttribute(Name, UTF8ToUTF16(Value), Force);
}

bool THDocWriter::AddAttributeRaw(std::string_view Name, std::string_view Value) {
  if (FStartTagClosed) return false;
  AddChar(u' ');
  AddUtf8(std::string(Name));
  Add("=\"");
  // Raw values are not escaped; the numeric and boolean forms below rely on this.
  AddAnsiBuffer(Value.data(), static_cast<int32_t>(Value.size()));
  AddChar(u'"');
  return true;
}

bool THDocWriter::AddAttributeInt(std::string_view Name, int32_t Value) {
  return AddAttributeRaw(Name, std::to_string(Value));
}
bool THDocWriter::AddAttributeCardinal(std::string_view Name, uint32_t Value) {
  return AddAttributeRaw(Name, std::to_string(Value));
}
bool THDocWriter::AddAttributeInt64(std::string_view Name, int64_t Value) {
  return AddAttributeRaw(Name, std::to_string(Value));
}
bool THDocWriter::AddAttributeUInt64(std::string_view Name, uint64_t Value) {
  return AddAttributeRaw(Name, std::to_string(Value));
}

bool THDocWriter::AddAttributeFloat(std::string_view Name, double Value) {
  if (std::isnan(Value)) return AddAttributeRaw(Name, "NaN");
  if (std::isinf(Value)) return AddAttributeRaw(Name, Value > 0 ? "INF" : "-INF");
  char Text[32];
  // With no format given, to_chars writes the shortest text that reads back as the same double.
  // The longest such text, such as "-1.7976931348623157e+308", fits in 32 bytes.
  const auto R = std::to_chars(Text, Text + sizeof Text, Value);
  return AddAttributeRaw(Name, std::string_view(Text, static_cast<size_t>(R.ptr - Text)));
}

bool THDocWriter::AddAttributeBool(std::string_view Name, bool Value, bool AsText) {
  return AddAttributeRaw(Name, AsText ? (Value ? "true" : "false") : (Value ? "1" : "0"));
}

// --- Content --------------------------------------------------------------------------------

bool THDocWriter::ContentAllowed() const {
  const THDocWriterTag* T = Current();
  // Text needs an open tag that is not Single, so text at document level is refused.
  return T != nullptr && !T->Single;
}

bool THDocWriter::AddText(std::u16string_view Text) {
  if (!ContentAllowed() || Text.empty()) return false;
  CloseStartTag();
  if (FAtLineStart) Indent();
  FAtLineStart = false;
  Escaped(Text.data(), static_cast<int32_t>(Text.size()));
  // ContentAllowed has made sure a tag is open, so Top is not null here.
  Top()->SetHasContent();
  return true;
}

bool THDocWriter::AddText(std::string_view Text) { return AddText(DecodeUtf8(Text)); }
bool THDocWriter::AddTextUtf8(std::string_view Text) { return AddText(UTF8ToUTF16(Text)); }

bool THDocWriter::AddCDATA(const char16_t* P, int32_t Count) {
  if (DocType != dtXML || Count <= 0 || !ContentAllowed()) return false;
  CloseStartTag();
  if (FAtLineStart) Indent();
  FAtLineStart = false;
  Add("<![CDATA[");
  AddBuffer(P, Count);
  Add("]]>");
  Top()->SetHasContent();
  return true;
}

bool THDocWriter::AddCDATA(std::string_view Utf8) { return AddCDATA(std::u16string_view(DecodeUtf8(Utf8))); }

bool THDocWriter::AddComment(const char16_t* P, int32_t Count) {
  // Unlike text, a comment does not end a waiting start tag; it is refused instead. It is also
  // accepted with no tag open, where there is no parent to mark.
  if (!FStartTagClosed) return false;
  if (FAtLineStart) Indent();
  Add("<!--");
  AddBuffer(P, Count);
  Add("-->");
  FAtLineStart = false;
  if (THDocWriterTag* T = Top()) T->SetHasContent();
  return true;
}

bool THDocWriter::AddComment(std::string_view Utf8) { return AddComment(std::u16string_view(DecodeUtf8(Utf8))); }

// With Force and an empty text, AddText adds nothing, so the tag closes as "<name/>".
bool THDocWriter::TextTag(std::string_view Name, std::u16string_view Text, bool Force) {
  if (Text.empty() && !Force) return false;
  OpenTag(Name, false, false);
  AddText(Text);
  CloseTag();
  return true;
}

bool THDocWriter::AddTextTag(std::string_view Name, std::u16string_view Text, bool Force) {
  return TextTag(Name, Text, Force);
}
bool THDocWriter::AddTextTag(std::string_view Name, std::string_view Text, bool Force) {
  return TextTag(Name, DecodeUtf8(Text), Force);
}
bool THDocWriter::AddTextTagUtf8(std::string_view Name, std::string_view Text, bool Force) {
  return TextTag(Name, UTF8ToUTF16(Text), Force);
}

bool THDocWriter::AddLineBreak(bool NewLine) {
  if (FTagStack.empty()) return false;
  // The br is Single and inline: "<br>" in HTML, "<br/>" in XML. CloseTag leaves the line open,
  // and NewLine then decides whether it breaks.
  OpenTag("br", true, true);
  CloseTag();
  FAtLineStart = NewLine;
  if (NewLine) {
    Add(LineBreak);
    if (THDocWriterTag* T = Top()) T->SetMultiLine();
  }
  return true;
}

// --- Storing --------------------------------------------------------------------------------

void THDocWriter::SaveToStream(TStream& Stream) const { WriteTextToStream(Stream, Data.data(), Count, UTF8, true); }

bool THDocWriter::SaveToFile(const std::string& FileName) const {
  return SaveTextToFile(FileName, Data.data(), Count, UTF8);
}
