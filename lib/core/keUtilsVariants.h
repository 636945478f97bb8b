// keUtils, variant compare and conversions: a total ordering over variant
// values, the element-wise array compares it uses, and conversions of a
// variant to a plain value that answer a default for null.
#pragma once

#include <cstdint>
#include <string>

#include "DateUtils.h"
#include "NumConv.h"
#include "Variants.h"

// Negative, 0 or positive as A sorts before, with or after B:
// - different kinds by their type codes (an OLE string counting as a byte
//   string), so any array sorts after any scalar;
// - numbers of one kind by value (the 8- and 16-bit kinds as a difference,
//   floats NaN first), Booleans false first, interfaces by address, texts by
//   the collating compare with case;
// - arrays of one kind by dimension count, then the bounds of dimension 1,
//   then the first (high - low + 1) elements of their data; arrays of texts
//   and other kinds without an element compare are equal then;
// - empty, null, decimal and every other kind: -1, even against itself.
[[nodiscard]] int32_t CompareVariants(const Variant& A, const Variant& B);
// CompareVariants(A, B) = 0 (never for two null variants).
[[nodiscard]] bool SameVariants(const Variant& A, const Variant& B);

// Element-wise compares of Count elements from PA and PB: the first unequal
// pair decides; 0 when all are equal or Count <= 0. The 8- and 16-bit kinds
// give the difference, the others -1, 0 or 1 (floats NaN first, exactly).
int32_t CompareArrays(const uint8_t* PA, const uint8_t* PB, int32_t Count);
int32_t CompareArrays(const int8_t* PA, const int8_t* PB, int32_t Count);
int32_t CompareArrays(const uint16_t* PA, const uint16_t* PB, int32_t Count);
int32_t CompareArrays(const int16_t* PA, const int16_t* PB, int32_t Count);
int32_t CompareArrays(const int32_t* PA, const int32_t* PB, int32_t Count);
int32_t CompareArrays(const uint32_t* PA, const uint32_t* PB, int32_t Count);
int32_t CompareArrays(const int64_t* PA, const int64_t* PB, int32_t Count);
int32_t CompareArrays(const uint64_t* PA, const uint64_t* PB, int32_t Count);
int32_t CompareArrays(const float* PA, const float* PB, int32_t Count);
int32_t CompareArrays(const double* PA, const double* PB, int32_t Count);
int32_t CompareArrays(const Currency* PA, const Currency* PB, int32_t Count);
// Date-times: -1 when A < B, 1 when A > B, otherwise 0 (also for NaN).
int32_t CompareDateTimeArrays(const TDateTime* PA, const TDateTime* PB, int32_t Count);
// 16-bit truth values (0 false, any other true), false first.
int32_t CompareBooleanArrays(const int16_t* PA, const int16_t* PB, int32_t Count);

// Default when V is null, else V converted as VarConv.h converts it (its
// errors propagate; an empty variant is not null).
[[nodiscard]] int32_t VariantToIntDef(const Variant& V, int32_t Default);
[[nodiscard]] int64_t VariantToInt64Def(const Variant& V, int64_t Default);
// The conversion to the widest float, narrowed.
[[nodiscard]] double VariantToFloatDef(const Variant& V, double Default);
[[nodiscard]] TDateTime VariantToDateTimeDef(const Variant& V, TDateTime Default);
[[nodiscard]] std::string VariantToStrDef(const Variant& V, const std::string& Default);
[[nodiscard]] std::string VariantToStrDefRaw(const Variant& V, const std::string& Default);
[[nodiscard]] std::u16string VariantToWideStrDef(const Variant& V, const std::u16string& Default);
// Default when V is null; integers and Booleans (and arrays of them) by the
// variant's Boolean conversion; anything else by its text: Default for the
// empty text, else IsTrueText (a double 1 is True, 2 False, "yes" True).
[[nodiscard]] bool VariantToBoolDef(const Variant& V, bool Default);
