#include "keHDocUtilsAttributes.h"

#include <cfloat>
#include <cmath>

#include "FormatSettings.h"
#include "NumConv.h"
#include "StrConv.h"
#include "Unicode.h"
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
  V Value;
  return TryGet(Value) ? Value : Default;
}

}  // namespace

std::string AttributeKey(std::string_view Name) {
  std::string K(Name);
  for (char& C : K)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
  return K;
}

int32_t TTagAttributeList::Add(std::string_view Name, std::u16string Value) {
  return Add(std::string(Name), AttributeKey(Name), std::move(Value));
}

int32_t TTagAttributeList::Add(std::string Name, std::string UpperName, std::u16string Value) {
  FItems.push_back(TTagAttribute{std::move(Name), std::move(UpperName), std::move(Value)});
  return Count() - 1;
}

int32_t TTagAttributeList::AddCopy(const TTagAttribute& Rec) {
  FItems.push_back(Rec);
  return Count() - 1;
}

int32_t TTagAttributeList::Add(std::unique_ptr<TTagAttribute> Rec) {
  if (!Rec) return -1;
  FItems.push_back(std::move(*Rec));
  return Count() - 1;
}

void TTagAttributeList::MoveFrom(std::vector<TTagAttribute>& Source, size_t N) {
  if (N > Source.size()) N = Source.size();
  FItems.reserve(FItems.size() + N);
  for (size_t I = 0; I < N; ++I) FItems.push_back(std::move(Source[I]));
}

void TTagAttributeList::Assign(const TTagAttributeList& Source) {
  if (&Source == this) return;
  FItems = Source.FItems;
}

PTagAttribute TTagAttributeList::GetItem(int32_t Index) {
  if (Index < 0 || Index >= Count()) TCustomList::IndexError(Index);
  return &FItems[static_cast<size_t>(Index)];
}

const TTagAttribute* TTagAttributeList::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count()) TCustomList::IndexError(Index);
  return &FItems[static_cast<size_t>(Index)];
}

void TTagAttributeList::Delete(int32_t Index) {
  (void)GetItem(Index);
  FItems.erase(FItems.begin() + Index);
}

int32_t TTagAttributeList::IndexOfName(std::string_view Name) const {
  for (size_t I = 0; I < FItems.size(); ++I) {
    const std::string& K = FItems[I].UpperName;
    if (K.size() != Name.size()) continue;
    size_t J = 0;
    while (J < K.size()) {
      char C = Name[J];
      if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
      if (C != K[J]) break;
      ++J;
    }
    if (J == K.size()) return static_cast<int32_t>(I);
  }
  return -1;
}

int32_t TTagAttributeList::IndexOfWrittenName(std::string_view Name) const {
  for (size_t I = 0; I < FItems.size(); ++I) {
    const std::string& N = FItems[I].Name;
    if (SameTextBufAnsi(N.data(), Name.data(), static_cast<int32_t>(N.size()), static_cast<int32_t>(Name.size())))
      return static_cast<int32_t>(I);
  }
  return -1;
}

bool TTagAttributeList::GetValueAt(int32_t Index, std::u16string& Value) const {
  if (Index < 0 || Index >= Count()) {
    Value.clear();
    return false;
  }
  Value = FItems[static_cast<size_t>(Index)].Value;
  return true;
}

bool TTagAttributeList::TryGetRawValue(std::string_view Name, std::u16string& Value) const {
  return GetValueAt(IndexOfName(Name), Value);
}

std::u16string TTagAttributeList::GetValue(std::string_view Name) const {
  const int32_t I = IndexOfName(Name);
  if (I < 0) return {};
  return DequoteAutoWide(FItems[static_cast<size_t>(I)].Value);
}

std::string TTagAttributeList::GetValueAnsi(std::string_view Name) const { return WideToSys(GetValue(Name)); }

std::string TTagAttributeList::GetValueUTF8(std::string_view Name) const { return EncodeUtf8(GetValue(Name)); }

char16_t TTagAttributeList::GetValueChar(std::string_view Name) const {
  const std::u16string V = GetValue(Name);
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
  return IsTrueTextDef(GetValueAnsi(Name), Default);
}

void TTagAttributeList::WriteTo(TWideCharBuffer& Buffer) const {
  for (const TTagAttribute& A : FItems) {
    Buffer.AddChar(u' ');
    Buffer.AddUtf8(A.UpperName);
    if (!A.Value.empty()) {
      Buffer.AddChar(u'=');
      Buffer.Add(A.Value);
    }
  }
}

std::u16string TTagAttributeList::GetText() const {
  return BufferedText<std::u16string>(512, [this](TWideCharBuffer& B) { WriteTo(B); });
}

std::string TTagAttributeList::GetTextUTF8() const {
  return BufferedText<std::string>(512, [this](TWideCharBuffer& B) { WriteTo(B); });
}

void TTagAttributeList::SaveToStream(TStream& Stream, bool AsUTF8) const {
  const std::u16string S = GetText();
  WriteTextToStream(Stream, S, AsUTF8, true);
}
