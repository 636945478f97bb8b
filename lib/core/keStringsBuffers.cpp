/*
 * Implements the growable text builders over bytes and UTF-16 units declared in the header: every
 * append and insert funnels into AppendUnits or InsertUnits, which convert units of the other kind
 * one by one and keep Count, the text length, within the storage length. Before writing, each path
 * grows the storage through EnsureCapacity, then checks the pass against a TWriteRoom for the
 * units about to be written. When a caller passes a pointer into the buffer's own storage, the
 * units are copied out first, because growing may move the storage. Delete, trim and collapse work
 * in place by shifting units down and lowering Count, never shrinking the storage. The wide and
 * byte subclasses add whole-string conversions (UTF-8, system code page) and saving to streams and
 * files.
 */
#include "keStringsBuffers.h"

#include <algorithm>
#include <functional>
#include <new>
#include <type_traits>

#include "Unicode.h"
#include "keConvEncodingConvert.h"
#include "keCharUnits.h"
#include "keStringsTextFiles.h"

namespace {

inline unsigned Code(char C) { return UnitCode(C); }
inline unsigned Code(char16_t C) { return UnitCode(C); }
template <class C>
inline bool InSet(C Ch, const TSetOfChar& Chars) { return InSetByValue(Ch, Chars); }

// One unit of kind S as a unit of kind C: bytes and UTF-16 units convert
// through the system code page one by one.
template <class C, class S>
inline C UnitOf(S Ch) {
  // Chosen at compile time; a byte is widened through unsigned char so that bytes above 127 reach
  // WidenCharSys as 128..255 rather than as negative values.
  if constexpr (std::is_same_v<C, S>)
    return Ch;
  else if constexpr (std::is_same_v<C, char16_t>)
    return WidenCharSys(static_cast<unsigned char>(Ch));
  else
    return NarrowCharSys(Ch);
}

// The units a slice (S, Index, N) takes: the start pointer and the cut count
// (0 when it takes nothing).
template <class S>
int32_t SliceOf(const std::basic_string<S>& Str, int32_t Index, int32_t N, const S*& P) {
  // P is reset first so callers that get 0 back hold a null pointer, which AppendUnits and
  // InsertUnits treat as nothing to copy.
  P = nullptr;
  const int64_t Len = static_cast<int64_t>(Str.size());
  // Index is 1-based: for "hello" (Len 5) the valid range is 1..5.
  if (N <= 0 || Index < 1 || Index > Len) return 0;
  P = Str.data() + (Index - 1);
  // The cut keeps the slice inside the string, for example Index 4, N 10 on "hello" starts at the
  // second 'l' and takes min(10, 5 - 4 + 1) = 2 units.
  return static_cast<int32_t>(std::min<int64_t>(N, Len - Index + 1));
}

// The count of an address form: 0 for a null address, up to the first zero
// unit for a negative count.
template <class S>
int32_t AddressCount(const S* P, int32_t N) {
  // A zero count with a valid pointer also takes nothing, so only a negative N triggers the scan
  // to the terminating zero unit.
  if (!P || N == 0) return 0;
  if (N > 0) return N;
  const S* Q = P;
  while (*Q != 0) ++Q;
  return static_cast<int32_t>(Q - P);
}

// Turns a string length into the 32-bit counts used everywhere else, throwing std::bad_alloc for a
// string too long to count rather than letting the length wrap.
template <class S>
int32_t WholeCount(const std::basic_string<S>& Str) {
  if (Str.size() > static_cast<size_t>(INT32_MAX)) throw std::bad_alloc();
  return static_cast<int32_t>(Str.size());
}

// Count + N as a count of units, or a failed allocation when it does not fit.
int32_t GrownCount(int32_t Count, int32_t N) {
  // The sum is formed in 64 bits so that, for example, Count = INT32_MAX - 1 plus N = 5 is caught
  // here instead of wrapping to a negative capacity request.
  const int64_t R = static_cast<int64_t>(Count) + N;
  if (R > INT32_MAX) throw std::bad_alloc();
  return static_cast<int32_t>(R);
}

}  // namespace

namespace {

// The blank sets of the byte buffer: the 7-bit members only.
constexpr TSetOfChar BlankCharsAnsi{std::string_view("\t\n\v\f\r ", 6)};
constexpr TSetOfChar BlankCharsInLineAnsi{std::string_view("\t ", 2)};

}  // namespace

// --- Construction and storage ---

template <class C>
TCustomCharBuffer<C>::TCustomCharBuffer(int32_t InitialSize, int32_t AMinDelta)
    : MinDelta(AMinDelta), Delta(AMinDelta), Data(InitialSize > 0 ? InitialSize : 0, C(0)), Count(0) {}

// Only the length is reset; the old units stay in the storage and may reappear through SetCount or
// TextLength-free reads of Data.
template <class C>
void TCustomCharBuffer<C>::Clear() {
  Count = 0;
}

template <class C>
void TCustomCharBuffer<C>::Assign(const TCustomCharBuffer* Source) {
  // Self-assignment returns early because resetting Count first would leave nothing to copy back.
  if (Source == this) return;
  Count = 0;
  if (Source) AddCharBuffer(*Source);
}

template <class C>
void TCustomCharBuffer<C>::AddCharBuffer(const TCustomCharBuffer& Source) {
  // N is read before Count changes, which matters when Source is this buffer: the copy then
  // doubles the text.
  const int32_t N = Source.Count;
  if (N <= 0) return;
  // Growing first and only then taking Source.Data.data() keeps the source pointer valid even when
  // Source is this buffer and the resize moves the storage.
  EnsureCapacity(GrownCount(Count, N));
  // Source may be this buffer: its units are read after the storage grew.
  RoomAfterText(N).Check(Data.data() + Count, static_cast<size_t>(N) * sizeof(C));
  std::copy_n(Source.Data.data(), N, Data.data() + Count);
  Count += N;
}

template <class C>
void TCustomCharBuffer<C>::EnsureCapacity(int32_t Needed) {
  // Growth happens when the capacity equals Needed too, so every request leaves at least Delta
  // spare units.
  if (Capacity() > Needed) return;
  // Example: Needed 100 with MinDelta 16 gives Delta 25 and a storage of 125 units; Needed 20
  // gives 20/4 = 5, raised to 16, so 36 units.
  Delta = Needed / 4;
  if (Delta < MinDelta) Delta = MinDelta;
  const int64_t NewSize = std::min<int64_t>(static_cast<int64_t>(Needed) + Delta, INT32_MAX);
  Data.resize(static_cast<size_t>(NewSize), C(0));
}

template <class C>
void TCustomCharBuffer<C>::Pack() {
  // Afterwards the capacity equals Count, so the next append of any size grows the storage again;
  // shrink_to_fit is only a request to the library.
  Data.resize(static_cast<size_t>(Count));
  Data.shrink_to_fit();
}

template <class C>
void TCustomCharBuffer<C>::SetCount(int32_t N) {
  // A negative length is ignored; a shorter N just lowers Count and leaves the dropped units in
  // storage.
  if (N < 0) return;
  // Only units the storage had to be grown for are zeroed; growing within the existing capacity
  // exposes whatever units already lie past the text, stale text or zeros from an earlier resize.
  if (Capacity() < N) {
    EnsureCapacity(N);
    RoomAfterText(N - Count).Check(Data.data() + Count, static_cast<size_t>(N - Count) * sizeof(C));
    std::fill(Data.begin() + Count, Data.begin() + N, C(0));
  }
  Count = N;
}

// --- Appending ---

template <class C>
template <class S>
void TCustomCharBuffer<C>::AppendUnits(const S* P, int32_t N) {
  // A null pointer or a non-positive count is a silent no-op, which is what SliceOf and
  // AddressCount hand over for empty input.
  if (!P || N <= 0) return;
  if constexpr (std::is_same_v<C, S>) {
    // Only same-kind pointers can alias the storage; the copy is taken before EnsureCapacity
    // because a resize would leave P dangling.
    if (InStorage(P)) {
      const TText Copy(P, static_cast<size_t>(N));  // a piece of our own storage
      AppendUnits(Copy.data(), N);
      return;
    }
  }
  EnsureCapacity(GrownCount(Count, N));
  C* Dest = Data.data() + Count;
  RoomAfterText(N).Check(Dest, static_cast<size_t>(N) * sizeof(C));
  // Each unit converts on its own, so a UTF-16 unit that the system code page cannot map to
  // exactly one byte yields one replacement byte, never several.
  for (int32_t I = 0; I < N; ++I) Dest[I] = UnitOf<C>(P[I]);
  Count += N;
}

template <class C>
void TCustomCharBuffer<C>::AddChar(char Ch) {
  AppendUnits(&Ch, 1);
}

template <class C>
void TCustomCharBuffer<C>::AddChar(char16_t Ch) {
  AppendUnits(&Ch, 1);
}

template <class C>
void TCustomCharBuffer<C>::AddChars(int32_t N, C Ch) {
  // Ch is already of the buffer's own kind, so no conversion happens here; TWideCharBuffer's byte
  // overload converts before calling in.
  if (N <= 0) return;
  EnsureCapacity(GrownCount(Count, N));
  RoomAfterText(N).Check(Data.data() + Count, static_cast<size_t>(N) * sizeof(C));
  std::fill_n(Data.data() + Count, N, Ch);
  Count += N;
}

template <class C>
void TCustomCharBuffer<C>::AddLineBreak() {
  // The LF is given as a char and converted by AppendUnits, which for the wide buffer widens it
  // through the system code page.
  AddChar(char(kLF));
}

template <class C>
void TCustomCharBuffer<C>::AddBuffer(const C* P, int32_t N) {
  AppendUnits(P, N);
}

template <class C>
void TCustomCharBuffer<C>::Add(const std::u16string& S) {
  AppendUnits(S.data(), WholeCount(S));
}

template <class C>
void TCustomCharBuffer<C>::Add(const std::u16string& S, int32_t Index, int32_t N) {
  const char16_t* P;
  const int32_t K = SliceOf(S, Index, N, P);
  AppendUnits(P, K);
}

template <class C>
void TCustomCharBuffer<C>::Add(const char16_t* P, int32_t N) {
  AppendUnits(P, AddressCount(P, N));
}

template <class C>
void TCustomCharBuffer<C>::Add(const std::string& S) {
  AppendUnits(S.data(), WholeCount(S));
}

template <class C>
void TCustomCharBuffer<C>::Add(const std::string& S, int32_t Index, int32_t N) {
  const char* P;
  const int32_t K = SliceOf(S, Index, N, P);
  AppendUnits(P, K);
}

template <class C>
void TCustomCharBuffer<C>::Add(const char* P, int32_t N) {
  AppendUnits(P, AddressCount(P, N));
}

template <class C>
void TCustomCharBuffer<C>::AddLine(const std::u16string& S) {
  Add(S);
  AddLineBreak();
}

template <class C>
void TCustomCharBuffer<C>::AddLine(const std::u16string& S, int32_t Index, int32_t N) {
  Add(S, Index, N);
  AddLineBreak();
}

template <class C>
void TCustomCharBuffer<C>::AddLine(const std::string& S) {
  Add(S);
  AddLineBreak();
}

template <class C>
void TCustomCharBuffer<C>::AddLine(const std::string& S, int32_t Index, int32_t N) {
  Add(S, Index, N);
  AddLineBreak();
}

template <class C>
void TCustomCharBuffer<C>::BreakLineIfNeeded() {
  // An empty buffer never gets a leading LF, so the first AddOnNewLine text starts at position 1.
  if (Count > 0) {
    const unsigned Last = Code(Data[Count - 1]);
    if (Last != kCR && Last != kLF) AddLineBreak();
  }
}

template <class C>
void TCustomCharBuffer<C>::AddOnNewLine(const std::u16string& S) {
  // The emptiness test comes before BreakLineIfNeeded so that an empty text adds no line break
  // either.
  if (S.empty()) return;
  BreakLineIfNeeded();
  Add(S);
}

template <class C>
void TCustomCharBuffer<C>::AddOnNewLine(const std::u16string& S, int32_t Index, int32_t N) {
  const char16_t* P;
  const int32_t K = SliceOf(S, Index, N, P);
  // Tested on the slice count rather than on S, so a slice outside S adds no line break even when
  // S is not empty.
  if (K == 0) return;
  BreakLineIfNeeded();
  AppendUnits(P, K);
}

template <class C>
void TCustomCharBuffer<C>::AddOnNewLine(const std::string& S) {
  if (S.empty()) return;
  BreakLineIfNeeded();
  Add(S);
}

template <class C>
void TCustomCharBuffer<C>::AddOnNewLine(const std::string& S, int32_t Index, int32_t N) {
  const char* P;
  const int32_t K = SliceOf(S, Index, N, P);
  if (K == 0) return;
  BreakLineIfNeeded();
  AppendUnits(P, K);
}

template <class C>
void TCustomCharBuffer<C>::AddNameValue(const std::string& Name, const std::string& Value) {
  // Only an empty Value suppresses the pair; an empty Name still gives a line starting with '='.
  if (Value.empty()) return;
  BreakLineIfNeeded();
  Add(Name);
  AddChar('=');
  Add(Value);
}

// --- Inserting ---

template <class C>
template <class S>
bool TCustomCharBuffer<C>::InsertUnits(int32_t Pos, const S* P, int32_t N, bool WithLineBreak) {
  // Pos must name an existing unit, so inserting after the last unit is impossible and every
  // insert into an empty buffer returns false.
  if (Pos < 1 || Pos > Count) return false;
  if (!P) N = 0;
  if (N < 0) N = 0;
  if constexpr (std::is_same_v<C, S>) {
    // The self-aliasing copy is needed here for the same reason as in AppendUnits: EnsureCapacity
    // below may move the storage.
    if (N > 0 && InStorage(P)) {
      const TText Copy(P, static_cast<size_t>(N));  // a piece of our own storage
      return InsertUnits(Pos, Copy.data(), N, WithLineBreak);
    }
  }
  const int32_t Total = GrownCount(N, WithLineBreak ? 1 : 0);
  // With no units and no line break there is nothing to move, but a valid Pos still reports
  // success.
  if (Total == 0) return true;
  EnsureCapacity(GrownCount(Count, Total));
  C* At = Data.data() + (Pos - 1);
  // The units from Pos on move Total places up, the inserted ones take their place.
  RoomAt(Pos - 1, Count - (Pos - 1) + Total).Check(At, static_cast<size_t>(Count - (Pos - 1) + Total) * sizeof(C));
  // Example: Count 5, Pos 2, Total 3 moves the units at indices 1..4 up to indices 4..7, then
  // indices 1..3 receive the new units and Count becomes 8; copy_backward is needed because the
  // ranges overlap upward.
  std::copy_backward(At, Data.data() + Count, Data.data() + Count + Total);
  for (int32_t I = 0; I < N; ++I) At[I] = UnitOf<C>(P[I]);
  // The LF follows the inserted text, so InsertLine at Pos puts a line ending between the new text
  // and the old unit that stood at Pos.
  if (WithLineBreak) At[N] = C(kLF);
  Count += Total;
  return true;
}

template <class C>
bool TCustomCharBuffer<C>::InsertChar(int32_t Pos, char Ch) {
  return InsertUnits(Pos, &Ch, 1);
}

template <class C>
bool TCustomCharBuffer<C>::InsertChar(int32_t Pos, char16_t Ch) {
  return InsertUnits(Pos, &Ch, 1);
}

template <class C>
void TCustomCharBuffer<C>::InsertBuffer(int32_t Pos, const C* P, int32_t N) {
  InsertUnits(Pos, P, N);
}

template <class C>
bool TCustomCharBuffer<C>::Insert(int32_t Pos, const std::u16string& S) {
  return InsertUnits(Pos, S.data(), WholeCount(S));
}

template <class C>
bool TCustomCharBuffer<C>::Insert(int32_t Pos, const std::u16string& S, int32_t Index, int32_t N) {
  const char16_t* P;
  const int32_t K = SliceOf(S, Index, N, P);
  // The short-circuit makes an empty slice report false even for a valid Pos, unlike the
  // whole-string form, which returns true for an empty string.
  return K > 0 && InsertUnits(Pos, P, K);
}

template <class C>
bool TCustomCharBuffer<C>::Insert(int32_t Pos, const char16_t* P, int32_t N) {
  return InsertUnits(Pos, P, AddressCount(P, N));
}

template <class C>
bool TCustomCharBuffer<C>::Insert(int32_t Pos, const std::string& S) {
  return InsertUnits(Pos, S.data(), WholeCount(S));
}

template <class C>
bool TCustomCharBuffer<C>::Insert(int32_t Pos, const std::string& S, int32_t Index, int32_t N) {
  const char* P;
  const int32_t K = SliceOf(S, Index, N, P);
  return K > 0 && InsertUnits(Pos, P, K);
}

template <class C>
bool TCustomCharBuffer<C>::Insert(int32_t Pos, const char* P, int32_t N) {
  return InsertUnits(Pos, P, AddressCount(P, N));
}

template <class C>
bool TCustomCharBuffer<C>::InsertLine(int32_t Pos, const std::u16string& S) {
  return InsertUnits(Pos, S.data(), WholeCount(S), true);
}

template <class C>
bool TCustomCharBuffer<C>::InsertLine(int32_t Pos, const std::u16string& S, int32_t Index,
                                      int32_t N) {
  const char16_t* P;
  const int32_t K = SliceOf(S, Index, N, P);
  return K > 0 && InsertUnits(Pos, P, K, true);
}

template <class C>
bool TCustomCharBuffer<C>::InsertLine(int32_t Pos, const std::string& S) {
  return InsertUnits(Pos, S.data(), WholeCount(S), true);
}

template <class C>
bool TCustomCharBuffer<C>::InsertLine(int32_t Pos, const std::string& S, int32_t Index, int32_t N) {
  const char* P;
  const int32_t K = SliceOf(S, Index, N, P);
  return K > 0 && InsertUnits(Pos, P, K, true);
}

template <class C>
bool TCustomCharBuffer<C>::Prepend(char Ch) {
  // Position 1 needs Count >= 1, so prepending to an empty buffer fails and leaves it empty.
  return InsertChar(1, Ch);
}

template <class C>
bool TCustomCharBuffer<C>::Prepend(const std::string& S) {
  return Insert(1, S);
}

template <class C>
bool TCustomCharBuffer<C>::Prepend(const std::u16string& S) {
  return Insert(1, S);
}

template <class C>
bool TCustomCharBuffer<C>::Prepend(const char* P, int32_t N) {
  return Insert(1, P, N);
}

template <class C>
void TCustomCharBuffer<C>::PrependLine(const std::string& S) {
  InsertLine(1, S);
}

template <class C>
void TCustomCharBuffer<C>::PrependLine(const std::u16string& S) {
  InsertLine(1, S);
}

// --- Deleting and trimming ---

template <class C>
bool TCustomCharBuffer<C>::Delete(int32_t Index, int32_t N) {
  // No unit is moved or lost on invalid arguments; the false result is the only signal.
  if (Index < 1 || Index > Count || N < 1) return false;
  const int64_t Last = static_cast<int64_t>(Index) + N - 1;
  // A range reaching past the end is cut: Count 10, Index 8, N 5 gives Last 12, and the text
  // simply ends after unit 7.
  if (Last >= Count) {
    Count = Index - 1;
    return true;
  }
  C* At = Data.data() + (Index - 1);
  // Otherwise the tail shifts down over the removed units; for Count 10, Index 3, N 2 units 5..10
  // move to positions 3..8.
  std::copy(At + N, Data.data() + Count, At);
  Count -= N;
  return true;
}

template <class C>
bool TCustomCharBuffer<C>::DeleteFirst(int32_t N) {
  return Delete(1, N);
}

template <class C>
bool TCustomCharBuffer<C>::DeleteLast(int32_t N) {
  if (N <= 0) return false;
  Count = N > Count ? 0 : Count - N;
  return true;
}

template <class C>
void TCustomCharBuffer<C>::TrimLeft(const TSetOfChar& Chars) {
  int32_t K = 0;
  while (K < Count && InSet(Data[K], Chars)) ++K;
  if (K == 0) return;
  // One shift of the remaining units after counting the whole leading run, rather than one shift
  // per removed unit.
  std::copy(Data.data() + K, Data.data() + Count, Data.data());
  Count -= K;
}

template <class C>
void TCustomCharBuffer<C>::TrimRight(const TSetOfChar& Chars) {
  while (Count > 0 && InSet(Data[Count - 1], Chars)) --Count;
}

template <class C>
void TCustomCharBuffer<C>::Trim(const TSetOfChar& Chars) {
  TrimLeft(Chars);
  TrimRight(Chars);
}

template <class C>
void TCustomCharBuffer<C>::CollapseWhitespace(bool TrimLineStarts, bool DropInnerRuns,
                                              bool KeepLineBreaks) {
  // With KeepLineBreaks the in-line set excludes CR and LF, so they reach the line-break branch
  // below; without it they are blanks and that branch is never taken.
  const TSetOfChar& Blanks = KeepLineBreaks ? BlankInLineSet() : BlankSet();
  // SpacePending says whether the next run of blanks becomes one space; starting false drops a run
  // at the very start of the text.
  bool SpacePending = !TrimLineStarts;
  C* const P = Data.data();
  // W never passes R, so writing through P in place never overwrites a unit not yet read.
  int32_t R = 0, W = 0;
  while (R < Count) {
    const C Ch = P[R];
    if (InSet(Ch, Blanks)) {
      // Example with TrimLineStarts, without DropInnerRuns, with KeepLineBreaks: "  a  b\n c"
      // becomes "a b\nc"; a trailing run after text still leaves one space.
      if (SpacePending) P[W++] = C(' ');
      while (R < Count && InSet(P[R], Blanks)) ++R;
      SpacePending = false;
    } else if (Code(Ch) == kCR || Code(Ch) == kLF) {
      P[W++] = Ch;
      ++R;
      const unsigned Other = Code(Ch) == kCR ? kLF : kCR;
      // A CR LF or LF CR pair is kept as one break, so the run after it is judged as a line start
      // only once.
      if (R < Count && Code(P[R]) == Other) P[W++] = P[R++];
      SpacePending = !TrimLineStarts;
    } else {
      P[W++] = Ch;
      ++R;
      SpacePending = !DropInnerRuns;
    }
  }
  Count = W;
}

// --- Queries ---

template <class C>
const TSetOfChar& TCustomCharBuffer<C>::BlankSet() {
  if constexpr (std::is_same_v<C, char16_t>)
    return BlankCharsWide;
  else
    return BlankCharsAnsi;
}

template <class C>
const TSetOfChar& TCustomCharBuffer<C>::BlankInLineSet() {
  if constexpr (std::is_same_v<C, char16_t>)
    return BlankCharsInLine;
  else
    return BlankCharsInLineAnsi;
}

template <class C>
bool TCustomCharBuffer<C>::InStorage(const C* P) const {
  // std::less gives a total order even for pointers outside the storage, which the built-in
  // comparison does not guarantee; the test covers the whole storage, not only the text.
  const std::less<const C*> Before;
  return !Before(P, Data.data()) && Before(P, Data.data() + Data.size());
}

template <class C>
bool TCustomCharBuffer<C>::IsBlankUnit(C Ch) {
  const unsigned V = Code(Ch);
  // The zero unit is not in either blank set, so only IsBlank and CountNonBlank treat it as blank;
  // CountWords, which tests the set directly, counts a zero unit as part of a word.
  if (V < 128) return V == 32 || V == 0 || InSet(Ch, BlankSet());  // the common case decided early
  return InSet(Ch, BlankSet());
}

template <class C>
bool TCustomCharBuffer<C>::AtLineStart() const {
  if (Count == 0) return true;
  const unsigned Last = Code(Data[Count - 1]);
  // A trailing zero unit counts as a line start, matching TextLength, which ends the text at a
  // zero unit when WholeBuffer is false.
  return Last == 0 || Last == kLF || Last == kCR;
}

template <class C>
bool TCustomCharBuffer<C>::IsBlank() const {
  for (int32_t I = 0; I < Count; ++I)
    if (!IsBlankUnit(Data[I])) return false;
  return true;
}

template <class C>
int32_t TCustomCharBuffer<C>::CountNonBlank() const {
  int32_t N = 0;
  for (int32_t I = 0; I < Count; ++I)
    if (!IsBlankUnit(Data[I])) ++N;
  return N;
}

template <class C>
int32_t TCustomCharBuffer<C>::CountWords() const {
  const TSetOfChar& Blanks = BlankSet();
  int32_t Words = 0;
  bool InWord = false;
  for (int32_t I = 0; I < Count; ++I) {
    const bool Blank = InSet(Data[I], Blanks);
    if (!Blank && !InWord) ++Words;
    InWord = !Blank;
  }
  return Words;
}

template <class C>
int32_t TCustomCharBuffer<C>::TextLength(bool WholeBuffer) const {
  // The Data.empty() test keeps the search below off a storage that was packed to nothing.
  if (Count < 1 || Data.empty()) return 0;
  if (WholeBuffer) return Count;
  const C* P = Data.data();
  return static_cast<int32_t>(std::find(P, P + Count, C(0)) - P);
}

// --- Getters ---

template <class C>
void TCustomCharBuffer<C>::GetText(TText& S, bool WholeBuffer) const {
  S.assign(Data.data(), static_cast<size_t>(TextLength(WholeBuffer)));
}

template <class C>
void TCustomCharBuffer<C>::GetLastChars(TText& S, int32_t N, bool WholeBuffer) const {
  S.clear();
  if (N <= 0) return;
  const int32_t L = TextLength(WholeBuffer);
  const int32_t K = std::min(N, L);
  // The last K units end at L, not at Count, so with WholeBuffer false they are taken from before
  // the first zero unit.
  S.assign(Data.data() + (L - K), static_cast<size_t>(K));
}

// Explicit instantiations matching the header's extern declarations: the member templates are
// defined only in this file, so other files link against these two.
template class TCustomCharBuffer<char>;
template class TCustomCharBuffer<char16_t>;

// --- TWideCharBuffer ---

void TWideCharBuffer::AddChars(int32_t N, char Ch) {
  // The byte is converted once and the resulting unit repeated, instead of converting N times.
  TCustomCharBuffer::AddChars(N, UnitOf<char16_t>(Ch));
}

void TWideCharBuffer::AddAnsiBuffer(const char* P, int32_t N) {
  AppendUnits(P, N);
}

void TWideCharBuffer::InsertAnsiBuffer(int32_t Pos, const char* P, int32_t N) {
  InsertUnits(Pos, P, N);
}

void TWideCharBuffer::AddNameValue(const std::u16string& Name, const std::u16string& Value) {
  if (Value.empty()) return;
  BreakLineIfNeeded();
  Add(Name);
  AddChar(u'=');
  Add(Value);
}

bool TWideCharBuffer::Prepend(char16_t Ch) {
  return InsertChar(1, Ch);
}

bool TWideCharBuffer::Prepend(const char16_t* P, int32_t N) {
  return Insert(1, P, N);
}

void TWideCharBuffer::AddUtf8(const std::string& S) {
  // The string is decoded as a whole, so a multi-byte UTF-8 character becomes its UTF-16 units
  // rather than one converted unit per byte.
  Add(UTF8ToUTF16(S));
}

void TWideCharBuffer::AddLineUtf8(const std::string& S) {
  AddLine(UTF8ToUTF16(S));
}

void TWideCharBuffer::AddOnNewLineUtf8(const std::string& S) {
  AddOnNewLine(UTF8ToUTF16(S));
}

void TWideCharBuffer::AddNameValueUtf8(const std::string& Name, const std::string& Value) {
  AddNameValue(UTF8ToUTF16(Name), UTF8ToUTF16(Value));
}

bool TWideCharBuffer::InsertUtf8(int32_t Pos, const std::string& S) {
  return Insert(Pos, UTF8ToUTF16(S));
}

bool TWideCharBuffer::InsertLineUtf8(int32_t Pos, const std::string& S) {
  return InsertLine(Pos, UTF8ToUTF16(S));
}

bool TWideCharBuffer::PrependUtf8(const std::string& S) {
  return InsertUtf8(1, S);
}

void TWideCharBuffer::PrependLineUtf8(const std::string& S) {
  InsertLineUtf8(1, S);
}

void TWideCharBuffer::GetTextAnsi(std::string& S, bool WholeBuffer) const {
  std::u16string W;
  GetText(W, WholeBuffer);
  // Encoded by the library's own encoder, whereas GetTextUtf8 uses UTF16ToUTF8 on the same units.
  EncodeUtf8(S, W);
}

void TWideCharBuffer::GetTextUtf8(std::string& S, bool WholeBuffer) const {
  S = UTF16ToUTF8(std::u16string_view(Data.data(), static_cast<size_t>(TextLength(WholeBuffer))));
}

void TWideCharBuffer::GetLastCharsAnsi(std::string& S, int32_t N, bool WholeBuffer) const {
  std::u16string W;
  GetLastChars(W, N, WholeBuffer);
  EncodeUtf8(S, W);
}

void TWideCharBuffer::GetLastCharsCodePage(std::string& S, int32_t N, bool WholeBuffer) const {
  std::u16string W;
  GetLastChars(W, N, WholeBuffer);
  // Converted as a whole, so one UTF-16 character may give several bytes or a replacement.
  S = WideToSys(W);
}

void TWideCharBuffer::SaveToStream(TStream& Stream, bool AsUtf8, bool WriteBOM) const {
  // Count units are written, so zero units inside the text are saved too, regardless of the
  // WholeBuffer rule of the getters.
  WriteTextToStream(Stream, Data.data(), Count, AsUtf8, WriteBOM);
}

bool TWideCharBuffer::SaveToFile(const std::string& FileName, bool AsUtf8) const {
  return SaveTextToFile(FileName, Data.data(), Count, AsUtf8);
}

// --- TAnsiCharBuffer ---

void TAnsiCharBuffer::AddWideBuffer(const char16_t* P, int32_t N) {
  AppendUnits(P, N);
}

void TAnsiCharBuffer::InsertWideBuffer(int32_t Pos, const char16_t* P, int32_t N) {
  InsertUnits(Pos, P, N);
}

void TAnsiCharBuffer::AddConverted(const std::u16string& S) {
  // Converting the whole string keeps characters that need several bytes intact, unlike
  // AddWideBuffer, which converts unit by unit.
  Add(WideToSys(S));
}

void TAnsiCharBuffer::AddOnNewLineConverted(const std::u16string& S) {
  AddOnNewLine(WideToSys(S));
}

void TAnsiCharBuffer::AddNameValueConverted(const std::u16string& Name,
                                            const std::u16string& Value) {
  AddNameValue(WideToSys(Name), WideToSys(Value));
}

bool TAnsiCharBuffer::InsertConverted(int32_t Pos, const std::u16string& S) {
  return Insert(Pos, WideToSys(S));
}

bool TAnsiCharBuffer::InsertLineConverted(int32_t Pos, const std::u16string& S) {
  return InsertLine(Pos, WideToSys(S));
}

void TAnsiCharBuffer::SaveToStream(TStream& Stream, bool WriteBOM) const {
  // The whole text, zero units included, is copied into a string before writing.
  WriteAnsiTextToStream(Stream, std::string(Data.data(), static_cast<size_t>(Count)), WriteBOM);
}

bool TAnsiCharBuffer::SaveToFile(const std::string& FileName, bool WriteBOM) const {
  return SaveAnsiTextToFile(FileName, std::string(Data.data(), static_cast<size_t>(Count)),
                            WriteBOM);
}
