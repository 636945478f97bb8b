#include "keConvEncodingConvert.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestEnv.h"

using testenv::Hex;
using testenv::LineEndsToLF;
using testenv::Unhex;

namespace {

std::string HexUnits(std::u16string_view W) {
  std::string R;
  char Buf[8];
  for (char16_t U : W) {
    std::snprintf(Buf, sizeof Buf, "%s%04X", R.empty() ? "" : " ", static_cast<unsigned>(U));
    R += Buf;
  }
  return R;
}

}  // namespace

TEST(EncodingDetect, ByteOrderMarks) {
  struct Case {
    const char* Bytes;
    bool U8, U16, U16BE, U16LE, U32, U32BE, U32LE;
  } Cases[] = {
      {"EF BB BF 00", true, false, false, false, false, false, false},
      {"FE FF 00 41", false, true, true, false, false, false, false},
      {"FF FE 41 00", false, true, false, true, false, false, false},
      {"FF FE 00 00", false, true, false, true, true, false, true},
      {"00 00 FE FF", false, false, false, false, true, true, false},
      {"EF BB 00 00", false, false, false, false, false, false, false},
      {"00 00 FF FE", false, false, false, false, false, false, false},
  };
  for (const auto& C : Cases) {
    const std::string B = Unhex(C.Bytes);
    EXPECT_EQ(C.U8, IsUTF8BOM(B.data())) << C.Bytes;
    EXPECT_EQ(C.U16, IsUTF16BOM(B.data())) << C.Bytes;
    EXPECT_EQ(C.U16BE, IsUTF16BEBOM(B.data())) << C.Bytes;
    EXPECT_EQ(C.U16LE, IsUTF16LEBOM(B.data())) << C.Bytes;
    EXPECT_EQ(C.U32, IsUTF32BOM(B.data())) << C.Bytes;
    EXPECT_EQ(C.U32BE, IsUTF32BEBOM(B.data())) << C.Bytes;
    EXPECT_EQ(C.U32LE, IsUTF32LEBOM(B.data())) << C.Bytes;
  }
  TBOMBuffer BOM = {0xEF, 0xBB, 0xBF, 0x41};
  ClearBOM(BOM);
  EXPECT_EQ((TBOMBuffer{0, 0, 0, 0}), BOM);
}

TEST(EncodingDetect, ContentTests) {
  struct Case {
    const char* Bytes;
    bool Ascii, Utf8, Utf16, Utf16Only;
  } Cases[] = {
      {"", true, true, false, false},
      {"41 42 43", true, true, false, false},
      {"09 0A 0C 0D", true, true, true, false},
      // Every byte from 01 to 7F is a character of its own, controls too.
      {"7F", true, true, false, false},
      {"0B", true, true, false, false},
      {"1B D0 96", false, true, false, false},
      {"01 D0 96 1F", false, true, true, false},
      {"D0 96 1A", false, true, false, false},
      {"00", false, false, false, false},
      {"D0 96 00", false, false, false, false},
      {"61 62 63 00", false, false, true, true},
      {"41 00 42 00", false, false, true, true},
      {"C3 A9", false, true, true, false},
      {"C0 80", false, false, true, true},
      {"C2 80", false, true, true, false},
      {"DF BF", false, true, true, false},
      {"E0 A0 80", false, true, false, false},
      {"E0 80 80", false, false, false, false},  // overlong
      {"ED 9F BF", false, true, false, false},
      {"ED A0 80", false, false, false, false},  // a surrogate
      {"EF BF BF", false, true, false, false},
      {"F0 90 80 80", false, true, true, false},
      {"F0 8F BF BF", false, false, true, true},  // overlong
      {"F4 8F BF BF", false, true, true, false},
      {"F4 90 80 80", false, false, true, true},  // above 10FFFF
      {"F5 80 80 80", false, false, true, true},
      {"E2 82", false, false, true, true},        // cut by the end
      {"C3 41", false, false, true, true},
      {"E9", false, false, false, false},
  };
  for (const auto& C : Cases) {
    const std::string B = Unhex(C.Bytes);
    const auto Len = static_cast<int32_t>(B.size());
    EXPECT_EQ(C.Ascii, IsASCIIText(B.data(), Len)) << C.Bytes;
    EXPECT_EQ(C.Ascii, IsASCIITextAnsi(B)) << C.Bytes;
    EXPECT_EQ(C.Utf8, IsUTF8Text(B.data(), Len)) << C.Bytes;
    EXPECT_EQ(C.Utf8, IsUTF8TextAnsi(B)) << C.Bytes;
    EXPECT_EQ(C.Utf16, IsUTF16Text(B.data(), Len)) << C.Bytes;
    EXPECT_EQ(C.Utf16Only, IsUTF16OnlyText(B.data(), Len)) << C.Bytes;
    EXPECT_EQ(C.Utf16Only, IsUTF16OnlyTextAnsi(B)) << C.Bytes;
  }
  EXPECT_TRUE(IsASCIIText(nullptr, -1));

  // 200 bytes: the threshold is 2 printable units.
  std::string U(200, '\0');
  for (size_t I = 0; I < U.size(); I += 2) U[I + 1] = 1;  // units 0100 hex
  U[0] = 'A', U[1] = 0;
  EXPECT_FALSE(IsUTF16Text(U.data(), 200));
  U[198] = 'B', U[199] = 0;
  EXPECT_TRUE(IsUTF16Text(U.data(), 200));
  EXPECT_FALSE(IsUTF16Text(U.data(), 199));
}

TEST(EncodingDetect, DetectEncodingAnsi) {
  struct Case {
    const char* Bytes;
    TEncodeType Want;
  } Cases[] = {
      {"", etUSASCII},
      {"48 69 0D 0A", etUSASCII},
      {"61 62 63 00", etUCS2},
      {"C3 A9", etUTF8},
      {"D0 9F D1 80 D0 B8 D0 B2 D1 96 D1 82", etUTF8},
      {"C0 80", etUCS2},
      {"41 00 42 00", etUCS2},
      {"E9", etANSI},
      {"CF F0 E8 E2 B3 F2 21", etANSI},  // windows-1251, no zero byte
      {"CF F0 E8 E2 B3 F2", etUCS2},     // any even length below 100 passes the UTF-16 test
      {"00 00 FE FF", etUCS2},        // no mark test here: content only
      {"D0 92 D1 96 1A D0 B4 7F", etUTF8},  // control characters in UTF-8 text
      {"1B 5B 31 6D D0 96 21", etUTF8},
      {"D0 92 D1 96 FF D0 B4", etANSI},  // UTF-8 but for one byte
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Want, DetectEncodingAnsi(Unhex(C.Bytes))) << C.Bytes;
}

TEST(EncodingDetect, CountUTF8Sequences) {
  struct Case {
    const char* Bytes;
    int64_t Sequences, Broken;
  } Cases[] = {
      {"", 0, 0},
      {"41 1A 7F", 0, 0},
      {"D0 92 D1 96 41 E2 82 AC F0 9F 98 80", 4, 0},
      {"D0 92 FF D0 B4", 2, 1},        // UTF-8 but for one byte
      {"DA 9E 61 73 6E FD 20 76 FD", 1, 2},  // Windows-1250 "Úžasný vý"
      {"AF D3 A3 57", 1, 1},           // Windows-1250 "ŻÓŁW"
      {"C0 80", 0, 2},                 // overlong: both bytes stray
      {"ED A0 80", 0, 3},              // a surrogate
      {"E2 82", 0, 1},                 // cut by the end: once
      {"F0 9F 98 41 D0 92 D1", 1, 2},  // cut before an ASCII byte and by the end
      {"E2 82 E2 82 AC", 1, 1},        // cut before a whole one
      {"E2 E2 82 AC", 1, 1},           // a lead without its bytes, then a whole one
      {"80 BF", 0, 2},                 // continuation bytes alone, each once
      {"F4 90 80 80", 0, 4},           // above 10FFFF
      {"CF F0 E8 E2 B3 F2", 0, 5},     // Windows-1251 "Привіт": B3 continues E2
      {"C3 A9", 1, 0},
      {"41 FF C3 A9", 1, 1},           // beside a byte that is not UTF-8
      {"CF F0 E8 E2 F2", 0, 5},        // 8-bit text: no sequence in it
      {"C2 B3 E4", 1, 1},              // 8-bit text that happens to hold one
      {"41 E2 82 AC", 1, 0},
      {"F0 9F 98 80", 1, 0},
  };
  for (const auto& C : Cases) {
    int64_t Sequences = -1, Broken = -1;
    CountUTF8Sequences(Unhex(C.Bytes), Sequences, Broken);
    EXPECT_EQ(C.Sequences, Sequences) << C.Bytes;
    EXPECT_EQ(C.Broken, Broken) << C.Bytes;
  }
}

TEST(EncodingDetect, DetectFileEncodingByMarkAndContent) {
  testenv::TempDir Dir;
  struct Case {
    const char* Bytes;
    TEncodeType Want;
  } Cases[] = {
      {"FF FE 00 00 41 00 00 00", etUCS4},
      {"00 00 FE FF", etUCS4},
      {"FF FE 00 00", etUCS4},
      {"FF FE 41 00", etUCS2},
      {"FE FF", etUCS2},
      {"FF FE 00", etUCS2},
      {"EF BB BF", etUTF8},
      {"EF BB BF E9", etUTF8},
      {"", etUSASCII},
      {"E9", etUSASCII},  // one byte: too short to judge
      {"41 42", etUSASCII},
      {"C3 A9", etUTF8},
      {"41 00 42 00", etUCS2},
      {"E9 E9 E9", etANSI},
      {"EF BB", etUCS2},
      {"EF BB 41", etANSI},
  };
  int N = 0;
  for (const auto& C : Cases) {
    const std::string Name = Dir / ("f" + std::to_string(N++));
    testenv::WriteFileBytes(Name, Unhex(C.Bytes));
    TEncodeType E = etANSI;
    if (C.Want == etANSI) E = etUCS4;
    ASSERT_TRUE(DetectFileEncoding(Name, E)) << C.Bytes;
    EXPECT_EQ(C.Want, E) << C.Bytes;
  }

  TEncodeType E = etUCS2;
  EXPECT_FALSE(DetectFileEncoding(Dir / "missing", E));
  EXPECT_EQ(etUCS2, E);
  EXPECT_FALSE(DetectFileEncoding(Dir.Path(), E));
  EXPECT_EQ(etUCS2, E);
  EXPECT_FALSE(DetectFileEncoding("", E));
  EXPECT_EQ(etUCS2, E);
}

// A file is read in pieces; the answer must be the one DetectEncodingAnsi
// gives for the whole content, whatever falls on the piece boundaries.
TEST(EncodingDetect, DetectFileEncodingAgreesWithContentDetection) {
  testenv::TempDir Dir;
  const size_t Piece = 64 * 1024;
  std::vector<std::string> Contents;
  const std::string Euro = "\xE2\x82\xAC";
  for (size_t Cut = 0; Cut < 3; ++Cut) {
    std::string S(Piece - 2 + Cut, 'a');  // the euro sign straddles the boundary
    Contents.push_back(S + Euro + "tail");
    Contents.push_back(S + Euro.substr(0, 2));  // cut at the very end
  }
  Contents.push_back(std::string(3 * Piece, 'x'));               // ASCII throughout
  Contents.push_back(std::string(3 * Piece, 'x') + "\xC3\xA9");  // UTF-8 only at the end
  Contents.push_back(std::string(3 * Piece, 'x') + "\xE9");      // 8-bit only at the end
  Contents.push_back(std::string(3 * Piece, 'x') + '\0');        // a zero byte, odd length
  Contents.push_back(std::string(3 * Piece, 'x') + "\xE9\xE9");  // even, but no printable unit
  {
    std::string U16;  // UTF-16 without a mark, ~1% printable units
    for (size_t I = 0; I < Piece * 2; ++I) U16 += (I % 99 == 0) ? std::string("A\0", 2) : std::string("\x30\x04", 2);
    Contents.push_back(U16);
    std::string Late(Piece * 4, '\xD0');  // printable units only after the first pieces
    for (size_t I = Late.size() - 3000; I < Late.size(); I += 2) Late[I] = 'z', Late[I + 1] = 0;
    Contents.push_back(Late);
    Contents.push_back(Late.substr(0, Late.size() - 3000 + 2000));  // too few of them
    std::string Mixed = std::string(Piece - 1, 'a') + "\xC3\xA9";  // UTF-8 across the boundary,
    for (int I = 0; I < 2000; ++I) Mixed += std::string("z\0", 2);    // then UTF-16
    Contents.push_back(Mixed);
  }
  int N = 0;
  for (const auto& S : Contents) {
    const std::string Name = Dir / ("c" + std::to_string(N++));
    testenv::WriteFileBytes(Name, S);
    TEncodeType E = etUCS4;
    ASSERT_TRUE(DetectFileEncoding(Name, E)) << N;
    EXPECT_EQ(DetectEncodingAnsi(S), E) << "content " << N - 1;
  }
}

TEST(Utf8, Decode) {
  struct Case {
    const char* Bytes;
    const char* Units;
  } Cases[] = {
      {"", ""},
      {"41 00 7F", "0041 0000 007F"},
      {"C3 A9", "00E9"},
      {"D0 87 D1 97", "0407 0457"},
      {"E2 82 AC", "20AC"},
      {"F0 9F 98 80", "D83D DE00"},
      {"F4 8F BF BF", "DBFF DFFF"},
      {"C0 AF", "003F"},            // overlong
      {"C1 BF", "003F"},
      {"E0 80 AF", "003F"},
      {"F0 80 80 AF", "003F"},
      {"ED A0 80", "003F"},         // surrogates
      {"ED BF BF", "003F"},
      {"ED 9F BF", "D7FF"},
      {"EF BF BF", "003F"},
      {"EF BF BE", "003F"},
      {"EF BF BD", "FFFD"},
      {"F4 90 80 80", "003F"},      // above 10FFFF
      {"F7 BF BF BF", "003F"},
      {"80 41", "003F 0041"},
      {"BF BF", "003F 003F"},
      // A sequence cut short is one "?" and never another character.
      {"E2 82 41", "003F 0041"},
      {"C3 41", "003F 0041"},
      {"F0 9F 98 41", "003F 0041"},
      {"E2 82", "003F"},
      {"F0 9F 98", "003F"},
      {"E2", "003F"},
      {"41 E2", "0041 003F"},
      // With two or more of its bytes past the end only the lead is taken.
      {"F0 9F", "003F 003F"},
      {"F8 88 80 80 80", "003F"},
      {"FC 84 80 80 80 80", "003F"},
      {"FF 80 80 80 80 80 80 80", "003F"},
      {"FE 41", "003F 0041"},
      {"C3 A9 E9 C3 A9", "00E9 003F 00E9"},
  };
  for (const auto& C : Cases) {
    const std::string B = Unhex(C.Bytes);
    std::u16string W = u"junk";
    DecodeUtf8(W, B);
    EXPECT_EQ(C.Units, HexUnits(W)) << C.Bytes;
    EXPECT_EQ(W, DecodeUtf8(B));
    EXPECT_EQ(W, DecodeUtf8Raw(B));
    std::u16string W2;
    Utf8ToWide(W2, B);
    EXPECT_EQ(W, W2);
    DecodeUtf8Raw(W2, B);
    EXPECT_EQ(W, W2);
  }
}

// ASCII is widened sixteen bytes at a time: whatever stands at a block's
// edge (a character of two to four bytes, a malformed or cut sequence, the
// end of the text) decodes as it does anywhere else.
TEST(Utf8, DecodeIsTheSameAtEveryPlaceOfAsciiBlocks) {
  const std::string Rest = "\xD0\x9C\xD1\x96\xD1\x88\xD0\xB5\xD0\xBD\xD1\x8C 0123456789abcdef"
                           "\xE2\x80\x94\xF0\x9F\x98\x80x\xC3\x28\xE2\x82\xFF\xED\xA0\x80"
                           "0123456789abcde\xC2\xA0\xF0\x9F\x98";
  const std::u16string Tail = DecodeUtf8(Rest);
  ASSERT_EQ(u"\u041C\u0456\u0448\u0435\u043D\u044C 0123456789abcdef\u2014\U0001F600x?(???0123456789abcde\u00A0?",
            Tail);
  for (size_t K = 0; K <= 40; ++K) {
    const std::string Pad(K, 'p');
    EXPECT_EQ(std::u16string(K, u'p') + Tail, DecodeUtf8(Pad + Rest)) << K << " bytes before";
    // Cut inside the sixth character.
    EXPECT_EQ(std::u16string(K, u'p') + u"\u041C\u0456\u0448\u0435\u043D?", DecodeUtf8((Pad + Rest).substr(0, K + 11)))
        << K;
  }
}

TEST(Utf8, Encode) {
  struct Case {
    std::u16string Units;
    const char* Bytes;
  } Cases[] = {
      {u"", ""},
      {std::u16string(1, u'\0'), "00"},
      {u"A\u007F\u0080", "41 7F C2 80"},
      {u"\u07FF\u0800", "DF BF E0 A0 80"},
      {u"\u0457\u20AC\uFFFF", "D1 97 E2 82 AC EF BF BF"},
      {u"\U0001F600", "F0 9F 98 80"},
      {u"\U0010FFFF", "F4 8F BF BF"},
      {std::u16string{0xD83D}, ""},
      {std::u16string{u'A', 0xDC00, u'B'}, "41 42"},
      {std::u16string{0xD83D, u'x', 0xDE00}, "78"},
      {std::u16string{0xDE00, 0xD83D}, ""},
  };
  for (const auto& C : Cases) {
    std::string S = "junk";
    EncodeUtf8(S, C.Units);
    EXPECT_EQ(C.Bytes, Hex(S)) << HexUnits(C.Units);
    EXPECT_EQ(S, EncodeUtf8(C.Units));
    std::string S2;
    EncodeUtf8Raw(S2, C.Units);
    EXPECT_EQ(S, S2);
    WideToUtf8(S2, C.Units);
    EXPECT_EQ(S, S2);
    WideToUtf8Raw(S2, C.Units);
    EXPECT_EQ(S, S2);
  }

  // Every scalar value survives encoding and decoding.
  std::u16string All;
  for (uint32_t C = 0; C < 0xFFFE; ++C)
    if (C < 0xD800 || C > 0xDFFF) All.push_back(static_cast<char16_t>(C));
  All += u"\U00010000\U0001F600\U0010FFFF";
  std::string U;
  EncodeUtf8(U, All);
  EXPECT_TRUE(IsUTF8TextAnsi(U.substr(0x80)));
  EXPECT_EQ(All, DecodeUtf8(U));
}

TEST(Utf8, SystemCodePageAndRawForms) {
  std::string S;
  Utf8ToSystem(S, "\xD0\x87 \xE2\x82");
  EXPECT_EQ("\xD0\x87 ?", S);
  SysToUtf8(S, "plain");
  EXPECT_EQ("plain", S);
  SysToUtf8(S, "\xD1\x97");
  EXPECT_EQ("\xD1\x97", S);
  SysToUtf8Raw(S, "\xD1\x97");
  EXPECT_EQ("\xD1\x97", S);
  ToUtf8CodePage(S, "\xD1\x97x");
  EXPECT_EQ("\xD1\x97x", S);
  ToSystemCodePage(S, "\xD1\x97");
  EXPECT_EQ("\xD1\x97", S);

  std::u16string W;
  RawToWide(W, std::string("A\0\x30\x04\x7F", 5));
  EXPECT_EQ("0041 0430", HexUnits(W));
  RawToWide(W, "");
  EXPECT_EQ(u"", W);
  RawToUtf8(S, std::string("\xFF\0", 2));
  EXPECT_EQ(std::string("\xFF\0", 2), S);
  RawToSystem(S, "\xE9");
  EXPECT_EQ("\xE9", S);
}

TEST(Ucs4, Conversions) {
  TUCS4String U = {7, 7};
  WideToUCS4(U, u"");
  EXPECT_EQ(TUCS4String{0}, U);
  WideToUCS4(U, u"A\U0001F600\u0457");
  EXPECT_EQ((TUCS4String{0x41, 0x1F600, 0x457, 0}), U);
  WideToUCS4Raw(U, std::u16string{0xD83D, u'A', 0xDE00});  // lone surrogates keep their values
  EXPECT_EQ((TUCS4String{0xD83D, 0x41, 0xDE00, 0}), U);
  const char16_t Units[] = {0xD83D, 0xDE00, u'B'};
  WideBufToUCS4(U, Units, 1);
  EXPECT_EQ((TUCS4String{0xD83D, 0}), U);
  WideBufToUCS4(U, Units, 3);
  EXPECT_EQ((TUCS4String{0x1F600, 0x42, 0}), U);
  WideBufToUCS4(U, Units, -1);
  EXPECT_EQ(TUCS4String{0}, U);

  Utf8ToUCS4(U, "");
  EXPECT_TRUE(U.empty());
  Utf8ToUCS4(U, "\xF0\x9F\x98\x80\xE2\x82" "A");
  EXPECT_EQ((TUCS4String{0x1F600, '?', 'A', 0}), U);

  std::u16string W = u"junk";
  const uint32_t Cps[] = {0x1F600, 0x41, 0x110000, 0xD800, 0x10FFFF, 0x10000};
  UCS4ToWide(W, Cps, 2);
  EXPECT_EQ("D83D DE00 0041", HexUnits(W));
  UCS4ToWideRaw(W, Cps, 6);
  EXPECT_EQ("D83D DE00 0041 003F D800 DBFF DFFF D800 DC00", HexUnits(W));
  UCS4ToWide(W, Cps, 0);
  EXPECT_EQ(u"", W);

  UCS4StringToWide(W, TUCS4String{0x457, 0x1F600, 0});
  EXPECT_EQ(u"\u0457\U0001F600", W);
  UCS4StringToWideRaw(W, TUCS4String{});
  EXPECT_EQ(u"", W);
  UCS4StringToWide(W, TUCS4String{0});
  EXPECT_EQ(u"", W);

  std::string S;
  UCS4ToUtf8(S, TUCS4String{0x457, 0xD800, 0x41, 0});  // the lone surrogate is dropped
  EXPECT_EQ("\xD1\x97" "A", S);
  UCS4BufToUtf8(S, Cps, 3);
  EXPECT_EQ("\xF0\x9F\x98\x80" "A?", S);
}

// Each charset the converter must know, both ways, with the bytes pinned.
TEST(Charsets, RoundTripThroughEveryRequiredCharset) {
  struct Case {
    const char* Charset;
    const char* Text;
    const char* Bytes;
  } Cases[] = {
      {"cp437", "Café ░▒▓ ñ", "4361668220b0b1b220a4"},
      {"cp850", "Ø çà", "9d208785"},
      {"cp852", "Łódź č", "9da264ab209f"},
      // IBM866 has Є, є, Ї, ї but neither І, і nor Ґ, ґ: Ukrainian text without them.
      {"cp866", "Їжак та Єва мають ще щастя", "f4a6a0aa20e2a020f2a2a020aca0eee2ec20e9a520e9a0e1e2ef"},
      {"cp874", "ภาษาไทย", "c0d2c9d2e4b7c2"},
      {"cp932", "日本語テキスト", "93fa967b8cea8365834c83588367"},
      {"cp936", "中文文本", "d6d0cec4cec4b1be"},
      {"cp949", "한국어", "c7d1b1b9beee"},
      {"cp950", "中文繁體", "a4a4a4e5c163c5e9"},
      {"cp1250", "Łódź Čeština", "a3f3649f20c8659a74696e61"},
      {"cp1251", "Ґанок: їжак, єнот, індик", "a5e0edeeea3a20bfe6e0ea2c20baedeef22c20b3ede4e8ea"},
      {"cp1252", "Café €", "436166e92080"},
      {"cp1253", "Ελληνικά", "c5ebebe7ede9eadc"},
      {"cp1254", "Türkçe ğış", "54fc726be76520f0fdfe"},
      {"cp1255", "עברית", "f2e1f8e9fa"},
      {"cp1256", "العربية", "c7e1dad1c8edc9"},
      {"cp1257", "Lietuvių ąčę", "4c696574757669f820e0e8e6"},
      {"cp1258", "Đ ă ơ ư ₫", "d020e320f520fd20fe"},
      {"koi8-u", "Ґанок: їжак, єнот, індик", "bdc1cecfcb3a20a7d6c1cb2c20a4cecfd42c20a6cec4c9cb"},
      {"macintosh", "Café ©", "4361668e20a9"},
      {"iso-8859-1", "Café ñ", "436166e920f1"},
      {"iso-8859-2", "Łódź", "a3f364bc"},
      {"iso-8859-3", "Ħ ġ ŭ", "a120f520fd"},
      {"iso-8859-4", "ā ē ŗ", "e020ba20b3"},
      // ISO-8859-5 has no Ґ, ґ.
      {"iso-8859-5", "Їжак, єнот, індик", "a7d6d0da2c20f4dddee22c20f6ddd4d8da"},
      {"iso-8859-7", "Ελληνικά", "c5ebebe7ede9eadc"},
      {"iso-8859-9", "Türkçe ğış", "54fc726be76520f0fdfe"},
      {"iso-8859-10", "ā ŋ ŧ", "e020bf20bb"},
      {"iso-8859-13", "ą č ę", "e020e820e6"},
      {"iso-8859-14", "ŵ ẁ ŷ", "f020b820fe"},
      {"iso-8859-15", "€ Š", "a420a6"},
      {"iso-8859-16", "ș ț €", "ba20fe20a4"},
      {"ucs-2le", "Привіт 😀", "1f044004380432045604420420003dd800de"},
      {"ucs-2be", "Привіт 😀", "041f044004380432045604420020d83dde00"},
  };
  for (const auto& C : Cases) {
    const std::string Bytes = Unhex(C.Bytes);
    std::string S;
    Utf8ToCharset(S, C.Text, C.Charset);
    EXPECT_EQ(Hex(Bytes), Hex(S)) << C.Charset;
    CharsetToUtf8(S, Bytes, C.Charset);
    EXPECT_EQ(C.Text, S) << C.Charset;
    std::u16string W;
    CharsetToWide(W, Bytes, C.Charset);
    EXPECT_EQ(DecodeUtf8(C.Text), W) << C.Charset;
    WideToCharset(S, W, C.Charset);
    EXPECT_EQ(Hex(Bytes), Hex(S)) << C.Charset;
  }
}

TEST(Charsets, CodePagesAndNames) {
  struct Case {
    uint16_t CodePage;
    const char* Text;
    const char* Bytes;
  } Cases[] = {
      {1251, "Ґанок", "a5e0edeeea"},
      {21866, "Ґанок", "bdc1cecfcb"},
      {866, "Єва", "f2a2a0"},
      {28595, "Їжак", "a7d6d0da"},
      // KOI8-R under its canonical name "koi8", ё and Ё included.
      {20866, "Ёлка, ёж", "b3cccbc12c20a3d6"},
      // Mac Cyrillic in Apple's table: A2 hex is Ґ, B6 hex ґ; Mac Ukrainian alike.
      {10007, "Ґанок ґ", "a2e0edeeea20b6"},
      {10017, "Ґанок ґ", "a2e0edeeea20b6"},
      {10000, "Café", "4361668e"},
      {1200, "Ї", "0704"},
      {1201, "Ї", "0407"},
      {12000, "Ї😀", "0704000000f60100"},
      {12001, "Ї😀", "000004070001f600"},
      {65000, "Ї A", "2b4241632041"},
      {28601, "ภาษา", "c0d2c9d2"},
      {38598, "עברית", "f2e1f8e9fa"},
  };
  for (const auto& C : Cases) {
    const std::string Bytes = Unhex(C.Bytes);
    std::string S;
    Utf8ToCodePage(S, C.Text, C.CodePage);
    EXPECT_EQ(Hex(Bytes), Hex(S)) << C.CodePage;
    CodePageToUtf8(S, Bytes, C.CodePage);
    EXPECT_EQ(C.Text, S) << C.CodePage;
    std::u16string W;
    CodePageToWide(W, Bytes, C.CodePage);
    EXPECT_EQ(DecodeUtf8(C.Text), W) << C.CodePage;
    WideToCodePage(S, W, C.CodePage);
    EXPECT_EQ(Hex(Bytes), Hex(S)) << C.CodePage;
    WideToCodePageRaw(S, W, C.CodePage);
    EXPECT_EQ(Hex(Bytes), Hex(S)) << C.CodePage;
  }

  // Code page 0 reads Windows-1250 on a UTF-8 system; written, it is UTF-8.
  std::u16string W;
  CodePageToWide(W, "\xC8", 0);
  EXPECT_EQ(u"\u010C", W);
  std::string S;
  CodePageToUtf8(S, "\xC8", 0);
  EXPECT_EQ("\xC4\x8C", S);
  Utf8ToCodePage(S, "\xC4\x8C", 0);
  EXPECT_EQ("\xC4\x8C", S);

  // Names compare without letter case and hyphens; aliases of the table work.
  const char* Names1251[] = {"cp1251", "CP1251", "cp-1251", "C-P-1-2-5-1", "WINDOWS-1251", "windows-1251", "MS-CYRL", "1251"};
  for (const char* N : Names1251) {
    CharsetToUtf8(S, "\xA5", N);
    EXPECT_EQ("\xD2\x90", S) << N;
  }
  const char* NamesKoi8r[] = {"koi8", "KOI8", "KOI8-R", "koi8r", "cskoi8r"};
  for (const char* N : NamesKoi8r) {
    CharsetToUtf8(S, "\xA3", N);
    EXPECT_EQ("\xD1\x91", S) << N;
  }
  CharsetToUtf8(S, "\xF6", "ISO8859-5");
  EXPECT_EQ("\xD1\x96", S);
  CharsetToUtf8(S, "\xF6", "iso88595");
  EXPECT_EQ("\xD1\x96", S);
  CharsetToUtf8(S, "\xA6", "KOI8U");
  EXPECT_EQ("\xD1\x96", S);
}

TEST(Charsets, UnknownNamesAndUtf8PassTextThrough) {
  const std::string Bytes = "\xCF\xF0\xE8 \xFF\x00z";
  const char* Names[] = {"", "no-such-charset", "utf-8", "UTF8", "Utf-8", "x-mac-japanese", "iso-8859-12", "koi8-x"};
  for (const char* N : Names) {
    std::string S = "junk";
    CharsetToUtf8(S, Bytes, N);
    EXPECT_EQ(Bytes, S) << N;
    Utf8ToCharset(S, Bytes, N);
    EXPECT_EQ(Bytes, S) << N;
    std::u16string W;
    CharsetToWide(W, "\xD1\x97", N);
    EXPECT_EQ(u"\u0457", W) << N;
  }
  // A code page outside the table is named "UTF-8" and passes through too.
  std::string S;
  CodePageToUtf8(S, "\xE9", 12345);
  EXPECT_EQ("\xE9", S);
  Utf8ToCodePage(S, "\xD1\x97", 1);
  EXPECT_EQ("\xD1\x97", S);
}

TEST(Charsets, WhatDoesNotConvertBecomesQuestionMarks) {
  std::string S;
  Utf8ToCharset(S, "a\xD0\x87" "b\xF0\x9F\x98\x80" "c", "cp1252");  // Ї and the emoji have no byte there
  EXPECT_EQ("a?b?c", S);
  Utf8ToCharset(S, "\xD1\x96\xD2\x91", "cp866");  // і, ґ: not in IBM866
  EXPECT_EQ("??", S);
  Utf8ToCharset(S, "a\xE2\x82" "b\xFF", "cp1251");  // malformed UTF-8
  EXPECT_EQ("a?b?", S);
  Utf8ToCharset(S, "\xD0\x87\xFF", "ucs-2le");
  EXPECT_EQ(Hex(std::string("\x07\x04?\0", 4)), Hex(S));
  Utf8ToCharset(S, "\xD0\x87\xFF" "A", "utf-7");
  EXPECT_EQ("+BAc?A", S);

  CharsetToUtf8(S, "\x98", "cp1251");  // no character in windows-1251
  EXPECT_EQ("?", S);
  CharsetToUtf8(S, "a\x82", "cp932");  // a lead byte cut by the end
  EXPECT_EQ("a?", S);
  CharsetToUtf8(S, std::string("\x41\x00\x00\xD8\x42\x00\x43", 7), "ucs-2le");  // lone surrogate, odd end
  EXPECT_EQ("A?B?", S);
  CharsetToUtf8(S, "", "cp1251");
  EXPECT_EQ("", S);
}

namespace {

struct TPeerFile {
  std::string File, Language, Encoding, CodePage, Canonical, Alias, Reference, LineEnding;
};

std::vector<TPeerFile> ReadManifest(const std::string& Dir) {
  std::vector<TPeerFile> R;
  std::istringstream In(testenv::ReadFileBytes(Dir + "/manifest.csv"));
  std::string Line;
  std::getline(In, Line);  // header
  while (std::getline(In, Line)) {
    std::vector<std::string> F;
    std::string Cur;
    bool Quoted = false;
    for (char C : Line) {
      if (C == '"') Quoted = !Quoted;
      else if (C == ',' && !Quoted) F.push_back(std::move(Cur)), Cur.clear();
      else Cur.push_back(C);
    }
    F.push_back(Cur);
    if (F.size() < 9) continue;
    R.push_back({F[0], F[1], F[2], F[3], F[4], F[5], F[6], F[8]});
  }
  return R;
}

std::string LFTo(std::string_view S, const std::string& LineEnding) {
  const std::string Eol = LineEnding == "CRLF" ? "\r\n" : LineEnding == "CR" ? "\r" : "\n";
  std::string R;
  for (char C : S) {
    if (C == '\n') R += Eol;
    else R.push_back(C);
  }
  return R;
}

}  // namespace

// Ukrainian and Russian texts in windows-1251, KOI8-U, KOI8-R, IBM866,
// ISO-8859-5 and Mac Cyrillic against their UTF-8 references, both ways.
TEST(Charsets, PeerCyrillicCorpus) {
  KROVEL_PEER_DATA_OR_SKIP(Dir, "charsets");
  const auto Files = ReadManifest(Dir);
  ASSERT_EQ(22u, Files.size());
  int Legacy = 0, Ukrainian = 0;
  for (const auto& F : Files) {
    const std::string Bytes = testenv::ReadFileBytes(Dir + "/" + F.File);
    TEncodeType E = etUCS4;
    ASSERT_TRUE(DetectFileEncoding(Dir + "/" + F.File, E)) << F.File;
    if (F.Reference.empty()) {
      EXPECT_EQ(etUTF8, E) << F.File;
      continue;
    }
    // 8-bit text; but below 100 bytes an even length passes the UTF-16 test,
    // whose threshold is then 0 printable units.
    const TEncodeType Want = Bytes.size() < 100 && Bytes.size() % 2 == 0 ? etUCS2 : etANSI;
    EXPECT_EQ(Want, E) << F.File;
    EXPECT_EQ(Want, DetectEncodingAnsi(Bytes)) << F.File;
    ++Legacy;
    if (F.Language == "uk") ++Ukrainian;
    const std::string Ref = LineEndsToLF(testenv::ReadFileBytes(Dir + "/" + F.Reference));
    for (const std::string& Name : {F.Canonical, F.Alias}) {
      std::string S;
      CharsetToUtf8(S, Bytes, Name);
      EXPECT_EQ(Ref, LineEndsToLF(S)) << F.File << " as " << Name;
      Utf8ToCharset(S, LFTo(Ref, F.LineEnding), Name);
      EXPECT_TRUE(S == Bytes) << F.File << " written as " << Name;
    }
    std::u16string W;
    CodePageToWide(W, Bytes, static_cast<uint16_t>(std::stoi(F.CodePage)));
    EXPECT_EQ(DecodeUtf8(Ref), DecodeUtf8(LineEndsToLF(EncodeUtf8(W)))) << F.File;
  }
  EXPECT_EQ(19, Legacy);
  EXPECT_EQ(5, Ukrainian);

  // The four ude_1 files hold one text: their decodings agree.
  std::u16string First;
  for (const char* Name : {"ibm866", "koi8-r", "mac-cyrillic", "windows-1251"}) {
    const std::string File = Dir + "/chardet/ude_1." + Name + ".txt";
    std::u16string W;
    CharsetToWide(W, testenv::ReadFileBytes(File), Name == std::string("mac-cyrillic") ? "x-mac-cyrillic" : Name);
    EXPECT_EQ(1211u, W.size()) << Name;
    if (First.empty()) First = W;
    EXPECT_EQ(First, W) << Name;
  }
}
