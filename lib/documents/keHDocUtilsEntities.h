// keHDocUtils, entities: the HTML 4.01 character-entity table and the text
// converters around it - decoding character references, encoding text for
// HTML, escaping text for XML, and escaping double quotes.
//
// Each converter has one core routine over (UTF-16 units, count, target
// buffer, options) and wrappers: append a UTF-16 string or UTF-8 bytes to a
// buffer, UTF-16 to UTF-16, UTF-8 to UTF-8 and, for the encoders, UTF-16 to
// UTF-8. The "Ansi" wrappers decode UTF-8 with the library's decoder, the
// "Utf8" ones with the platform's conversion.
//
// A numeric character reference gives its code point: one above U+FFFF a
// surrogate pair; U+0000, a surrogate code point or one beyond U+10FFFF give
// U+FFFD, so that decoded text never holds a NUL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "keHDocUtilsBase.h"
#include "keStringsBuffers.h"

// One named character reference.
struct THTMLEntity {
  const char* Name;
  uint16_t Code;
};
using THTMLEntityP = const THTMLEntity*;

// The 252 named references of HTML 4.01 in the standard's order: Latin-1
// ("nbsp" 160 to "yuml" 255), symbols ("fnof" to "diams" 9830) and the
// special set ("quot", "amp", "lt", "gt", "OElig" ... "euro" 8364).
inline constexpr int32_t HTMLEntityCount = 252;
extern const THTMLEntity THTMLEntitiesList[HTMLEntityCount];
// The largest code of the table (that of "diams").
inline constexpr uint16_t HTMLEntityMaxCode = 9830;

// Looks Name up in the entity list, letter case counting ("Eacute" and
// "eacute" differ, "AMP" is unknown); false when unknown.
[[nodiscard]] bool FindHTMLEntity(std::string_view Name, char16_t& Code);
// The code of a named reference as the decoders read it: FindHTMLEntity,
// and XML's "apos" (39), which the XML escaper writes.
[[nodiscard]] bool FindReferenceName(std::string_view Name, char16_t& Code);
// The entity name of Code, or null when the table has none.
[[nodiscard]] const char* HTMLEntityName(uint32_t Code);

enum TEntityConvertOption : uint8_t { ecoTabToSpace, ecoLineBreakToSpace };
using TEntityConvertOptions = TEnumSet<TEntityConvertOption>;

enum TStringConvertOption : uint8_t {
  scoNotEncodeTags,
  scoNotEncodeSpace,
  scoNotEncodeLineBreak,
  scoUseTagsBR,
  scoEncodeUnicode
};
using TStringConvertOptions = TEnumSet<TStringConvertOption>;

// Appends the code point Value as decoded text: a surrogate pair above
// U+FFFF, U+FFFD for 0, surrogates and values beyond U+10FFFF.
void AddCodePoint(TWideCharBuffer& Buffer, uint32_t Value);

// --- Decoding character references ------------------------------------------
// Text up to the next "&" (or a NUL) is copied. "&#", an optional "0", then
// "x"/"X" and hexadecimal digits or decimal digits is a numeric reference:
// with ecoTabToSpace a 9, with ecoLineBreakToSpace a 10..13 gives one space
// unless the buffer already ends with one. "&" and a name of at most 11
// letters and digits is a named reference (FindReferenceName); an unknown
// name stays as "&name".
// One ";" right after a reference is consumed.

void DecodeEntities(const char16_t* P, int32_t Count, TWideCharBuffer& Buffer,
                    TEntityConvertOptions Options = {});
// One reference of DecodeEntities: the one at P (its "&") of the text up to
// End, its ";" included, read as DecodeEntities reads it - UTF-16 units, or
// the bytes of ASCII or UTF-8 text. Its units are written at Out (at most
// MaxReferenceUnits) and their number returned; P moves past it. Last is
// the unit written before it (for the options' single space).
inline constexpr int32_t MaxReferenceUnits = 12;
int32_t DecodeReference(const char16_t*& P, const char16_t* End, char16_t* Out, TEntityConvertOptions Options,
                        char16_t Last);
int32_t DecodeReference(const char*& P, const char* End, char16_t* Out, TEntityConvertOptions Options, char16_t Last);
void DecodeEntities(std::u16string_view S, TWideCharBuffer& Buffer, TEntityConvertOptions Options = {});
void DecodeEntitiesAnsi(std::string_view Utf8, TWideCharBuffer& Buffer, TEntityConvertOptions Options = {});
void DecodeEntitiesUtf8(std::string_view Utf8, TWideCharBuffer& Buffer, TEntityConvertOptions Options = {});
[[nodiscard]] std::u16string DecodeEntitiesWide(std::u16string_view S, TEntityConvertOptions Options = {});
[[nodiscard]] std::string DecodeEntitiesUtf8(std::string_view Utf8, TEntityConvertOptions Options = {});

// --- Encoding for HTML ---------------------------------------------------------
// Characters with an HTML 4 name become named references; a space at the
// start of the text or after CR, LF or another space becomes "&nbsp;"
// (unless scoNotEncodeSpace); CR, LF, U+2028 and U+2029 become numeric
// references, or "<br>" with scoUseTagsBR (a CR LF or LF CR pair once),
// unless scoNotEncodeLineBreak. scoNotEncodeTags copies "<...>" unchanged;
// scoEncodeUnicode writes every other character from 128 up as "&#N;".

void EncodeEntities(const char16_t* P, int32_t Count, TWideCharBuffer& Buffer,
                    TStringConvertOptions Options = {});
void EncodeEntities(std::u16string_view S, TWideCharBuffer& Buffer, TStringConvertOptions Options = {});
void EncodeEntitiesAnsi(std::string_view Utf8, TWideCharBuffer& Buffer, TStringConvertOptions Options = {});
void EncodeEntitiesUtf8(std::string_view Utf8, TWideCharBuffer& Buffer, TStringConvertOptions Options = {});
[[nodiscard]] std::u16string EncodeEntitiesWide(std::u16string_view S, TStringConvertOptions Options = {});
[[nodiscard]] std::string EncodeEntitiesUtf8(std::string_view Utf8, TStringConvertOptions Options = {});
// From UTF-16 to UTF-8; scoEncodeUnicode is dropped (UTF-8 holds every character).
[[nodiscard]] std::string EncodeEntitiesUtf8(std::u16string_view S, TStringConvertOptions Options = {});

// --- Escaping for XML ------------------------------------------------------------
// '"', '&', "'", '<' and '>' become &quot; &amp; &apos; &lt; &gt;; TAB, LF,
// CR and U+00A0 become &#9; &#10; &#13; &#160;; a space at the start of the
// text or after CR, LF or another space becomes &#32;. scoUseTagsBR writes
// CR and LF as "<br/>" (a pair once); scoNotEncodeTags copies tags ("<x" or
// "</x" up to their ">", quoted parts stepped over); scoEncodeUnicode writes
// every character above 127 as "&#N;".

void EscapeXML(const char16_t* P, int32_t Count, TWideCharBuffer& Buffer, TStringConvertOptions Options = {});
void EscapeXML(std::u16string_view S, TWideCharBuffer& Buffer, TStringConvertOptions Options = {});
void EscapeXMLAnsi(std::string_view Utf8, TWideCharBuffer& Buffer, TStringConvertOptions Options = {});
void EscapeXMLUtf8(std::string_view Utf8, TWideCharBuffer& Buffer, TStringConvertOptions Options = {});
[[nodiscard]] std::u16string EscapeXMLWide(std::u16string_view S, TStringConvertOptions Options = {});
[[nodiscard]] std::string EscapeXMLUtf8(std::string_view Utf8, TStringConvertOptions Options = {});
// From UTF-16 to UTF-8; scoEncodeUnicode is dropped.
[[nodiscard]] std::string EscapeXMLUtf8(std::u16string_view S, TStringConvertOptions Options = {});

// --- Double quotes -----------------------------------------------------------------
// EscapeQuotes writes every '"' as "&quot;"; UnescapeQuotes turns every
// "&quot;" (exactly so, lower case) back into '"'. The byte forms take each
// byte on its own; byte strings and UTF-8 texts are the same thing here.

void EscapeQuotes(const char16_t* P, int32_t Count, TWideCharBuffer& Buffer);
void EscapeQuotes(const char* P, int32_t Count, TWideCharBuffer& Buffer);
void EscapeQuotes(const char* P, int32_t Count, TAnsiCharBuffer& Buffer);
[[nodiscard]] std::string EscapeQuotesAnsi(std::string_view S);
[[nodiscard]] std::u16string EscapeQuotesWide(std::u16string_view S);
[[nodiscard]] inline std::string EscapeQuotesUtf8(std::string_view S) { return EscapeQuotesAnsi(S); }

void UnescapeQuotes(const char16_t* P, int32_t Count, TWideCharBuffer& Buffer);
void UnescapeQuotes(const char* P, int32_t Count, TWideCharBuffer& Buffer);
void UnescapeQuotes(const char* P, int32_t Count, TAnsiCharBuffer& Buffer);
[[nodiscard]] std::string UnescapeQuotesAnsi(std::string_view S);
[[nodiscard]] std::u16string UnescapeQuotesWide(std::u16string_view S);
[[nodiscard]] inline std::string UnescapeQuotesUtf8(std::string_view S) { return UnescapeQuotesAnsi(S); }
