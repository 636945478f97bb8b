// keConvEncoding, encoding set texts: a set of encoding kinds as a
// comma-separated text of their names ("ASCII,UTF8") and back.
#pragma once

#include <array>
#include <string>

#include "SmallSet.h"
#include "keConvEncodingConvert.h"

// A set of encoding kinds in one byte, bit n standing for ordinal n.
using TEncodeTypeSet = TSmallSet<TEncodeType>;
// A name for each encoding kind, in ordinal order.
using TEncodeTypeNameTable = std::array<std::string, etUCS4 + 1>;

// The default names: "ASCII", "ANSI", "UTF8", "UCS2", "UCS4".
extern const TEncodeTypeNameTable TEncodeTypeNames;

// S := the names of the members in ordinal order, joined by ","; the empty
// text for the empty set.
void EncodeTypesToStr(std::string& S, TEncodeTypeSet Types);
void EncodeTypesToStrEx(std::string& S, TEncodeTypeSet Types, const TEncodeTypeNameTable& Names);
// The kinds named by the comma-separated items of S up to its first line
// break: each item, trimmed of bytes up to 32, is compared with the names
// ignoring ASCII case; an item in double quotes keeps its quotes; items that
// name no kind are ignored.
[[nodiscard]] TEncodeTypeSet StrToEncodeTypes(const std::string& S);
[[nodiscard]] TEncodeTypeSet StrToEncodeTypesEx(const std::string& S, const TEncodeTypeNameTable& Names);
