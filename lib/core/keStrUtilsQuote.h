// keStrUtilsQuote: putting a text in quotes when it needs them, taking quotes
// off again, stepping over quoted sections while a text is scanned, and
// finding the end of a bracketed section whose quoted parts may hold
// brackets.
//
// A quote character is any single character; quoting doubles it inside the
// text. Byte forms test the constant sets by the byte's value, so in UTF-8
// text the bytes 160, 171, 180 and 187 inside multi-byte characters (for
// example the Cyrillic letters Р, Ы, д and л) count too; UTF-16 forms test a
// unit below 256 by its value. Pointer routines work on zero-terminated text
// (or up to an end pointer where one is given) and move the pointer they get.
#pragma once

#include <cstdint>
#include <string>

#include "keCharSets.h"

// Characters that make a text need quotes: TAB, space, '"', "'", ",", ":",
// ";", "`", "|", "~", 160, 171, 180 and 187.
extern const TSetOfChar QuoteTriggerChars;
// Characters that may open (and then must close) a text for DequoteAuto...:
// '"', "'", "`", 171, 180 and 187.
extern const TSetOfChar QuoteChars;

enum TBracketType { btRound, btSquare, btCorner };

// ---------------------------------------------------------------------------
// Quoting

// Quote, then S with every Quote doubled, then Quote.
std::string QuoteStrAnsi(const std::string& S, char Quote);
std::string QuoteStrRaw(const std::string& S, char Quote);
std::u16string QuoteStrWide(const std::u16string& S, char16_t Quote);
// The quoted form of S when S holds Quote, Delimiter or a member of
// QuoteTriggerChars; otherwise S.
std::string QuoteIfNeededAnsi(const std::string& S, char Quote, char Delimiter);
std::string QuoteIfNeededRaw(const std::string& S, char Quote, char Delimiter);
std::u16string QuoteIfNeededWide(const std::u16string& S, char16_t Quote, char16_t Delimiter);
// The length of QuoteIfNeeded...(S, Quote, Delimiter).
int32_t QuotedLengthAnsi(const std::string& S, char Quote, char Delimiter);
int32_t QuotedLengthWide(const std::u16string& S, char16_t Quote, char16_t Delimiter);

// ---------------------------------------------------------------------------
// Dequoting

// S without its quotes when it starts and ends with Quote (doubled quotes
// inside become one; the text ends at the first lone Quote); otherwise S.
std::string DequoteAnsi(const std::string& S, char Quote);
std::string DequoteRaw(const std::string& S, char Quote);
std::u16string DequoteWide(const std::u16string& S, char16_t Quote);
// DequoteWide with Quote widened from a byte of the system code page.
std::u16string DequoteWideByteQuote(const std::u16string& S, char Quote);
// Dequote...(S, first character) when the first character is in QuoteChars
// and the last one is the same; otherwise S.
std::string DequoteAutoAnsi(const std::string& S);
std::string DequoteAutoRaw(const std::string& S);
std::u16string DequoteAutoWide(const std::u16string& S);
// DequoteAuto... of the first Count characters, followed by the rest.
std::string DequoteHeadAnsi(const std::string& S, int32_t Count);
std::string DequoteHeadRaw(const std::string& S, int32_t Count);
std::u16string DequoteHeadWide(const std::u16string& S, int32_t Count);
// The text of the quoted section at P (empty when P is not on Quote); P
// moves past the closing quote, or to the end of the text when none comes.
std::u16string ExtractQuotedWide(const char16_t*& P, char16_t Quote);

// ---------------------------------------------------------------------------
// Stepping over quoted sections. A section never runs across CR, LF or the
// end of the text: an unterminated one leaves P just after its opening quote,
// or on the second quote of the last doubled pair.

// Steps P over the quoted section that starts at P (nothing when P is not on Quote).
void SkipQuotedAnsi(const char*& P, char Quote);
void SkipQuotedWide(const char16_t*& P, char16_t Quote);
// The same within a range that ends at PEnd (PEnd itself is not read).
void SkipQuotedAnsi(const char*& P, const char* PEnd, char Quote);
void SkipQuotedWide(const char16_t*& P, const char16_t* PEnd, char16_t Quote);
// SkipQuoted... with P's own character when it is '"' or "'".
void SkipQuotedAutoAnsi(const char*& P);
void SkipQuotedAutoWide(const char16_t*& P);
// The dequoted text of the '"' or "'" section at P, P moved past it; the
// empty string (P unmoved) when P is on no quote.
std::string ExtractQuotedTokenAnsi(const char*& P);
std::u16string ExtractQuotedTokenWide(const char16_t*& P);

// ---------------------------------------------------------------------------
// Brackets

// "(", "[" or "<".
char OpenBracketOfType(TBracketType BracketType);
// ")", "]" or ">".
char CloseBracketOfType(TBracketType BracketType);
// The opening bracket of ")", ">", "]" or "}"; the zero character otherwise.
char OpeningBracketFor(char C);
// The closing bracket of "(", "<", "[" or "{"; the zero character otherwise.
char ClosingBracketFor(char C);
// From P (just after an opening bracket): the Close that ends that level, or
// the terminating zero; sections quoted by members of QuoteChars are skipped.
const char* FindBracketEndAnsi(const char* P, char Open, char Close, const TSetOfChar& QuoteChars);
const char16_t* FindBracketEndWide(const char16_t* P, char16_t Open, char16_t Close,
                                   const TSetOfChar& QuoteChars);
// FindBracketEnd... with the pair of BracketType.
const char* FindBracketEndOfTypeAnsi(const char* P, TBracketType BracketType, const TSetOfChar& QuoteChars);
const char16_t* FindBracketEndOfTypeWide(const char16_t* P, TBracketType BracketType,
                                         const TSetOfChar& QuoteChars);
// Steps P over the bracketed section that starts at P (nothing when P is on
// no opening bracket).
void SkipBracketedAnsi(const char*& P, const TSetOfChar& QuoteChars);
void SkipBracketedWide(const char16_t*& P, const TSetOfChar& QuoteChars);
// The bracketed section at P with both brackets; P moves past it.
std::string ExtractBracketedAnsi(const char*& P, const TSetOfChar& QuoteChars);
std::u16string ExtractBracketedWide(const char16_t*& P, const TSetOfChar& QuoteChars);
