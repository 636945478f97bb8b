// keHDocReader, tokenizer: THTextParser walks HTML- or XML-like markup once
// from start to end and reports what it finds through events - tags with
// their attributes, text with its character references decoded, comments,
// CDATA sections and conditional sections (<![IF x]> ... <![ENDIF]>). It
// builds no tree and rejects nothing: what is not markup is text, and
// unterminated constructs end at the end of the text.
//
// Handlers may read the token fields and call SetPosition or Stop. The list
// of attributes and the text data are handed to the handlers by reference:
// a handler keeps one by moving it out, and the parser makes a new one for
// the next token; what a handler leaves is freed (a list) or emptied and
// used again (the text data). So a kept object is the handler's with or
// without poHandlerFrees, and nothing handed over outlives Parse unless a
// handler took it, also when a handler raises.
//
// ParseBytes reads ASCII and UTF-8 markup in place, decoding names, values
// and texts as it goes; its handlers get no positions into the text (below).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes.h"
#include "keHDocUtilsAttributes.h"
#include "keHDocUtilsBase.h"
#include "keHDocUtilsScan.h"
#include "keHDocUtilsTextData.h"

enum TParseItemType : uint8_t { pitUnknown, pitComment, pitTag, pitText, pitSpecialTag };
enum TTagType : uint8_t { ttOpen, ttClose, ttSingle, ttSpecial };
enum THTextParserOption : uint8_t {
  poAllowText,
  poAllowComments,
  poAllowCDATA,
  poAllowConditions,
  poParseInComments,
  poHandlerFrees
};
using THTextParserOptions = TEnumSet<THTextParserOption>;

class THTextParser;

// A tag: its name (UTF-8, a..z raised), type and attributes (null when it has none).
using TOnTagEvent = std::function<void(THTextParser& Sender, const std::string& TagName, TTagType TagType,
                                       std::unique_ptr<TTagAttributeList>& Attributes)>;
// A text run, or the content of a CDATA section.
using TOnTextEvent = std::function<void(THTextParser& Sender, std::unique_ptr<THTextData>& TextData)>;
using TOnTextSkippedEvent = std::function<void(THTextParser& Sender)>;
// The body of a comment (without "<!--" and "-->").
using TOnCommentEvent = std::function<void(THTextParser& Sender, const char16_t* pComment, int32_t Len)>;
// The content of a CDATA section not reported as text; InComment for the "<!--[CDATA[" form.
using TOnCDATAEvent =
    std::function<void(THTextParser& Sender, const char16_t* pCDATA, int32_t Len, bool InComment)>;
// A conditional tag: Allow tells whether its section is entered; CanElse and
// CloseTagName steer the search for the section's end.
using TOnConditionFullEvent =
    std::function<void(THTextParser& Sender, const std::string& TagName, const std::u16string& Condition,
                       bool InComment, bool& Allow, bool& CanElse, std::string& CloseTagName)>;
using TOnConditionNotifyEvent = std::function<void(THTextParser& Sender, const std::string& TagName)>;
// Asked before the attributes of a tag are read; DoParse false skips them.
using TOnParseAttributesEvent =
    std::function<void(THTextParser& Sender, const std::string& TagName, bool& DoParse)>;

// The shape of the attributes of a tag read in place (the tokenizer's own):
// a tag of the same kind is expected to hold the same names with the same
// blanks between them, which its bytes confirm at once (or not: then they
// are read as they come), and a value whose length has long stayed the same
// to keep it, taken without a search for its end when it does (other values
// are measured). Each
// part is the attribute at Start: the Prefix bytes (at most sixteen) from
// there up to its value's opening quote (blanks, the name at NameAt of
// NameLen bytes, "=" and the quote), then the length of its value's run of
// bytes taken as they are (sixteen: none of fewer, or a value decoded). The
// parts are the tag's first attributes, up to one of another form.
struct TAttributeShapePart {
  const char* Start;
  uint8_t Prefix, NameAt, NameLen, ValueLen;
  // How many tags of the kind in a row have had a value of this length
  // here (at most 255): from SteadyFrom on the next one is expected to have
  // it too.
  uint8_t Steady;
  // One bit for each of the Prefix bytes.
  uint16_t PrefixBits;
};
inline constexpr uint8_t SteadyFrom = 16;
struct TAttributeShape {
  static constexpr int32_t MaxParts = 24;
  uint64_t Kind = 0;  // 0: none
  int32_t Count = 0;
  // The number of attributes of the tag, and (when its list is made in the
  // arena) where the entries of its names and the places of its values
  // stand, for a tag that holds the same names (and values of the same
  // lengths) to share them.
  int32_t Total = 0;
  const TTagAttributeList::TEntry* Entries = nullptr;
  const uint32_t* ValueAt = nullptr;
  TAttributeShapePart Parts[MaxParts];
};

class THTextParser {
 public:
  THTextParser() = default;
  THTextParser(const THTextParser&) = delete;
  THTextParser& operator=(const THTextParser&) = delete;

  // --- Events ---
  TOnTagEvent OnTag;
  TOnTextEvent OnText;
  // A text run passed over because OnText is not set.
  TOnTextSkippedEvent OnTextSkipped;
  TOnCommentEvent OnComment;
  TOnCDATAEvent OnCDATA;
  TOnConditionFullEvent OnCondition;
  // A conditional tag whose condition is the literal TRUE or FALSE, which
  // the parser decides itself: OnCondition is not asked. This event lets a
  // handler keep its books (and set CanElse and CloseTagName); the Allow it
  // gets holds the decision, and what it sets there is not used.
  TOnConditionFullEvent OnConditionLiteral;
  // A conditional section that was not entered has been passed.
  TOnConditionNotifyEvent OnConditionEnd;
  TOnParseAttributesEvent OnParseAttributes;

  // --- Settings ---
  THTextParserOptions Options;
  // Every text token is marked pre-formatted.
  bool PreText = false;
  // Copied into every text token's NoTrim flag.
  bool NoTrim = false;
  // A text run of blanks alone (TAB, LF, VT, FF, CR, space, U+0085, U+00A0)
  // is passed over unreported, as a handler that drops blank texts would
  // have it; one that holds a reference is reported.
  bool SkipBlankText = false;
  // Where the attribute lists handed to OnTag are made; null: on the heap.
  // Lists made in an arena must not outlive it (they may share its bytes
  // with each other), nor may it be given back during a parse.
  THDocArena* Arena = nullptr;

  // --- State of the text being parsed (valid only during Parse; while
  // ParseBytes reads bytes in place, TextStart, Position and TokenStart are
  // null, TextLength and TokenLength count bytes, and SetPosition does
  // nothing) ---
  [[nodiscard]] const char16_t* TextStart() const { return FTextStart; }
  [[nodiscard]] int32_t TextLength() const { return FTextLength; }
  [[nodiscard]] const char16_t* Position() const { return FPosition; }
  [[nodiscard]] TParseItemType TokenKind() const { return FTokenKind; }
  [[nodiscard]] const char16_t* TokenStart() const { return FTokenStart; }
  [[nodiscard]] int32_t TokenLength() const { return FTokenLength; }
  // Name of the current tag or conditional keyword.
  [[nodiscard]] const std::string& TagName() const { return FTagName; }
  [[nodiscard]] TTagType TagType() const { return FTagType; }
  // Inside a comment whose content is parsed (poParseInComments).
  [[nodiscard]] bool InComment() const { return FInComment; }

  // Parses Len units at P. The text must be followed by a NUL unit (it is
  // copied first when it is not). Handler exceptions propagate.
  void Parse(const char16_t* P, int32_t Len);
  // Parse over S; nothing for an empty S.
  void ParseText(const std::u16string& S);
  // Decodes markup bytes and parses the text: a byte-order mark (UTF-32,
  // UTF-16 or UTF-8) decides; without one ASCII or UTF-8 text is read as
  // such, text with zero bytes as UTF-16 (its byte order by their places),
  // other 8-bit text in the charset it names ("charset=" or "encoding=",
  // quoted or not) or else in DefaultEncoding; a charset the converter does
  // not know reads the bytes as UTF-8. Nothing for fewer than 2 bytes.
  void ParseString(const std::string& Data, const std::string& DefaultEncoding);
  // Reads the stream from its position to its end, then as ParseString.
  void ParseStream(TStream& Stream, const std::string& DefaultEncoding);
  // ParseString, reading ASCII and UTF-8 text (with or without a mark) in
  // place; the other encodings are decoded first.
  void ParseBytes(const std::string& Data, const std::string& DefaultEncoding);
  // The text Data decodes to, as ParseString decodes it.
  [[nodiscard]] static std::u16string DecodeString(const std::string& Data, const std::string& DefaultEncoding);
  // The bytes from the stream's position to its end; stream errors raise.
  [[nodiscard]] static std::string ReadStream(TStream& Stream);
  // The text the rest of Stream decodes to; stream errors raise.
  [[nodiscard]] static std::u16string DecodeStream(TStream& Stream, const std::string& DefaultEncoding);
  // True when the bytes at P (of Data) begin with Key, ignoring letter case;
  // Charset is then the run of ASCII letters, digits, "-" and "_" after it
  // (after an opening quote, when one follows the key).
  static bool FindCharset(std::string_view Data, size_t P, std::string_view Key, std::string& Charset);
  // True when DecodeString reads Data as 8-bit text (no mark, neither ASCII
  // nor UTF-8 nor UTF-16) that names a charset; Charset is then the name it
  // gives (empty for a key with no name after it).
  static bool FindDeclaredCharset(const std::string& Data, std::string& Charset);

  // Moves Position to P (clamped to the text); the token starts there anew.
  void SetPosition(const char16_t* P);
  // Moves Position to the end, so parsing ends after the current token.
  void Stop();

 private:
  template <class Ch>
  friend class TMarkupScan;
  // Parses the Len units at P (followed by a NUL unit), the parse's text
  // data made already.
  void RunText(const char16_t* P, int32_t Len);
  // Parses the bytes of S (followed by a zero byte) in place; ParseBytes has
  // checked that they are ASCII or UTF-8.
  void RunBytes(std::string_view S);
  // Makes the text data of a parse and frees it at its end, also when a handler raises.
  void WithTextData(const std::function<void()>& Parse);
  bool ParseConditional();
  void FireText();
  void EvaluateCondition(const std::u16string& Condition, bool CommentForm);

  const char16_t* FTextStart = nullptr;
  int32_t FTextLength = 0;
  const char16_t* FPosition = nullptr;
  const char16_t* FEnd = nullptr;
  TParseItemType FTokenKind = pitUnknown;
  const char16_t* FTokenStart = nullptr;
  int32_t FTokenLength = 0;
  std::string FTagName;
  TTagType FTagType = ttOpen;
  bool FInComment = false;
  // The attribute list a handler left, used again for the next tag.
  std::unique_ptr<TTagAttributeList> FAttributes;
  std::unique_ptr<THTextData> FTextData;
  // The bytes being parsed in place (null outside RunBytes).
  const char* FByteStart = nullptr;
  const char* FBytePosition = nullptr;
  const char* FByteEnd = nullptr;
  const char* FByteTokenStart = nullptr;

  // Scratch of the attribute reader, reused from tag to tag.
  TTagAttributeList::TPacker FPacker;
  TWideCharBuffer FValueBuffer{64, 64};
  // Where the common-form attributes of a tag are written first when the
  // lists are made on the heap (never taken: each tag writes at its start).
  THDocArena FScratch;
  // A comment body decoded from bytes.
  TWideCharBuffer FBody{256, 256};
  // Where a search for "-->" or ">" is known to find nothing (null: unknown).
  const char16_t* FNoCommentEndFrom = nullptr;
  const char16_t* FNoGreaterFrom = nullptr;
  const char* FNoByteCommentEndFrom = nullptr;
  const char* FNoByteGreaterFrom = nullptr;
  TSectionSearch FSections;
  // The kind of the tag being read, and the name of the tag before it.
  uint64_t FTagKind = 0, FLastTagName = 0;
  // The shapes of the attributes of recent tags read in place, by the kind
  // of tag (its name and the name of the tag before it).
  static constexpr int32_t ShapeSlots = 16;
  TAttributeShape FShapes[ShapeSlots];
};
