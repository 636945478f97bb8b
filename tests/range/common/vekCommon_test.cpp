/*
 * Checks the lookup tables and text conversions of vekCommon against fixed cases. These cover
 * branch and sub-unit type letters, rank names, weapon type letters and model names, signal and
 * battery bands, spec strings, stop conditions, rating marks and hit-target lists. The anonymous
 * helpers build the expected sub-unit id lists and stop-condition bit sets so each case table
 * stays short. Most tests loop over a case table and stream the input into each failure message.
 * Several also walk a whole table to check that each row's name or letter leads back to that row,
 * or to an earlier row of the same name.
 */
#include "vekCommon.h"

#include <gtest/gtest.h>

#include <climits>

#include "TestEnv.h"
#include "Unicode.h"
#include "keConvEncoding.h"

namespace {

// Builds the ids First..Last inclusive, or an empty list when First > Last; Ids(25, 33) gives the
// nine ids 25..33.
TVekSubUnitTypeList Ids(int32_t First, int32_t Last) {
  TVekSubUnitTypeList L;
  for (int32_t I = First; I <= Last; ++I) L.push_back(I);
  return L;
}

// A is taken by value, so the copy is extended and returned while the caller's list stays as it
// was.
TVekSubUnitTypeList Join(TVekSubUnitTypeList A, const TVekSubUnitTypeList& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// ORs the one-member set of each condition into a set that starts empty, so an empty list gives 0
// and a repeated member changes nothing.
TVekExerciseStopOnSet StopSet(std::initializer_list<TVekExerciseStopOn> Members) {
  TVekExerciseStopOnSet S = 0;
  for (auto M : Members) S |= VekSetOf(M);
  return S;
}

}  // namespace

// gtest uses this overload when a hit record appears in a failed comparison; TargetID and Hits are
// cast to int so 8-bit values print as numbers, not as characters.
void PrintTo(const TVekHitTargetRec& R, std::ostream* Os) {
  *Os << int(R.TargetID) << ':' << int(R.Hits) << ',' << R.Rate;
}

// --- Branches and sub-unit types ----------------------------------------------

TEST(VekCommonBranches, LettersAreExactAndEveryTypeIsFoundByItsLetters) {
  // Each branch row must sit at the index equal to its enum value, and its letter must lead back
  // to that same branch.
  for (int32_t B = 0; B < VekBranchCount; ++B) {
    EXPECT_EQ(B, BranchTable[static_cast<size_t>(B)].Branch);
    TVekBranch Found = brOtherStateAuthority;
    ASSERT_TRUE(BranchByIdent(BranchTable[static_cast<size_t>(B)].Ident, Found));
    EXPECT_EQ(B, Found);
  }
  // After the failed lookups Found must still hold brAirForces, so a miss leaves the output
  // untouched; the lowercase 'g' failing shows the match is case sensitive.
  TVekBranch Found = brAirForces;
  EXPECT_FALSE(BranchByIdent('g', Found));
  EXPECT_FALSE(BranchByIdent('Q', Found));
  EXPECT_EQ(brAirForces, Found);

  // A type letter is unique within its branch, so the letter pair leads back
  // to the id.
  for (size_t I = 0; I < SubUnitTypeTable.size(); ++I) {
    const auto& Row = SubUnitTypeTable[I];
    EXPECT_EQ(static_cast<int32_t>(I + 1),
              SubUnitTypeByIdents(BranchTable[static_cast<size_t>(Row.Branch)].Ident, Row.Ident))
        << Row.Name;
  }
}

// Ids run in one block per branch, for example ground forces 1..7 and national guard 25..33. An
// unknown or lowercase letter on either side gives -1.
TEST(VekCommonBranches, TypeLookups) {
  struct TCase {
    char Branch, Type;
    int32_t Id;
  } const Cases[] = {
      {'G', 'D', 7}, {'A', 'D', 13}, {'N', 'U', 15}, {'I', 'S', 32}, {'S', 'S', 41},
      {'E', 'E', 42}, {'Q', 'D', -1}, {'G', 'Q', -1}, {'G', 'd', -1}, {'g', 'D', -1},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(C.Id, SubUnitTypeByIdents(C.Branch, C.Type)) << C.Branch << C.Type;

  EXPECT_EQ(7, BranchSubUnitTypeCount(brGroundForces));
  EXPECT_EQ(9, BranchSubUnitTypeCount(brNationalGuard));
  EXPECT_EQ(1, BranchSubUnitTypeCount(brBorderGuard));
  // The per-branch counts must add up to 42, the highest id found by the lookups above.
  int32_t Sum = 0;
  for (int32_t B = 0; B < VekBranchCount; ++B) Sum += BranchSubUnitTypeCount(TVekBranch(B));
  EXPECT_EQ(42, Sum);

  EXPECT_EQ(1, FirstSubUnitTypeOf(brGroundForces));
  EXPECT_EQ(25, FirstSubUnitTypeOf(brNationalGuard));
  EXPECT_EQ(42, FirstSubUnitTypeOf(brOtherStateAuthority));
  // A value that is no branch gives -1, as do a lowercase or NUL branch letter.
  EXPECT_EQ(-1, FirstSubUnitTypeOf(TVekBranch(12)));
  EXPECT_EQ(34, FirstSubUnitTypeByBranchIdent('P'));
  EXPECT_EQ(-1, FirstSubUnitTypeByBranchIdent('p'));
  EXPECT_EQ(-1, FirstSubUnitTypeByBranchIdent('\0'));
}

// --- Ranks ------------------------------------------------------------------------

TEST(VekCommonRanks, NamesCompareByCaseFoldingAndTheFirstRowWins) {
  // Matching folds case, including Ukrainian І and Ї, and needs the whole name: a prefix or a
  // trailing space misses. A name that appears twice gives its first row, and malformed UTF-8
  // gives -1.
  struct TCase {
    const char* Name;
    int32_t Id;
  } const Cases[] = {
      {"лейтенант", 13},          // also row 35: the first row wins
      {"ЛЕЙТЕНАНТ", 13},          // Cyrillic folds
      {"Рекрут", 1},
      {"матрос", 24},
      {"ВІЦЕ-АДМІРАЛ", 43},       // Ukrainian І folds to і
      {"капітан-лейтенант", 37},
      {"лейтенант поліції", 50},
      {"ГЕНЕРАЛ ПОЛІЦІЇ 1-ГО РАНГУ", 58},  // Ї folds to ї
      {"лейтенан", -1},
      {"лейтенант ", -1},
      {"", -1},
      {"\xD0", -1},               // malformed UTF-8
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Id, RankIDByName(C.Name)) << C.Name;
  EXPECT_EQ(13, RankIDByNameWide(u"Лейтенант"));
  EXPECT_EQ(-1, RankIDByNameWide(u""));

  // S starts as "x" to show that RankNameByID overwrites the string; ids outside 1..58 leave it
  // empty.
  std::string S = "x";
  RankNameByID(S, 13);
  EXPECT_EQ("лейтенант", S);
  RankNameByID(S, 58);
  EXPECT_EQ("Генерал поліції 1-го рангу", S);
  for (int32_t Id : {0, 59, -1, INT32_MAX}) {
    S = "x";
    RankNameByID(S, Id);
    EXPECT_EQ("", S) << Id;
  }
  // Every name leads to its own row or to an earlier row of the same name.
  for (int32_t Id = 1; Id <= 58; ++Id) {
    RankNameByID(S, Id);
    const int32_t Found = RankIDByName(S);
    ASSERT_GE(Found, 1);
    EXPECT_LE(Found, Id);
    // RankTable is 0-based while rank ids start at 1, hence Found - 1.
    EXPECT_EQ(RankTable[static_cast<size_t>(Found - 1)].Name, S);
  }
}

// Spot checks of single rows by 0-based index, so RankTable[57] is rank 58, the last, which has an
// empty code.
TEST(VekCommonRanks, GroupsCarryTheirBranchesAndCodes) {
  EXPECT_EQ(3579u, RankTable[0].Branches);
  EXPECT_EQ(4u, RankTable[22].Branches);
  EXPECT_EQ(512u, RankTable[44].Branches);
  EXPECT_EQ("OF-1b", RankTable[13].Code);
  EXPECT_EQ("", RankTable[57].Code);
  EXPECT_EQ(rcOfficer, RankTable[57].Category);
  EXPECT_EQ(rlSenior, RankTable[57].Level);
}

// --- Weapon types and models ----------------------------------------------------------

TEST(VekCommonWeapons, LettersInBothDirections) {
  // A letter is accepted in either case. On a miss WeaponTypeByIdent sets T to 11, one past the
  // eleven types, while WeaponTypeOfIdent returns the default it was given.
  struct TCase {
    char Ident;
    bool Found;
    int32_t Type;
  } const Cases[] = {
      {'A', true, wtAutomat}, {'a', true, wtAutomat}, {'W', true, wtRCWS}, {'n', true, wtTankGun},
      {'X', false, 11},       {'?', false, 11},       {'\0', false, 11},
  };
  for (const auto& C : Cases) {
    TVekWeaponType T = wtPistol;
    EXPECT_EQ(C.Found, WeaponTypeByIdent(C.Ident, T)) << C.Ident;
    EXPECT_EQ(C.Type, T) << C.Ident;
    EXPECT_EQ(C.Found ? C.Type : -7, WeaponTypeOfIdent(C.Ident, -7)) << C.Ident;
  }
  // Empty text also fails and yields 11; a longer text such as "pistol" succeeds.
  TVekWeaponType T = wtPistol;
  EXPECT_FALSE(WeaponTypeByIdentStr("", T));
  EXPECT_EQ(11, T);
  EXPECT_TRUE(WeaponTypeByIdentStr("pistol", T));
  EXPECT_EQ(wtPistol, T);
  // WeaponTypeFromText returns the default for empty text or for a first character outside ASCII
  // such as Ж.
  EXPECT_EQ(5, WeaponTypeFromText("", 5));
  EXPECT_EQ(wtSubmachineGun, WeaponTypeFromText("U", 5));
  EXPECT_EQ(5, WeaponTypeFromText("Ж", 5));

  // When the letter or text names no type, the name of the default type is given instead.
  std::string S;
  WeaponTypeNameOfIdent(S, 'p', wtAutomat);
  EXPECT_EQ("Пістолет", S);
  WeaponTypeNameOfIdent(S, '?', wtRifle);
  EXPECT_EQ("Штурмова гвинтівка", S);
  WeaponTypeNameFromText(S, "", wtPistol);
  EXPECT_EQ("Пістолет", S);
  WeaponTypeNameFromText(S, "w", wtPistol);
  EXPECT_EQ("Бойовий модуль", S);
  // A default that is no type gives no name instead of reading past the table.
  for (int32_t Bad : {11, -1, INT32_MIN}) {
    S = "x";
    WeaponTypeNameOfIdent(S, '?', Bad);
    EXPECT_EQ("", S) << Bad;
  }
}

TEST(VekCommonWeapons, SetsAsLettersAndNames) {
  std::string S;
  // One bit per type over eleven bits; the letters come out in type order.
  const TVekWeaponTypeSet All = (1u << 11) - 1;
  WeaponTypesToIdents(S, All);
  EXPECT_EQ("AMRSPUOTCNW", S);
  EXPECT_EQ(All, WeaponTypesFromIdents(S));
  WeaponTypesToIdents(S, 0xFFFFFFFFu);  // bits past the last type name nothing
  EXPECT_EQ("AMRSPUOTCNW", S);
  WeaponTypesToIdents(S, 0);
  EXPECT_EQ("", S);
  EXPECT_EQ(0u, WeaponTypesFromIdents(""));

  // Lowercase letters count, while unknown characters, spaces and Ж are skipped; the letters are
  // written back in type order, not in input order.
  const TVekWeaponTypeSet Set = WeaponTypesFromIdents("wp?Ж a");
  EXPECT_EQ(VekSetOf(wtAutomat, wtPistol, wtRCWS), Set);
  WeaponTypesToIdents(S, Set);
  EXPECT_EQ("APW", S);

  // Names are joined by ", " in type order, so the automat comes before the pistol.
  WeaponTypesToNames(S, VekSetOf(wtPistol, wtAutomat));
  EXPECT_EQ("Автомат, Пістолет", S);
  WeaponTypesToNames(S, VekSetOf(wtRCWS));
  EXPECT_EQ("Бойовий модуль", S);
  WeaponTypesToNames(S, 0);
  EXPECT_EQ("", S);
}

// Lookup folds case but keeps the script: a Latin M and a Cyrillic М are different letters, so a
// name typed with the other script misses.
TEST(VekCommonWeapons, ModelsByNameKeepTheirScripts) {
  struct TCase {
    const char* Name;
    const char* Stored;  // nullptr: not found
    TVekWeaponType Type;
  } const Cases[] = {
      {"grot c16", "Grot C16", wtAutomat},  // also a rifle: the first row wins
      {"ANZIO MAG-FED RIFLE", "Anzio Mag-Fed Rifle", wtSniperRifle},
      {"barrett м107", "Barrett М107", wtSniperRifle},  // Cyrillic м
      {"Barrett M107", nullptr, wtAutomat},             // Latin M is another name
      {"браунінг м2", "Браунінг М2", wtMachineGun},
      {"м777", "М777", wtArtillery},
      {"M777", nullptr, wtAutomat},
      {"бм амулет", "БМ Амулет", wtRCWS},
      {"", nullptr, wtAutomat},
      {"Grot C16 ", nullptr, wtAutomat},
  };
  for (const auto& C : Cases) {
    // Info is filled in first so that a miss can be seen to leave both fields unchanged.
    TVekWeaponInfo Info{wtTankGun, "unchanged"};
    EXPECT_EQ(C.Stored != nullptr, FindWeaponModel(C.Name, Info)) << C.Name;
    EXPECT_EQ(C.Stored ? C.Stored : "unchanged", Info.Name) << C.Name;
    EXPECT_EQ(C.Stored ? C.Type : wtTankGun, Info.WeaponType) << C.Name;
  }
  // Row 51 is checked byte by byte so that the script of its letter cannot change unnoticed.
  EXPECT_EQ("D0 9C", testenv::Hex(WeaponModelTable[51].Name.substr(8, 2)));  // "Barrett М107"

  // Every model is found under its own name, at its row or at an earlier row
  // of that name.
  for (size_t I = 0; I < WeaponModelTable.size(); ++I) {
    TVekWeaponInfo Info{};
    // The stored UTF-8 name is decoded to UTF-16 for the wide lookup, so the check also covers
    // agreement between the two encodings.
    ASSERT_TRUE(FindWeaponModelWide(DecodeUtf8(WeaponModelTable[I].Name), Info)) << I;
    EXPECT_EQ(WeaponModelTable[I].Name, Info.Name);
  }
}

// --- Signal, battery, car track ------------------------------------------------------

TEST(VekCommonBands, SignalAndBatteryAtTheirBorders) {
  // Bands are closed at both ends: 0..15 bad, 16..35 admissible, 36..66 good, 67..255 perfect.
  // Testing each border from both sides catches an off-by-one.
  struct TSignal {
    int Level;
    TVekSignalType Type;
  } const Signals[] = {{0, tstBad},       {15, tstBad},  {16, tstAdmissible}, {35, tstAdmissible},
                       {36, tstGood},     {66, tstGood}, {67, tstPerfect},    {255, tstPerfect}};
  for (const auto& C : Signals) EXPECT_EQ(C.Type, SignalLevelToType(uint8_t(C.Level))) << C.Level;

  // Types outside the enum, 4 and -1, give "-" and one shared colour.
  struct TText {
    int Type;
    const char* Text;
    TColor Color;
  } const Texts[] = {{tstBad, "поганий", 0x0000FF},     {tstAdmissible, "задовільний", 0x0080FF},
                     {tstGood, "хороший", 0x008000},    {tstPerfect, "відмінний", 0x800000},
                     {4, "-", 0x808080},                {-1, "-", 0x808080}};
  for (const auto& C : Texts) {
    std::string S;
    SignalTypeText(S, TVekSignalType(C.Type));
    EXPECT_EQ(C.Text, S) << C.Type;
    EXPECT_EQ(C.Color, SignalTypeColor(TVekSignalType(C.Type))) << C.Type;
  }

  // Battery bands are 0..5, 6..10, 11..30 and 31 upward, each with its own colour.
  struct TBattery {
    int Percent;
    TColor Color;
  } const Batteries[] = {{0, 0x0000FF},  {5, 0x0000FF},  {6, 0x0080FF},  {10, 0x0080FF}, {11, 0x008080},
                         {30, 0x008080}, {31, 0x008000}, {100, 0x008000}, {255, 0x008000}};
  for (const auto& C : Batteries) EXPECT_EQ(C.Color, BatteryLevelColor(uint8_t(C.Percent))) << C.Percent;

  EXPECT_EQ(tlcFarAbroad, OppositeLocation(tlcNearAbroad));
  EXPECT_EQ(tlcNearAbroad, OppositeLocation(tlcFarAbroad));
}

// --- Sub-unit type specs ---------------------------------------------------------------

TEST(VekCommonSpecs, ExerciseSpecs) {
  const TVekSubUnitTypeList Guard = Ids(25, 33);
  struct TCase {
    const char16_t* Spec;
    TVekSubUnitTypeList Ids;
  } const Cases[] = {
      {u"*", {}},
      {u"G,*", {}},
      {u"Q*", {}},
      {u"", {}},
      {u"G:MT,I", Join({1, 2}, Guard)},
      {u"g:mt", {1, 2}},
      {u"g:x", {-1}},
      {u"G:M,T", {1, 22}},
      {u"QG", Ids(1, 7)},
      {u"G:", {}},
      {u"G*", Ids(1, 7)},     // the rest of an item after its branch is skipped
      {u"GA", Ids(1, 7)},
      {u"Ж,I:sЖ", {32, -1}},  // characters outside ASCII name nothing
      {u"n:u, p", Join({15}, Ids(34, 39))},
      {u",,B,", {24}},
  };
  // L starts as {99} to show that parsing replaces the list rather than appending. Any star gives
  // the empty list, and a branch without ":" takes all its types. "X:ab" picks types a and b of
  // branch X, an unknown type gives -1, and empty items between commas are skipped.
  for (const auto& C : Cases) {
    TVekSubUnitTypeList L{99};
    ParseSubUnitTypesWide(L, C.Spec);
    EXPECT_EQ(C.Ids, L) << UTF16ToUTF8(C.Spec);
  }

  // The legacy form reads one code per character. Here P gives 26, not the first P-branch id 34;
  // unknown characters give -1 and empty text gives an empty list.
  TVekSubUnitTypeList L{99};
  ParseLegacySubUnitTypes(L, u"IPs");
  EXPECT_EQ((TVekSubUnitTypeList{25, 26, 32}), L);
  ParseLegacySubUnitTypes(L, u"ZЖ");
  EXPECT_EQ((TVekSubUnitTypeList{-1, -1}), L);
  ParseLegacySubUnitTypes(L, u"");
  EXPECT_TRUE(L.empty());
  // AddSubUnitType appends one id to the list.
  AddSubUnitType(L, 7);
  EXPECT_EQ((TVekSubUnitTypeList{7}), L);
}

// A lone letter uses the legacy code, and "X:Y" picks type Y of branch X. "G" followed by nothing
// or by junk gives the branch's first type, and lowercase, empty or unknown text gives -1. The
// narrow and wide forms must agree on every case.
TEST(VekCommonSpecs, StaffSpecs) {
  struct TCase {
    const char* Spec;
    int32_t Id;
  } const Cases[] = {
      {"S", 32},   // legacy code, not the Security Service's 40
      {"I", 25},
      {"S:U", 40}, {"N:U", 15}, {"G", 1},    {"G:", 1},   {"GX", 1},  {"g", -1}, {"s", -1},
      {"", -1},    {"P:Z", -1}, {"Q:M", -1}, {"N:u", -1}, {"Ж", -1},  {"I:Ж", -1},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Id, SubUnitTypeBySpec(C.Spec)) << C.Spec;
    EXPECT_EQ(C.Id, SubUnitTypeBySpecWide(DecodeUtf8(C.Spec))) << C.Spec;
  }
}

// --- Times of day, stop conditions, marks ----------------------------------------------

TEST(VekCommonCodes, TimesOfDay) {
  // A single D or N in either case gives that time; "*", empty text or anything longer gives both.
  const TTimeOfDaySet Both = VekSetOf(todDay, todNight);
  struct TCase {
    const char* Text;
    TTimeOfDaySet Set;
  } const Cases[] = {{"D", VekSetOf(todDay)}, {"d", VekSetOf(todDay)},  {"N", VekSetOf(todNight)},
                     {"n", VekSetOf(todNight)}, {"*", Both}, {"", Both}, {"DN", Both}, {"D ", Both}};
  for (const auto& C : Cases) EXPECT_EQ(C.Set, TimesOfDayFromText(C.Text)) << C.Text;
}

// The letter lookup takes either case. The name lookup fails on the prefix "hit" and on empty
// text, and after both failures E still holds esoCarStop.
TEST(VekCommonCodes, StopConditions) {
  TVekExerciseStopOn E = esoCarStop;
  EXPECT_TRUE(StopOnByIdent('t', E));
  EXPECT_EQ(esoTimeout, E);
  EXPECT_TRUE(StopOnByIdent('H', E));
  EXPECT_EQ(esoHitAll, E);
  EXPECT_FALSE(StopOnByIdent('X', E));
  EXPECT_FALSE(StopOnByIdent('\0', E));
  EXPECT_TRUE(StopOnByName("CarStop", E));
  EXPECT_EQ(esoCarStop, E);
  EXPECT_FALSE(StopOnByName("hit", E));
  EXPECT_FALSE(StopOnByName("", E));
  EXPECT_EQ(esoCarStop, E);

  // Short text is read letter by letter, skipping unknown letters. Longer text is read as
  // comma-separated names, each optionally quoted; unknown or empty names are skipped, and reading
  // stops at the first line break.
  struct TCase {
    const char* Text;
    TVekExerciseStopOnSet Set;
  } const Cases[] = {
      {"TD", StopSet({esoTimeout, esoDownAll})},
      {"tdhc", StopSet({esoTimeout, esoDownAll, esoHitAll, esoCarStop})},
      {"TX?", StopSet({esoTimeout})},
      {"", 0},
      {"TDHC ", 0},  // five characters: read as names
      {"timeout, hitall", StopSet({esoTimeout, esoHitAll})},
      {"carstop", StopSet({esoCarStop})},
      {"\"downall\" , \"CARSTOP\"", StopSet({esoDownAll, esoCarStop})},
      {"timeout,bogus,,hitall,", StopSet({esoTimeout, esoHitAll})},
      {"\"timeout,hitall\"", 0},  // one quoted field
      {"timeout\r\nhitall", StopSet({esoTimeout})},  // a list is one line
      {"hitall,\ncarstop", StopSet({esoHitAll})},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Set, StopOnSetFromText(C.Text)) << C.Text;
  // The string is built with length 15 so the NUL lies inside it; only the name before the NUL is
  // read.
  EXPECT_EQ(StopSet({esoDownAll}), StopOnSetFromText(std::string("downall\0carstop", 15)));
}

// The cases agree with a choice by the first letter in either case (m, h, l), with anything else
// giving rmBad.
TEST(VekCommonCodes, MarkNames) {
  struct TCase {
    const char* Text;
    TVekRatingMark Mark;
  } const Cases[] = {
      {"medium", rmMiddle}, {"MID", rmMiddle}, {"high", rmHigh}, {"Hx", rmHigh},
      {"low", rmLow},       {"l", rmLow},      {"BAD", rmBad},   {"bad", rmBad},
      {"", rmBad},          {"x", rmBad},      {"відмінно", rmBad},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Mark, RatingMarkFromName(C.Text)) << C.Text;
}

// --- Hit lists --------------------------------------------------------------------------

TEST(VekCommonHitLists, WrittenAndReadBack) {
  // Each record is written quoted as "id:hits,rate" and joined by ";" with nothing trailing, 17
  // characters for two records. Back is filled first to show that reading replaces the list.
  std::string S;
  const TVekHitTargetDynArray Two = {{3, 2, 10}, {7, 1, 10}};
  HitTargetsToStr(S, Two);
  EXPECT_EQ("\"3:2,10\";\"7:1,10\"", S);
  EXPECT_EQ(17u, S.size());
  TVekHitTargetDynArray Back{{9, 9, 9}};
  StrToHitTargets(Back, S);
  EXPECT_EQ(Two, Back);

  // The full 8-bit range and both int32 extremes survive the round trip.
  const TVekHitTargetDynArray Edges = {{0, 0, 0}, {255, 255, INT32_MIN}, {1, 2, INT32_MAX}};
  HitTargetsToStr(S, Edges);
  EXPECT_EQ("\"0:0,0\";\"255:255,-2147483648\";\"1:2,2147483647\"", S);
  StrToHitTargets(Back, S);
  EXPECT_EQ(Edges, Back);

  // An empty list writes as empty text, and empty text reads back as an empty list.
  HitTargetsToStr(S, {});
  EXPECT_EQ("", S);
  StrToHitTargets(Back, S);
  EXPECT_TRUE(Back.empty());
}

// Missing or unreadable parts read as 0. Id and hits keep only their low 8 bits: 300 - 256 = 44,
// 257 gives 1 and -1 gives 255. Every ";" starts a new item even when empty, and a line break or
// NUL ends the text.
TEST(VekCommonHitLists, DamagedItemsAreReadPartByPart) {
  struct TCase {
    std::string Text;
    TVekHitTargetDynArray Items;
  } const Cases[] = {
      {"5:2", {{5, 0, 0}}},  // no ",": the rate is read from the whole item
      {"3,10", {{0, 3, 10}}},
      {"7", {{0, 0, 7}}},
      {":,", {{0, 0, 0}}},
      {"1:2,3,4", {{1, 2, 0}}},
      {"x:y,z", {{0, 0, 0}}},
      {"300:257,-1", {{44, 1, -1}}},  // the low 8 bits of the numbers
      {"-1:2,3", {{255, 2, 3}}},
      {";", {{0, 0, 0}, {0, 0, 0}}},
      {"\"1:1,1\";5:2;", {{1, 1, 1}, {5, 0, 0}, {0, 0, 0}}},
      {"\"a;b\";\"1:2,3\"", {{0, 0, 0}, {1, 2, 3}}},  // quotes keep a ";"
      {"\"1:1,1\"\r\n\"2:2,2\"", {{1, 1, 1}}},          // nothing after a line break
      {"\n1:1,1", {{0, 0, 0}}},
      {"\"1:1,1;2:2,2", {{0, 1, 1}, {2, 2, 2}}},        // unclosed quote
      {std::string("1:2,3\0;4:5,6", 12), {{1, 2, 3}}},
  };
  for (const auto& C : Cases) {
    TVekHitTargetDynArray Items;
    StrToHitTargets(Items, C.Text);
    EXPECT_EQ(C.Items, Items) << testenv::Hex(C.Text);
  }
}
