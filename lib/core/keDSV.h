// keDSV: scanning one line of delimiter-separated text: counting delimiters
// and fields, finding where a field ends, taking a field by position or by
// number, adding, replacing, splitting and joining fields, and replacing the
// delimiters of a line; with the writer (keDSVWriter) and the readers
// (keDSVReader) of whole texts.
//
// Every routine scans by one rule:
// - a line ends at the first CR, LF or zero character, and for a bounded
//   input (end pointer or length) at the end of the range;
// - a Quote character starts a quoted section that is skipped whole (a
//   doubled Quote stands for one; the section stops at a line end, see
//   SkipQuotedAnsi); characters inside it, the delimiter among them, are not
//   examined;
// - otherwise the Delimiter ends the current field.
// A field's raw text keeps its quotes; only the splitting routines remove them.
// Forms without a Quote argument use the double quote.
#pragma once

#include <cstdint>
#include <string>

#include "StringList.h"

// ---------------------------------------------------------------------------
// Replacing delimiters: each Delimiter outside quoted sections becomes
// NewChar; the result is the number replaced. The string forms write a changed
// copy to R and leave S alone.

int32_t ReplaceDelimitersAnsi(char* P, char Quote, char Delimiter, char NewChar);
int32_t ReplaceDelimitersAnsi(char* P, char Delimiter, char NewChar);
int32_t ReplaceDelimitersAnsi(char* P, const char* End, char Quote, char Delimiter, char NewChar);
int32_t ReplaceDelimitersAnsi(char* P, const char* End, char Delimiter, char NewChar);
int32_t ReplaceDelimitersAnsi(char* P, int32_t Len, char Quote, char Delimiter, char NewChar);
int32_t ReplaceDelimitersAnsi(char* P, int32_t Len, char Delimiter, char NewChar);
int32_t ReplaceDelimitersAnsi(const std::string& S, std::string& R, char Quote, char Delimiter, char NewChar);
int32_t ReplaceDelimitersAnsi(const std::string& S, std::string& R, char Delimiter, char NewChar);
int32_t ReplaceDelimitersWide(char16_t* P, char16_t Quote, char16_t Delimiter, char16_t NewChar);
int32_t ReplaceDelimitersWide(char16_t* P, char16_t Delimiter, char16_t NewChar);
int32_t ReplaceDelimitersWide(char16_t* P, const char16_t* End, char16_t Quote, char16_t Delimiter,
                              char16_t NewChar);
int32_t ReplaceDelimitersWide(char16_t* P, const char16_t* End, char16_t Delimiter, char16_t NewChar);
int32_t ReplaceDelimitersWide(char16_t* P, int32_t Len, char16_t Quote, char16_t Delimiter, char16_t NewChar);
int32_t ReplaceDelimitersWide(char16_t* P, int32_t Len, char16_t Delimiter, char16_t NewChar);
int32_t ReplaceDelimitersWide(const std::u16string& S, std::u16string& R, char16_t Quote, char16_t Delimiter,
                              char16_t NewChar);
int32_t ReplaceDelimitersWide(const std::u16string& S, std::u16string& R, char16_t Delimiter, char16_t NewChar);

// ---------------------------------------------------------------------------
// Counting: delimiters outside quoted sections on the line, and fields (the
// delimiters plus one when the line is not empty).

int32_t CountDelimitersAnsi(const char* P, char Quote, char Delimiter);
int32_t CountDelimitersAnsi(const char* P, char Delimiter);
int32_t CountDelimitersAnsi(const char* P, const char* End, char Quote, char Delimiter);
int32_t CountDelimitersAnsi(const char* P, const char* End, char Delimiter);
int32_t CountDelimitersAnsi(const char* P, int32_t Len, char Quote, char Delimiter);
int32_t CountDelimitersAnsi(const char* P, int32_t Len, char Delimiter);
int32_t CountDelimitersAnsi(const std::string& S, char Quote, char Delimiter);
int32_t CountDelimitersAnsi(const std::string& S, char Delimiter);
int32_t CountDelimitersWide(const char16_t* P, char16_t Quote, char16_t Delimiter);
int32_t CountDelimitersWide(const char16_t* P, char16_t Delimiter);
int32_t CountDelimitersWide(const char16_t* P, const char16_t* End, char16_t Quote, char16_t Delimiter);
int32_t CountDelimitersWide(const char16_t* P, const char16_t* End, char16_t Delimiter);
int32_t CountDelimitersWide(const char16_t* P, int32_t Len, char16_t Quote, char16_t Delimiter);
int32_t CountDelimitersWide(const char16_t* P, int32_t Len, char16_t Delimiter);
int32_t CountDelimitersWide(const std::u16string& S, char16_t Quote, char16_t Delimiter);
int32_t CountDelimitersWide(const std::u16string& S, char16_t Delimiter);

int32_t CountFieldsAnsi(const char* P, char Quote, char Delimiter);
int32_t CountFieldsAnsi(const char* P, char Delimiter);
int32_t CountFieldsAnsi(const char* P, const char* End, char Quote, char Delimiter);
int32_t CountFieldsAnsi(const char* P, const char* End, char Delimiter);
int32_t CountFieldsAnsi(const char* P, int32_t Len, char Quote, char Delimiter);
int32_t CountFieldsAnsi(const char* P, int32_t Len, char Delimiter);
int32_t CountFieldsAnsi(const std::string& S, char Quote, char Delimiter);
int32_t CountFieldsAnsi(const std::string& S, char Delimiter);
int32_t CountFieldsWide(const char16_t* P, char16_t Quote, char16_t Delimiter);
int32_t CountFieldsWide(const char16_t* P, char16_t Delimiter);
int32_t CountFieldsWide(const char16_t* P, const char16_t* End, char16_t Quote, char16_t Delimiter);
int32_t CountFieldsWide(const char16_t* P, const char16_t* End, char16_t Delimiter);
int32_t CountFieldsWide(const char16_t* P, int32_t Len, char16_t Quote, char16_t Delimiter);
int32_t CountFieldsWide(const char16_t* P, int32_t Len, char16_t Delimiter);
int32_t CountFieldsWide(const std::u16string& S, char16_t Quote, char16_t Delimiter);
int32_t CountFieldsWide(const std::u16string& S, char16_t Delimiter);

// ---------------------------------------------------------------------------
// Field ends

// Pointer to the character that ends the first field at P: the delimiter, the
// line end, or End.
const char* FindFieldEndAnsi(const char* P, char Quote, char Delimiter);
const char* FindFieldEndAnsi(const char* P, char Delimiter);
const char* FindFieldEndAnsi(const char* P, const char* End, char Quote, char Delimiter);
const char* FindFieldEndAnsi(const char* P, const char* End, char Delimiter);
const char* FindFieldEndAnsi(const char* P, int32_t Len, char Quote, char Delimiter);
const char* FindFieldEndAnsi(const char* P, int32_t Len, char Delimiter);
const char16_t* FindFieldEndWide(const char16_t* P, char16_t Quote, char16_t Delimiter);
const char16_t* FindFieldEndWide(const char16_t* P, char16_t Delimiter);
const char16_t* FindFieldEndWide(const char16_t* P, const char16_t* End, char16_t Quote, char16_t Delimiter);
const char16_t* FindFieldEndWide(const char16_t* P, const char16_t* End, char16_t Delimiter);
const char16_t* FindFieldEndWide(const char16_t* P, int32_t Len, char16_t Quote, char16_t Delimiter);
const char16_t* FindFieldEndWide(const char16_t* P, int32_t Len, char16_t Delimiter);

// 1-based position of the character that ends the field starting at Pos (from
// the first character when Pos < 2), or Length(S) + 1; a Pos beyond
// Length(S) + 1 is returned unchanged.
int32_t FieldEndPosAnsi(const std::string& S, int32_t Pos, char Quote, char Delimiter);
int32_t FieldEndPosAnsi(const std::string& S, int32_t Pos, char Delimiter);
// As above with Quote and Delimiter converted to bytes of the system code page.
int32_t FieldEndPosAnsi(const std::string& S, int32_t Pos, char16_t Quote, char16_t Delimiter);
int32_t FieldEndPosWide(const std::u16string& S, int32_t Pos, char16_t Quote, char16_t Delimiter);
int32_t FieldEndPosWide(const std::u16string& S, int32_t Pos, char16_t Delimiter);

// ---------------------------------------------------------------------------
// Taking fields

// Field := the raw text of the field at P; P moves past it and past the
// delimiter that ends it (a field that ends at a line end leaves P there).
void ExtractFieldAnsi(std::string& Field, const char*& P, char Quote, char Delimiter);
void ExtractFieldAnsi(std::string& Field, const char*& P, char Delimiter);
void ExtractFieldAnsi(std::string& Field, const char*& P, const char* End, char Quote, char Delimiter);
void ExtractFieldAnsi(std::string& Field, const char*& P, const char* End, char Delimiter);
void ExtractFieldAnsi(std::string& Field, const char*& P, int32_t Len, char Quote, char Delimiter);
void ExtractFieldAnsi(std::string& Field, const char*& P, int32_t Len, char Delimiter);
void ExtractFieldWide(std::u16string& Field, const char16_t*& P, char16_t Quote, char16_t Delimiter);
void ExtractFieldWide(std::u16string& Field, const char16_t*& P, char16_t Delimiter);
void ExtractFieldWide(std::u16string& Field, const char16_t*& P, const char16_t* End, char16_t Quote,
                      char16_t Delimiter);
void ExtractFieldWide(std::u16string& Field, const char16_t*& P, const char16_t* End, char16_t Delimiter);
void ExtractFieldWide(std::u16string& Field, const char16_t*& P, int32_t Len, char16_t Quote, char16_t Delimiter);
void ExtractFieldWide(std::u16string& Field, const char16_t*& P, int32_t Len, char16_t Delimiter);

// Field := the raw text of the field at Pos (a Pos below 1 counts as 1); Pos
// moves past the field and past a delimiter that ends it. Returns the new
// Pos; after the last field of a text without a final delimiter it is
// Length(S) + 1, and a field that ends at CR or LF leaves Pos on it.
int32_t NextFieldAnsi(std::string& Field, const std::string& S, int32_t& Pos, char Quote, char Delimiter);
int32_t NextFieldAnsi(std::string& Field, const std::string& S, int32_t& Pos, char Delimiter);
int32_t NextFieldWide(std::u16string& Field, const std::u16string& S, int32_t& Pos, char16_t Quote,
                      char16_t Delimiter);
int32_t NextFieldWide(std::u16string& Field, const std::u16string& S, int32_t& Pos, char16_t Delimiter);

// Field := the raw text of field number Index (0-based) of the line, or the
// empty string when there is no such field.
void GetFieldAnsi(std::string& Field, const char* P, int32_t Index, char Quote, char Delimiter);
void GetFieldAnsi(std::string& Field, const char* P, int32_t Index, char Delimiter);
void GetFieldAnsi(std::string& Field, const char* P, const char* End, int32_t Index, char Quote, char Delimiter);
void GetFieldAnsi(std::string& Field, const char* P, const char* End, int32_t Index, char Delimiter);
void GetFieldAnsi(std::string& Field, const char* P, int32_t Len, int32_t Index, char Quote, char Delimiter);
void GetFieldAnsi(std::string& Field, const char* P, int32_t Len, int32_t Index, char Delimiter);
void GetFieldAnsi(std::string& Field, const std::string& S, int32_t Index, char Quote, char Delimiter);
void GetFieldAnsi(std::string& Field, const std::string& S, int32_t Index, char Delimiter);
void GetFieldWide(std::u16string& Field, const char16_t* P, int32_t Index, char16_t Quote, char16_t Delimiter);
void GetFieldWide(std::u16string& Field, const char16_t* P, int32_t Index, char16_t Delimiter);
void GetFieldWide(std::u16string& Field, const char16_t* P, const char16_t* End, int32_t Index, char16_t Quote,
                  char16_t Delimiter);
void GetFieldWide(std::u16string& Field, const char16_t* P, const char16_t* End, int32_t Index,
                  char16_t Delimiter);
void GetFieldWide(std::u16string& Field, const char16_t* P, int32_t Len, int32_t Index, char16_t Quote,
                  char16_t Delimiter);
void GetFieldWide(std::u16string& Field, const char16_t* P, int32_t Len, int32_t Index, char16_t Delimiter);
void GetFieldWide(std::u16string& Field, const std::u16string& S, int32_t Index, char16_t Quote,
                  char16_t Delimiter);
void GetFieldWide(std::u16string& Field, const std::u16string& S, int32_t Index, char16_t Delimiter);

// ---------------------------------------------------------------------------
// Changing lines

// Line := Line + Delimiter + Field quoted if needed (just the field when Line
// is empty).
void AddFieldAnsi(std::string& Line, const std::string& Field, char Quote, char Delimiter);
void AddFieldAnsi(std::string& Line, const std::string& Field, char Delimiter);
void AddFieldWide(std::u16string& Line, const std::u16string& Field, char16_t Quote, char16_t Delimiter);
void AddFieldWide(std::u16string& Line, const std::u16string& Field, char16_t Delimiter);
// Line with field number Index (0-based) replaced by Value, verbatim; Line is
// unchanged when it has no such field. CR and LF end fields like the
// delimiter does, so Index counts on past a line end.
void ReplaceFieldAnsi(std::string& Line, const std::string& Value, int32_t Index, char Quote, char Delimiter);
void ReplaceFieldAnsi(std::string& Line, const std::string& Value, int32_t Index, char Delimiter);
void ReplaceFieldWide(std::u16string& Line, const std::u16string& Value, int32_t Index, char16_t Quote,
                      char16_t Delimiter);
void ReplaceFieldWide(std::u16string& Line, const std::u16string& Value, int32_t Index, char16_t Delimiter);

// ---------------------------------------------------------------------------
// Splitting and joining (the quote is always the double quote)

// List := the dequoted fields of the line; a delimiter at the end of the line
// adds one empty string. The UTF-16 forms add the fields as UTF-8.
void SplitFieldsAnsi(const char* P, char Delimiter, TStringList& List);
void SplitFieldsAnsi(const char* P, const char* End, char Delimiter, TStringList& List);
void SplitFieldsAnsi(const char* P, int32_t Len, char Delimiter, TStringList& List);
void SplitFieldsAnsi(const std::string& S, char Delimiter, TStringList& List);
void SplitFieldsWide(const char16_t* P, char16_t Delimiter, TStringList& List);
void SplitFieldsWide(const char16_t* P, const char16_t* End, char16_t Delimiter, TStringList& List);
void SplitFieldsWide(const char16_t* P, int32_t Len, char16_t Delimiter, TStringList& List);
void SplitFieldsWide(const std::u16string& S, char16_t Delimiter, TStringList& List);
// Line := the list's strings, each quoted if needed, joined by Delimiter.
void JoinFieldsAnsi(std::string& Line, const TStringList& List, char Delimiter);
// The same in UTF-16 (the list's strings are in the system code page).
void JoinFieldsWide(std::u16string& Line, const TStringList& List, char16_t Delimiter);

// The writer and the readers of whole delimited texts.
#include "keDSVReader.h"
#include "keDSVWriter.h"
