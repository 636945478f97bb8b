/*
 * Exercises the tag-attribute list: its lookup that ignores the case of a name, its getters that
 * strip quotes and read typed values, and how a list is built, copied and written out. Most lists
 * come from the real tokenizer through AttributesOf, so each check also covers how the parser
 * names and stores what it reads. The typed and Boolean tables build lists with Add instead, so
 * that one value at a time reaches every getter. Stored names keep the case in which they were
 * written, beside an upper form used for lookups.
 */
#include "keHDocUtilsAttributes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes.h"
#include "MarkupTestSupport.h"
#include "TestEnv.h"
#include "keHDocReaderParser.h"

using markuptest::U16;
using testenv::Hex;
using testenv::MessageOf;

namespace {

// The attributes of the first tag of Markup, as the tokenizer reads them.
TTagAttributeList AttributesOf(const std::string& Markup) {
  THTextParser P;
  TTagAttributeList Result;
  // Only the first non-empty list is copied, because the IsEmpty check stops later tags from
  // overwriting it; a first tag with no attributes leaves Result empty, so a later tag's list
  // would be taken.
  P.OnTag = [&](THTextParser&, const std::string&, TTagType, std::unique_ptr<TTagAttributeList>& A) {
    if (A && Result.IsEmpty()) Result = *A;
  };
  P.ParseText(U16(Markup));
  return Result;
}

}  // namespace

TEST(TagAttributes, LookupIgnoresTheCaseOfTheName) {
  // Two spellings of one name, then a name whose letters lie outside a..z, which checks that
  // raising the case touches nothing else.
  TTagAttributeList A = AttributesOf("<t Mark=low mark=second Ім'я=x>");
  // Every case form finds index 0, the first match, although index 1 has the same upper name.
  EXPECT_EQ(0, A.IndexOfName("mark"));
  EXPECT_EQ(0, A.IndexOfName("MARK"));
  EXPECT_EQ(0, A.IndexOfName("Mark"));
  // A prefix is no match: names compare whole.
  EXPECT_EQ(-1, A.IndexOfName("mar"));
  EXPECT_TRUE(A.HasName("MaRk"));
  EXPECT_EQ(u"low", A.GetValue("MARK"));  // the first of two
  EXPECT_EQ("Mark", A.GetItem(0)->Name);
  EXPECT_EQ("MARK", A.GetItem(0)->UpperName);
  // Only a..z are raised: other letters must be written in their case.
  EXPECT_EQ("Ім'я", A.GetItem(2)->UpperName);
  // Since those letters are not raised, only the form as written finds the name; a lower-case
  // first letter gives -1.
  EXPECT_EQ(2, A.IndexOfName("Ім'я"));
  EXPECT_EQ(-1, A.IndexOfName("ім'я"));
  // The written-name lookup is given an upper-case key here and, like IndexOfName, rejects a
  // prefix.
  EXPECT_EQ(0, A.IndexOfWrittenName("MARK"));
  EXPECT_EQ(-1, A.IndexOfWrittenName("mar"));
  // An index out of range on either side raises EListError, with the index in its message.
  EXPECT_EQ("List index (3) out of bounds", MessageOf<EListError>([&] { (void)A.GetItem(3); }));
  EXPECT_EQ("List index (-1) out of bounds", MessageOf<EListError>([&] { A.Delete(-1); }));
  std::u16string V = u"stale";
  // GetValueAt reports failure and empties the output rather than leaving the old text in it.
  EXPECT_FALSE(A.GetValueAt(3, V));
  EXPECT_EQ(u"", V);
  EXPECT_FALSE(A.TryGetRawValue("none", V));
}

TEST(TagAttributes, ValuesComeWithAndWithoutTheirExtraQuotes) {
  // Each value has an outer pair of quotes and an inner one; the inner pair is stripped only when
  // both ends are the same quote character, as a, b and d show, while c has one quote and e two
  // different ones.
  TTagAttributeList A = AttributesOf("<t a=\"'x'\" b='`y`' e='«y»' c=\"`z\" d=\"''\" type=\"L\">");
  std::u16string Raw;
  // TryGetRawValue gives the value with its inner quotes still on.
  EXPECT_TRUE(A.TryGetRawValue("A", Raw));
  EXPECT_EQ(u"'x'", Raw);
  EXPECT_EQ(u"x", A.GetValue("a"));
  EXPECT_EQ(u"y", A.GetValue("B"));
  EXPECT_EQ(u"«y»", A.GetValue("E"));  // two different quote characters
  EXPECT_EQ(u"`z", A.GetValue("c"));
  // A value that is nothing but an inner pair strips to empty, the same result as an absent name.
  EXPECT_EQ(u"", A.GetValue("d"));
  EXPECT_EQ(u"", A.GetValue("absent"));
  EXPECT_EQ("y", A.GetValueUTF8("b"));
  EXPECT_EQ("x", A.GetValueAnsi("a"));
  // GetValueChar gives the first unit of the stripped value, and NUL for both an absent and an
  // empty one.
  EXPECT_EQ(u'L', A.GetValueChar("TYPE"));
  EXPECT_EQ(u'\0', A.GetValueChar("absent"));
  EXPECT_EQ(u'\0', A.GetValueChar("d"));
}

TEST(TagAttributes, TypedGettersWithTheirDefaults) {
  // Integer getters are called with the default 7 and the float getter with 0.5, so a row that
  // expects the default marks a rejected value.
  struct Case {
    const char* Value;  // null: absent
    int32_t Int;
    int64_t Int64;
    double Float;
  } Cases[] = {
      {nullptr, 7, 7, 0.5},
      {"", 7, 7, 0.5},
      {"12a", 7, 7, 0.5},
      {" 12", 12, 12, 12},
      {"-5", -5, -5, -5},
      {"+5", 5, 5, 5},
      {"$1F", 31, 31, 0.5},
      {"0x10", 16, 16, 0.5},
      {"1.5", 7, 7, 1.5},
      {"1,5", 7, 7, 0.5},
      {"-2.5e3", 7, 7, -2500},
      {"2147483648", 7, 2147483648LL, 2147483648.0},
      {"1e400", 7, 7, 0.5},
  };
  // The rows show the rules: a leading space and a sign are read; $ and 0x are hex for integers
  // but rejected as floats; only a dot separates decimals; 2147483648 does not fit 32 bits and
  // falls back to 7 there, yet fits 64 bits; 1e400 is beyond double range and falls back to 0.5.
  for (const Case& C : Cases) {
    TTagAttributeList A;
    // Leaving the list empty covers the absent case.
    if (C.Value != nullptr) A.Add("count", U16(C.Value));
    const std::string Tag = C.Value ? C.Value : "(absent)";
    EXPECT_EQ(C.Int, A.GetInteger("COUNT", 7)) << Tag;
    EXPECT_EQ(C.Int64, A.GetInt64("COUNT", 7)) << Tag;
    EXPECT_EQ(C.Float, A.GetFloat("COUNT", 0.5)) << Tag;
  }
}

TEST(TagAttributes, BooleanGetters) {
  struct Case {
    const char* Value;  // null: absent
    bool Get;           // GetBoolean with the default true
    int Try;            // TryGetBoolean: -1 fails, else the value
  } Cases[] = {
      {nullptr, true, -1}, {"", true, -1},    {"1", true, 1},      {"yes", true, -1},  {"Ok", true, -1},
      {"x", true, -1},     {"VALID", true, -1}, {"0", false, 0},   {"no", false, -1},  {"2", false, 1},
      {"true", true, 1},   {"False", false, 0}, {"maybe", false, -1},
  };
  for (const Case& C : Cases) {
    TTagAttributeList A;
    if (C.Value != nullptr) A.Add("DownOnHit", U16(C.Value));
    const std::string Tag = C.Value ? C.Value : "(absent)";
    EXPECT_EQ(C.Get, A.GetBoolean("DOWNONHIT", true)) << Tag;
    // For a non-empty value the default must not matter, so the same result is checked with false;
    // only absent and empty values fall back to it.
    if (C.Value && *C.Value) {
      EXPECT_EQ(C.Get, A.GetBoolean("DOWNONHIT", false)) << Tag;
    }
    bool V = false;
    // Per the table, TryGetBoolean reads only digits and true or false in any case, with 2 read as
    // true, while words such as yes fail.
    const bool Ok = A.TryGetBoolean("downonhit", V);
    EXPECT_EQ(C.Try >= 0, Ok) << Tag;
    if (Ok) {
      EXPECT_EQ(C.Try == 1, V) << Tag;
    }
  }
}

TEST(TagAttributes, AddingCopyingAndText) {
  TTagAttributeList A;
  EXPECT_EQ(0, A.Add("Mark", u"low"));
  EXPECT_EQ(1, A.Add("flag", u""));
  // This Add takes the name and its upper form separately; lookups use the upper form, so "key"
  // finds index 2 while the written name stays x.
  EXPECT_EQ(2, A.Add("x", "KEY", u"v"));
  TTagAttribute Rec{"copy", "COPY", u"1"};
  EXPECT_EQ(3, A.AddCopy(Rec));
  // Each Add form returns the new index, whether the record is copied from a local or handed over
  // as a unique pointer.
  EXPECT_EQ(4, A.Add(std::make_unique<TTagAttribute>(TTagAttribute{"own", "OWN", u"2"})));
  EXPECT_EQ(2, A.IndexOfName("key"));
  // GetText writes each upper name after a space, with =value only for a non-empty value, so flag
  // stands bare; values get no quotes.
  EXPECT_EQ(u" MARK=low FLAG KEY=v COPY=1 OWN=2", A.GetText());
  EXPECT_EQ(" MARK=low FLAG KEY=v COPY=1 OWN=2", A.GetTextUTF8());

  TTagAttributeList B;
  B.Add("old", u"1");
  // Assign replaces B's content, so old is gone, and deleting from B leaves A's five records.
  B.Assign(A);
  EXPECT_EQ(5, B.Count());
  EXPECT_EQ("Mark", B.GetItem(0)->Name);
  B.Delete(0);
  EXPECT_EQ(4, B.Count());
  EXPECT_EQ(5, A.Count());

  TTagAttributeList C;
  C.Add("п", u"я");
  TMemoryStream S8, S16;
  // The Boolean picks which of two encodings is written, and the whole stream is compared byte for
  // byte.
  C.SaveToStream(S8, true);
  C.SaveToStream(S16, false);
  EXPECT_EQ("EF BB BF 20 D0 BF 3D D1 8F",
            Hex(std::string(reinterpret_cast<const char*>(S8.Memory()), static_cast<size_t>(S8.GetSize()))));
  EXPECT_EQ("FF FE 20 00 3F 04 3D 00 4F 04",
            Hex(std::string(reinterpret_cast<const char*>(S16.Memory()), static_cast<size_t>(S16.GetSize()))));
}
