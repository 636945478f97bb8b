/*
 * Exercises TFastList, which maps names of 1 to 255 bytes to 32-bit values, and TFastListItem, the
 * per-character node it is built from, whose root is reached through Root. Lookup wraps Find so
 * each test reads a hit as a number and a miss as nullopt, and it also checks that every failed
 * Find clears the value. The list tests cover case folding, first-value-wins, length limits,
 * truncation and sign widening, the key given to the constructor, and memory accounting. The node
 * tests cover how a node's child and value slot ranges grow, clip and clear.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "keLists.h"
#include "keUtils.h"

namespace {

// The value of Name as a 32-bit number, or nullopt when Find fails.
std::optional<int32_t> Lookup(const TFastList& L, std::string_view Name) {
  // A nonzero sentinel, so the check below proves that Find overwrote Value on failure rather than
  // leaving it as it was.
  void* V = IntToPointer(12345);
  if (!L.Find(Name, V)) {
    EXPECT_EQ(nullptr, V) << "a failed find clears Value";
    return std::nullopt;
  }
  return PointerToInt(V);
}

}  // namespace

TEST(FastList, CaseInsensitiveAndCaseSensitive) {
  // Both lists get the same names. The first constructor argument selects case sensitivity, and
  // the second is the key that Key later reports, 0 here.
  TFastList Insensitive(false, 0), Sensitive(true, 0);
  for (TFastList* L : {&Insensitive, &Sensitive}) {
    EXPECT_TRUE(L->Add("utf-8", IntToPointer(65001)));
    EXPECT_TRUE(L->Add("Abc", IntToPointer(-7)));
  }
  EXPECT_EQ(65001, Lookup(Insensitive, "UTF-8"));
  EXPECT_EQ(65001, Lookup(Insensitive, "uTf-8"));
  EXPECT_EQ(-7, Lookup(Insensitive, "aBC"));
  EXPECT_EQ(std::nullopt, Lookup(Sensitive, "UTF-8"));
  EXPECT_EQ(65001, Lookup(Sensitive, "utf-8"));
  EXPECT_EQ(-7, Lookup(Sensitive, "Abc"));
  EXPECT_EQ(std::nullopt, Lookup(Sensitive, "abc"));
}

TEST(FastList, OnlyAsciiLettersAreFolded) {
  TFastList L(false, 0);
  // Cyrillic a (D0 B0) and A (D0 90) stay different; '[' and '{' too.
  EXPECT_TRUE(L.Add("\xD0\xB0", IntToPointer(1)));
  EXPECT_TRUE(L.Add("{", IntToPointer(2)));
  EXPECT_EQ(std::nullopt, Lookup(L, "\xD0\x90"));
  EXPECT_EQ(1, Lookup(L, "\xD0\xB0"));
  // '[' and '{' differ by 32, as 'A' and 'a' do, but folding only touches letters, so '[' misses.
  EXPECT_EQ(std::nullopt, Lookup(L, "["));
  EXPECT_EQ(2, Lookup(L, "{"));
}

TEST(FastList, FirstValueStays) {
  TFastList L(false, 0);
  EXPECT_TRUE(L.Add("name", IntToPointer(1)));
  // A name already present after folding is still accepted (true), yet the stored value stays 1.
  EXPECT_TRUE(L.Add("NAME", IntToPointer(2)));
  EXPECT_EQ(1, Lookup(L, "name"));
}

TEST(FastList, NameLengthLimits) {
  TFastList L(true, 0);
  // The empty name and a 256-byte name are both refused, so the accepted length range is 1 to 255.
  EXPECT_FALSE(L.Add("", IntToPointer(1)));
  EXPECT_FALSE(L.Add(std::string(256, 'x'), IntToPointer(1)));
  // MemorySize still 0 shows that neither refused Add allocated any slot.
  EXPECT_EQ(0, L.MemorySize()) << "a refused name changes nothing";
  EXPECT_TRUE(L.Add(std::string(255, 'x'), IntToPointer(9)));
  EXPECT_EQ(9, Lookup(L, std::string(255, 'x')));
  EXPECT_EQ(std::nullopt, Lookup(L, std::string(256, 'x')));
  // The 254-byte prefix walks nodes that exist, but it stops on one that holds no value, so it
  // misses.
  EXPECT_EQ(std::nullopt, Lookup(L, std::string(254, 'x')));
  EXPECT_EQ(std::nullopt, Lookup(L, ""));
}

TEST(FastList, ValuesEndOnlyAtTheirLastCharacter) {
  TFastList L(true, 0);
  EXPECT_TRUE(L.Add("ab", IntToPointer(3)));
  // Only the path to 'a' exists here, with no value at its end, so a prefix of a stored name
  // misses.
  EXPECT_EQ(std::nullopt, Lookup(L, "a"));
  EXPECT_EQ(std::nullopt, Lookup(L, "abc"));
  EXPECT_EQ(std::nullopt, Lookup(L, "b"));
  EXPECT_EQ(std::nullopt, Lookup(L, "aa"));
  EXPECT_EQ(3, Lookup(L, "ab"));
  // Adding a prefix and an extension afterwards leaves the value of "ab" untouched.
  EXPECT_TRUE(L.Add("a", IntToPointer(4)));
  EXPECT_TRUE(L.Add("abc", IntToPointer(5)));
  EXPECT_EQ(4, Lookup(L, "a"));
  EXPECT_EQ(3, Lookup(L, "ab"));
  EXPECT_EQ(5, Lookup(L, "abc"));
}

TEST(FastList, ValuesAreCutTo32BitsAndWidenedWithSign) {
  TFastList L(true, 0);
  // 0x100000000 + 42 keeps only its low 32 bits, so 42 comes back.
  EXPECT_TRUE(L.Add("big", QWordToPointer(0x100000000ull + 42)));
  EXPECT_TRUE(L.Add("neg", IntToPointer(-1)));
  EXPECT_EQ(42, Lookup(L, "big"));
  void* V = nullptr;
  ASSERT_TRUE(L.Find("neg", V));
  EXPECT_EQ(IntToPointer(-1), V);
  // The value 0 (also as the low half of a wider number) cannot be stored under key 0.
  EXPECT_FALSE(L.Add("zero", nullptr));
  // Its low 32 bits are 0, so it is refused just like nullptr.
  EXPECT_FALSE(L.Add("zero", QWordToPointer(0x100000000ull)));
  EXPECT_EQ(std::nullopt, Lookup(L, "zero"));
}

TEST(FastList, KeyedValuesComeBackUnchanged) {
  // Values that share bits with the key, the key itself and 0 all survive.
  const int32_t Key = 0x0F0F;
  // A nonzero key, under which 0 and values sharing bits with the key can be stored.
  TFastList L(false, Key);
  const int32_t Values[] = {0, 1, 0x0F0F, 0x0FFF, -1, 0x7FFFFFFF, static_cast<int32_t>(0x80000000u)};
  for (int32_t V : Values) EXPECT_TRUE(L.Add("v" + std::to_string(V), IntToPointer(V)));
  // Lookups use upper-case V against names added with lower-case v, so this also checks folding on
  // a keyed list.
  for (int32_t V : Values) EXPECT_EQ(V, Lookup(L, "V" + std::to_string(V)));
  EXPECT_EQ(std::nullopt, Lookup(L, "v2"));
  EXPECT_EQ(Key, L.Key());
  EXPECT_FALSE(L.CaseSensitive());
}

TEST(FastList, EveryByteValueIsACharacter) {
  TFastList L(true, 0);
  for (int C = 0; C < 256; ++C) {
    // The names p, C, 255-C reach every byte, 0 and 255 included, in both later positions, and all
    // 256 names differ.
    const std::string Name{'p', static_cast<char>(C), static_cast<char>(255 - C)};
    EXPECT_TRUE(L.Add(Name, IntToPointer(C + 1)));
  }
  for (int C = 0; C < 256; ++C) {
    const std::string Name{'p', static_cast<char>(C), static_cast<char>(255 - C)};
    EXPECT_EQ(C + 1, Lookup(L, Name));
  }
  // Node p got one child for each byte value, so its slot range spans all 256.
  EXPECT_EQ(256u, L.Root().GetChild('p')->Children().size());
}

TEST(FastListItem, SlotRangeGrowsBothWays) {
  TFastListItem Node;
  // An empty node has the inverted range Min 255 above Max 0, so GetChild on any byte returns
  // null.
  EXPECT_EQ(255, Node.MinChar());
  EXPECT_EQ(0, Node.MaxChar());
  EXPECT_EQ(nullptr, Node.GetChild('m'));
  EXPECT_EQ(nullptr, Node.GetChild(0));
  EXPECT_EQ(nullptr, Node.GetChild(255));

  // Without a value argument, AddChar returns the child node and creates no values node.
  TFastListItem* M = Node.AddChar('m');
  EXPECT_EQ('m', Node.MinChar());
  EXPECT_EQ('m', Node.MaxChar());
  EXPECT_EQ(1u, Node.Children().size());
  EXPECT_EQ(nullptr, Node.Values()) << "no value, no values node";

  Node.AddChar('a');
  Node.AddChar('z');
  EXPECT_EQ('a', Node.MinChar());
  EXPECT_EQ('z', Node.MaxChar());
  // The slots cover the whole range a..z, 26 of them, although only three hold children.
  EXPECT_EQ(26u, Node.Children().size());
  // Widening the range downwards keeps m's child reachable at 'm'.
  EXPECT_EQ(M, Node.GetChild('m')) << "the child moves with its slot";
  EXPECT_EQ(M, Node.AddChar('m')) << "an existing child is reused";
  EXPECT_EQ(nullptr, Node.GetChild('b'));
  EXPECT_EQ(nullptr, Node.GetChild('`'));
  EXPECT_EQ(nullptr, Node.GetChild('{'));
  // ChildrenSize counts 8 per slot: 8 * 26 = 208.
  EXPECT_EQ(8 * 26, Node.ChildrenSize());

  // c..x lies inside a..z, so no slot is added.
  Node.EnsureRange('c', 'x');
  EXPECT_EQ(26u, Node.Children().size()) << "a covered range changes nothing";
}

TEST(FastListItem, FirstCharacterAtEitherEnd) {
  // 0 and 255 are the ends of the inverted empty range, and a first character at either end must
  // still set both Min and Max to it.
  for (unsigned char C : {0, 255}) {
    TFastListItem Node;
    Node.AddChar(C);
    EXPECT_EQ(C, Node.MinChar());
    EXPECT_EQ(C, Node.MaxChar());
    EXPECT_EQ(1u, Node.Children().size());
    EXPECT_NE(nullptr, Node.GetChild(C));
  }
}

TEST(FastListItem, ValueSlotsKeepTheFirstValue) {
  TFastListItem Node;
  // With a value, AddChar also fills a value slot; the later value 6 for 'q' is ignored.
  Node.AddChar('q', 5);
  ASSERT_NE(nullptr, Node.Values());
  Node.AddChar('q', 6);
  Node.AddChar('c', 0);
  int32_t V = -1;
  EXPECT_TRUE(Node.Values()->GetValue('q', V));
  EXPECT_EQ(5, V);
  EXPECT_TRUE(Node.Values()->GetValue('c', V));
  EXPECT_EQ(0, V);
  EXPECT_FALSE(Node.Values()->GetValue('d', V));
  EXPECT_EQ('c', Node.Values()->MinChar());
  EXPECT_EQ('q', Node.Values()->MaxChar());
  // The value slots span c..q, so 'q' - 'c' + 1 = 15.
  EXPECT_EQ(15u, Node.Values()->Slots().size());
}

TEST(FastListItem, ClearEmptiesTheNodeButKeepsItsValuesNode) {
  TFastListItem Node;
  // A grandchild under x and a value at b give Clear both children and values to drop.
  Node.AddChar('x')->AddChar('y', 1);
  Node.AddChar('b', 2);
  const TFastListValues* Values = Node.Values();
  Node.Clear();
  EXPECT_EQ(255, Node.MinChar());
  EXPECT_EQ(0, Node.MaxChar());
  EXPECT_TRUE(Node.Children().empty());
  EXPECT_EQ(nullptr, Node.GetChild('x'));
  // Clear keeps the same values node object but empties its slots.
  ASSERT_EQ(Values, Node.Values());
  EXPECT_TRUE(Values->Slots().empty());
  int32_t V;
  EXPECT_FALSE(Values->GetValue('b', V));
  // The node is usable again.
  Node.AddChar('b', 3);
  EXPECT_TRUE(Node.Values()->GetValue('b', V));
  EXPECT_EQ(3, V);
}

TEST(FastListItem, EnsureRangeClipsToByteValues) {
  TFastListItem Node;
  // Out-of-range ends are clipped to 0 and 255, which gives 256 slots.
  Node.EnsureRange(-10, 300);
  EXPECT_EQ(0, Node.MinChar());
  EXPECT_EQ(255, Node.MaxChar());
  EXPECT_EQ(256u, Node.Children().size());
  TFastListItem Other;
  // A reversed range (9 above 3) adds nothing.
  Other.EnsureRange(9, 3);
  EXPECT_TRUE(Other.Children().empty());
}

TEST(FastList, MemorySizeCountsChildAndValueSlots) {
  TFastList L(true, 0);
  EXPECT_EQ(0, L.MemorySize());
  // Root: child slot a; node a: child slots b..c, value slots b..c.
  L.Add("ab", IntToPointer(1));
  // 8 bytes each for the root's slot a, node a's child slot b and its value slot b.
  EXPECT_EQ(8 * (1 + 1 + 1), L.MemorySize());
  L.Add("ac", IntToPointer(2));
  // Node a's child and value ranges widen to b..c, so the count becomes 1 + 2 + 2 slots.
  EXPECT_EQ(8 * (1 + 2 + 2), L.MemorySize());
  // Root gains a value slot for a (its child slot exists already).
  L.Add("a", IntToPointer(3));
  EXPECT_EQ(8 * (1 + 1 + 2 + 2), L.MemorySize());
}
