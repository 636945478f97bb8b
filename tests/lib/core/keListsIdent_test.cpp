/*
 * Tests the sorted record lists: TCustomIndexList of item and index records ordered by index,
 * TIdentIndexList mapping 64-bit identifiers to 64-bit values, TIdentStringList and
 * TIdentWideStringList mapping identifiers to narrow or 16-bit strings, and TSortedNameValueList
 * of name=value lines. The helpers flatten a list into a vector of pairs, so that a whole list's
 * contents and order can be checked in one expectation. The tests cover the duplicate policies,
 * moving entries to new identifiers, the binary stream layout, and comparison and assignment. They
 * also cover damaged streams, which raise and leave the list as it was.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes.h"
#include "ListsTestSupport.h"
#include "TestEnv.h"
#include "keLists.h"
#include "keStrings.h"

using testenv::Bytes;
using testenv::Hex;
using testenv::MessageOf;

namespace {

// Reads each record through GetItem in list order, so the result shows both the sort order and the
// payloads.
std::vector<std::pair<void*, int32_t>> Records(const TCustomIndexList& L) {
  std::vector<std::pair<void*, int32_t>> R;
  for (int32_t I = 0; I < L.Count(); ++I) R.emplace_back(L.GetItem(I).Item, L.GetItem(I).Index);
  return R;
}

std::vector<std::pair<uint64_t, int64_t>> Pairs(const TIdentIndexList& L) {
  std::vector<std::pair<uint64_t, int64_t>> R;
  for (int32_t I = 0; I < L.Count(); ++I) R.emplace_back(L.GetItem(I).Ident, L.GetItem(I).Index);
  return R;
}

// Works for both identifier-string lists through their TStr type, pairing GetIdentAt with GetStrAt
// at each position.
template <class TList>
auto Entries(const TList& L) {
  std::vector<std::pair<uint64_t, typename TList::TStr>> R;
  for (int32_t I = 0; I < L.Count(); ++I) R.emplace_back(L.GetIdentAt(I), L.GetStrAt(I));
  return R;
}

using IdentStrs = std::vector<std::pair<uint64_t, std::string>>;
using IdentWStrs = std::vector<std::pair<uint64_t, std::u16string>>;

}  // namespace

// --- TCustomIndexList ----------------------------------------------------------------------

TEST(IndexList, AddKeepsOrderByIndexAndRecordsOnce) {
  TCustomIndexList L;
  EXPECT_EQ(L.ItemSize(), 12);
  EXPECT_EQ(L.Add(P(1), 3), 0);
  // The same item with the same index is not added again; Add returns the position of the record
  // already there.
  EXPECT_EQ(L.Add(P(1), 3), 0);
  EXPECT_EQ(L.Count(), 1);
  EXPECT_EQ(L.Add(P(2), 3), 0);  // another item with an equal key goes first
  EXPECT_EQ(L.Add(P(3), 1), 0);
  // Index 9 sorts after the three records, at position 3.
  EXPECT_EQ(L.Add(P(4), 9), 3);
  EXPECT_EQ(Records(L), (std::vector<std::pair<void*, int32_t>>{{P(3), 1}, {P(2), 3}, {P(1), 3}, {P(4), 9}}));

  // The same record is found anywhere in a run of equal keys.
  L.Add(P(5), 3);
  L.Add(P(6), 3);
  const int32_t N = L.Count();
  // Because each new equal key goes first, the run for index 3 is P(6), P(5), P(2), P(1), so these
  // repeats sit at either end of it; neither is added twice.
  L.Add(P(1), 3);
  L.Add(P(6), 3);
  EXPECT_EQ(L.Count(), N);

  L.SetDuplicates(dupError);
  // Under dupError an exact repeat raises, while a new item with a listed index is still inserted.
  EXPECT_EQ(MessageOf<Exception>([&] { L.Add(P(1), 3); }), "Duplicates not allowed in this list ($00)");
  const int32_t At = L.Add(P(7), 3);
  EXPECT_EQ(L.GetItem(At).Item, P(7));
  EXPECT_EQ(L.GetItem(At + 1).Index, 3);  // before an equal record
  L.SetDuplicates(dupAccept);
  // Under dupAccept the record P(1), 3 is stored a second time, so Count grows by two with P(7).
  L.Add(P(1), 3);
  EXPECT_EQ(L.Count(), N + 2);
  // Valid positions run from 0 to Count - 1; the message carries the rejected position.
  EXPECT_EQ(MessageOf<Exception>([&] { L.GetItem(N + 2); }), "List index (" + std::to_string(N + 2) + ") out of bounds");
}

TEST(IndexList, ShiftsAndOwnCompare) {
  TCustomIndexList L;
  L.Add(P(1), 1);
  L.Add(P(2), 4);
  L.Add(P(3), 6);
  // ShiftIndexesDown(4) lowers each index above 4 by one (6 to 5) and leaves 4 itself.
  // ShiftIndexesUp(4) then raises each index of 4 or more (4 to 5, 5 to 6).
  L.ShiftIndexesDown(4);
  EXPECT_EQ(Records(L), (std::vector<std::pair<void*, int32_t>>{{P(1), 1}, {P(2), 4}, {P(3), 5}}));
  L.ShiftIndexesUp(4);
  EXPECT_EQ(Records(L), (std::vector<std::pair<void*, int32_t>>{{P(1), 1}, {P(2), 5}, {P(3), 6}}));

  // A caller's compare orders by something else (here: descending index).
  TCustomIndexList D;
  // It returns 1 when the new record's index is larger than the listed one's, -1 when smaller and
  // 0 when equal; with this sign the list ends up in descending order.
  D.OnCompare = [](TBaseSortedList& List, int32_t Index, const void* ValuePtr) {
    const TIndexRec A = static_cast<TCustomIndexList&>(List).GetItem(Index);
    const auto* B = static_cast<const TIndexRec*>(ValuePtr);
    return (B->Index > A.Index) - (B->Index < A.Index);
  };
  D.Add(P(1), 1);
  D.Add(P(2), 5);
  D.Add(P(3), 3);
  EXPECT_EQ(Records(D), (std::vector<std::pair<void*, int32_t>>{{P(2), 5}, {P(3), 3}, {P(1), 1}}));
}

// --- TIdentIndexList -----------------------------------------------------------------------

TEST(IdentIndexList, AddLookupAndValues) {
  TIdentIndexList L;
  EXPECT_EQ(L.ItemSize(), 16);
  EXPECT_EQ(L.Add(7, int64_t(100)), 0);
  // Under the default policy a second Add for identifier 7 keeps 100 and returns the existing
  // position.
  EXPECT_EQ(L.Add(7, int64_t(200)), 0);
  EXPECT_EQ(L.GetIndexOf(7), 100);
  // SetIndexOf replaces the value of a listed identifier, and it adds the identifier (3 below)
  // when missing.
  L.SetIndexOf(7, 200);
  EXPECT_EQ(L.GetIndexOf(7), 200);
  L.SetIndexOf(3, 30);
  // A pointer given to Add becomes the value: 0x10 later shows up both as the index and as the
  // data.
  L.Add(uint64_t(1) << 63, P(0x10));
  // 2^63 sorts last, so identifiers compare as unsigned numbers.
  EXPECT_EQ(Pairs(L), (std::vector<std::pair<uint64_t, int64_t>>{{3, 30}, {7, 200}, {1ull << 63, 0x10}}));
  EXPECT_EQ(L.GetDataOf(1ull << 63), P(0x10));
  // A missing identifier gives -1 from GetIndexOf and null from GetDataOf.
  EXPECT_EQ(L.GetIndexOf(8), -1);
  EXPECT_EQ(L.GetDataOf(8), nullptr);
  EXPECT_EQ(L.IndexOfIdent(7), 1);
  EXPECT_FALSE(L.ContainsIdent(8));
  EXPECT_TRUE(L.ContainsPair(7, 200));
  // ContainsPair also checks the value, and 100 was replaced.
  EXPECT_FALSE(L.ContainsPair(7, 100));

  // Data and index are two views of one stored value, as 0x10 showed above, so this write is then
  // overwritten by SetIndexAt.
  L.SetDataAt(0, P(0x20));
  EXPECT_EQ(L.GetDataAt(0), P(0x20));
  L.SetIndexAt(0, 30);
  EXPECT_EQ(L.GetIndexAt(0), 30);
  // Position 3 equals Count, so it is out of bounds.
  EXPECT_EQ(MessageOf<Exception>([&] { L.SetIndexAt(3, 1); }), "List index (3) out of bounds");
  EXPECT_EQ(MessageOf<Exception>([&] { L.GetIndexAt(-1); }), "List index (-1) out of bounds");

  // Adds -10 to 200, giving 190, and leaves 30, which lies below 100.
  L.ShiftIndexes(100, -10);
  EXPECT_EQ(L.GetIndexOf(7), 190);
  EXPECT_EQ(L.GetIndexOf(3), 30);

  // Both identifier and value must match, and a second removal reports false.
  EXPECT_TRUE(L.RemovePair(7, 190));
  EXPECT_FALSE(L.RemovePair(7, 190));
  // ExtractAt removes entry 0 and returns its record.
  const TIdentIndexRec R = L.ExtractAt(0);
  EXPECT_EQ(R.Ident, 3u);
  EXPECT_EQ(L.Count(), 1);

  L.SetDuplicates(dupError);
  // Under dupError a listed identifier raises even with a different value.
  EXPECT_EQ(MessageOf<Exception>([&] { L.Add(1ull << 63, int64_t(1)); }), "Duplicates not allowed in this list ($00)");
}

TEST(IdentIndexList, AcceptedDuplicatesStayOrderedByValue) {
  TIdentIndexList L;
  L.SetDuplicates(dupAccept);
  L.Add(7, int64_t(300));
  L.Add(7, int64_t(100));
  L.Add(9, int64_t(1));
  L.Add(7, int64_t(200));
  L.Add(2, int64_t(5));
  // Under dupAccept equal identifiers stay in ascending value order, whatever order they were
  // added in.
  EXPECT_EQ(Pairs(L), (std::vector<std::pair<uint64_t, int64_t>>{{2, 5}, {7, 100}, {7, 200}, {7, 300}, {9, 1}}));
  for (int64_t V : {100, 200, 300}) EXPECT_TRUE(L.ContainsPair(7, V));
  EXPECT_EQ(L.GetIndexOf(7), 100);  // the first entry of the identifier
  // AddUnique refuses an exact pair with -1, but inserts 7, 250 between 200 and 300, at position
  // 3.
  EXPECT_EQ(L.AddUnique(7, 200), -1);
  EXPECT_EQ(L.AddUnique(7, 250), 3);
  EXPECT_EQ(L.Count(), 6);
}

TEST(IdentIndexList, SetIdentMovesAndNeverDuplicates) {
  TIdentIndexList L;
  L.Add(1, int64_t(10));
  L.Add(2, int64_t(20));
  L.Add(3, int64_t(30));
  // SetIdent returns the entry's new position: identifier 1 becomes 5 and moves to the end.
  EXPECT_EQ(L.SetIdent(0, 5), 2);
  EXPECT_EQ(Pairs(L), (std::vector<std::pair<uint64_t, int64_t>>{{2, 20}, {3, 30}, {5, 10}}));
  // Onto a listed identifier: the moved value replaces that entry's.
  EXPECT_EQ(L.SetIdent(0, 5), 1);
  EXPECT_EQ(Pairs(L), (std::vector<std::pair<uint64_t, int64_t>>{{3, 30}, {5, 20}}));
  // Setting an entry to its own identifier changes nothing and returns its position.
  EXPECT_EQ(L.SetIdent(1, 5), 1);
  EXPECT_EQ(Pairs(L), (std::vector<std::pair<uint64_t, int64_t>>{{3, 30}, {5, 20}}));

  L.SetDuplicates(dupError);
  // Under dupError a listed target identifier raises and the entries stay as they were.
  EXPECT_EQ(MessageOf<Exception>([&] { L.SetIdent(0, 5); }), "Duplicates not allowed in this list ($00)");
  EXPECT_EQ(Pairs(L), (std::vector<std::pair<uint64_t, int64_t>>{{3, 30}, {5, 20}}));

  L.SetDuplicates(dupAccept);
  // Under dupAccept both entries keep identifier 5, sorted by their values 20 and 30.
  EXPECT_EQ(L.SetIdent(0, 5), 1);
  EXPECT_EQ(Pairs(L), (std::vector<std::pair<uint64_t, int64_t>>{{5, 20}, {5, 30}}));
  EXPECT_EQ(MessageOf<Exception>([&] { L.SetIdent(2, 1); }), "List index (2) out of bounds");
}

TEST(IdentIndexList, StreamFormatAndDamagedStreams) {
  TIdentIndexList L;
  L.Add(0x0102030405060708ull, int64_t(-1));
  L.Add(2, int64_t(0x10));
  TStringStream S;
  L.SaveToStream(S);
  // Layout: a 32-bit little-endian count, then for each entry, in identifier order, a 64-bit
  // identifier and a 64-bit value, both little-endian.
  EXPECT_EQ(Hex(S.DataString()),
            "02 00 00 00 "
            "02 00 00 00 00 00 00 00 10 00 00 00 00 00 00 00 "
            "08 07 06 05 04 03 02 01 FF FF FF FF FF FF FF FF");

  // Loading re-adds in identifier order, a repeated identifier keeping its first value.
  TStringStream In(Bytes({3, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,  //
                          4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,              //
                          9, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}));
  TIdentIndexList M;
  M.LoadFromStream(In);
  EXPECT_EQ(Pairs(M), (std::vector<std::pair<uint64_t, int64_t>>{{4, 2}, {9, 1}}));

  // Rewinding S lets M load what L saved, and the load replaces M's earlier contents.
  S.SetPosition(0);
  M.LoadFromStream(S);
  EXPECT_TRUE(M.EqualsList(L));
  EXPECT_TRUE(M.Equals(&L));

  struct Case {
    std::string In, Error;
  } Cases[] = {
      {Bytes({2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}),
       "List stream too short for 2 items"},
      {Bytes({0xFF, 0xFF, 0xFF, 0x7F}), "List stream too short for 2147483647 items"},
      {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), "List count (-1) out of bounds."},
  };
  // In turn these cases have a count of 2 with one entry, a huge count with no data, and a
  // negative count; each raises.
  for (const Case& C : Cases) {
    TStringStream D(C.In);
    EXPECT_EQ(MessageOf<Exception>([&] { M.LoadFromStream(D); }), C.Error);
    EXPECT_TRUE(M.EqualsList(L));  // unchanged
  }
  // An empty stream, without even a count, loads as an empty list instead of raising.
  TStringStream Empty;
  M.LoadFromStream(Empty);
  EXPECT_EQ(M.Count(), 0);
}

TEST(IdentIndexList, CompareAssignAndAddList) {
  TIdentIndexList A, B;
  A.Add(1, int64_t(10));
  A.Add(2, int64_t(20));
  B.Add(1, int64_t(10));
  // A matches B on B's only entry and has one more, so it compares above; once 20 meets 25, A
  // compares below.
  EXPECT_EQ(A.CompareList(B), 1);
  B.Add(2, int64_t(25));
  EXPECT_EQ(A.CompareList(B), -1);
  B.Assign(A);
  EXPECT_EQ(A.CompareList(B), 0);
  B.Add(0, int64_t(1));
  // AddList merges under the default policy: 1 and 2 are already listed, so the result is the
  // three entries 0, 1 and 2.
  B.AddList(A);
  EXPECT_EQ(B.Count(), 3);
  // Assigning a list to itself keeps its entries.
  B.Assign(B);
  EXPECT_EQ(B.Count(), 3);
  TSortedList Other;
  // Equals with a list of another kind returns false rather than raising.
  EXPECT_FALSE(A.Equals(&Other));
}

// --- TIdentStringList, TIdentWideStringList ----------------------------------------------------

TEST(IdentStringList, OneEntryPerIdentifier) {
  TIdentStringList L;
  EXPECT_EQ(L.Add(5, "a"), 0);
  // Unlike TIdentIndexList, a second Add replaces the string, so each identifier has one entry and
  // the last string wins.
  EXPECT_EQ(L.Add(5, "b"), 0);
  EXPECT_EQ(L.Count(), 1);
  EXPECT_EQ(L.GetStrOf(5), "b");
  L.SetStrOf(2, "two");
  L.SetStrOf(9, "nine");
  L.SetDuplicates(dupError);  // never consulted
  L.Add(9, "NINE");
  EXPECT_EQ(Entries(L), (IdentStrs{{2, "two"}, {5, "b"}, {9, "NINE"}}));
  // A missing identifier reads as an empty string.
  EXPECT_EQ(L.GetStrOf(4), "");
  EXPECT_EQ(L.IndexOfIdent(9), 2);
  // RemoveIdent returns the removed position, or -1 when the identifier is absent.
  EXPECT_EQ(L.RemoveIdent(5), 1);
  EXPECT_EQ(L.RemoveIdent(5), -1);
  L.SetStrAt(0, "TWO");
  EXPECT_EQ(L.GetItem(0)->Str, "TWO");
  EXPECT_EQ(MessageOf<Exception>([&] { L.GetStrAt(2); }), "List index (2) out of bounds");

  // Moving an identifier: to a new one reorders, onto a listed one replaces
  // that entry's string and frees the moved record.
  EXPECT_EQ(L.SetIdentAt(0, 10), 1);
  EXPECT_EQ(Entries(L), (IdentStrs{{9, "NINE"}, {10, "TWO"}}));
  EXPECT_EQ(L.SetIdentAt(1, 9), 0);
  EXPECT_EQ(Entries(L), (IdentStrs{{9, "TWO"}}));
  // Setting the identifier an entry already has changes nothing.
  EXPECT_EQ(L.SetIdentAt(0, 9), 0);
  EXPECT_EQ(Entries(L), (IdentStrs{{9, "TWO"}}));
}

TEST(IdentStringList, StreamFormat) {
  TIdentStringList L;
  L.Add(0x0100, "\xD0\x96");
  L.Add(1, "");
  TStringStream S;
  L.SaveToStream(S);
  // Per entry: a 64-bit identifier, a 32-bit length and the text. The two-byte narrow string is
  // stored as length 1 followed by two bytes, so the length counts 16-bit units, not narrow bytes.
  EXPECT_EQ(Hex(S.DataString()),
            "02 00 00 00 "
            "01 00 00 00 00 00 00 00 00 00 00 00 "
            "00 01 00 00 00 00 00 00 01 00 00 00 16 04");

  S.SetPosition(0);
  TIdentStringList M;
  M.Add(77, "old");
  // Loading replaces M's entry 77 entirely.
  M.LoadFromStream(S);
  EXPECT_EQ(Entries(M), (IdentStrs{{1, ""}, {0x0100, "\xD0\x96"}}));
  EXPECT_TRUE(M.Equals(&L));
}

TEST(IdentWideStringList, SaveLoadOrderMarksAndDamage) {
  TIdentWideStringList L;
  L.Add(30, u"thirty");
  L.Add(10, u"\u0434\u0435\u0441\u044f\u0442\u044c");
  L.Add(20, u"");
  TStringStream S;
  L.SaveToStream(S);
  S.SetPosition(0);
  TIdentWideStringList M;
  M.LoadFromStream(S);
  // A round trip gives back the entries sorted by identifier, the empty string included.
  EXPECT_EQ(Entries(M), (IdentWStrs{{10, u"\u0434\u0435\u0441\u044f\u0442\u044c"}, {20, u""}, {30, u"thirty"}}));

  // Stored out of order, with a mark in front of a string and a repeated
  // identifier (the last string wins).
  TStringStream In(Bytes({3, 0, 0, 0,                                           //
                          8, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFE, 1, 0, 0, 0, 0x61, 0,  //
                          2, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 1, 0, 0, 0, 0, 0x62,  //
                          8, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x63, 0}));
  // A byte-order mark may come before a string's length: after FF FE the units are low byte first
  // (61 00 is a), after FE FF high byte first (00 62 is b). The repeated 8 replaces the first
  // string.
  M.LoadFromStream(In);
  EXPECT_EQ(Entries(M), (IdentWStrs{{2, u"b"}, {8, u"c"}}));

  struct Case {
    std::string In, Error;
  } Cases[] = {
      {Bytes({1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x61, 0}), "List stream too short for 1 items"},
      {Bytes({2, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0}),
       "List stream too short for 2 items"},
      {Bytes({1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}), "List stream too short for 1 items"},
      {Bytes({0x00, 0x00, 0x00, 0x10, 0, 0, 0, 0}), "List stream too short for 268435456 items"},
      {Bytes({0xFE, 0xFF, 0xFF, 0xFF}), "List count (-2) out of bounds."},
  };
  // In turn these cases have a length past the data, a truncated second entry, a huge length, a
  // huge count and a negative count; each raises.
  for (const Case& C : Cases) {
    TStringStream D(C.In);
    EXPECT_EQ(MessageOf<Exception>([&] { M.LoadFromStream(D); }), C.Error);
    EXPECT_EQ(Entries(M), (IdentWStrs{{2, u"b"}, {8, u"c"}}));
  }
}

TEST(IdentWideStringList, CompareAssignAndRefusedSources) {
  TIdentWideStringList A, B;
  A.Add(1, u"a");
  A.Add(2, u"b");
  B.Add(1, u"a");
  // A equals B on B's only entry and has one more, so it compares above.
  EXPECT_EQ(A.CompareList(B), 1);
  B.Add(2, u"c");
  // At equal identifiers the strings decide, and "b" below "c" gives a negative result.
  EXPECT_LT(A.CompareList(B), 0);
  // A second Add for identifier 2 replaces "c" with "b", which makes the lists equal.
  B.Add(2, u"b");
  EXPECT_TRUE(A.EqualsList(B));
  B.Add(3, u"x");
  // Assign drops B's identifier 3 and copies A's entries.
  B.Assign(A);
  EXPECT_TRUE(B.EqualsList(A));
  // The records are copies.
  B.SetStrAt(0, u"changed");
  EXPECT_EQ(A.GetStrAt(0), u"a");

  TCustomList& Base = B;
  Base.Assign(A);
  EXPECT_EQ(B.GetStrAt(0), u"a");
  TSortedList Pointers;
  // A source of another kind raises, and B keeps its two entries.
  EXPECT_EQ(MessageOf<Exception>([&] { Base.Assign(Pointers); }), "Cannot assign a TCustomList to a TIdentWideStringList");
  EXPECT_EQ(B.Count(), 2);
  TIdentStringList Narrow;
  // A narrow-string list never equals a wide one.
  EXPECT_FALSE(A.Equals(&Narrow));
}

// --- TSortedNameValueList ----------------------------------------------------------------------

TEST(SortedNameValueList, LookupAndUpdate) {
  TSortedNameValueList L;
  // The list is sorted from construction, so Add places each line in order.
  EXPECT_TRUE(L.Sorted());
  L.Add("beta=2");
  L.Add("Alpha=1");
  L.Add("a!=3");
  L.Add("a=4");
  L.Add("ab=5");
  // Names match without regard to case: BETA finds beta.
  EXPECT_EQ(L.GetValue("BETA"), "2");
  EXPECT_EQ(L.GetValue("alpha"), "1");
  // "a" finds a=4 and neither a!=3 nor ab=5, so the whole name up to '=' must match.
  EXPECT_EQ(L.GetValue("a"), "4");
  EXPECT_EQ(L.GetValue("A!"), "3");
  EXPECT_EQ(L.GetValue("gamma"), "");
  // A prefix of a name finds nothing.
  EXPECT_EQ(L.GetValue("alph"), "");
  EXPECT_EQ(L.IndexOfName("zzz"), -1);

  // Setting an empty value deletes the line.
  L.SetValue("alpha", "");
  EXPECT_EQ(L.IndexOfName("Alpha"), -1);
  EXPECT_EQ(L.Count(), 4);
  L.SetValue("beta", "22");
  // A missing name is added at its sorted place.
  L.SetValue("c", "7");
  EXPECT_EQ(L.GetValue("beta"), "22");
  // Text puts a newline after every line, and a!= sorts before a= because '!' is below '='.
  EXPECT_EQ(L.Text(), "a!=3\na=4\nab=5\nbeta=22\nc=7\n");

  // Unsorted: the linear lookup, and no updates.
  L.SetSorted(false);
  L.Insert(0, "z=0");
  EXPECT_EQ(L.IndexOfName("Z"), 0);
  L.SetValue("z", "1");
  EXPECT_EQ(L.GetValue("z"), "0");
}

TEST(IdentWideStringList, ItemsWithMarkLikeLengthsLoadBack) {
  TIdentWideStringList L;
  // As 32-bit little-endian lengths, 0xFEFF and 0xFFFE start with the bytes FF FE and FE FF, which
  // look like byte-order marks, yet loading must still read them as lengths.
  L.Add(1, std::u16string(0xFEFF, u'x'));
  L.Add(2, std::u16string(0xFFFE, u'y'));
  TStringStream S;
  L.SaveToStream(S);
  S.SetPosition(0);
  TIdentWideStringList M;
  M.LoadFromStream(S);
  EXPECT_TRUE(M.Equals(&L));
}
