// Variant values of the run-time layer: the standard type codes (plus the
// byte-string and UTF-16 string codes), a variant with an 8-byte value cell
// readable in every typed view, byte and UTF-16 strings, and arrays with
// bounds, element data and locking.
//
// Array elements of a fixed-size kind are stored as one block of bytes, the
// first index changing fastest; elements of the other kinds (strings, nested
// variants) are variants of their own. Conversions of a variant to plain
// values are those of VarConv.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "DateUtils.h"
#include "SysUtils.h"

KE_DECLARE_EXCEPTION(EVariantError, Exception);
// A variant that cannot be turned into the kind asked for.
KE_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);
// A variant whose value lies outside the range of the kind asked for.
KE_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);
// Its message, formatted with the names of the two kinds (VarTypeAsText).
inline constexpr const char SVarTypeCouldNotConvert[] = "Could not convert variant of type (%s) into type (%s)";

using TVarType = uint16_t;

inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;  // 16-bit signed
inline constexpr TVarType varInteger = 0x0003;   // 32-bit signed
inline constexpr TVarType varSingle = 0x0004;    // 32-bit float
inline constexpr TVarType varDouble = 0x0005;    // 64-bit float
inline constexpr TVarType varCurrency = 0x0006;  // 64-bit fixed point, 4 decimals
inline constexpr TVarType varDate = 0x0007;      // TDateTime
inline constexpr TVarType varOleStr = 0x0008;    // OLE string (UTF-16)
inline constexpr TVarType varDispatch = 0x0009;  // dispatch reference
inline constexpr TVarType varError = 0x000A;     // 32-bit error code
inline constexpr TVarType varBoolean = 0x000B;   // 16-bit truth value
inline constexpr TVarType varVariant = 0x000C;   // array element kind only
inline constexpr TVarType varUnknown = 0x000D;   // interface reference
inline constexpr TVarType varDecimal = 0x000E;
inline constexpr TVarType varShortInt = 0x0010;  // 8-bit signed
inline constexpr TVarType varByte = 0x0011;      // 8-bit unsigned
inline constexpr TVarType varWord = 0x0012;      // 16-bit unsigned
inline constexpr TVarType varLongWord = 0x0013;  // 32-bit unsigned
inline constexpr TVarType varInt64 = 0x0014;     // 64-bit signed
inline constexpr TVarType varQWord = 0x0015;     // 64-bit unsigned
inline constexpr TVarType varString = 0x0100;    // byte string
inline constexpr TVarType varUString = 0x0102;   // UTF-16 string
inline constexpr TVarType varTypeMask = 0x0FFF;
inline constexpr TVarType varArray = 0x2000;
inline constexpr TVarType varByRef = 0x4000;

class Variant;

// One dimension of a variant array.
struct TVarArrayBound {
  int32_t ElementCount = 0;
  int32_t LowBound = 0;
};

// The descriptor and data of a variant array.
struct TVarArrayData {
  TVarType ElementType = varEmpty;
  std::vector<TVarArrayBound> Bounds;
  int32_t ElementSize = 0;  // bytes per element in Bytes; 0 when elements are variants
  std::vector<uint8_t> Bytes;
  std::vector<Variant> Items;  // the elements when ElementSize is 0
  mutable int32_t LockCount = 0;
};

// A value of one of the kinds above. Copies are deep (an array is copied).
class Variant {
 public:
  Variant() = default;
  Variant(const Variant& Other);
  Variant(Variant&& Other) noexcept;
  Variant& operator=(const Variant& Other);
  Variant& operator=(Variant&& Other) noexcept;
  ~Variant();

  Variant(bool V);
  Variant(int8_t V);
  Variant(uint8_t V);
  Variant(int16_t V);
  Variant(uint16_t V);
  Variant(int32_t V);
  Variant(uint32_t V);
  Variant(long V);
  Variant(unsigned long V);
  Variant(long long V);
  Variant(unsigned long long V);
  Variant(float V);
  Variant(double V);
  Variant(const char* V);
  Variant(std::string V);
  Variant(const char16_t* V);
  Variant(std::u16string V);

  static Variant Null();
  // A currency value given as its 64-bit count of ten-thousandths.
  static Variant FromCurrency(int64_t Scaled);
  static Variant FromDate(TDateTime V);
  static Variant FromOleStr(std::u16string V);
  static Variant FromError(int32_t Code);
  // References are held, never owned or released.
  static Variant FromDispatch(void* Ref);
  static Variant FromUnknown(void* Ref);

  TVarType VType() const { return FVType; }
  bool IsEmpty() const { return FVType == varEmpty; }
  bool IsNull() const { return FVType == varNull; }
  bool IsArray() const { return (FVType & varArray) != 0; }
  // Makes the variant empty.
  void Clear();

  // The value cell: 8 bytes, little-endian, as the fixed-size kinds hold
  // their value (the smaller kinds in the low bytes, the rest zero).
  uint8_t* Cell() { return FCell; }
  const uint8_t* Cell() const { return FCell; }

  // Typed views of the cell; each reads the cell whatever the kind.
  int16_t VSmallint() const { return Get<int16_t>(); }
  int32_t VInteger() const { return Get<int32_t>(); }
  float VSingle() const { return Get<float>(); }
  double VDouble() const { return Get<double>(); }
  int64_t VCurrency() const { return Get<int64_t>(); }  // ten-thousandths
  TDateTime VDate() const { return Get<double>(); }
  int32_t VError() const { return Get<int32_t>(); }
  bool VBoolean() const { return Get<int16_t>() != 0; }
  int8_t VShortInt() const { return Get<int8_t>(); }
  uint8_t VByte() const { return Get<uint8_t>(); }
  uint16_t VWord() const { return Get<uint16_t>(); }
  uint32_t VLongWord() const { return Get<uint32_t>(); }
  int64_t VInt64() const { return Get<int64_t>(); }
  uint64_t VQWord() const { return Get<uint64_t>(); }
  void* VPointer() const { return reinterpret_cast<void*>(Get<uintptr_t>()); }

  // The text of a varString variant.
  const std::string& VString() const { return FStr; }
  // The text of a varOleStr or varUString variant.
  const std::u16string& VUString() const { return FWStr; }

  // The array of an array variant; null for the other kinds.
  TVarArrayData* VArray() const { return FArray.get(); }

 private:
  template <class T>
  T Get() const {
    T V;
    std::memcpy(&V, FCell, sizeof(T));
    return V;
  }
  template <class T>
  void SetCell(TVarType VType, T V);

  friend Variant VarArrayCreate(std::initializer_list<int32_t> Bounds, TVarType ElementType);
  friend Variant VarFromEmpty(TVarType VType);

  TVarType FVType = varEmpty;
  alignas(8) uint8_t FCell[8] = {};
  std::string FStr;
  std::u16string FWStr;
  std::unique_ptr<TVarArrayData> FArray;
};

// The name of a type code ("Integer", "UnicodeString", "Array Byte", ...).
std::string VarTypeAsText(TVarType VType);
// True for varOleStr, varString and varUString.
bool VarIsStr(const Variant& V);
// The byte size of a value of a fixed-size kind (a Boolean taking its 2 bytes);
// 0 for the other kinds.
int32_t VarTypeFixedSize(TVarType VType);

// An empty value cast to VType: the zero of a fixed-size kind, an empty text
// of a string kind, empty or null, or, for an array code, an empty
// one-dimensional array of bytes. Other codes raise EVariantTypeCastError.
Variant VarFromEmpty(TVarType VType);
// The text of a string variant as UTF-16 (a byte string converted from the
// system code page); empty for an empty variant. Others raise EVariantTypeCastError.
std::u16string VarToUnicodeStr(const Variant& V);

// --- Arrays ---

// A new array of ElementType with the given (low, high) bound pairs, one pair
// per dimension, every element zero or empty. Element kinds: the fixed-size
// kinds, varOleStr, varString, varUString and varVariant. Bad bounds or kinds
// raise EVariantError "Error creating variant or safe array".
Variant VarArrayCreate(std::initializer_list<int32_t> Bounds, TVarType ElementType);
// The number of dimensions; 0 for a variant that is no array.
int32_t VarArrayDimCount(const Variant& V);
// Bounds of dimension Dim (1-based). A bad Dim raises EVariantError
// "Variant or safe array index out of bounds"; no array, "Variant is not an array".
int32_t VarArrayLowBound(const Variant& V, int32_t Dim);
int32_t VarArrayHighBound(const Variant& V, int32_t Dim);
// The number of elements over all dimensions.
int64_t VarArrayElementCount(const Variant& V);
// Locks the array and returns its data: the element bytes, or the first
// element variant for arrays of variants and strings. Balanced by VarArrayUnlock.
void* VarArrayLock(const Variant& V);
void VarArrayUnlock(const Variant& V);
// How many locks the array holds now.
int32_t VarArrayLockCount(const Variant& V);

// Holds a lock on a variant array for its lifetime, so that every way out of
// a scope unlocks it again.
class TVarArrayLock {
 public:
  explicit TVarArrayLock(const Variant& V) : FVariant(V), FData(VarArrayLock(V)) {}
  ~TVarArrayLock() { VarArrayUnlock(FVariant); }
  TVarArrayLock(const TVarArrayLock&) = delete;
  TVarArrayLock& operator=(const TVarArrayLock&) = delete;
  // The data VarArrayLock gave.
  void* Data() const { return FData; }

 private:
  const Variant& FVariant;
  void* FData;
};
