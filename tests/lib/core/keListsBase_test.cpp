/*
 * Tests the list core through two concrete lists: TSortedList holding pointers, and TIntItems, a
 * 4-byte record list built here on TBaseSortedList. The tests cover growth and capacity, index
 * checks, change reports, sorting, duplicate policies, binary search, pointer lookup modes,
 * set-style assignment and the stream format. TRecordingList collects reports in its Reports
 * vector, so tests can check which items were reported as added, deleted or extracted, and at
 * which index. Errors surface as EListError and are compared by message through MessageOf.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Classes.h"
#include "ListsTestSupport.h"
#include "TestEnv.h"
#include "keLists.h"
#include "keUtils.h"

using testenv::MessageOf;

namespace {

// A pointer list that records every report it receives.
using TRecordingList = TRecording<TSortedList>;

// A list of int32 items, ordered by value.
class TIntItems : public TBaseSortedList {
 public:
  TIntItems() { SetItemSize(4); }
  int32_t AddValue(int32_t V) {
    int32_t Index = -1;
    // Add copies the value out of the local V and sets Index to its slot. AddValue gives -1 when
    // the add is refused.
    return Add(&V, Index) ? Index : -1;
  }
  int32_t At(int32_t Index) const {
    int32_t V = 0;
    // The true argument makes a bad index raise instead of returning false.
    ReadItem(Index, &V, true);
    return V;
  }
  std::vector<int32_t> Values() const {
    std::vector<int32_t> R;
    for (int32_t I = 0; I < Count(); ++I) R.push_back(At(I));
    return R;
  }
  // Orders items by value. Sorted adds, Find and turning sorting on rely on this method.
  int32_t Compare(int32_t Index, const void* ValuePtr) override {
    int32_t V;
    std::memcpy(&V, ValuePtr, 4);
    return CompareInt32(At(Index), V);
  }
};

std::vector<void*> ItemsOf(const TCustomSortedList& L) {
  std::vector<void*> R;
  L.CopyToList(R);
  return R;
}

}  // namespace

TEST(CustomList, GrowthRule) {
  TSortedList L;
  std::vector<int32_t> Steps;
  for (uintptr_t I = 1; I <= 100; ++I) {
    L.Add(P(I));
    if (Steps.empty() || Steps.back() != L.Capacity()) Steps.push_back(L.Capacity());
  }
  // The steps fit a rule of +4 while capacity is at most 8, +16 up to 64, then a quarter more:
  // 76+19=95, 95+23=118, and after trimming, 100+25=125.
  EXPECT_EQ((std::vector<int32_t>{4, 8, 12, 28, 44, 60, 76, 95, 118}), Steps);
  EXPECT_EQ(100, L.Count());
  L.TrimCapacity();
  EXPECT_EQ(100, L.Capacity());
  L.GrowIfFull();
  EXPECT_EQ(125, L.Capacity());
}

TEST(CustomList, CountAndCapacity) {
  TIntItems L;
  // SetCount past the capacity grows capacity to exactly the new count and fills the new items
  // with zero.
  L.SetCount(3);
  EXPECT_EQ(3, L.Count());
  EXPECT_EQ(3, L.Capacity());
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0}), L.Values());
  EXPECT_EQ("List count (-1) out of bounds.", MessageOf<EListError>([&] { L.SetCount(-1); }));
  EXPECT_EQ("List capacity (2) exceeded.", MessageOf<EListError>([&] { L.SetCapacity(2); }));
  EXPECT_EQ("List capacity (-1) exceeded.", MessageOf<EListError>([&] { TIntItems().SetCapacity(-1); }));
  // The failed SetCapacity(2) left the capacity at 3.
  EXPECT_EQ(3, L.Capacity());

  // Items regained by SetCount are zero even where old bytes were left.
  L.SetCount(0);
  L.AddValue(7);
  L.AddValue(8);
  L.SetCount(1);
  // Shrinking and then growing again must zero the regained slot, so the old 8 does not come back.
  L.SetCount(2);
  EXPECT_EQ((std::vector<int32_t>{7, 0}), L.Values());
  L.SetCapacity(10);
  L.SetCount(10);
  EXPECT_EQ(0, L.At(9));

  L.Clear();
  // Clear frees the storage too, so capacity drops to 0.
  EXPECT_EQ(0, L.Capacity());
  EXPECT_TRUE(L.IsEmpty());
  EXPECT_EQ("List item size (0) out of bounds.", MessageOf<EListError>([&] { L.SetItemSize(0); }));
}

TEST(CustomList, IndexErrors) {
  TRecordingList L;
  L.Add(P(1));
  L.Add(P(2));
  uint8_t Buf[8] = {};
  struct Case {
    const char* Name;
    std::function<void()> Op;
    const char* Want;
  } Cases[] = {
      {"GetItem", [&] { L.GetItem(2); }, "List index (2) out of bounds"},
      {"GetItem-1", [&] { L.GetItem(-1); }, "List index (-1) out of bounds"},
      {"SetItem", [&] { L.SetItem(5, P(3)); }, "List index (5) out of bounds"},
      {"InsertItem", [&] { L.InsertItem(3, Buf); }, "List index (3) out of bounds"},
      {"Insert", [&] { L.Insert(-1, P(3)); }, "List index (-1) out of bounds"},
      {"DeleteRaw", [&] { L.DeleteRaw(2); }, "List index (2) out of bounds"},
      {"Delete", [&] { L.Delete(9); }, "List index (9) out of bounds"},
      {"DetachAt", [&] { L.DetachAt(2); }, "List index (2) out of bounds"},
      {"ExtractAt", [&] { L.ExtractAt(-3); }, "List index (-3) out of bounds"},
      {"Exchange", [&] { L.Exchange(0, 2); }, "List index (2) out of bounds"},
      {"Move", [&] { L.Move(2, 0); }, "List index (2) out of bounds"},
      {"MoveTo", [&] { L.Move(0, 2); }, "List index (2) out of bounds"},
      {"ReadItem", [&] { L.ReadItem(4, Buf, true); }, "List index (4) out of bounds"},
  };
  // Each call raises with the bad index in its message; Move checks both of its indexes.
  for (const auto& C : Cases) EXPECT_EQ(C.Want, MessageOf<EListError>(C.Op)) << C.Name;
  EXPECT_FALSE(L.ReadItem(4, Buf, false));
  EXPECT_EQ((std::vector<void*>{P(1), P(2)}), ItemsOf(L));
  // The failed calls changed nothing and reported nothing.
  EXPECT_EQ(2u, L.Reports.size());  // only the two adds
  L.InsertItem(2, Buf);             // Count itself is a valid insert place
  EXPECT_EQ(3, L.Count());
}

TEST(CustomList, DeleteAndClearReportLastFirst) {
  TRecordingList L;
  for (uintptr_t I = 1; I <= 3; ++I) L.Add(P(I));
  L.Add(nullptr);  // null items are never reported
  L.Reports.clear();
  L.Delete(1);
  EXPECT_EQ((std::vector<TReport>{{P(2), lnDeleted, 1}}), L.Reports);
  L.Reports.clear();
  // Clear reports from the last item back to the first, each with its index. The null at index 3
  // gives no report.
  L.Clear();
  EXPECT_EQ((std::vector<TReport>{{P(3), lnDeleted, 1}, {P(1), lnDeleted, 0}}), L.Reports);

  L.Add(P(1));
  L.Add(P(2));
  L.SetNotifyEnabled(false);
  L.Reports.clear();
  L.Delete(0);
  L.Clear();
  // With reports switched off, neither Delete nor Clear reports anything.
  EXPECT_TRUE(L.Reports.empty());
}

// An owning list frees its items on delete, also on destruction.
TEST(CustomList, OwningListFreesOnDestruction) {
  struct TOwning : TSortedList {
    // Calling Clear here, while the object is still a TOwning, lets its ItemNotify free each item;
    // a base destructor would not reach the override.
    ~TOwning() override { Clear(); }
    void ItemNotify(void* Item, TListNotification Action) override {
      if (Action == lnDeleted) delete static_cast<std::string*>(Item);
    }
  };
  auto* L = new TOwning;
  L->Add(new std::string("a"));
  L->Add(new std::string("b"));
  // ExtractAt removes the item without an lnDeleted report, so "a" outlives the list.
  auto* Kept = static_cast<std::string*>(L->ExtractAt(0));
  delete L;  // frees "b" (the sanitizer build checks that nothing leaks)
  EXPECT_EQ("a", *Kept);
  delete Kept;
}

TEST(CustomList, MoveAssignEquals) {
  TIntItems L;
  for (int32_t V : {0, 1, 2, 3, 4}) L.AddValue(V);
  // Move takes the item out and inserts it at the target: 1 leaves index 1 and lands at 3, giving
  // 0,2,3,1,4.
  L.Move(1, 3);
  EXPECT_EQ((std::vector<int32_t>{0, 2, 3, 1, 4}), L.Values());
  L.Move(4, 0);
  EXPECT_EQ((std::vector<int32_t>{4, 0, 2, 3, 1}), L.Values());
  L.Exchange(0, 4);
  EXPECT_EQ((std::vector<int32_t>{1, 0, 2, 3, 4}), L.Values());

  TIntItems Copy;
  Copy.AddValue(99);
  L.SetDuplicates(dupError);
  // Turning sorting on re-sorts L to 0..4 before Assign copies it.
  L.SetSorted(true);
  // Assign replaces Copy's 99 and takes over L's capacity, sorted flag and duplicates policy.
  Copy.Assign(L);
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4}), Copy.Values());
  EXPECT_EQ(L.Capacity(), Copy.Capacity());
  EXPECT_TRUE(Copy.Sorted());
  EXPECT_EQ(dupError, Copy.Duplicates());
  EXPECT_TRUE(Copy.Equals(&L));
  Copy.AddValue(9);
  EXPECT_FALSE(Copy.Equals(&L));
  EXPECT_FALSE(Copy.Equals(nullptr));

  TSortedList Pointers;
  // Assign refuses a source whose item size differs from the target's.
  EXPECT_EQ("List item size (4) out of bounds.", MessageOf<EListError>([&] { Pointers.Assign(L); }));
}

TEST(CustomList, InsertOfAnItemFromTheOwnStorage) {
  TIntItems L;
  for (int32_t V : {5, 6, 7, 8}) L.AddValue(V);
  ASSERT_EQ(L.Count(), L.Capacity());
  // The list is full, so the add reallocates while its argument still points into the old storage.
  // The value must be taken before that, and 5 is appended.
  L.AddItem(L.Data());  // the storage moves while the item is inserted
  EXPECT_EQ((std::vector<int32_t>{5, 6, 7, 8, 5}), L.Values());
}

TEST(SortedList, DuplicatesPolicies) {
  struct TKey {
    int K;
  } A1{1}, A2{1}, B{2};
  // The search value is a pointer to the stored item pointer, hence the double dereference.
  auto ByKey = [](TBaseSortedList& List, int32_t Index, const void* V) {
    auto* Item = static_cast<TKey*>(static_cast<TCustomSortedList&>(List).GetItem(Index));
    return CompareInt32(Item->K, (*static_cast<TKey* const*>(V))->K);
  };
  TRecordingList L;
  L.OnCompare = ByKey;
  L.SetSorted(true);
  EXPECT_EQ(dupAccept, L.Duplicates());
  L.Add(&B);
  L.Add(&A1);
  L.Add(&A2);
  // Under dupAccept a new equal item goes before the equal ones already stored.
  EXPECT_EQ((std::vector<void*>{&A2, &A1, &B}), ItemsOf(L));  // newest equal first

  L.SetDuplicates(dupIgnore);
  L.Reports.clear();
  TKey A3{1};
  // Under dupIgnore, Add refuses with -1 and AddItem returns the index of an equal stored item, 0
  // or 1. Nothing is added or reported.
  EXPECT_EQ(-1, L.Add(&A3));
  void* Item = &A3;
  EXPECT_LE(0, L.AddItem(&Item));
  EXPECT_GE(1, L.AddItem(&Item));
  EXPECT_TRUE(L.Reports.empty());
  EXPECT_EQ(3, L.Count());

  L.SetDuplicates(dupError);
  // dupError raises and leaves the count at 3.
  EXPECT_EQ("Duplicates not allowed in this list ($00)", MessageOf<EListError>([&] { L.Add(&A3); }));
  EXPECT_EQ(3, L.Count());
}

TEST(SortedList, BinarySearchTieRules) {
  TIntItems L;
  for (int32_t V : {1, 2, 2, 2, 2, 3}) L.AddValue(V);
  auto Search = [&](TDuplicates D, int32_t Value, int32_t& Index) {
    L.SetDuplicates(D);
    return L.Find(&Value, Index);
  };
  int32_t Index = -7;
  EXPECT_TRUE(Search(dupAccept, 2, Index));
  // In 1,2,2,2,2,3, dupAccept returns the first equal item. The other policies stop at whichever
  // equal item the search hits first.
  EXPECT_EQ(1, Index);  // the first equal item
  EXPECT_TRUE(Search(dupIgnore, 2, Index));
  EXPECT_EQ(2, Index);  // the equal item the bisection met first
  EXPECT_TRUE(Search(dupError, 2, Index));
  EXPECT_EQ(2, Index);
  EXPECT_FALSE(Search(dupAccept, 0, Index));
  EXPECT_EQ(0, Index);
  EXPECT_FALSE(Search(dupAccept, 4, Index));
  // A miss sets Index to where the value would go: 0 before 1, and 6 after 3.
  EXPECT_EQ(6, Index);  // the insertion place

  Index = -7;
  EXPECT_FALSE(L.BinarySearch(nullptr, Index, [](int32_t, const void*) { return 0; }));
  // With no value to compare against, the search fails and leaves Index untouched.
  EXPECT_EQ(-7, Index);
  TIntItems Empty;
  int32_t V = 5;
  EXPECT_FALSE(Empty.Find(&V, Index));
  // An empty list misses, with insertion place 0.
  EXPECT_EQ(0, Index);

  // With a caller's compare: items against a value twice their size.
  int32_t Twice = 4;
  // The search finds 2, because 2 doubled equals 4.
  EXPECT_TRUE(L.BinarySearch(&Twice, Index, [&](int32_t I, const void* P) {
    return CompareInt32(L.At(I) * 2, *static_cast<const int32_t*>(P));
  }));
}

TEST(SortedList, SortingAndRefusedOperations) {
  TIntItems L;
  std::mt19937 Gen(42);
  std::vector<int32_t> Want;
  for (int I = 0; I < 500; ++I) {
    int32_t V = int32_t(Gen() % 100);
    L.AddValue(V);
    Want.push_back(V);
  }
  // Sort(true) orders descending here, matching the reverse std::sort below.
  L.Sort(true);
  std::sort(Want.begin(), Want.end(), std::greater<>());
  EXPECT_EQ(Want, L.Values());
  // Turning sorted on re-sorts the items ascending.
  L.SetSorted(true);
  std::sort(Want.begin(), Want.end());
  EXPECT_EQ(Want, L.Values());
  L.Sort(false);  // nothing to do
  EXPECT_EQ(Want, L.Values());

  const std::string Refused = "Operation not allowed on sorted list";
  // While sorted, explicit reordering and positional writes are refused.
  EXPECT_EQ(Refused, MessageOf<EListError>([&] { L.Sort(true); }));
  EXPECT_EQ(Refused, MessageOf<EListError>([&] { L.SortWith([](int32_t, const void*) { return 0; }); }));
  EXPECT_EQ(Refused, MessageOf<EListError>([&] { L.Exchange(0, 1); }));
  EXPECT_EQ(Refused, MessageOf<EListError>([&] { L.Move(0, 1); }));
  TSortedList Pointers;
  Pointers.Add(P(1));
  Pointers.SetSorted(true);
  EXPECT_EQ(Refused, MessageOf<EListError>([&] { Pointers.Insert(0, P(2)); }));
  EXPECT_EQ(Refused, MessageOf<EListError>([&] { Pointers.SetItem(0, P(2)); }));

  // Sorted inserts keep the order; switching off keeps it too.
  L.AddValue(50);
  L.AddValue(-1);
  Want = L.Values();
  EXPECT_TRUE(std::is_sorted(Want.begin(), Want.end()));
  // Turning sorted off keeps the current order, with -1 first.
  L.SetSorted(false);
  EXPECT_EQ(-1, L.At(0));
  // This orders items by their last decimal digit only.
  L.SortWith([&](int32_t I, const void* V) {
    return CompareInt32(L.At(I) % 10, *static_cast<const int32_t*>(V) % 10);
  });
  auto Values = L.Values();
  EXPECT_TRUE(std::is_sorted(Values.begin(), Values.end(),
                             [](int32_t A, int32_t B) { return A % 10 < B % 10; }));
}

// A compare that breaks the ordering rules must not take the sort outside the items.
TEST(SortedList, InconsistentCompareStaysInBounds) {
  TIntItems L;
  for (int32_t I = 0; I < 300; ++I) L.AddValue(I);
  std::mt19937 Gen(7);
  // The compare returns -1, 0 or 1 at random, yet the result must still be a permutation of the
  // 300 items.
  L.SortWith([&](int32_t, const void*) { return int32_t(Gen() % 3) - 1; });
  auto Values = L.Values();
  std::sort(Values.begin(), Values.end());
  for (int32_t I = 0; I < 300; ++I) ASSERT_EQ(I, Values[size_t(I)]);
}

TEST(PointerList, LookupModes) {
  TSortedList L;
  for (uintptr_t V : {5, 3, 9}) L.Add(P(V));
  L.Add(nullptr);
  // Unsorted and without a compare, IndexOf matches pointers by identity.
  EXPECT_EQ(1, L.IndexOf(P(3)));
  EXPECT_EQ(3, L.IndexOf(nullptr));
  EXPECT_EQ(-1, L.IndexOf(P(4)));
  L.SetSorted(true);
  // Sorting without a compare orders by pointer value, so null comes first.
  EXPECT_EQ((std::vector<void*>{nullptr, P(3), P(5), P(9)}), ItemsOf(L));
  EXPECT_EQ(0, L.IndexOf(nullptr));  // identity scan, also on a sorted list
  EXPECT_EQ(2, L.IndexOf(P(5)));

  // A compare that finds items by their value divided by 10.
  TSortedList M;
  for (uintptr_t V : {10, 20, 30}) M.Add(P(V));
  M.OnCompare = [](TBaseSortedList& List, int32_t Index, const void* V) {
    auto Item = reinterpret_cast<uintptr_t>(static_cast<TCustomSortedList&>(List).GetItem(Index));
    return CompareQWord(Item / 10, *static_cast<const uintptr_t*>(V) / 10);
  };
  // liucDefault uses the compare only once the list is sorted.
  EXPECT_EQ(-1, M.IndexOf(P(21)));  // liucDefault on an unsorted list: identity
  EXPECT_EQ(1, M.IndexOfMode(P(21), liucAlways));
  EXPECT_EQ(liucDefault, M.ItemsUseCompare());
  // P(35) matches 30, since both divide by 10 to 3.
  EXPECT_TRUE(M.ContainsMode(P(35), liucAlways));
  M.SetSorted(true);
  EXPECT_EQ(1, M.IndexOf(P(21)));
  // liucNever forces identity even on the sorted list.
  EXPECT_EQ(-1, M.IndexOfMode(P(21), liucNever));
  int32_t Index = -1;
  EXPECT_TRUE(M.FindItem(P(29), Index));
  EXPECT_EQ(1, Index);

  // The mode is restored when the search raises.
  M.OnCompare = [](TBaseSortedList&, int32_t, const void*) -> int32_t {
    throw EListError("boom");
  };
  // The throw must not leave liucAlways in effect.
  EXPECT_EQ("boom", MessageOf<EListError>([&] { M.IndexOfMode(P(21), liucAlways); }));
  EXPECT_EQ(liucDefault, M.ItemsUseCompare());
}

TEST(PointerList, AddRemoveExtractReports) {
  TRecordingList L;
  EXPECT_EQ(0, L.Add(P(1)));
  EXPECT_EQ(1, L.Add(P(2)));
  L.Insert(0, P(3));
  // Replacing an item reports lnDeleted for the old pointer, then lnAdded for the new one at the
  // same index.
  L.SetItem(1, P(4));  // P(1) replaced
  L.SetItem(1, P(4));  // same pointer: nothing
  EXPECT_EQ((std::vector<TReport>{{P(1), lnAdded, 0},
                                  {P(2), lnAdded, 1},
                                  {P(3), lnAdded, 0},
                                  {P(1), lnDeleted, 1},
                                  {P(4), lnAdded, 1}}),
            L.Reports);
  L.Reports.clear();
  EXPECT_EQ(nullptr, L.Extract(P(9)));
  EXPECT_EQ(P(4), L.Extract(P(4)));
  EXPECT_EQ(1, L.Remove(P(2)));
  EXPECT_EQ(-1, L.Remove(P(2)));
  EXPECT_EQ(P(3), L.DetachAt(0));
  // Extract reports lnExtracted, Remove reports lnDeleted and returns the old index, and DetachAt
  // adds no report.
  EXPECT_EQ((std::vector<TReport>{{P(4), lnExtracted, 1}, {P(2), lnDeleted, 1}}), L.Reports);
  EXPECT_TRUE(L.IsEmpty());
  EXPECT_EQ(nullptr, L.First());
  EXPECT_EQ(nullptr, L.Last());
}

// Under a compare lookup Extract hands back the item it removed, which may be
// an equal one rather than the argument.
TEST(PointerList, ExtractByCompareReturnsTheStoredItem) {
  int A = 1, B = 1;
  TRecordingList L;
  L.OnCompare = [](TBaseSortedList& List, int32_t Index, const void* V) {
    auto* Item = static_cast<int*>(static_cast<TCustomSortedList&>(List).GetItem(Index));
    return CompareInt32(*Item, **static_cast<int* const*>(V));
  };
  L.SetSorted(true);
  L.Add(&A);
  L.Reports.clear();
  EXPECT_EQ(&A, L.Extract(&B));
  EXPECT_EQ((std::vector<TReport>{{&A, lnExtracted, 0}}), L.Reports);
}

TEST(PointerList, PackFirstLast) {
  TSortedList L;
  for (uintptr_t V : {0, 1, 0, 2, 0}) L.Add(P(V));
  // P(0) is null, so Pack drops all three zeros.
  L.Pack();
  EXPECT_EQ((std::vector<void*>{P(1), P(2)}), ItemsOf(L));
  EXPECT_EQ(P(1), L.First());
  EXPECT_EQ(P(2), L.Last());
}

TEST(PointerList, AssignOp) {
  auto Make = [](std::initializer_list<uintptr_t> Vs) {
    auto L = std::make_unique<TRecordingList>();
    for (uintptr_t V : Vs) L->Add(P(V));
    L->Reports.clear();
    return L;
  };
  auto Ps = [](std::initializer_list<uintptr_t> Vs) {
    std::vector<void*> R;
    for (uintptr_t V : Vs) R.push_back(P(V));
    return R;
  };
  struct Case {
    TListAssignOp Op;
    std::vector<void*> Want;
  } Cases[] = {
      {laCopy, Ps({3, 4, 5})},
      {laAnd, Ps({3, 4})},
      {laOr, Ps({1, 2, 3, 4, 5})},
      {laXor, Ps({1, 2, 5})},
      {laSrcUnique, Ps({1, 2})},
      {laDestUnique, Ps({5})},
  };
  // Dest 1,2,3,4 against Source 3,4,5: laAnd keeps the common 3,4, laOr appends 5, laXor keeps 1,2
  // and adds 5, laSrcUnique keeps Dest's own 1,2, and laDestUnique leaves only 5, which is found
  // only in Source.
  for (const auto& C : Cases) {
    auto Dest = Make({1, 2, 3, 4});
    auto Source = Make({3, 4, 5});
    Dest->AssignOp(*Source, C.Op);
    EXPECT_EQ(C.Want, ItemsOf(*Dest)) << C.Op;
  }
  // laDestUnique keeps the reverse of the source's order.
  auto Dest = Make({1});
  auto Source = Make({7, 1, 8, 9});
  Dest->AssignOp(*Source, laDestUnique);
  // 1 is dropped as common, then 7, 8 and 9 arrive in reverse order.
  EXPECT_EQ(Ps({9, 8, 7}), ItemsOf(*Dest));

  // With Source2 the list first becomes a copy of Source.
  Dest = Make({9});
  Source = Make({1, 2, 3});
  auto Source2 = Make({2, 3, 4});
  // Dest first becomes 1,2,3, with 9 deleted. XOR with 2,3,4 then deletes 3 at index 2 and 2 at
  // index 1, and adds 4 at index 1.
  Dest->AssignOp(*Source, laXor, Source2.get());
  EXPECT_EQ(Ps({1, 4}), ItemsOf(*Dest));
  EXPECT_EQ((std::vector<TReport>{{P(9), lnDeleted, 0},
                                  {P(3), lnDeleted, 2},
                                  {P(2), lnDeleted, 1},
                                  {P(4), lnAdded, 1}}),
            Dest->Reports);
}

TEST(ListStream, Layout) {
  TIntItems L;
  for (int32_t V : {1, 0x01020304, -1}) L.AddValue(V);
  TMemoryStream S;
  L.SaveToStream(S);
  // The stream holds a little-endian int32 count, then each item's 4 bytes: 3, then 1, then
  // 0x01020304 as 04 03 02 01, then -1 as four FF bytes.
  const std::string Want("\x03\x00\x00\x00"
                         "\x01\x00\x00\x00"
                         "\x04\x03\x02\x01"
                         "\xFF\xFF\xFF\xFF",
                         16);
  EXPECT_EQ(Want, std::string(reinterpret_cast<const char*>(S.Memory()), size_t(S.GetSize())));

  TIntItems Back;
  Back.AddValue(42);
  S.SetPosition(0);
  // Loading replaces the existing 42 instead of appending to it.
  Back.LoadFromStream(S);
  EXPECT_EQ(L.Values(), Back.Values());

  TMemoryStream Empty;
  for (int32_t V : {1, 2, 3, 4, 5}) Back.AddValue(V);
  // An empty stream yields an empty list, not an error.
  Back.LoadFromStream(Empty);
  EXPECT_TRUE(Back.IsEmpty());
}

TEST(ListStream, LoadIntoSortedListResorts) {
  TIntItems L;
  for (int32_t V : {5, 1, 4}) L.AddValue(V);
  TMemoryStream S;
  L.SaveToStream(S);
  TIntItems Sorted;
  Sorted.SetSorted(true);
  S.SetPosition(0);
  Sorted.LoadFromStream(S);
  // Loading into a sorted list re-sorts 5,1,4.
  EXPECT_EQ((std::vector<int32_t>{1, 4, 5}), Sorted.Values());
}

// Damaged streams raise and leave the list (and its owner's items) as they were.
TEST(ListStream, DamagedStreamsChangeNothing) {
  struct Case {
    std::string Bytes, Want;
  } Cases[] = {
      {std::string("\xFF\xFF\xFF\xFF", 4), "List count (-1) out of bounds."},
      {std::string("\x03\x00\x00\x00\x01\x00\x00\x00", 8), "List stream too short for 3 items"},
      {std::string("\x02", 1), "List stream too short for 2 items"},
      {std::string("\x00\x00\x00\x7F", 4), "List count (2130706432) out of bounds."},
      {std::string("\x00\x00\x00\x20", 4), "List count (536870912) out of bounds."},
  };
  // Each damaged stream raises before the list changes. The huge counts 0x7F000000 and 0x20000000
  // show that the count is read little-endian.
  for (const auto& C : Cases) {
    TIntItems L;
    L.AddValue(7);
    L.AddValue(8);
    TStringStream S(C.Bytes);
    EXPECT_EQ(C.Want, MessageOf<EListError>([&] { L.LoadFromStream(S); })) << C.Want;
    EXPECT_EQ((std::vector<int32_t>{7, 8}), L.Values());
  }
  TRecordingList Pointers;
  Pointers.Add(P(1));
  Pointers.Reports.clear();
  TStringStream S(std::string("\x05\x00\x00\x00", 4));
  EXPECT_EQ("List stream too short for 5 items", MessageOf<EListError>([&] { Pointers.LoadFromStream(S); }));
  // The pointer list also reports nothing, so no owner frees or loses an item.
  EXPECT_TRUE(Pointers.Reports.empty());
  EXPECT_EQ(1, Pointers.Count());
}

// A stream whose size cannot be asked (a pipe) is read until its end.
TEST(ListStream, StreamOfUnknownSize) {
  class TPipeLike : public TStringStream {
   public:
    using TStringStream::TStringStream;
    // A Seek answering -1 hides the stream's size, so the loader must read until the stream ends.
    int64_t Seek(int64_t, TSeekOrigin) override { return -1; }
  };
  TIntItems L;
  TPipeLike Good(std::string("\x02\x00\x00\x00\x09\x00\x00\x00\x0A\x00\x00\x00", 12));
  L.LoadFromStream(Good);
  EXPECT_EQ((std::vector<int32_t>{9, 10}), L.Values());
  TPipeLike Short(std::string("\x00\x00\x00\x01", 4));
  // The four bytes give a count of 0x01000000 with no item bytes after it, and the list keeps
  // 9,10.
  EXPECT_EQ("List stream too short for 16777216 items", MessageOf<EListError>([&] { L.LoadFromStream(Short); }));
  EXPECT_EQ((std::vector<int32_t>{9, 10}), L.Values());
}

TEST(ListStream, Files) {
  testenv::TempDir Dir;
  TIntItems L;
  for (int32_t V : {3, 2, 1}) L.AddValue(V);
  L.SaveToFile(Dir / "items.bin");
  // 16 bytes: the 4-byte count plus three 4-byte items.
  EXPECT_EQ(16u, testenv::ReadFileBytes(Dir / "items.bin").size());
  TIntItems Back;
  Back.LoadFromFile(Dir / "items.bin");
  EXPECT_EQ(L.Values(), Back.Values());
  // A missing file raises EFOpenError rather than EListError.
  EXPECT_THROW(Back.LoadFromFile(Dir / "missing.bin"), EFOpenError);
}
