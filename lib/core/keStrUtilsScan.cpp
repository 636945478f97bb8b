/*
 * Scans char and UTF-16 text by pointer, either up to a terminating zero or within a count or end
 * pointer, to find characters, character sets, line breaks and substrings, to skip runs of a set,
 * and to read line by line. Scan functions move the pointer they receive by reference. The
 * matching Find functions copy it into Found first, so the caller's pointer stays put. Set
 * membership is by unit value. StrAllocWide, StrBufSizeWide, StrBufLenWide and StrDisposeWide
 * share a layout: a 4-byte size header sits in front of the returned UTF-16 buffer. Pointers from
 * StrAllocWide, StrNewWide and StrNewOfWide must therefore be released with StrDisposeWide.
 */
#include "keStrUtilsScan.h"

#include <cstring>
#include <new>

#include "WriteRoom.h"
#include "keCharUnits.h"
#include "keStrUtilsCase.h"

namespace {

inline unsigned Code(char C) { return UnitCode(C); }
inline unsigned Code(char16_t C) { return UnitCode(C); }
template <class C>
inline bool InSet(C Ch, const TSetOfChar& Chars) { return InSetByValue(Ch, Chars); }
inline bool IsBreak(unsigned V) { return IsLineBreakCode(V); }

inline char UpCase(char C) { return UpCaseAnsi(C); }
inline char16_t UpCase(char16_t C) { return UpCaseWide(C); }

template <class C>
bool ScanChar(C Ch, const C*& P, int32_t Count) {
  // A null P or a Count of 0 or less leaves P unchanged.
  if (!P || Count <= 0) return false;
  const C* End = P + Count;
  for (const C* Q = P; Q < End; ++Q)
    if (*Q == Ch) {
      P = Q;
      return true;
    }
  // If the character is not found, P moves one past the counted range. For example, 'x' in "abc"
  // with Count 3 leaves P at P + 3 and returns false.
  P = End;
  return false;
}

template <class C>
bool ScanCharZ(C Ch, const C*& P) {
  if (!P) return false;
  const C* Q = P;
  while (*Q != 0 && *Q != Ch) ++Q;
  P = Q;
  // P always ends on the match or on the terminator. Searching for 0 therefore stops on the
  // terminator but still returns false.
  return *Q != 0;
}

template <class C>
bool ScanCharSet(const TSetOfChar& Chars, const C*& P, int32_t Count) {
  if (!P || Count <= 0) return false;
  const C* End = P + Count;
  for (const C* Q = P; Q < End; ++Q)
    if (InSet(*Q, Chars)) {
      P = Q;
      return true;
    }
  P = End;
  return false;
}

template <class C>
bool ScanCharSetZ(const TSetOfChar& Chars, const C*& P) {
  if (!P) return false;
  const C* Q = P;
  while (*Q != 0 && !InSet(*Q, Chars)) ++Q;
  P = Q;
  return *Q != 0;
}

template <class C>
bool ScanLineBreakZ(const C*& P) {
  if (!P) return false;
  const C* Q = P;
  while (*Q != 0 && !IsBreak(Code(*Q))) ++Q;
  P = Q;
  return *Q != 0;
}

template <class C>
bool ScanLineBreak(const C*& P, const C* PEnd) {
  if (!P) return false;
  const C* Q = P;
  while (Q < PEnd && !IsBreak(Code(*Q))) ++Q;
  if (Q < PEnd) {
    P = Q;
    return true;
  }
  // If no break is found, P moves to PEnd only when PEnd lies ahead; a PEnd at or before P leaves
  // P where it was.
  if (PEnd > P) P = PEnd;
  return false;
}

template <class C>
void SkipLineBreak(const C*& P) {
  if (!P) return;
  unsigned V = Code(*P);
  if (!IsBreak(V)) return;
  ++P;
  // A break followed by the other member of the CR/LF pair counts as one break, so CR LF and LF CR
  // are each one break. LF LF is two breaks. The terminator never equals Other, so no read goes
  // past it.
  unsigned Other = V == kCR ? kLF : kCR;
  if (Code(*P) == Other) ++P;
}

template <class C>
const C* FindLineEnd(const C*& P) {
  // P itself is advanced; the returned value is the same pointer.
  if (!P) return P;
  while (*P != 0 && !IsBreak(Code(*P))) ++P;
  return P;
}

template <class S, class C>
void ReadLine(S& Line, const C*& P) {
  Line.clear();
  if (!P) return;
  const C* Start = P;
  FindLineEnd(P);
  Line.assign(Start, static_cast<size_t>(P - Start));
  // Consuming the break means repeated calls walk the text line by line. A last line without a
  // break ends on the terminator, and P stays there.
  SkipLineBreak(P);
}

template <class C>
int32_t CountLineBreaks(const C* P) {
  if (!P) return 0;
  int32_t N = 0;
  while (*P != 0) {
    // "a CR LF b LF CR c LF" counts 3, because each mixed pair is skipped as a single break.
    if (IsBreak(Code(*P))) {
      ++N;
      SkipLineBreak(P);
    } else {
      ++P;
    }
  }
  return N;
}

template <class C>
const C* SkipSetZ(const TSetOfChar& Chars, const C* P) {
  if (!P) return P;
  while (*P != 0 && InSet(*P, Chars)) ++P;
  return P;
}

template <class C>
const C* SkipSetRange(const TSetOfChar& Chars, const C* P, const C* PEnd) {
  if (!P) return P;
  while (P < PEnd && InSet(*P, Chars)) ++P;
  return P;
}

template <class S>
void SplitAtChars(const S& Str, S& Left, S& Right, const TSetOfChar& Delimiters) {
  Left.clear();
  Right.clear();
  const size_t N = Str.size();
  size_t I = 0;
  while (I < N && !InSet(Str[I], Delimiters) && Str[I] != 0) ++I;
  Left.assign(Str, 0, I);
  // Right is filled only when a delimiter was hit, and it also stops at a zero unit. "key=val"
  // split at '=' gives "key" and "val"; with no delimiter, Right is empty.
  if (I < N && InSet(Str[I], Delimiters)) {
    size_t From = I + 1;
    size_t To = From;
    while (To < N && Str[To] != 0) ++To;
    Right.assign(Str, From, To - From);
  }
}

template <class C>
int32_t StrLen(const C* P) {
  if (!P) return 0;
  const C* Q = P;
  while (*Q != 0) ++Q;
  return static_cast<int32_t>(Q - P);
}

template <class C>
const C* StrEnd(const C* P) {
  if (!P) return P;
  while (*P != 0) ++P;
  return P;
}

// The search of StrPosTextBuf and StrPos: Str is zero-terminated, SubStr has
// SubLen characters (SubLen >= 1). The terminating zero of Str never matches,
// so a match cannot reach past the end of Str.
template <class C>
const C* Search(const C* Str, const C* SubStr, int32_t SubLen, bool IgnoreCase) {
  const C First = IgnoreCase ? UpCase(SubStr[0]) : SubStr[0];
  for (const C* Q = Str; *Q != 0; ++Q) {
    C Ch = IgnoreCase ? UpCase(*Q) : *Q;
    if (Ch != First) continue;
    int32_t K = 1;
    for (; K < SubLen; ++K) {
      C A = Q[K];
      // Every later start position is even closer to the end, so the search can give up here.
      if (A == 0) return nullptr;  // the rest of Str is shorter than SubStr
      C B = SubStr[K];
      if (IgnoreCase) {
        A = UpCase(A);
        B = UpCase(B);
      }
      if (A != B) break;
    }
    if (K == SubLen) return Q;
  }
  return nullptr;
}

template <class C>
const C* StrPosTextBuf(const C* Str, const C* SubStr, int32_t SubLen, bool IgnoreCase) {
  // An empty or null SubStr counts as a match at the start of Str and returns Str, even when Str
  // is null.
  if (!Str || !SubStr || SubLen <= 0) return Str;
  return Search(Str, SubStr, SubLen, IgnoreCase);
}

template <class C>
const C* StrPos(const C* Str, const C* SubStr) {
  // Unlike StrPosTextBuf, an empty Str or SubStr gives nullptr.
  if (!Str || !SubStr || *Str == 0 || *SubStr == 0) return nullptr;
  return Search(Str, SubStr, StrLen(SubStr), false);
}

// The header holds the size of the whole block in bytes, including the header itself.
constexpr size_t kHeader = sizeof(uint32_t);

inline uint32_t HeaderOf(const char16_t* P) {
  uint32_t Size;
  std::memcpy(&Size, reinterpret_cast<const unsigned char*>(P) - kHeader, kHeader);
  return Size;
}

}  // namespace

bool ScanCharAnsi(char C, const char*& P, int32_t Count) { return ScanChar(C, P, Count); }
bool ScanCharWide(char16_t C, const char16_t*& P, int32_t Count) { return ScanChar(C, P, Count); }

bool FindCharPtrAnsi(char C, const char* P, int32_t Count, const char*& Found) {
  // Only Found moves; the caller's P is not changed.
  Found = P;
  return ScanChar(C, Found, Count);
}
bool FindCharPtrWide(char16_t C, const char16_t* P, int32_t Count, const char16_t*& Found) {
  Found = P;
  return ScanChar(C, Found, Count);
}

bool ScanCharZAnsi(char C, const char*& P) { return ScanCharZ(C, P); }
bool ScanCharZWide(char16_t C, const char16_t*& P) { return ScanCharZ(C, P); }

bool FindCharZAnsi(char C, const char* P, const char*& Found) {
  Found = P;
  return ScanCharZ(C, Found);
}
bool FindCharZWide(char16_t C, const char16_t* P, const char16_t*& Found) {
  Found = P;
  return ScanCharZ(C, Found);
}

bool ScanCharSetAnsi(const TSetOfChar& Chars, const char*& P, int32_t Count) {
  return ScanCharSet(Chars, P, Count);
}
bool ScanCharSetWide(const TSetOfChar& Chars, const char16_t*& P, int32_t Count) {
  return ScanCharSet(Chars, P, Count);
}

bool FindCharSetPtrAnsi(const TSetOfChar& Chars, const char* P, int32_t Count, const char*& Found) {
  Found = P;
  return ScanCharSet(Chars, Found, Count);
}
bool FindCharSetPtrWide(const TSetOfChar& Chars, const char16_t* P, int32_t Count,
                        const char16_t*& Found) {
  Found = P;
  return ScanCharSet(Chars, Found, Count);
}

bool ScanCharSetZAnsi(const TSetOfChar& Chars, const char*& P) { return ScanCharSetZ(Chars, P); }
bool ScanCharSetZWide(const TSetOfChar& Chars, const char16_t*& P) {
  return ScanCharSetZ(Chars, P);
}

bool FindCharSetZAnsi(const TSetOfChar& Chars, const char* P, const char*& Found) {
  Found = P;
  return ScanCharSetZ(Chars, Found);
}
bool FindCharSetZWide(const TSetOfChar& Chars, const char16_t* P, const char16_t*& Found) {
  Found = P;
  return ScanCharSetZ(Chars, Found);
}

bool ScanLineBreakZAnsi(const char*& P) { return ScanLineBreakZ(P); }
bool ScanLineBreakZWide(const char16_t*& P) { return ScanLineBreakZ(P); }

bool ScanLineBreakAnsi(const char*& P, const char* PEnd) { return ScanLineBreak(P, PEnd); }
bool ScanLineBreakWide(const char16_t*& P, const char16_t* PEnd) { return ScanLineBreak(P, PEnd); }

bool ScanLineBreakCountAnsi(const char*& P, int32_t Count) {
  if (!P || Count <= 0) return false;
  // The count is turned into an end pointer, so the rules of ScanLineBreak apply within
  // P..P+Count.
  return ScanLineBreak(P, P + Count);
}
bool ScanLineBreakCountWide(const char16_t*& P, int32_t Count) {
  if (!P || Count <= 0) return false;
  return ScanLineBreak(P, P + Count);
}

void SkipLineBreakAnsi(const char*& P) { SkipLineBreak(P); }
void SkipLineBreakWide(const char16_t*& P) { SkipLineBreak(P); }

const char* FindLineEndAnsi(const char*& P) { return FindLineEnd(P); }
const char16_t* FindLineEndWide(const char16_t*& P) { return FindLineEnd(P); }

void NextLineAnsi(const char*& P) {
  // Moves P past the current line and its break, or leaves it on the terminator.
  FindLineEnd(P);
  SkipLineBreak(P);
}
void NextLineWide(const char16_t*& P) {
  FindLineEnd(P);
  SkipLineBreak(P);
}

void ReadLineAnsi(std::string& Line, const char*& P) { ReadLine(Line, P); }
void ReadLineWide(std::u16string& Line, const char16_t*& P) { ReadLine(Line, P); }

int32_t CountLineBreaksAnsi(const char* P) { return CountLineBreaks(P); }
int32_t CountLineBreaksWide(const char16_t* P) { return CountLineBreaks(P); }

const char* SkipSetZAnsi(const TSetOfChar& Chars, const char* P) { return SkipSetZ(Chars, P); }
const char16_t* SkipSetZWide(const TSetOfChar& Chars, const char16_t* P) {
  return SkipSetZ(Chars, P);
}

const char* SkipSetCountAnsi(const TSetOfChar& Chars, const char* P, int32_t Count) {
  // A null P or a Count of 0 or less returns P unchanged.
  if (!P || Count <= 0) return P;
  return SkipSetRange(Chars, P, P + Count);
}
const char16_t* SkipSetCountWide(const TSetOfChar& Chars, const char16_t* P, int32_t Count) {
  if (!P || Count <= 0) return P;
  return SkipSetRange(Chars, P, P + Count);
}

const char* SkipSetAnsi(const TSetOfChar& Chars, const char* P, const char* PEnd) {
  return SkipSetRange(Chars, P, PEnd);
}
const char16_t* SkipSetWide(const TSetOfChar& Chars, const char16_t* P, const char16_t* PEnd) {
  return SkipSetRange(Chars, P, PEnd);
}

void SplitAtCharsAnsi(const std::string& S, std::string& Left, std::string& Right,
                      const TSetOfChar& Delimiters) {
  SplitAtChars(S, Left, Right, Delimiters);
}
void SplitAtCharsWide(const std::u16string& S, std::u16string& Left, std::u16string& Right,
                      const TSetOfChar& Delimiters) {
  SplitAtChars(S, Left, Right, Delimiters);
}

int32_t StrLenAnsi(const char* P) { return StrLen(P); }
int32_t StrLenWide(const char16_t* P) { return StrLen(P); }

const char* StrEndAnsi(const char* P) { return StrEnd(P); }
const char16_t* StrEndWide(const char16_t* P) { return StrEnd(P); }

const char* StrPosAnsi(const char* Str, const char* SubStr) { return StrPos(Str, SubStr); }
const char16_t* StrPosWide(const char16_t* Str, const char16_t* SubStr) {
  return StrPos(Str, SubStr);
}

const char* StrPosTextBufAnsi(const char* Str, const char* SubStr, int32_t SubLen,
                              bool IgnoreCase) {
  return StrPosTextBuf(Str, SubStr, SubLen, IgnoreCase);
}
const char16_t* StrPosTextBufWide(const char16_t* Str, const char16_t* SubStr, int32_t SubLen,
                                  bool IgnoreCase) {
  return StrPosTextBuf(Str, SubStr, SubLen, IgnoreCase);
}

const char* StrPosTextAnsi(const char* Str, const char* SubStr, bool IgnoreCase) {
  if (!SubStr) return Str;
  return StrPosTextBuf(Str, SubStr, StrLen(SubStr), IgnoreCase);
}
const char16_t* StrPosTextWide(const char16_t* Str, const char16_t* SubStr, bool IgnoreCase) {
  if (!SubStr) return Str;
  return StrPosTextBuf(Str, SubStr, StrLen(SubStr), IgnoreCase);
}

const char* StrPosTextOfAnsi(const char* Str, const std::string& SubStr, bool IgnoreCase) {
  if (SubStr.empty()) return Str;
  return StrPosTextBuf(Str, SubStr.data(), static_cast<int32_t>(SubStr.size()), IgnoreCase);
}
const char16_t* StrPosTextOfWide(const char16_t* Str, const std::u16string& SubStr,
                                 bool IgnoreCase) {
  if (SubStr.empty()) return Str;
  return StrPosTextBuf(Str, SubStr.data(), static_cast<int32_t>(SubStr.size()), IgnoreCase);
}

const char16_t* StrScanWide(const char16_t* P, char16_t C) {
  if (!P) return nullptr;
  for (;; ++P) {
    // C is tested before the terminator, so a C of 0 returns the terminator rather than nullptr.
    if (*P == C) return P;
    if (*P == 0) return nullptr;
  }
}

const char16_t* StrScanSetWide(const char16_t* P, const TSetOfChar& Chars) {
  if (!P) return nullptr;
  for (;; ++P) {
    // A set that contains 0 likewise returns the terminator.
    if (InSet(*P, Chars)) return P;
    if (*P == 0) return nullptr;
  }
}

const char16_t* StrScanCountWide(const char16_t* P, char16_t C, int32_t Count) {
  if (!P) return nullptr;
  if (Count <= 0) return P;
  const char16_t* End = P + Count;
  for (; P < End; ++P)
    if (*P == C) return P;
  // An unfound C gives End rather than nullptr, and a Count of 0 or less returns P.
  return End;
}

char16_t* StrAllocWide(uint32_t Len) {
  // For example, Len 5 gives 2 * 5 + 4 = 14 bytes, and the header then holds 14. The 64-bit sum is
  // checked before anything is narrowed, so a large Len cannot wrap below the limit.
  const uint64_t Size = 2 * static_cast<uint64_t>(Len) + kHeader;
  if (Size > UINT32_MAX) throw std::bad_alloc();
  auto* Block = static_cast<unsigned char*>(::operator new(static_cast<size_t>(Size)));
  const uint32_t Header = static_cast<uint32_t>(Size);
  std::memcpy(Block, &Header, kHeader);
  return reinterpret_cast<char16_t*>(Block + kHeader);
}

// This is valid only for pointers returned by StrAllocWide. For the 14-byte block it gives 10
// bytes, and StrBufLenWide gives 5 units.
uint32_t StrBufSizeWide(const char16_t* P) { return HeaderOf(P) - kHeader; }

uint32_t StrBufLenWide(const char16_t* P) { return StrBufSizeWide(P) / 2; }

void StrDisposeWide(char16_t* P) {
  if (!P) return;
  ::operator delete(reinterpret_cast<unsigned char*>(P) - kHeader);
}

char16_t* StrNewWide(const char16_t* P) {
  if (!P) return nullptr;
  const uint32_t Len = static_cast<uint32_t>(StrLen(P));
  // Len + 1 leaves room for the terminator, which the memcpy below copies together with the text.
  char16_t* R = StrAllocWide(Len + 1);
  TWriteRoom Room;
  Room.Make(R, StrBufSizeWide(R));
  Room.Check(R, (static_cast<size_t>(Len) + 1) * sizeof(char16_t));
  std::memcpy(R, P, (static_cast<size_t>(Len) + 1) * sizeof(char16_t));
  return R;
}

char16_t* StrNewOfWide(const std::u16string& S) {
  // An empty S gives nullptr, whereas StrNewWide of an empty zero-terminated text gives a one-unit
  // buffer.
  if (S.empty()) return nullptr;
  // This guard keeps S.size() + 1 within 32 bits before it is passed on; StrAllocWide then applies
  // its own size limit.
  if (S.size() >= UINT32_MAX) throw std::bad_alloc();
  char16_t* R = StrAllocWide(static_cast<uint32_t>(S.size() + 1));
  TWriteRoom Room;
  Room.Make(R, StrBufSizeWide(R));
  Room.Check(R, (S.size() + 1) * sizeof(char16_t));
  std::memcpy(R, S.data(), S.size() * sizeof(char16_t));
  // S.data() is copied without its terminator, so the zero is written separately.
  R[S.size()] = 0;
  return R;
}

char16_t* StrMoveWide(char16_t* Dest, const char16_t* Source, int32_t Count) {
  if (Count > 0 && Dest && Source)
    std::memmove(Dest, Source, static_cast<size_t>(Count) * sizeof(char16_t));
  return Dest;
}
