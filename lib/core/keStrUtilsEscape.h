// keStrUtils, control-character escapes, literals and identifiers: text made
// safe for a single line, a configuration value or a name.
//
// - Escape form: a control character (code below 32) is written as '#' and
//   its decimal code, a '#' as "##"; everything else is copied.
// - Literal form of UTF-16 text (printable ASCII): runs of the characters
//   32..126 stand between apostrophes (an apostrophe written twice), every
//   other unit outside them as '#' and its decimal code: a, CR, LF, it's
//   becomes 'a'#13#10'it''s'.
// - Identifier characters: 0..9, A..Z, a..z and '_'.
#pragma once

#include <cstdint>
#include <string>

// R := S in the escape form.
void EscapeControlCharsAnsi(std::string& R, const std::string& S);
void EscapeControlCharsWide(std::u16string& R, const std::u16string& S);
// R := the Len characters at P read back from the escape form: "##" gives
// '#', '#' and digits the character with the low 8 bits of that number (in
// the UTF-16 form the unit that byte is in the system code page), and a '#'
// before anything else (or the end) is dropped with what follows it. Digits
// beyond the 32-bit range raise EConvertError ("\"<digits>\" is an invalid
// integer"), R then holding what was read back before them. Len <= 0 gives
// the empty text.
void UnescapeControlCharsBufAnsi(std::string& R, const char* P, int32_t Len);
void UnescapeControlCharsBufWide(std::u16string& R, const char16_t* P, int32_t Len);
void UnescapeControlCharsAnsi(std::string& R, const std::string& S);
void UnescapeControlCharsWide(std::u16string& R, const std::u16string& S);
// In place: TAB, LF, CR and DEL become ' ', the other control characters but
// FF become '_'. True when a character was replaced.
bool SanitizeControlCharsAnsi(std::string& S);
bool SanitizeControlCharsWide(std::u16string& S);

// R := S in the literal form; the empty text for an empty S.
void EncodeLiteralWide(std::string& R, const std::u16string& S);
// R := the text of a literal form: '#' and digits give the unit with the low
// 16 bits of the number (nothing when the digits are missing or beyond 32
// bits), quoted bytes are taken one by one from the system code page ("''"
// inside quotes is one apostrophe; an unterminated quote runs to the end),
// and everything else outside quotes is skipped. Never raises.
void DecodeLiteralWide(std::u16string& R, const std::string& S);

// R := an identifier made from S: every character that is no identifier
// character becomes '_' (trailing ones are dropped unless KeepTail), and an
// empty result or one starting with a digit gets a leading '_'. The UTF-16
// form writes bytes; units of 256 and above become '_'.
void MakeIdentAnsi(std::string& R, const std::string& S, bool KeepTail);
void MakeIdentWide(std::string& R, const std::u16string& S, bool KeepTail);

// R := S (up to its end or a zero unit) with every run of CR and LF, of any
// length and mix, replaced by one LineBreak (an empty LineBreak removes them).
void ReplaceLineBreaksWide(std::u16string& R, const std::u16string& S, const std::u16string& LineBreak);
