/*
 * Holds a tag's attribute list in one of two forms: a packed block read by offset, or records of
 * name, raised key and value. The packed block is laid out by TPacker as entries, value ends,
 * UTF-16 values and names; it can also be written in place or shared with another list. Lookups
 * and value reads work on either form. Any call that adds, removes or hands out an item first
 * unpacks into records, so changes always happen on records. Typed getters dequote the value,
 * convert it, and fall back on a caller's default.
 */
#include "keHDocUtilsAttributes.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "FormatSettings.h"
#include "NumConv.h"
#include "StrConv.h"
#include "Unicode.h"
#include "WriteRoom.h"
#include "keConvEncodingConvert.h"
#include "keHDocUtilsBase.h"
#include "keListsBase.h"
#include "keStrUtilsCompare.h"
#include "keStrUtilsQuote.h"
#include "keStringsTextFiles.h"
#include "keUtilsBits.h"

namespace {

// The value a Try getter gives, or Default when it fails.
template <class V, class F>
V ValueOr(F&& TryGet, V Default) {
  // Value is read only when TryGet reports success, so leaving it uninitialised on failure is
  // harmless.
  V Value;
  return TryGet(Value) ? Value : Default;
}

}  // namespace

// Only ASCII a..z are raised; other bytes, including UTF-8 sequences, stay as they are, so
// "data-é" becomes "DATA-é".
std::string AttributeKey(std::string_view Name) {
  std::string K(Name);
  for (char& C : K)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
  return K;
}

// --- The packed form ---------------------------------------------------------------------

size_t TTagAttributeList::TPacker::PackedSize() const {
  // There is one more value place than entries because place 0 holds the start of the first value.
  // For example, 2 attributes with 5 value units and 7 name bytes need 2 entries, 3 places, 10
  // value bytes and 7 name bytes.
  return FCount * sizeof(TEntry) + (FCount + 1) * sizeof(uint32_t) + static_cast<size_t>(FValueEnd) * sizeof(char16_t) +
         FNamesLen;
}

// The entries, the places of the values, the values and the names, offsets
// counted from Dest (which has room for PackedSize() bytes).
void TTagAttributeList::TPacker::Pack(char* Dest) const {
  // Names go last, so each entry's name offset is its packer offset shifted by NameBase. SetPacked
  // relies on the same order when it finds the parts again.
  const size_t Entries = FCount * sizeof(TEntry), Places = (FCount + 1) * sizeof(uint32_t),
               Values = static_cast<size_t>(FValueEnd) * sizeof(char16_t);
  const size_t NameBase = Entries + Places + Values;
  TWriteRoom Room;
  Room.Make(Dest, PackedSize());
  auto* E = reinterpret_cast<TEntry*>(Dest);
  auto* At = reinterpret_cast<uint32_t*>(Dest + Entries);
  Room.Check(E, Entries);
  Room.Check(At, Places);
  At[0] = 0;
  for (size_t I = 0; I < FCount; ++I) {
    const TAdded& X = FEntries[I];
    E[I] = {static_cast<int32_t>(NameBase + X.Name), X.NameLen};
    At[I + 1] = X.ValueEnd;
  }
  Room.Check(Dest + Entries + Places, Values);
  std::memcpy(Dest + Entries + Places, FValues.Data.data(), Values);
  Room.Check(Dest + NameBase, FNamesLen);
  if (FNamesLen > 0) std::memcpy(Dest + NameBase, FNames.data(), FNamesLen);
}

// Only counts are reset; buffers keep their capacity for the next tag.
void TTagAttributeList::TPacker::Reset() {
  FCount = 0;
  FNamesLen = 0;
  FValues.Count = 0;
  FValueEnd = 0;
}

// Returns null when no attribute was added, which OnTag receives as "no attributes". The packer is
// reset either way.
std::unique_ptr<TTagAttributeList> TTagAttributeList::TPacker::Make(THDocArena* Arena) {
  std::unique_ptr<TTagAttributeList> L;
  if (FCount > 0) {
    // One block: the list, then its packed form.
    L.reset(new (PackedSize(), Arena) TTagAttributeList);
    // The packed bytes sit directly after the list object, in the extra room the placement new
    // asked for.
    char* Base = reinterpret_cast<char*>(L.get() + 1);
    Pack(Base);
    L->SetPacked(Base, static_cast<int32_t>(FCount));
  }
  Reset();
  return L;
}

std::unique_ptr<TTagAttributeList> TTagAttributeList::MakeWritten(const char* Data, size_t Size, size_t EntriesAt,
                                                                  size_t ValueAtAt, int32_t Count, THDocArena* Arena) {
  std::unique_ptr<TTagAttributeList> L;
  // With an arena, Data is referenced in place rather than copied, so it must live as long as the
  // arena. Without one, it is copied into the block after the list.
  if (Arena != nullptr) {
    L.reset(new (*Arena) TTagAttributeList);
  } else {
    L.reset(new (Size, nullptr) TTagAttributeList);
    char* const Copy = reinterpret_cast<char*>(L.get() + 1);
    std::memcpy(Copy, Data, Size);
    Data = Copy;
  }
  // Here the base is the start of Data itself, not the start of the values as in SetPacked, so
  // value places count from the start of Data.
  L->FBase = Data;
  L->FPacked = reinterpret_cast<const TEntry*>(Data + EntriesAt);
  L->FValueAt = reinterpret_cast<const uint32_t*>(Data + ValueAtAt);
  L->FPackedCount = Count;
  return L;
}

std::unique_ptr<TTagAttributeList> TTagAttributeList::MakeShared(const char* Values, const TEntry* Entries,
                                                                 const uint32_t* ValueAt, int32_t Count,
                                                                 THDocArena& Arena) {
  // Nothing is copied: values, entries and places all belong to the caller's storage. The list is
  // made in the arena, so none of it may outlive the arena.
  std::unique_ptr<TTagAttributeList> L(new (Arena) TTagAttributeList);
  L->FBase = Values;
  L->FPacked = Entries;
  L->FValueAt = ValueAt;
  L->FPackedCount = Count;
  return L;
}

// Reuses this list object for a new tag: its packed form is rebuilt into its own storage, and the
// packer is emptied for the next tag.
void TTagAttributeList::Refill(TPacker& Packer) {
  Clear();
  Store().Owned.resize(Packer.PackedSize());
  Packer.Pack(Store().Owned.data());
  SetPacked(Store().Owned.data(), static_cast<int32_t>(Packer.FCount));
  Packer.Reset();
}

// Finds the parts in the order Pack wrote them. For example, with Count 3 the places start after 3
// entries, and the values start after those plus 4 places of 4 bytes each.
void TTagAttributeList::SetPacked(const char* Data, int32_t Count) {
  const size_t Entries = static_cast<size_t>(Count) * sizeof(TEntry);
  FPacked = reinterpret_cast<const TEntry*>(Data);
  FValueAt = reinterpret_cast<const uint32_t*>(Data + Entries);
  FBase = Data + Entries + (static_cast<size_t>(Count) + 1) * sizeof(uint32_t);
  FPackedCount = Count;
}

std::string TTagAttributeList::KeyAt(int32_t Index) const {
  // A packed list stores only written names, so the key is derived each time; records keep it
  // ready-made.
  return FPacked ? AttributeKey(NameAt(Index)) : Records()[static_cast<size_t>(Index)].UpperName;
}

// Runs once: clearing FPacked marks the list as records. It is const because readers such as
// GetItem call it too.
void TTagAttributeList::Unpack() const {
  if (!FPacked) return;
  std::vector<TTagAttribute> Items;
  Items.reserve(static_cast<size_t>(FPackedCount));
  for (int32_t I = 0; I < FPackedCount; ++I)
    Items.push_back(TTagAttribute{std::string(NameAt(I)), AttributeKey(NameAt(I)), std::u16string(ValueAt(I))});
  Records() = std::move(Items);
  FPacked = nullptr;
}

// --- Adding and copying -------------------------------------------------------------------

int32_t TTagAttributeList::Add(std::string_view Name, std::u16string Value) {
  return Add(std::string(Name), AttributeKey(Name), std::move(Value));
}

int32_t TTagAttributeList::Add(std::string Name, std::string UpperName, std::u16string Value) {
  Unpack();
  Records().push_back(TTagAttribute{std::move(Name), std::move(UpperName), std::move(Value)});
  // The new item is always last, so its index is the new count minus one.
  return Count() - 1;
}

int32_t TTagAttributeList::AddCopy(const TTagAttribute& Rec) {
  Unpack();
  Records().push_back(Rec);
  return Count() - 1;
}

int32_t TTagAttributeList::Add(std::unique_ptr<TTagAttribute> Rec) {
  // A null record adds nothing and reports -1.
  if (!Rec) return -1;
  Unpack();
  Records().push_back(std::move(*Rec));
  return Count() - 1;
}

void TTagAttributeList::MoveFrom(std::vector<TTagAttribute>& Source, size_t N) {
  // N is clamped to the source size. The moved items stay in Source in a moved-from state.
  if (N > Source.size()) N = Source.size();
  Unpack();
  Records().reserve(Records().size() + N);
  for (size_t I = 0; I < N; ++I) Records().push_back(std::move(Source[I]));
}

void TTagAttributeList::Assign(const TTagAttributeList& Source) {
  if (&Source == this) return;
  // Keys are taken with KeyAt, so copied records get raised keys from either source form.
  std::vector<TTagAttribute> Items;
  Items.reserve(static_cast<size_t>(Source.Count()));
  for (int32_t I = 0; I < Source.Count(); ++I)
    Items.push_back(TTagAttribute{std::string(Source.NameAt(I)), Source.KeyAt(I), std::u16string(Source.ValueAt(I))});
  Clear();
  Records() = std::move(Items);
}

PTagAttribute TTagAttributeList::GetItem(int32_t Index) {
  // The range is checked before unpacking, so a bad index leaves a packed list packed.
  if (Index < 0 || Index >= Count()) TCustomList::IndexError(Index);
  Unpack();
  return &Records()[static_cast<size_t>(Index)];
}

const TTagAttribute* TTagAttributeList::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count()) TCustomList::IndexError(Index);
  Unpack();
  return &Records()[static_cast<size_t>(Index)];
}

void TTagAttributeList::Delete(int32_t Index) {
  (void)GetItem(Index);
  Records().erase(Records().begin() + Index);
}

// --- Lookup -------------------------------------------------------------------------------

int32_t TTagAttributeList::IndexOfName(std::string_view Name) const {
  // A packed attribute's key is its name raised, so the names compare
  // ignoring ASCII case.
  const int32_t N = Count();
  // Lengths are compared first. The first match wins, so with duplicate names the earliest index
  // is returned. For example, "Href" matches a packed "href" or a record key "HREF".
  for (int32_t I = 0; I < N; ++I) {
    const std::string_view K = FPacked ? NameAt(I) : std::string_view(Records()[static_cast<size_t>(I)].UpperName);
    if (K.size() != Name.size()) continue;
    size_t J = 0;
    while (J < K.size()) {
      char C = Name[J], D = K[J];
      if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
      if (FPacked && D >= 'a' && D <= 'z') D = static_cast<char>(D - 32);
      if (C != D) break;
      ++J;
    }
    if (J == K.size()) return I;
  }
  return -1;
}

// Compares against the written name in both forms, never the raised key.
int32_t TTagAttributeList::IndexOfWrittenName(std::string_view Name) const {
  for (int32_t I = 0; I < Count(); ++I) {
    const std::string_view N = NameAt(I);
    if (SameTextBufAnsi(N.data(), Name.data(), static_cast<int32_t>(N.size()), static_cast<int32_t>(Name.size())))
      return I;
  }
  return -1;
}

bool TTagAttributeList::GetValueAt(int32_t Index, std::u16string& Value) const {
  // An index of -1 from a failed lookup lands here, giving an empty value and false.
  if (Index < 0 || Index >= Count()) {
    Value.clear();
    return false;
  }
  Value = ValueAt(Index);
  return true;
}

bool TTagAttributeList::TryGetRawValue(std::string_view Name, std::u16string& Value) const {
  // The value is returned raw, with no dequoting, unlike GetValue.
  return GetValueAt(IndexOfName(Name), Value);
}

std::u16string TTagAttributeList::GetValue(std::string_view Name) const {
  const int32_t I = IndexOfName(Name);
  // A missing attribute and an empty value both give an empty result.
  if (I < 0) return {};
  return DequoteAutoWide(std::u16string(ValueAt(I)));
}

std::string TTagAttributeList::GetValueAnsi(std::string_view Name) const { return WideToSys(GetValue(Name)); }

std::string TTagAttributeList::GetValueUTF8(std::string_view Name) const { return EncodeUtf8(GetValue(Name)); }

char16_t TTagAttributeList::GetValueChar(std::string_view Name) const {
  const std::u16string V = GetValue(Name);
  // Gives NUL for a missing or empty value.
  return V.empty() ? u'\0' : V[0];
}

bool TTagAttributeList::TryGetInteger(std::string_view Name, int32_t& V) const {
  return TryStrToInt(GetValueAnsi(Name), V);
}

int32_t TTagAttributeList::GetInteger(std::string_view Name, int32_t Default) const {
  return ValueOr<int32_t>([&](int32_t& V) { return TryGetInteger(Name, V); }, Default);
}

bool TTagAttributeList::TryGetInt64(std::string_view Name, int64_t& V) const {
  return TryStrToInt64(GetValueAnsi(Name), V);
}

int64_t TTagAttributeList::GetInt64(std::string_view Name, int64_t Default) const {
  return ValueOr<int64_t>([&](int64_t& V) { return TryGetInt64(Name, V); }, Default);
}

bool TTagAttributeList::TryGetFloat(std::string_view Name, double& V) const {
  const std::string S = GetValueAnsi(Name);
  std::string_view T(S);
  while (!T.empty() && (T.front() == ' ' || T.front() == '\t')) T.remove_prefix(1);
  long double L;
  // ValFloat reports 0 on success. A value beyond DBL_MAX, such as "1e400", is rejected so that
  // casting it to double cannot overflow.
  if (ValFloat(T, L) != 0 || std::fabs(L) > DBL_MAX) return false;
  V = static_cast<double>(L);
  return true;
}

double TTagAttributeList::GetFloat(std::string_view Name, double Default) const {
  return ValueOr<double>([&](double& V) { return TryGetFloat(Name, V); }, Default);
}

bool TTagAttributeList::TryGetBoolean(std::string_view Name, bool& V) const {
  return TryStrToBool(GetValueAnsi(Name), V);
}

bool TTagAttributeList::GetBoolean(std::string_view Name, bool Default) const {
  // The default applies through IsTrueTextDef when the text is not a recognised truth value;
  // TryGetBoolean is not used here.
  return IsTrueTextDef(GetValueAnsi(Name), Default);
}

void TTagAttributeList::WriteTo(TWideCharBuffer& Buffer) const {
  for (int32_t I = 0; I < Count(); ++I) {
    // Each attribute is written as a space and the raised key, then "=" and the raw value only
    // when the value is non-empty. For example, href=x and an empty checked give " HREF=x
    // CHECKED".
    Buffer.AddChar(u' ');
    Buffer.AddUtf8(KeyAt(I));
    if (const std::u16string_view V = ValueAt(I); !V.empty()) {
      Buffer.AddChar(u'=');
      Buffer.AddBuffer(V.data(), static_cast<int32_t>(V.size()));
    }
  }
}

std::u16string TTagAttributeList::GetText() const {
  // 512 is the starting size of the buffer, not a limit.
  return BufferedText<std::u16string>(512, [this](TWideCharBuffer& B) { WriteTo(B); });
}

std::string TTagAttributeList::GetTextUTF8() const {
  return BufferedText<std::string>(512, [this](TWideCharBuffer& B) { WriteTo(B); });
}

void TTagAttributeList::SaveToStream(TStream& Stream, bool AsUTF8) const {
  const std::u16string S = GetText();
  WriteTextToStream(Stream, S, AsUTF8, true);
}
