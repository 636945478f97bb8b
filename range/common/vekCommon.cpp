/*
 * Looks codes and names up in the reference tables of vekTypes, and reads and writes the short
 * texts built from them. Letter lookups scan a table for one ASCII character, and some callers
 * raise it with UpCaseAsciiAnsi first. Name lookups decode a table's UTF-8 names once into a
 * function-local static vector and compare them by simple case folding. Sub-unit type ids and rank
 * ids are 1-based positions in SubUnitTypeTable and RankTable, and -1 means none throughout. The
 * text readers (sub-unit specs, stop conditions, hit lists) walk their input once and skip what
 * they do not recognise rather than failing.
 */
#include "vekCommon.h"

#include <algorithm>

#include "StrConv.h"
#include "keConvEncoding.h"
#include "keDSV.h"
#include "keStrUtils.h"
#include "vekCaseFold.h"

namespace {

// A UTF-16 unit as a letter argument: units outside ASCII name nothing.
char IdentOf(char16_t C) { return C < 0x80 ? static_cast<char>(C) : '\0'; }

// The ordinal of Letter in Letters, -1 when absent (the zero character is never found).
int32_t LetterIndex(std::string_view Letters, char Letter) {
  // The check comes first so that the zero character, which IdentOf and WeaponTypeNameFromText use
  // for "no letter", gives -1 whatever Letters holds.
  if (Letter == '\0') return -1;
  const size_t P = Letters.find(Letter);
  return P == std::string_view::npos ? -1 : static_cast<int32_t>(P);
}

bool SameTextView(std::string_view A, std::string_view B) {
  // The views are not zero-terminated, so both lengths are passed explicitly, narrowed to the
  // 32-bit lengths SameTextBufAnsi takes.
  return SameTextBufAnsi(A.data(), B.data(), static_cast<int32_t>(A.size()),
                         static_cast<int32_t>(B.size()));
}

// The names of a table decoded once to UTF-16, in table order.
template <class TRow, size_t N>
std::vector<std::u16string> DecodeNames(const std::array<TRow, N>& Table) {
  std::vector<std::u16string> Names;
  Names.reserve(N);
  for (const TRow& Row : Table) Names.push_back(DecodeUtf8(Row.Name));
  return Names;
}

// The index of the first name that folds alike to Name; -1 when none.
int32_t FindFolded(const std::vector<std::u16string>& Names, const std::u16string& Name) {
  // An empty Name returns -1 at once, without comparing against any row.
  if (Name.empty()) return -1;
  // Linear scan in table order, so when two rows fold alike the earlier one wins.
  for (size_t I = 0; I < Names.size(); ++I)
    if (SameTextFoldedWide(Names[I], Name)) return static_cast<int32_t>(I);
  return -1;
}

// Guards the indexing of WeaponTypeNames with a caller's Default, which may be any integer.
bool ValidWeaponType(int32_t Ordinal) { return Ordinal >= 0 && Ordinal < VekWeaponTypeCount; }

void AppendBranchTypes(TVekSubUnitTypeList& List, TVekBranch Branch) {
  // Ids are positions plus one, so the first table row is id 1; matching rows are appended in
  // table order.
  for (size_t I = 0; I < SubUnitTypeTable.size(); ++I)
    if (SubUnitTypeTable[I].Branch == Branch) List.push_back(static_cast<int32_t>(I + 1));
}

bool IsLineEnd(char C) { return C == '\r' || C == '\n' || C == '\0'; }

// The text of Field from the 1-based position From, Count characters long
// (nothing for a Count below 1 or a start past the end).
std::string_view CopyPart(std::string_view Field, int64_t From, int64_t Count) {
  // A Count past the end is accepted because substr clips it to what remains: CopyPart("3:2,90",
  // 5, 6) gives "90".
  if (Count < 1 || From < 1 || From > static_cast<int64_t>(Field.size())) return {};
  return Field.substr(static_cast<size_t>(From - 1), static_cast<size_t>(Count));
}

// One hit-list item: TargetID before the first ":", Hits up to the first ","
// after it, Rate after that ","; a missing mark counts as position 0.
void ReadHitTarget(std::string_view Field, TVekHitTargetRec& Item) {
  const size_t Colon = Field.find(':');
  // C and M are the 1-based positions of the colon and the comma, or 0 when missing. For "3:2,90"
  // the colon is at index 1, so C = 2; the comma is found from index 2 at index 3, so M = 4.
  // TargetID then reads 1 character from position 1 ("3"), Hits reads M - C - 1 = 1 character from
  // position 3 ("2"), and Rate reads the rest from position 5 ("90").
  const int64_t C = Colon == std::string_view::npos ? 0 : static_cast<int64_t>(Colon) + 1;
  // The comma search starts right after the colon, so a comma in the target part is not taken.
  const size_t Comma = Field.find(',', static_cast<size_t>(C));
  const int64_t M = Comma == std::string_view::npos ? 0 : static_cast<int64_t>(Comma) + 1;
  const int64_t Whole = static_cast<int64_t>(Field.size());
  // Without a colon C is 0, the count C - 1 is negative and TargetID reads as 0. The & 0xFF keeps
  // the low byte, so 300 becomes 44.
  Item.TargetID = static_cast<uint8_t>(StrToIntDef(CopyPart(Field, 1, C - 1), 0) & 0xFF);
  Item.Hits = static_cast<uint8_t>(StrToIntDef(CopyPart(Field, C + 1, M - C - 1), 0) & 0xFF);
  // Whole as a count always reaches past the end, and substr clips it to the tail.
  Item.Rate = StrToIntDef(CopyPart(Field, M + 1, Whole), 0);
}

}  // namespace

// --- Branches and sub-unit types ------------------------------------------------

bool BranchByIdent(char Ident, TVekBranch& Branch) {
  // Exact byte match; callers that want case ignored raise Ident before calling.
  for (const TVekBrachSubUnitInfo& Row : BranchTable)
    if (Row.Ident == Ident) {
      Branch = Row.Branch;
      return true;
    }
  return false;
}

int32_t BranchSubUnitTypeCount(TVekBranch Branch) {
  // Counts every matching row of SubUnitTypeTable, wherever it lies in the table.
  return static_cast<int32_t>(std::count_if(SubUnitTypeTable.begin(), SubUnitTypeTable.end(),
                                            [Branch](const auto& Row) { return Row.Branch == Branch; }));
}

int32_t FirstSubUnitTypeOf(TVekBranch Branch) {
  // The earliest row of the branch in table order gives the id, as its position plus one.
  for (size_t I = 0; I < SubUnitTypeTable.size(); ++I)
    if (SubUnitTypeTable[I].Branch == Branch) return static_cast<int32_t>(I + 1);
  return -1;
}

int32_t FirstSubUnitTypeByBranchIdent(char Ident) {
  // Branch is read only when BranchByIdent succeeds, so it may stay uninitialised on the miss
  // path.
  TVekBranch Branch;
  return BranchByIdent(Ident, Branch) ? FirstSubUnitTypeOf(Branch) : -1;
}

int32_t SubUnitTypeOf(TVekBranch Branch, char Ident) {
  // A letter is looked up only among its own branch's rows, and both comparisons are exact.
  for (size_t I = 0; I < SubUnitTypeTable.size(); ++I)
    if (SubUnitTypeTable[I].Branch == Branch && SubUnitTypeTable[I].Ident == Ident)
      return static_cast<int32_t>(I + 1);
  return -1;
}

int32_t SubUnitTypeByIdents(char BranchIdent, char TypeIdent) {
  TVekBranch Branch;
  return BranchByIdent(BranchIdent, Branch) ? SubUnitTypeOf(Branch, TypeIdent) : -1;
}

// --- Ranks ------------------------------------------------------------------------

int32_t RankIDByNameWide(const std::u16string& Name) {
  // Decoded on the first call. The static is initialised exactly once, even when first calls run
  // concurrently, and later calls reuse it.
  static const std::vector<std::u16string> Names = DecodeNames(RankTable);
  const int32_t I = FindFolded(Names, Name);
  // Index 0 becomes id 1, the inverse of RankNameByID's ID - 1.
  return I < 0 ? -1 : I + 1;
}

int32_t RankIDByName(const std::string& Name) { return RankIDByNameWide(DecodeUtf8(Name)); }

void RankNameByID(std::string& S, int32_t ID) {
  // The bounds are checked first, so id 0, negative ids and ids past the table give the empty
  // text.
  if (ID >= 1 && ID <= static_cast<int32_t>(RankTable.size()))
    S = RankTable[static_cast<size_t>(ID - 1)].Name;
  else
    S.clear();
}

// --- Weapon types and models --------------------------------------------------------

bool WeaponTypeByIdent(char Ident, TVekWeaponType& WeaponType) {
  // Raising first makes "a" and "A" the same type; '\0' or an unlisted character gives I = -1.
  const int32_t I = LetterIndex(WeaponTypeIdents, UpCaseAsciiAnsi(Ident));
  // On a miss WeaponType is set to VekWeaponTypeCount, one past the last ordinal, so it is never
  // left unset.
  WeaponType = static_cast<TVekWeaponType>(I < 0 ? VekWeaponTypeCount : I);
  return I >= 0;
}

bool WeaponTypeByIdentStr(const std::string& S, TVekWeaponType& WeaponType) {
  if (S.empty()) {
    WeaponType = static_cast<TVekWeaponType>(VekWeaponTypeCount);
    return false;
  }
  return WeaponTypeByIdent(S[0], WeaponType);
}

int32_t WeaponTypeOfIdent(char Ident, int32_t Default) {
  TVekWeaponType T;
  // Default is returned unchecked and may be any value, including one that is no type.
  return WeaponTypeByIdent(Ident, T) ? static_cast<int32_t>(T) : Default;
}

int32_t WeaponTypeFromText(const std::string& Text, int32_t Default) {
  return Text.empty() ? Default : WeaponTypeOfIdent(Text[0], Default);
}

void WeaponTypeNameOfIdent(std::string& S, char Ident, int32_t DefaultType) {
  // An unknown letter falls back to DefaultType's name, and ValidWeaponType keeps an out-of-range
  // DefaultType from indexing WeaponTypeNames: Ident '\0' with DefaultType -1 gives the empty
  // text.
  const int32_t T = WeaponTypeOfIdent(Ident, DefaultType);
  if (ValidWeaponType(T))
    S = WeaponTypeNames[static_cast<size_t>(T)];
  else
    S.clear();
}

void WeaponTypeNameFromText(std::string& S, const std::string& Text, int32_t DefaultType) {
  // The zero character is no letter, so it stands for the empty text.
  WeaponTypeNameOfIdent(S, Text.empty() ? '\0' : Text[0], DefaultType);
}

TVekWeaponTypeSet WeaponTypesFromIdents(const std::string& Text) {
  TVekWeaponTypeSet Set = 0;
  TVekWeaponType T;
  for (char C : Text)
    if (WeaponTypeByIdent(C, T)) Set |= VekSetOf(T);
  return Set;
}

void WeaponTypesToIdents(std::string& S, TVekWeaponTypeSet Value) {
  S.clear();
  // Walks ordinals upward, so the output follows WeaponTypeIdents order whatever order the set was
  // built in. Bits at or past VekWeaponTypeCount are never read.
  for (int32_t I = 0; I < VekWeaponTypeCount; ++I)
    if (VekSetHas(Value, I)) S += WeaponTypeIdents[static_cast<size_t>(I)];
}

void WeaponTypesToNames(std::string& S, TVekWeaponTypeSet Value) {
  S.clear();
  for (int32_t I = 0; I < VekWeaponTypeCount; ++I)
    if (VekSetHas(Value, I)) {
      // The separator goes before every name but the first.
      if (!S.empty()) S += ", ";
      S += WeaponTypeNames[static_cast<size_t>(I)];
    }
}

bool FindWeaponModelWide(const std::u16string& Name, TVekWeaponInfo& Info) {
  static const std::vector<std::u16string> Names = DecodeNames(WeaponModelTable);
  const int32_t I = FindFolded(Names, Name);
  if (I < 0) return false;
  // Info receives the whole table row, and only on a hit.
  Info = WeaponModelTable[static_cast<size_t>(I)];
  return true;
}

bool FindWeaponModel(const std::string& Name, TVekWeaponInfo& Info) {
  return FindWeaponModelWide(DecodeUtf8(Name), Info);
}

// --- Signal, battery, car track -----------------------------------------------------

TVekSignalType SignalLevelToType(uint8_t Level) {
  // Each bound is an inclusive upper limit, tested in rising order: level 50 fails 15 and 35 and
  // passes 66, so it is good.
  if (Level <= 15) return tstBad;
  if (Level <= 35) return tstAdmissible;
  if (Level <= 66) return tstGood;
  return tstPerfect;
}

void SignalTypeText(std::string& S, TVekSignalType SignalType) {
  switch (SignalType) {
    case tstBad: S = "поганий"; break;
    case tstAdmissible: S = "задовільний"; break;
    case tstGood: S = "хороший"; break;
    case tstPerfect: S = "відмінний"; break;
    default: S = "-";
  }
}

TColor SignalTypeColor(TVekSignalType SignalType) {
  switch (SignalType) {
    // TColor values are written as 0xBBGGRR, so 0x0000FF is pure red.
    case tstBad: return 0x0000FF;
    case tstAdmissible: return 0x0080FF;
    case tstGood: return 0x008000;
    case tstPerfect: return 0x800000;
    default: return 0x808080;
  }
}

TColor BatteryLevelColor(uint8_t Percent) {
  // The same inclusive-upper-bound scheme applies: 8 percent fails 5 and passes 10, so it is
  // orange.
  if (Percent <= 5) return 0x0000FF;
  if (Percent <= 10) return 0x0080FF;
  if (Percent <= 30) return 0x008080;
  return 0x008000;
}

TVekTargetLocation OppositeLocation(TVekTargetLocation Location) {
  // Any value other than near, not only far, maps to near.
  return Location == tlcNearAbroad ? tlcFarAbroad : tlcNearAbroad;
}

// --- Sub-unit type specs ----------------------------------------------------------------

void ParseSubUnitTypesWide(TVekSubUnitTypeList& List, const std::u16string& Spec) {
  // Cleared up front, so a spec in which nothing is recognised yields the empty list, which means
  // any type.
  List.clear();
  const size_t Len = Spec.size();
  size_t I = 0;
  while (I < Len) {
    // A "*" is seen here only at an item's start or among skipped characters; inside a colon list
    // it is read as a type letter and gives -1. It drops everything collected so far.
    if (Spec[I] == u'*') {
      List.clear();
      return;
    }
    TVekBranch Branch;
    // Characters that name no branch, spaces included, are stepped over one at a time, so " G"
    // still reads G.
    if (!BranchByIdent(UpCaseAsciiAnsi(IdentOf(Spec[I])), Branch)) {
      ++I;
      continue;
    }
    ++I;
    if (I < Len && Spec[I] == u':') {
      for (++I; I < Len && Spec[I] != u','; ++I)
        List.push_back(SubUnitTypeOf(Branch, UpCaseAsciiAnsi(IdentOf(Spec[I]))));
    } else {
      AppendBranchTypes(List, Branch);
    }
    while (I < Len && Spec[I] != u',') ++I;
    if (I < Len) ++I;
  }
}

void ParseLegacySubUnitTypes(TVekSubUnitTypeList& List, const std::u16string& Spec) {
  List.clear();
  // One entry per UTF-16 unit, even for unknown letters, so list positions follow the spec's
  // characters.
  for (char16_t C : Spec) List.push_back(SubUnitTypeOf(brNationalGuard, UpCaseAsciiAnsi(IdentOf(C))));
}

int32_t SubUnitTypeBySpecWide(const std::u16string& Spec) {
  // Checked before the general forms, because a lone "I" or "S" would otherwise be taken as a
  // branch letter and give that branch's first type. Letters are not raised here, so "i" takes the
  // general path.
  if (Spec == u"I" || Spec == u"S") return SubUnitTypeOf(brNationalGuard, IdentOf(Spec[0]));
  // Only Spec[2] is read, so "G:MT" gives the type of M. "G:" is only two units long and falls
  // through to the branch's first type.
  if (Spec.size() > 2 && Spec[1] == u':')
    return SubUnitTypeByIdents(IdentOf(Spec[0]), IdentOf(Spec[2]));
  if (Spec.empty()) return -1;
  return FirstSubUnitTypeByBranchIdent(IdentOf(Spec[0]));
}

int32_t SubUnitTypeBySpec(const std::string& Spec) { return SubUnitTypeBySpecWide(DecodeUtf8(Spec)); }

// Appends without checking for duplicates or -1.
void AddSubUnitType(TVekSubUnitTypeList& List, int32_t ID) { List.push_back(ID); }

// --- Times of day, stop conditions, marks ----------------------------------------------

TTimeOfDaySet TimesOfDayFromText(const std::string& Text) {
  if (Text == "D" || Text == "d") return VekSetOf(todDay);
  if (Text == "N" || Text == "n") return VekSetOf(todNight);
  // Empty and unrecognised texts, "DN" among them, give both.
  return VekSetOf(todDay, todNight);
}

bool StopOnByIdent(char Ident, TVekExerciseStopOn& StopOn) {
  // Raised first, so lower-case letters count; '\0' and unlisted characters return false.
  const int32_t I = LetterIndex(StopOnIdents, UpCaseAsciiAnsi(Ident));
  if (I < 0) return false;
  StopOn = static_cast<TVekExerciseStopOn>(I);
  return true;
}

bool StopOnByName(const std::string& Name, TVekExerciseStopOn& StopOn) {
  for (size_t I = 0; I < StopOnNames.size(); ++I)
    if (SameTextView(Name, StopOnNames[I])) {
      StopOn = static_cast<TVekExerciseStopOn>(I);
      return true;
    }
  return false;
}

TVekExerciseStopOnSet StopOnSetFromText(const std::string& Text) {
  TVekExerciseStopOnSet Set = 0;
  TVekExerciseStopOn StopOn;
  // Texts under five characters are read as letters, longer ones as a name list: "TD" gives two
  // letters and "timeout" a name. In the short form every character is tried, so a comma is simply
  // skipped.
  if (Text.size() < 5) {
    for (char C : Text)
      if (StopOnByIdent(C, StopOn)) Set |= VekSetOf(StopOn);
    return Set;
  }
  const int32_t Len = static_cast<int32_t>(Text.size());
  // Pos is 1-based, and NextFieldAnsi advances it past each field it reads.
  int32_t Pos = 1;
  std::string Field;
  while (Pos <= Len) {
    NextFieldAnsi(Field, Text, Pos, '"', ',');
    // Trimmed before dequoting, so spaces around a quoted name do not hide its quotes.
    if (StopOnByName(DequoteAnsi(TrimAnsi(Field), '"'), StopOn)) Set |= VekSetOf(StopOn);
    // A field that ended at a line break ends the list.
    if (Pos <= Len && IsLineEnd(Text[static_cast<size_t>(Pos - 1)])) break;
  }
  return Set;
}

TVekRatingMark RatingMarkFromName(const std::string& Text) {
  // Order matters: when two idents share a first letter, the earlier mark in this list takes the
  // text.
  for (TVekRatingMark Mark : {rmHigh, rmMiddle, rmLow}) {
    const std::string_view Ident = RatingMarkIdents[static_cast<size_t>(Mark)];
    // Only Text[0] is raised; Ident[0] is compared as it stands.
    if (SameTextView(Text, Ident) || (!Text.empty() && UpCaseAsciiAnsi(Text[0]) == Ident[0]))
      return Mark;
  }
  return rmBad;
}

// --- Hit lists -----------------------------------------------------------------------------

void StrToHitTargets(TVekHitTargetDynArray& Items, const std::string& Text) {
  Items.clear();
  // An empty text leaves an empty list rather than one zero item.
  if (Text.empty()) return;
  // Sized as the delimiter count plus one, so "a;b;c" gives three items, each filled in turn from
  // the next field.
  Items.resize(static_cast<size_t>(CountDelimitersAnsi(Text, '"', ';')) + 1);
  int32_t Pos = 1;
  std::string Field;
  for (TVekHitTargetRec& Item : Items) {
    NextFieldAnsi(Field, Text, Pos, '"', ';');
    // Fields are dequoted but not trimmed before ReadHitTarget parses them.
    ReadHitTarget(DequoteAnsi(Field, '"'), Item);
  }
}

void HitTargetsToStr(std::string& S, const TVekHitTargetDynArray& Items) {
  S.clear();
  for (const TVekHitTargetRec& Item : Items) {
    if (!S.empty()) S += ';';
    // std::to_string takes the uint8_t fields as integers, so they are written as digits.
    // QuoteIfNeededAnsi decides on quoting with ';' as the delimiter.
    S += QuoteIfNeededAnsi(std::to_string(Item.TargetID) + ':' + std::to_string(Item.Hits) + ',' +
                               std::to_string(Item.Rate),
                           '"', ';');
  }
}
