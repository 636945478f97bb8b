/*
 * Orders variant values and packed arrays of numbers, and converts variants to plain values with a
 * default for null. CompareVariants orders first by type code, with OLE strings counted as byte
 * strings. It hands plain arrays to CompareArrayVariants, which checks dimension count and the
 * bounds of dimension 1, locks both arrays and passes their raw data to CompareElements.
 * CompareElements picks the element type and compare for CompareEach, which stops at the first
 * unequal pair. The public CompareArrays overloads call CompareEach directly, and each *Def
 * conversion tests IsNull before converting.
 */
#include "keUtilsVariants.h"

#include <algorithm>
#include <cstring>

#include "VarConv.h"
#include "keStrUtilsCompare.h"
#include "keUtilsBits.h"
#include "keUtilsValues.h"

namespace {

// The first non-zero Compare of the element pairs, read by value.
template <class T, class Cmp>
int32_t CompareEach(const void* PA, const void* PB, int32_t Count, Cmp&& Compare) {
  const auto* A = static_cast<const uint8_t*>(PA);
  const auto* B = static_cast<const uint8_t*>(PB);
  // When Count <= 0 the loop never runs and the result is 0.
  for (int32_t I = 0; I < Count; ++I) {
    T X, Y;
    // Each element is copied out with memcpy, so the buffers need no alignment for T.
    std::memcpy(&X, A + size_t(I) * sizeof(T), sizeof(T));
    std::memcpy(&Y, B + size_t(I) * sizeof(T), sizeof(T));
    const int32_t C = Compare(X, Y);
    if (C != 0) return C;
  }
  return 0;
}

// Any non-zero 16-bit value is true; both sides become 0 or 1 first, so A = -1 and B = 0 gives 1,
// while A = -1 and B = 1 gives 0.
int32_t CompareBool(int16_t A, int16_t B) { return CompareInt32(A != 0, B != 0); }
// Epsilon 0 gives exact float equality, keeping the NaN-first order of CompareSingle and
// CompareDouble.
int32_t CompareFloat0(float A, float B) { return CompareSingle(A, B, 0); }
int32_t CompareDouble0(double A, double B) { return CompareDouble(A, B, 0); }

// The element compare of an array of Kind over Count elements; Known := False
// for kinds that have none.
int32_t CompareElements(TVarType Kind, const void* PA, const void* PB, int32_t Count, bool& Known) {
  Known = true;
  switch (Kind) {
    case varByte: return CompareEach<uint8_t>(PA, PB, Count, CompareUInt8);
    case varShortInt: return CompareEach<int8_t>(PA, PB, Count, CompareInt8);
    case varWord: return CompareEach<uint16_t>(PA, PB, Count, CompareUInt16);
    case varSmallint: return CompareEach<int16_t>(PA, PB, Count, CompareInt16);
    case varInteger: return CompareEach<int32_t>(PA, PB, Count, CompareInt32);
    case varInt64:
    // Currency elements are read as raw 64-bit integers and ordered as such.
    case varCurrency: return CompareEach<int64_t>(PA, PB, Count, CompareInt64);
    case varLongWord: return CompareEach<uint32_t>(PA, PB, Count, CompareUInt32);
    case varQWord: return CompareEach<uint64_t>(PA, PB, Count, CompareQWord);
    case varSingle: return CompareEach<float>(PA, PB, Count, CompareFloat0);
    case varDouble: return CompareEach<double>(PA, PB, Count, CompareDouble0);
    // Date elements are read as doubles and ordered with no tolerance; a NaN equals any other
    // value here.
    case varDate: return CompareEach<double>(PA, PB, Count, CompareDateTime);
    case varBoolean: return CompareEach<int16_t>(PA, PB, Count, CompareBool);
    default: Known = false; return 0;
  }
}

// A difference of two bounds, kept within 32 bits with its sign.
int32_t BoundDiff(int64_t A, int64_t B) { return static_cast<int32_t>(std::clamp<int64_t>(A - B, INT32_MIN, INT32_MAX)); }

int32_t CompareArrayVariants(const Variant& A, const Variant& B) {
  const int32_t DimA = VarArrayDimCount(A), DimB = VarArrayDimCount(B);
  // Differing counts return their difference; two arrays with no dimensions return 0 here, before
  // any bound is read.
  if (DimA != DimB || DimA == 0) return DimA - DimB;
  // Only the bounds of dimension 1 are compared; low bounds 0 and 1 give -1.
  int32_t R = BoundDiff(VarArrayLowBound(A, 1), VarArrayLowBound(B, 1));
  if (R != 0) return R;
  const int32_t High = VarArrayHighBound(A, 1);
  R = BoundDiff(High, VarArrayHighBound(B, 1));
  if (R != 0) return R;
  // Computed in 64 bits so that High - Low + 1 cannot overflow; bounds 1..5 give 5, and an empty
  // range such as 1..0 gives 0, so no element is read.
  const int64_t Count = int64_t(High) - VarArrayLowBound(A, 1) + 1;
  // Both locks live until return, which keeps the two data pointers valid for the whole element
  // compare.
  const TVarArrayLock LockA(A), LockB(B);
  bool Known = false;
  // The element kind is the type code without its array flag; Known is not checked, so a kind
  // without an element compare yields 0.
  return CompareElements(A.VType() & varTypeMask, LockA.Data(), LockB.Data(), static_cast<int32_t>(Count), Known);
}

}  // namespace

int32_t CompareVariants(const Variant& A, const Variant& B) {
  // Folding varOleStr into varString lets an OLE string and a byte string be compared by text
  // instead of by type code.
  const TVarType CodeA = A.VType() == varOleStr ? varString : A.VType();
  const TVarType CodeB = B.VType() == varOleStr ? varString : B.VType();
  // Differing kinds return the difference of their codes, so the sign depends only on the kinds,
  // never on the values.
  if (CodeA != CodeB) return int32_t(CodeA) - int32_t(CodeB);
  // Only codes made of the array flag plus a base type take the array path; a code with any other
  // flag bit matches no case below and gives -1.
  if ((CodeA & ~(varArray | varTypeMask)) == 0 && (CodeA & varArray)) return CompareArrayVariants(A, B);
  switch (CodeA) {
    case varSmallint: return CompareInt16(A.VSmallint(), B.VSmallint());
    case varShortInt: return CompareInt8(A.VShortInt(), B.VShortInt());
    case varByte: return CompareUInt8(A.VByte(), B.VByte());
    case varWord: return CompareUInt16(A.VWord(), B.VWord());
    case varInteger: return CompareInt32(A.VInteger(), B.VInteger());
    case varError: return CompareInt32(A.VError(), B.VError());
    case varLongWord: return CompareUInt32(A.VLongWord(), B.VLongWord());
    case varQWord: return CompareQWord(A.VQWord(), B.VQWord());
    case varInt64: return CompareInt64(A.VInt64(), B.VInt64());
    case varSingle: return CompareSingle(A.VSingle(), B.VSingle(), 0);
    case varDouble: return CompareDouble(A.VDouble(), B.VDouble(), 0);
    case varCurrency: return CompareInt64(A.VCurrency(), B.VCurrency());
    case varDate: return CompareDateTime(A.VDate(), B.VDate());
    case varBoolean: return CompareInt32(A.VBoolean(), B.VBoolean());
    // Interfaces compare by address, so two distinct objects never compare equal, whatever their
    // content.
    case varUnknown: return ComparePointers(A.VPointer(), B.VPointer());
    case varString: {
      // Both sides are converted to byte strings, so an OLE string is converted here as well.
      const std::string SA = VarAsStr(A), SB = VarAsStr(B);
      return CollateBufAnsi(SA.data(), SB.data(), uint32_t(SA.size()), uint32_t(SB.size()), false);
    }
    case varUString: {
      const std::u16string SA = VarAsWideStr(A), SB = VarAsWideStr(B);
      return CollateBufWide(SA.data(), SB.data(), uint32_t(SA.size()), uint32_t(SB.size()), false);
    }
    // Empty, null and every unlisted kind give -1 even against an equal value, so SameVariants is
    // false for them.
    default: return -1;
  }
}

bool SameVariants(const Variant& A, const Variant& B) { return CompareVariants(A, B) == 0; }

int32_t CompareArrays(const uint8_t* PA, const uint8_t* PB, int32_t Count) {
  return CompareEach<uint8_t>(PA, PB, Count, CompareUInt8);
}
int32_t CompareArrays(const int8_t* PA, const int8_t* PB, int32_t Count) {
  return CompareEach<int8_t>(PA, PB, Count, CompareInt8);
}
int32_t CompareArrays(const uint16_t* PA, const uint16_t* PB, int32_t Count) {
  return CompareEach<uint16_t>(PA, PB, Count, CompareUInt16);
}
int32_t CompareArrays(const int16_t* PA, const int16_t* PB, int32_t Count) {
  return CompareEach<int16_t>(PA, PB, Count, CompareInt16);
}
int32_t CompareArrays(const int32_t* PA, const int32_t* PB, int32_t Count) {
  return CompareEach<int32_t>(PA, PB, Count, CompareInt32);
}
int32_t CompareArrays(const uint32_t* PA, const uint32_t* PB, int32_t Count) {
  return CompareEach<uint32_t>(PA, PB, Count, CompareUInt32);
}
int32_t CompareArrays(const int64_t* PA, const int64_t* PB, int32_t Count) {
  return CompareEach<int64_t>(PA, PB, Count, CompareInt64);
}
int32_t CompareArrays(const uint64_t* PA, const uint64_t* PB, int32_t Count) {
  return CompareEach<uint64_t>(PA, PB, Count, CompareQWord);
}
int32_t CompareArrays(const float* PA, const float* PB, int32_t Count) {
  return CompareEach<float>(PA, PB, Count, CompareFloat0);
}
int32_t CompareArrays(const double* PA, const double* PB, int32_t Count) {
  return CompareEach<double>(PA, PB, Count, CompareDouble0);
}
int32_t CompareArrays(const Currency* PA, const Currency* PB, int32_t Count) {
  return CompareEach<int64_t>(PA, PB, Count, CompareInt64);
}
int32_t CompareDateTimeArrays(const TDateTime* PA, const TDateTime* PB, int32_t Count) {
  return CompareEach<double>(PA, PB, Count, CompareDateTime);
}
// Any non-zero 16-bit value counts as true, the same as in array variants of Booleans.
int32_t CompareBooleanArrays(const int16_t* PA, const int16_t* PB, int32_t Count) {
  return CompareEach<int16_t>(PA, PB, Count, CompareBool);
}

int32_t VariantToIntDef(const Variant& V, int32_t Default) { return V.IsNull() ? Default : VarAsInt(V); }
int64_t VariantToInt64Def(const Variant& V, int64_t Default) { return V.IsNull() ? Default : VarAsInt64(V); }
double VariantToFloatDef(const Variant& V, double Default) {
  return V.IsNull() ? Default : static_cast<double>(VarAsFloat(V));
}
TDateTime VariantToDateTimeDef(const Variant& V, TDateTime Default) {
  return V.IsNull() ? Default : VarAsDateTime(V);
}
std::string VariantToStrDef(const Variant& V, const std::string& Default) {
  return V.IsNull() ? Default : VarAsStr(V);
}
// Returns exactly what VariantToStrDef returns.
std::string VariantToStrDefRaw(const Variant& V, const std::string& Default) { return VariantToStrDef(V, Default); }
std::u16string VariantToWideStrDef(const Variant& V, const std::u16string& Default) {
  return V.IsNull() ? Default : VarAsWideStr(V);
}

bool VariantToBoolDef(const Variant& V, bool Default) {
  if (V.IsNull()) return Default;
  // The array flag is masked off, so arrays of integers or Booleans also take the Boolean
  // conversion.
  const TVarType Kind = V.VType() & varTypeMask;
  if (Kind == varBoolean || VarTypeIsInteger(Kind)) return VarAsBool(V);
  // Every other kind is read as text; an empty text returns Default rather than false.
  const std::string S = VarAsStr(V);
  return S.empty() ? Default : IsTrueText(S);
}
