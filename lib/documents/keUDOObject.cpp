/*
 * Implements TUDOObject's named-member access on top of its FMembers name list. It covers
 * construction from alternating name/value items, separator-delimited path lookup, cloning, typed
 * getters with defaults, setters that replace or convert in place, and Put methods that demand an
 * existing member. Most methods first resolve a position with IndexOfName or MemberPosition, then
 * read or replace through GetItem and SetItem. The Typed and TryGet helpers accept a value only
 * when both its type tag and its C++ class match.
 */
#include "keUDOObject.h"

#include "Unicode.h"
#include "keConvEncodingConvert.h"
#include "keStrUtilsQuote.h"

namespace {

bool IsNumeric(TUDOType T) { return T == udotInteger || T == udotInt64 || T == udotFloat; }

// These overloads dispatch by value type to the matching setter. SetScalar uses them to write into
// an existing numeric member, keeping its type.
void SetThrough(TUDOData& D, const std::u16string& V) { D.SetAsString(V); }
void SetThrough(TUDOData& D, bool V) { D.SetAsBoolean(V); }
void SetThrough(TUDOData& D, int32_t V) { D.SetAsInteger(V); }
void SetThrough(TUDOData& D, int64_t V) { D.SetAsInt64(V); }
void SetThrough(TUDOData& D, long double V) { D.SetAsFloat(V); }

// The member value D as T when it has that type (and class); else null.
template <class T>
T* Typed(TUDOData* D, TUDOType Type) {
  // A matching tag with a different class also gives null.
  return UDOTypeOf(D) == Type ? dynamic_cast<T*>(D) : nullptr;
}

template <class T>
[[nodiscard]] bool TryGet(TUDOData* D, TUDOType Type, T*& Value) {
  T* V = Typed<T>(D, Type);
  // Value is left untouched on failure.
  if (V) Value = V;
  return V != nullptr;
}

// The name element of a constructor pair; empty when it is none.
std::u16string PairName(const TVarRec& R) {
  // Single chars, UTF-8 char pointers and UTF-8 strings give a name. Any other item kind gives
  // empty, which the constructor rejects.
  switch (R.VType) {
    case vtChar: return std::u16string(1, WidenCharSys(static_cast<unsigned char>(R.VInt)));
    case vtPChar: return UTF8ToUTF16(R.PChar());
    case vtAnsiString: return DecodeUtf8(R.VStr);
    default: return {};
  }
}

}  // namespace

TUDOObject::TUDOObject(TVarRecList Items) {
  size_t Done = 0;
  try {
    // Done counts the items consumed, two per stored pair.
    if (Items.size() % 2 != 0) DoError(serroddnumber);
    for (auto It = Items.begin(); It != Items.end(); It += 2) {
      const std::u16string Name = PairName(It[0]);
      // The error reports the 1-based item number of the bad name. Example: for the third pair
      // Done is 4, so item 5 is reported.
      if (Name.empty()) DoError(serrnamemustbestring, static_cast<int>(Done + 1));
      StoreVarRec(It[1], "Object", [&](TUDOData* D) { FMembers.Add(Name, D); });
      Done += 2;
    }
  } catch (...) {
    // On any failure, FreeUntakenUDO gets the count of consumed items and a test that treats a
    // value as taken when it is already a member.
    FreeUntakenUDO(Items, Done, [this](const TUDOData* D) { return IndexOf(D) >= 0; });
    throw;
  }
}

TUDOData* TUDOObject::FindPath(std::u16string_view Path, std::u16string& NotFound, char16_t Separator) {
  NotFound.clear();
  size_t I = 0;
  while (I < Path.size() && Path[I] == Separator) ++I;
  const size_t NameStart = I;
  std::u16string Name;
  if (I < Path.size() && (Path[I] == u'"' || Path[I] == u'\'')) {
    const char16_t Quote = Path[I];
    const char16_t* P = Path.data() + I;
    // A quoted name runs to its closing quote, found by SkipQuotedWide, and is then dequoted.
    SkipQuotedWide(P, Path.data() + Path.size(), Quote);
    I = static_cast<size_t>(P - Path.data());
    Name = DequoteWide(std::u16string(Path.substr(NameStart, I - NameStart)), Quote);
  } else {
    bool Escaped = false;
    // An unquoted name ends at a separator or '['. A backslash steps over the next unit, so an
    // escaped separator stays in the name.
    while (I < Path.size() && Path[I] != Separator && Path[I] != u'[') {
      if (Path[I] == u'\\' && I + 1 < Path.size()) {
        Escaped = true;
        ++I;
      }
      ++I;
    }
    const std::u16string_view Raw = Path.substr(NameStart, I - NameStart);
    if (!Escaped) {
      Name.assign(Raw);
    } else {
      for (size_t J = 0; J < Raw.size(); ++J) {
        // Only a backslash before a separator is dropped. Example with separator '.': path a\.b.c
        // gives name a.b and remainder .c.
        if (Raw[J] == u'\\' && J + 1 < Raw.size() && Raw[J + 1] == Separator) ++J;
        Name.push_back(Raw[J]);
      }
    }
  }
  // An empty name ends the path at this object.
  if (Name.empty()) return this;
  TUDOData* M = Find(Name);
  if (!M) {
    // NotFound receives the path from the missing name onward, including that name.
    NotFound.assign(Path.substr(NameStart));
    return nullptr;
  }
  // The remainder is resolved by the found member's own FindPath.
  return M->FindPath(Path.substr(I), NotFound, Separator);
}

std::unique_ptr<TUDOData> TUDOObject::CreateNew() const { return std::make_unique<TUDOObject>(); }

std::unique_ptr<TUDOData> TUDOObject::Clone() const {
  std::unique_ptr<TUDOData> R = CreateNew();
  TUDONameDataList& To = static_cast<TUDOObject&>(*R).FMembers;
  To.SetCapacity(Count());
  for (int32_t I = 0; I < Count(); ++I) {
    const TUDOData* E = GetItem(I);
    // Null members are kept as null values.
    std::unique_ptr<TUDOData> C = E ? E->Clone() : nullptr;
    // AddUnique rejects a repeated name; that clone is then freed by its unique_ptr.
    if (To.AddUnique(Names(I), C.get()) >= 0) C.release();
  }
  return R;
}

int32_t TUDOObject::MemberPosition(std::u16string_view Name) const {
  const int32_t P = IndexOfName(Name);
  // A missing name goes to DoError with that name.
  if (P < 0) DoError(serrnonexistentelement, std::u16string(Name));
  return P;
}

TUDOData* TUDOObject::Member(std::u16string_view Name) const { return GetItem(MemberPosition(Name)); }

void TUDOObject::Iterate(const TUDOObjectIterator& Iterator, void* Data) {
  bool Continue = true;
  // The iterator stops the walk by clearing Continue.
  for (int32_t I = 0; Continue && I < Count(); ++I) Iterator(Names(I), GetItem(I), Data, Continue);
}

int32_t TUDOObject::Add(std::u16string_view Name, TUDOData* Value, bool FreeIfRejected) {
  const int32_t P = FMembers.Add(Name, Value);
  // FMembers.Add returns a negative position only when it added nothing.
  if (P < 0 && FreeIfRejected) delete Value;
  return P;
}

// Each overload wraps the value with CreateUDO. For an existing name, FMembers.Add replaces the
// value and keeps its position.
int32_t TUDOObject::Add(std::u16string_view Name) { return Add(Name, CreateUDO()); }
int32_t TUDOObject::Add(std::u16string_view Name, std::string_view Value) { return Add(Name, CreateUDO(Value)); }
int32_t TUDOObject::Add(std::u16string_view Name, const char* Value) { return Add(Name, CreateUDO(Value)); }
int32_t TUDOObject::Add(std::u16string_view Name, std::u16string Value) {
  return Add(Name, CreateUDO(std::move(Value)));
}
int32_t TUDOObject::Add(std::u16string_view Name, const char16_t* Value) { return Add(Name, CreateUDO(Value)); }
int32_t TUDOObject::Add(std::u16string_view Name, bool Value) { return Add(Name, CreateUDO(Value)); }
int32_t TUDOObject::Add(std::u16string_view Name, int32_t Value) { return Add(Name, CreateUDO(Value)); }
int32_t TUDOObject::Add(std::u16string_view Name, int64_t Value) { return Add(Name, CreateUDO(Value)); }
int32_t TUDOObject::Add(std::u16string_view Name, long double Value) { return Add(Name, CreateUDO(Value)); }
int32_t TUDOObject::Add(std::u16string_view Name, double Value) { return Add(Name, CreateUDO(Value)); }
int32_t TUDOObject::Add(std::u16string_view Name, float Value) { return Add(Name, CreateUDO(Value)); }

TUDOData* TUDOObject::Find(std::u16string_view Name, TUDOType DataType) const {
  TUDOData* D = Find(Name);
  return D && D->DataType() == DataType ? D : nullptr;
}

TUDOData* TUDOObject::Find(std::u16string_view Name, TUDOTypeSet Types) const {
  TUDOData* D = Find(Name);
  return D && Types.Contains(D->DataType()) ? D : nullptr;
}

bool TUDOObject::Find(std::u16string_view Name, TUDOData*& Value) const {
  const int32_t P = IndexOfName(Name);
  // A present member with a null value returns true with a null Value, unlike an absent name.
  Value = P >= 0 ? GetItem(P) : nullptr;
  return P >= 0;
}

bool TUDOObject::TryGetString(std::u16string_view Name, TUDOString*& Value) const {
  return TryGet(Find(Name), udotString, Value);
}
bool TUDOObject::TryGetBoolean(std::u16string_view Name, TUDOBoolean*& Value) const {
  return TryGet(Find(Name), udotBoolean, Value);
}
bool TUDOObject::TryGetInteger(std::u16string_view Name, TUDOInteger*& Value) const {
  return TryGet(Find(Name), udotInteger, Value);
}
bool TUDOObject::TryGetInt64(std::u16string_view Name, TUDOInt64*& Value) const {
  return TryGet(Find(Name), udotInt64, Value);
}
bool TUDOObject::TryGetFloat(std::u16string_view Name, TUDOFloat*& Value) const {
  return TryGet(Find(Name), udotFloat, Value);
}
bool TUDOObject::TryGetArray(std::u16string_view Name, TUDOArray*& Value) const {
  return TryGet(Find(Name), udotArray, Value);
}
bool TUDOObject::TryGetObject(std::u16string_view Name, TUDOObject*& Value) const {
  return TryGet(Find(Name), udotObject, Value);
}

Variant TUDOObject::GetVariant(std::u16string_view Name) const {
  const int32_t P = IndexOfName(Name);
  const TUDOData* D = P >= 0 ? GetItem(P) : nullptr;
  // Both an absent name and a null member give Variant::Null.
  return D ? D->AsVariant() : Variant::Null();
}

std::u16string TUDOObject::GetString(std::u16string_view Name, const std::u16string& Default) const {
  // Only a string member counts; a member of any other type gives Default, with no conversion.
  const TUDOData* D = Find(Name, udotString);
  return D ? D->AsString() : Default;
}

bool TUDOObject::GetBoolean(std::u16string_view Name, bool Default) const {
  const TUDOData* D = Find(Name, udotBoolean);
  return D ? D->AsBoolean() : Default;
}

int32_t TUDOObject::GetInteger(std::u16string_view Name, int32_t Default, bool AcceptInt64) const {
  // With AcceptInt64, an Int64 member is also read, through AsInteger.
  const TUDOData* D = AcceptInt64 ? Find(Name, {udotInteger, udotInt64}) : Find(Name, udotInteger);
  return D ? D->AsInteger() : Default;
}

int64_t TUDOObject::GetInt64(std::u16string_view Name, int64_t Default, bool AcceptInteger) const {
  const TUDOData* D = AcceptInteger ? Find(Name, {udotInteger, udotInt64}) : Find(Name, udotInt64);
  return D ? D->AsInt64() : Default;
}

long double TUDOObject::GetFloat(std::u16string_view Name, long double Default, bool AcceptIntegers) const {
  // With AcceptIntegers, Integer and Int64 members are read through AsFloat too.
  const TUDOData* D = AcceptIntegers ? Find(Name, {udotInteger, udotInt64, udotFloat}) : Find(Name, udotFloat);
  return D ? D->AsFloat() : Default;
}

TUDOArray* TUDOObject::GetArray(std::u16string_view Name, TUDOArray* Default) const {
  TUDOArray* A = Typed<TUDOArray>(Find(Name), udotArray);
  return A ? A : Default;
}

TUDOObject* TUDOObject::GetObject(std::u16string_view Name, TUDOObject* Default) const {
  TUDOObject* O = Typed<TUDOObject>(Find(Name), udotObject);
  return O ? O : Default;
}

template <class V>
bool TUDOObject::SetScalar(std::u16string_view Name, const V& Value, bool Force, bool AnyNumber) {
  const int32_t P = IndexOfName(Name);
  if (P < 0) {
    // An absent name is simply added.
    Add(Name, CreateUDO(Value));
    return true;
  }
  TUDOData* Old = GetItem(P);
  std::unique_ptr<TUDOData> New = PutUDOValue(Old, Value);
  // When PutUDOValue gives no replacement, the old member stays and the call reports success.
  if (!New) return true;
  if (Force) {
    // With Force, the replacement is stored whatever the old type was.
    SetItem(P, New.release());
    return true;
  }
  // Without Force, a numeric member is written through its own setter. Example: SetFloat on an
  // Integer member calls SetAsFloat on it. Any other case returns false and the replacement is
  // discarded.
  if (AnyNumber && IsNumeric(UDOTypeOf(Old))) {
    SetThrough(*Old, Value);
    return true;
  }
  return false;
}

bool TUDOObject::SetString(std::u16string_view Name, const std::u16string& Value, bool Force) {
  return SetScalar(Name, Value, Force, false);
}
bool TUDOObject::SetBoolean(std::u16string_view Name, bool Value, bool Force) {
  return SetScalar(Name, Value, Force, false);
}
bool TUDOObject::SetInteger(std::u16string_view Name, int32_t Value, bool Force) {
  return SetScalar(Name, Value, Force, true);
}
bool TUDOObject::SetInt64(std::u16string_view Name, int64_t Value, bool Force) {
  return SetScalar(Name, Value, Force, true);
}
bool TUDOObject::SetFloat(std::u16string_view Name, long double Value, bool Force) {
  return SetScalar(Name, Value, Force, true);
}
bool TUDOObject::SetFloat(std::u16string_view Name, float Value, bool Force) {
  // The float is passed through RoundSingleTo6 before widening.
  return SetFloat(Name, static_cast<long double>(RoundSingleTo6(Value)), Force);
}

bool TUDOObject::SetContainer(std::u16string_view Name, TUDOData* Value, TUDOType Type, bool Force) {
  const int32_t P = IndexOfName(Name);
  // For an absent name, a null Value adds nothing and gives false.
  if (P < 0) return FMembers.Add(Name, Value) >= 0;
  // On a type mismatch without Force, false is returned and Value is not stored.
  if (!Force && UDOTypeOf(GetItem(P)) != Type) return false;
  SetItem(P, Value);
  return true;
}

bool TUDOObject::SetArray(std::u16string_view Name, TUDOArray* Value, bool Force) {
  return SetContainer(Name, Value, udotArray, Force);
}
bool TUDOObject::SetObject(std::u16string_view Name, TUDOObject* Value, bool Force) {
  return SetContainer(Name, Value, udotObject, Force);
}

void TUDOObject::Remove(const TUDOData* Value) {
  // Finds the member by pointer identity; an unknown value is ignored.
  const int32_t P = IndexOf(Value);
  if (P >= 0) Delete(P);
}

std::unique_ptr<TUDOData> TUDOObject::Extract(std::u16string_view Name) {
  const int32_t P = IndexOfName(Name);
  return P >= 0 ? Extract(P) : nullptr;
}

void TUDOObject::ConvertMember(std::u16string_view Name, TUDOType NewType) {
  const int32_t P = MemberPosition(Name);
  // A missing name goes to DoError. A null conversion result leaves the member as it is.
  if (std::unique_ptr<TUDOData> New = ConvertUDO(GetItem(P), NewType)) SetItem(P, New.release());
}

template <class V>
void TUDOObject::PutValue(std::u16string_view Name, const V& Value) {
  const int32_t P = MemberPosition(Name);
  if (std::unique_ptr<TUDOData> New = PutUDOValue(GetItem(P), Value)) SetItem(P, New.release());
}

void TUDOObject::PutString(std::u16string_view Name, const std::u16string& Value) { PutValue(Name, Value); }
void TUDOObject::PutBoolean(std::u16string_view Name, bool Value) { PutValue(Name, Value); }
void TUDOObject::PutInteger(std::u16string_view Name, int32_t Value) { PutValue(Name, Value); }
void TUDOObject::PutInt64(std::u16string_view Name, int64_t Value) { PutValue(Name, Value); }
void TUDOObject::PutFloat(std::u16string_view Name, long double Value) { PutValue(Name, Value); }
void TUDOObject::PutFloat(std::u16string_view Name, float Value) {
  PutValue(Name, static_cast<long double>(RoundSingleTo6(Value)));
}
// The name must exist, but its old type is not checked.
void TUDOObject::PutArray(std::u16string_view Name, TUDOArray* Value) { SetItem(MemberPosition(Name), Value); }
void TUDOObject::PutObject(std::u16string_view Name, TUDOObject* Value) { SetItem(MemberPosition(Name), Value); }

std::unique_ptr<TUDOObject> CreateUDOObject(TVarRecList Items) { return std::make_unique<TUDOObject>(Items); }
