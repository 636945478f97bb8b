/*
 * Tests for helpers that move a pointer through byte or UTF-16 text: counted, zero-terminated and
 * end-bounded scans for a character or a set, line-break stepping, key/value splitting, substring
 * positions and heap UTF-16 buffers. Most checks call a scan and then assert both its result and
 * where the pointer was left. The tests fix these conventions: a failed counted scan leaves the
 * pointer just past the characters it read, and a null pointer behaves as empty text. A zero in a
 * set never matches the terminator of a zero-terminated form, and UTF-16 units of 256 and above
 * are never set members.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "CharSetsTestSupport.h"
#include "keStrUtilsScan.h"

namespace {

}  // namespace

// On a match P is left on the found character; otherwise it moves Count characters, so Text+1 with
// Count 2 ends at Text+3. The Find forms leave their input pointer alone and report the stop
// through Found.
TEST(PtrScanChars, CountedFormsStopAtCountAndFindFirstMatch) {
  const char* Text = "abcabc";
  const char* P = Text;
  EXPECT_TRUE(ScanCharAnsi('c', P, 6));
  EXPECT_EQ(Text + 2, P);
  P = Text;
  EXPECT_FALSE(ScanCharAnsi('a', P, 0));  // Count 0: nothing read, P stays
  EXPECT_EQ(Text, P);
  P = Text + 1;
  EXPECT_FALSE(ScanCharAnsi('a', P, 2));
  EXPECT_EQ(Text + 3, P);  // just past the Count characters

  const char* Found = nullptr;
  EXPECT_FALSE(FindCharPtrAnsi('x', Text, 3, Found));
  EXPECT_EQ(Text + 3, Found);
  // The search starts at Text+2 ("cabc"), so the first 'b' is at Text+4.
  EXPECT_TRUE(FindCharPtrAnsi('b', Text + 2, 4, Found));
  EXPECT_EQ(Text + 4, Found);

  const char16_t* W = u"x\u0441y";
  const char16_t* Q = W;
  EXPECT_TRUE(ScanCharWide(u'\u0441', Q, 3));
  EXPECT_EQ(W + 1, Q);

  const TSetOfChar Digits = SetOf("0123456789");
  const char* D = "ab7c";
  P = D;
  EXPECT_TRUE(ScanCharSetAnsi(Digits, P, 4));
  EXPECT_EQ(D + 2, P);
  // The '7' sits at index 2, outside the 2 characters searched, so Found stops at D+2 and the
  // result is false.
  EXPECT_FALSE(FindCharSetPtrAnsi(Digits, D, 2, Found));
  EXPECT_EQ(D + 2, Found);
}

// Here P ends on the terminator at Text+2 even when '\0' is the sought character or a member of
// the set.
TEST(PtrScanChars, ZeroTerminatedFormsNeverMatchTheTerminator) {
  const char* Text = "ab";
  const char* P = Text;
  EXPECT_FALSE(ScanCharZAnsi('\0', P));
  EXPECT_EQ(Text + 2, P);
  const char* Found = nullptr;
  EXPECT_TRUE(FindCharZAnsi('b', Text, Found));
  EXPECT_EQ(Text + 1, Found);

  TSetOfChar WithZero = SetOf(std::string("\0 ", 2));
  P = Text;
  EXPECT_FALSE(ScanCharSetZAnsi(WithZero, P));
  EXPECT_EQ(Text + 2, P);

  // UTF-16 units of 256 and above are never members, even when their low byte is.
  const char16_t* W = u"\u0161a";  // U+0161: low byte 0x61 = 'a'
  const char16_t* Q = W;
  // U+0161 is skipped and 'a' at index 1 matches; the failed Find for 'z' leaves WFound on the
  // terminator at W+2.
  EXPECT_TRUE(ScanCharSetZWide(SetOf("a"), Q));
  EXPECT_EQ(W + 1, Q);
  const char16_t* WFound = nullptr;
  EXPECT_FALSE(FindCharSetZWide(SetOf("z"), W, WFound));
  EXPECT_EQ(W + 2, WFound);
}

// With a null pointer, scans return false and keep it null, counts and lengths are 0, and
// ReadLineAnsi empties the old Line.
TEST(PtrScanChars, NullPointersAreEmptyTexts) {
  const char* P = nullptr;
  EXPECT_FALSE(ScanCharAnsi('a', P, 5));
  EXPECT_EQ(nullptr, P);
  EXPECT_FALSE(ScanCharZAnsi('a', P));
  EXPECT_FALSE(ScanLineBreakZAnsi(P));
  EXPECT_EQ(nullptr, P);
  EXPECT_EQ(0, CountLineBreaksAnsi(nullptr));
  EXPECT_EQ(0, StrLenWide(nullptr));
  std::string Line = "old";
  ReadLineAnsi(Line, P);
  EXPECT_EQ("", Line);
}

// Each case is the number of units one skip consumes: a CR LF or LF CR pair counts as one break, a
// lone CR or LF as one, and anything else as none.
TEST(PtrScanLineBreaks, SkipStepsOverOnePairOnly) {
  struct Case {
    std::string Text;
    int Moved;
  } Cases[] = {
      {"\r\n\r", 2},  // CR LF, then the second CR is the next break
      {"\r\r", 1},    // two CRs are two breaks
      {"\n\r\n", 2},  // LF CR
      {"\n\n", 1},
      {"\r", 1},
      {"a\n", 0},  // any other character leaves P alone
      {"", 0},
  };
  for (const auto& C : Cases) {
    const char* P = C.Text.c_str();
    SkipLineBreakAnsi(P);
    EXPECT_EQ(C.Moved, P - C.Text.c_str()) << "text of " << C.Text.size() << " bytes";
    // Every byte in the table is ASCII, so widening byte by byte gives the wide form the same
    // units.
    std::u16string W(C.Text.begin(), C.Text.end());
    const char16_t* Q = W.c_str();
    SkipLineBreakWide(Q);
    EXPECT_EQ(C.Moved, Q - W.c_str());
  }
}

TEST(PtrScanLineBreaks, CountTreatsPairsAsOneBreak) {
  // Traced: CR LF, LF CR, CR, CR gives 4. In the wide case, LF, then LF CR as a pair, then the
  // final LF gives 3.
  EXPECT_EQ(4, CountLineBreaksAnsi("a\r\nb\n\rc\r\r"));
  EXPECT_EQ(0, CountLineBreaksAnsi(""));
  EXPECT_EQ(3, CountLineBreaksWide(u"\n\n\r\n"));
  EXPECT_EQ(2, CountLineBreaksWide(u"x\r\n\r\ny"));
}

// The end-pointer and counted forms pass over the embedded zero, while the Z form stops on it at
// Text+1. Count 3 ends at Text+3 without reading the '\n' there.
TEST(PtrScanLineBreaks, BoundedScanPassesOverZeroCharacters) {
  const char Text[] = {'a', '\0', 'b', '\n', 'c'};
  const char* P = Text;
  EXPECT_TRUE(ScanLineBreakAnsi(P, Text + 5));
  EXPECT_EQ(Text + 3, P);
  P = Text;
  EXPECT_FALSE(ScanLineBreakZAnsi(P));
  EXPECT_EQ(Text + 1, P);
  P = Text;
  EXPECT_FALSE(ScanLineBreakCountAnsi(P, 3));
  EXPECT_EQ(Text + 3, P);

  const char16_t W[] = {u'a', u'\r', u'b'};
  const char16_t* Q = W;
  // The CR at index 1 is within the count, so Q stops on it rather than past it.
  EXPECT_TRUE(ScanLineBreakCountWide(Q, 3));
  EXPECT_EQ(W + 1, Q);
}

// ReadLine copies up to the break and then steps over one break. At the terminator it yields an
// empty line and P does not move.
TEST(PtrScanLineBreaks, ReadLineAndNextLine) {
  const char* Text = "ab\r\ncd";
  const char* P = Text;
  std::string Line;
  ReadLineAnsi(Line, P);
  EXPECT_EQ("ab", Line);
  EXPECT_EQ(Text + 4, P);
  ReadLineAnsi(Line, P);
  EXPECT_EQ("cd", Line);
  EXPECT_EQ(Text + 6, P);
  ReadLineAnsi(Line, P);
  EXPECT_EQ("", Line);
  EXPECT_EQ(Text + 6, P);

  // LF CR is a single break, so "two" follows "one". CR CR is two breaks, which leaves an empty
  // line before "three".
  const char16_t* W = u"one\n\rtwo\r\rthree";
  const char16_t* Q = W;
  std::u16string WLine;
  ReadLineWide(WLine, Q);
  EXPECT_EQ(u"one", WLine);
  ReadLineWide(WLine, Q);
  EXPECT_EQ(u"two", WLine);
  ReadLineWide(WLine, Q);
  EXPECT_EQ(u"", WLine);  // CR CR: an empty line between the two breaks
  ReadLineWide(WLine, Q);
  EXPECT_EQ(u"three", WLine);

  P = "x\n\ny";
  const char* Start = P;
  // FindLineEndAnsi returns the first break character and also moves P there. NextLineAnsi then
  // steps to the start of the following line, or stays on the terminator.
  EXPECT_EQ(Start + 1, FindLineEndAnsi(P));
  EXPECT_EQ(Start + 1, P);
  NextLineAnsi(P);
  EXPECT_EQ(Start + 2, P);
  NextLineAnsi(P);
  EXPECT_EQ(Start + 3, P);
  NextLineAnsi(P);
  EXPECT_EQ(Start + 4, P);  // stays on the terminating zero
  NextLineAnsi(P);
  EXPECT_EQ(Start + 4, P);
}

// Each skip returns the first non-member. In the Z form a member zero does not extend the scan,
// and Count 0 returns Text unchanged.
TEST(PtrScanSkipSet, StopsAtNonMemberOrEnd) {
  const TSetOfChar Blanks = SetOf(std::string("\0 ", 2));
  const char* Two = "  ";
  EXPECT_EQ(Two + 2, SkipSetZAnsi(Blanks, Two));  // the zero ends the scan although a member
  const char* Text = "  ab";
  EXPECT_EQ(Text + 2, SkipSetZAnsi(Blanks, Text));
  EXPECT_EQ(Text + 1, SkipSetCountAnsi(Blanks, Text, 1));
  EXPECT_EQ(Text + 2, SkipSetAnsi(Blanks, Text, Text + 4));
  EXPECT_EQ(Text, SkipSetCountAnsi(Blanks, Text, 0));
  // U+0120 has low byte 0x20 yet is no member, so both wide skips stop at W+2.
  const char16_t* W = u"  \u0120x";  // U+0120 is no member although its low byte is a space
  EXPECT_EQ(W + 2, SkipSetZWide(Blanks, W));
  EXPECT_EQ(W + 2, SkipSetWide(Blanks, W, W + 4));
}

// The split is at the first member: Left gets what precedes it and Right what follows, and with no
// member Left takes everything. Both outputs are overwritten, which is why they start as "old".
TEST(PtrScanSplit, KeyValueCases) {
  const TSetOfChar Eq = SetOf("=");
  struct Case {
    std::string S, Left, Right;
  } Cases[] = {
      {"key=value", "key", "value"},
      {"key", "key", ""},
      {"=v", "", "v"},
      {"a=b=c", "a", "b=c"},
      {"", "", ""},
      {std::string("a\0=b", 4), "a", ""},             // a zero character ends the text
      {std::string("k=v\0w", 5), "k", "v"},           // Right ends at the next zero
  };
  for (const auto& C : Cases) {
    std::string L = "old", R = "old";
    SplitAtCharsAnsi(C.S, L, R, Eq);
    EXPECT_EQ(C.Left, L) << C.S;
    EXPECT_EQ(C.Right, R) << C.S;
    std::u16string WL, WR;
    SplitAtCharsWide(std::u16string(C.S.begin(), C.S.end()), WL, WR, Eq);
    EXPECT_EQ(std::u16string(C.Left.begin(), C.Left.end()), WL);
    EXPECT_EQ(std::u16string(C.Right.begin(), C.Right.end()), WR);
  }
  std::u16string L, R;
  SplitAtCharsWide(u"\u043a\u043b\u044e\u0447:\u0437", L, R, SetOf(":"));
  EXPECT_EQ(u"\u043a\u043b\u044e\u0447", L);
  EXPECT_EQ(u"\u0437", R);
}

// StrPos returns the first occurrence or null. An empty substring, an empty or null string, and a
// substring longer than the string all give null.
TEST(PtrScanZeroTerminated, LengthEndAndPos) {
  EXPECT_EQ(3, StrLenAnsi("abc"));
  EXPECT_EQ(0, StrLenAnsi(""));
  const char16_t* W = u"\u0430\u0431";
  EXPECT_EQ(2, StrLenWide(W));
  EXPECT_EQ(W + 2, StrEndWide(W));

  const char* S = "abcabd";
  EXPECT_EQ(S + 3, StrPosAnsi(S, "abd"));
  EXPECT_EQ(nullptr, StrPosAnsi(S, "abe"));
  EXPECT_EQ(nullptr, StrPosAnsi(S, ""));
  EXPECT_EQ(nullptr, StrPosAnsi("", "a"));
  EXPECT_EQ(nullptr, StrPosAnsi(nullptr, "a"));
  EXPECT_EQ(nullptr, StrPosAnsi("ab", "abc"));  // never reaches past the end
  const char16_t* WS = u"xx\u0416y";
  EXPECT_EQ(WS + 2, StrPosWide(WS, u"\u0416y"));
}

// Unlike StrPosAnsi, the text forms return Str itself for an empty or null SubStr.
TEST(PtrScanZeroTerminated, PosTextIgnoresCaseWhenAsked) {
  const char16_t* W = u"xABCx";
  EXPECT_EQ(W + 1, StrPosTextWide(W, u"abc", true));
  EXPECT_EQ(nullptr, StrPosTextWide(W, u"abc", false));
  EXPECT_EQ(W, StrPosTextWide(W, u"", true));  // empty SubStr: the search finds nothing to do
  EXPECT_EQ(W, StrPosTextWide(W, nullptr, false));
  EXPECT_EQ(W + 2, StrPosTextOfWide(W, u"Bc", true));
  EXPECT_EQ(W, StrPosTextOfWide(W, u"", false));

  // Case folding above 127 follows the process locale (the test run pins C.UTF-8).
  ASSERT_NE(nullptr, std::setlocale(LC_CTYPE, "C.UTF-8"));
  const char16_t* Cyr = u"\u0434\u0456\u043c";  // "дім"
  // Under C.UTF-8 folding, "ІМ" matches "ім" at Cyr+1.
  EXPECT_EQ(Cyr + 1, StrPosTextWide(Cyr, u"\u0406\u041c", true));

  const char* S = "Hello World";
  EXPECT_EQ(S + 6, StrPosTextAnsi(S, "WORLD", true));
  EXPECT_EQ(nullptr, StrPosTextAnsi(S, "WORLD", false));
  // Only the first SubLen characters count, so "world" of "worldwide" matches at S+6. SubLen 0 or
  // a null Sub returns S.
  EXPECT_EQ(S + 6, StrPosTextBufAnsi(S, "worldwide", 5, true));  // only SubLen characters count
  EXPECT_EQ(S, StrPosTextBufAnsi(S, "x", 0, true));
  EXPECT_EQ(S, StrPosTextBufAnsi(S, nullptr, 3, true));
  EXPECT_EQ(nullptr, StrPosTextBufAnsi("ab", "abc", 3, false));
  // A zero inside the SubLen characters never matches Str's terminator.
  EXPECT_EQ(nullptr, StrPosTextBufAnsi("ab", "b\0c", 3, false));
  // Ignoring case, "O W" matches "o W" at index 4 of "Hello World".
  EXPECT_EQ(S + 4, StrPosTextOfAnsi(S, "O W", true));
}

TEST(PtrScanZeroTerminated, WideScans) {
  const char16_t* W = u"abc";
  EXPECT_EQ(W + 1, StrScanWide(W, u'b'));
  // Searching for 0 finds the terminator at W+3, and a set whose only member is zero does the same
  // below. This differs from the Z scans.
  EXPECT_EQ(W + 3, StrScanWide(W, 0));
  EXPECT_EQ(nullptr, StrScanWide(W, u'z'));
  EXPECT_EQ(nullptr, StrScanWide(nullptr, u'a'));

  EXPECT_EQ(W + 2, StrScanSetWide(W, SetOf("xc")));
  EXPECT_EQ(W + 3, StrScanSetWide(W, SetOf(std::string("\0", 1))));
  EXPECT_EQ(nullptr, StrScanSetWide(W, SetOf("z")));

  EXPECT_EQ(W + 1, StrScanCountWide(W, u'b', 3));
  // Count 1 reads only 'a', so the failed search for 'c' yields W+1, one past the units read.
  EXPECT_EQ(W + 1, StrScanCountWide(W, u'c', 1));
  EXPECT_EQ(nullptr, StrScanCountWide(nullptr, u'c', 1));
}

// StrAllocWide(10) gives 10 units, which is 20 bytes. The 4-byte header in front holds 24, the
// whole block.
TEST(PtrScanWideBuffers, SizeHeaderAndCopies) {
  char16_t* B = StrAllocWide(10);
  ASSERT_NE(nullptr, B);
  EXPECT_EQ(20u, StrBufSizeWide(B));
  EXPECT_EQ(10u, StrBufLenWide(B));
  uint32_t Header;
  std::memcpy(&Header, reinterpret_cast<unsigned char*>(B) - 4, 4);
  EXPECT_EQ(24u, Header);  // the whole block, header included
  StrDisposeWide(B);
  StrDisposeWide(nullptr);

  EXPECT_EQ(nullptr, StrNewOfWide(u""));
  EXPECT_EQ(nullptr, StrNewWide(nullptr));
  // StrNewWide and StrNewOfWide allocate the length plus a terminator: 3+1 units for "Жab" and 2+1
  // for "xy". StrNewOfWide returns null for empty text and StrNewWide returns null for null.
  char16_t* N = StrNewWide(u"\u0416ab");
  EXPECT_EQ(4u, StrBufLenWide(N));
  EXPECT_EQ(std::u16string(u"\u0416ab"), std::u16string(N));
  StrDisposeWide(N);
  N = StrNewOfWide(u"xy");
  EXPECT_EQ(3u, StrBufLenWide(N));
  EXPECT_EQ(std::u16string(u"xy"), std::u16string(N));

  // Overlapping moves in both directions.
  char16_t M[] = u"abcdef";
  // StrMoveWide returns the destination. Copying "abc" onto M+1 gives "aabcef", and copying the 4
  // units "bcef" back onto M gives "bcefef".
  EXPECT_EQ(M + 1, StrMoveWide(M + 1, M, 3));
  EXPECT_EQ(std::u16string(u"aabcef"), std::u16string(M));
  StrMoveWide(M, M + 2, 4);
  EXPECT_EQ(std::u16string(u"bcefef"), std::u16string(M));
  StrDisposeWide(N);

  // UINT32_MAX units cannot be sized, so the allocation throws std::bad_alloc.
  EXPECT_THROW(StrAllocWide(UINT32_MAX), std::bad_alloc);
}
