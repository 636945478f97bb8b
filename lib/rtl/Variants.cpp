/*
 * Implements the variant value: a kind code, a raw cell of bytes for the fixed-size kinds, one
 * member each for byte and UTF-16 texts, and an owned array record. Constructors and the From
 * factories write the cell through SetCell. Copies duplicate the array record, and moves leave the
 * source empty. Kind names, fixed sizes and per-kind empty values feed the error texts and array
 * creation. The array routines reach the record through ArrayOf, which raises an error for a
 * variant that is not an array.
 */
#include "Variants.h"

#include <cstring>

#include "Unicode.h"

namespace {

constexpr const char* SVarArrayCreate = "Error creating variant or safe array";
constexpr const char* SVarArrayBounds = "Variant or safe array index out of bounds";
constexpr const char* SVarNotArray = "Variant is not an array";

const TVarArrayData& ArrayOf(const Variant& V) {
  if (!V.VArray()) throw EVariantError(SVarNotArray);
  return *V.VArray();
}

const TVarArrayBound& BoundOf(const Variant& V, int32_t Dim) {
  const TVarArrayData& A = ArrayOf(V);
  // Dimensions are numbered from 1, so 0 or a number past the last dimension raises an index
  // error.
  if (Dim < 1 || Dim > int32_t(A.Bounds.size())) throw EVariantError(SVarArrayBounds);
  // Dimension 1 is the one whose index changes fastest.
  return A.Bounds[size_t(Dim - 1)];
}

}  // namespace

// --- Variant -------------------------------------------------------------------------

template <class T>
void Variant::SetCell(TVarType VType, T V) {
  FVType = VType;
  // Zeroing first makes the bytes past sizeof(T) zero whatever the cell held before, so a 2-byte
  // Boolean never carries leftover bytes.
  std::memset(FCell, 0, sizeof FCell);
  std::memcpy(FCell, &V, sizeof(T));
}

Variant::Variant(const Variant& Other)
    : FVType(Other.FVType),
      FStr(Other.FStr),
      FWStr(Other.FWStr),
      FArray(Other.FArray ? std::make_unique<TVarArrayData>(*Other.FArray) : nullptr) {
  std::memcpy(FCell, Other.FCell, sizeof FCell);
  // The copy is a new array that nothing has locked, so its lock count starts at 0 whatever the
  // source's count was.
  if (FArray) FArray->LockCount = 0;
}

Variant::Variant(Variant&& Other) noexcept
    : FVType(Other.FVType),
      FStr(std::move(Other.FStr)),
      FWStr(std::move(Other.FWStr)),
      FArray(std::move(Other.FArray)) {
  std::memcpy(FCell, Other.FCell, sizeof FCell);
  // Clearing leaves the source an empty variant with a zero cell, empty strings and no array.
  Other.Clear();
}

Variant& Variant::operator=(const Variant& Other) {
  // Copies first and then moves the copy in, so if copying the array throws, this variant keeps
  // its old value.
  if (this != &Other) *this = Variant(Other);
  return *this;
}

Variant& Variant::operator=(Variant&& Other) noexcept {
  if (this != &Other) {
    FVType = Other.FVType;
    std::memcpy(FCell, Other.FCell, sizeof FCell);
    FStr = std::move(Other.FStr);
    FWStr = std::move(Other.FWStr);
    FArray = std::move(Other.FArray);
    Other.Clear();
  }
  return *this;
}

Variant::~Variant() = default;

void Variant::Clear() {
  FVType = varEmpty;
  std::memset(FCell, 0, sizeof FCell);
  FStr.clear();
  FWStr.clear();
  FArray.reset();
}

// True is stored as the 16-bit value -1 and False as 0.
Variant::Variant(bool V) { SetCell<int16_t>(varBoolean, V ? -1 : 0); }
Variant::Variant(int8_t V) { SetCell(varShortInt, V); }
Variant::Variant(uint8_t V) { SetCell(varByte, V); }
Variant::Variant(int16_t V) { SetCell(varSmallint, V); }
Variant::Variant(uint16_t V) { SetCell(varWord, V); }
Variant::Variant(int32_t V) { SetCell(varInteger, V); }
Variant::Variant(uint32_t V) { SetCell(varLongWord, V); }
// long and long long both become Int64, and their unsigned forms become UInt64, each stored in 8
// bytes.
Variant::Variant(long V) { SetCell<int64_t>(varInt64, V); }
Variant::Variant(unsigned long V) { SetCell<uint64_t>(varQWord, V); }
Variant::Variant(long long V) { SetCell<int64_t>(varInt64, V); }
Variant::Variant(unsigned long long V) { SetCell<uint64_t>(varQWord, V); }
Variant::Variant(float V) { SetCell(varSingle, V); }
Variant::Variant(double V) { SetCell(varDouble, V); }
// A null text pointer gives an empty text of the same kind.
Variant::Variant(const char* V) : FVType(varString), FStr(V ? V : "") {}
Variant::Variant(std::string V) : FVType(varString), FStr(std::move(V)) {}
Variant::Variant(const char16_t* V) : FVType(varUString), FWStr(V ? V : u"") {}
Variant::Variant(std::u16string V) : FVType(varUString), FWStr(std::move(V)) {}

Variant Variant::Null() {
  Variant V;
  V.FVType = varNull;
  return V;
}

Variant Variant::FromCurrency(int64_t Scaled) {
  Variant V;
  V.SetCell(varCurrency, Scaled);
  return V;
}

Variant Variant::FromDate(TDateTime D) {
  Variant V;
  // The date is stored as a double, so it has the same bits a Double variant holds.
  V.SetCell<double>(varDate, D);
  return V;
}

Variant Variant::FromOleStr(std::u16string S) {
  Variant V(std::move(S));
  V.FVType = varOleStr;
  return V;
}

Variant Variant::FromError(int32_t Code) {
  Variant V;
  V.SetCell(varError, Code);
  return V;
}

Variant Variant::FromDispatch(void* Ref) {
  Variant V;
  // Only the pointer's bits are kept in the cell; nothing here releases or counts the object it
  // points to.
  V.SetCell(varDispatch, reinterpret_cast<uintptr_t>(Ref));
  return V;
}

Variant Variant::FromUnknown(void* Ref) {
  Variant V;
  V.SetCell(varUnknown, reinterpret_cast<uintptr_t>(Ref));
  return V;
}

// --- Type codes ----------------------------------------------------------------------

std::string VarTypeAsText(TVarType VType) {
  std::string Prefix;
  // Flag bits become prefixes before the kind's name, so varArray|varInteger gives "Array
  // Integer". A kind with no name is written as "$" followed by four hex digits.
  if (VType & varArray) Prefix += "Array ";
  if (VType & varByRef) Prefix += "ByRef ";
  const TVarType Kind = VType & varTypeMask;
  const char* Name = nullptr;
  switch (Kind) {
    case varEmpty: Name = "Empty"; break;
    case varNull: Name = "Null"; break;
    case varSmallint: Name = "Smallint"; break;
    case varInteger: Name = "Integer"; break;
    case varSingle: Name = "Single"; break;
    case varDouble: Name = "Double"; break;
    case varCurrency: Name = "Currency"; break;
    case varDate: Name = "Date"; break;
    case varOleStr: Name = "OleStr"; break;
    case varDispatch: Name = "Dispatch"; break;
    case varError: Name = "Error"; break;
    case varBoolean: Name = "Boolean"; break;
    case varVariant: Name = "Variant"; break;
    case varUnknown: Name = "Unknown"; break;
    case varDecimal: Name = "Decimal"; break;
    case varShortInt: Name = "ShortInt"; break;
    case varByte: Name = "Byte"; break;
    case varWord: Name = "Word"; break;
    case varLongWord: Name = "LongWord"; break;
    case varInt64: Name = "Int64"; break;
    case varQWord: Name = "UInt64"; break;
    case varString: Name = "String"; break;
    case varUString: Name = "UnicodeString"; break;
    default: return Prefix + "$" + IntToHex(Kind, 4);
  }
  return Prefix + Name;
}

bool VarIsStr(const Variant& V) {
  return V.VType() == varOleStr || V.VType() == varString || V.VType() == varUString;
}

int32_t VarTypeFixedSize(TVarType VType) {
  switch (VType) {
    case varShortInt:
    case varByte:
      return 1;
    case varSmallint:
    case varWord:
    case varBoolean:
      return 2;
    case varInteger:
    case varSingle:
    case varError:
    case varLongWord:
      return 4;
    case varDouble:
    case varCurrency:
    case varDate:
    case varInt64:
    case varQWord:
      return 8;
    default:
      return 0;
  }
}

Variant VarFromEmpty(TVarType VType) {
  // Any array kind gives an empty byte array with bounds 0 to -1, which is one dimension of zero
  // elements.
  if (VType & varArray) return VarArrayCreate({0, -1}, varByte);
  switch (VType) {
    case varEmpty: return Variant();
    case varNull: return Variant::Null();
    case varOleStr: return Variant::FromOleStr(u"");
    case varString: return Variant(std::string());
    case varUString: return Variant(std::u16string());
    default: break;
  }
  // Kinds that have no fixed size and no empty value above, such as Dispatch, Unknown, Decimal and
  // Variant, raise a cast error from Empty.
  if (VarTypeFixedSize(VType) == 0)
    throw EVariantTypeCastError(Format(SVarTypeCouldNotConvert, VarTypeAsText(varEmpty), VarTypeAsText(VType)));
  Variant V;  // the cell is zero already; only the kind is set
  V.FVType = VType;
  return V;
}

std::u16string VarToUnicodeStr(const Variant& V) {
  switch (V.VType()) {
    case varEmpty: return {};
    case varString: return SysToWide(V.VString());
    case varOleStr:
    case varUString: return V.VUString();
    default:
      throw EVariantTypeCastError(
          Format(SVarTypeCouldNotConvert, VarTypeAsText(V.VType()), VarTypeAsText(varUString)));
  }
}

// --- Arrays --------------------------------------------------------------------------

Variant VarArrayCreate(std::initializer_list<int32_t> Bounds, TVarType ElementType) {
  const int32_t Size = VarTypeFixedSize(ElementType);
  // Text and variant elements are held as variants in Items, and fixed-size elements as raw bytes.
  // An ElementSize of 0 marks Items for VarArrayLock.
  const bool VariantItems = ElementType == varOleStr || ElementType == varString ||
                            ElementType == varUString || ElementType == varVariant;
  // Bounds come as low and high pairs, one pair per dimension, so an empty or odd-length list is
  // rejected.
  if ((Size == 0 && !VariantItems) || Bounds.size() == 0 || Bounds.size() % 2 != 0)
    throw EVariantError(SVarArrayCreate);

  auto A = std::make_unique<TVarArrayData>();
  A->ElementType = ElementType;
  A->ElementSize = Size;
  int64_t Count = 1;
  for (auto It = Bounds.begin(); It != Bounds.end(); It += 2) {
    const int64_t Low = It[0], High = It[1];
    const int64_t N = High - Low + 1;
    // A High one below Low gives an empty dimension, and any lower High is an error. Example: {0,
    // 9, 1, 3} gives counts 10 and 3, which is 30 elements and 120 bytes for Integer.
    if (N < 0 || N > INT32_MAX) throw EVariantError(SVarArrayCreate);
    A->Bounds.push_back({int32_t(N), int32_t(Low)});
    Count *= N;
    if (Count * (Size ? Size : 1) > INT32_MAX) throw EVariantError(SVarArrayCreate);
  }
  if (VariantItems) {
    A->Items.resize(size_t(Count));
    // Text elements start as empty texts of their own kind; variant elements stay Empty.
    if (ElementType != varVariant)
      for (Variant& Item : A->Items) Item = VarFromEmpty(ElementType);
  } else {
    A->Bytes.assign(size_t(Count * Size), 0);
  }

  Variant V;
  V.FVType = varArray | ElementType;
  V.FArray = std::move(A);
  return V;
}

int32_t VarArrayDimCount(const Variant& V) {
  return V.VArray() ? int32_t(V.VArray()->Bounds.size()) : 0;
}

int32_t VarArrayLowBound(const Variant& V, int32_t Dim) { return BoundOf(V, Dim).LowBound; }

int32_t VarArrayHighBound(const Variant& V, int32_t Dim) {
  const TVarArrayBound& B = BoundOf(V, Dim);
  // Computed in 64 bits; an empty dimension gives one below its low bound.
  return int32_t(int64_t(B.LowBound) + B.ElementCount - 1);
}

int64_t VarArrayElementCount(const Variant& V) {
  int64_t Count = 1;
  // Raises an error for a non-array, whereas VarArrayDimCount returns 0; any empty dimension makes
  // the count 0.
  for (const TVarArrayBound& B : ArrayOf(V).Bounds) Count *= B.ElementCount;
  return Count;
}

void* VarArrayLock(const Variant& V) {
  const TVarArrayData& A = ArrayOf(V);
  ++A.LockCount;
  // The data stays the variant's; locking only counts.
  TVarArrayData& Data = *V.VArray();
  // Returns a pointer into the variant's own storage, either raw bytes or Variant items as
  // ElementSize says. The pointer dangles once the array is cleared or replaced, and the lock
  // count prevents neither.
  return Data.ElementSize ? static_cast<void*>(Data.Bytes.data())
                          : static_cast<void*>(Data.Items.data());
}

void VarArrayUnlock(const Variant& V) {
  const TVarArrayData& A = ArrayOf(V);
  // An unlock without a matching lock is ignored, so the count never goes below 0.
  if (A.LockCount > 0) --A.LockCount;
}

int32_t VarArrayLockCount(const Variant& V) { return ArrayOf(V).LockCount; }
