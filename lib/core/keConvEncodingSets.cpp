/*
 * Converts a set of encoding kinds to a comma-separated list of names and back, using the default
 * name table or one the caller gives; parsing reads items with NextFieldAnsi and matches each
 * against the table.
 */
#include "keConvEncodingSets.h"

#include "keDSV.h"
#include "keStrUtilsCompare.h"
#include "keStrUtilsTrim.h"

const TEncodeTypeNameTable TEncodeTypeNames = {"ASCII", "ANSI", "UTF8", "UCS2", "UCS4"};

void EncodeTypesToStr(std::string& S, TEncodeTypeSet Types) { EncodeTypesToStrEx(S, Types, TEncodeTypeNames); }

void EncodeTypesToStrEx(std::string& S, TEncodeTypeSet Types, const TEncodeTypeNameTable& Names) {
  S.clear();
  for (size_t I = 0; I < Names.size(); ++I) {
    if (!Types.Has(TEncodeType(I))) continue;
    if (!S.empty()) S += ',';
    S += Names[I];
  }
}

TEncodeTypeSet StrToEncodeTypes(const std::string& S) { return StrToEncodeTypesEx(S, TEncodeTypeNames); }

TEncodeTypeSet StrToEncodeTypesEx(const std::string& S, const TEncodeTypeNameTable& Names) {
  TEncodeTypeSet Types;
  const int32_t Size = static_cast<int32_t>(S.size());
  int32_t Pos = 1;
  // Pos is 1-based, as NextFieldAnsi expects, and passes Size after the last item: for
  // "ASCII,UTF8" it goes 1, 7, then 11, which ends the loop.
  while (Pos <= Size && S[size_t(Pos - 1)] != '\r' && S[size_t(Pos - 1)] != '\n') {
    const int32_t Before = Pos;
    std::string Item;
    NextFieldAnsi(Item, S, Pos, '"', ',');
    Item = TrimAnsi(Item);
    for (size_t I = 0; I < Names.size(); ++I) {
      // With duplicate names in a table, only the first matching ordinal is included.
      if (SameTextAnsi(Item, Names[I])) {
        Types.Include(TEncodeType(I));
        break;
      }
    }
    if (Pos == Before) break;  // a zero byte ends the text
  }
  return Types;
}
