/*
 * Checks how variants compare with each other, how arrays compare element by element, and how
 * variants convert to plain values with a default. When two variants hold different kinds,
 * CompareVariants returns a fixed number for that pair of kinds instead of comparing their values.
 * Arrays compare by dimension count first, then bounds, then contents. The IntArray helper fills
 * an integer array through a TVarArrayLock, and the Arrays test ends by checking that no lock is
 * still held.
 */
#include "keUtilsVariants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "TestEnv.h"
#include "keStrUtilsCompare.h"

using testenv::MessageOf;

namespace {

const double VarNaN = std::numeric_limits<double>::quiet_NaN();
const double VarInf = std::numeric_limits<double>::infinity();

// A one-dimensional array of 32-bit integers Low..Low+size-1 holding Values.
Variant IntArray(int32_t Low, std::vector<int32_t> Values) {
  // High is Low + size - 1 worked out in 64 bits, so IntArray(5, {}) gives bounds 5..4, an empty
  // array.
  Variant A = VarArrayCreate({Low, int32_t(int64_t(Low) + int64_t(Values.size()) - 1)}, varInteger);
  // Data() gives the element storage while Lock is alive, which is only inside this function.
  TVarArrayLock Lock(A);
  // Empty input is skipped, since there is nothing to copy.
  if (!Values.empty()) std::memcpy(Lock.Data(), Values.data(), Values.size() * sizeof(int32_t));
  return A;
}

}  // namespace

// Mixed-kind results are written as fixed differences that do not depend on the values held, so 7
// and "7" never compare equal.
TEST(CompareVariants, AcrossKinds) {
  struct Case {
    Variant A, B;
    int32_t Want;
  } Cases[] = {
      {Variant(int32_t(7)), Variant("7"), 3 - 256},
      {Variant(int32_t(1)), Variant(1.0), 3 - 5},
      {Variant::FromOleStr(u"abc"), Variant("abc"), 0},
      {Variant::FromOleStr(u"abc"), Variant(u"abc"), 256 - 258},
      {IntArray(0, {1}), Variant(int32_t(1)), 0x2003 - 3},
      {Variant(), Variant::Null(), -1},
      {Variant(int16_t(5)), Variant(int16_t(-3)), 8},
      {Variant(uint8_t(10)), Variant(uint8_t(200)), -190},
      {Variant(int8_t(-100)), Variant(int8_t(100)), -200},
      {Variant(uint16_t(65535)), Variant(uint16_t(0)), 65535},
      {Variant(int32_t(5)), Variant(int32_t(700)), -1},
      {Variant(uint32_t(0xFFFFFFFFu)), Variant(uint32_t(1)), 1},
      {Variant(int64_t(-1)), Variant(int64_t(1)), -1},
      {Variant(uint64_t(UINT64_MAX)), Variant(uint64_t(1)), 1},
      {Variant(VarNaN), Variant(-VarInf), -1},
      {Variant(VarNaN), Variant(VarNaN), 0},
      {Variant(VarInf), Variant(1e308), 1},
      {Variant(1.5f), Variant(1.5f), 0},
      {Variant::FromCurrency(-1), Variant::FromCurrency(1), -1},
      {Variant::FromDate(VarNaN), Variant::FromDate(1), 0},
      {Variant::FromDate(2), Variant::FromDate(1), 1},
      {Variant(false), Variant(true), -1},
      {Variant::FromError(3), Variant::FromError(5), -1},
      {Variant::FromUnknown(reinterpret_cast<void*>(0x200000000)), Variant::FromUnknown(reinterpret_cast<void*>(1)), 1},
      // Kinds without an order: -1 even against an equal value.
      {Variant(), Variant(), -1},
      {Variant::Null(), Variant::Null(), -1},
      {Variant::FromDispatch(nullptr), Variant::FromDispatch(nullptr), -1},
  };
  // The message names both kinds so that a failing case can be found in the table.
  for (const auto& C : Cases)
    EXPECT_EQ(C.Want, CompareVariants(C.A, C.B)) << VarTypeAsText(C.A.VType()) << " vs " << VarTypeAsText(C.B.VType());

  // Null never equals Null, so SameVariants is false even for two nulls, while two equal wide
  // strings match.
  EXPECT_FALSE(SameVariants(Variant::Null(), Variant::Null()));
  EXPECT_TRUE(SameVariants(Variant(u"x"), Variant(u"x")));
  // Texts by the collating compare, with case.
  const int32_t Want = CollateBufAnsi("a", "B", 1, 1, false);
  // Only the sign is checked against CollateBufAnsi, and because case counts, "a" and "A" differ.
  EXPECT_EQ(Want > 0, CompareVariants(Variant("a"), Variant("B")) > 0);
  EXPECT_EQ(Want > 0, CompareVariants(Variant(u"a"), Variant(u"B")) > 0);
  EXPECT_NE(0, CompareVariants(Variant("a"), Variant("A")));
}

// Low bound 0 sorts below 1 despite larger contents; with equal low bounds, the shorter array
// sorts first; with equal bounds, the first differing element decides, 2 < 5.
TEST(CompareVariants, Arrays) {
  // Bounds decide before contents.
  EXPECT_EQ(-1, CompareVariants(IntArray(0, {9, 9, 9}), IntArray(1, {0, 0, 0})));
  EXPECT_EQ(-1, CompareVariants(IntArray(0, {1, 2}), IntArray(0, {1, 2, 0})));
  EXPECT_EQ(-1, CompareVariants(IntArray(0, {1, 2, 3}), IntArray(0, {1, 5, 0})));
  EXPECT_EQ(0, CompareVariants(IntArray(0, {1, 2, 3}), IntArray(0, {1, 2, 3})));
  EXPECT_EQ(0, CompareVariants(IntArray(5, {}), IntArray(5, {})));
  // INT32_MAX minus INT32_MIN would overflow a 32-bit difference, so the test asks only for a
  // positive sign.
  EXPECT_GT(CompareVariants(IntArray(INT32_MAX, {1}), IntArray(INT32_MIN, {1})), 0);  // no overflow

  // Two dimensions: only as many elements as the first dimension has.
  Variant A = VarArrayCreate({0, 1, 0, 2}, varInteger), B = VarArrayCreate({0, 1, 0, 2}, varInteger);
  // Storage index 2 lies past the two compared elements, so setting it leaves A and B equal.
  static_cast<int32_t*>(VarArrayLock(B))[2] = 7;
  VarArrayUnlock(B);
  EXPECT_EQ(0, CompareVariants(A, B));
  // Index 1 is within the compared elements, and 0 < 7 gives -1.
  static_cast<int32_t*>(VarArrayLock(B))[1] = 7;
  VarArrayUnlock(B);
  EXPECT_EQ(-1, CompareVariants(A, B));
  // A two-dimensional array sorts above a one-dimensional one before any bound or element is
  // looked at.
  EXPECT_EQ(1, CompareVariants(A, VarArrayCreate({0, 1}, varInteger)));  // dimensions first

  // Texts in arrays have no element compare.
  Variant S1 = VarArrayCreate({0, 1}, varString), S2 = VarArrayCreate({0, 1}, varString);
  // S1 gets a text while S2 stays unset, yet the two arrays compare equal.
  static_cast<Variant*>(VarArrayLock(S1))[0] = Variant("x");
  VarArrayUnlock(S1);
  EXPECT_EQ(0, CompareVariants(S1, S2));

  // Doubles, dates and Booleans by their own rules.
  Variant D1 = VarArrayCreate({0, 0}, varDouble), D2 = VarArrayCreate({0, 0}, varDouble);
  // A NaN element sorts below 0.0, as in the double compare.
  static_cast<double*>(VarArrayLock(D1))[0] = VarNaN;
  VarArrayUnlock(D1);
  EXPECT_EQ(-1, CompareVariants(D1, D2));
  Variant T1 = VarArrayCreate({0, 0}, varBoolean), T2 = VarArrayCreate({0, 0}, varBoolean);
  // Booleans compare by truth, not by raw value: 1 and -1 are both true, so the arrays are equal.
  static_cast<int16_t*>(VarArrayLock(T1))[0] = 1;
  static_cast<int16_t*>(VarArrayLock(T2))[0] = -1;
  VarArrayUnlock(T1);
  VarArrayUnlock(T2);
  EXPECT_EQ(0, CompareVariants(T1, T2));

  // No lock is left behind.
  EXPECT_EQ(0, VarArrayLockCount(A));
  EXPECT_EQ(0, VarArrayLockCount(B));
}

// The count limits how many elements are compared, and a negative count compares none; narrow
// kinds return the difference (200 - 10 = 190), while wide kinds return only the sign.
TEST(CompareArrays, EachElementKind) {
  const uint8_t U8A[] = {1, 200}, U8B[] = {1, 10};
  EXPECT_EQ(190, CompareArrays(U8A, U8B, 2));
  EXPECT_EQ(0, CompareArrays(U8A, U8B, 1));
  EXPECT_EQ(0, CompareArrays(U8A, U8B, -3));
  const int16_t I16A[] = {-5}, I16B[] = {5};
  EXPECT_EQ(-10, CompareArrays(I16A, I16B, 1));
  // As Booleans, -5 and 5 are both true and therefore equal, while 0 is false and sorts first.
  EXPECT_EQ(0, CompareBooleanArrays(I16A, I16B, 1));
  const int16_t F[] = {0};
  EXPECT_EQ(-1, CompareBooleanArrays(F, I16B, 1));
  const int64_t L1[] = {INT64_MIN}, L2[] = {0};
  EXPECT_EQ(-1, CompareArrays(L1, L2, 1));
  const uint64_t Q1[] = {UINT64_MAX}, Q2[] = {0};
  EXPECT_EQ(1, CompareArrays(Q1, Q2, 1));
  const double DA[] = {1, VarNaN}, DB[] = {1, 0};
  // The first elements tie, so the second decides, and NaN sorts below 0.
  EXPECT_EQ(-1, CompareArrays(DA, DB, 2));
  EXPECT_EQ(0, CompareDateTimeArrays(DA, DB, 2));  // VarNaN is neither before nor after
  const Currency CA[] = {{5}}, CB[] = {{-5}};
  EXPECT_EQ(1, CompareArrays(CA, CB, 1));
  // -0.0 and 0.0 compare equal as floats.
  const float FA[] = {-0.0f}, FB[] = {0.0f};
  EXPECT_EQ(0, CompareArrays(FA, FB, 1));
}

// Only Null yields the default; an empty variant converts like any other value, to 0 or to an
// empty text, and text that cannot convert raises EVariantTypeCastError with a message naming both
// types.
TEST(VariantDefaults, NullGivesTheDefaultEverythingElseConverts) {
  EXPECT_EQ(5, VariantToIntDef(Variant::Null(), 5));
  EXPECT_EQ(0, VariantToIntDef(Variant(), 5));  // empty is not null
  EXPECT_EQ(12, VariantToIntDef(Variant("12"), 5));
  EXPECT_EQ("Could not convert variant of type (String) into type (Integer)",
            MessageOf<EVariantTypeCastError>([] { (void)VariantToIntDef(Variant("twelve"), 5); }));
  EXPECT_EQ(int64_t(1) << 40, VariantToInt64Def(Variant(int64_t(1) << 40), 0));
  EXPECT_EQ(-9, VariantToInt64Def(Variant::Null(), -9));
  EXPECT_EQ(7.5, VariantToFloatDef(Variant::Null(), 7.5));
  EXPECT_EQ(0.1, VariantToFloatDef(Variant("0.1"), 7.5));
  EXPECT_EQ(45000.0, VariantToDateTimeDef(Variant::Null(), 45000.0));
  // The date text is read day first, then month.
  EXPECT_EQ(EncodeDate(2025, 3, 5), VariantToDateTimeDef(Variant("05-03-2025"), 0));
  EXPECT_EQ("none", VariantToStrDef(Variant::Null(), "none"));
  EXPECT_EQ("", VariantToStrDef(Variant(), "none"));
  EXPECT_EQ("1.5", VariantToStrDefRaw(Variant(1.5), "none"));
  EXPECT_EQ(u"none", VariantToWideStrDef(Variant::Null(), u"none"));
  EXPECT_EQ(u"-3", VariantToWideStrDef(Variant(int32_t(-3)), u"none"));

  // Null and empty take the default; integers and Booleans convert by value, so 2 is true; texts
  // and doubles go through their text, so 1.0 gives "1", which is true, and 2.0 gives "2", which
  // is false.
  struct Case {
    Variant V;
    bool Default, Want;
  } Cases[] = {
      {Variant::Null(), true, true},
      {Variant(), true, true},  // its text is empty
      {Variant("OK"), false, true},
      {Variant("yes"), false, true},
      {Variant("0"), true, false},
      {Variant(""), true, true},
      {Variant(u"TRUE"), false, true},
      {Variant(int32_t(2)), false, true},  // the Boolean conversion of an integer
      {Variant(uint8_t(0)), true, false},
      {Variant(1.0), false, true},  // its text is "1"
      {Variant(2.0), true, false},  // "2" is no true text
      {Variant(true), false, true},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Want, VariantToBoolDef(C.V, C.Default)) << VarTypeAsText(C.V.VType());
  // An array raises EVariantTypeCastError instead of taking the default.
  EXPECT_THROW((void)VariantToBoolDef(VarArrayCreate({0, 0}, varInteger), false), EVariantTypeCastError);
}
