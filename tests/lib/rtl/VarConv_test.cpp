#include <gtest/gtest.h>

#include <string>

#include "TestEnv.h"
#include "VarConv.h"

using testenv::MessageOf;

namespace {

TEST(VarConv, ConvertsBetweenNumbersBooleansAndTexts) {
  const struct {
    Variant V;
    const char16_t* Text;
    bool Bool;
    int64_t Int;
    double Float;
  } Cases[] = {
      {Variant(), u"", false, 0, 0},
      {Variant(true), u"True", true, -1, -1},
      {Variant(int32_t(-12)), u"-12", true, -12, -12},
      {Variant(uint8_t(200)), u"200", true, 200, 200},
      {Variant(2.5), u"2.5", true, 2, 2.5},
      {Variant(3.5f), u"3.5", true, 4, 3.5},
      {Variant::FromCurrency(15000), u"1.5", true, 2, 1.5},
      {Variant(u"42"), u"42", true, 42, 42},
      {Variant("-0.5"), u"-0.5", true, 0, -0.5},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(VarTypeAsText(C.V.VType()));
    EXPECT_EQ(C.Text, VarAsUnicodeString(C.V));
    if (!VarIsStr(C.V)) {
      EXPECT_EQ(C.Bool, VarAsBoolean(C.V));
    }
    EXPECT_EQ(C.Int, VarAsInt64(C.V));
    EXPECT_EQ(C.Int, VarAsInteger(C.V));
    EXPECT_EQ(C.Float, VarAsDouble(C.V));
  }
  EXPECT_TRUE(VarAsBoolean(Variant(u"true")));
  EXPECT_FALSE(VarAsBoolean(Variant(u"0")));
}

TEST(VarConv, RaisesForNullArraysBadTextsAndOverflow) {
  EXPECT_EQ("Could not convert variant of type (Null) into type (UnicodeString)",
            MessageOf<EVariantTypeCastError>([] { (void)VarAsUnicodeString(Variant::Null()); }));
  EXPECT_EQ("Could not convert variant of type (Null) into type (Boolean)",
            MessageOf<EVariantTypeCastError>([] { (void)VarAsBoolean(Variant::Null()); }));
  EXPECT_EQ("Could not convert variant of type (UnicodeString) into type (Integer)",
            MessageOf<EVariantTypeCastError>([] { (void)VarAsInteger(Variant(u"x")); }));
  EXPECT_EQ("Could not convert variant of type (String) into type (Boolean)",
            MessageOf<EVariantTypeCastError>([] { (void)VarAsBoolean(Variant("maybe")); }));
  EXPECT_EQ("Could not convert variant of type (Array Byte) into type (Double)",
            MessageOf<EVariantTypeCastError>([] { (void)VarAsDouble(VarArrayCreate({0, 1}, varByte)); }));
  EXPECT_EQ("Arithmetic overflow", MessageOf<EVariantOverflowError>([] { (void)VarAsInteger(Variant(int64_t(1) << 40)); }));
  EXPECT_EQ("Arithmetic overflow", MessageOf<EVariantOverflowError>([] { (void)VarAsInt64(Variant(1e19)); }));
  EXPECT_EQ("Arithmetic overflow", MessageOf<EVariantOverflowError>([] { (void)VarAsInt64(Variant(uint64_t(1) << 63)); }));
  EXPECT_EQ("Arithmetic overflow", MessageOf<EVariantOverflowError>([] { (void)VarAsInt64(Variant(0.0 / 0.0)); }));
}

}  // namespace
