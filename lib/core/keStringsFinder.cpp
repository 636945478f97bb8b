/*
 * Collects the entries of a folder walk into a string list, keeping each entry's attribute bits in
 * that line's object slot, and provides helpers that shuffle, join and filter string lists in
 * place.
 */
#include "keStringsFinder.h"

#include <cstring>

#include "Random.h"
#include "WriteRoom.h"
#include "keStrUtilsTrim.h"

TFindFiles::TFindFiles() : FScanner(std::make_unique<TScanDirectory>()), FFiles(std::make_unique<TStringList>()) {}

TFindFiles::~TFindFiles() = default;

bool TFindFiles::Find(const std::string& Path, const std::string& Mask, bool Recursive, bool DirectoriesOnly) {
  FFiles->Clear();
  TStringList& List = *FFiles;
  auto Collect = [&List](const std::string& FullName, const TRawbyteSearchRec& SearchRec) {
    // The attribute bits travel in the pointer-sized object slot through uintptr_t, and Attributes
    // undoes the same casts, so nothing is allocated per entry.
    List.AddObject(FullName, reinterpret_cast<void*>(static_cast<uintptr_t>(SearchRec.Attr)));
    return true;
  };
  return FScanner->Scan(Path, Mask, Recursive, false, DirectoriesOnly, Collect) == sdrOk;
}

uint32_t TFindFiles::Attributes(int32_t Index) const {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(FFiles->GetObject(Index)));
}

void ShuffleStrings(TStringList& List) {
  const int32_t N = List.Count();
  // With one line the only index is 0, which equals I, so the redraw loop below could never end.
  if (N < 2) return;
  for (int32_t I = 0; I < N; ++I) {
    int32_t J;
    do {
      // J is drawn again until it differs from I, so each position is exchanged with some other
      // one.
      J = Random(N);
    } while (J == I);
    List.Exchange(I, J);
  }
}

void JoinStrings(std::string& S, const TStringList& List, const std::string& Separator, bool SkipEmpty) {
  const int32_t N = List.Count();
  size_t Total = 0;
  for (int32_t I = 0; I < N; ++I) {
    const std::string& Line = List[I];
    if (SkipEmpty && Line.empty()) continue;
    Total += Line.size() + Separator.size();
  }
  // A separator counted for every line taken: one more than are written.
  S.assign(Total, '\0');
  TWriteRoom Room;
  Room.Make(S.data(), Total);
  size_t Pos = 0;
  bool First = true;
  for (int32_t I = 0; I < N; ++I) {
    const std::string& Line = List[I];
    if (SkipEmpty && Line.empty()) continue;
    if (!First) {
      Room.Check(S.data() + Pos, Separator.size());
      std::memcpy(S.data() + Pos, Separator.data(), Separator.size());
      Pos += Separator.size();
    }
    Room.Check(S.data() + Pos, Line.size());
    std::memcpy(S.data() + Pos, Line.data(), Line.size());
    Pos += Line.size();
    First = false;
  }
  // This drops the one spare separator's length. For example, lines "a" and "bc" with ", " reserve
  // 1+2+2+2 = 7 bytes but write "a, bc", which is 5 bytes. When no line is taken, Total and Pos
  // are both 0.
  S.resize(Pos);
}

void JoinStrings(std::string& S, const TStringList& List) { JoinStrings(S, List, " ", true); }

void RemoveEmptyAndMatchingLines(TStringList& List, const std::string& Text) {
  for (int32_t I = List.Count() - 1; I >= 0; --I) {
    const std::string Trimmed = TrimAnsi(List[I]);
    if (Trimmed.empty() || Trimmed == Text) List.Delete(I);
  }
}
