/*
 * Checks the named-data list behind UDO objects: its records keep insertion order, while a
 * separate sorted index of names serves lookups. ExpectIndexMirrorsList walks that index and
 * confirms that it has one entry per record, each pointing at the record's current position, in
 * strictly ascending CompareUDONames order. Other tests cover replacing and refusing values by
 * name, names the collation ranks equal, and the object list that casts its values to objects and
 * combines them into one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StringList.h"
#include "TestEnv.h"
#include "Unicode.h"
#include "keStrUtilsCompare.h"
#include "keUDO.h"

using testenv::MessageOf;

namespace {

// Collects the names in list order.
std::vector<std::u16string> NamesOf(const TUDONameDataList& L) {
  std::vector<std::u16string> R;
  for (int32_t I = 0; I < L.Count(); ++I) R.push_back(L.Names(I));
  return R;
}

// Every record has exactly one index entry, and the entry holds its position.
void ExpectIndexMirrorsList(const TUDONameDataList& L) {
  TUDONameDataIndexList& Index = L.Index();
  ASSERT_EQ(L.Count(), Index.Count());
  // Seen counts how often each position is referenced, which catches both duplicate entries and
  // positions with no entry.
  std::vector<int> Seen(size_t(L.Count()), 0);
  for (int32_t E = 0; E < Index.Count(); ++E) {
    const TIndexRec R = Index.GetItem(E);
    ASSERT_GE(R.Index, 0);
    ASSERT_LT(R.Index, L.Count());
    // The entry's stored Item must be the record that now sits at its stored position.
    EXPECT_EQ(L.Item(R.Index), R.Item) << "entry " << E;
    ++Seen[size_t(R.Index)];
    if (E > 0) {
      // The comparison must be strictly less, so no two entries rank equal and collation ties must
      // have been broken.
      EXPECT_LT(CompareUDONames(Index.Record(E - 1)->Name, Index.Record(E)->Name), 0);
    }
  }
  for (int N : Seen) EXPECT_EQ(1, N);
}

TEST(UDONameDataList, KeepsInsertionOrderAndFindsByName) {
  TUDONameDataList L;
  EXPECT_EQ(0, L.Add(u"b", new TUDOInteger(1)));
  EXPECT_EQ(1, L.Add(u"a", new TUDOInteger(2)));
  EXPECT_EQ(2, L.Add(u"c", new TUDOInteger(3)));
  EXPECT_EQ((std::vector<std::u16string>{u"b", u"a", u"c"}), NamesOf(L));
  EXPECT_EQ(1, L.IndexOfName(u"a"));
  // Name lookup is case sensitive.
  EXPECT_EQ(-1, L.IndexOfName(u"A"));
  // Remove returns the removed index, or -1 when the name is absent, and later records shift down.
  EXPECT_EQ(0, L.Remove(u"b"));
  EXPECT_EQ(-1, L.Remove(u"b"));
  EXPECT_EQ(0, L.IndexOfName(u"a"));
  EXPECT_EQ(1, L.IndexOfName(u"c"));
  EXPECT_EQ(2, L.FindData(u"a")->AsInteger());
  EXPECT_EQ(nullptr, L.FindData(u"b"));
  ExpectIndexMirrorsList(L);
}

TEST(UDONameDataList, AddReplacesByNameAndRefusesNull) {
  TUDONameDataList L;
  // Adding a new name with a null value does nothing and returns -1.
  EXPECT_EQ(-1, L.Add(u"a", nullptr));
  EXPECT_EQ(0, L.Count());
  L.Add(u"a", new TUDOInteger(1));
  L.Add(u"b", new TUDOInteger(2));
  // Null for an existing name raises instead of removing the record.
  EXPECT_EQ("Cannot convert data to Null value", MessageOf<EUDO>([&] { L.Add(u"a", nullptr); }));
  EXPECT_EQ(0, L.Add(u"a", new TUDOString(u"new")));  // the old value is freed
  EXPECT_EQ(u"new", L.Data(0)->AsString());
  TUDOData* Same = L.Data(1);
  // SetData with the pointer already stored keeps it.
  L.SetData(u"b", Same);
  EXPECT_EQ(Same, L.Data(1));
  // SetData with an unknown name appends a record.
  L.SetData(u"c", new TUDOBoolean(true));
  EXPECT_EQ(2, L.IndexOfData(L.Data(2)));
  // AddUnique with null also returns -1.
  EXPECT_EQ(-1, L.AddUnique(u"c", nullptr));

  // Extract hands over the value and removes its record.
  std::unique_ptr<TUDOData> First = L.Extract(0);
  EXPECT_EQ(u"new", First->AsString());
  EXPECT_EQ((std::vector<std::u16string>{u"b", u"c"}), NamesOf(L));
  EXPECT_EQ(-1, L.IndexOfData(First.get()));
}

// Past the linear lookup the index answers; it stays consistent through
// removals and renames, which keep every other position.
TEST(UDONameDataList, IndexStaysTrueToTheList) {
  TUDONameDataList L;
  // Names follow (I * 7) % 40; since 7 and 40 share no factor, each of m0 to m39 occurs once, and
  // I = 1 gives m7.
  for (int I = 0; I < 40; ++I) L.Add(SysToWide("m" + std::to_string((I * 7) % 40)), new TUDOInteger(I));
  for (int I = 0; I < 40; ++I) EXPECT_EQ(I, L.IndexOfName(SysToWide("m" + std::to_string((I * 7) % 40))));
  ExpectIndexMirrorsList(L);
  // Each of these steps shifts, drops or renames records, and the index must follow every change.
  L.Remove(u"m0");
  L.Delete(5);
  L.SetNames(3, u"renamed");
  L.Add(u"m0", new TUDOInteger(99));
  ExpectIndexMirrorsList(L);
  // After m0 at position 0 is removed and position 5 deleted, position 3 holds the record added as
  // I = 4, whose name was m28 since (4 * 7) % 40 = 28.
  EXPECT_EQ(3, L.IndexOfName(u"renamed"));
  EXPECT_EQ(-1, L.IndexOfName(u"m28"));  // the old name of position 3
  EXPECT_EQ(L.Count() - 1, L.IndexOfName(u"m0"));
  for (int32_t I = 0; I < L.Count(); ++I) EXPECT_EQ(I, L.IndexOfName(L.Names(I)));
  // Clear empties the index as well.
  L.Clear();
  EXPECT_EQ(-1, L.IndexOfName(u"m1"));
  EXPECT_EQ(0, L.Index().Count());
}

// Names that the collation cannot tell apart (here: symbols outside ASCII,
// which share one rank) are ordered by code units, so each finds itself.
TEST(UDONameDataList, CollationTiesFindTheExactName) {
  const std::u16string A = u"a§", B = u"a¶";
  // Over two units each, CollateBufWide ranks the two names equal.
  ASSERT_EQ(0, CollateBufWide(A.data(), B.data(), 2, 2, false));
  // CompareUDONames still separates the two names.
  EXPECT_NE(0, CompareUDONames(A, B));
  TUDONameDataList L;
  for (int I = 0; I < 20; ++I) L.Add(SysToWide("n" + std::to_string(I)), new TUDOInteger(I));
  L.Add(B, new TUDOString(u"pilcrow"));
  L.Add(A, new TUDOString(u"section"));
  EXPECT_EQ(u"section", L.FindData(A)->AsString());
  EXPECT_EQ(u"pilcrow", L.FindData(B)->AsString());
  // A third name of the same rank is not found.
  EXPECT_EQ(nullptr, L.FindData(u"a·"));
  ExpectIndexMirrorsList(L);
}

TEST(UDOObjectList, CastsNamesAndCombines) {
  TUDOObjectList L;
  L.Add(u"one.json", CreateUDOObject({"id", 1}).release());
  L.Add(u"two.json", CreateUDOObject({"id", 2}).release());
  // SetObjects with a new name appends.
  L.SetObjects(u"three.json", CreateUDOObject({"id", 3}).release());
  EXPECT_EQ(2, L.Objects(u"two.json")->GetInteger(u"id", 0, false));
  EXPECT_EQ(3, L.Objects(2)->GetInteger(u"id", 0, false));
  // Objects with an unknown name gives nullptr.
  EXPECT_EQ(nullptr, L.Objects(u"none"));
  TStringList Names;
  Names.Add("stale");
  // GetNames replaces the list's previous content.
  L.GetNames(Names);
  EXPECT_EQ("one.json,two.json,three.json", Names.CommaText());

  L.Add(u"scalar", new TUDOInteger(1));
  // Objects casts the stored value, and a non-object raises EInvalidCast.
  EXPECT_EQ("Invalid type cast", MessageOf<EInvalidCast>([&] { (void)L.Objects(u"scalar"); }));
  L.Remove(u"scalar");

  // CombineToObject replaces all records with one object under the empty name, which holds the
  // former objects as members in reverse order.
  TUDOObject* All = L.CombineToObject();
  ASSERT_EQ(1, L.Count());
  EXPECT_EQ(u"", L.Names(0));
  EXPECT_EQ(All, L.Objects(u""));
  EXPECT_EQ((std::vector<std::u16string>{u"three.json", u"two.json", u"one.json"}), NamesOf(All->Members()));
  TUDOObjectList Empty;
  // With nothing to combine it returns nullptr.
  EXPECT_EQ(nullptr, Empty.CombineToObject());
}

}  // namespace
