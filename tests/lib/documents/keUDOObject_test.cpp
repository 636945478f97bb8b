/*
 * Checks the UDO object: access to members by name, with optional kind filters; typed getters with
 * defaults; setters that keep or change a member's kind; puts in place; removal and extraction;
 * paths with quoting and escapes; construction from name/value lists; and deep cloning. Most tests
 * start from Sample(), a fixed eight-member object, while others build their own with
 * CreateUDOObject. Error texts are read through testenv::MessageOf.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEnv.h"
#include "keUDO.h"

using testenv::MessageOf;

namespace {

// {s: "text", i: 4, l: 5000000000, f: 2.5, b: true, n: null, a: [1, 2, 3], o: {k: "v"}}
std::unique_ptr<TUDOObject> Sample() {
  // Members keep this order, so the positions are s 0, i 1, l 2, f 3, b 4, n 5, a 6 and o 7.
  return CreateUDOObject({"s", "text", "i", 4, "l", int64_t(5000000000), "f", 2.5, "b", true, "n", nullptr, "a",
                          CreateUDOArray({1, 2, 3}).release(), "o", CreateUDOObject({"k", "v"}).release()});
}

TEST(UDOObject, MembersByName) {
  auto O = Sample();
  EXPECT_EQ(8, O->Count());
  EXPECT_EQ(u"l", O->Names(2));
  EXPECT_EQ(udotInt64, O->Types(u"l"));
  // Member returns the same pointer as position 6.
  EXPECT_EQ(O->GetItem(6), O->Member(u"a"));
  // Member raises on an unknown name, quoting it in the message.
  EXPECT_EQ("Unknown object member: \"x\"", MessageOf<EUDO>([&] { (void)O->Member(u"x"); }));
  EXPECT_EQ("Unknown object member: \"ключ\"", MessageOf<EUDO>([&] { (void)O->Types(u"ключ"); }));
  // Find returns nullptr instead, and its lookup is case sensitive.
  EXPECT_EQ(nullptr, O->Find(u"S"));
  // Given a kind or a set of kinds, Find returns nullptr when the member's kind is not among them.
  EXPECT_EQ(O->Member(u"i"), O->Find(u"i", udotInteger));
  EXPECT_EQ(nullptr, O->Find(u"i", udotInt64));
  EXPECT_EQ(O->Member(u"l"), O->Find(u"l", {udotInteger, udotInt64}));
  TUDOData* D = O->GetItem(0);
  // The output overload sets D to nullptr on a miss and returns false.
  EXPECT_FALSE(O->Find(u"none", D));
  EXPECT_EQ(nullptr, D);
  // A present null member is found as a value of kind udotNull.
  EXPECT_TRUE(O->Find(u"n", D));
  EXPECT_EQ(udotNull, D->DataType());
  EXPECT_EQ("Cannot convert data from object value", MessageOf<EUDO>([&] { (void)O->AsString(); }));
  EXPECT_EQ("Cannot convert data to object value", MessageOf<EUDO>([&] { O->SetAsFloat(1); }));
}

TEST(UDOObject, TypedGettersFallBackToTheDefault) {
  auto O = Sample();
  // A getter returns its default when the member is missing or has another kind; no conversion is
  // made.
  EXPECT_EQ(u"text", O->GetString(u"s", u"d"));
  EXPECT_EQ(u"d", O->GetString(u"i", u"d"));
  EXPECT_EQ(u"d", O->GetString(u"missing", u"d"));
  EXPECT_TRUE(O->GetBoolean(u"b", false));
  // A string member does not read as a Boolean.
  EXPECT_FALSE(O->GetBoolean(u"s", false));
  const struct {
    const char16_t* Name;
    bool Accept;
    int32_t Int;
    int64_t Int64;
    long double Float;
  } Cases[] = {
      // Defaults are -1; Accept widens each getter to the other integer width
      // (GetFloat: to both).
      {u"i", false, 4, -1, -1},          {u"i", true, 4, 4, 4},
      {u"l", false, -1, 5000000000, -1}, {u"l", true, 705032704, 5000000000, 5000000000},
      {u"f", false, -1, -1, 2.5},        {u"f", true, -1, -1, 2.5},
      {u"s", true, -1, -1, -1},
  };
  // For l with Accept, GetInteger keeps the low 32 bits, giving 705032704.
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Int, O->GetInteger(C.Name, -1, C.Accept)) << C.Accept;
    EXPECT_EQ(C.Int64, O->GetInt64(C.Name, -1, C.Accept)) << C.Accept;
    EXPECT_EQ(C.Float, O->GetFloat(C.Name, -1, C.Accept)) << C.Accept;
  }
  // GetArray and GetObject check the kind as well.
  EXPECT_EQ(O->Member(u"a"), O->GetArray(u"a", nullptr));
  EXPECT_EQ(nullptr, O->GetArray(u"o", nullptr));
  EXPECT_EQ(O->Member(u"o"), O->GetObject(u"o", nullptr));
  EXPECT_EQ(4, O->GetVariant(u"i").VInteger());
  // GetVariant returns a null variant for a missing member.
  EXPECT_TRUE(O->GetVariant(u"missing").IsNull());

  TUDOString* S = nullptr;
  TUDOArray* A = nullptr;
  TUDOInteger* I = nullptr;
  // TryGet sets its output only on success; a failure leaves it as it was.
  EXPECT_TRUE(O->TryGetString(u"s", S));
  EXPECT_EQ(u"text", S->Value());
  EXPECT_FALSE(O->TryGetString(u"i", S));
  EXPECT_EQ(u"text", S->Value());  // untouched
  EXPECT_TRUE(O->TryGetArray(u"a", A));
  EXPECT_EQ(3, A->Count());
  EXPECT_FALSE(O->TryGetInteger(u"l", I));
  EXPECT_EQ(nullptr, I);
}

TEST(UDOObject, SettersKeepOrChangeTypesAsForced) {
  auto O = Sample();
  EXPECT_TRUE(O->SetInteger(u"f", 3, false));  // a float member takes it as a float
  EXPECT_EQ(udotFloat, O->Types(u"f"));
  EXPECT_EQ(3, O->Member(u"f")->AsFloat());
  // Without force, a member of an incompatible kind is left alone and false is returned.
  EXPECT_FALSE(O->SetInteger(u"s", 3, false));
  EXPECT_EQ(u"text", O->GetString(u"s", u""));
  // Force replaces it with a member of the new kind.
  EXPECT_TRUE(O->SetInteger(u"s", 3, true));
  EXPECT_EQ(udotInteger, O->Types(u"s"));
  EXPECT_TRUE(O->SetFloat(u"i", 2.5L, false));  // rounded into the integer member
  EXPECT_EQ(2, O->GetInteger(u"i", 0, false));
  // A missing member is created with the setter's kind.
  EXPECT_TRUE(O->SetInt64(u"new", 7, false));
  EXPECT_EQ(udotInt64, O->Types(u"new"));
  EXPECT_FALSE(O->SetString(u"b", u"x", false));
  EXPECT_TRUE(O->SetString(u"b", u"x", true));
  EXPECT_TRUE(O->SetBoolean(u"b2", true, false));
  // A float argument adds a float member.
  EXPECT_TRUE(O->SetFloat(u"single", 0.5f, false));

  auto* Arr = new TUDOArray;
  EXPECT_FALSE(O->SetArray(u"o", Arr, false));  // the caller keeps Arr
  // The array member a takes Arr, which now has no elements.
  EXPECT_TRUE(O->SetArray(u"a", Arr, false));
  EXPECT_EQ(0, O->GetArray(u"a", nullptr)->Count());
  auto* Obj = new TUDOObject;
  // Forced, the array member a becomes the given object.
  EXPECT_TRUE(O->SetObject(u"a", Obj, true));
  EXPECT_EQ(Obj, O->Member(u"a"));
  EXPECT_TRUE(O->SetObject(u"fresh", new TUDOObject, false));
  // A null object is refused.
  EXPECT_FALSE(O->SetObject(u"none", nullptr, false));
}

TEST(UDOObject, PutsNeedAnExistingMember) {
  auto O = Sample();
  TUDOData* S = O->Member(u"s");
  // A put of the member's own kind keeps its object.
  O->PutString(u"s", u"again");
  EXPECT_EQ(S, O->Member(u"s"));
  // A put of another kind replaces the member.
  O->PutInteger(u"s", 1);
  EXPECT_EQ(udotInteger, O->Types(u"s"));
  O->PutInt64(u"s", 2);
  O->PutBoolean(u"b", false);
  O->PutFloat(u"f", 1.5L);
  // PutFloat makes the integer member i a float 0.25, unlike SetFloat, which rounded into the
  // integer member.
  O->PutFloat(u"i", 0.25f);
  EXPECT_EQ(0.25L, O->Member(u"i")->AsFloat());
  O->PutNull(u"s");
  EXPECT_EQ(udotNull, O->Types(u"s"));
  // Container puts take the given object and replace members of any kind.
  O->PutArray(u"o", new TUDOArray);
  O->PutObject(u"a", new TUDOObject);
  EXPECT_EQ(udotArray, O->Types(u"o"));
  EXPECT_EQ(udotObject, O->Types(u"a"));
  // ConvertMember turns the Int64 5000000000 into its text.
  O->ConvertMember(u"l", udotString);
  EXPECT_EQ(u"5000000000", O->GetString(u"l", u""));
  // Puts and conversions need the member to exist.
  EXPECT_EQ("Unknown object member: \"z\"", MessageOf<EUDO>([&] { O->PutString(u"z", u"v"); }));
  EXPECT_EQ("Unknown object member: \"z\"", MessageOf<EUDO>([&] { O->ConvertMember(u"z", udotNull); }));
  EXPECT_EQ("Unknown object member: \"z\"", MessageOf<EUDO>([&] { O->PutArray(u"z", nullptr); }));
}

TEST(UDOObject, RemovesAndExtracts) {
  auto O = Sample();
  // Extract by name hands the value over and removes the member.
  std::unique_ptr<TUDOData> A = O->Extract(u"a");
  EXPECT_EQ(3, A->Count());
  // A second extract finds nothing.
  EXPECT_EQ(nullptr, O->Extract(u"a"));
  O->Remove(O->Member(u"o"));
  O->Remove(u"s");
  // Removing a missing name is silent.
  O->Remove(u"s");
  O->Remove(A.get());
  // After a, o and s are gone the order is i, l, f, b, n; Delete(0) drops i and Extract(1) takes
  // f, leaving l, b, n.
  O->Delete(0);
  std::unique_ptr<TUDOData> F = O->Extract(1);
  EXPECT_EQ(2.5, F->AsFloat());
  EXPECT_EQ(3, O->Count());
  EXPECT_EQ(u"l", O->Names(0));
  std::vector<std::u16string> Seen;
  // Iterate stops after the first callback that sets Continue to false.
  O->Iterate([&](const std::u16string& Name, TUDOData*, void*, bool& Continue) { Seen.push_back(Name); Continue = false; },
             nullptr);
  EXPECT_EQ((std::vector<std::u16string>{u"l"}), Seen);
}

TEST(UDOObject, FollowsMemberPaths) {
  auto Inner = CreateUDOObject({"c", "deep"});
  // Member names here contain the separator and a quote, and x exists beside "x.y".
  auto O = CreateUDOObject({"a", CreateUDOObject({"b", CreateUDOArray({0, 1, Inner.release()}).release()}).release(),
                            "x.y", CreateUDOObject({"z", "quoted"}).release(), "it's", 5, "x", 6});
  const struct {
    const char16_t* Path;
    const char16_t* Found;  // null: nothing found
    const char16_t* NotFound;
  } Cases[] = {
      {u"a.b[2].c", u"deep", u""},   {u"'x.y'.z", u"quoted", u""}, {u"\"x.y\".z", u"quoted", u""},
      {u"x\\.y.z", u"quoted", u""},  {u"'it''s'", u"5", u""},      {u"..x", u"6", u""},
      {u"a.q.c", nullptr, u"q.c"},   {u"a.b[7]", nullptr, u"[7]"}, {u"a.b.c", nullptr, u".c"},
      {u"x.y", nullptr, u".y"},
  };
  // Single or double quotes enclose a name, a backslash escapes the separator, a doubled quote
  // stands for one quote, and leading separators are skipped; on failure NotFound keeps the rest
  // of the path from the failing step, including its separator when the step applies a member name
  // to a non-object.
  for (const auto& C : Cases) {
    std::u16string NotFound = u"?";
    TUDOData* D = O->FindPath(C.Path, NotFound, u'.');
    if (C.Found) {
      ASSERT_NE(nullptr, D) << testing::PrintToString(std::u16string(C.Path));
      EXPECT_EQ(C.Found, D->AsString());
    } else {
      EXPECT_EQ(nullptr, D) << testing::PrintToString(std::u16string(C.Path));
    }
    EXPECT_EQ(C.NotFound, NotFound) << testing::PrintToString(std::u16string(C.Path));
  }
  // Empty and separator-only paths both resolve to the object itself.
  EXPECT_EQ(O.get(), O->FindPath(u"", u'.'));
  EXPECT_EQ(O.get(), O->FindPath(u"..", u'.'));
  // The separator is a parameter, and index brackets still work with '/'.
  EXPECT_EQ(u"deep", O->FindPath(u"a/b[2]/c", u'/')->AsString());
}

TEST(UDOObject, ConstructorTakesNameValuePairs) {
  // Names may be narrow strings, chars or std::string.
  auto O = CreateUDOObject({"a", 1, 'b', u"ж", std::string("c"), 2.5, "a", 3});
  EXPECT_EQ(3, O->Count());
  EXPECT_EQ(3, O->GetInteger(u"a", 0, false));  // a repeated name replaces the value
  EXPECT_EQ(u"ж", O->GetString(u"b", u""));
  // An odd count raises; names must be non-empty narrow strings or chars, and positions in the
  // message count from 1, so the empty name at list index 2 is pos 3.
  EXPECT_EQ("TUDOObject must be constructed with name,value pairs",
            MessageOf<EUDO>([] { (void)CreateUDOObject({"a", 1, "b"}); }));
  EXPECT_EQ("TUDOObject constructor element name at pos 1 is not a string",
            MessageOf<EUDO>([] { (void)CreateUDOObject({1, 2}); }));
  EXPECT_EQ("TUDOObject constructor element name at pos 3 is not a string",
            MessageOf<EUDO>([] { (void)CreateUDOObject({"a", 1, "", 2}); }));
  EXPECT_EQ("TUDOObject constructor element name at pos 1 is not a string",
            MessageOf<EUDO>([] { (void)CreateUDOObject({u"wide", 2}); }));
  // Given objects are freed with the failing constructor, wherever they stand.
  auto* Kept = new TUDOArray;
  auto* Later = new TUDOObject;
  // The wide char is the fourth element and has no mapping, so it fails after Kept and before
  // Later.
  EXPECT_EQ("Unknown type in UDO-Object constructor: 9",
            MessageOf<EUDO>([&] { (void)CreateUDOObject({"k", Kept, "w", u'w', "l", Later}); }));
  auto* Odd = new TUDOInteger(1);
  // An odd count raises even when the list ends in a name that follows an object.
  EXPECT_EQ("TUDOObject must be constructed with name,value pairs",
            MessageOf<EUDO>([&] { (void)CreateUDOObject({"k", Odd, "x"}); }));
}

TEST(UDOObject, ClonesDeeplyInOrder) {
  auto O = Sample();
  std::unique_ptr<TUDOData> C = O->Clone();
  auto& Copy = dynamic_cast<TUDOObject&>(*C);
  ASSERT_EQ(O->Count(), Copy.Count());
  for (int32_t I = 0; I < O->Count(); ++I) {
    EXPECT_EQ(O->Names(I), Copy.Names(I));
    // Every member is a new object of the same kind, in the same order.
    EXPECT_NE(O->GetItem(I), Copy.GetItem(I));
    EXPECT_EQ(O->GetItem(I)->DataType(), Copy.GetItem(I)->DataType());
  }
  // Changing a nested object of the copy leaves the original's nested object as it was.
  Copy.GetObject(u"o", nullptr)->PutString(u"k", u"changed");
  EXPECT_EQ(u"v", O->GetObject(u"o", nullptr)->GetString(u"k", u""));
  // Clear empties only the copy.
  Copy.Clear();
  EXPECT_EQ(0, Copy.Count());
  EXPECT_EQ(8, O->Count());
}

}  // namespace
