/*
 * Lines live in one vector of text and opaque pointer pairs, in list order. While FSorted is set,
 * adding goes through InsertSorted, which places each line where Find's binary search over
 * CompareStrings puts it and applies the Duplicates policy; Put, Insert, Exchange and Move then
 * raise EListError, while Delete and PutObject stay allowed. SetText, SetDelimitedText and the
 * loaders fill the list through Add, so a sorted list stays in order and its policy applies to
 * loaded lines too.
 */
#include "StringList.h"

#include <algorithm>

#include "SortedSearch.h"
#include "SysUtils.h"

namespace {

// Upper-cases a to z only; bytes of 128 and up, as in UTF-8 text, pass unchanged.
char Fold(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }

}  // namespace

int TStringList::CompareStrings(std::string_view A, std::string_view B) const {
  if (CaseSensitive) return A.compare(B) < 0 ? -1 : A.compare(B) > 0 ? 1 : 0;
  size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) {
    // Bytes are compared unsigned, so one of 128 or more sorts after every ASCII byte; when all
    // shared bytes match, the shorter text sorts first.
    unsigned char X = static_cast<unsigned char>(Fold(A[I])), Y = static_cast<unsigned char>(Fold(B[I]));
    if (X != Y) return X < Y ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// Valid indices are 0 to Count()-1; AllowEnd also admits Count() itself, for inserting at the end,
// which on an empty list is 0.
void TStringList::CheckIndex(int32_t Index, bool AllowEnd) const {
  if (Index < 0 || Index > Count() || (!AllowEnd && Index == Count()))
    throw EListError(Format("List index (%d) out of bounds", Index));
}

const std::string& TStringList::Get(int32_t Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)].S;
}

void TStringList::Put(int32_t Index, const std::string& S) {
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  FItems[static_cast<size_t>(Index)].S = S;
}

void* TStringList::GetObject(int32_t Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)].Obj;
}

void TStringList::PutObject(int32_t Index, void* AObject) {
  CheckIndex(Index);
  FItems[static_cast<size_t>(Index)].Obj = AObject;
}

int32_t TStringList::InsertSorted(const std::string& S, void* AObject) {
  int32_t Index;
  // Find leaves Index at the insertion point; under dupAccept it is the first of the equal lines,
  // so a new duplicate goes before those already there. Under dupIgnore the line and its object
  // are dropped and -1 returned.
  if (Find(S, Index)) {
    if (Duplicates == dupIgnore) return -1;
    if (Duplicates == dupError) throw EListError("String list does not allow duplicates");
  }
  FItems.insert(FItems.begin() + Index, Item{S, AObject});
  return Index;
}

int32_t TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int32_t TStringList::AddObject(const std::string& S, void* AObject) {
  if (FSorted) return InsertSorted(S, AObject);
  FItems.push_back(Item{S, AObject});
  return Count() - 1;
}

void TStringList::Insert(int32_t Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int32_t Index, const std::string& S, void* AObject) {
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  CheckIndex(Index, true);
  FItems.insert(FItems.begin() + Index, Item{S, AObject});
}

void TStringList::Delete(int32_t Index) {
  CheckIndex(Index);
  FItems.erase(FItems.begin() + Index);
}

void TStringList::Clear() { FItems.clear(); }

void TStringList::Exchange(int32_t A, int32_t B) {
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  CheckIndex(A);
  CheckIndex(B);
  std::swap(FItems[static_cast<size_t>(A)], FItems[static_cast<size_t>(B)]);
}

void TStringList::Move(int32_t CurIndex, int32_t NewIndex) {
  // Moving to the same place returns before the sorted check, so it passes even on a sorted list.
  if (CurIndex == NewIndex) return;
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  // Copied before the erase shifts the elements. NewIndex was checked against the longer list, so
  // it is at most the size after the erase: Move(0, 2) on a, b, c gives b, c, a.
  Item It = FItems[static_cast<size_t>(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, It);
}

void TStringList::AddStrings(const TStringList& Source) {
  // Goes through AddObject, so a sorted target keeps its order and its duplicates policy.
  for (const auto& It : Source.FItems) AddObject(It.S, It.Obj);
}

void TStringList::Assign(const TStringList& Source) {
  if (this == &Source) return;
  // Items and settings are copied as they stand, in Source's order, with no new sort.
  FItems = Source.FItems;
  FSorted = Source.FSorted;
  Duplicates = Source.Duplicates;
  CaseSensitive = Source.CaseSensitive;
  NameValueSeparator = Source.NameValueSeparator;
  Delimiter = Source.Delimiter;
  QuoteChar = Source.QuoteChar;
  StrictDelimiter = Source.StrictDelimiter;
  LineBreak = Source.LineBreak;
}

// Compares texts exactly, whatever CaseSensitive says, and ignores the objects.
bool TStringList::Equals(const TStringList& Other) const {
  if (Count() != Other.Count()) return false;
  for (int32_t I = 0; I < Count(); ++I)
    if (FItems[static_cast<size_t>(I)].S != Other.FItems[static_cast<size_t>(I)].S) return false;
  return true;
}

bool TStringList::Find(std::string_view S, int32_t& Index) const {
  // Only meaningful on a list in CompareStrings order; the first of equal lines is sought only
  // under dupAccept.
  return SortedSearch(Count(), Duplicates == dupAccept, Index,
                      [&](int32_t I) { return CompareStrings(FItems[static_cast<size_t>(I)].S, S); });
}

int32_t TStringList::IndexOf(std::string_view S) const {
  if (FSorted) {
    int32_t I;
    return Find(S, I) ? I : -1;
  }
  for (int32_t I = 0; I < Count(); ++I)
    if (CompareStrings(FItems[static_cast<size_t>(I)].S, S) == 0) return I;
  return -1;
}

int32_t TStringList::IndexOfObject(const void* AObject) const {
  for (int32_t I = 0; I < Count(); ++I)
    if (FItems[static_cast<size_t>(I)].Obj == AObject) return I;
  return -1;
}

std::string TStringList::Names(int32_t Index) const {
  const std::string& S = Get(Index);
  // Splits at the first separator: "a=b=c" has name "a" and value "b=c"; a line without one has
  // both empty.
  size_t P = S.find(NameValueSeparator);
  return P == std::string::npos ? "" : S.substr(0, P);
}

std::string TStringList::ValueFromIndex(int32_t Index) const {
  const std::string& S = Get(Index);
  size_t P = S.find(NameValueSeparator);
  return P == std::string::npos ? "" : S.substr(P + 1);
}

int32_t TStringList::IndexOfName(std::string_view Name) const {
  for (int32_t I = 0; I < Count(); ++I) {
    const std::string& S = FItems[static_cast<size_t>(I)].S;
    size_t P = S.find(NameValueSeparator);
    // Lines without a separator never match; names compare as CompareStrings does, so case counts
    // only when CaseSensitive is set.
    if (P != std::string::npos && CompareStrings(std::string_view(S).substr(0, P), Name) == 0) return I;
  }
  return -1;
}

std::string TStringList::Values(std::string_view Name) const {
  int32_t I = IndexOfName(Name);
  return I < 0 ? "" : ValueFromIndex(I);
}

void TStringList::SetValue(std::string_view Name, std::string_view Value) {
  int32_t I = IndexOfName(Name);
  // An empty value removes the line, or does nothing when no line has the name.
  if (Value.empty()) {
    if (I >= 0) Delete(I);
    return;
  }
  std::string Line = std::string(Name) + NameValueSeparator + std::string(Value);
  // An unsorted list replaces the line in place; a sorted one drops it and adds the new line where
  // it now sorts, through Add and its duplicates policy.
  if (I >= 0 && !FSorted)
    FItems[static_cast<size_t>(I)].S = Line;
  else {
    if (I >= 0) Delete(I);
    Add(Line);
  }
}

std::string TStringList::Text() const {
  std::string R;
  // Every line, the last included, is followed by LineBreak: a, b gives "a\nb\n", and an empty
  // list gives "".
  for (const auto& It : FItems) R += It.S + LineBreak;
  return R;
}

// Example: "a\r\nb\rc\n" gives a, b and c; "\n\n" gives two empty lines, since a line end after
// the last line adds none.
void TStringList::SetText(std::string_view S) {
  Clear();
  size_t I = 0;
  while (I < S.size()) {
    size_t J = I;
    while (J < S.size() && S[J] != '\n' && S[J] != '\r') ++J;
    Add(std::string(S.substr(I, J - I)));
    if (J < S.size() && S[J] == '\r' && J + 1 < S.size() && S[J + 1] == '\n') ++J;
    I = J + 1;
  }
}

std::string TStringList::DelimitedText() const {
  std::string R;
  for (int32_t I = 0; I < Count(); ++I) {
    if (I) R += Delimiter;
    const std::string& S = FItems[static_cast<size_t>(I)].S;
    // Outside strict mode a line is quoted when empty or when it holds a blank, the delimiter, the
    // quote character or a control byte below 32: lines a b and x give "a b",x.
    bool NeedQuote = !StrictDelimiter && (S.empty() || S.find_first_of(std::string(" ") + Delimiter + QuoteChar) !=
                                                           std::string::npos ||
                                          std::any_of(S.begin(), S.end(), [](char C) {
                                            return static_cast<unsigned char>(C) < 32;
                                          }));
    // Strict fields are split at the delimiter only, so one holding it (or a quote) is quoted.
    if (StrictDelimiter && S.find_first_of(std::string{Delimiter, QuoteChar}) != std::string::npos)
      NeedQuote = true;
    if (!NeedQuote) {
      R += S;
      continue;
    }
    R += QuoteChar;
    for (char C : S) {
      // Inner quote characters are doubled: a"b becomes "a""b".
      if (C == QuoteChar) R += QuoteChar;
      R += C;
    }
    R += QuoteChar;
  }
  return R;
}

void TStringList::SetDelimitedText(std::string_view S) {
  Clear();
  size_t I = 0;
  const size_t N = S.size();
  // Outside strict mode every byte up to 32, blanks and control bytes alike, ends a field as the
  // delimiter does, and runs of them around fields are skipped.
  auto IsSep = [&](char C) {
    return C == Delimiter || (!StrictDelimiter && static_cast<unsigned char>(C) <= 32);
  };
  if (!StrictDelimiter)
    while (I < N && static_cast<unsigned char>(S[I]) <= 32) ++I;
  bool Any = I < N;
  while (I < N) {
    std::string Field;
    // A quoted field runs to its closing quote, a doubled quote giving one; text after the closing
    // quote up to the next separator is appended. Example, not strict: a b,"c""d" gives a, b and
    // c"d.
    if (S[I] == QuoteChar) {
      ++I;
      while (I < N) {
        if (S[I] == QuoteChar) {
          if (I + 1 < N && S[I + 1] == QuoteChar) {
            Field += QuoteChar;
            I += 2;
            continue;
          }
          ++I;
          break;
        }
        Field += S[I++];
      }
      while (I < N && !IsSep(S[I])) Field += S[I++];
    } else {
      while (I < N && !IsSep(S[I])) Field += S[I++];
    }
    Add(Field);
    if (!StrictDelimiter)
      while (I < N && static_cast<unsigned char>(S[I]) <= 32) ++I;
    // One delimiter is consumed here; a second in a row is read by the next pass as an empty
    // field, so a,,b gives a, an empty line and b.
    if (I < N && S[I] == Delimiter) {
      ++I;
      if (!StrictDelimiter)
        while (I < N && static_cast<unsigned char>(S[I]) <= 32) ++I;
      if (I >= N) Add("");  // a trailing delimiter ends with an empty field
    }
  }
  (void)Any;
}

std::string TStringList::CommaText() const {
  // Formats a copy, so this list's own delimiter settings stay as they are.
  TStringList Tmp;
  Tmp.Assign(*this);
  Tmp.Delimiter = ',';
  Tmp.QuoteChar = '"';
  Tmp.StrictDelimiter = false;
  return Tmp.DelimitedText();
}

void TStringList::SetCommaText(std::string_view S) {
  // The comma settings hold only for this call; the previous ones are put back afterwards.
  char D = Delimiter, Q = QuoteChar;
  bool Strict = StrictDelimiter;
  Delimiter = ',';
  QuoteChar = '"';
  StrictDelimiter = false;
  SetDelimitedText(S);
  Delimiter = D;
  QuoteChar = Q;
  StrictDelimiter = Strict;
}

void TStringList::SetSorted(bool Value) {
  // Sorts only when turning on; turning off keeps the current order, and duplicates already
  // present stay.
  if (Value && !FSorted) Sort();
  FSorted = Value;
}

void TStringList::Sort() {
  // A stable sort keeps lines that compare equal, such as "a" and "A" when not case-sensitive, in
  // their previous order.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const Item& A, const Item& B) { return CompareStrings(A.S, B.S) < 0; });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int32_t, int32_t)>& Compare) {
  // Sort a permutation, so that Compare sees the list as it stands.
  std::vector<int32_t> Order(FItems.size());
  for (size_t I = 0; I < Order.size(); ++I) Order[I] = static_cast<int32_t>(I);
  // Compare receives the list and two indices into FItems, which stays unchanged until the swap
  // below.
  std::stable_sort(Order.begin(), Order.end(), [&](int32_t A, int32_t B) { return Compare(*this, A, B) < 0; });
  std::vector<Item> Sorted;
  Sorted.reserve(FItems.size());
  for (int32_t I : Order) Sorted.push_back(FItems[static_cast<size_t>(I)]);
  FItems.swap(Sorted);
}

void TStringList::LoadFromStream(TStream& Stream) {
  std::string Data;
  char Buf[65536];
  // Reads 64 KiB at a time until Read returns zero or less, then splits the whole text as SetText
  // does.
  for (;;) {
    int64_t N = Stream.Read(Buf, sizeof Buf);
    if (N <= 0) break;
    Data.append(Buf, static_cast<size_t>(N));
  }
  SetText(Data);
}

void TStringList::SaveToStream(TStream& Stream) const {
  std::string T = Text();
  Stream.WriteBuffer(T.data(), static_cast<int64_t>(T.size()));
}

void TStringList::LoadFromFile(const std::string& FileName) {
  TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(F);
}

void TStringList::SaveToFile(const std::string& FileName) const {
  TFileStream F(FileName, fmCreate);
  SaveToStream(F);
}
