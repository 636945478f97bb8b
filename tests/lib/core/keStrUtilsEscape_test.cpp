/*
 * Tests the escape helpers: control characters written as '#' plus a decimal code and read back,
 * sanitizing of control characters, literal encoding of UTF-16 text as quoted runs and '#' codes,
 * identifier building, and line-break replacement. Table-driven cases check the byte and UTF-16
 * forms side by side and, where the functions invert, the round trip. Outputs prefilled with "old"
 * show that a call replaces its result instead of appending.
 */
#include "keStrUtilsEscape.h"

#include <gtest/gtest.h>

#include <string>

#include "SysUtils.h"
#include "TestEnv.h"

using testenv::Bytes;
using testenv::MessageOf;
using testenv::Widen;

TEST(ControlEscapes, EscapeAndUnescape) {
  struct Case {
    std::string Plain, Escaped;
  } Cases[] = {
      {"abc", "abc"},
      {"a\tb\r\n", "a#9b#13#10"},
      {"#", "##"},
      {"##1", "####1"},
      {Bytes({0, 31, 32}), "#0#31 "},
      {"\x7F\xD0\x96", "\x7F\xD0\x96"},
      {"", ""},
  };
  for (const auto& C : Cases) {
    std::string R = "old";
    EscapeControlCharsAnsi(R, C.Plain);
    EXPECT_EQ(C.Escaped, R) << C.Escaped;
    // R is both source and result here, so unescaping must work when the two alias.
    UnescapeControlCharsAnsi(R, R);
    EXPECT_EQ(C.Plain, R) << C.Escaped;
    std::u16string W;
    EscapeControlCharsWide(W, Widen(C.Plain));
    EXPECT_EQ(Widen(C.Escaped), W) << C.Escaped;
  }
  // A control character before a digit does not come back unchanged.
  std::string R;
  // Byte 1 then '2' escapes to "#12", and the reader takes every following digit, so it comes back
  // as byte 12.
  EscapeControlCharsAnsi(R, Bytes({1, '2'}));
  EXPECT_EQ("#12", R);
  UnescapeControlCharsAnsi(R, R);
  EXPECT_EQ(Bytes({12}), R);

  // The reader keeps the low 8 bits (300 = 256 + 44 gives 44, 2147483647 gives 255), drops a bare
  // '#' at the end or before a non-digit, and accepts leading zeros.
  struct Back {
    const char* Escaped;
    std::string Want;
  } Backs[] = {
      {"#300", Bytes({44})},  // the low 8 bits
      {"#65#066x", "ABx"},
      {"ab#", "ab"},
      {"a#xb", "ab"},
      {"##", "#"},
      {"#2147483647", Bytes({255})},
      {"#0000000000065", "A"},
  };
  for (const auto& C : Backs) {
    UnescapeControlCharsAnsi(R, C.Escaped);
    EXPECT_EQ(C.Want, R) << C.Escaped;
  }
  // Only the first Len bytes are read: "a#66" gives "aB" and the 'c' is left out. A zero length or
  // a null source gives an empty result.
  UnescapeControlCharsBufAnsi(R, "a#66c", 4);
  EXPECT_EQ("aB", R);
  UnescapeControlCharsBufAnsi(R, "abc", 0);
  EXPECT_EQ("", R);
  UnescapeControlCharsBufAnsi(R, nullptr, 5);
  EXPECT_EQ("", R);

  // In UTF-16 a code past 127 is no character of the system code page.
  std::u16string W;
  UnescapeControlCharsWide(W, u"\u0416#13#200#65");
  EXPECT_EQ(u"\u0416\r?A", W);
  UnescapeControlCharsBufWide(W, u"x##y", 4);
  EXPECT_EQ(u"x#y", W);
}

TEST(ControlEscapes, NumbersPast32BitsRaiseTheConversionError) {
  std::string R = "old";
  // 2147483648 is one past the signed 32-bit maximum, so it throws where 2147483647 above was
  // accepted.
  EXPECT_EQ("\"2147483648\" is an invalid integer",
            MessageOf<EConvertError>([&] { UnescapeControlCharsAnsi(R, "ab##c#9#2147483648#10"); }));
  EXPECT_EQ("ab#c\t", R);  // what was read back before
  std::u16string W;
  EXPECT_EQ("\"99999999999999999999\" is an invalid integer",
            MessageOf<EConvertError>([&] { UnescapeControlCharsWide(W, u"#99999999999999999999"); }));
  EXPECT_EQ(u"", W);
}

// Tab, CR, LF and DEL become blanks, other control characters become '_', form feed stays, and the
// result tells whether anything changed.
TEST(ControlEscapes, Sanitize) {
  struct Case {
    std::string S, Want;
    bool Changed;
  } Cases[] = {
      {"plain text", "plain text", false},
      {"a\tb\r\nc\x7F", "a b  c ", true},
      {Bytes({0, 8, 11, 12, 14, 31}), Bytes({'_', '_', '_', 12, '_', '_'}), true},
      {"\x0C", "\x0C", false},
      {"", "", false},
  };
  for (const auto& C : Cases) {
    std::string S = C.S;
    EXPECT_EQ(C.Changed, SanitizeControlCharsAnsi(S));
    EXPECT_EQ(C.Want, S);
    std::u16string W = Widen(C.S);
    EXPECT_EQ(C.Changed, SanitizeControlCharsWide(W));
    EXPECT_EQ(Widen(C.Want), W);
  }
}

TEST(Literals, EncodeAndDecode) {
  struct Case {
    std::u16string Text;
    std::string Literal;
  } Cases[] = {
      {u"a\r\nit's", "'a'#13#10'it''s'"},
      {u"\r\n", "#13#10"},
      {u"", ""},
      {u"\u0416", "#1046"},
      {u"x\u0416y", "'x'#1046'y'"},
      {u"''", "''''''"},
      {u"~\x7F", "'~'#127"},
      {u"\U0001F600", "#55357#56832"},
  };
  // Printable runs are quoted with apostrophes doubled, and each other UTF-16 unit becomes '#'
  // plus its decimal code, so a surrogate pair gives two codes.
  for (const auto& C : Cases) {
    std::string L = "old";
    EncodeLiteralWide(L, C.Text);
    EXPECT_EQ(C.Literal, L);
    std::u16string Back = u"old";
    DecodeLiteralWide(Back, L);
    EXPECT_EQ(C.Text, Back) << C.Literal;
  }
  // #70000 keeps the low 16 bits: 70000 - 65536 = 4464 = 0x1170. Unquoted text outside a '#' code
  // yields nothing.
  struct Read {
    const char* Literal;
    std::u16string Want;
  } Reads[] = {
      {"#65 + 'bc' + #", u"Abc"},        // blanks, plus signs and a bare '#' are skipped
      {"'open ended", u"open ended"},
      {"'it''", u"it'"},
      {"#70000", u"\u1170"},            // the low 16 bits
      {"#4294967361'x'", u"x"},          // beyond 32 bits: nothing
      {"'\xD0\x96'", u"??"},             // quoted bytes one by one
      {"abc", u""},
  };
  for (const auto& C : Reads) {
    std::u16string R;
    DecodeLiteralWide(R, C.Literal);
    EXPECT_EQ(C.Want, R) << C.Literal;
  }
}

TEST(Identifiers, MakeIdentAndLineBreaks) {
  struct Case {
    const char* S;
    bool KeepTail;
    const char* Want;
  } Cases[] = {
      {"", false, "_"},
      {"1st place", false, "_1st_place"},
      {"Hello!", false, "Hello"},
      {"Hello!", true, "Hello_"},
      {"!!!", false, "_"},
      {"!!!", true, "___"},
      {"a-b.c", false, "a_b_c"},
      {"_ok_9", false, "_ok_9"},
      {"\xC3\xA9t\xC3\xA9", false, "__t"},
  };
  // A leading digit gets a '_' prefix. Each other non-identifier byte becomes '_', but trailing
  // ones are dropped unless KeepTail, leaving at least "_". Here é is two UTF-8 bytes, hence
  // "__t".
  for (const auto& C : Cases) {
    std::string R;
    MakeIdentAnsi(R, C.S, C.KeepTail);
    EXPECT_EQ(C.Want, R) << C.S;
  }
  std::string R;
  // The wide form maps each non-ASCII unit to one '_': é, t, é, blank and 2 give "_t__2".
  MakeIdentWide(R, u"\u00E9t\u00E9 2", true);
  EXPECT_EQ("_t__2", R);
  MakeIdentWide(R, u"9\u0416", false);
  EXPECT_EQ("_9", R);

  // Any run of CR and LF becomes one LineBreak, and a zero unit ends the input.
  struct Break {
    std::u16string S, LineBreak, Want;
  } Breaks[] = {
      {u"a\r\n\r\nb", u"\n", u"a\nb"},
      {u"a\rb\nc\n\rd", u"\r\n", u"a\r\nb\r\nc\r\nd"},
      {u"\r\nx\r\n", u" | ", u" | x | "},
      {u"a\nb", u"", u"ab"},
      {std::u16string(u"a\nb\0\nc", 6), u";", u"a;b"},
      {u"", u"\n", u""},
  };
  for (const auto& C : Breaks) {
    std::u16string Out = u"old";
    ReplaceLineBreaksWide(Out, C.S, C.LineBreak);
    EXPECT_EQ(C.Want, Out);
  }
}
