// keStrUtils, pointer scanning: moving a character pointer to the next
// character, set member or line break; stepping over line breaks and set
// members; reading lines; splitting at a delimiter; counting line breaks;
// and the zero-terminated UTF-16 text routines (length, end, search, scan,
// copy, buffers with a size header).
//
// Byte forms (Ansi) take byte pointers, UTF-16 forms (Wide) 16-bit unit
// pointers. A UTF-16 unit is a member of a TSetOfChar only when it is below 256
// and its value is a member. A line break is CR, LF, CR LF or LF CR; CR CR is
// two line breaks. A null pointer is taken as an empty text: nothing is found
// and nothing moves.
#pragma once

#include <cstdint>
#include <string>

#include "keCharSets.h"

// --- Scanning for a character or a set member ---

// Moves P onto the first of the Count characters equal to C (True), or just
// past the Count characters (False).
bool ScanCharAnsi(char C, const char*& P, int32_t Count);
bool ScanCharWide(char16_t C, const char16_t*& P, int32_t Count);
// Sets Found on the first of the Count characters at P equal to C (True), or
// to P + Count (False).
bool FindCharPtrAnsi(char C, const char* P, int32_t Count, const char*& Found);
bool FindCharPtrWide(char16_t C, const char16_t* P, int32_t Count, const char16_t*& Found);
// Moves P onto the first C before the terminating zero (True), or onto the
// terminating zero (False). Searching for the zero character finds nothing.
bool ScanCharZAnsi(char C, const char*& P);
bool ScanCharZWide(char16_t C, const char16_t*& P);
// As ScanCharZ, but sets Found and leaves P alone.
bool FindCharZAnsi(char C, const char* P, const char*& Found);
bool FindCharZWide(char16_t C, const char16_t* P, const char16_t*& Found);

// Moves P onto the first of the Count characters that is in Chars (True), or
// just past the Count characters (False).
bool ScanCharSetAnsi(const TSetOfChar& Chars, const char*& P, int32_t Count);
bool ScanCharSetWide(const TSetOfChar& Chars, const char16_t*& P, int32_t Count);
// Sets Found on the first of the Count characters at P that is in Chars
// (True), or to P + Count (False).
bool FindCharSetPtrAnsi(const TSetOfChar& Chars, const char* P, int32_t Count, const char*& Found);
bool FindCharSetPtrWide(const TSetOfChar& Chars, const char16_t* P, int32_t Count,
                        const char16_t*& Found);
// Moves P onto the first member of Chars before the terminating zero (True),
// or onto the terminating zero (False).
bool ScanCharSetZAnsi(const TSetOfChar& Chars, const char*& P);
bool ScanCharSetZWide(const TSetOfChar& Chars, const char16_t*& P);
// As ScanCharSetZ, but sets Found and leaves P alone.
bool FindCharSetZAnsi(const TSetOfChar& Chars, const char* P, const char*& Found);
bool FindCharSetZWide(const TSetOfChar& Chars, const char16_t* P, const char16_t*& Found);

// --- Line breaks ---

// Moves P onto the first CR or LF (True), or onto the terminating zero (False).
bool ScanLineBreakZAnsi(const char*& P);
bool ScanLineBreakZWide(const char16_t*& P);
// Moves P onto the first CR or LF before PEnd (True), or to PEnd (False);
// zero characters are passed over.
bool ScanLineBreakAnsi(const char*& P, const char* PEnd);
bool ScanLineBreakWide(const char16_t*& P, const char16_t* PEnd);
// ScanLineBreak(P, P + Count).
bool ScanLineBreakCountAnsi(const char*& P, int32_t Count);
bool ScanLineBreakCountWide(const char16_t*& P, int32_t Count);
// Steps P over one line break at P (CR, LF, CR LF or LF CR); any other
// character leaves P alone.
void SkipLineBreakAnsi(const char*& P);
void SkipLineBreakWide(const char16_t*& P);
// Moves P onto the first CR, LF or zero and returns it.
const char* FindLineEndAnsi(const char*& P);
const char16_t* FindLineEndWide(const char16_t*& P);
// Moves P to the start of the next line, or leaves it on the terminating zero.
void NextLineAnsi(const char*& P);
void NextLineWide(const char16_t*& P);
// Line := the characters from P up to the line end (CR, LF or zero); P moves
// to the start of the next line (or stays on the terminating zero).
void ReadLineAnsi(std::string& Line, const char*& P);
void ReadLineWide(std::u16string& Line, const char16_t*& P);
// Number of line breaks in the zero-terminated text at P; 0 for null.
int32_t CountLineBreaksAnsi(const char* P);
int32_t CountLineBreaksWide(const char16_t* P);

// --- Skipping set members (result: the first character not in Chars, or the end) ---

// Ends at the terminating zero, also when zero is a member of Chars.
const char* SkipSetZAnsi(const TSetOfChar& Chars, const char* P);
const char16_t* SkipSetZWide(const TSetOfChar& Chars, const char16_t* P);
// Ends at P + Count.
const char* SkipSetCountAnsi(const TSetOfChar& Chars, const char* P, int32_t Count);
const char16_t* SkipSetCountWide(const TSetOfChar& Chars, const char16_t* P, int32_t Count);
// Ends at PEnd.
const char* SkipSetAnsi(const TSetOfChar& Chars, const char* P, const char* PEnd);
const char16_t* SkipSetWide(const TSetOfChar& Chars, const char16_t* P, const char16_t* PEnd);

// --- Splitting ---

// Left := the characters of S before its first member of Delimiters (or its
// first zero character); Right := the characters after that member up to the
// next zero character, or empty when no member was found.
void SplitAtCharsAnsi(const std::string& S, std::string& Left, std::string& Right,
                      const TSetOfChar& Delimiters);
void SplitAtCharsWide(const std::u16string& S, std::u16string& Left, std::u16string& Right,
                      const TSetOfChar& Delimiters);

// --- Zero-terminated texts ---

// Number of characters before the terminating zero (0 for null).
int32_t StrLenAnsi(const char* P);
int32_t StrLenWide(const char16_t* P);
// Pointer to the terminating zero (null for null).
const char* StrEndAnsi(const char* P);
const char16_t* StrEndWide(const char16_t* P);
// First occurrence of SubStr in Str; null when either is null or empty, or
// when SubStr does not occur.
const char* StrPosAnsi(const char* Str, const char* SubStr);
const char16_t* StrPosWide(const char16_t* Str, const char16_t* SubStr);
// First occurrence of the SubLen characters at SubStr in the zero-terminated
// Str, letter case ignored when IgnoreCase; Str itself when Str or SubStr is
// null or SubLen is 0 or less; null when there is none.
const char* StrPosTextBufAnsi(const char* Str, const char* SubStr, int32_t SubLen,
                              bool IgnoreCase);
const char16_t* StrPosTextBufWide(const char16_t* Str, const char16_t* SubStr, int32_t SubLen,
                                  bool IgnoreCase);
// StrPosTextBuf with the zero-terminated SubStr; Str when SubStr is null.
const char* StrPosTextAnsi(const char* Str, const char* SubStr, bool IgnoreCase);
const char16_t* StrPosTextWide(const char16_t* Str, const char16_t* SubStr, bool IgnoreCase);
// StrPosTextBuf with the characters of SubStr; Str when SubStr is empty.
const char* StrPosTextOfAnsi(const char* Str, const std::string& SubStr, bool IgnoreCase);
const char16_t* StrPosTextOfWide(const char16_t* Str, const std::u16string& SubStr,
                                 bool IgnoreCase);
// First unit equal to C (for C = 0 the terminating zero); null when none.
const char16_t* StrScanWide(const char16_t* P, char16_t C);
// First unit in Chars, the terminating zero included in the test; null when none.
const char16_t* StrScanSetWide(const char16_t* P, const TSetOfChar& Chars);
// First C among the first Count units, else P + Count; null for a null P.
const char16_t* StrScanCountWide(const char16_t* P, char16_t C, int32_t Count);

// --- UTF-16 buffers with a size header ---
//
// The 4 bytes before the first unit hold the size in bytes of the whole block
// (header included), so a buffer with room for Len units takes 2 x Len + 4
// bytes. Only StrDisposeWide frees such a buffer.

// A new buffer with room for Len units (not initialised); raises
// std::bad_alloc when the block cannot be made.
char16_t* StrAllocWide(uint32_t Len);
// Room of the buffer in bytes.
uint32_t StrBufSizeWide(const char16_t* P);
// Room of the buffer in units.
uint32_t StrBufLenWide(const char16_t* P);
// Frees a buffer; null is ignored.
void StrDisposeWide(char16_t* P);
// A new buffer holding the zero-terminated text at P and its zero; null for null.
char16_t* StrNewWide(const char16_t* P);
// A new buffer holding S and a terminating zero; null for the empty string.
char16_t* StrNewOfWide(const std::u16string& S);
// Copies Count units from Source to Dest (the areas may overlap); returns Dest.
char16_t* StrMoveWide(char16_t* Dest, const char16_t* Source, int32_t Count);
