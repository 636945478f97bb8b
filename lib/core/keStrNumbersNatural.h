// keStrNumbers, natural compare: texts compared the way people sort them.
// Runs of digits compare as numbers ("file9" before "file10"), decimal
// fractions as fractions ("1.25" before "1.5"), dotted version numbers group
// by group ("1.2.9" before "1.2.10") and, on request, date-times of the form
// dd.mm.yyyy hh:nn[:ss] inside the text as points in time. Letter runs
// compare by the collating order, with or without case. Digits are the ASCII
// digits only.
//
// A text is a pointer and a length and also ends at its first NUL; string
// forms take an optional maximum length (negative: the whole string).
// Results are negative, 0 or positive (not only -1 and 1).
#pragma once

#include <cstdint>
#include <string>

#include "SmallSet.h"

enum TStringNumbersCompareOption : uint8_t {
  sncoIgnoreCase,        // letter runs compare without case
  sncoPreferEnums,       // every group of a number compares as an integer, as in versions
  sncoConsiderDateTime,  // dd.mm.yyyy hh:nn in the text compares as a date-time
};
using TStringNumbersCompareSettings = TSmallSet<TStringNumbersCompareOption>;

// The smaller of MaxLen and Len when MaxLen >= 0, else Len.
constexpr int32_t ClampLength(int32_t MaxLen, int32_t Len) { return MaxLen >= 0 && MaxLen < Len ? MaxLen : Len; }

// --- Natural compare --------------------------------------------------------------

int32_t NaturalCompareBufAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2,
                              TStringNumbersCompareSettings Options);
int32_t NaturalCompareBufWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2,
                              TStringNumbersCompareSettings Options);
int32_t NaturalCompareAnsi(const std::string& S1, const std::string& S2, int32_t MaxLen1, int32_t MaxLen2,
                           TStringNumbersCompareSettings Options);
int32_t NaturalCompareWide(const std::u16string& S1, const std::u16string& S2, int32_t MaxLen1, int32_t MaxLen2,
                           TStringNumbersCompareSettings Options);
// The same maximum length for both.
int32_t NaturalCompareAnsiN(const std::string& S1, const std::string& S2, int32_t MaxLen,
                            TStringNumbersCompareSettings Options);
int32_t NaturalCompareWideN(const std::u16string& S1, const std::u16string& S2, int32_t MaxLen,
                            TStringNumbersCompareSettings Options);
// Whole strings.
int32_t NaturalCompareStrAnsi(const std::string& S1, const std::string& S2, TStringNumbersCompareSettings Options = {});
int32_t NaturalCompareStrWide(const std::u16string& S1, const std::u16string& S2,
                              TStringNumbersCompareSettings Options = {});
// Whole strings, sncoIgnoreCase always added.
int32_t NaturalCompareTextAnsi(const std::string& S1, const std::string& S2, TStringNumbersCompareSettings Options = {});
int32_t NaturalCompareTextWide(const std::u16string& S1, const std::u16string& S2,
                               TStringNumbersCompareSettings Options = {});

// --- Number-text compare --------------------------------------------------------------
// A number text is groups of digits separated by '.' or ','. The first group
// compares as an integer, later ones as fractions ("1.5" > "1.25"), or every
// group as an integer when AllGroupsNumeric ("1.10" > "1.9"). Equal values
// are ordered by length ("007" > "7", "1.0" > "1").

int32_t CompareNumberTextAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2, bool AllGroupsNumeric);
int32_t CompareNumberTextWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2,
                              bool AllGroupsNumeric);
int32_t CompareNumberStrAnsi(const std::string& S1, const std::string& S2, int32_t MaxLen1, int32_t MaxLen2,
                             bool AllGroupsNumeric);
int32_t CompareNumberStrWide(const std::u16string& S1, const std::u16string& S2, int32_t MaxLen1, int32_t MaxLen2,
                             bool AllGroupsNumeric);
// Compares the leading runs of digits, '.' and ',' of two NUL-terminated texts.
int32_t CompareNumberPrefixAnsi(const char* P1, const char* P2, bool AllGroupsNumeric);
int32_t CompareNumberPrefixWide(const char16_t* P1, const char16_t* P2, bool AllGroupsNumeric);
// One group [P, End): as an integer (leading zeros skipped, the longer run
// greater), or as a fraction (trailing zeros do not count: "5" equals "50").
int32_t CompareDigitRunAnsi(const char* P1, const char* P2, const char* End1, const char* End2, bool Fraction);
int32_t CompareDigitRunWide(const char16_t* P1, const char16_t* P2, const char16_t* End1, const char16_t* End2,
                            bool Fraction);
int32_t CompareDigitBufAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2, bool Fraction);
int32_t CompareDigitBufWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2, bool Fraction);

// Moves P past '0' characters while P < End.
void SkipZerosAnsi(const char*& P, const char* End);
void SkipZerosWide(const char16_t*& P, const char16_t* End);
