/*
 * Implements the array node of the data tree. TUDOArray keeps owned element pointers in a
 * TUDODataList, which frees an element when it reports its deletion. The array adds, inserts,
 * replaces, extracts, sorts and converts elements, and finds them by path or by a member's value.
 * Add and Insert first reject an item that is already an element. The Put and Convert methods
 * build a replacement through PutUDOValue or ConvertUDO and store it only when one comes back.
 * ConvertUDO builds a fresh node of the new type from the old value's As conversions; a null
 * pointer is read as a null value.
 */
#include "keUDOArray.h"

#include "keStrNumbersParse.h"
#include "keUDOObject.h"

// --- TUDODataList -----------------------------------------------------------------------

void TUDODataList::ItemNotify(void* Item, TListNotification Action) {
  // Only a deletion notice frees the element; every other notice leaves it alive.
  if (Action == lnDeleted) delete static_cast<TUDOData*>(Item);
}

// --- TUDOArray ------------------------------------------------------------------------------

TUDOArray::TUDOArray(TVarRecList Items) {
  // Done counts the entries already stored. If an entry throws, FreeUntakenUDO uses this count and
  // the membership test to free what the array does not hold, and the exception is then rethrown.
  size_t Done = 0;
  try {
    for (const TVarRec& R : Items) {
      // An object is checked against the elements added so far, so the same object listed twice in
      // Items raises.
      if (R.VType == vtObject) CheckNotElement(R.ObjectAs<TUDOData>());
      StoreVarRec(R, "Array", [this](TUDOData* D) { FList.Add(D); });
      ++Done;
    }
  } catch (...) {
    FreeUntakenUDO(Items, Done, [this](const TUDOData* D) { return IndexOf(D) >= 0; });
    throw;
  }
}

TUDOData* TUDOArray::FindPath(std::u16string_view Path, std::u16string& NotFound, char16_t Separator) {
  // A path that does not start with "[" is left to the base lookup.
  if (Path.empty() || Path[0] != u'[') return TUDOData::FindPath(Path, NotFound, Separator);
  const size_t Close = Path.find(u']');
  int32_t Index = -1;
  // At least one unit must lie between the brackets; "[]" keeps Index at -1 and is reported as not
  // found.
  if (Close != std::u16string_view::npos && Close >= 2) {
    std::string Text;
    // A non-ASCII unit becomes '?', so the text no longer reads as a number.
    for (char16_t C : Path.substr(1, Close - 1)) Text.push_back(C < 0x80 ? static_cast<char>(C) : '?');
    int64_t V64 = 0;
    int32_t V32 = 0;
    // The 64-bit reading is tried first. Values outside the int32 range give -1 rather than being
    // truncated, so "[4294967296]" cannot become element 0.
    if (ValInt64(Text, V64) == 0)
      Index = (V64 >= INT32_MIN && V64 <= INT32_MAX) ? static_cast<int32_t>(V64) : -1;
    else if (ParseInt32Ansi(Text.data(), static_cast<int32_t>(Text.size()), V32) == 0)
      Index = V32;
  }
  // A negative or too large index is not found: "[5]" on three elements.
  TUDOData* Element = (Index >= 0 && Index < Count()) ? GetItem(Index) : nullptr;
  if (!Element) {
    // NotFound gets the bracketed part, "[5]", or the whole path when it has no "]".
    NotFound.assign(Close == std::u16string_view::npos ? Path : Path.substr(0, Close + 1));
    return nullptr;
  }
  // The rest after "]" is resolved by the element: "[1].x" hands ".x" to element 1.
  return Element->FindPath(Path.substr(Close + 1), NotFound, Separator);
}

void TUDOArray::SetItem(int32_t Index, TUDOData* Value) {
  // An index equal to Count appends; any other index replaces through SetItemAt.
  if (Index == Count())
    FList.Add(Value);
  else
    SetItemAt(Index, Value);
}

void TUDOArray::SetItemAt(int32_t Index, TUDOData* Value) { FList.SetItem(Index, Value); }

std::unique_ptr<TUDOData> TUDOArray::CreateNew() const { return std::make_unique<TUDOArray>(); }

std::unique_ptr<TUDOData> TUDOArray::Clone() const {
  std::unique_ptr<TUDOData> R = CreateNew();
  // Each element is deep-copied by its own Clone, and a null element stays null; the capacity is
  // set once beforehand.
  TUDODataList& To = static_cast<TUDOArray&>(*R).FList;
  To.SetCapacity(FList.Count());
  for (int32_t I = 0; I < FList.Count(); ++I) {
    const TUDOData* E = FList.Items(I);
    To.Add(E ? E->Clone().release() : nullptr);
  }
  return R;
}

int32_t TUDOArray::IndexOf(const TUDOData* Item) const { return FList.IndexOf(Item); }

void TUDOArray::Iterate(const TUDOArrayIterator& Iterator, void* Data) {
  bool Continue = true;
  // The iterator stops the walk by clearing Continue; the element it is on is still the last one
  // visited.
  for (int32_t I = 0; Continue && I < Count(); ++I) Iterator(GetItem(I), Data, Continue);
}

template <class Match>
TUDOObject* TUDOArray::FindObjectWith(std::u16string_view Name, int32_t StartIndex, Match&& Matches) const {
  for (int32_t I = StartIndex; I < Count(); ++I) {
    TUDOData* E = GetItem(I);
    if (UDOTypeOf(E) != udotObject) continue;
    auto* Obj = static_cast<TUDOObject*>(E);
    if (Matches(*Obj->Member(Name))) return Obj;
  }
  return nullptr;
}

TUDOObject* TUDOArray::FindObject(std::u16string_view Name, std::u16string_view Value, int32_t StartIndex) const {
  // A match needs the same type as well as the same value: integer 1 matches neither the string
  // "1" nor an int64 1.
  return FindObjectWith(Name, StartIndex,
                        [&](const TUDOData& M) { return M.DataType() == udotString && M.AsString() == Value; });
}
TUDOObject* TUDOArray::FindObject(std::u16string_view Name, const char16_t* Value, int32_t StartIndex) const {
  // A null Value is compared as the empty string.
  return FindObject(Name, std::u16string_view(Value ? Value : u""), StartIndex);
}
TUDOObject* TUDOArray::FindObject(std::u16string_view Name, bool Value, int32_t StartIndex) const {
  return FindObjectWith(Name, StartIndex,
                        [&](const TUDOData& M) { return M.DataType() == udotBoolean && M.AsBoolean() == Value; });
}
TUDOObject* TUDOArray::FindObject(std::u16string_view Name, int32_t Value, int32_t StartIndex) const {
  return FindObjectWith(Name, StartIndex,
                        [&](const TUDOData& M) { return M.DataType() == udotInteger && M.AsInteger() == Value; });
}
TUDOObject* TUDOArray::FindObject(std::u16string_view Name, int64_t Value, int32_t StartIndex) const {
  return FindObjectWith(Name, StartIndex,
                        [&](const TUDOData& M) { return M.DataType() == udotInt64 && M.AsInt64() == Value; });
}
// Floats match only when equal exactly, compared as long double.
TUDOObject* TUDOArray::FindObject(std::u16string_view Name, long double Value, int32_t StartIndex) const {
  return FindObjectWith(Name, StartIndex,
                        [&](const TUDOData& M) { return M.DataType() == udotFloat && M.AsFloat() == Value; });
}
TUDOObject* TUDOArray::FindObject(std::u16string_view Name, double Value, int32_t StartIndex) const {
  return FindObject(Name, static_cast<long double>(Value), StartIndex);
}

void TUDOArray::CheckNotElement(const TUDOData* Item) const {
  // Null and items that are not elements pass. An element already present raises an error whose
  // message names its kind.
  if (!Item || IndexOf(Item) < 0) return;
  switch (Item->DataType()) {
    case udotArray: DoError(serrcannotaddarraytwice);
    case udotObject: DoError(serrcannotaddobjecttwice);
    default: DoError(serrcannotadddatatwice);
  }
}

int32_t TUDOArray::Add() { return Add(CreateUDO()); }
int32_t TUDOArray::Add(std::string_view Value) { return Add(CreateUDO(Value)); }
int32_t TUDOArray::Add(const char* Value) { return Add(CreateUDO(Value)); }
int32_t TUDOArray::Add(std::u16string Value) { return Add(CreateUDO(std::move(Value))); }
int32_t TUDOArray::Add(const char16_t* Value) { return Add(CreateUDO(Value)); }
int32_t TUDOArray::Add(bool Value) { return Add(CreateUDO(Value)); }
int32_t TUDOArray::Add(int32_t Value) { return Add(CreateUDO(Value)); }
int32_t TUDOArray::Add(int64_t Value) { return Add(CreateUDO(Value)); }
int32_t TUDOArray::Add(long double Value) { return Add(CreateUDO(Value)); }
int32_t TUDOArray::Add(double Value) { return Add(CreateUDO(Value)); }
int32_t TUDOArray::Add(float Value) { return Add(CreateUDO(Value)); }

int32_t TUDOArray::Add(TUDOData* Item) {
  CheckNotElement(Item);
  return FList.Add(Item);
}

void TUDOArray::Insert(int32_t Index) { Insert(Index, CreateUDO()); }
void TUDOArray::Insert(int32_t Index, std::string_view Value) { Insert(Index, CreateUDO(Value)); }
void TUDOArray::Insert(int32_t Index, const char* Value) { Insert(Index, CreateUDO(Value)); }
void TUDOArray::Insert(int32_t Index, std::u16string Value) { Insert(Index, CreateUDO(std::move(Value))); }
void TUDOArray::Insert(int32_t Index, const char16_t* Value) { Insert(Index, CreateUDO(Value)); }
void TUDOArray::Insert(int32_t Index, bool Value) { Insert(Index, CreateUDO(Value)); }
void TUDOArray::Insert(int32_t Index, int32_t Value) { Insert(Index, CreateUDO(Value)); }
void TUDOArray::Insert(int32_t Index, int64_t Value) { Insert(Index, CreateUDO(Value)); }
void TUDOArray::Insert(int32_t Index, long double Value) { Insert(Index, CreateUDO(Value)); }
void TUDOArray::Insert(int32_t Index, double Value) { Insert(Index, CreateUDO(Value)); }
void TUDOArray::Insert(int32_t Index, float Value) { Insert(Index, CreateUDO(Value)); }

void TUDOArray::Insert(int32_t Index, TUDOData* Item) {
  CheckNotElement(Item);
  FList.Insert(Index, Item);
}

std::unique_ptr<TUDOData> TUDOArray::Extract(TUDOData* Item) {
  // The pointer leaves the list inside a unique_ptr, so the caller owns it from then on.
  return std::unique_ptr<TUDOData>(static_cast<TUDOData*>(FList.Extract(Item)));
}

std::unique_ptr<TUDOData> TUDOArray::Extract(int32_t Index) {
  return std::unique_ptr<TUDOData>(static_cast<TUDOData*>(FList.ExtractAt(Index)));
}

int32_t TUDOArray::Remove(TUDOData* Item) { return FList.Remove(Item); }

void TUDOArray::Sort(const TUDOArrayCompare& Compare) {
  // The comparison receives an index and a pointer to the other value; the lambda turns that
  // pointer into the element it stands for.
  FList.SortWith([&](int32_t Index, const void* ValuePtr) {
    return Compare(FList.Items(Index), *static_cast<TUDOData* const*>(ValuePtr));
  });
}

void TUDOArray::ConvertItem(int32_t Index, TUDOType NewType) {
  // ConvertUDO returns null when the element already has NewType, and the element then stays as it
  // is.
  if (std::unique_ptr<TUDOData> New = ConvertUDO(GetItem(Index), NewType)) SetItemAt(Index, New.release());
}

template <class V>
void TUDOArray::PutValue(int32_t Index, const V& Value) {
  // When PutUDOValue returns null, the element is kept unchanged.
  if (std::unique_ptr<TUDOData> New = PutUDOValue(GetItem(Index), Value)) SetItemAt(Index, New.release());
}

void TUDOArray::PutString(int32_t Index, const std::u16string& Value) { PutValue(Index, Value); }
void TUDOArray::PutBoolean(int32_t Index, bool Value) { PutValue(Index, Value); }
void TUDOArray::PutInteger(int32_t Index, int32_t Value) { PutValue(Index, Value); }
void TUDOArray::PutInt64(int32_t Index, int64_t Value) { PutValue(Index, Value); }
void TUDOArray::PutFloat(int32_t Index, long double Value) { PutValue(Index, Value); }
void TUDOArray::PutFloat(int32_t Index, float Value) {
  PutValue(Index, static_cast<long double>(RoundSingleTo6(Value)));
}
// The object replaces the element directly, without the duplicate check that Add and Insert make.
void TUDOArray::PutObject(int32_t Index, TUDOObject* Value) { SetItemAt(Index, Value); }

std::unique_ptr<TUDOArray> CreateUDOArray(TVarRecList Items) { return std::make_unique<TUDOArray>(Items); }

// --- Conversions between types --------------------------------------------------------------

std::unique_ptr<TUDOData> ConvertUDO(const TUDOData* Old, TUDOType NewType) {
  // A null result means no new node is needed; callers keep Old.
  if (UDOTypeOf(Old) == NewType) return nullptr;
  // A missing Old is read through a local null value, so each scalar conversion gets the null
  // value's result.
  const TUDONull Null;
  const TUDOData& From = Old ? *Old : Null;
  switch (NewType) {
    case udotNull: return CreateUDO();
    case udotString: return CreateUDO(From.AsString());
    case udotBoolean: return CreateUDO(From.AsBoolean());
    case udotInteger: return CreateUDO(From.AsInteger());
    case udotInt64: return CreateUDO(From.AsInt64());
    case udotFloat: return CreateUDO(From.AsFloat());
    // Array and object targets start empty; no content of Old is carried over.
    case udotArray: return std::make_unique<TUDOArray>();
    case udotObject: return std::make_unique<TUDOObject>();
    default: return nullptr;
  }
}
