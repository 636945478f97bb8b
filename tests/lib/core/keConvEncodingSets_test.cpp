/*
 * Checks the conversion between comma-separated encoding names and TEncodeTypeSet in both
 * directions. Parsing trims blanks, ignores case, drops unknown or quoted items, and stops at the
 * first line end or zero byte. Writing lists the set in one fixed order whatever order it was
 * built in, and replaces what the string held.
 */
#include "keConvEncodingSets.h"

#include <gtest/gtest.h>

#include <string>

TEST(EncodingSets, TextsBothWays) {
  struct Case {
    const char* Text;
    TEncodeTypeSet Want;
  } Cases[] = {
      {" utf8 ,ASCII,foo", {etUSASCII, etUTF8}},
      {"ucs4,UCS2,ansi,Ascii,utf8", {etUSASCII, etANSI, etUTF8, etUCS2, etUCS4}},
      {"\"UTF8\",ANSI", {etANSI}},  // a quoted item keeps its quotes
      {"\tUCS2\t", {etUCS2}},
      {"", {}},
      {",,", {}},
      {"UTF8,UCS2\r\nANSI", {etUTF8, etUCS2}},  // the first line only
      {"UTF-8", {}},
      {"UTF8", {etUTF8}},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Want, StrToEncodeTypes(C.Text)) << C.Text;

  std::string S = "old";
  EncodeTypesToStr(S, StrToEncodeTypes(" utf8 ,ASCII,foo"));
  EXPECT_EQ("ASCII,UTF8", S);
  EncodeTypesToStr(S, {});
  EXPECT_EQ("", S);
  EncodeTypesToStr(S, {etUCS4, etANSI});
  EXPECT_EQ("ANSI,UCS4", S);
  // etANSI and etUCS4 are the second and fifth kinds in the written order, so they set bits 1 and
  // 4: 0x02 | 0x10 gives 0x12.
  EXPECT_EQ(uint8_t(0x12), TEncodeTypeSet({etANSI, etUCS4}).Bits);
  // A zero byte ends the text.
  EXPECT_EQ(TEncodeTypeSet({etANSI}), StrToEncodeTypes(std::string("ANSI,\0UTF8", 10)));
}

TEST(EncodingSets, CallerNames) {
  const TEncodeTypeNameTable Names = {"us-ascii", "cp1251", "utf-8", "utf-16", "utf-32"};
  std::string S;
  EncodeTypesToStrEx(S, {etANSI, etUTF8}, Names);
  EXPECT_EQ("cp1251,utf-8", S);
  EXPECT_EQ(TEncodeTypeSet({etUCS2, etUSASCII}), StrToEncodeTypesEx("UTF-16, US-ASCII, UTF8", Names));
}
