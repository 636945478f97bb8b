/*
 * Checks how a Variant of each kind converts to integers, floats, booleans, texts and dates. It
 * covers the rounding of fractions, texts read and written through DefaultFormatSettings, and
 * which failures raise a cast error and which an overflow error, with messages naming both type
 * names.
 */
#include "VarConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FormatSettings.h"
#include "TestEnv.h"
#include "Unicode.h"

using testenv::MessageOf;

TEST(VarConv, NumbersFromEveryKind) {
  struct Case {
    Variant V;
    int64_t Int;
    long double Float;
    bool Bool;
  } Cases[] = {
      {Variant(), 0, 0, false},
      {Variant(int16_t(-7)), -7, -7, true},
      {Variant(uint8_t(200)), 200, 200, true},
      {Variant(uint32_t(4000000000u)), 4000000000ll, 4000000000.0L, true},
      {Variant(int64_t(-5)), -5, -5, true},
      {Variant(2.5), 2, 2.5L, true},
      {Variant(3.5), 4, 3.5L, true},  // halves to even
      {Variant(-2.5f), -2, -2.5L, true},
      {Variant(0.0), 0, 0, false},
      {Variant::FromCurrency(25000), 2, 2.5L, true},
      {Variant::FromCurrency(-35000), -4, -3.5L, true},
      {Variant::FromDate(45000.75), 45001, 45000.75L, true},
      {Variant(true), -1, -1, true},
      {Variant(false), 0, 0, false},
      {Variant(" 42 "), 42, 42, true},
      {Variant("2.5"), 2, 2.5L, true},
      {Variant(u"-17"), -17, -17, true},
      {Variant::FromOleStr(u"1e3"), 1000, 1000, true},
  };
  // Empty converts to zero and false, fractions round halves to even, currency is divided by 10000
  // first, and true counts as -1.
  for (const auto& C : Cases) {
    SCOPED_TRACE(VarTypeAsText(C.V.VType()) + " " + VarAsStr(C.V));
    EXPECT_EQ(C.Int, VarAsInt64(C.V));
    // VarAsInt is checked only where the value fits in 32 bits.
    if (C.Int >= INT32_MIN && C.Int <= INT32_MAX) {
      EXPECT_EQ(C.Int, VarAsInt(C.V));
    }
    EXPECT_EQ(C.Float, VarAsFloat(C.V));
    // String cases skip VarAsBool here; text to boolean is checked in the Texts test.
    if (!VarIsStr(C.V)) {
      EXPECT_EQ(C.Bool, VarAsBool(C.V));
    }
  }
  // Integer texts may be hexadecimal; float texts may not.
  EXPECT_EQ(31, VarAsInt(Variant("$1F")));
  EXPECT_EQ(31, VarAsInt(Variant("0x1f")));
  EXPECT_THROW((void)VarAsFloat(Variant("$1F")), EVariantTypeCastError);
  // The largest unsigned 64-bit value converts to float in full instead of raising an overflow.
  EXPECT_EQ(18446744073709551615.0L, VarAsFloat(Variant(uint64_t(UINT64_MAX))));

  // The default decimal separator is read too.
  const TFormatSettings Saved = DefaultFormatSettings;
  // DefaultFormatSettings is global, hence the saved copy and the restore below; with a comma
  // separator, reading and writing texts both use it.
  DefaultFormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(1.25L, VarAsFloat(Variant("1,25")));
  EXPECT_EQ("1,25", VarAsStr(Variant(1.25)));
  DefaultFormatSettings = Saved;
}

TEST(VarConv, Texts) {
  struct Case {
    Variant V;
    const char* Want;
  } Cases[] = {
      {Variant(), ""},
      {Variant(int32_t(-12)), "-12"},
      {Variant(uint64_t(UINT64_MAX)), "18446744073709551615"},
      {Variant(1.0), "1"},
      {Variant(0.1f), "0.1"},
      {Variant(1.0 / 3), "0.333333333333333"},
      {Variant::FromCurrency(15000), "1.5"},
      {Variant::FromCurrency(-12345), "-1.2345"},
      {Variant::FromDate(EncodeDate(2025, 3, 5)), "05-03-2025"},
      {Variant::FromDate(EncodeDateTime(2025, 3, 5, 9, 30, 0, 0)), "05-03-2025 09:30:00"},
      {Variant(true), "True"},
      {Variant(u"\u0416"), "\xD0\x96"},
      {Variant("bytes"), "bytes"},
  };
  for (const auto& C : Cases) {
    // The wide text must equal the narrow text passed through SysToWide; dates print day first
    // with dashes, and a time only when there is one.
    EXPECT_EQ(C.Want, VarAsStr(C.V)) << VarTypeAsText(C.V.VType());
    EXPECT_EQ(SysToWide(C.Want), VarAsWideStr(C.V)) << VarTypeAsText(C.V.VType());
  }
  // A text without seconds still reads as a date and time.
  EXPECT_EQ(EncodeDateTime(2025, 3, 5, 9, 30, 0, 0), VarAsDateTime(Variant("05-03-2025 09:30")));
  EXPECT_EQ(45000.5, VarAsDateTime(Variant(45000.5)));
  EXPECT_TRUE(VarAsBool(Variant("true")));
  EXPECT_FALSE(VarAsBool(Variant("0")));
}

TEST(VarConv, Errors) {
  // Each helper runs F and returns the message of the exception type it names.
  const auto Cast = [](const std::function<void()>& F) { return MessageOf<EVariantTypeCastError>(F); };
  const auto Overflow = [](const std::function<void()>& F) { return MessageOf<EVariantOverflowError>(F); };
  EXPECT_EQ("Could not convert variant of type (Null) into type (Integer)", Cast([] { (void)VarAsInt(Variant::Null()); }));
  EXPECT_EQ("Could not convert variant of type (String) into type (Integer)", Cast([] { (void)VarAsInt(Variant("abc")); }));
  EXPECT_EQ("Could not convert variant of type (UnicodeString) into type (Double)",
            Cast([] { (void)VarAsFloat(Variant(u"1.5x")); }));
  EXPECT_EQ("Could not convert variant of type (String) into type (Date)", Cast([] { (void)VarAsDateTime(Variant("soon")); }));
  EXPECT_EQ("Could not convert variant of type (String) into type (Boolean)", Cast([] { (void)VarAsBool(Variant("yes")); }));
  EXPECT_EQ("Could not convert variant of type (Error) into type (String)",
            Cast([] { (void)VarAsStr(Variant::FromError(5)); }));
  EXPECT_EQ("Could not convert variant of type (Null) into type (UnicodeString)",
            Cast([] { (void)VarAsWideStr(Variant::Null()); }));
  EXPECT_EQ("Could not convert variant of type (Array Integer) into type (Int64)",
            Cast([] { (void)VarAsInt64(VarArrayCreate({0, 1}, varInteger)); }));
  EXPECT_EQ("Could not convert variant of type (Unknown) into type (Boolean)",
            Cast([] { (void)VarAsBool(Variant::FromUnknown(nullptr)); }));
  EXPECT_EQ("Arithmetic overflow occurred while converting variant of type (Int64) into type (Integer)",
            Overflow([] { (void)VarAsInt(Variant(int64_t(1) << 40)); }));
  EXPECT_EQ("Arithmetic overflow occurred while converting variant of type (UInt64) into type (Int64)",
            Overflow([] { (void)VarAsInt64(Variant(uint64_t(UINT64_MAX))); }));
  // NaN has no integer value and counts as an overflow.
  EXPECT_EQ("Arithmetic overflow occurred while converting variant of type (Double) into type (Integer)",
            Overflow([] { (void)VarAsInt(Variant(std::numeric_limits<double>::quiet_NaN())); }));
  // A text whose number is too big for Integer is an overflow, unlike the unreadable abc, which is
  // a cast error.
  EXPECT_EQ("Arithmetic overflow occurred while converting variant of type (String) into type (Integer)",
            Overflow([] { (void)VarAsInt(Variant("1e30")); }));
}
