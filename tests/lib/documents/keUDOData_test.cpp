/*
 * Pins down the scalar UDO values and their conversions: type names, and string, integer, Int64,
 * float, Boolean and null values read and written as each other kind, including rounding,
 * truncation and the exact error texts. It also checks that Clone and CreateNew keep a derived
 * class, that scalars resolve only the empty path, the CreateUDO factory for each C++ argument
 * type, six-decimal rounding of singles, VarRecToUDO's mapping of argument records, and conversion
 * through Variants. Expected exceptions are read through testenv::MessageOf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "TestEnv.h"
#include "VarConv.h"
#include "keUDO.h"

using testenv::MessageOf;

namespace {

// Infinity and quiet NaN at long double width, the width the float setters take.
constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

TEST(UDOTypes, NamesBothWays) {
  const char* Names[] = {"unknown", "null", "string", "boolean", "integer", "int64", "float", "array", "object"};
  // The loop relies on the enum running without gaps from udotUnknown to udotObject, in the same
  // order as Names.
  for (uint8_t T = udotUnknown; T <= udotObject; ++T) {
    EXPECT_EQ(Names[T], UDOTypeName(TUDOType(T)));
    EXPECT_EQ(TUDOType(T), StringToUDOType(Names[T]));
  }
  // Lookup is case sensitive; unknown or empty names give udotUnknown.
  EXPECT_EQ(udotUnknown, StringToUDOType("Integer"));
  EXPECT_EQ(udotUnknown, StringToUDOType(""));
  // TUDOTypeSet is a set of kinds built from a braced list.
  EXPECT_TRUE(TUDOTypeSet({udotInteger, udotFloat}).Contains(udotFloat));
  EXPECT_FALSE(TUDOTypeSet({udotInteger, udotFloat}).Contains(udotInt64));
}

TEST(UDOString, ReadsItsTextAsOtherTypes) {
  // Both lists fix the observed results: "x" and "VALID" read as true, while " yes" with a leading
  // space reads as false.
  for (const char16_t* T : {u"Yes", u"ok", u"1", u"x", u"VALID", u"true"}) EXPECT_TRUE(TUDOString(T).AsBoolean());
  for (const char16_t* T : {u"no", u"0", u"", u"false", u" yes"}) EXPECT_FALSE(TUDOString(T).AsBoolean());
  EXPECT_EQ(12, TUDOString(u"12").AsInteger());
  // A $ prefix reads hexadecimal, so $1F is 31.
  EXPECT_EQ(31, TUDOString(u"$1F").AsInteger());
  EXPECT_EQ(5000000000, TUDOString(u"5000000000").AsInt64());
  // A comma also serves as the decimal separator, and a k suffix multiplies by 1000, so 4.7k is
  // 4700.
  EXPECT_EQ(1.5L, TUDOString(u"1,5").AsFloat());
  EXPECT_EQ(4700.0L, TUDOString(u"4.7k").AsFloat());
  // AsInteger accepts only whole numbers within 32 bits; both "3.5" and "5000000000" raise.
  EXPECT_EQ("\"3.5\" is an invalid integer", MessageOf<EConvertError>([] { (void)TUDOString(u"3.5").AsInteger(); }));
  EXPECT_EQ("\"5000000000\" is an invalid integer",
            MessageOf<EConvertError>([] { (void)TUDOString(u"5000000000").AsInteger(); }));
  EXPECT_EQ("Error when converting a number пять to floating point number",
            MessageOf<EConvertError>([] { (void)TUDOString(u"пять").AsFloat(); }));
  EXPECT_EQ(varUString, TUDOString(u"a").AsVariant().VType());
}

TEST(UDOString, StoresOtherTypesAsText) {
  TUDOString S;
  const struct {
    long double Value;
    const char16_t* Text;
  } Floats[] = {{1.5L, u"1.5"}, {-Inf, u"-INF"}, {Inf, u"INF"}, {NaN, u"NaN"}, {0.1L, u"0.1"}, {1e100L, u"1E+100"}};
  // Special values use the texts -INF, INF and NaN, and large values switch to exponent form, as
  // in 1E+100.
  for (const auto& C : Floats) {
    S.SetAsFloat(C.Value);
    EXPECT_EQ(C.Text, S.Value());
  }
  S.SetAsBoolean(true);
  EXPECT_EQ(u"true", S.Value());
  S.SetAsInt64(-5000000000);
  EXPECT_EQ(u"-5000000000", S.Value());
  // A Variant is converted to text through the platform, 7 becoming "7".
  S.SetAsVariant(Variant(int32_t(7)));
  EXPECT_EQ(u"7", S.Value());
}

TEST(UDOInteger, CutsAndRoundsWhatItIsGiven) {
  TUDOInteger I;
  // SetAsInt64 keeps the low 32 bits: 3000000000 - 2^32 = -1294967296.
  I.SetAsInt64(3000000000);
  EXPECT_EQ(-1294967296, I.Value());
  const struct {
    long double In;
    int32_t Out;
  } Rounds[] = {{2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-0.4L, 0}, {3000000000.0L, -1294967296}};
  // SetAsFloat rounds half to even (2.5 to 2, 3.5 to 4, -2.5 to -2), and 3000000000.0 then wraps
  // the same way the Int64 setter does.
  for (const auto& C : Rounds) {
    I.SetAsFloat(C.In);
    EXPECT_EQ(C.Out, I.Value()) << double(C.In);
  }
  I.SetAsString(u"-17");
  EXPECT_EQ(-17, I.Value());
  I.SetAsBoolean(true);
  EXPECT_EQ(1, I.Value());
  // AsString and AsFloat read the stored integer.
  EXPECT_EQ(u"1", I.AsString());
  EXPECT_EQ(1.0L, I.AsFloat());
}

// Floats without an integer value raise instead of wrapping at random; the
// value stays as it was.
TEST(UDOInteger, RefusesFloatsWithoutAnIntegerValue) {
  TUDOInteger I(5);
  TUDOInt64 L(6);
  const struct {
    long double In;
    const char* Text;
  } Cases[] = {{NaN, "NaN"}, {Inf, "INF"}, {-Inf, "-INF"}, {1e19L, "1E+19"}, {-9.3e18L, "-9.3E+18"}};
  // For each case the integer setter, the Int64 setter and a float's AsInteger all raise; 1e19 and
  // -9.3e18 lie outside the Int64 range of about 9.22e18 either way, so even the Int64 setter
  // refuses them.
  for (const auto& C : Cases) {
    EXPECT_EQ(std::string("Cannot convert float value ") + C.Text + " to integer",
              MessageOf<EConvertError>([&] { I.SetAsFloat(C.In); }));
    EXPECT_EQ(std::string("Cannot convert float value ") + C.Text + " to int64",
              MessageOf<EConvertError>([&] { L.SetAsFloat(C.In); }));
    EXPECT_EQ(std::string("Cannot convert float value ") + C.Text + " to integer",
              MessageOf<EConvertError>([&] { (void)TUDOFloat(C.In).AsInteger(); }));
  }
  // Failed sets leave both values unchanged.
  EXPECT_EQ(5, I.Value());
  EXPECT_EQ(6, L.Value());
  EXPECT_EQ("\"x\" is an invalid integer", MessageOf<EConvertError>([&] { I.SetAsString(u"x"); }));
  EXPECT_EQ(5, I.Value());
}

TEST(UDOInt64, ConvertsTextsAndCutsTo32Bits) {
  TUDOInt64 L;
  L.SetAsString(u"-1");
  EXPECT_EQ(-1, L.Value());
  L.SetAsString(u"5000000000");
  EXPECT_EQ(5000000000, L.Value());
  // AsInteger keeps the low 32 bits: 5000000000 - 2^32 = 705032704.
  EXPECT_EQ(705032704, L.AsInteger());
  EXPECT_EQ(u"5000000000", L.AsString());
  // -2.5 rounds half to even, giving -2.
  L.SetAsFloat(-2.5L);
  EXPECT_EQ(-2, L.Value());
  L.SetAsInteger(-3);
  EXPECT_EQ(-3, L.Value());
  // The text must be an integer literal; exponent form is refused and the value stays at -3.
  EXPECT_EQ("\"1e3\" is an invalid integer", MessageOf<EConvertError>([&] { L.SetAsString(u"1e3"); }));
  EXPECT_EQ(-3, L.Value());
  EXPECT_EQ(varInt64, L.AsVariant().VType());
}

TEST(UDOFloat, WritesAtMostTwelveDecimals) {
  const struct {
    long double Value;
    const char16_t* Text;
  } Cases[] = {{2, u"2.0"},
               {0.0000000000001L, u"0.0"},
               {-0.0000000000001L, u"0.0"},
               {1234567.5L, u"1234567.5"},
               {-0.5L, u"-0.5"},
               {1.0L / 3, u"0.333333333333"},
               {0.0000005L, u"0.0000005"},
               {123456789012.25L, u"123456789012.25"},
               {NaN, u"NaN"},
               {-Inf, u"-INF"}};
  // At most twelve decimals are written and trailing zeros dropped, keeping one digit after the
  // point; magnitudes that round to zero print as "0.0" without a sign, and small values stay in
  // fixed form, as 0.0000005 shows.
  for (const auto& C : Cases) EXPECT_EQ(C.Text, TUDOFloat(C.Value).AsString());
}

TEST(UDOFloat, TextSetterNeverRaises) {
  TUDOFloat F(2);
  // The text setter accepts a multiplier letter inside the number, so 1k5 is 1500.
  F.SetAsString(u"1k5");
  EXPECT_EQ(1500, F.Value());
  // Unparseable text leaves the value unchanged instead of raising.
  F.SetAsString(u"not a number");
  EXPECT_EQ(1500, F.Value());
  // "-inf" is read as negative infinity.
  F.SetAsString(u"-inf");
  EXPECT_EQ(-Inf, F.Value());
  F.SetAsFloat(2.5L);
  // 2.5 reads back as the integer 2 through half-to-even rounding.
  EXPECT_EQ(2, F.AsInteger());
  EXPECT_EQ(2, F.AsInt64());
  EXPECT_TRUE(F.AsBoolean());
}

TEST(UDOBoolean, ReadsTextsAndNumbers) {
  TUDOBoolean B;
  // "YES" in capitals reads as true.
  B.SetAsString(u"YES");
  EXPECT_TRUE(B.Value());
  EXPECT_EQ(u"true", B.AsString());
  B.SetAsString(u"no");
  EXPECT_FALSE(B.Value());
  EXPECT_EQ(u"false", B.AsString());
  // Numbers count as true when non-zero, so 0.5 is true.
  B.SetAsFloat(0.5L);
  EXPECT_TRUE(B.Value());
  B.SetAsInt64(0);
  EXPECT_FALSE(B.Value());
  EXPECT_EQ(0, B.AsInteger());
  // A string Variant is read as text.
  B.SetAsVariant(Variant(u"True"));
  EXPECT_TRUE(B.Value());
}

TEST(UDONull, RaisesOnEveryTypedAccess) {
  TUDONull N;
  // A null value reports IsNull, and its Variant is a null variant.
  EXPECT_TRUE(N.IsNull());
  EXPECT_TRUE(N.AsVariant().IsNull());
  const char* From = "Cannot convert data from Null value";
  const char* To = "Cannot convert data to Null value";
  EXPECT_EQ(From, MessageOf<EUDO>([&] { (void)N.AsString(); }));
  EXPECT_EQ(From, MessageOf<EUDO>([&] { (void)N.AsBoolean(); }));
  EXPECT_EQ(From, MessageOf<EUDO>([&] { (void)N.AsInteger(); }));
  EXPECT_EQ(From, MessageOf<EUDO>([&] { (void)N.AsInt64(); }));
  EXPECT_EQ(From, MessageOf<EUDO>([&] { (void)N.AsFloat(); }));
  EXPECT_EQ(To, MessageOf<EUDO>([&] { N.SetAsVariant(Variant(1)); }));
  EXPECT_EQ(To, MessageOf<EUDO>([&] { N.SetAsString(u"a"); }));
  EXPECT_EQ(To, MessageOf<EUDO>([&] { N.SetAsBoolean(true); }));
  EXPECT_EQ(To, MessageOf<EUDO>([&] { N.SetAsInteger(1); }));
  EXPECT_EQ(To, MessageOf<EUDO>([&] { N.SetAsInt64(1); }));
  EXPECT_EQ(To, MessageOf<EUDO>([&] { N.SetAsFloat(1); }));
  // The clone of a null value is again a null value.
  EXPECT_EQ(udotNull, N.Clone()->DataType());
}

// A class of the program's own: copies and new values keep it.
class TPercent : public TUDOInteger {
 public:
  using TUDOInteger::TUDOInteger;
  // Returns a fresh, zero-valued TPercent; with this override the Clone below also yields a
  // TPercent.
  std::unique_ptr<TUDOData> CreateNew() const override { return std::make_unique<TPercent>(); }
};

TEST(UDOData, CloneAndClearKeepTheClass) {
  TPercent P(42);
  std::unique_ptr<TUDOData> C = P.Clone();
  ASSERT_NE(nullptr, dynamic_cast<TPercent*>(C.get()));
  EXPECT_EQ(42, C->AsInteger());
  // Clear resets the copy to zero and leaves the original at 42.
  C->Clear();
  EXPECT_EQ(0, C->AsInteger());
  EXPECT_EQ(42, P.Value());
  // CreateNew gives an empty value of the same kind, whatever the source held.
  EXPECT_EQ(u"", TUDOString(u"x").Clone()->CreateNew()->AsString());
}

TEST(UDOData, ScalarPathsFindOnlyThemselves) {
  TUDOString S(u"v");
  std::u16string NotFound = u"old";
  // An empty path returns the scalar itself and clears NotFound.
  EXPECT_EQ(&S, S.FindPath(u"", NotFound, u'.'));
  EXPECT_EQ(u"", NotFound);
  // Any non-empty path fails on a scalar and leaves the whole path in NotFound.
  EXPECT_EQ(nullptr, S.FindPath(u".x[1]", NotFound, u'.'));
  EXPECT_EQ(u".x[1]", NotFound);
  EXPECT_EQ(nullptr, S.FindPath(u"x", u'.'));
  // Scalars have no children: Count is 0 and GetItem returns nullptr.
  EXPECT_EQ(0, S.Count());
  EXPECT_EQ(nullptr, S.GetItem(0));
}

TEST(UDOData, CreatesScalarsOfEveryKind) {
  EXPECT_EQ(udotNull, CreateUDO()->DataType());
  // Each CreateUDO overload returns the matching typed class, so Value() yields the native value
  // of that kind.
  EXPECT_EQ(true, CreateUDO(true)->Value());
  EXPECT_EQ(-7, CreateUDO(-7)->Value());
  EXPECT_EQ(int64_t(1) << 40, CreateUDO(int64_t(1) << 40)->Value());
  EXPECT_EQ(0.25L, CreateUDO(0.25)->Value());
  EXPECT_EQ(u"é", CreateUDO("é")->Value());        // UTF-8, not a Boolean
  EXPECT_EQ(u"?", CreateUDO("\xC3")->Value());     // malformed UTF-8
  EXPECT_EQ(u"ж", CreateUDO(u"ж")->Value());
  EXPECT_EQ(u"ab", CreateUDO(std::string("ab"))->Value());
}

// Singles are stored rounded to six decimals.
TEST(UDOData, RoundsSinglesToSixDecimals) {
  EXPECT_EQ(1.234568f, float(CreateUDO(1.2345678f)->Value()));
  EXPECT_EQ(-0.000002f, float(CreateUDO(-0.0000015f)->Value()));  // half to even
  // Large values, NaN and infinities come back unchanged.
  EXPECT_EQ(3e38f, RoundSingleTo6(3e38f));
  EXPECT_EQ(16777217.0f, RoundSingleTo6(16777217.0f));
  EXPECT_TRUE(std::isnan(RoundSingleTo6(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(-std::numeric_limits<float>::infinity(), RoundSingleTo6(-std::numeric_limits<float>::infinity()));
}

TEST(UDOData, VarRecsBecomeValues) {
  const std::string Utf8 = "ї";
  const std::u16string Wide = u"ґ";
  // VarRecToUDO builds one value from an argument record; the second argument names the container
  // that the error messages mention.
  auto Text = [](const TVarRec& R) { return VarRecToUDO(R, "Array")->AsString(); };
  EXPECT_EQ(u"5", Text(5));
  EXPECT_EQ(u"true", Text(true));
  // A char becomes a one-letter string.
  EXPECT_EQ(u"c", Text('c'));
  EXPECT_EQ(u"2.5", Text(2.5));
  // Narrow strings are read as UTF-8, and wide ones as UTF-16.
  EXPECT_EQ(u"ї", Text("ї"));
  EXPECT_EQ(u"ї", Text(Utf8));
  EXPECT_EQ(u"ґ", Text(Wide));
  EXPECT_EQ(u"ґ", Text(u"ґ"));
  EXPECT_EQ(u"5000000000", Text(int64_t(5000000000)));
  // Currency holds a scaled integer, and 15000 reads as 1.5.
  EXPECT_EQ(u"1.5", Text(Currency{15000}));
  // 4000000000u does not fit 32 signed bits and yields udotInt64.
  EXPECT_EQ(udotInt64, VarRecToUDO(4000000000u, "Array")->DataType());
  // A null pointer of either type yields a null value.
  EXPECT_EQ(udotNull, VarRecToUDO(nullptr, "Array")->DataType());
  EXPECT_EQ(udotNull, VarRecToUDO(static_cast<TUDOData*>(nullptr), "Array")->DataType());
  // A given UDO pointer is taken over as is, not copied.
  auto* Given = new TUDOInteger(3);
  std::unique_ptr<TUDOData> Taken = VarRecToUDO(Given, "Array");
  EXPECT_EQ(Given, Taken.get());

  int Local = 0;
  const Variant V(1);
  // Any other non-null pointer is refused, and the message names the container passed in.
  EXPECT_EQ("Cannot add non-nil pointer to UDO-Object",
            MessageOf<EUDO>([&] { (void)VarRecToUDO(static_cast<const void*>(&Local), "Object"); }));
  // Wide chars, Variants and uint64 have no mapping and raise with the record's type code.
  EXPECT_EQ("Unknown type in UDO-Array constructor: 9", MessageOf<EUDO>([] { (void)VarRecToUDO(u'x', "Array"); }));
  EXPECT_EQ("Unknown type in UDO-Array constructor: 13", MessageOf<EUDO>([&] { (void)VarRecToUDO(V, "Array"); }));
  EXPECT_EQ("Unknown type in UDO-Object constructor: 17",
            MessageOf<EUDO>([] { (void)VarRecToUDO(uint64_t(1), "Object"); }));
}

TEST(UDOData, VariantsConvertThroughThePlatform) {
  TUDOInteger I;
  // The integer setter converts the string Variant "12" through the platform's variant conversion.
  I.SetAsVariant(Variant(u"12"));
  EXPECT_EQ(12, I.Value());
  // 2.5 rounds to 2.
  I.SetAsVariant(Variant(2.5));
  EXPECT_EQ(2, I.Value());
  TUDOFloat F;
  F.SetAsVariant(Variant(u"0.25"));
  EXPECT_EQ(0.25L, F.Value());
  EXPECT_EQ(varDouble, F.AsVariant().VType());
  // A null Variant raises the platform's EVariantTypeCastError, and the value stays at 2.
  EXPECT_EQ("Could not convert variant of type (Null) into type (Integer)",
            MessageOf<EVariantTypeCastError>([&] { I.SetAsVariant(Variant::Null()); }));
  EXPECT_EQ(2, I.Value());
}

}  // namespace
