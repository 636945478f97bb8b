// keStringsLenStrings: length-prefixed records in binary streams, so that
// several strings, string lists and variant values can follow each other in
// one stream and be read back in order.
//
// Records (integers little-endian):
//   byte record    32-bit signed byte count, then the bytes
//   UTF-16 record  optional mark FF FE (FE FF read as big-endian), 32-bit
//                  signed unit count, then the units
//   variant        16-bit type code, then the value (see WriteVariantValue)
// Readers return True when the whole record arrived. A length or count that
// the stream cannot hold any more (or a negative one) reads as a failure
// before anything is allocated; the stream then stays where reading stopped.
// The record methods of TStringStreamHelper (keStringsTextFiles) live here too.
#pragma once

#include <cstdint>
#include <string>

#include "Classes.h"
#include "StringList.h"
#include "Variants.h"

// --- Byte records ---

// Writes a byte record of S.
void WriteLenString(TStream& Stream, const std::string& S);
// Writes a byte record of S converted to the system code page.
void WriteLenString(TStream& Stream, const std::u16string& S);
// Reads a byte record into S (empty on failure).
bool ReadLenString(TStream& Stream, std::string& S);
// Reads a byte record and converts it to UTF-16 from the system code page.
bool ReadLenString(TStream& Stream, std::u16string& S);
// The text of a byte record; empty on failure.
std::string ReadLenString(TStream& Stream);

// --- UTF-16 records ---

// True when an unmarked count of this value starts with the bytes FF FE or
// FE FF, which the readers that accept an optional mark would take for one.
bool LenCountLooksLikeMark(size_t Count);
// Writes a UTF-16 record of S, with the mark FF FE first when WriteBOM.
void WriteWideLenString(TStream& Stream, const std::u16string& S, bool WriteBOM);
// The same for S converted to UTF-16 from the system code page.
void WriteWideLenString(TStream& Stream, const std::string& S, bool WriteBOM);
// Reads a UTF-16 record, with or without a mark, into S (empty on failure).
bool ReadWideLenString(TStream& Stream, std::u16string& S);
// The same, the text converted to the system code page.
bool ReadWideLenString(TStream& Stream, std::string& S);
// The text of a UTF-16 record; empty on failure.
std::u16string ReadWideLenString(TStream& Stream);

// Reads a marked UTF-16 record (its text encoded as UTF-8) or, when the
// stream holds no UTF-16 mark, a byte record.
bool ReadLenStringAuto(TStream& Stream, std::string& S);
// The text ReadLenStringAuto reads; empty on failure.
std::string ReadLenStringAuto(TStream& Stream);

// --- String lists ---

// Writes the list's text (every line followed by its line break) as a byte record.
void WriteStrings(TStream& Stream, const TStringList& List);
// Reads a record as ReadLenStringAuto does and makes it the list's text (an
// empty text when the record cannot be read); True when it was read.
bool ReadStrings(TStream& Stream, TStringList& List);

// --- Variants ---

// The byte size of V's value in a variant record: 1, 2, 4 or 8 for the
// fixed-size kinds (a Boolean is 1), element count times element size for an
// array, -1 for the rest (and for arrays of strings or variants).
int32_t VariantDataSize(const Variant& V);
// Writes V's type code (2 bytes), then its value.
void WriteVariant(TStream& Stream, const Variant& V);
// Writes the value of V as a record of VarType has it: the fixed-size kinds
// as that many bytes of V's cell; varOleStr, varString and varUString as a
// UTF-16 record without mark; arrays as a 32-bit byte size, then the data;
// other kinds nothing. An array without a fixed-size element kind raises
// EVariantError.
void WriteVariantValue(TStream& Stream, TVarType VarType, const Variant& V);
// Reads a variant record into V (emptied first).
bool ReadVariant(TStream& Stream, Variant& V);
// Reads the value of a record of VarType into V: the fixed-size kinds with
// their own code, the string kinds as a UTF-16 string (from a record without
// mark, as written), arrays as a one-dimensional array of bytes. Empty and null read as themselves. An
// interface reference (varUnknown) is refused: False, V empty. A code that no
// value can be made for raises EVariantTypeCastError.
bool ReadVariantValue(TStream& Stream, TVarType VarType, Variant& V);
