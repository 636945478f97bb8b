/*
 * Tests the growable buffers TWideCharBuffer, which holds UTF-16 units, and TAnsiCharBuffer, which
 * holds bytes. The tests cover how capacity grows, how each kind of source text is added,
 * inserted, deleted, trimmed and collapsed, and how the text is read back or saved. Both buffers
 * expose Data, Count, Delta and Capacity, and a derived class such as TDirectWriter writes into
 * Data directly after EnsureCapacity. TextOf and WideOf wrap reading the text and building a
 * buffer from a string. Insert-like calls take 1-based positions and return false when the
 * position or the slice names nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "CharSetsTestSupport.h"
#include "Classes.h"
#include "TestEnv.h"
#include "keStringsBuffers.h"

namespace {

// With WholeBuffer false, reading stops at the first zero unit; with true, all Count units are
// returned.
std::u16string TextOf(const TWideCharBuffer& B, bool WholeBuffer = true) {
  std::u16string S;
  B.GetText(S, WholeBuffer);
  return S;
}

std::string TextOf(const TAnsiCharBuffer& B, bool WholeBuffer = true) {
  std::string S;
  B.GetText(S, WholeBuffer);
  return S;
}

// The second constructor argument is the minimum growth step, so the first append here grows
// capacity from 0 to its need plus 16.
TWideCharBuffer WideOf(const std::u16string& S) {
  TWideCharBuffer B(0, 16);
  B.Add(S);
  return B;
}

// Appends units the way the delimited-text and markup writers do.
class TDirectWriter : public TWideCharBuffer {
 public:
  TDirectWriter() : TWideCharBuffer(0, 4) {}
  // Data has only Capacity units, so room for Count + 1 must be ensured before writing
  // Data[Count]; skipping that step would write past the storage.
  void Put(char16_t Ch) {
    EnsureCapacity(Count + 1);
    Data[Count] = Ch;
    ++Count;
  }
};

}  // namespace

// Growth adds a quarter of the requested size, but never less than MinDelta. EnsureCapacity(100)
// gives 100 + 25 = 125 and stores 25 in Delta, and EnsureCapacity(130) gives 130 + 32 = 162.
TEST(CharBufferGrowth, QuarterOfTheNeedAtLeastMinDelta) {
  TWideCharBuffer B(0, 16);
  EXPECT_EQ(0, B.Capacity());
  B.AddChar(u'a');
  EXPECT_EQ(17, B.Capacity());  // EnsureCapacity(1): 1 + MinDelta

  TWideCharBuffer C(100, 16);
  EXPECT_EQ(100, C.Capacity());  // Create takes the size as it is
  C.EnsureCapacity(99);
  EXPECT_EQ(100, C.Capacity());
  C.EnsureCapacity(100);  // a request equal to the capacity grows it
  EXPECT_EQ(125, C.Capacity());
  EXPECT_EQ(25, C.Delta);
  C.EnsureCapacity(130);
  EXPECT_EQ(162, C.Capacity());
  EXPECT_EQ(0, C.Count);

  // With MinDelta 0, small requests get little extra room: 3/4 rounds down to 0, so capacity is
  // exactly 3, while a request of 4 adds one unit, giving 5.
  TAnsiCharBuffer Z(0, 0);
  Z.EnsureCapacity(3);
  EXPECT_EQ(3, Z.Capacity());
  EXPECT_EQ(0, Z.Delta);
  Z.EnsureCapacity(4);
  EXPECT_EQ(5, Z.Capacity());

  // Many single appends reallocate only a few times.
  TAnsiCharBuffer Many(0, 16);
  // Because each growth adds a share of the size, growth is geometric, and 10000 single appends
  // stay under 40 reallocations.
  int Growths = 0;
  for (int I = 0; I < 10000; ++I) {
    const int32_t Before = Many.Capacity();
    Many.AddChar('x');
    if (Many.Capacity() != Before) ++Growths;
  }
  EXPECT_EQ(10000, Many.Count);
  EXPECT_LT(Growths, 40);
}

TEST(CharBufferGrowth, ClearPackAndSetCount) {
  TWideCharBuffer B(0, 16);
  B.Add(u"abcde");
  const int32_t Cap = B.Capacity();
  // Clear resets Count but keeps the storage, while Pack shrinks the capacity down to Count.
  B.Clear();
  EXPECT_TRUE(B.IsEmpty());
  EXPECT_EQ(Cap, B.Capacity());
  B.Add(u"abcde");
  B.Pack();
  EXPECT_EQ(5, B.Capacity());
  EXPECT_EQ(u"abcde", TextOf(B));

  B.SetCount(2);  // the scratch units keep what they held
  EXPECT_EQ(u"ab", TextOf(B));
  B.SetCount(4);
  EXPECT_EQ(u"abcd", TextOf(B));
  B.SetCount(8);  // grown: the new units are zero
  EXPECT_LE(8, B.Capacity());
  EXPECT_EQ(std::u16string(u"abcd\0\0\0\0", 8), TextOf(B));
  // TextLength(false) stops at the first zero unit, so the four zero units added by SetCount(8)
  // are not counted.
  EXPECT_EQ(4, B.TextLength(false));
}

TEST(CharBufferGrowth, DerivedClassesWriteIntoTheStorage) {
  TDirectWriter W;
  for (char16_t Ch : std::u16string(u"\u0416abc")) W.Put(Ch);
  EXPECT_EQ(u"\u0416abc", TextOf(W));
  std::u16string Before = TextOf(W);
  W.Put(u'!');
  // Writing Data[0] directly replaces the first unit without changing Count, and later reads see
  // the change.
  W.Data[0] = u'X';
  EXPECT_EQ(u"\u0416abc", Before);  // handed-out text never changes
  EXPECT_EQ(u"Xabc!", TextOf(W));
}

// Every write into the storage, from every unit before its end: what is
// written is what a string would hold (the room checks see a write past
// what the growth made).
TEST(CharBufferGrowth, WritesAtEveryPlaceBeforeTheStorageEnd) {
  const std::u16string Abc = u"abcdefgh";
  // Every start capacity from 0 to 20, fill level up to that capacity and piece length from 0 to 8
  // is tried. This way each append starts at every distance from the storage end, including a full
  // buffer.
  for (int32_t Capacity = 0; Capacity <= 20; ++Capacity)
    for (int32_t Fill = 0; Fill <= Capacity; ++Fill)
      for (int32_t N = 0; N <= 8; ++N) {
        const std::u16string Start(static_cast<size_t>(Fill), u'x');
        const std::u16string Piece = Abc.substr(0, static_cast<size_t>(N));
        auto Filled = [&] {
          // A MinDelta of 0 keeps growth tight, so writes near the storage end are as likely as
          // possible to cross it.
          TWideCharBuffer B(Capacity, 0);
          B.AddChars(Fill, u'x');
          return B;
        };
        TWideCharBuffer A = Filled();
        A.AddBuffer(Piece.data(), N);
        // N % 5 takes 0 to 4 bytes of "0123", each widened to one unit.
        A.AddAnsiBuffer("0123", N % 5);
        A.AddChars(N, u'-');
        const size_t K = static_cast<size_t>(N);
        ASSERT_EQ(Start + Piece + std::u16string(u"0123").substr(0, K % 5) + std::u16string(K, u'-'), TextOf(A))
            << Capacity << " " << Fill << " " << N;
        TWideCharBuffer I = Filled();
        I.AddChar(u'y');
        // Insert at 1 puts the piece before everything. InsertLine at position Count puts the
        // piece and a line break before the last unit "y".
        I.Insert(1, Piece);
        I.InsertLine(I.Count, Piece);
        ASSERT_EQ(Piece + Start + Piece + u"\ny", TextOf(I)) << Capacity << " " << Fill << " " << N;
        TWideCharBuffer C = Filled();
        // AddCharBuffer(C) appends the buffer to itself, so its own source may move when growth
        // reallocates; SetCount then adds N zero units.
        C.AddCharBuffer(C);
        C.SetCount(C.Count + N);
        ASSERT_EQ(Start + Start + std::u16string(K, u'\0'), TextOf(C)) << Capacity << " " << Fill << " " << N;
      }
}

TEST(CharBufferAdd, SourceKindsAndSlices) {
  TWideCharBuffer W(0, 8);
  W.Add(u"\u0416");
  W.Add(std::string("a\xD0\x96"));  // bytes widened one by one: 8-bit bytes give "?"
  W.AddUtf8("\xD0\x96");
  W.AddChar('b');
  W.AddChars(2, u'\u0430');
  W.AddChars(2, 'c');
  W.AddChars(0, 'x');
  W.AddAnsiBuffer("de", 2);
  W.AddBuffer(u"fg", 1);
  // A length of -1 reads up to the first zero unit, so the "k" after it is dropped, and a null
  // pointer adds nothing.
  W.Add(u"hij\0k", -1);  // up to the first zero unit
  W.Add(static_cast<const char16_t*>(nullptr), 3);
  EXPECT_EQ(u"\u0416a??\u0416b\u0430\u0430ccdefhij", TextOf(W));

  // Add(Text, Index, N) takes up to N units starting at 1-based Index, and an N past the end is
  // clamped. An Index of 0 or past the end, or an N of zero or less, adds nothing.
  struct Slice {
    int32_t Index, N;
    std::string Want;
  } Slices[] = {{2, 10, "bc"}, {1, 2, "ab"}, {3, 1, "c"}, {0, 2, ""}, {4, 1, ""}, {1, 0, ""}, {2, -1, ""}};
  for (const auto& S : Slices) {
    TAnsiCharBuffer A(0, 4);
    A.Add(std::string("abc"), S.Index, S.N);
    EXPECT_EQ(S.Want, TextOf(A)) << S.Index << "," << S.N;
    TWideCharBuffer U(0, 4);
    U.Add(std::u16string(u"abc"), S.Index, S.N);
    EXPECT_EQ(std::u16string(S.Want.begin(), S.Want.end()), TextOf(U));
  }

  TAnsiCharBuffer A(0, 4);
  A.AddChar(u'\u00E9');  // one UTF-16 unit that does not fit one byte
  // AddConverted encodes the whole UTF-16 text into multi-byte form. Add and AddWideBuffer narrow
  // unit by unit instead and give "?" for each non-ASCII unit.
  A.AddConverted(u"\u00E9");
  A.Add(u"x\u0416");
  A.AddWideBuffer(u"\u0416y", 2);
  A.Add("z\0", -1);
  EXPECT_EQ("?\xC3\xA9x??yz", TextOf(A));
}

TEST(CharBufferAdd, OwnStorageAsSource) {
  TWideCharBuffer W(4, 0);
  W.Add(u"abcd");
  W.AddBuffer(W.Data.data(), 4);  // grows while reading from itself
  // AddCharBuffer with itself doubles the 8 units to 16.
  W.AddCharBuffer(W);
  EXPECT_EQ(u"abcdabcdabcdabcd", TextOf(W));
  // Inserting its own first two units at position 2 must read them before shifting, so "ab" lands
  // after "a" to give "aabbcd".
  W.Insert(2, W.Data.data(), 2);
  EXPECT_EQ(u"aabbcdabcdabcdabcd", TextOf(W));

  TWideCharBuffer Other(0, 4);
  Other.Add(u"zz");
  // Assign copies another buffer's text; assigning a buffer to itself leaves it unchanged, and
  // nullptr empties it.
  Other.Assign(&W);
  EXPECT_EQ(TextOf(W), TextOf(Other));
  Other.Assign(&Other);
  EXPECT_EQ(TextOf(W), TextOf(Other));
  Other.Assign(nullptr);
  EXPECT_TRUE(Other.IsEmpty());
}

// AddOnNewLine first adds "\n" unless the buffer is empty or already ends in "\n" or "\r", and it
// adds nothing for empty text or an empty slice. AddNameValue skips an empty value but allows an
// empty name. AddLine appends the text and then "\n", even when the text is empty.
TEST(CharBufferAdd, LinesAndNameValues) {
  struct Case {
    std::u16string Start;
    std::u16string (*Do)(TWideCharBuffer&);
    std::u16string Want;
  } Cases[] = {
      {u"a", [](TWideCharBuffer& B) { B.AddOnNewLine(u"x"); return TextOf(B); }, u"a\nx"},
      {u"a\n", [](TWideCharBuffer& B) { B.AddOnNewLine(u"x"); return TextOf(B); }, u"a\nx"},
      {u"a\r", [](TWideCharBuffer& B) { B.AddOnNewLine(std::string("x")); return TextOf(B); }, u"a\rx"},
      {u"", [](TWideCharBuffer& B) { B.AddOnNewLine(u"x"); return TextOf(B); }, u"x"},
      {u"a", [](TWideCharBuffer& B) { B.AddOnNewLine(u""); return TextOf(B); }, u"a"},
      {u"a", [](TWideCharBuffer& B) { B.AddOnNewLine(u"xyz", 4, 1); return TextOf(B); }, u"a"},
      {u"a", [](TWideCharBuffer& B) { B.AddOnNewLine(u"xyz", 2, 1); return TextOf(B); }, u"a\ny"},
      {u"a", [](TWideCharBuffer& B) { B.AddOnNewLineUtf8("\xD0\x96"); return TextOf(B); }, u"a\n\u0416"},
      {u"a", [](TWideCharBuffer& B) { B.AddNameValue(std::string("k"), ""); return TextOf(B); }, u"a"},
      {u"a", [](TWideCharBuffer& B) { B.AddNameValue(std::string("k"), "v"); return TextOf(B); }, u"a\nk=v"},
      {u"", [](TWideCharBuffer& B) { B.AddNameValue(u"", u"v"); return TextOf(B); }, u"=v"},
      {u"a\n", [](TWideCharBuffer& B) { B.AddNameValueUtf8("\xD0\x96", "1"); return TextOf(B); }, u"a\n\u0416=1"},
      {u"a", [](TWideCharBuffer& B) { B.AddLine(u""); return TextOf(B); }, u"a\n"},
      {u"a", [](TWideCharBuffer& B) { B.AddLine(u"xyz", 9, 1); return TextOf(B); }, u"a\n"},
      {u"a", [](TWideCharBuffer& B) { B.AddLine(std::string("b")); B.AddLineUtf8("c"); return TextOf(B); }, u"ab\nc\n"},
      {u"a", [](TWideCharBuffer& B) { B.AddLineBreak(); return TextOf(B); }, u"a\n"},
  };
  for (const auto& C : Cases) {
    TWideCharBuffer B = WideOf(C.Start);
    EXPECT_EQ(C.Want, C.Do(B));
  }

  // The Converted forms encode whole text in multi-byte form, while AddOnNewLine with a u16string
  // narrows per unit and gives "?" for U+00E9.
  TAnsiCharBuffer A(0, 4);
  A.AddNameValue("k", "v");
  A.AddNameValueConverted(u"\u0416", u"\u0430");
  A.AddOnNewLineConverted(u"\u00E9");
  A.AddOnNewLine(std::u16string(u"x\u00E9"));
  EXPECT_EQ("k=v\n\xD0\x96=\xD0\xB0\n\xC3\xA9\nx?", TextOf(A));
}

// Positions run from 1 to Count, so 0, Count + 1 and any position in an empty buffer are rejected
// with false. Because of that, Prepend fails on an empty buffer and PrependLine adds nothing.
TEST(CharBufferInsert, PositionsMustNameAUnit) {
  TWideCharBuffer Empty(0, 4);
  EXPECT_FALSE(Empty.Insert(1, u"x"));
  EXPECT_FALSE(Empty.Prepend(u"x"));
  EXPECT_FALSE(Empty.Prepend(u'x'));
  EXPECT_FALSE(Empty.InsertChar(1, 'x'));
  Empty.PrependLine(u"x");
  EXPECT_TRUE(Empty.IsEmpty());

  TWideCharBuffer B = WideOf(u"abc");
  EXPECT_FALSE(B.Insert(4, u"x"));  // Count + 1
  EXPECT_FALSE(B.Insert(0, u"x"));
  EXPECT_TRUE(B.Insert(3, u""));  // a valid position with nothing to insert
  EXPECT_FALSE(B.Insert(2, u"xyz", 4, 1));  // a slice that takes nothing
  EXPECT_EQ(u"abc", TextOf(B));

  EXPECT_TRUE(B.Insert(2, u"XY"));
  EXPECT_EQ(u"aXYbc", TextOf(B));
  EXPECT_TRUE(B.InsertChar(5, u'\u0416'));
  EXPECT_TRUE(B.Prepend('>'));
  // The slice from index 2, with its length clamped, is "qr", and it goes before the first unit.
  EXPECT_TRUE(B.Insert(1, std::string("pqr"), 2, 5));
  EXPECT_TRUE(B.InsertUtf8(1, "\xD0\xB0"));
  EXPECT_EQ(u"\u0430qr>aXYb\u0416c", TextOf(B));

  TWideCharBuffer L = WideOf(u"ab");
  // InsertLine adds the piece and then a line break, so empty text inserts a lone "\n", while an
  // empty slice returns false.
  EXPECT_TRUE(L.InsertLine(1, u""));
  EXPECT_EQ(u"\nab", TextOf(L));
  EXPECT_FALSE(L.InsertLine(1, u"xyz", 0, 1));
  EXPECT_TRUE(L.InsertLine(3, std::string("xyz"), 3, 1));
  L.PrependLine(std::string("p"));
  L.PrependLineUtf8("\xD0\x96");
  EXPECT_TRUE(L.InsertLineUtf8(2, "u"));
  EXPECT_EQ(u"\u0416u\n\np\n\naz\nb", TextOf(L));
  // InsertAnsiBuffer narrows each byte, so the lone 0xD0 becomes "?"; position 99 is past the end,
  // and that insert changes nothing.
  L.InsertBuffer(1, u"12", 2);
  L.InsertAnsiBuffer(1, "\xD0", 1);
  L.InsertBuffer(99, u"never", 5);
  EXPECT_EQ(u"?12\u0416u\n\np\n\naz\nb", TextOf(L));

  TAnsiCharBuffer A(0, 4);
  A.Add("abc");
  EXPECT_TRUE(A.Insert(2, u"\u0416"));      // per unit: "?"
  EXPECT_TRUE(A.InsertConverted(2, u"\u0416"));  // as a whole: two bytes
  EXPECT_TRUE(A.InsertLineConverted(1, u"\u00E9"));
  A.InsertWideBuffer(1, u"x\u0416", 2);
  // The -1 length stops at the embedded zero, so only "p" is prepended.
  EXPECT_TRUE(A.Prepend("p\0q", -1));
  EXPECT_EQ("px?\xC3\xA9\na\xD0\x96?bc", TextOf(A));
}

// Delete(Index, N) removes up to N units from 1-based Index, clamped at the end, so even INT32_MAX
// deletes just to the end. It returns false for an Index outside 1 to Count or an N of zero.
// DeleteFirst and DeleteLast clamp the same way.
TEST(CharBufferDelete, DeleteAndTrim) {
  struct Case {
    bool (*Do)(TAnsiCharBuffer&);
    bool Result;
    std::string Want;
  } Cases[] = {
      {[](TAnsiCharBuffer& B) { return B.Delete(2, 2); }, true, "adef"},
      {[](TAnsiCharBuffer& B) { return B.Delete(3, 10); }, true, "ab"},
      {[](TAnsiCharBuffer& B) { return B.Delete(6, 1); }, true, "abcde"},
      {[](TAnsiCharBuffer& B) { return B.Delete(7, 1); }, false, "abcdef"},
      {[](TAnsiCharBuffer& B) { return B.Delete(0, 1); }, false, "abcdef"},
      {[](TAnsiCharBuffer& B) { return B.Delete(1, 0); }, false, "abcdef"},
      {[](TAnsiCharBuffer& B) { return B.Delete(2, INT32_MAX); }, true, "a"},
      {[](TAnsiCharBuffer& B) { return B.DeleteFirst(6); }, true, ""},
      {[](TAnsiCharBuffer& B) { return B.DeleteFirst(2); }, true, "cdef"},
      {[](TAnsiCharBuffer& B) { return B.DeleteLast(10); }, true, ""},
      {[](TAnsiCharBuffer& B) { return B.DeleteLast(2); }, true, "abcd"},
      {[](TAnsiCharBuffer& B) { return B.DeleteLast(0); }, false, "abcdef"},
  };
  for (const auto& C : Cases) {
    TAnsiCharBuffer B(0, 4);
    B.Add("abcdef");
    EXPECT_EQ(C.Result, C.Do(B));
    EXPECT_EQ(C.Want, TextOf(B));
  }

  const TSetOfChar Dots = SetOf(". ");
  TWideCharBuffer T = WideOf(u" .a.b. ");
  T.TrimLeft(Dots);
  EXPECT_EQ(u"a.b. ", TextOf(T));
  T.TrimRight(Dots);
  EXPECT_EQ(u"a.b", TextOf(T));
  TWideCharBuffer All = WideOf(u"..  ..");
  All.TrimRight(Dots);
  EXPECT_TRUE(All.IsEmpty());
  TWideCharBuffer Both = WideOf(u". \u012E. ");  // U+012E is no member although its low byte is "."
  Both.Trim(Dots);
  EXPECT_EQ(u"\u012E", TextOf(Both));
}

// Each run of blank units becomes one space, or disappears inside a line when DropInnerRuns is
// set. TrimLineStarts drops the runs at line starts, and KeepLineBreaks keeps line-break units as
// they are instead of folding them into the run. Units such as tab, U+00A0 and U+0085 are blanks.
TEST(CharBufferCollapse, WhitespaceRuns) {
  struct Case {
    std::u16string Text;
    bool TrimLineStarts, DropInnerRuns, KeepLineBreaks;
    std::u16string Want;
  } Cases[] = {
      {u" a  b \n  c", true, false, true, u"a b \nc"},
      {u" a  b \n  c", true, false, false, u"a b c"},
      {u" a  b \n  c", false, false, true, u" a b \n c"},
      {u" a  b \n  c", true, true, true, u"ab\nc"},
      {u" a  b \n  c", false, true, false, u" abc"},
      {u"x\n\ny", true, false, true, u"x\n\ny"},
      {u"x\r\ny", true, false, true, u"x\r\ny"},
      {u"x\n\r\ry", true, false, true, u"x\n\r\ry"},
      {u"\t\u00A0a\u0085\fb\v", true, false, false, u"a b "},
      {u"a\u2003b", true, false, false, u"a\u2003b"},  // only units below 256 are blanks
      {u"", true, false, false, u""},
      {u"   ", false, false, false, u" "},
  };
  for (const auto& C : Cases) {
    TWideCharBuffer B = WideOf(C.Text);
    const int32_t Cap = B.Capacity();
    B.CollapseWhitespace(C.TrimLineStarts, C.DropInnerRuns, C.KeepLineBreaks);
    EXPECT_EQ(C.Want, TextOf(B));
    // The capacity check shows that collapsing works within the existing storage and never
    // reallocates.
    EXPECT_EQ(Cap, B.Capacity());
  }

  // Bytes of UTF-8 characters are never blanks: "Рух  х" keeps its letters.
  TAnsiCharBuffer A(0, 4);
  A.Add("\xD0\xA0\xD1\x83\xD1\x85  \xD1\x85\n");
  A.CollapseWhitespace(true, false, false);
  EXPECT_EQ("\xD0\xA0\xD1\x83\xD1\x85 \xD1\x85 ", TextOf(A));
  // The collapsed text holds two runs of non-blank bytes, so it counts two words.
  EXPECT_EQ(2, A.CountWords());
  EXPECT_FALSE(A.IsBlank());
}

// CountNonBlank counts units, and CountWords counts runs of non-blank units.
TEST(CharBufferQueries, BlanksWordsAndLengths) {
  struct Case {
    std::u16string Text;
    bool Blank;
    int32_t NonBlank, Words;
  } Cases[] = {
      {u"", true, 0, 0},
      {std::u16string(u"\0\0", 2), true, 0, 1},  // zero units are blank for IsBlank only
      {u" \t\r\n\u00A0\u0085", true, 0, 0},
      {u"a b", false, 2, 2},
      {u" a", false, 1, 1},
      {u"a ", false, 1, 1},
      {u"ab", false, 2, 1},
      {u"  a  bc   d ", false, 4, 3},
      {u"\u0416\u00A0\u0416", false, 2, 2},
  };
  for (const auto& C : Cases) {
    TWideCharBuffer B = WideOf(C.Text);
    EXPECT_EQ(C.Blank, B.IsBlank());
    EXPECT_EQ(C.NonBlank, B.CountNonBlank());
    EXPECT_EQ(C.Words, B.CountWords());
  }

  TWideCharBuffer B(0, 4);
  // An empty buffer reports LastChar 0 and counts as being at a line start.
  EXPECT_EQ(0, B.LastChar());
  EXPECT_TRUE(B.AtLineStart());
  B.Add(u"ab");
  EXPECT_EQ(u'b', B.LastChar());
  EXPECT_FALSE(B.AtLineStart());
  B.AddChar(u'\r');
  // A trailing "\r" counts as a line end, and further down so does a trailing zero unit.
  EXPECT_TRUE(B.AtLineStart());
  B.Clear();
  B.Add(std::u16string(u"ab\0c", 4));
  EXPECT_EQ(2, B.TextLength(false));
  EXPECT_EQ(4, B.TextLength(true));
  EXPECT_TRUE(B.AtLineStart() == false);
  B.AddChar(u'\0');
  EXPECT_TRUE(B.AtLineStart());
  TWideCharBuffer None(0, 0);
  EXPECT_EQ(0, None.TextLength(true));
}

TEST(CharBufferGetters, TextForms) {
  TWideCharBuffer B(0, 4);
  B.Add(std::u16string(u"\u0416\xD800z\0tail", 8));  // a lone surrogate, then a zero unit
  std::u16string W;
  B.GetText(W, false);
  EXPECT_EQ(std::u16string(u"\u0416\xD800z", 3), W);
  // With true, GetTextWide copies all 8 units, past the zero.
  B.GetTextWide(W, true);
  EXPECT_EQ(8u, W.size());
  std::string S;
  B.GetTextAnsi(S, false);  // the library's encoder drops the lone surrogate
  EXPECT_EQ("\xD0\x96z", S);
  B.GetTextStr(S, false);
  EXPECT_EQ("\xD0\x96z", S);
  B.GetTextUtf8(S, false);  // the platform's conversion writes "?"
  EXPECT_EQ("\xD0\x96?z", S);
  B.GetTextUtf8(S, true);
  EXPECT_EQ(std::string("\xD0\x96?z\0tail", 9), S);

  // GetLastChars takes the last N units of the text it sees, and with false that text ends at "z".
  // A count past the length gives all of it, and zero gives nothing.
  B.GetLastChars(W, 2, false);
  EXPECT_EQ(u"\xD800z", W);
  B.GetLastChars(W, 99, true);
  EXPECT_EQ(8u, W.size());
  B.GetLastChars(W, 0, true);
  EXPECT_EQ(u"", W);
  B.GetLastCharsAnsi(S, 4, true);
  EXPECT_EQ("tail", S);
  TWideCharBuffer C = WideOf(u"x\u0416\u00E9");
  // Both calls encode the chosen last units in multi-byte form, and the test expects two bytes per
  // letter.
  C.GetLastCharsCodePage(S, 2, true);
  EXPECT_EQ("\xD0\x96\xC3\xA9", S);
  C.GetLastCharsAnsi(S, 1, true);
  EXPECT_EQ("\xC3\xA9", S);

  TAnsiCharBuffer A(0, 4);
  A.Add(std::string("ab\0c", 4));
  A.GetTextStr(S, false);
  EXPECT_EQ("ab", S);
  // With true, the byte buffer returns the zero among its last three bytes.
  A.GetLastChars(S, 3, true);
  EXPECT_EQ(std::string("b\0c", 3), S);
}

// For the wide buffer, the first flag picks UTF-8 over UTF-16LE and the second adds a byte order
// mark, so FF FE is followed by the unit's two little-endian bytes. For the byte buffer, the
// single flag adds EF BB BF.
TEST(CharBufferSave, StreamsAndFiles) {
  TWideCharBuffer W = WideOf(u"\u0416");
  TStringStream S1, S2;
  W.SaveToStream(S1, false, true);
  W.SaveToStream(S2, true, false);
  EXPECT_EQ(std::string("\xFF\xFE\x16\x04", 4), S1.DataString());
  EXPECT_EQ("\xD0\x96", S2.DataString());

  TAnsiCharBuffer A(0, 4);
  A.Add("x");
  TStringStream S3;
  A.SaveToStream(S3, true);
  EXPECT_EQ("\xEF\xBB\xBFx", S3.DataString());

  testenv::TempDir Dir;
  // With true, the wide buffer writes UTF-8 with its byte order mark.
  EXPECT_TRUE(W.SaveToFile(Dir / "w.txt", true));
  EXPECT_EQ("\xEF\xBB\xBF\xD0\x96", testenv::ReadFileBytes(Dir / "w.txt"));
  EXPECT_TRUE(A.SaveToFile(Dir / "a.txt", false));
  EXPECT_EQ("x", testenv::ReadFileBytes(Dir / "a.txt"));
  // An empty file name returns false, and an empty buffer still creates an empty file.
  EXPECT_FALSE(A.SaveToFile("", false));
  TWideCharBuffer Empty(0, 4);
  EXPECT_TRUE(Empty.SaveToFile(Dir / "e.txt", false));
  EXPECT_EQ("", testenv::ReadFileBytes(Dir / "e.txt"));
}
