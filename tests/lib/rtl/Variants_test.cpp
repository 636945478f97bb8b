/*
 * Checks the Variant type itself. It covers each constructor's type code and the raw value cell,
 * type names, and turning an empty variant into each kind. It also covers string access, safe
 * arrays with their bounds, element storage, lock counts and deep copies, and copy, move and
 * clear.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestEnv.h"
#include "Variants.h"

namespace {

// Renders the first 8 bytes of the value cell as hex, two digits per byte in memory order, so each
// case's expected text shows how its value is stored.
std::string CellHex(const Variant& V) {
  static const char* Digits = "0123456789ABCDEF";
  std::string S;
  for (int I = 0; I < 8; ++I) {
    S += Digits[V.Cell()[I] >> 4];
    S += Digits[V.Cell()[I] & 15];
  }
  return S;
}

}  // namespace

TEST(Variants, ConstructorsSetCodeAndCell) {
  struct Case {
    Variant V;
    TVarType Code;
    const char* Cell;
  } Cases[] = {
      {Variant(), varEmpty, "0000000000000000"},
      {Variant::Null(), varNull, "0000000000000000"},
      {Variant(int16_t(-2)), varSmallint, "FEFF000000000000"},
      {Variant(int32_t(5)), varInteger, "0500000000000000"},
      {Variant(1.0f), varSingle, "0000803F00000000"},
      {Variant(1.0), varDouble, "000000000000F03F"},
      {Variant::FromCurrency(12345), varCurrency, "3930000000000000"},
      {Variant::FromDate(2.0), varDate, "0000000000000040"},
      {Variant::FromError(7), varError, "0700000000000000"},
      {Variant(true), varBoolean, "FFFF000000000000"},
      {Variant(false), varBoolean, "0000000000000000"},
      {Variant(int8_t(-1)), varShortInt, "FF00000000000000"},
      {Variant(uint8_t(200)), varByte, "C800000000000000"},
      {Variant(uint16_t(0xABCD)), varWord, "CDAB000000000000"},
      {Variant(uint32_t(0x01020304)), varLongWord, "0403020100000000"},
      {Variant(int64_t(-1)), varInt64, "FFFFFFFFFFFFFFFF"},
      {Variant(5LL), varInt64, "0500000000000000"},
      {Variant(uint64_t(1) << 63), varQWord, "0000000000000080"},
      {Variant("ab"), varString, "0000000000000000"},
      {Variant(u"ab"), varUString, "0000000000000000"},
      {Variant::FromOleStr(u"ab"), varOleStr, "0000000000000000"},
  };
  // String kinds leave the cell zero, so their text is kept outside it; Variant(5LL) shows that a
  // long long argument gives varInt64.
  for (const Case& C : Cases) {
    SCOPED_TRACE(VarTypeAsText(C.Code));
    EXPECT_EQ(C.V.VType(), C.Code);
    EXPECT_EQ(CellHex(C.V), C.Cell);
  }
  EXPECT_EQ(Variant("ab").VString(), "ab");
  EXPECT_EQ(Variant::FromOleStr(u"ab").VUString(), u"ab");
  int X = 0;
  EXPECT_EQ(Variant::FromUnknown(&X).VPointer(), &X);
  EXPECT_EQ(Variant::FromDispatch(&X).VType(), varDispatch);
}

TEST(Variants, TypeNames) {
  EXPECT_EQ(VarTypeAsText(varInteger), "Integer");
  EXPECT_EQ(VarTypeAsText(varUString), "UnicodeString");
  EXPECT_EQ(VarTypeAsText(varArray | varByte), "Array Byte");
  // A code with no name prints as $ and four hex digits.
  EXPECT_EQ(VarTypeAsText(0x0123), "$0123");
}

TEST(Variants, FromEmptyGivesZeroOfEachKindAndRefusesTheRest) {
  // Each numeric kind made from Empty has an all-zero cell.
  for (TVarType T : {varSmallint, varInteger, varSingle, varDouble, varCurrency, varDate, varError,
                     varBoolean, varShortInt, varByte, varWord, varLongWord, varInt64, varQWord}) {
    const Variant V = VarFromEmpty(T);
    EXPECT_EQ(V.VType(), T);
    EXPECT_EQ(CellHex(V), "0000000000000000");
  }
  EXPECT_EQ(VarFromEmpty(varString).VType(), varString);
  EXPECT_EQ(VarFromEmpty(varOleStr).VType(), varOleStr);
  EXPECT_TRUE(VarFromEmpty(varNull).IsNull());
  const Variant A = VarFromEmpty(varArray | varInteger);
  // An array requested from Empty comes back as an empty byte array, whatever element kind was
  // asked for.
  EXPECT_EQ(A.VType(), varArray | varByte);
  EXPECT_EQ(VarArrayElementCount(A), 0);

  // Kinds with no empty value, and an unknown code, raise a cast error.
  for (TVarType T : {varDispatch, varVariant, varUnknown, varDecimal, TVarType(0x0099)}) {
    SCOPED_TRACE(T);
    EXPECT_THROW(VarFromEmpty(T), EVariantTypeCastError);
  }
  try {
    VarFromEmpty(varDecimal);
  } catch (const EVariantTypeCastError& E) {
    EXPECT_EQ(E.Message(), "Could not convert variant of type (Empty) into type (Decimal)");
  }
}

TEST(Variants, TextOfStringKinds) {
  EXPECT_EQ(VarToUnicodeStr(Variant("\xD0\x96")), u"\u0416");
  EXPECT_EQ(VarToUnicodeStr(Variant(u"x")), u"x");
  EXPECT_EQ(VarToUnicodeStr(Variant()), u"");
  try {
    VarToUnicodeStr(Variant(int32_t(1)));
    ADD_FAILURE();
  } catch (const EVariantTypeCastError& E) {
    EXPECT_EQ(E.Message(), "Could not convert variant of type (Integer) into type (UnicodeString)");
  }
}

TEST(Variants, ArraysHaveBoundsDataAndLocks) {
  // Bounds come in low and high pairs, one pair per dimension: 1..3 and -1..0 make 3 times 2
  // elements.
  Variant A = VarArrayCreate({1, 3, -1, 0}, varInteger);
  EXPECT_EQ(A.VType(), varArray | varInteger);
  EXPECT_EQ(VarArrayDimCount(A), 2);
  EXPECT_EQ(VarArrayLowBound(A, 1), 1);
  EXPECT_EQ(VarArrayHighBound(A, 1), 3);
  EXPECT_EQ(VarArrayLowBound(A, 2), -1);
  EXPECT_EQ(VarArrayHighBound(A, 2), 0);
  EXPECT_EQ(VarArrayElementCount(A), 6);

  // Locking returns the zero-filled element data and raises the lock count, and each lock needs
  // its own unlock.
  auto* P = static_cast<int32_t*>(VarArrayLock(A));
  for (int I = 0; I < 6; ++I) EXPECT_EQ(P[I], 0);
  P[0] = 42;
  EXPECT_EQ(VarArrayLockCount(A), 1);
  VarArrayUnlock(A);
  EXPECT_EQ(VarArrayLockCount(A), 0);

  // Copies are deep and start unlocked.
  VarArrayLock(A);
  // B is copied while A is locked, yet starts with no locks and data of its own, so writing 7 into
  // B leaves A's 42.
  Variant B = A;
  VarArrayUnlock(A);
  EXPECT_EQ(VarArrayLockCount(B), 0);
  static_cast<int32_t*>(VarArrayLock(B))[0] = 7;
  VarArrayUnlock(B);
  EXPECT_EQ(static_cast<int32_t*>(VarArrayLock(A))[0], 42);
  VarArrayUnlock(A);

  // Arrays of strings hold variants of the element kind.
  Variant S = VarArrayCreate({0, 1}, varString);
  // String arrays store Variant elements, each one already of the element kind.
  auto* Items = static_cast<Variant*>(VarArrayLock(S));
  EXPECT_EQ(Items[1].VType(), varString);
  Items[1] = Variant("x");
  VarArrayUnlock(S);
  EXPECT_EQ(static_cast<Variant*>(VarArrayLock(S))[1].VString(), "x");
  VarArrayUnlock(S);

  EXPECT_EQ(VarArrayDimCount(Variant(int32_t(1))), 0);
  // A high bound one below the low bound gives an empty dimension, unlike {3, 1}, which is
  // refused.
  EXPECT_EQ(VarArrayElementCount(VarArrayCreate({0, -1}, varByte)), 0);
}

TEST(Variants, ArrayErrors) {
  const auto MessageOf = testenv::MessageOf<EVariantError>;
  const std::string Create = "Error creating variant or safe array";
  // Creation fails for unsupported element kinds, an odd or empty bounds list, a high bound more
  // than one below the low, and a total size too large to allocate.
  EXPECT_EQ(MessageOf([] { VarArrayCreate({0, 1}, varDecimal); }), Create);
  EXPECT_EQ(MessageOf([] { VarArrayCreate({0, 1}, varUnknown); }), Create);
  EXPECT_EQ(MessageOf([] { VarArrayCreate({0}, varByte); }), Create);
  EXPECT_EQ(MessageOf([] { VarArrayCreate({}, varByte); }), Create);
  EXPECT_EQ(MessageOf([] { VarArrayCreate({3, 1}, varByte); }), Create);
  EXPECT_EQ(MessageOf([] { VarArrayCreate({0, 99999, 0, 99999}, varInt64); }), Create);
  const Variant A = VarArrayCreate({0, 1}, varByte);
  // Dimensions are numbered from 1, so 0 and 2 are out of range for a one-dimensional array.
  EXPECT_EQ(MessageOf([&] { VarArrayLowBound(A, 2); }), "Variant or safe array index out of bounds");
  EXPECT_EQ(MessageOf([&] { VarArrayHighBound(A, 0); }), "Variant or safe array index out of bounds");
  EXPECT_EQ(MessageOf([] { VarArrayLock(Variant(1.0)); }), "Variant is not an array");
}

TEST(Variants, CopyMoveAndClear) {
  Variant A("text");
  // A move leaves the source Empty.
  Variant B = std::move(A);
  EXPECT_TRUE(A.IsEmpty());
  EXPECT_EQ(B.VString(), "text");
  A = B;
  EXPECT_EQ(A.VString(), "text");
  A = Variant(int32_t(3));
  EXPECT_EQ(A.VType(), varInteger);
  // VString on a non-string variant returns empty text rather than throwing.
  EXPECT_EQ(A.VString(), "");
  A.Clear();
  EXPECT_TRUE(A.IsEmpty());
  // Clear zeroes the cell as well as the type.
  EXPECT_EQ(CellHex(A), "0000000000000000");
}
