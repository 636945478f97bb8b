// keUDO, values: the universal data objects' common interface TUDOData, the
// six scalar classes (null, string, boolean, 32- and 64-bit integer, float),
// their conversions into each other, the type names, the tagged values of
// open-array constructors and the creation functions.
//
// All text inside the objects is UTF-16. Number texts use the library's
// invariant number format (decimal point ".", no thousands separator).
// Ownership: a container owns its elements; every function that returns a
// std::unique_ptr hands the new object to the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "NumConv.h"
#include "SysUtils.h"
#include "VarRec.h"
#include "Variants.h"

// --- Types -----------------------------------------------------------------------

enum TUDOType : uint8_t {
  udotUnknown,
  udotNull,
  udotString,
  udotBoolean,
  udotInteger,
  udotInt64,
  udotFloat,
  udotArray,
  udotObject
};

// A set of TUDOType, stored in 16 bits.
class TUDOTypeSet {
 public:
  constexpr TUDOTypeSet() = default;
  constexpr TUDOTypeSet(std::initializer_list<TUDOType> Types) {
    for (TUDOType T : Types) FBits = uint16_t(FBits | (1u << T));
  }
  [[nodiscard]] constexpr bool Contains(TUDOType T) const { return (FBits >> T) & 1u; }
  [[nodiscard]] constexpr uint16_t Bits() const { return FBits; }

 private:
  uint16_t FBits = 0;
};

// The type name: "unknown", "null", "string", "boolean", "integer", "int64",
// "float", "array", "object".
[[nodiscard]] std::string UDOTypeName(TUDOType Type);
// The first type whose name equals Name exactly (case-sensitive); udotUnknown
// when none does.
[[nodiscard]] TUDOType StringToUDOType(std::string_view Name);

// --- Messages (EUDO unless noted) ------------------------------------------------------

inline constexpr const char serrcannotconvertfromnull[] = "Cannot convert data from Null value";
inline constexpr const char serrcannotconverttonull[] = "Cannot convert data to Null value";
inline constexpr const char serrcannotconvertfromarray[] = "Cannot convert data from array value";
inline constexpr const char serrcannotconverttoarray[] = "Cannot convert data to array value";
inline constexpr const char serrcannotconvertfromobject[] = "Cannot convert data from object value";
inline constexpr const char serrcannotconverttoobject[] = "Cannot convert data to object value";
inline constexpr const char serrcannotadddatatwice[] = "Adding the same data to an array twice is not allowed";
inline constexpr const char serrcannotaddarraytwice[] = "Adding the same array to an array twice is not allowed";
inline constexpr const char serrcannotaddobjecttwice[] = "Adding the same object to an array twice is not allowed";
inline constexpr const char serrpointernotnil[] = "Cannot add non-nil pointer to UDO-%s";
inline constexpr const char serrnotudodata[] = "Cannot add object of type %s to UDO-%s";
inline constexpr const char serrunknowntypeinconstructor[] = "Unknown type in UDO-%s constructor: %d";
inline constexpr const char serroddnumber[] = "TUDOObject must be constructed with name,value pairs";
inline constexpr const char serrnamemustbestring[] = "TUDOObject constructor element name at pos %d is not a string";
inline constexpr const char serrnonexistentelement[] = "Unknown object member: \"%s\"";
inline constexpr const char serrcannotsetnotisnull[] = "IsNull cannot be set to False";
// EConvertError: a float that has no value in the integer type (NaN, an
// infinity, or beyond the 64-bit range); the float's text and the type name.
inline constexpr const char serrfloatnotinteger[] = "Cannot convert float value %s to %s";

// --- The common interface -------------------------------------------------------------

// The abstract base of every value. Typed getters and setters convert; the
// container view (Count, GetItem, SetItem) is empty for scalars.
class TUDOData {
 public:
  TUDOData() = default;
  virtual ~TUDOData() = default;
  TUDOData(const TUDOData&) = delete;
  TUDOData& operator=(const TUDOData&) = delete;

  // The value that Path leads to, or null with NotFound = the part of Path
  // that could not be followed. Scalars: an empty Path finds the value
  // itself, any other finds nothing.
  virtual TUDOData* FindPath(std::u16string_view Path, std::u16string& NotFound, char16_t Separator);
  // The same without the rest.
  TUDOData* FindPath(std::u16string_view Path, char16_t Separator);

  [[nodiscard]] virtual Variant AsVariant() const = 0;
  [[nodiscard]] virtual std::u16string AsString() const = 0;
  [[nodiscard]] virtual bool AsBoolean() const = 0;
  [[nodiscard]] virtual int32_t AsInteger() const = 0;
  [[nodiscard]] virtual int64_t AsInt64() const = 0;
  [[nodiscard]] virtual long double AsFloat() const = 0;
  // A failed setter leaves the value as it was.
  virtual void SetAsVariant(const Variant& Value) = 0;
  virtual void SetAsString(const std::u16string& Value) = 0;
  virtual void SetAsBoolean(bool Value) = 0;
  virtual void SetAsInteger(int32_t Value) = 0;
  virtual void SetAsInt64(int64_t Value) = 0;
  virtual void SetAsFloat(long double Value) = 0;

  [[nodiscard]] virtual bool IsNull() const { return false; }
  // The element at Index of a container; null for scalars.
  [[nodiscard]] virtual TUDOData* GetItem(int32_t Index) const { return nullptr; }
  // Containers store Value at Index and own it; scalars do nothing (the
  // caller keeps Value).
  virtual void SetItem(int32_t Index, TUDOData* Value) {}
  [[nodiscard]] virtual int32_t Count() const { return 0; }
  [[nodiscard]] virtual TUDOType DataType() const { return udotUnknown; }
  // A new empty value of this object's own class (the virtual constructor);
  // classes derived from the library's override it.
  [[nodiscard]] virtual std::unique_ptr<TUDOData> CreateNew() const = 0;
  // Resets the value to its type's empty value.
  virtual void Clear() = 0;
  // A deep copy of this object's own class.
  [[nodiscard]] virtual std::unique_ptr<TUDOData> Clone() const = 0;

  // Raise EUDO with Msg, or with Fmt formatted with Args.
  [[noreturn]] static void DoError(std::string_view Msg);
  template <class... A>
  [[noreturn]] static void DoError(std::string_view Fmt, const A&... Args) {
    DoError(std::string_view(Format(Fmt, Args...)));
  }
};

// The DataType of D; udotNull for a null pointer (written "null" by the JSON
// writer).
[[nodiscard]] inline TUDOType UDOTypeOf(const TUDOData* D) { return D ? D->DataType() : udotNull; }

// --- Scalars ------------------------------------------------------------------------------

// The typed access of a value that has no scalar form: every getter raises
// EUDO From, every setter (AsVariant included) To.
template <const char* From, const char* To>
class TUDONoScalar : public TUDOData {
 public:
  Variant AsVariant() const override { DoError(From); }
  std::u16string AsString() const override { DoError(From); }
  bool AsBoolean() const override { DoError(From); }
  int32_t AsInteger() const override { DoError(From); }
  int64_t AsInt64() const override { DoError(From); }
  long double AsFloat() const override { DoError(From); }
  void SetAsVariant(const Variant&) override { DoError(To); }
  void SetAsString(const std::u16string&) override { DoError(To); }
  void SetAsBoolean(bool) override { DoError(To); }
  void SetAsInteger(int32_t) override { DoError(To); }
  void SetAsInt64(int64_t) override { DoError(To); }
  void SetAsFloat(long double) override { DoError(To); }
};

// Every typed getter raises "Cannot convert data from Null value", every
// setter "Cannot convert data to Null value"; AsVariant is the Null variant.
class TUDONull : public TUDONoScalar<serrcannotconvertfromnull, serrcannotconverttonull> {
 public:
  Variant AsVariant() const override { return Variant::Null(); }
  bool IsNull() const override { return true; }
  TUDOType DataType() const override { return udotNull; }
  std::unique_ptr<TUDOData> CreateNew() const override;
  void Clear() override {}
  std::unique_ptr<TUDOData> Clone() const override { return CreateNew(); }
};

// The shared part of the scalars that hold a value of type T.
template <class T, TUDOType Type>
class TUDOScalar : public TUDOData {
 public:
  using TValue = T;
  static constexpr TUDOType Kind = Type;

  TUDOScalar() = default;
  explicit TUDOScalar(T AValue) : FValue(std::move(AValue)) {}

  [[nodiscard]] const T& Value() const { return FValue; }
  void SetValue(T AValue) { FValue = std::move(AValue); }

  TUDOType DataType() const override { return Type; }
  void Clear() override { FValue = T(); }
  std::unique_ptr<TUDOData> Clone() const override {
    std::unique_ptr<TUDOData> R = CreateNew();
    static_cast<TUDOScalar&>(*R).FValue = FValue;
    return R;
  }

 protected:
  T FValue{};
};

// Conversions of a string: AsBoolean by IsTrueText of the UTF-8 form,
// AsInteger and AsInt64 by the run-time integer conversion (EConvertError for
// a text that is no integer), AsFloat by TextToFloatAnsi (EConvertError).
// Setters write "true"/"false", decimal integers, and floats in the general
// format with 18 digits ("NaN", "INF", "-INF").
class TUDOString : public TUDOScalar<std::u16string, udotString> {
 public:
  using TUDOScalar::TUDOScalar;
  Variant AsVariant() const override;
  std::u16string AsString() const override { return FValue; }
  bool AsBoolean() const override;
  int32_t AsInteger() const override;
  int64_t AsInt64() const override;
  long double AsFloat() const override;
  void SetAsVariant(const Variant& Value) override;
  void SetAsString(const std::u16string& Value) override { FValue = Value; }
  void SetAsBoolean(bool Value) override;
  void SetAsInteger(int32_t Value) override;
  void SetAsInt64(int64_t Value) override;
  void SetAsFloat(long double Value) override;
  std::unique_ptr<TUDOData> CreateNew() const override;
};

// Text "true"/"false"; numbers 1 or 0; set from a text by IsTrueText and
// from a number by value <> 0.
class TUDOBoolean : public TUDOScalar<bool, udotBoolean> {
 public:
  using TUDOScalar::TUDOScalar;
  Variant AsVariant() const override;
  std::u16string AsString() const override;
  bool AsBoolean() const override { return FValue; }
  int32_t AsInteger() const override { return FValue ? 1 : 0; }
  int64_t AsInt64() const override { return FValue ? 1 : 0; }
  long double AsFloat() const override { return FValue ? 1 : 0; }
  void SetAsVariant(const Variant& Value) override;
  void SetAsString(const std::u16string& Value) override;
  void SetAsBoolean(bool Value) override { FValue = Value; }
  void SetAsInteger(int32_t Value) override { FValue = Value != 0; }
  void SetAsInt64(int64_t Value) override { FValue = Value != 0; }
  void SetAsFloat(long double Value) override { FValue = Value != 0; }
  std::unique_ptr<TUDOData> CreateNew() const override;
};

// A 32-bit integer. A 64-bit value is cut to its low 32 bits; a float is
// rounded half to even, then cut (EConvertError when it has no 64-bit value).
class TUDOInteger : public TUDOScalar<int32_t, udotInteger> {
 public:
  using TUDOScalar::TUDOScalar;
  Variant AsVariant() const override;
  std::u16string AsString() const override;
  bool AsBoolean() const override { return FValue != 0; }
  int32_t AsInteger() const override { return FValue; }
  int64_t AsInt64() const override { return FValue; }
  long double AsFloat() const override { return FValue; }
  void SetAsVariant(const Variant& Value) override;
  void SetAsString(const std::u16string& Value) override;
  void SetAsBoolean(bool Value) override { FValue = Value ? 1 : 0; }
  void SetAsInteger(int32_t Value) override { FValue = Value; }
  void SetAsInt64(int64_t Value) override;
  void SetAsFloat(long double Value) override;
  std::unique_ptr<TUDOData> CreateNew() const override;
};

// A 64-bit integer; AsInteger gives the low 32 bits; a float is rounded half
// to even (EConvertError when it has no 64-bit value).
class TUDOInt64 : public TUDOScalar<int64_t, udotInt64> {
 public:
  using TUDOScalar::TUDOScalar;
  Variant AsVariant() const override;
  std::u16string AsString() const override;
  bool AsBoolean() const override { return FValue != 0; }
  int32_t AsInteger() const override;
  int64_t AsInt64() const override { return FValue; }
  long double AsFloat() const override { return static_cast<long double>(FValue); }
  void SetAsVariant(const Variant& Value) override;
  void SetAsString(const std::u16string& Value) override;
  void SetAsBoolean(bool Value) override { FValue = Value ? 1 : 0; }
  void SetAsInteger(int32_t Value) override { FValue = Value; }
  void SetAsInt64(int64_t Value) override { FValue = Value; }
  void SetAsFloat(long double Value) override;
  std::unique_ptr<TUDOData> CreateNew() const override;
};

// An extended float. AsString uses the pattern "0.0###########" (at least one
// digit on each side of the point, at most 12 decimals); AsInteger and
// AsInt64 round half to even (EConvertError for NaN, infinities and values
// beyond 64 bits). The text setter never raises: a text that is no number
// leaves the value unchanged.
class TUDOFloat : public TUDOScalar<long double, udotFloat> {
 public:
  using TUDOScalar::TUDOScalar;
  Variant AsVariant() const override;
  std::u16string AsString() const override;
  bool AsBoolean() const override { return FValue != 0; }
  int32_t AsInteger() const override;
  int64_t AsInt64() const override;
  long double AsFloat() const override { return FValue; }
  void SetAsVariant(const Variant& Value) override;
  void SetAsString(const std::u16string& Value) override;
  void SetAsBoolean(bool Value) override { FValue = Value ? 1 : 0; }
  void SetAsInteger(int32_t Value) override { FValue = Value; }
  void SetAsInt64(int64_t Value) override { FValue = static_cast<long double>(Value); }
  void SetAsFloat(long double Value) override { FValue = Value; }
  std::unique_ptr<TUDOData> CreateNew() const override;
};

// --- Number helpers -----------------------------------------------------------------------

// Value rounded to six decimals in single precision (value / 10^-6 rounded
// half to even, times 10^-6); values too large to have decimals stay as they are.
[[nodiscard]] float RoundSingleTo6(float Value);
// The text of a float by the pattern "0.0###########".
[[nodiscard]] std::string UDOFloatText(long double Value);

// --- Typed stores shared by the containers -------------------------------------------------

// When Old has the type of Value (string, boolean, integer, Int64, float),
// stores Value through Old's typed setter and returns null; otherwise returns
// a new value of that type holding Value, to be put in Old's place.
[[nodiscard]] std::unique_ptr<TUDOData> PutUDOValue(TUDOData* Old, const std::u16string& Value);
[[nodiscard]] std::unique_ptr<TUDOData> PutUDOValue(TUDOData* Old, bool Value);
[[nodiscard]] std::unique_ptr<TUDOData> PutUDOValue(TUDOData* Old, int32_t Value);
[[nodiscard]] std::unique_ptr<TUDOData> PutUDOValue(TUDOData* Old, int64_t Value);
[[nodiscard]] std::unique_ptr<TUDOData> PutUDOValue(TUDOData* Old, long double Value);

// --- Tagged values of open-array constructors ---------------------------------------------

// Open-array elements are the run-time layer's TVarRec (VarRec.h); a data
// object given as an element (vtObject) passes into the container's ownership.

// One element as a value; ContainerName ("Array" or "Object") fills the
// messages. A data object is taken over as it is; integers, Booleans, chars,
// floats, texts (UTF-8 and UTF-16), Int64 and currency become new scalars;
// a null pointer becomes TUDONull. Raises before it creates anything:
// "Cannot add non-nil pointer to UDO-%s" for another pointer, "Unknown type in
// UDO-%s constructor: %d" (with the kind number) for the other kinds.
[[nodiscard]] std::unique_ptr<TUDOData> VarRecToUDO(const TVarRec& Item, std::string_view ContainerName);

// Converts Item (VarRecToUDO) and hands the value to Store, which takes it
// over or raises. A data object given in Item stays the caller's until Store
// has taken it; a new value is freed when Store raises.
void StoreVarRec(const TVarRec& Item, std::string_view ContainerName, const std::function<void(TUDOData*)>& Store);
// What an open-array constructor does when an element fails: it frees the
// data objects among the elements from From on (each once) that the
// container does not hold (Holds), since it took over every object given.
void FreeUntakenUDO(TVarRecList Items, size_t From, const std::function<bool(const TUDOData*)>& Holds);

// --- Creation functions ---------------------------------------------------------------

[[nodiscard]] std::unique_ptr<TUDONull> CreateUDO();
[[nodiscard]] std::unique_ptr<TUDOBoolean> CreateUDO(bool Value);
[[nodiscard]] std::unique_ptr<TUDOInteger> CreateUDO(int32_t Value);
[[nodiscard]] std::unique_ptr<TUDOInt64> CreateUDO(int64_t Value);
[[nodiscard]] std::unique_ptr<TUDOFloat> CreateUDO(long double Value);
[[nodiscard]] std::unique_ptr<TUDOFloat> CreateUDO(double Value);
// A Single is stored rounded to six decimals (RoundSingleTo6).
[[nodiscard]] std::unique_ptr<TUDOFloat> CreateUDO(float Value);
// A byte string is UTF-8.
[[nodiscard]] std::unique_ptr<TUDOString> CreateUDO(std::string_view Value);
[[nodiscard]] std::unique_ptr<TUDOString> CreateUDO(const char* Value);
[[nodiscard]] std::unique_ptr<TUDOString> CreateUDO(std::u16string Value);
[[nodiscard]] std::unique_ptr<TUDOString> CreateUDO(const char16_t* Value);
