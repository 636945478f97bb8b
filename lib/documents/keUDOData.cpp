/*
 * Implements the scalar values, their conversions, the type names, the base path lookup and the
 * helpers the containers share. Every float-to-integer conversion goes through RoundToInt64, and a
 * 32-bit target then keeps the low half through Cut32. Containers store typed values through
 * PutUDOValue, which either updates the old element in place or returns a replacement for the
 * container to put in its slot. Open-array constructors turn each TVarRec into a value with
 * StoreVarRec, and when one fails they call FreeUntakenUDO.
 */
#include "keUDOData.h"

#include <cmath>
#include <vector>

#include "StrConv.h"
#include "Unicode.h"
#include "VarConv.h"
#include "keConvEncodingConvert.h"
#include "keStrNumbersFloat.h"
#include "keUtilsBits.h"

namespace {

// Indexed by the TUDOType value, so the order must match the enum; UDOTypeName and StringToUDOType
// both depend on it.
constexpr const char* UDOTypeNames[] = {"unknown", "null",  "string", "boolean", "integer",
                                        "int64",   "float", "array",  "object"};

// A float rounded half to even; EConvertError when it has no 64-bit value.
int64_t RoundToInt64(long double Value, TUDOType Target) {
  // In the default rounding mode, 2.5 becomes 2 and 3.5 becomes 4.
  const long double R = std::nearbyint(Value);
  // 2^63 is the first value beyond the range; NaN fails both tests.
  if (!(R >= -0x1p63L && R < 0x1p63L)) {
    std::string T;
    // The message shows the value as given, not the rounded R.
    FloatToTextPrec(T, fpExtended, Value);
    throw EConvertError(Format(serrfloatnotinteger, T, UDOTypeName(Target)));
  }
  // R is integral and inside the int64 range here, so the cast does not change its value.
  return static_cast<int64_t>(R);
}

// The low 32 bits as a signed value.
int32_t Cut32(int64_t V) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(V))); }

}  // namespace

// --- Types -------------------------------------------------------------------------

std::string UDOTypeName(TUDOType Type) {
  // A value above udotObject (possible in the uint8_t enum) gives an empty name instead of reading
  // past the table.
  return Type <= udotObject ? UDOTypeNames[Type] : std::string();
}

TUDOType StringToUDOType(std::string_view Name) {
  // A linear scan that stops at the first exact match. "unknown" and an unmatched name both give
  // udotUnknown.
  for (uint8_t T = udotUnknown; T <= udotObject; ++T)
    if (Name == UDOTypeNames[T]) return static_cast<TUDOType>(T);
  return udotUnknown;
}

// --- TUDOData ------------------------------------------------------------------------

TUDOData* TUDOData::FindPath(std::u16string_view Path, std::u16string& NotFound, char16_t Separator) {
  // Clearing NotFound keeps a caller's earlier text from surviving a successful lookup.
  if (Path.empty()) {
    NotFound.clear();
    return this;
  }
  NotFound.assign(Path);
  return nullptr;
}

// A convenience overload that drops the unfollowed rest.
TUDOData* TUDOData::FindPath(std::u16string_view Path, char16_t Separator) {
  std::u16string NotFound;
  return FindPath(Path, NotFound, Separator);
}

// The formatting overload of DoError ends here too, so every error of this layer is an EUDO.
void TUDOData::DoError(std::string_view Msg) { throw EUDO(std::string(Msg)); }

// --- TUDONull --------------------------------------------------------------------------

std::unique_ptr<TUDOData> TUDONull::CreateNew() const { return std::make_unique<TUDONull>(); }

// --- TUDOString --------------------------------------------------------------------------

Variant TUDOString::AsVariant() const { return Variant(FValue); }
// Each string getter converts through UTF-8 and lets the conversion's exception pass; the stored
// text is never changed.
bool TUDOString::AsBoolean() const { return IsTrueText(EncodeUtf8(FValue)); }
int32_t TUDOString::AsInteger() const { return StrToInt(EncodeUtf8(FValue)); }
int64_t TUDOString::AsInt64() const { return StrToInt64(EncodeUtf8(FValue)); }
long double TUDOString::AsFloat() const { return TextToFloatAnsi(EncodeUtf8(FValue)); }
void TUDOString::SetAsVariant(const Variant& Value) { FValue = VarAsWideStr(Value); }
void TUDOString::SetAsBoolean(bool Value) { FValue = Value ? u"true" : u"false"; }
void TUDOString::SetAsInteger(int32_t Value) { FValue = SysToWide(IntToStr(Value)); }
void TUDOString::SetAsInt64(int64_t Value) { FValue = SysToWide(IntToStr(Value)); }
// Writes FloatToTextPrec's full-precision text, not the trimmed UDOFloatText form that
// TUDOFloat::AsString gives.
void TUDOString::SetAsFloat(long double Value) {
  std::string T;
  FloatToTextPrec(T, fpExtended, Value);
  FValue = SysToWide(T);
}
std::unique_ptr<TUDOData> TUDOString::CreateNew() const { return std::make_unique<TUDOString>(); }

// --- TUDOBoolean ---------------------------------------------------------------------------

Variant TUDOBoolean::AsVariant() const { return Variant(FValue); }
std::u16string TUDOBoolean::AsString() const { return FValue ? u"true" : u"false"; }
void TUDOBoolean::SetAsVariant(const Variant& Value) { FValue = VarAsBool(Value); }
void TUDOBoolean::SetAsString(const std::u16string& Value) { FValue = IsTrueText(EncodeUtf8(Value)); }
std::unique_ptr<TUDOData> TUDOBoolean::CreateNew() const { return std::make_unique<TUDOBoolean>(); }

// --- TUDOInteger -----------------------------------------------------------------------------

Variant TUDOInteger::AsVariant() const { return Variant(FValue); }
std::u16string TUDOInteger::AsString() const { return SysToWide(IntToStr(FValue)); }
void TUDOInteger::SetAsVariant(const Variant& Value) { FValue = VarAsInt(Value); }
void TUDOInteger::SetAsString(const std::u16string& Value) { FValue = StrToInt(EncodeUtf8(Value)); }
// Keeps the low 32 bits, so 4294967303 (2^32 + 7) stores 7.
void TUDOInteger::SetAsInt64(int64_t Value) { FValue = Cut32(Value); }
// 2.5 stores 2. 1e10 is in the int64 range, so no error is raised; its low 32 bits give
// 1410065408.
void TUDOInteger::SetAsFloat(long double Value) { FValue = Cut32(RoundToInt64(Value, udotInteger)); }
std::unique_ptr<TUDOData> TUDOInteger::CreateNew() const { return std::make_unique<TUDOInteger>(); }

// --- TUDOInt64 ---------------------------------------------------------------------------------

Variant TUDOInt64::AsVariant() const { return Variant(FValue); }
std::u16string TUDOInt64::AsString() const { return SysToWide(IntToStr(FValue)); }
// Wraps like Cut32: 2^31 reads as -2147483648.
int32_t TUDOInt64::AsInteger() const { return Cut32(FValue); }
void TUDOInt64::SetAsVariant(const Variant& Value) { FValue = VarAsInt64(Value); }
void TUDOInt64::SetAsString(const std::u16string& Value) { FValue = StrToInt64(EncodeUtf8(Value)); }
void TUDOInt64::SetAsFloat(long double Value) { FValue = RoundToInt64(Value, udotInt64); }
std::unique_ptr<TUDOData> TUDOInt64::CreateNew() const { return std::make_unique<TUDOInt64>(); }

// --- TUDOFloat -----------------------------------------------------------------------------------

Variant TUDOFloat::AsVariant() const { return Variant(static_cast<double>(FValue)); }
std::u16string TUDOFloat::AsString() const { return SysToWide(UDOFloatText(FValue)); }
int32_t TUDOFloat::AsInteger() const { return Cut32(RoundToInt64(FValue, udotInteger)); }
int64_t TUDOFloat::AsInt64() const { return RoundToInt64(FValue, udotInt64); }
// The value passes through double, so it holds no more than double precision.
void TUDOFloat::SetAsVariant(const Variant& Value) { FValue = static_cast<double>(VarAsFloat(Value)); }
void TUDOFloat::SetAsString(const std::u16string& Value) {
  long double V = 0;
  // V is a local, so only a zero result of TryTextToFloatAnsi changes FValue.
  if (TryTextToFloatAnsi(EncodeUtf8(Value), V) == 0) FValue = V;
}
std::unique_ptr<TUDOData> TUDOFloat::CreateNew() const { return std::make_unique<TUDOFloat>(); }

// --- Number helpers --------------------------------------------------------------------------------

float RoundSingleTo6(float Value) {
  // From 2^24 on a single has no fractional bits left to round away (and
  // Value / 10^-6 could overflow); NaN and the infinities stay as they are.
  if (!(std::fabs(Value) < 0x1p24f)) return Value;
  // Example: 1.2345678f / 1e-6 ≈ 1234567.8, which rounds to 1234568, and times 1e-6 gives the
  // single nearest 1.234568.
  const float Unit = 1e-6f;
  return std::nearbyint(Value / Unit) * Unit;
}

std::string UDOFloatText(long double Value) {
  // A fixed-form text with 12 decimals that the steps below trim.
  std::string T = FloatToStrF(Value, ffFixed, 18, 12, NumberFormatSettings);
  const size_t Point = T.find('.');
  // NaN, the infinities and values written in the exponent form stay as they are.
  if (Point == std::string::npos || T.find('E') != std::string::npos) return T;
  size_t End = T.size();
  while (End > Point + 2 && T[End - 1] == '0') --End;
  T.resize(End);
  // A text made only of "-", "0" and "." (negative zero, or a tiny negative that rounded away)
  // loses its sign, so "-0.0" becomes "0.0".
  if (T[0] == '-' && T.find_first_not_of("-0.") == std::string::npos) T.erase(0, 1);
  return T;
}

// --- Typed stores -----------------------------------------------------------------------------------

namespace {

template <class T, class Arg>
std::unique_ptr<TUDOData> PutTyped(TUDOData* Old, const typename T::TValue& Value, void (TUDOData::*Setter)(Arg)) {
  // A null Old reads as udotNull, so it always gets a new value. Any other type mismatch also
  // returns a replacement and leaves Old untouched.
  if (UDOTypeOf(Old) != T::Kind) return std::make_unique<T>(Value);
  (Old->*Setter)(Value);
  return nullptr;
}

}  // namespace

std::unique_ptr<TUDOData> PutUDOValue(TUDOData* Old, const std::u16string& Value) {
  return PutTyped<TUDOString>(Old, Value, &TUDOData::SetAsString);
}
std::unique_ptr<TUDOData> PutUDOValue(TUDOData* Old, bool Value) {
  return PutTyped<TUDOBoolean>(Old, Value, &TUDOData::SetAsBoolean);
}
std::unique_ptr<TUDOData> PutUDOValue(TUDOData* Old, int32_t Value) {
  return PutTyped<TUDOInteger>(Old, Value, &TUDOData::SetAsInteger);
}
std::unique_ptr<TUDOData> PutUDOValue(TUDOData* Old, int64_t Value) {
  return PutTyped<TUDOInt64>(Old, Value, &TUDOData::SetAsInt64);
}
std::unique_ptr<TUDOData> PutUDOValue(TUDOData* Old, long double Value) {
  return PutTyped<TUDOFloat>(Old, Value, &TUDOData::SetAsFloat);
}

// --- Tagged values ----------------------------------------------------------------------------------

std::unique_ptr<TUDOData> VarRecToUDO(const TVarRec& Item, std::string_view ContainerName) {
  switch (Item.VType) {
    // vtInteger keeps the int32 cast of VInt, while vtInt64 takes VInt whole.
    case vtInteger: return CreateUDO(static_cast<int32_t>(Item.VInt));
    case vtBoolean: return CreateUDO(Item.VInt != 0);
    // A single byte character, widened by WidenCharSys to one UTF-16 unit.
    case vtChar: return std::make_unique<TUDOString>(std::u16string(1, WidenCharSys(static_cast<unsigned char>(Item.VInt))));
    case vtExtended: return CreateUDO(Item.VExtended);
    case vtPChar: return std::make_unique<TUDOString>(UTF8ToUTF16(Item.PChar()));
    case vtAnsiString: return std::make_unique<TUDOString>(DecodeUtf8(Item.VStr));
    // A UTF-16 text, by pointer or as a string.
    case vtPWideChar: return std::make_unique<TUDOString>(std::u16string(Item.PWideChar()));
    case vtUnicodeString: return std::make_unique<TUDOString>(Item.VWStr);
    case vtInt64: return CreateUDO(Item.VInt);
    // Currency is a scaled integer: Scaled 12345 gives 1.2345.
    case vtCurrency: return CreateUDO(static_cast<long double>(Item.VCurrency.Scaled) / 10000);
    case vtPointer:
      // Only a null pointer is accepted, and it becomes TUDONull.
      if (Item.VPtr) TUDOData::DoError(serrpointernotnil, ContainerName);
      return CreateUDO();
    case vtObject:
      if (!Item.VPtr) return CreateUDO();
      // The caller's object itself is returned, not a copy.
      return std::unique_ptr<TUDOData>(Item.ObjectAs<TUDOData>());
    // DoError never returns, so no value follows the default branch.
    default: TUDOData::DoError(serrunknowntypeinconstructor, ContainerName, static_cast<int>(Item.VType));
  }
}

void StoreVarRec(const TVarRec& Item, std::string_view ContainerName, const std::function<void(TUDOData*)>& Store) {
  // Given marks an object that came from the caller, as opposed to a value created here.
  const bool Given = Item.VType == vtObject && Item.VPtr;
  std::unique_ptr<TUDOData> D = VarRecToUDO(Item, ContainerName);
  // A given object is released before Store. If Store raises, it is not freed here, and
  // FreeUntakenUDO can still free it.
  TUDOData* P = Given ? D.release() : D.get();
  Store(P);
  // A created value stays in D while Store runs, so it is freed if Store raises. After Store
  // succeeds, the container owns it.
  if (!Given) D.release();
}

void FreeUntakenUDO(TVarRecList Items, size_t From, const std::function<bool(const TUDOData*)>& Holds) {
  std::vector<const TUDOData*> Freed;
  size_t I = 0;
  for (const TVarRec& R : Items) {
    TUDOData* Object = R.VType == vtObject ? R.ObjectAs<TUDOData>() : nullptr;
    // I++ is the first operand, so it counts every element, objects or not.
    if (I++ < From || !Object || Holds(Object)) continue;
    bool Seen = false;
    // Freed makes sure an object listed twice, for example at positions 2 and 5, is deleted only
    // once.
    for (const TUDOData* F : Freed) Seen = Seen || F == Object;
    if (Seen) continue;
    Freed.push_back(Object);
    delete Object;
  }
}

// --- Creation functions -------------------------------------------------------------------------------

std::unique_ptr<TUDONull> CreateUDO() { return std::make_unique<TUDONull>(); }
std::unique_ptr<TUDOBoolean> CreateUDO(bool Value) { return std::make_unique<TUDOBoolean>(Value); }
std::unique_ptr<TUDOInteger> CreateUDO(int32_t Value) { return std::make_unique<TUDOInteger>(Value); }
std::unique_ptr<TUDOInt64> CreateUDO(int64_t Value) { return std::make_unique<TUDOInt64>(Value); }
std::unique_ptr<TUDOFloat> CreateUDO(long double Value) { return std::make_unique<TUDOFloat>(Value); }
std::unique_ptr<TUDOFloat> CreateUDO(double Value) { return std::make_unique<TUDOFloat>(Value); }
// 0.1f is stored as RoundSingleTo6(0.1f), not as the wider long double form of the single.
std::unique_ptr<TUDOFloat> CreateUDO(float Value) { return std::make_unique<TUDOFloat>(RoundSingleTo6(Value)); }
std::unique_ptr<TUDOString> CreateUDO(std::string_view Value) { return std::make_unique<TUDOString>(DecodeUtf8(Value)); }
// A null pointer yields an empty string.
std::unique_ptr<TUDOString> CreateUDO(const char* Value) { return CreateUDO(std::string_view(Value ? Value : "")); }
std::unique_ptr<TUDOString> CreateUDO(std::u16string Value) { return std::make_unique<TUDOString>(std::move(Value)); }
// A null pointer yields an empty string.
std::unique_ptr<TUDOString> CreateUDO(const char16_t* Value) { return CreateUDO(std::u16string(Value ? Value : u"")); }
