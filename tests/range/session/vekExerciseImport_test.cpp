// Exercise document files read for an import: the declared charset of 8-bit
// text, and today's reading of everything else.
#include "vekExerciseImport.h"

#include <gtest/gtest.h>

#include "TestEnv.h"
#include "Unicode.h"
#include "keConvEncodingConvert.h"
#include "keStringsTextFiles.h"

namespace {

using testenv::Unhex;

const std::string Kodova1251 = Unhex("CA EE E4 EE E2 E0");  // "Кодова" in Windows-1251

std::string Declared(const std::string& Declaration, const std::string& Name) {
  return Declaration + "<exercise><name>" + Name + "</name></exercise>";
}

TEST(ExerciseFileText, DeclaredCharsetsOf8BitText) {
  const struct {
    std::string Bytes;
    std::string Text;  // UTF-8
  } Cases[] = {
      {Declared("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", Kodova1251),
       Declared("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", "Кодова")},
      {Declared("<?xml version='1.0' encoding='CP1250'?>", Unhex("8E 6C 75 9D 6F 75 E8 6B FD")),
       Declared("<?xml version='1.0' encoding='CP1250'?>", "Žluťoučký")},
      {Declared("<?xml version=\"1.0\" encoding=koi8-u?>", Unhex("EB CF C4 CF D7 C1")),
       Declared("<?xml version=\"1.0\" encoding=koi8-u?>", "Кодова")},
      // A mark, or text that is UTF-8, decides over the declaration.
      {"\xEF\xBB\xBF" + Declared("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", "Кодова"),
       Declared("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", "Кодова")},
      {Declared("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", "Кодова"),
       Declared("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", "Кодова")},
  };
  testenv::TempDir Tmp;
  for (const auto& C : Cases) {
    testenv::WriteFileBytes(Tmp / "doc.xml", C.Bytes);
    for (const int32_t CodePage : {0, static_cast<int32_t>(CP_UTF8)}) {
      std::u16string Text;
      EXPECT_EQ(static_cast<int32_t>(DecodeUtf8(C.Text).size()), LoadExerciseFileText(Tmp / "doc.xml", Text, CodePage));
      EXPECT_EQ(C.Text, EncodeUtf8(Text)) << CodePage;
    }
  }
}

TEST(ExerciseFileText, UndeclaredTextIsReadAsBefore) {
  const std::string Cases[] = {
      Declared("<?xml version=\"1.0\"?>", Kodova1251),
      // A charset the converter does not know, and a declaration that cannot be true.
      Declared("<?xml version=\"1.0\" encoding=\"x-no-such\"?>", Kodova1251),
      Declared("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", Kodova1251),
      Declared("<?xml version=\"1.0\" encoding=\"\"?>", Kodova1251),
      std::string("\xFF\xFE<\0e\0x\0>\0", 10),
      "plain ASCII",
  };
  testenv::TempDir Tmp;
  for (const std::string& Bytes : Cases) {
    testenv::WriteFileBytes(Tmp / "doc.xml", Bytes);
    for (const int32_t CodePage : {0, static_cast<int32_t>(CP_UTF8)}) {
      std::u16string Text, Before;
      const int32_t Count = LoadExerciseFileText(Tmp / "doc.xml", Text, CodePage);
      EXPECT_EQ(LoadTextFromFile(Tmp / "doc.xml", Before, CodePage), Count);
      EXPECT_EQ(EncodeUtf8(Before), EncodeUtf8(Text)) << testenv::Hex(Bytes);
    }
  }
  // Undeclared Windows-1251 bytes stay what code page 0 (Windows-1250) makes of them.
  testenv::WriteFileBytes(Tmp / "doc.xml", Kodova1251);
  std::u16string Text;
  ASSERT_EQ(6, LoadExerciseFileText(Tmp / "doc.xml", Text, 0));
  EXPECT_EQ("Ęîäîâŕ", EncodeUtf8(Text));

  // Nothing to read.
  EXPECT_EQ(-1, LoadExerciseFileText(Tmp / "missing.xml", Text, 0));
  EXPECT_TRUE(Text.empty());
  EXPECT_EQ(-1, LoadExerciseFileText(Tmp.Path(), Text, 0));
}

}  // namespace
