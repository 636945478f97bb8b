/*
 * Checks the trimming, slicing, filtering, escaping, searching and identifier helpers in their
 * byte (Ansi), UTF-16 (Wide), code-page (WideCP) and UTF-8 forms. Most tests run table cases
 * through every form. Widen builds both the UTF-16 input and the expected result from the same
 * byte text, so the forms must agree on plain ASCII. Separate checks pin where the forms differ:
 * Wide compares a unit's whole value with the TSetOfChar, WideCP compares the unit's code-page
 * byte, and units of 256 and above never match. Searches report 1-based positions and 0 for no
 * hit.
 */
#include "keStrUtilsTrim.h"

#include <gtest/gtest.h>

#include <string>

#include "TestEnv.h"

using testenv::Widen;

namespace {

// The characters that SQL text escaping puts a backslash before.
const TSetOfChar SqlEscapeChars(std::string_view("\n\r\x1A\"'()<>[]\\{}"));

}  // namespace

// Counts past the length are clamped to the whole string, and negative counts act as zero. For
// example, DeleteHead with 9 on "abcd" gives "", DeleteHead with -2 leaves "abcd", and LeftStr
// with -1 gives "".
TEST(Trim, PartsOfAString) {
  struct Case {
    std::string Got, Want;
  } Cases[] = {
      {DeleteHeadAnsi("abcd", 0), "abcd"},   {DeleteHeadAnsi("abcd", 1), "bcd"},
      {DeleteHeadAnsi("abcd", 4), ""},       {DeleteHeadAnsi("abcd", 9), ""},
      {DeleteHeadAnsi("abcd", -2), "abcd"},  {DeleteTailAnsi("abcd", 0), "abcd"},
      {DeleteTailAnsi("abcd", 1), "abc"},    {DeleteTailAnsi("abcd", 4), ""},
      {DeleteTailAnsi("abcd", 9), ""},       {DeleteTailAnsi("abcd", -2), "abcd"},
      {LeftStrAnsi("abcd", -1), ""},         {LeftStrAnsi("abcd", 0), ""},
      {LeftStrAnsi("abcd", 2), "ab"},        {LeftStrAnsi("abcd", 9), "abcd"},
  };
  // The Got values are computed before the loop runs, so the row index in the message is the only
  // clue to which case failed.
  for (size_t I = 0; I < std::size(Cases); ++I) EXPECT_EQ(Cases[I].Want, Cases[I].Got) << "case " << I;
  // The Wide forms count UTF-16 units, so each Cyrillic letter is removed or kept as one unit.
  EXPECT_EQ(u"\u0431", DeleteHeadWide(u"\u0430\u0431", 1));
  EXPECT_EQ(u"\u0430", DeleteTailWide(u"\u0430\u0431", 1));
  EXPECT_EQ(u"\u0430", LeftStrWide(u"\u0430\u0431", 1));
}

// Trimming drops every code from 0 to 32 at both ends, the zero character included, but keeps 160
// and the bytes of multi-byte UTF-8 text. Each case is checked in both the byte form and the
// Widen-ed form.
TEST(Trim, Blanks) {
  struct Case {
    std::string S, Want;
  } Cases[] = {
      {"", ""},
      {" \t\r\n ", ""},
      {"\t a b\r\n", "a b"},
      {std::string("\0x\0", 3), "x"},     // the zero character is a blank
      {"\xA0" "a ", "\xA0" "a"},         // 160 is no blank
      {" \xD0\xB0 ", "\xD0\xB0"},
      {"x", "x"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Want, TrimAnsi(C.S));
    EXPECT_EQ(Widen(C.Want), TrimWide(Widen(C.S)));
  }
  EXPECT_EQ(u"\u00A0a\u2000", TrimWide(u" \u00A0a\u2000\n"));  // only codes up to 32
}

// The table checks left, right and two-sided trims against the set of "-" and "0". The case "0-0"
// shows that a string made only of members trims to empty in every direction. The case "--a-b0"
// shows that members inside the text stay.
TEST(Trim, BySetInEveryForm) {
  const TSetOfChar Set("-0");
  struct Case {
    std::string S, Left, Right, Both;
  } Cases[] = {
      {"", "", "", ""},
      {"--a-b0", "a-b0", "--a-b", "a-b"},
      {"0-0", "", "", ""},
      {"a", "a", "a", "a"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Left, TrimLeftSetAnsi(C.S, Set));
    EXPECT_EQ(C.Right, TrimRightSetAnsi(C.S, Set));
    EXPECT_EQ(C.Both, TrimSetAnsi(C.S, Set));
    EXPECT_EQ(Widen(C.Left), TrimLeftSetWide(Widen(C.S), Set));
    EXPECT_EQ(Widen(C.Right), TrimRightSetWide(Widen(C.S), Set));
    EXPECT_EQ(Widen(C.Both), TrimSetWide(Widen(C.S), Set));
    // On this ASCII data WideCP must agree with Wide, so only its two-sided form is tabled; its
    // differences are tested below.
    EXPECT_EQ(Widen(C.Both), TrimSetWideCP(Widen(C.S), Set));
  }
  // A set holding the zero character: scans still stop at the ends.
  TSetOfChar WithZero("ab");
  WithZero.Include(0);
  // The three-byte string is built with an explicit length so the zero stays inside it; all three
  // bytes are members, so the result is empty.
  EXPECT_EQ("", TrimSetAnsi(std::string("a\0b", 3), WithZero));
  // Wide tests the unit's value, WideCP its code-page byte ("?" for 160).
  const TSetOfChar Question("?");
  // U+00A0 has the value 160, not the value of "?", so Wide keeps it, while WideCP sees "?" and
  // trims it. The test expects the same split for U+00E9 at the right end.
  EXPECT_EQ(u"\u00A0x", TrimLeftSetWide(u"\u00A0x", Question));
  EXPECT_EQ(u"x", TrimLeftSetWideCP(u"\u00A0x", Question));
  EXPECT_EQ(u"x\u00E9", TrimRightSetWide(u"x\u00E9", Question));
  EXPECT_EQ(u"x", TrimRightSetWideCP(u"x\u00E9", Question));
  EXPECT_EQ(u"\u0100", TrimSetWideCP(u"\u0100", Question));  // 256 and above: never members
}

// KeepChars drops every non-member, so "192.168 x" keeps only its six digits; U+0661 is not a
// member and is dropped too.
TEST(Trim, Filters) {
  const TSetOfChar Digits("0123456789");
  EXPECT_EQ("192168", KeepCharsAnsi("192.168 x", Digits));
  EXPECT_EQ(u"12", KeepCharsWide(u"1\u0661x2", Digits));
  // WideCP keeps "?" and U+00E9, which both give the byte "?", but drops U+0100 because units of
  // 256 and above are never members.
  EXPECT_EQ(u"?\u00E9", KeepCharsWideCP(u"a?\u00E9\u0100", TSetOfChar("?")));

  const TSetOfChar Dot(".");
  // Members at positions after N are removed, and those at positions 1 to N stay. In "1.234.5"
  // with N=2, the dot at position 2 stays and the dot at position 6 goes. N of zero or less
  // removes every member, and an N past the end removes none.
  EXPECT_EQ("1.2345", RemoveCharsAfterAnsi("1.234.5", Dot, 2));
  EXPECT_EQ("12345", RemoveCharsAfterAnsi("1.234.5", Dot, 0));
  EXPECT_EQ("12345", RemoveCharsAfterAnsi("1.234.5", Dot, -3));
  EXPECT_EQ("1.234.5", RemoveCharsAfterAnsi("1.234.5", Dot, 99));
  EXPECT_EQ(u"1.2345", RemoveCharsAfterWide(u"1.234.5", Dot, 2));
  // Positions after 2 hold "?" and U+00E9, which WideCP also reads as "?", so both are removed.
  EXPECT_EQ(u"a\u00E9", RemoveCharsAfterWideCP(u"a\u00E9?\u00E9", TSetOfChar("?"), 2));

  // A run of one repeated member shrinks to a single character.
  EXPECT_EQ("a,b,c", CollapseCharsAnsi("a,,b,,,c", TSetOfChar(",")));
  EXPECT_EQ("aab,", CollapseCharsAnsi("aab,,", TSetOfChar(",")));  // non-members stay whole
  // Only repeats of the same character collapse, so the adjacent but different members "," and ";"
  // both stay.
  EXPECT_EQ(",;,", CollapseCharsAnsi(",;;,", TSetOfChar(",;")));
  EXPECT_EQ(u"one two", CollapseCharsWide(u"one   two", TSetOfChar(" ")));
  EXPECT_EQ(u"a b", CollapseCharsWide(u"a b", TSetOfChar(" ")));
  // By value U+00E9 is not a member, so Wide keeps both units; WideCP sees two "?" bytes and
  // collapses them to one unit.
  EXPECT_EQ(u"\u00E9\u00E9", CollapseCharsWide(u"\u00E9\u00E9", TSetOfChar("?")));
  EXPECT_EQ(u"\u00E9", CollapseCharsWideCP(u"\u00E9\u00E9", TSetOfChar("?")));

  // KeepCharsOf takes its allowed characters from a string rather than a TSetOfChar.
  EXPECT_EQ("a1a", KeepCharsOfAnsi("xa1-a", "a1"));
  EXPECT_EQ(u"\u0431\u0431", KeepCharsOfWide(u"\u0430\u0431x\u0431", u"\u0431"));
  // Bytes, not characters: part of a two-byte letter may stay; the UTF-8
  // form keeps whole characters.
  const std::string Text = "\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2";  // Київ
  const std::string Two = "\xD0\xB8\xD0\xB2";                      // и, в
  EXPECT_EQ(Two, KeepCharsOfUtf8(Text, Two));
  // Each letter here begins with a lead byte, and D0 is among the allowed bytes, so the lead byte
  // of the first letter survives on its own.
  EXPECT_EQ("\xD0\xD0\xB8\xD0\xB2", KeepCharsOfAnsi(Text, Two));
  // The test expects the invalid byte 0xFF to be read as "?", which is allowed and kept, while "a"
  // is dropped.
  EXPECT_EQ("?", KeepCharsOfUtf8("a\xFF", "?"));
}

// A backslash goes before each member. Backslash is itself a member, so it comes out doubled, and
// a raw newline gets a backslash in front of it.
TEST(Trim, Escaping) {
  EXPECT_EQ(u"it\\'s \\(x\\)", EscapeCharsWide(u"it's (x)", SqlEscapeChars));
  EXPECT_EQ(u"a\\\\b\\\nc", EscapeCharsWide(u"a\\b\nc", SqlEscapeChars));
  // Cyrillic units are above 255 and never members, so this text passes through unchanged.
  EXPECT_EQ(u"\u041f\u0440\u0438\u0432\u0456\u0442", EscapeCharsWide(u"\u041f\u0440\u0438\u0432\u0456\u0442", SqlEscapeChars));
  // Wide tests the unit's value: 128..255 are no members of an ASCII set.
  EXPECT_EQ(u"\u00E9", EscapeCharsWide(u"\u00E9", TSetOfChar("?")));
  // Through the code page, WideCP reads U+00E9 and U+00FF as "?" and escapes them, and it leaves
  // "a" and U+0100 alone.
  EXPECT_EQ(u"\\\u00E9\\?\\\u00FFa\u0100", EscapeCharsWideCP(u"\u00E9?\u00FFa\u0100", TSetOfChar("?")));
  EXPECT_EQ("a\\\"b\\\"", EscapeCharsAnsi("a\"b\"", SqlEscapeChars));
  EXPECT_EQ("", EscapeCharsAnsi("", SqlEscapeChars));
  std::string S = "<tag>";
  // The in-place forms change the given string rather than returning a new one.
  EscapeCharsInPlaceAnsi(S, SqlEscapeChars);
  EXPECT_EQ("\\<tag\\>", S);
  // The UTF-8 form escapes whole characters: a byte 92 or 39 never occurs
  // inside a multi-byte sequence, and units of 256 and above are no members.
  EXPECT_EQ("\xD0\x9A\\'\xD1\x97", EscapeCharsUtf8("\xD0\x9A'\xD1\x97", SqlEscapeChars));
  // A lone byte 0xBB inside a two-byte sequence is not escaped. The sequence C2 BB reads as a unit
  // of value 0xBB, which is a member, so that whole character gets the backslash.
  EXPECT_EQ("\xD0\xBB", EscapeCharsUtf8("\xD0\xBB", TSetOfChar("\xBB")));
  EXPECT_EQ("\\\xC2\xBB", EscapeCharsUtf8("\xC2\xBB", TSetOfChar("\xBB")));
  std::string U = "a(b)";
  EscapeCharsInPlaceUtf8(U, SqlEscapeChars);
  EXPECT_EQ("a\\(b\\)", U);
  std::u16string W = u"{x}";
  EscapeCharsInPlaceWide(W, SqlEscapeChars);
  EXPECT_EQ(u"\\{x\\}", W);
}

TEST(Trim, FindingBySet) {
  const TSetOfChar Ident = IdentChars;
  EXPECT_EQ(2, FindCharInSetAnsi("a b,c", TSetOfChar(" ,")));
  EXPECT_EQ(0, FindCharInSetAnsi("abc", TSetOfChar(" ,")));
  // An empty string, like a string made only of identifier characters, gives 0.
  EXPECT_EQ(0, FindCharNotInSetAnsi("", Ident));
  EXPECT_EQ(0, FindCharNotInSetAnsi("ab_1", Ident));
  EXPECT_EQ(3, FindCharNotInSetAnsi("ab-1", Ident));
  // U+0430 is not an identifier character, so the search stops at position 2.
  EXPECT_EQ(2, FindCharNotInSetWide(u"a\u0430", Ident));
  EXPECT_EQ(2, FindCharInSetWide(u"\u0100?", TSetOfChar("?")));
  EXPECT_EQ(1, FindCharInSetWideCP(u"\u00E9?", TSetOfChar("?")));
  EXPECT_EQ(1, FindCharNotInSetWide(u"\u00E9", TSetOfChar("?")));
  EXPECT_EQ(0, FindCharNotInSetWideCP(u"\u00E9", TSetOfChar("?")));
  // The Buf forms scan only the first Len units. With a length of 2 the space at position 3 is
  // never reached, and zero or negative lengths scan nothing.
  EXPECT_EQ(3, FindCharNotInSetBufAnsi("ab cd", 5, Ident));
  EXPECT_EQ(0, FindCharNotInSetBufAnsi("ab cd", 2, Ident));
  EXPECT_EQ(0, FindCharNotInSetBufAnsi("ab cd", 0, Ident));
  EXPECT_EQ(0, FindCharNotInSetBufAnsi("ab cd", -4, Ident));
  EXPECT_EQ(2, FindCharNotInSetBufWide(u"a.", 2, Ident));
}

// An identifier is non-empty, starts with a letter or underscore, and goes on with letters, digits
// or underscores. The Dollar forms also accept "$" at any position, even alone.
TEST(Trim, Identifiers) {
  struct Case {
    std::string S;
    bool Ident, IdentDollar;
  } Cases[] = {
      {"_a1", true, true}, {"", false, false},   {"1a", false, false}, {"a$", false, true},
      {"$x", false, true}, {"A_Z", true, true},  {"a-b", false, false}, {"$", false, true},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Ident, IsIdentAnsi(C.S)) << C.S;
    EXPECT_EQ(C.IdentDollar, IsIdentDollarAnsi(C.S)) << C.S;
    EXPECT_EQ(C.Ident, IsIdentWide(Widen(C.S))) << C.S;
    EXPECT_EQ(C.IdentDollar, IsIdentDollarWide(Widen(C.S))) << C.S;
    EXPECT_EQ(C.Ident, IsIdentWideCP(Widen(C.S))) << C.S;
    EXPECT_EQ(C.IdentDollar, IsIdentDollarWideCP(Widen(C.S))) << C.S;
  }
  // Only ASCII letters count: a Cyrillic unit fails in any position, and its UTF-8 bytes fail in
  // the byte form.
  EXPECT_FALSE(IsIdentWide(u"\u0430"));
  EXPECT_FALSE(IsIdentWide(u"a\u0430"));
  EXPECT_FALSE(IsIdentAnsi("\xD0\xB0"));
  EXPECT_FALSE(IsIdentWide(u"\u0141"));  // 0x141 & 0xFF is "A": the whole unit counts
}

// Each part is trimmed and empty results are skipped, so separators appear only between kept
// parts. R is overwritten rather than appended to, and it ends up empty when there are no parts or
// all of them are blank.
TEST(Trim, JoinTrimmed) {
  std::string R = "old";
  JoinTrimmedAnsi(R, ", ", {" ", "\t"});
  EXPECT_EQ("", R);
  JoinTrimmedAnsi(R, " ", {" Ivan ", "  ", "Petrenko\t"});
  EXPECT_EQ("Ivan Petrenko", R);
  JoinTrimmedAnsi(R, ";", {});
  EXPECT_EQ("", R);
  std::u16string W;
  JoinTrimmedWide(W, u"-", {u"a", u"", u" b "});
  EXPECT_EQ(u"a-b", W);
}
