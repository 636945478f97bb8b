/*
 * Exercises the UDO array container through its public calls: adding and inserting values of each
 * scalar kind, refusing a pointer it already holds, following index paths, replacing, converting
 * and extracting elements, searching object rows by member value, and deep cloning. The local
 * Texts helper flattens an array into strings, so a whole content can be checked in one assertion.
 * Error cases go through testenv::MessageOf, which runs a lambda and returns the message of the
 * expected exception type. A last test drives the matrix class only through its cell creation and
 * release callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEnv.h"
#include "Unicode.h"
#include "keUDO.h"

using testenv::MessageOf;

namespace {

// The elements' texts: "-" for null, "[n]" and "{n}" for containers of n elements.
std::vector<std::u16string> Texts(const TUDOArray& A) {
  std::vector<std::u16string> R;
  for (int32_t I = 0; I < A.Count(); ++I) {
    const TUDOData* E = A[I];
    // E can be a null pointer, so the count is read only when an object exists; N stays empty for
    // a null slot, and the udotNull case never uses it.
    const std::u16string N = E ? SysToWide(std::to_string(E->Count())) : u"";
    // The kind comes from UDOTypeOf rather than from a call on E, which lets a null slot reach the
    // udotNull case without being dereferenced.
    switch (UDOTypeOf(E)) {
      case udotNull: R.push_back(u"-"); break;
      case udotArray: R.push_back(u"[" + N + u"]"); break;
      case udotObject: R.push_back(u"{" + N + u"}"); break;
      // Scalars print through AsString, so integers, floats and Booleans appear in their text
      // form, such as "2.5" or "true".
      default: R.push_back(E->AsString());
    }
  }
  return R;
}

TEST(UDOArray, AddsValuesOfEveryKind) {
  TUDOArray A;
  // Add returns the index of the new element; with no argument it appends a null element.
  EXPECT_EQ(0, A.Add());
  // A narrow string literal is read as UTF-8 text and becomes a string element, not a pointer or a
  // Boolean.
  EXPECT_EQ(1, A.Add("текст"));
  EXPECT_EQ(2, A.Add(u"ж"));
  EXPECT_EQ(3, A.Add(true));
  EXPECT_EQ(4, A.Add(7));
  // The int64_t argument type selects udotInt64, even for a value that a double could also hold.
  EXPECT_EQ(5, A.Add(int64_t(1) << 40));
  EXPECT_EQ(6, A.Add(0.5));
  EXPECT_EQ(7, A.Add(1.2345678f));
  EXPECT_EQ(8, A.Add(std::make_unique<TUDOArray>()));
  const TUDOType Types[] = {udotNull,    udotString, udotString, udotBoolean, udotInteger,
                            udotInt64, udotFloat,  udotFloat,  udotArray};
  // Types(I) reports the kind of element I; the streamed index names the failing position.
  for (int32_t I = 0; I < A.Count(); ++I) EXPECT_EQ(Types[I], A.Types(I)) << I;
  EXPECT_EQ(u"текст", A[1]->AsString());
  EXPECT_EQ(1.234568f, float(A[7]->AsFloat()));
  // Insert accepts positions 0 through Count(), and inserting at Count() appends, as the next call
  // does.
  A.Insert(0, u"first");
  A.Insert(A.Count(), 9);
  EXPECT_EQ(u"first", A[0]->AsString());
  EXPECT_EQ(9, A[A.Count() - 1]->AsInteger());
  // After nine adds and two inserts Count() is 11, so 12 lies past the append position and raises
  // EListError with the index in its text.
  EXPECT_EQ("List index (12) out of bounds", MessageOf<EListError>([&] { A.Insert(12, 1); }));
  // GetItem checks bounds as well, so a negative index raises instead of reading outside the list.
  EXPECT_EQ("List index (-1) out of bounds", MessageOf<EListError>([&] { (void)A.GetItem(-1); }));
}

TEST(UDOArray, RefusesTheSameObjectTwice) {
  TUDOArray A;
  // The array takes these raw pointers over once added; the test frees none of them.
  auto* Obj = new TUDOObject;
  auto* Arr = new TUDOArray;
  auto* Num = new TUDOInteger(1);
  A.Add(Obj);
  A.Add(Arr);
  A.Add(Num);
  // A pointer the array already holds raises EUDO, and the message names its kind: object, array
  // or other data.
  EXPECT_EQ("Adding the same object to an array twice is not allowed", MessageOf<EUDO>([&] { A.Add(Obj); }));
  EXPECT_EQ("Adding the same array to an array twice is not allowed", MessageOf<EUDO>([&] { A.Insert(0, Arr); }));
  EXPECT_EQ("Adding the same data to an array twice is not allowed", MessageOf<EUDO>([&] { A.Add(Num); }));
  // None of the refused calls changed the array, including the Insert.
  EXPECT_EQ(3, A.Count());
  EXPECT_EQ(3, A.Add(std::make_unique<TUDOObject>()));  // an equal but other object
}

TEST(UDOArray, FollowsIndexPaths) {
  TUDOArray A;
  auto Obj = std::make_unique<TUDOObject>();
  Obj->Add(u"name", u"first");
  A.Add(std::move(Obj));
  A.Add(2);
  // Each case gives a path, the expected text of the element found, and what FindPath leaves in
  // NotFound: the unresolved rest of the path, or empty on success.
  const struct {
    const char16_t* Path;
    const char16_t* Found;  // null: nothing found
    const char16_t* NotFound;
  } Cases[] = {
      {u"[1]", u"2", u""},          {u"[0].name", u"first", u""},  {u"[2]", nullptr, u"[2]"},
      {u"[x]", nullptr, u"[x]"},    {u"[-1]", nullptr, u"[-1]"},   {u"[]", nullptr, u"[]"},
      {u"[1", nullptr, u"[1"},      {u"[$1]", u"2", u""},          {u"[0].age", nullptr, u"age"},
      {u"[5000000000]", nullptr, u"[5000000000]"}, {u"name", nullptr, u"name"}, {u"[1][0]", nullptr, u"[0]"},
  };
  // In the table, "[$1]" shows the index accepts the $ prefix that string-to-integer reading also
  // takes, "[5000000000]" fails because it exceeds 32 bits, "[1][0]" stops at the scalar 2 and
  // leaves "[0]", and a missing member leaves its name without the separator, as "age" shows.
  for (const auto& C : Cases) {
    std::u16string NotFound = u"?";
    // NotFound starts as "?", so every case proves that FindPath overwrites it, clearing it on
    // success.
    TUDOData* D = A.FindPath(C.Path, NotFound, u'.');
    if (C.Found) {
      ASSERT_NE(nullptr, D) << testing::PrintToString(std::u16string(C.Path));
      EXPECT_EQ(C.Found, D->AsString());
    } else {
      EXPECT_EQ(nullptr, D);
    }
    EXPECT_EQ(C.NotFound, NotFound);
  }
  // An empty path resolves to the array itself; this overload has no NotFound output.
  EXPECT_EQ(&A, A.FindPath(u"", u'.'));
}

TEST(UDOArray, SetItemAppendsAtCountAndReplacesElsewhere) {
  TUDOArray A;
  // SetItem at Count() appends, so index 0 on the empty array and then index 1 grow it to two
  // elements.
  A.SetItem(0, new TUDOInteger(1));
  A.SetItem(1, new TUDOInteger(2));
  A.SetItem(0, new TUDOString(u"one"));  // the old element is freed
  // Setting nullptr leaves a null element, which Texts prints as "-" and Types reports as
  // udotNull.
  A.SetItem(1, nullptr);
  EXPECT_EQ((std::vector<std::u16string>{u"one", u"-"}), Texts(A));
  EXPECT_EQ(udotNull, A.Types(1));
  // With Count() at 2, index 3 lies beyond the append position and raises.
  EXPECT_EQ("List index (3) out of bounds", MessageOf<EListError>([&] { A.SetItem(3, nullptr); }));
}

TEST(UDOArray, ConvertsElementsInPlace) {
  TUDOArray A;
  A.Add(u"12");
  A.Add(u"a");
  A.Add(2.5);
  // List() reaches the underlying pointer list, so this appends a bare null pointer and bypasses
  // the array's own Add.
  A.List().Add(nullptr);
  // ConvertItem replaces the element with one of the requested kind built from the old value, so
  // "12" becomes the integer 12.
  A.ConvertItem(0, udotInteger);
  EXPECT_EQ(udotInteger, A.Types(0));
  EXPECT_EQ(12, A[0]->AsInteger());
  TUDOData* Before = A[1];
  // A failed conversion raises EConvertError and leaves the original element object in place.
  EXPECT_EQ("\"a\" is an invalid integer", MessageOf<EConvertError>([&] { A.ConvertItem(1, udotInteger); }));
  EXPECT_EQ(Before, A[1]);
  // Converting to udotUnknown, or to the kind the element already has, keeps the same object, as
  // the next check shows.
  A.ConvertItem(1, udotUnknown);
  A.ConvertItem(1, udotString);
  EXPECT_EQ(Before, A[1]);
  // A float converted to a string takes the float text form, giving "2.5".
  A.ConvertItem(2, udotString);
  EXPECT_EQ(u"2.5", A[2]->AsString());
  // Even the text "a" converts to an object element.
  A.ConvertItem(1, udotObject);
  EXPECT_EQ(udotObject, A.Types(1));
  // The bare null pointer at index 3 cannot become a scalar and raises the same error a null value
  // does.
  EXPECT_EQ("Cannot convert data from Null value", MessageOf<EUDO>([&] { A.ConvertItem(3, udotString); }));
  // Containers can still be made from that null slot.
  A.ConvertItem(3, udotArray);
  EXPECT_EQ(udotArray, A.Types(3));
  // PutNull turns any element back into a null.
  A.PutNull(3);
  EXPECT_EQ(udotNull, A.Types(3));
}

TEST(UDOArray, PutsKeepAnElementOfTheTypeAndReplaceOthers) {
  TUDOArray A;
  A.Add(u"x");
  A.Add(u"y");
  TUDOData* Kept = A[0];
  // A put on an element that already has the target kind sets its value in place, so the pointer
  // kept above stays valid.
  A.PutString(0, u"z");
  EXPECT_EQ(Kept, A[0]);
  EXPECT_EQ(u"z", A[0]->AsString());
  // A put of another kind replaces the element with a new one of that kind.
  A.PutInteger(1, 5);
  EXPECT_EQ(udotInteger, A.Types(1));
  A.PutInt64(1, 6);
  // Element 0 goes from string to float to Boolean and element 1 from integer to Int64, each put
  // replacing as needed.
  A.PutFloat(0, 0.1f);
  A.PutBoolean(0, false);
  EXPECT_EQ((std::vector<std::u16string>{u"false", u"6"}), Texts(A));
  A.PutFloat(1, 0.1f);
  // PutFloat keeps the single's binary value, so 0.1f reads back as 0.10000000149: twelve decimals
  // with the trailing zero dropped.
  EXPECT_EQ(u"0.10000000149", A[1]->AsString());
  A.PutArray(0, new TUDOArray);
  // PutObject with nullptr leaves a bare null pointer in the slot.
  A.PutObject(1, nullptr);
  EXPECT_EQ(udotArray, A.Types(0));
  EXPECT_EQ(nullptr, A[1]);
}

TEST(UDOArray, ExtractHandsOverWhatDeleteFrees) {
  // The braced list builds the integer elements 1, 2 and 3.
  TUDOArray A({1, 2, 3});
  // Extract by index removes the element and hands ownership to the caller without freeing it.
  std::unique_ptr<TUDOData> Two = A.Extract(1);
  EXPECT_EQ(2, Two->AsInteger());
  // After the first extract, index 1 holds 3, and Extract by pointer finds it there.
  std::unique_ptr<TUDOData> Three = A.Extract(A[1]);
  EXPECT_EQ(3, Three->AsInteger());
  // A pointer that is no longer in the array yields nullptr.
  EXPECT_EQ(nullptr, A.Extract(Two.get()));
  A.Add(4);
  // Remove by pointer returns the element's former index, or -1 when the pointer is absent.
  EXPECT_EQ(1, A.Remove(A[1]));
  EXPECT_EQ(-1, A.Remove(Two.get()));
  A.Delete(0);
  EXPECT_EQ(0, A.Count());
}

TEST(UDOArray, FindsObjectsByMemberValue) {
  // Rows holds objects at 0, 2 and 3 and the scalar 5 at 1; row 3 stores id as Int64 and repeats
  // the name "a", "on" and "w" of row 0.
  auto Rows = CreateUDOArray({CreateUDOObject({"id", 1, "name", "a", "on", true, "w", 0.5}).release(), 5,
                              CreateUDOObject({"id", 2, "name", "b", "on", false, "w", 1.5}).release(),
                              CreateUDOObject({"id", int64_t(3), "name", "a", "on", true, "w", 0.5}).release()});
  // FindObject(name, value, start) scans from start and passes over non-object elements such as
  // the 5 at index 1.
  EXPECT_EQ(Rows->GetItem(2), Rows->FindObject(u"id", 2, 0));
  EXPECT_EQ(Rows->GetItem(0), Rows->FindObject(u"name", u"a", 0));
  // A start of 1 passes row 0, so the second "a" row is found.
  EXPECT_EQ(Rows->GetItem(3), Rows->FindObject(u"name", u"a", 1));
  EXPECT_EQ(Rows->GetItem(2), Rows->FindObject(u"on", false, 0));
  EXPECT_EQ(Rows->GetItem(2), Rows->FindObject(u"w", 1.5, 0));
  EXPECT_EQ(Rows->GetItem(3), Rows->FindObject(u"id", int64_t(3), 0));
  EXPECT_EQ(nullptr, Rows->FindObject(u"id", 3, 0));  // an Int64 member is no integer
  // A start of 4 equals Count(), so nothing is scanned.
  EXPECT_EQ(nullptr, Rows->FindObject(u"id", 1, 4));
  // A scanned object that lacks the member raises, while a member with a different value only
  // fails to match.
  EXPECT_EQ("Unknown object member: \"size\"", MessageOf<EUDO>([&] { (void)Rows->FindObject(u"size", 1, 0); }));
}

TEST(UDOArray, ConstructorTakesEveryGivenObject) {
  auto* Sub = new TUDOArray({u"x"});
  // The constructor accepts ints, narrow and wide strings, Booleans, doubles, int64, nullptr,
  // chars and UDO pointers, each becoming one element.
  TUDOArray A({1, "a", u"b", true, 2.5, int64_t(5), nullptr, 'c', Sub});
  EXPECT_EQ((std::vector<std::u16string>{u"1", u"a", u"b", u"true", u"2.5", u"5", u"-", u"c", u"[1]"}), Texts(A));
  // A given UDO pointer is stored as is, not copied.
  EXPECT_EQ(Sub, A[8]);

  // A failing element: the objects given before and after it are freed
  // (the leak checker of the sanitizer build watches this).
  int Local = 0;
  auto* Before = new TUDOInteger(1);
  auto* After = new TUDOObject;
  // The error comes from the void pointer in second place, before the repeated After is reached.
  EXPECT_EQ("Cannot add non-nil pointer to UDO-Array",
            MessageOf<EUDO>([&] { TUDOArray({Before, static_cast<const void*>(&Local), After, After}); }));
  auto* Twice = new TUDOString(u"t");
  // A pointer repeated within one list raises the same error as a second Add.
  EXPECT_EQ("Adding the same data to an array twice is not allowed",
            MessageOf<EUDO>([&] { TUDOArray({Twice, Twice}); }));
}

TEST(UDOArray, ClonesDeeply) {
  // Element 1 is a nested array holding "inner".
  TUDOArray A({1, CreateUDOArray({u"inner"}).release()});
  // A bare null pointer in slot 2 checks that Clone copies a null slot as null.
  A.List().Add(nullptr);
  std::unique_ptr<TUDOData> C = A.Clone();
  ASSERT_EQ(3, C->Count());
  // Changing the clone's nested array leaves the original's nested array as it was, so nested
  // containers are copied too.
  C->GetItem(1)->SetItem(0, new TUDOString(u"changed"));
  EXPECT_EQ(u"inner", A[1]->GetItem(0)->AsString());
  // Scalars are copied into new objects as well.
  EXPECT_NE(A[0], C->GetItem(0));
  EXPECT_EQ(nullptr, C->GetItem(2));
  // Clear empties only the clone.
  C->Clear();
  EXPECT_EQ(0, C->Count());
}

TEST(UDOArray, IteratesSortsAndRefusesScalarAccess) {
  TUDOArray A({3, 1, 2});
  std::vector<int32_t> Seen;
  // Iterate calls the callback for each element in order, passing the user pointer, and stops
  // after a call that sets Continue to false.
  A.Iterate(
      [&](TUDOData* Item, void* Data, bool& Continue) {
        Seen.push_back(Item->AsInteger());
        // Continue turns false at the element 1, so the 2 is never visited.
        Continue = Item->AsInteger() != 1;
        EXPECT_EQ(&Seen, Data);
      },
      &Seen);
  EXPECT_EQ((std::vector<int32_t>{3, 1}), Seen);
  // Sort takes a comparator that returns a negative, zero or positive value, here the difference
  // of the two integers.
  A.Sort([](const TUDOData* X, const TUDOData* Y) { return X->AsInteger() - Y->AsInteger(); });
  EXPECT_EQ((std::vector<std::u16string>{u"1", u"2", u"3"}), Texts(A));
  // From 1, 2, 3, Exchange(0, 2) gives 3, 2, 1, and Move(0, 1) takes the 3 out and reinserts it at
  // 1, giving 2, 3, 1.
  A.Exchange(0, 2);
  A.Move(0, 1);
  EXPECT_EQ((std::vector<std::u16string>{u"2", u"3", u"1"}), Texts(A));
  // An array as a whole has no scalar value, so typed reads and writes raise EUDO.
  EXPECT_EQ("Cannot convert data from array value", MessageOf<EUDO>([&] { (void)A.AsInt64(); }));
  EXPECT_EQ("Cannot convert data to array value", MessageOf<EUDO>([&] { A.SetAsVariant(Variant(1)); }));
}

}  // namespace

TEST(UDOMatrix, CellsAreTheDataObjectsItsEventsMake) {
  TUDOMatrix M;
  int32_t Released = 0;
  // OnCreateItem is called for each cell with its column and row; the value Col + 10 * Row makes
  // each position recognisable.
  M.OnCreateItem = [](TMatrix&, int32_t Col, int32_t Row) -> void* { return new TUDOInteger(Col + 10 * Row); };
  // OnReleaseItem receives each cell pointer and must free it; the counter records how many cells
  // were released.
  M.OnReleaseItem = [&](TMatrix&, void* P) {
    delete static_cast<TUDOData*>(P);
    ++Released;
  };
  // Resize(3, 2) makes 3 columns and 2 rows, six cells in all.
  M.Resize(3, 2);
  // Cells(2, 1) is column 2 of row 1, whose value is 2 + 10 * 1 = 12.
  EXPECT_EQ(12, M.Cells(2, 1)->AsInteger());
  // Items addresses cells linearly; item 1 holds the value 1, which is column 1 of row 0, so
  // storage runs row by row.
  EXPECT_EQ(1, M.Items(1)->AsInteger());
  // Cells(0, 2) maps to linear index 2 * 3 + 0 = 6, one past the six cells.
  EXPECT_EQ("List index (6) out of bounds", MessageOf<EListError>([&] { (void)M.Cells(0, 2); }));
  M.Clear();
  // Clear releases every cell through the event.
  EXPECT_EQ(6, Released);
}
