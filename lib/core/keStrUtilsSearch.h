// keStrUtilsSearch: finding characters, set members and substrings, replacing
// substrings and characters, translating and capitalising, counting, and
// looking a string up in a list of strings.
//
// Set membership: byte forms test the byte; Wide forms a unit below 256 by its
// value (units of 256 and above are never members); WideCP forms convert a
// unit below 256 to the system code page and test that byte ("?" when it has
// no one-byte form). Positions are 1-based, 0 = not found.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "keCharSets.h"

// ---------------------------------------------------------------------------
// Replacing substrings. Occurrences of OldPattern are found from left to
// right by the collating compare (ignoring case when IgnoreCase) and never
// overlap.

// R := the SrcLen characters at Src with every OldPattern replaced by NewPattern.
void ReplaceTextBufAnsi(std::string& R, const char* Src, const char* OldPattern, const char* NewPattern,
                        int32_t SrcLen, int32_t OldLen, int32_t NewLen, bool IgnoreCase);
void ReplaceTextBufWide(std::u16string& R, const char16_t* Src, const char16_t* OldPattern,
                        const char16_t* NewPattern, int32_t SrcLen, int32_t OldLen, int32_t NewLen,
                        bool IgnoreCase);
// ReplaceTextBuf... over a zero-terminated Src; a null Src gives the empty string.
void ReplaceTextZAnsi(std::string& R, const char* Src, const char* OldPattern, const char* NewPattern,
                      int32_t OldLen, int32_t NewLen, bool IgnoreCase);
void ReplaceTextZWide(std::u16string& R, const char16_t* Src, const char16_t* OldPattern,
                      const char16_t* NewPattern, int32_t OldLen, int32_t NewLen, bool IgnoreCase);
// S := S with every OldPattern replaced by NewPattern.
void ReplaceTextAnsi(std::string& S, const std::string& OldPattern, const std::string& NewPattern,
                     bool IgnoreCase);
void ReplaceTextWide(std::u16string& S, const std::u16string& OldPattern, const std::u16string& NewPattern,
                     bool IgnoreCase);
// A copy of S with every OldPattern replaced by NewPattern.
std::string ReplaceTextCopyAnsi(const std::string& S, const std::string& OldPattern,
                                const std::string& NewPattern, bool IgnoreCase);
std::u16string ReplaceTextCopyWide(const std::u16string& S, const std::u16string& OldPattern,
                                   const std::u16string& NewPattern, bool IgnoreCase);

// ---------------------------------------------------------------------------
// Replacing and translating characters

// Every character equal to OldChar (or, with IgnoreCase, equal after
// UpCaseAnsi / UpCaseWide) becomes NewChar.
void ReplaceCharAnsi(std::string& S, char OldChar, char NewChar, bool IgnoreCase);
void ReplaceCharWide(std::u16string& S, char16_t OldChar, char16_t NewChar, bool IgnoreCase);
std::string ReplaceCharCopyAnsi(const std::string& S, char OldChar, char NewChar, bool IgnoreCase);
std::u16string ReplaceCharCopyWide(const std::u16string& S, char16_t OldChar, char16_t NewChar,
                                   bool IgnoreCase);
// Every member of Chars becomes NewChar.
void ReplaceCharsAnsi(std::string& S, const TSetOfChar& Chars, char NewChar);
void ReplaceCharsWide(std::u16string& S, const TSetOfChar& Chars, char16_t NewChar);
void ReplaceCharsWideCP(std::u16string& S, const TSetOfChar& Chars, char16_t NewChar);
std::string ReplaceCharsCopyAnsi(const std::string& S, const TSetOfChar& Chars, char NewChar);
std::u16string ReplaceCharsCopyWide(const std::u16string& S, const TSetOfChar& Chars, char16_t NewChar);
// The character of ToChars at the place where C first occurs in FromChars;
// C itself when it does not occur (or ToChars is too short).
char TranslateCharAnsi(char C, const std::string& FromChars, const std::string& ToChars);
char16_t TranslateCharWide(char16_t C, const std::u16string& FromChars, const std::u16string& ToChars);
// S with TranslateChar... applied to every character.
std::string TranslateCharsAnsi(const std::string& S, const std::string& FromChars, const std::string& ToChars);
std::u16string TranslateCharsWide(const std::u16string& S, const std::u16string& FromChars,
                                  const std::u16string& ToChars);
// S with the first character of each word mapped from LowerChars to
// UpperChars and every other character from UpperChars to LowerChars; words
// are separated by members of Delimiters.
std::string CapitalizeWordsAnsi(const std::string& S, const std::string& LowerChars,
                                const std::string& UpperChars, const TSetOfChar& Delimiters);
std::u16string CapitalizeWordsWide(const std::u16string& S, const std::u16string& LowerChars,
                                   const std::u16string& UpperChars, const TSetOfChar& Delimiters);
std::u16string CapitalizeWordsWideCP(const std::u16string& S, const std::u16string& LowerChars,
                                     const std::u16string& UpperChars, const TSetOfChar& Delimiters);

// ---------------------------------------------------------------------------
// Counting

// Number of characters equal to C.
int32_t CountCharAnsi(const std::string& S, char C);
int32_t CountCharWide(const std::u16string& S, char16_t C);
// Number of members of Chars.
int32_t CountCharsInSetAnsi(const std::string& S, const TSetOfChar& Chars);
int32_t CountCharsInSetWide(const std::u16string& S, const TSetOfChar& Chars);
int32_t CountCharsInSetWideCP(const std::u16string& S, const TSetOfChar& Chars);
// Number of words: maximal runs of characters that are not members of Delimiters.
int32_t CountWordsAnsi(const std::string& S, const TSetOfChar& Delimiters);
int32_t CountWordsWide(const std::u16string& S, const TSetOfChar& Delimiters);
int32_t CountWordsWideCP(const std::u16string& S, const TSetOfChar& Delimiters);

// ---------------------------------------------------------------------------
// Positions

// First position at or after Offset (below 2: from the start) holding C.
int32_t PosCharAnsi(char C, const std::string& S, int32_t Offset);
int32_t PosCharWide(char16_t C, const std::u16string& S, int32_t Offset);
// First position at or after Offset holding a member of Chars.
int32_t PosSetAnsi(const TSetOfChar& Chars, const std::string& S, int32_t Offset);
int32_t PosSetWide(const TSetOfChar& Chars, const std::u16string& S, int32_t Offset);
// First position of SubStr in S (0 also for an empty SubStr).
int32_t PosStrAnsi(const std::string& SubStr, const std::string& S);
int32_t PosStrWide(const std::u16string& SubStr, const std::u16string& S);
// First position of SubStr in S at or after Offset (counted from 1).
int32_t PosStrExAnsi(const std::string& SubStr, const std::string& S, int32_t Offset);
int32_t PosStrExWide(const std::u16string& SubStr, const std::u16string& S, int32_t Offset);
// Position of the (Skip + 1)-th member of Chars met when searching from Start
// forwards or backwards (Start 0: from the first, or from the last character).
int32_t FindCharInSetExAnsi(const TSetOfChar& Chars, const std::string& S, int32_t Start, bool Forward,
                            int32_t Skip);
int32_t FindCharInSetExWide(const TSetOfChar& Chars, const std::u16string& S, int32_t Start, bool Forward,
                            int32_t Skip);
// Pointer to the first exact occurrence of the SubLen characters at SubStr in
// the DataLen characters at Data; null when there is none or SubLen is 0.
const char* SearchBufAnsi(const char* Data, const char* SubStr, int32_t DataLen, int32_t SubLen);
const char16_t* SearchBufWide(const char16_t* Data, const char16_t* SubStr, int32_t DataLen, int32_t SubLen);

// ---------------------------------------------------------------------------
// Membership of a string in a list. The Index forms set Index to the 0-based
// index of the first equal item and leave it alone when there is none.

// Equal byte for byte, in an array value or in a list written at the call site.
bool IndexInArrayAnsi(const std::string& S, const std::vector<std::string>& Items, int32_t& Index);
bool InArrayAnsi(const std::string& S, const std::vector<std::string>& Items);
bool IndexInListAnsi(const std::string& S, std::initializer_list<std::string_view> Items, int32_t& Index);
bool InListAnsi(const std::string& S, std::initializer_list<std::string_view> Items);
// Equal unit for unit.
bool IndexInListWide(const std::u16string& S, std::initializer_list<std::u16string_view> Items,
                     int32_t& Index);
bool InListWide(const std::u16string& S, std::initializer_list<std::u16string_view> Items);
// Equal ignoring ASCII case (SameTextAnsi).
bool IndexInArrayTextAnsi(const std::string& S, const std::vector<std::string>& Items, int32_t& Index);
bool InArrayTextAnsi(const std::string& S, const std::vector<std::string>& Items);
bool IndexInListTextAnsi(const std::string& S, std::initializer_list<std::string_view> Items,
                         int32_t& Index);
bool InListTextAnsi(const std::string& S, std::initializer_list<std::string_view> Items);
// Equal by the case-insensitive collating compare (SameCollateTextWide).
bool IndexInListTextWide(const std::u16string& S, std::initializer_list<std::u16string_view> Items,
                         int32_t& Index);
bool InListTextWide(const std::u16string& S, std::initializer_list<std::u16string_view> Items);
