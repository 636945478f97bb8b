#include "keHDocReaderParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>

#include "keConvEncodingConvert.h"
#include "keHDocBytes.h"
#include "keHDocUtilsEntities.h"
#include "keHDocUtilsScan.h"

namespace {

// --- Units of either kind: UTF-16 text, or the bytes of ASCII or UTF-8 text --------------
// Every character class of markup is ASCII but for the blanks U+0085 and
// U+00A0, two bytes each in UTF-8; a byte of a multi-byte character is never
// an ASCII byte, so byte text is scanned byte by byte.

inline unsigned Code(char16_t C) { return C; }
inline unsigned Code(char C) { return static_cast<unsigned char>(C); }

// Classes of bytes, for the scanning loops over byte text.
enum : uint8_t {
  bcBlank = 1,      // TAB, LF, VT, FF, CR, space
  bcC2 = 2,         // the first byte of U+0085 and U+00A0
  bcTagName = 4,    // ends a tag name (besides blanks)
  bcAttrName = 8,   // ends an attribute name (besides blanks and "?" of a special tag)
  bcCloser = 16,    // may follow a closing quote (besides blanks)
  bcTagStart = 32,  // may follow "<" in a tag
  bcValueStop = 64, // ends a run of a quoted value: NUL, LF, CR and both quotes
  bcTextStop = 128, // ends a run of text: NUL, "<", "&" and "-" (of "-->")
};
// Bytes that never end a name: letters, digits, "-", "_", ":" and ".".
constexpr std::array<bool, 256> MakeNameBytes() {
  std::array<bool, 256> T{};
  for (int C = 0; C < 256; ++C)
    T[C] = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' || C == '_' ||
           C == ':' || C == '.';
  return T;
}
constexpr std::array<bool, 256> NameBytes = MakeNameBytes();
// Bytes that end a quoted value's run of bytes taken as they are: both
// quotes, "&", controls (NUL, TAB, LF, CR ...) and bytes from 80 hex on.
constexpr std::array<bool, 256> MakeNotPlainBytes() {
  std::array<bool, 256> T{};
  for (int C = 0; C < 256; ++C) T[C] = C < 0x20 || C >= 0x80 || C == '"' || C == '\'' || C == '&';
  return T;
}
constexpr std::array<bool, 256> NotPlainBytes = MakeNotPlainBytes();

constexpr std::array<uint8_t, 256> MakeByteClasses() {
  std::array<uint8_t, 256> T{};
  for (int C : {9, 10, 11, 12, 13, 32}) T[C] |= bcBlank;
  T[0xC2] |= bcC2;
  for (int C : {0, int('/'), int('>')}) T[C] |= bcTagName;
  for (int C : {0, int('/'), int('='), int('>')}) T[C] |= bcAttrName;
  for (int C : {int('/'), int('<'), int('>'), int('?')}) T[C] |= bcCloser;
  for (int C : {int('!'), int('#'), int('/'), int('?')}) T[C] |= bcTagStart;
  for (int C = 'A'; C <= 'Z'; ++C) T[C] |= bcTagStart;
  for (int C = 'a'; C <= 'z'; ++C) T[C] |= bcTagStart;
  for (int C : {0, 10, 13, int('"'), int('\'')}) T[C] |= bcValueStop;
  for (int C : {0, int('<'), int('&'), int('-')}) T[C] |= bcTextStop;
  return T;
}
constexpr std::array<uint8_t, 256> ByteClasses = MakeByteClasses();
// The length of the blank at P in units; 0 when there is none.
inline int BlankAt(const char16_t* P) { return IsMarkupBlank(*P) ? 1 : 0; }
inline int BlankAt(const char* P) {
  const uint8_t K = ByteClasses[Code(*P)];
  if (K & bcBlank) return 1;
  return (K & bcC2) && (Code(P[1]) == 0x85 || Code(P[1]) == 0xA0) ? 2 : 0;
}
// A byte of one of the classes, or a blank.
inline bool IsByteOrBlank(const char* P, uint8_t Class) {
  const uint8_t K = ByteClasses[Code(*P)];
  return (K & (Class | bcBlank)) || ((K & bcC2) && (Code(P[1]) == 0x85 || Code(P[1]) == 0xA0));
}
template <class Ch>
inline void SkipBlanks(const Ch*& P) {
  while (const int N = BlankAt(P)) P += N;
}

template <class Ch>
bool IsKeywordEnd(const Ch* P) {
  return *P == 0 || BlankAt(P) || *P == '[' || *P == ']';
}
template <class Ch>
bool IsTagNameEnd(const Ch* P) {
  if constexpr (std::is_same_v<Ch, char>) return IsByteOrBlank(P, bcTagName);
  return *P == 0 || *P == '/' || *P == '>' || BlankAt(P);
}
template <class Ch>
bool IsAttrNameEnd(const Ch* P, bool Special) {
  if constexpr (std::is_same_v<Ch, char>) return IsByteOrBlank(P, bcAttrName) || (Special && *P == '?');
  return *P == 0 || *P == '/' || *P == '=' || *P == '>' || (Special && *P == '?') || BlankAt(P);
}
template <class Ch>
bool IsValueCloser(const Ch* P) {
  if constexpr (std::is_same_v<Ch, char>) return IsByteOrBlank(P, bcCloser);
  return *P == '/' || *P == '<' || *P == '>' || *P == '?' || BlankAt(P);
}
template <class Ch>
bool IsTagStart(Ch C) {
  return Code(C) < 0x100 && (ByteClasses[Code(C)] & bcTagStart);
}
inline bool IsHexDigit(unsigned C) {
  return IsAsciiDigit(static_cast<char16_t>(C)) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

// C with a..z raised to A..Z (without a branch).
inline char RaiseAscii(char C) {
  const auto U = static_cast<unsigned char>(C);
  return static_cast<char>(U - (static_cast<unsigned>(U - 'a') < 26u ? 32 : 0));
}
void RaiseAscii(std::string& S) {
  for (char& C : S) C = RaiseAscii(C);
}

// Out := the units P..E in UTF-8 with a..z raised (or as written).
void NameOf(std::string& Out, const char16_t* P, const char16_t* E, bool Raise) {
  const size_t N = static_cast<size_t>(E - P);
  Out.resize(N);
  char* D = Out.data();
  for (size_t I = 0; I < N; ++I) {
    const char16_t C = P[I];
    if (C >= 0x80) {  // not ASCII: the encoder's way
      EncodeUtf8(Out, std::u16string_view(P, N));
      break;
    }
    D[I] = static_cast<char>(C);
  }
  if (Raise) RaiseAscii(Out);
}
// Bytes read in place are UTF-8 already (copied and raised in one loop).
void NameOf(std::string& Out, const char* P, const char* E, bool Raise) {
  const auto N = static_cast<size_t>(E - P);
  if (!Raise) {
    Out.assign(P, N);
    return;
  }
  Out.resize(N);
  char* const D = Out.data();
  for (size_t I = 0; I < N; ++I) D[I] = RaiseAscii(P[I]);
}

// Appending the units P..E as UTF-16 (bytes decoded).
void AppendUnits(TWideCharBuffer& B, const char16_t* P, const char16_t* E) {
  B.AddBuffer(P, static_cast<int32_t>(E - P));
}
void AppendUnits(TWideCharBuffer& B, const char* P, const char* E, const char* TextEnd = nullptr) {
  const auto N = static_cast<int32_t>(E - P);
  if (N == 0) return;
#if defined(__SSE2__)
  if (TextEnd != nullptr && N >= 16) {
    // Long runs (comments, texts): sixteen bytes of ASCII widened at once,
    // then the characters after them. A run of N bytes gives at most N
    // units, and a store starts before the run's last unit: the room is N
    // units and the sixteen a store may write beyond them. E stands on a
    // character boundary (the text is well formed UTF-8).
    constexpr int32_t Beyond = 16;
    if (B.Capacity() <= B.Count + N + Beyond) B.EnsureCapacity(B.Count + N + Beyond);
    char16_t* const Start = B.Data.data() + B.Count;
    const TWriteRoom Room = B.RoomAfterText(N + Beyond);
    const TReadSpan Text(P, TextEnd + 1);
    char16_t* Out = Start;
    while (P < E) {
      if (TextEnd - P >= 16) {
        const __m128i X = HDocLoad(P, Text);
        Room.Check(Out, 32);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm_unpacklo_epi8(X, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 8), _mm_unpackhi_epi8(X, _mm_setzero_si128()));
        const auto High = static_cast<unsigned>(_mm_movemask_epi8(X));
        const auto K = std::min<ptrdiff_t>(High != 0 ? __builtin_ctz(High) : 16, E - P);
        P += K;
        Out += K;
        if (P >= E || High == 0) continue;
        if (TextEnd - P >= 16 && Code(*P) >= 0xC2 && Code(*P) <= 0xDF) {
          // Two-byte characters, eight at a time (a run of them ends before
          // E), and the words of them after a space each.
          for (;;) {
            const unsigned Pairs = HDocDecodePairs(P, Out, Room, Text);
            P += 2 * Pairs;
            Out += Pairs;
            if (!(P + 1 < E && TextEnd - P >= 17 && P[0] == ' ' && Code(P[1]) >= 0xC2 && Code(P[1]) <= 0xDF)) break;
            Room.Check(Out, 2);
            *Out++ = u' ';
            ++P;
          }
          continue;
        }
      }
      // A character of three or four bytes, or the last bytes of the text.
      const size_t Len = Code(*P) < 0x80 ? 1 : Code(*P) < 0xE0 ? 2 : Code(*P) < 0xF0 ? 3 : 4;
      Room.Check(Out, Len < 4 ? 2 : 4);
      Out += DecodeUtf8Units(Out, P, Len);
      P += Len;
    }
    B.Count += static_cast<int32_t>(Out - Start);
    return;
  }
#endif
  if (B.Capacity() <= B.Count + N) B.EnsureCapacity(B.Count + N);
  // Runs are short: their ASCII is widened here, the rest left to the
  // decoder (at most a unit a byte).
  char16_t* Out = B.Data.data() + B.Count;
  const TWriteRoom Room = B.RoomAfterText(N);
  int32_t I = 0;
  for (; I < N && Code(P[I]) < 0x80; ++I) Out[I] = static_cast<char16_t>(P[I]);
  int32_t Units = I;
  if (I < N) {
    Room.Check(Out + I, 2 * static_cast<size_t>(N - I));
    Units += static_cast<int32_t>(DecodeUtf8Units(Out + I, P + I, static_cast<size_t>(N - I)));
  }
  B.Count += Units;
}
void AppendUnit(TWideCharBuffer& B, char16_t C) {
  if (B.Capacity() <= B.Count + 1) B.EnsureCapacity(B.Count + 1);
  B.Data[static_cast<size_t>(B.Count++)] = C;
}

// After a hand-over: what the handler left is emptied for the next token; a
// new one replaces what it took.
template <class T>
void Recycle(std::unique_ptr<T>& Obj) {
  if (Obj)
    Obj->Clear();
  else
    Obj = std::make_unique<T>();
}

bool SameAscii(const std::u16string& S, std::string_view Upper) {
  if (S.size() != Upper.size()) return false;
  for (size_t I = 0; I < S.size(); ++I) {
    char16_t C = S[I];
    if (C >= u'a' && C <= u'z') C = static_cast<char16_t>(C - 32);
    if (C != static_cast<unsigned char>(Upper[I])) return false;
  }
  return true;
}

}  // namespace

// --- The scanner -----------------------------------------------------------------------------

// Comments, tags and text runs over units of either kind; conditional and
// CDATA tags over UTF-16 text only (ParseConditional). The parser's fields
// of the unit kind hold the position, so that handlers see it move.
template <class Ch>
class TMarkupScan {
 public:
  explicit TMarkupScan(THTextParser& Parser) : FP(Parser) {}

  // The main loop; false (bytes only) when it stopped at a conditional or
  // CDATA tag, with the position on its "<".
  bool Run();

 private:
  static constexpr bool Bytes = std::is_same_v<Ch, char>;
  const Ch*& Position() {
    if constexpr (Bytes) return FP.FBytePosition; else return FP.FPosition;
  }
  const Ch*& TokenStart() {
    if constexpr (Bytes) return FP.FByteTokenStart; else return FP.FTokenStart;
  }
  const Ch* End() const {
    if constexpr (Bytes) return FP.FByteEnd; else return FP.FEnd;
  }
  const Ch*& NoCommentEndFrom() {
    if constexpr (Bytes) return FP.FNoByteCommentEndFrom; else return FP.FNoCommentEndFrom;
  }
  const Ch*& NoGreaterFrom() {
    if constexpr (Bytes) return FP.FNoByteGreaterFrom; else return FP.FNoGreaterFrom;
  }
  void SetTokenLength(const Ch* P) { FP.FTokenLength = static_cast<int32_t>(P - TokenStart()); }

  void ParseComment();
  void ParseTag();
  void ReadAttributes();
  bool ReadPlainAttributes(const char*& P, bool Special);
  void ParseTextRun();
  void AddReference(const Ch*& P, THTextData& Text);

  THTextParser& FP;
  // The tag's list was made by ReadPlainAttributes.
  bool FMade = false;
};

// Where Mark (ASCII, zero-terminated) first stands from From on, before the
// first zero unit; null when nowhere. NoneFrom remembers a search that found
// nothing: the text does not change while it is parsed.
template <class Ch>
const Ch* FindMark(const Ch* From, const char* Mark, const Ch*& NoneFrom) {
  if (NoneFrom != nullptr && From >= NoneFrom) return nullptr;
  if constexpr (std::is_same_v<Ch, char>) {
    if (const char* Q = std::strstr(From, Mark)) return Q;
    NoneFrom = From;
    return nullptr;
  }
  const std::string_view M(Mark);
  for (const Ch* Q = From; *Q != 0; ++Q) {
    size_t I = 0;
    while (I < M.size() && Code(Q[I]) == static_cast<unsigned char>(M[I])) ++I;
    if (I == M.size()) return Q;
  }
  NoneFrom = From;
  return nullptr;
}

template <class Ch>
bool TMarkupScan<Ch>::Run() {
  while (Position() < End() && *Position() != 0) {
    TokenStart() = Position();
    FP.FTokenLength = 0;
    const Ch* Q = Position();
    if (Q[0] == '<' && Q[1] == '!') {
      if (Q[2] == '[' || (Q[2] == '-' && Q[3] == '-' && Q[4] == '[')) {
        if constexpr (Bytes) return false;
        else if (FP.ParseConditional()) continue;
      }
      if (Q[2] == '-' && Q[3] == '-') {
        ParseComment();
        continue;
      }
    }
    if (Q[0] == '<' && IsTagStart(Q[1]))
      ParseTag();
    else
      ParseTextRun();
  }
  return true;
}

// --- Comments ------------------------------------------------------------------------

template <class Ch>
void TMarkupScan<Ch>::ParseComment() {
  FP.FTokenKind = pitComment;
  const Ch* const Body = Position() + 4;
  if (FP.Options.Has(poParseInComments)) {
    FP.FInComment = true;
    Position() = Body;
    return;
  }
  const Ch* BodyEnd = Body;
  if (const Ch* E = FindMark(Body, "-->", NoCommentEndFrom())) {
    BodyEnd = E;
    Position() = E + 3;
  } else if (const Ch* G = FindMark(Body, ">", NoGreaterFrom())) {
    BodyEnd = G;
    Position() = G + 1;
  } else {
    Position() = Body;
  }
  SetTokenLength(Position());
  if (BodyEnd == Body || !FP.OnComment) return;
  if constexpr (Bytes) {
    FP.FBody.Clear();
    AppendUnits(FP.FBody, Body, BodyEnd, End());
    FP.OnComment(FP, FP.FBody.Data.data(), FP.FBody.Count);
  } else {
    FP.OnComment(FP, Body, static_cast<int32_t>(BodyEnd - Body));
  }
}

// --- Tags ------------------------------------------------------------------------------

template <class Ch>
void TMarkupScan<Ch>::ParseTag() {
  FP.FTokenKind = pitTag;
  const Ch* P = Position() + 1;
  FP.FTagType = ttOpen;
  if (*P == '/') {
    FP.FTagType = ttClose;
    ++P;
  } else if (*P == '?') {
    FP.FTagType = ttSpecial;
    ++P;
  }
  const Ch* NameStart = P;
  if constexpr (Bytes)
    while (NameBytes[Code(*P)]) ++P;
  while (!IsTagNameEnd(P)) ++P;
  NameOf(FP.FTagName, NameStart, P, true);
  if constexpr (Bytes) {
    // The kind of the tag, for the shapes of its attributes: its type and
    // name (the first eight bytes and the length) and the last tag's.
    const auto N = static_cast<size_t>(P - NameStart);
    uint64_t Name = 0;
    if (FP.FByteEnd - NameStart >= 8) {
      std::memcpy(&Name, NameStart, 8);
      if (N < 8) Name &= (uint64_t{1} << (8 * N)) - 1;
    }
    Name = (Name ^ (N << 56) ^ FP.FTagType) * 0x9E3779B97F4A7C15u;
    FP.FTagKind = (Name ^ (FP.FLastTagName >> 29) ^ (FP.FLastTagName << 7)) | 1;
    FP.FLastTagName = Name;
  }
  Position() = P;
  if (const int Blank = BlankAt(P)) {
    bool DoParse = true;
    if (FP.OnParseAttributes) FP.OnParseAttributes(FP, FP.FTagName, DoParse);
    if (DoParse) {
      Position() += Blank;
      ReadAttributes();
    } else {
      while (*Position() != 0 && *Position() != '<' && *Position() != '>') ++Position();
    }
    P = Position();
  }
  if (*P == '/') {
    FP.FTagType = ttSingle;
    ++P;
  }
  if (FP.FTagType == ttSpecial && *P == '?') ++P;
  if (*P == '>') ++P;
  Position() = P;
  SetTokenLength(P);
  // The list a handler left last time takes the attributes, else a new one.
  std::unique_ptr<TTagAttributeList>& List = FP.FAttributes;
  const bool Any = FMade || !FP.FPacker.Empty();
  if (Any && !FMade) {
    if (List)
      List->Refill(FP.FPacker);
    else
      List = FP.FPacker.Make(FP.Arena);
  }
  FMade = false;
  if (!FP.OnTag) return;
  if (Any) {
    FP.OnTag(FP, FP.FTagName, FP.FTagType, List);
  } else {
    std::unique_ptr<TTagAttributeList> None;
    FP.OnTag(FP, FP.FTagName, FP.FTagType, None);
  }
}

// --- Attributes ---------------------------------------------------------------------

// The value that starts at P (after "=" and blanks), appended to Value; P
// ends after it. True when it may hold a reference.
template <class Ch>
bool ReadQuotedValue(const Ch*& P, TWideCharBuffer& Value) {
  const Ch Quote = *P++;
  const int32_t Start = Value.Count;
  bool Amp = false;
  for (;;) {
    const Ch* Run = P;
    if constexpr (std::is_same_v<Ch, char>) {
      for (;; ++P) {
        if (!(ByteClasses[Code(*P)] & bcValueStop)) {
          Amp |= *P == '&';
          continue;
        }
        if (*P == 0 || *P == 13 || *P == 10 || *P == Quote) break;
      }
    } else {
      for (; *P != 0 && *P != 13 && *P != 10 && *P != Quote; ++P) Amp |= *P == '&';
    }
    AppendUnits(Value, Run, P);
    if (*P == 0) return Amp;
    if (*P == Quote) {
      if (IsValueCloser(P + 1)) {
        ++P;
        return Amp;
      }
      AppendUnit(Value, static_cast<char16_t>(Quote));
      ++P;
      if (*P == Quote) ++P;
      continue;
    }
    // A line break inside the value: one space, blanks after it dropped.
    if (Value.Count == Start || Value.LastChar() != u' ') AppendUnit(Value, u' ');
    SkipBlanks(P);
  }
}

template <class Ch>
bool ReadUnquotedValue(const Ch*& P, bool Special, TWideCharBuffer& Value) {
  const Ch* Start = P;
  bool Amp = false;
  while (*P != 0 && !BlankAt(P) && *P != '<' && *P != '>' && !((*P == '/' || (Special && *P == '?')) && P[1] == '>'))
    Amp |= *P++ == '&';
  AppendUnits(Value, Start, P);
  return Amp;
}

// Decodes the references of the value that Values holds from From on.
void DecodeValueReferences(TWideCharBuffer& Values, int32_t From, TWideCharBuffer& Scratch) {
  const char16_t* V = Values.Data.data() + From;
  if (std::find(V, V + (Values.Count - From), u'&') == V + (Values.Count - From)) return;
  Scratch.Clear();
  DecodeEntities(V, Values.Count - From, Scratch);
  Values.Count = From;
  Values.AddBuffer(Scratch.Data.data(), Scratch.Count);
}

// Reads the attributes of a tag from P on (after its name and the blank) up
// to the unit that ends them, where P stops, each into Packer (its
// references decoded through Scratch).
template <class Ch>
void ReadAttributeList(const Ch*& P, bool Special, TTagAttributeList::TPacker& Packer, TWideCharBuffer& Scratch) {
  auto AtEnd = [Special](Ch C) { return C == 0 || C == '/' || C == '<' || C == '>' || (Special && C == '?'); };
  TWideCharBuffer& Values = Packer.Values();
  while (!AtEnd(*P)) {
    SkipBlanks(P);
    if (AtEnd(*P)) break;
    const Ch* NameStart = P;
    if constexpr (std::is_same_v<Ch, char>)
      while (NameBytes[Code(*P)]) ++P;
    while (!IsAttrNameEnd(P, Special)) ++P;
    const Ch* NameEnd = P;
    SkipBlanks(P);
    bool Amp = false;  // the value may hold a reference
    if (*P == '=') {
      ++P;
      SkipBlanks(P);
      if (*P == '"' || *P == '\'')
        Amp = ReadQuotedValue(P, Values);
      else
        Amp = ReadUnquotedValue(P, Special, Values);
    }
    if (NameEnd > NameStart) {
      if (Amp) DecodeValueReferences(Values, Packer.ValueStart(), Scratch);
      if constexpr (std::is_same_v<Ch, char>) {
        Packer.Add(std::string_view(NameStart, static_cast<size_t>(NameEnd - NameStart)));
      } else {
        std::string Name;
        NameOf(Name, NameStart, NameEnd, false);
        Packer.Add(Name);
      }
    } else {
      Packer.DropValue();
    }
    SkipBlanks(P);
  }
}

template <class Ch>
void TMarkupScan<Ch>::ReadAttributes() {
  const Ch* P = Position();
  const bool Special = FP.FTagType == ttSpecial;
  if constexpr (Bytes) {
    if (!FP.FAttributes && ReadPlainAttributes(P, Special)) {
      Position() = P;
      return;
    }
  }
  ReadAttributeList(P, Special, FP.FPacker, FP.FValueBuffer);
  Position() = P;
}

namespace {

// --- The common attribute form, read in place --------------------------------------------
// The values of a tag's attributes are written in packed form at the tip of
// an arena, then the places of the values, the entries of the names and the
// names (unless it shares those of another tag), then the list is made (see
// ReadPlainAttributes). The writing position is a local of the reader,
// handed in and back: kept so, it stays in a register, while a member would
// be read again after every store of bytes (which could change it, for all
// the compiler knows).

// The tip of an arena written at. Each pass of a writer asks for the room
// it may fill at most (Room, UpToLimit); that room, not the block's end, is
// what its stores are checked against (Made).
class TTipWriter {
 public:
  explicit TTipWriter(THDocArena& Arena) : FArena(Arena), FBase(Arena.Tip()), FLimit(Arena.TipEnd()) {}
  // Where the writing started (it moves when the tip does).
  [[nodiscard]] char* Start() const { return FBase; }
  [[nodiscard]] uint32_t Offset(const char* Out) const { return static_cast<uint32_t>(Out - FBase); }
  // The end of the room there is now.
  [[nodiscard]] const char* Limit() const { return FLimit; }
  // Out, with room for Need more bytes there.
  char* Room(char* Out, size_t Need) {
    if (static_cast<size_t>(FLimit - Out) < Need) Out = Grow(Out, Need);
    FMade.Make(Out, Need);
    return Out;
  }
  // The room from Out up to the end of the room there is now.
  void UpToLimit(const char* Out) { FMade.Make(Out, static_cast<size_t>(FLimit - Out)); }
  // The room the last pass asked for.
  [[nodiscard]] const TWriteRoom& Made() const { return FMade; }

 private:
  char* Grow(char* Out, size_t Need) {
    const auto Used = static_cast<size_t>(Out - FBase);
    FBase = FArena.GrowTip(Used, std::max(Need, Used) + 1024);
    FLimit = FArena.TipEnd();
    return FBase + Used;
  }
  THDocArena& FArena;
  char* FBase;
  const char* FLimit;
  TWriteRoom FMade;
};

#if defined(__SSE2__)
// The sixteen bytes X widened to sixteen units at Out.
inline void StoreWidened(const TWriteRoom& Room, char* Out, __m128i X) {
  Room.Check(Out, 32);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm_unpacklo_epi8(X, _mm_setzero_si128()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 16), _mm_unpackhi_epi8(X, _mm_setzero_si128()));
}
#endif

inline void PutUnit(const TWriteRoom& Room, char*& Out, unsigned U) {
  Room.Check(Out, 2);
  const auto C = static_cast<char16_t>(U);
  std::memcpy(Out, &C, 2);
  Out += 2;
}

// The Len bytes of a name at Name written at Out (room for Len + 16 bytes
// made), a short one in sixteen bytes (what follows it is written over). End:
// the text's terminating zero byte.
inline void PutName(const TWriteRoom& Room, char* Out, const char* Name, size_t Len, const char* End) {
  if (Len <= 16 && End - Name >= 16) {
    Room.Check(Out, 16);
    std::memcpy(Out, Name, 16);
  } else {
    Room.Check(Out, Len);
    std::memcpy(Out, Name, Len);
  }
}

// A value of the Len ASCII bytes at V, none of them "&" or a control, widened:
// the room it needs (the last store of sixteen starts before the last byte).
inline size_t AsciiRoom(size_t Len) { return 2 * Len + 32; }
inline char* PutAscii(const TWriteRoom& Room, char* Out, const char* V, size_t Len, const char* End) {
  char* const To = Out + 2 * Len;
#if defined(__SSE2__)
  const TReadSpan Text(V, End + 1);
#endif
  for (const char* const E = V + Len; V < E;) {
#if defined(__SSE2__)
    if (End - V >= 16) {
      StoreWidened(Room, Out, HDocLoad(V, Text));
      V += 16;
      Out += 32;
      continue;
    }
#endif
    PutUnit(Room, Out, Code(*V++));
  }
  return To;
}

// The two-byte characters in a row from V on (at least one; at most eight
// here), decoded at Out (HDocPairsStore bytes of room); returns where they
// end. The text is well formed UTF-8: a lead byte is followed by a
// continuation byte.
inline const char* PutPairs(const TWriteRoom& Room, char*& Out, const char* V, const char* End) {
#if defined(__SSE2__)
  if (End - V >= 16) {
    const unsigned N = HDocDecodePairs(V, Out, Room, TReadSpan(V, End + 1));
    Out += 2 * N;
    return V + 2 * N;
  }
#endif
  int32_t Run = 0;
  do {
    PutUnit(Room, Out, (Code(V[0]) & 0x1F) << 6 | (Code(V[1]) & 0x3F));
    V += 2;
  } while (++Run < 8 && Code(*V) >= 0xC2 && Code(*V) <= 0xDF);
  return V;
}

struct TDecodedValue {
  char* Out;
  const char* Next;  // after the closing quote
  bool Ok;
};

// What one pass of PutDecoded may write, in bytes: sixteen bytes widened
// (32), or the units of the fifteen at most before the byte that ends the
// step (30) and then the most that byte starts: a reference (at most
// MaxReferenceUnits units), a character of three or four bytes (two units)
// or two-byte characters in a row (a store of HDocPairsStore bytes) and up
// to DecodedWords more words of them after a space each (a unit and a store
// each).
constexpr size_t DecodedBeforeStop = 30, DecodedWords = 2;
constexpr size_t DecodedPass = DecodedBeforeStop + std::max({2 * static_cast<size_t>(MaxReferenceUnits), size_t{4},
                                                              HDocPairsStore + DecodedWords * (2 + HDocPairsStore)});
static_assert(DecodedPass >= 32);

// The value from V on up to its closing Quote, its references and characters
// beyond ASCII decoded. Not Ok for a value of another form: one that holds a
// zero byte or a line break, or a quote that is not followed by what may
// follow a closing one.
TDecodedValue PutDecoded(TTipWriter& W, char* Out, const char* V, char Quote, const char* End) {
#if defined(__SSE2__)
  // The quote in every byte (made in a register: a byte stored and read
  // back as a vector would wait for the store).
  const __m128i QuoteBytes =
      _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(0x01010101u * static_cast<unsigned char>(Quote))), 0);
  const TReadSpan Text(V, End + 1);
#endif
  for (;;) {
    // Sixteen units at a time, a reference, or two-byte characters.
    Out = W.Room(Out, DecodedPass);
    const TWriteRoom& Room = W.Made();
#if defined(__SSE2__)
    if (End - V >= 16) {
      // Sixteen bytes widened at once, up to the first that ends the run:
      // the quote, "&", one from 80 hex on (compared with sign they are
      // negative) or below 0E hex (NUL, LF, CR; TAB, VT and FF too).
      const __m128i X = HDocLoad(V, Text);
      const __m128i Stop =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(X, QuoteBytes), _mm_cmpeq_epi8(X, _mm_set1_epi8('&'))),
                       _mm_cmplt_epi8(X, _mm_set1_epi8(14)));
      StoreWidened(Room, Out, X);
      const auto M = static_cast<unsigned>(_mm_movemask_epi8(Stop));
      if (M == 0) {
        V += 16;
        Out += 32;
        continue;
      }
      const auto K = static_cast<unsigned>(__builtin_ctz(M));
      V += K;
      Out += 2 * K;
    } else
#endif
    {
      // Fewer than sixteen bytes before the text's end (or no vectors):
      // fifteen units at most a pass.
      unsigned N = 0;
      for (unsigned C; N < 15 && (C = Code(*V)) != Code(Quote) && C != '&' && C >= 14 && C < 0x80; ++V, ++N)
        PutUnit(Room, Out, C);
      if (N == 15) continue;
    }
    const unsigned C = Code(*V);
    if (C == Code(Quote)) return {Out, V + 1, IsValueCloser(V + 1)};
    if (C == '&') {
      const char* R = V;  // (V itself stays in a register)
      Room.Check(Out, 2 * static_cast<size_t>(MaxReferenceUnits));
      Out += 2 * DecodeReference(R, End, reinterpret_cast<char16_t*>(Out), {}, 0);
      V = R;
    } else if (C >= 0xC2 && C <= 0xDF) {
      // Two-byte characters (Cyrillic) in a row, and up to DecodedWords
      // more words of them after a space each; the text is well formed
      // UTF-8 (checked before it is read in place).
      V = PutPairs(Room, Out, V, End);
      for (size_t Words = 0; Words < DecodedWords && V[0] == ' ' && Code(V[1]) >= 0xC2 && Code(V[1]) <= 0xDF;
           ++Words) {
        PutUnit(Room, Out, ' ');
        V = PutPairs(Room, Out, V + 1, End);
      }
    } else if (C >= 0xE0) {
      const size_t Len = C < 0xF0 ? 3 : 4;
      Room.Check(Out, 2 * (Len - 2));
      Out += 2 * DecodeUtf8Units(reinterpret_cast<char16_t*>(Out), V, Len);
      V += Len;
    } else if (C == 9 || C == 11 || C == 12) {
      PutUnit(Room, Out, C);
      ++V;
    } else {
      return {Out, V, false};  // NUL, LF or CR
    }
  }
}

// The number of name bytes (NameBytes) from P on; End: the text's
// terminating zero byte, which ends the run.
inline size_t NameRun(const char* P, const char* End) {
  const char* R = P;
#if defined(__SSE2__)
  // Sixteen at a time: the end of a run of varying length costs no
  // foreseen branch.
  const TReadSpan Text(P, End + 1);
  for (; End - R >= 16; R += 16) {
    const __m128i X = HDocLoad(R, Text);
    const __m128i Name = _mm_or_si128(
        _mm_or_si128(HDocBytesInRange(_mm_or_si128(X, _mm_set1_epi8(0x20)), 'a', 'z'),
                     HDocBytesInRange(X, '0', ':')),
        _mm_or_si128(HDocBytesInRange(X, '-', '.'), _mm_cmpeq_epi8(X, _mm_set1_epi8('_'))));
    if (const unsigned Other = ~static_cast<unsigned>(_mm_movemask_epi8(Name)) & 0xFFFFu)
      return static_cast<size_t>(R - P) + static_cast<unsigned>(__builtin_ctz(Other));
  }
#endif
  while (NameBytes[Code(*R)]) ++R;
  return static_cast<size_t>(R - P);
}

// The number of bytes of a quoted value from P on that are taken as they
// are: up to one of NotPlainBytes (the terminating zero byte is one).
inline size_t PlainRun(const char* P, const char* End) {
  const char* R = P;
#if defined(__SSE2__)
  const TReadSpan Text(P, End + 1);
  for (; End - R >= 16; R += 16) {
    const __m128i X = HDocLoad(R, Text);
    const auto Is = [&X](char C) { return _mm_cmpeq_epi8(X, _mm_set1_epi8(C)); };
    // Below 20 hex or (compared with sign) from 80 hex on, quotes and "&".
    const __m128i Stop = _mm_or_si128(_mm_or_si128(Is('"'), Is('\'')),
                                      _mm_or_si128(Is('&'), _mm_cmplt_epi8(X, _mm_set1_epi8(0x20))));
    if (const auto Bits = static_cast<unsigned>(_mm_movemask_epi8(Stop)))
      return static_cast<size_t>(R - P) + static_cast<unsigned>(__builtin_ctz(Bits));
  }
#endif
  while (!NotPlainBytes[Code(*R)]) ++R;
  return static_cast<size_t>(R - P);
}

inline bool EndsAttributes(char C, bool Special) {
  return C == 0 || C == '/' || C == '<' || C == '>' || (Special && C == '?');
}

// The count of a part's Steady after a value that kept its length or not
// (without a branch: whether it did is no pattern to foresee).
inline uint8_t NextSteady(uint8_t Steady, bool Kept) {
  return static_cast<uint8_t>(-static_cast<unsigned>(Kept) & (Steady + (Steady < 255u)));
}

#if defined(__SSE2__)
// What ReadShapedRun leaves: where the text and the writing stand, and how
// many attributes there are now.
struct TShapedRun {
  const char* Q;
  char* Out;
  int32_t Count;
};

// The attributes from Q on, from the Count-th on, that have the shapes of
// the parts expected (up to Expected of them): the same bytes up to the
// value's opening quote as the last tag of the kind, then a value of fewer
// than sixteen bytes taken as they are, its closing quote and what may
// follow it. Each value is written at Out (widened), its part takes the
// place and length of it, and its bit is set in Quick; SameLengths is
// cleared for a value of another length than the last one. It reads as many
// as 32 bytes of room each before Limit and 48 bytes of text each before End
// leave. A loop of its own, so that what it works with stays in registers.
//
// The end of a value is found from its bytes (which the next attribute
// waits for), unless its length has not changed for SteadyFrom tags of the
// kind: then it is expected to keep it, which its bytes confirm while the
// next attribute is read. A length that changes now and then is measured
// each time, so that the expectation seldom fails.
__attribute__((noinline)) TShapedRun ReadShapedRun(TAttributeShapePart* Parts, int32_t Count, int32_t Expected,
                                                   const char* Q, char* Out, const char* Limit, const TWriteRoom& Room,
                                                   const char* End, const TReadSpan& Text, uint32_t& Quick,
                                                   bool& SameLengths) {
  const int32_t First = Count;
  bool Same = SameLengths;
  // As many as the room and the text leave (32 bytes of room and 48 of text each).
  if (const auto Fit = static_cast<int32_t>((Limit - Out) / 32); Expected - Count > Fit) Expected = Count + Fit;
  const char* const Last = End - 48;
  // The quotes and "&" ("&" and "'" are 26 and 27 hex, the same with the
  // lowest bit set), the controls and (compared with sign) bytes from 80 hex on.
  const __m128i DoubleQuote = _mm_set1_epi8('"'), AmpOrQuote = _mm_set1_epi8('\''), Lowest = _mm_set1_epi8(1),
                Control = _mm_set1_epi8(0x20);
  const char* Before = nullptr;  // the last value's closing quote
  for (; Count < Expected && Q <= Last; ++Count) {
    TAttributeShapePart& E = Parts[Count];
    const unsigned Prefix = E.PrefixBits;
    const __m128i X = HDocLoad(Q, Text);
    const __m128i Was = HDocLoad(E.Start, Text);
    const char* const V = Q + E.Prefix;
    const __m128i Y = HDocLoad(V, Text);
    const auto NotPlain = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Y, DoubleQuote), _mm_cmpeq_epi8(_mm_or_si128(Y, Lowest), AmpOrQuote)),
                     _mm_cmpgt_epi8(Control, Y))));
    if ((static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(X, Was))) & Prefix) != Prefix) break;
    // A length kept for long is expected again, others are measured.
    const unsigned Len = E.ValueLen;
    unsigned Run = Len;
    if (!(E.Steady >= SteadyFrom && (NotPlain & ((1u << Len) - 1)) == 0 && V[Len] == V[-1])) {
      Run = static_cast<unsigned>(__builtin_ctz(NotPlain | 0x10000u));
      if (Run >= 16 || V[Run] != V[-1]) break;
    }
    StoreWidened(Room, Out, Y);
    Out += 2 * Run;
    const bool Kept = Run == Len;
    Same &= Kept;
    E.Steady = NextSteady(E.Steady, Kept);
    E.ValueLen = static_cast<uint8_t>(Run);
    E.Start = Q;
    Before = V + Run;
    Q = Before + 1;
  }
  // What follows a closing quote is checked for the last value alone: the
  // bytes up to the opening quote of each of the others were those of the
  // last tag of the kind, which start with a blank.
  if (Before != nullptr && !IsValueCloser(Before + 1)) {
    --Count;
    Out -= 2 * Parts[Count].ValueLen;
    Q = Parts[Count].Start;
  }
  Quick |= ((1u << Count) - 1) & ~((1u << First) - 1);
  SameLengths = Same;
  return {Q, Out, Count};
}
#endif

}  // namespace

// The attributes from P on when each is of the common form - a name of name
// bytes, "=" and a quoted value without a zero byte or a line break, its
// closing quote followed by what may follow it - read as ReadAttributeList
// reads them into a list of their own (the tag's new list, FMade; none when
// there are no attributes). The values are decoded in one pass straight
// into their packed form at the tip of the arena (of the parser's scratch
// without one: the list copies them), the places of the values, the entries
// of the names and the names follow them (four bytes a value, eight and the
// name's a name: a tag's names are often those of the last one of its kind,
// its values' lengths seldom when an operator gave them). P
// ends where ReadAttributeList stops. False, with nothing made, for a tag
// with an attribute of another form or with very many of them.
//
// An attribute is first expected to have the shape of the one at its place in
// the last tag of the same kind: the same bytes up to its value's opening
// quote, then as many bytes taken as they are, the closing quote and what may
// follow it. Each check of that stands on its own, and the position moves by
// the lengths expected where they have long stayed the same, so that nothing
// waits for a scan; other values are measured. Attributes of other shapes
// are read as they come, their names and the runs of their values measured
// sixteen bytes at a time (so that the end of a run of varying length is no
// branch to foresee).
// What is read is what the next tag of the kind is expected to hold. A tag
// whose names are those of the last tag of its kind (in the arena) shares
// that tag's names and their entries, and the places of its values too when
// its values have the lengths of that tag's: only its values are written then.
template <class Ch>
bool TMarkupScan<Ch>::ReadPlainAttributes(const char*& P, bool Special) {
  constexpr int32_t MaxCount = 32;
  const char* const End = FP.FByteEnd;
  TTipWriter W(FP.Arena != nullptr ? *FP.Arena : FP.FScratch);
  char* Out = W.Start();
#if defined(__SSE2__)
  const TReadSpan Text(FP.FByteStart, End + 1);
#endif
  // The attributes read: their names in the text and the lengths of the
  // names and values, for those read as expected in the parts of the shape
  // (the bits of Quick), else here. The values are written one after the
  // other as they are read, the names after them when the tag does not
  // share those of another.
  const char* NameSource[MaxCount];
  uint32_t NameLens[MaxCount], ValueLens[MaxCount];
  uint32_t Quick = 0;
  int32_t Count = 0;
  static_assert(THTextParser::ShapeSlots == 16);
  TAttributeShape& Shape = FP.FShapes[(FP.FTagKind * 0x9E3779B97F4A7C15u) >> (64 - 4)];
  // The parts expected: those of the last tag of the kind, read over as this
  // tag's are written in. Known: the parts of this tag whose shapes are
  // known, all of them up to the first of another form. The tag holds the
  // names of that tag, in their order (and values of the same lengths) as
  // long as each of its parts is met as expected.
  int32_t Expected = Shape.Kind == FP.FTagKind ? Shape.Count : 0;
  using TEntry = TTagAttributeList::TEntry;
  const int32_t LastTotal = Expected > 0 ? Shape.Total : -1;
  const TEntry* const LastEntries = Expected > 0 ? Shape.Entries : nullptr;
  const uint32_t* const LastValueAt = Expected > 0 ? Shape.ValueAt : nullptr;
  bool SameNames = Expected > 0 && Expected == LastTotal && LastEntries != nullptr, SameLengths = SameNames;
  int32_t Known = 0;
  Shape.Kind = FP.FTagKind;
  Shape.Count = 0;  // until the tag is read
  const char* Q = P;
  for (;;) {
    // The attribute at Q: its name and the first byte of its value.
    const char* Name;
    size_t NameLen;
    const char* Value = nullptr;
#if defined(__SSE2__)
    if (Count < Expected && End - Q >= 48) {
      W.UpToLimit(Out);
      const TShapedRun R =
          ReadShapedRun(Shape.Parts, Count, Expected, Q, Out, W.Limit(), W.Made(), End, Text, Quick, SameLengths);
      Q = R.Q;
      Out = R.Out;
      Known = Count = R.Count;
    }
    if (Count < Expected && End - Q >= 48) {
      TAttributeShapePart& E = Shape.Parts[Count];
      const unsigned Prefix = E.PrefixBits;
      const __m128i X = HDocLoad(Q, Text);
      const __m128i Was = HDocLoad(E.Start, Text);
      if ((static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(X, Was))) & Prefix) == Prefix) {
        // The value measured (ReadShapedRun stopped before it).
        const char* const V = Q + E.Prefix;
        const __m128i Y = HDocLoad(V, Text);
        const auto Is = [&Y](char C) { return _mm_cmpeq_epi8(Y, _mm_set1_epi8(C)); };
        const auto NotPlain = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(Is('"'), Is('\'')), _mm_or_si128(Is('&'), _mm_cmplt_epi8(Y, _mm_set1_epi8(0x20))))));
        const auto Run = static_cast<unsigned>(__builtin_ctz(NotPlain | 0x10000u));
        if (Run < 16 && V[Run] == V[-1] && IsValueCloser(V + Run + 1)) {
          Out = W.Room(Out, 32);
          Quick |= 1u << Count;
          StoreWidened(W.Made(), Out, Y);
          Out += 2 * Run;
          const bool Kept = Run == E.ValueLen;
          SameLengths &= Kept;
          E.Steady = NextSteady(E.Steady, Kept);
          E.ValueLen = static_cast<uint8_t>(Run);
          E.Start = Q;
          Q = V + Run + 1;
          Known = ++Count;
          continue;
        }
        E.Steady = 0;
        Name = Q + E.NameAt;
        NameLen = E.NameLen;
        Value = Q + E.Prefix;
        SameLengths = false;
      } else {
        Expected = 0;  // the rest as they come
      }
    }
#endif
    if (Value == nullptr) {
      const char* R = Q;
      SkipBlanks(R);
      if (EndsAttributes(*R, Special)) {
        Q = R;
        break;
      }
      Name = R;
      R += NameRun(R, End);
      if (R == Name || R[0] != '=' || (R[1] != '"' && R[1] != '\'') || Count == MaxCount) return false;
      NameLen = static_cast<size_t>(R - Name);
      Value = R + 2;
      SameNames = SameLengths = false;
    }
    const char Quote = Value[-1];
    const char* const V = Value + PlainRun(Value, End);
    const uint32_t ValueAt = W.Offset(Out);
    const char* Next;
    const bool Plain = *V == Quote && IsValueCloser(V + 1);
    if (Plain) {
      const auto Len = static_cast<size_t>(V - Value);
      Out = W.Room(Out, AsciiRoom(Len));
      Out = PutAscii(W.Made(), Out, Value, Len, End);
      Next = V + 1;
    } else {
      const TDecodedValue D = PutDecoded(W, Out, Value, Quote, End);
      if (!D.Ok) return false;
      Out = D.Out;
      Next = D.Next;
    }
    // What the next tag of the kind is expected to hold here (a value's
    // length when it is shorter than sixteen bytes taken as they are).
    if (Known == Count && Count < TAttributeShape::MaxParts && Value - Q <= 16) {
      const auto Len = static_cast<size_t>(V - Value);
      Shape.Parts[Count] = {Q,
                            static_cast<uint8_t>(Value - Q),
                            static_cast<uint8_t>(Name - Q),
                            static_cast<uint8_t>(NameLen),
                            static_cast<uint8_t>(Plain && Len < 16 ? Len : 16),
                            0,
                            static_cast<uint16_t>((1u << (Value - Q)) - 1)};
      ++Known;
    }
    Q = Next;
    NameSource[Count] = Name;
    NameLens[Count] = static_cast<uint32_t>(NameLen);
    ValueLens[Count] = (W.Offset(Out) - ValueAt) / 2;
    ++Count;
  }
  Shape.Count = Known;
  if (Count != LastTotal) SameNames = SameLengths = false;
  Shape.Total = Count;
  Shape.Entries = nullptr;
  Shape.ValueAt = nullptr;
  if (Count > 0) {
    if (SameNames && SameLengths) {
      // The entries of the names and the places of the values of the last
      // tag of the kind are this one's.
      FP.Arena->Take(W.Offset(Out));
      FP.FAttributes = TTagAttributeList::MakeShared(W.Start(), LastEntries, LastValueAt, Count, *FP.Arena);
      Shape.Entries = LastEntries;
      Shape.ValueAt = LastValueAt;
    } else {
      // The places of the values, then the entries of the names and the
      // names (unless they are those of the last tag of the kind), then the
      // list; room for all of them is made at once.
      const auto N = static_cast<size_t>(Count);
      size_t NamesLen = 0;
      if (!SameNames) {
        for (int32_t I = 0; I < Count; ++I)
          if (Quick >> I & 1) {
            const TAttributeShapePart& E = Shape.Parts[I];
            NameSource[I] = E.Start + E.NameAt;
            NameLens[I] = E.NameLen;
          }
        for (int32_t I = 0; I < Count; ++I) NamesLen += NameLens[I];
      }
      const size_t ValueAtAt = (W.Offset(Out) + 3) & ~size_t{3}, EntriesAt = ValueAtAt + 4 * (N + 1),
                   NamesAt = EntriesAt + sizeof(TEntry) * N;
      const size_t Size = SameNames ? EntriesAt : NamesAt + NamesLen;
      char* const Base = W.Room(W.Start() + ValueAtAt, Size + 16 - ValueAtAt) - ValueAtAt;
      const TWriteRoom& Room = W.Made();
      auto* const At = reinterpret_cast<uint32_t*>(Base + ValueAtAt);
      Room.Check(At, 4 * (N + 1));
      At[0] = 0;
      for (uint32_t I = 0, Units = 0; I < static_cast<uint32_t>(Count); ++I) {
        Units += Quick >> I & 1 ? Shape.Parts[I].ValueLen : ValueLens[I];
        At[I + 1] = Units;
      }
      const TEntry* Entries = LastEntries;
      if (!SameNames) {
        auto* const To = reinterpret_cast<TEntry*>(Base + EntriesAt);
        Room.Check(To, sizeof(TEntry) * N);
        for (size_t I = 0, Name = NamesAt; I < N; Name += NameLens[I++]) {
          PutName(Room, Base + Name, NameSource[I], NameLens[I], End);
          To[I] = {static_cast<int32_t>(Name - EntriesAt), NameLens[I]};
        }
        Entries = To;
      }
      if (FP.Arena != nullptr) {
        FP.Arena->Take(Size);
        FP.FAttributes = TTagAttributeList::MakeShared(Base, Entries, At, Count, *FP.Arena);
        Shape.Entries = Entries;
        Shape.ValueAt = At;
      } else {
        FP.FAttributes = TTagAttributeList::MakeWritten(Base, Size, EntriesAt, ValueAtAt, Count, nullptr);
      }
    }
  }
  FMade = Count > 0;
  P = Q;
  return true;
}

// --- Text ------------------------------------------------------------------------------

template <class Ch>
void TMarkupScan<Ch>::AddReference(const Ch*& P, THTextData& Text) {
  const Ch* Q = P + 1;  // after "&"
  if (*Q == '#') {
    const Ch* R = Q + 1;
    unsigned Base = 10;
    if ((*R == 'x' || *R == 'X') && IsHexDigit(Code(R[1]))) {
      Base = 16;
      ++R;
    } else if (!IsAsciiDigit(static_cast<char16_t>(Code(*R)))) {
      Text.AddChar(u'&');
      P = Q;
      return;
    }
    uint32_t Value = 0;
    for (; Base == 16 ? IsHexDigit(Code(*R)) : IsAsciiDigit(static_cast<char16_t>(Code(*R))); ++R) {
      const unsigned C = Code(*R);
      const unsigned D = C <= '9' ? C - '0' : (C | 0x20) - 'a' + 10u;
      Value = Value * Base + D;
      if (Value > 0x10FFFF) Value = 0x110000;
    }
    if (Value >= 9 && Value <= 13)
      Text.AddChar(u' ');
    else
      AddCodePoint(Text, Value);
    P = R;
  } else if (Code(*Q) < 0x80 && IsAsciiAlnum(static_cast<char16_t>(*Q))) {
    char Name[12];
    int32_t N = 0;
    const Ch* R = Q;
    while (N < 11 && Code(*R) < 0x80 && IsAsciiAlnum(static_cast<char16_t>(*R))) Name[N++] = static_cast<char>(*R++);
    char16_t Code16;
    if (FindReferenceName(std::string_view(Name, static_cast<size_t>(N)), Code16)) {
      Text.AddChar(Code16);
      P = R;
    } else {
      AppendUnits(Text, P, R);  // "&name" as written
      P = R;
      return;  // its ";" stays text
    }
  } else {
    Text.AddChar(u'&');
    P = Q;
    return;
  }
  if (*P == ';') ++P;
}

template <class Ch>
void TMarkupScan<Ch>::ParseTextRun() {
  const Ch* P = Position();
  const bool InComment = FP.FInComment;
  auto EndsRun = [InComment](const Ch* Q) {
    return *Q == 0 || (Q[0] == '<' && IsTagStart(Q[1])) || (InComment && Q[0] == '-' && Q[1] == '-' && Q[2] == '>');
  };
  if (FP.OnText) {
    if (!FP.FTextData) FP.FTextData = std::make_unique<THTextData>();
    THTextData& Text = *FP.FTextData;
    if (FP.PreText) Text.WhiteSpace = twsPre;
    Text.NoTrim = FP.NoTrim;
    const Ch* Blanks = P;
    if (FP.SkipBlankText) {
#if defined(__SSE2__)
      if constexpr (Bytes) {
        // The run between two tags (a line break and an indentation of
        // varying length): sixteen bytes at a time.
        const TReadSpan Text(P, End() + 1);
        while (End() - Blanks >= 16) {
          const __m128i X = HDocLoad(Blanks, Text);
          const auto Blank = static_cast<unsigned>(_mm_movemask_epi8(
              _mm_or_si128(_mm_cmpeq_epi8(X, _mm_set1_epi8(' ')), HDocBytesInRange(X, 9, 13))));
          const unsigned Other = ~Blank & 0xFFFFu;
          Blanks += Other != 0 ? __builtin_ctz(Other) : 16;
          if (Other != 0) break;
        }
      }
#endif
      SkipBlanks(Blanks);
    }
    if (Blanks > P && EndsRun(Blanks)) {
      P = Blanks;  // passed over: nothing is reported
    } else {
      // The first unit is never a run end (the main loop saw to that, or it
      // is the "-->" that ends a parsed comment).
      for (;;) {
        const Ch* Run = P;
        if constexpr (Bytes) {
          for (;; ++P)
            if ((ByteClasses[Code(*P)] & bcTextStop) && (*P == '&' || EndsRun(P))) break;
        } else {
          while (*P != '&' && !EndsRun(P)) ++P;
        }
        if constexpr (Bytes)
          AppendUnits(Text, Run, P, End());
        else
          AppendUnits(Text, Run, P);
        if (*P != '&') break;
        AddReference(P, Text);
      }
    }
  } else {
    while (!EndsRun(P)) ++P;
  }
  const bool CommentEnd = InComment && P[0] == '-' && P[1] == '-' && P[2] == '>';
  Position() = P;
  SetTokenLength(P);
  if (FP.OnText) {
    if (FP.FTextData->Count > 0) {
      FP.FTokenKind = pitText;
      FP.FireText();
    }
  } else if (P > TokenStart()) {
    FP.FTokenKind = pitText;
    if (FP.OnTextSkipped) FP.OnTextSkipped(FP);
  }
  if (CommentEnd) {
    if (Position() == P) Position() = P + 3;
    FP.FInComment = false;
  }
}

// --- Parsing ------------------------------------------------------------------------------

void THTextParser::ParseText(const std::u16string& S) {
  if (!S.empty()) Parse(S.c_str(), static_cast<int32_t>(S.size()));
}

void THTextParser::WithTextData(const std::function<void()>& Parse) {
  FInComment = false;
  FSections.Reset();
  (void)FPacker.Make(nullptr);  // empty, in case a handler raised in the middle of the last parse
  FTextData = std::make_unique<THTextData>();
  struct TCleanup {
    THTextParser& Parser;
    ~TCleanup() {
      Parser.FAttributes.reset();  // before the arena it may lie in goes
      Parser.FTextData.reset();
      Parser.FTextStart = Parser.FPosition = Parser.FTokenStart = Parser.FEnd = nullptr;
      Parser.FByteStart = Parser.FBytePosition = Parser.FByteTokenStart = Parser.FByteEnd = nullptr;
      Parser.FTextLength = Parser.FTokenLength = 0;
    }
  } Cleanup{*this};
  Parse();
}

void THTextParser::Parse(const char16_t* P, int32_t Len) {
  if (P == nullptr || Len <= 0) return;
  std::u16string Copy;
  if (P[Len] != 0) {
    Copy.assign(P, static_cast<size_t>(Len));
    P = Copy.c_str();
  }
  WithTextData([&] { RunText(P, Len); });
}

void THTextParser::RunText(const char16_t* P, int32_t Len) {
  FTextStart = P;
  FTextLength = Len;
  FEnd = P + Len;
  FPosition = P;
  FTokenStart = P;
  FTokenLength = 0;
  FTokenKind = pitUnknown;
  FNoCommentEndFrom = nullptr;
  FNoGreaterFrom = nullptr;
  TMarkupScan<char16_t>(*this).Run();
}

void THTextParser::RunBytes(std::string_view S) {
  FByteStart = FBytePosition = FByteTokenStart = S.data();
  FByteEnd = S.data() + S.size();
  FTextLength = static_cast<int32_t>(S.size());
  FTokenLength = 0;
  FTokenKind = pitUnknown;
  FNoByteCommentEndFrom = nullptr;
  FNoByteGreaterFrom = nullptr;
  // Shapes hold places in the text: none is known of a new one.
  for (TAttributeShape& S : FShapes) S.Kind = 0;
  FLastTagName = 0;
  if (TMarkupScan<char>(*this).Run()) return;
  // A conditional or CDATA tag: the rest is read as UTF-16 text.
  const std::u16string Rest = DecodeUtf8(std::string_view(FBytePosition, static_cast<size_t>(FByteEnd - FBytePosition)));
  FByteStart = FBytePosition = FByteTokenStart = FByteEnd = nullptr;
  RunText(Rest.c_str(), static_cast<int32_t>(Rest.size()));
}

void THTextParser::SetPosition(const char16_t* P) {
  if (FTextStart == nullptr) return;
  const std::less<const char16_t*> Before;
  if (Before(P, FTextStart))
    P = FTextStart;
  else if (Before(FEnd, P))
    P = FEnd;
  FPosition = P;
  FTokenStart = P;
  FTokenLength = 0;
  FTokenKind = pitUnknown;
}

void THTextParser::Stop() {
  if (FTextStart != nullptr) FPosition = FEnd;
  if (FByteStart != nullptr) FBytePosition = FByteEnd;
}

void THTextParser::FireText() {
  OnText(*this, FTextData);
  Recycle(FTextData);
}

// --- Conditional and CDATA tags ----------------------------------------------------

bool THTextParser::ParseConditional() {
  const char16_t* const Tag = FPosition;
  const bool CommentForm = Tag[2] == u'-';
  const char16_t* K = Tag + (CommentForm ? 5 : 3);
  const char16_t* const KeywordStart = K;
  while (!IsKeywordEnd(K)) ++K;
  std::string Keyword;
  NameOf(Keyword, KeywordStart, K, true);
  const char16_t* C = K;
  while (IsMarkupBlank(*C)) ++C;

  if (Keyword == "CDATA" && *C == u'[') {
    const char16_t* const Content = C + 1;
    const char16_t* E = Content;
    while (*E != 0 && !(E[0] == u']' && E[1] == u']' && E[2] == u'>')) ++E;
    FTagName = std::move(Keyword);
    FPosition = *E != 0 ? E + 3 : E;
    FTokenLength = static_cast<int32_t>(FPosition - FTokenStart);
    const int32_t Len = static_cast<int32_t>(E - Content);
    if (!CommentForm && Len > 0 && OnText) {
      if (!FTextData) FTextData = std::make_unique<THTextData>();
      FTextData->WhiteSpace = twsPre;
      FTextData->NoTrim = true;
      FTextData->AddBuffer(Content, Len);
      FTokenKind = pitText;
      FireText();
    } else if (OnCDATA && Options.Has(poAllowCDATA)) {
      FTokenKind = pitSpecialTag;
      OnCDATA(*this, Content, Len, CommentForm);
    }
    return true;
  }

  const char16_t* const ConditionStart = C;
  while (*C != 0 && *C != u'>' && *C != u']') ++C;
  if (*C != u']') return false;
  const char16_t* After;
  if (C[1] == u'>')
    After = C + 2;
  else if (C[1] == u'-' && C[2] == u'-' && C[3] == u'>')
    After = C + 4;
  else
    return false;
  FTagName = std::move(Keyword);
  FPosition = After;
  EvaluateCondition(std::u16string(ConditionStart, static_cast<size_t>(C - ConditionStart)), CommentForm);
  return true;
}

void THTextParser::EvaluateCondition(const std::u16string& Condition, bool CommentForm) {
  std::string CloseTagName;
  bool CanElse = false;
  bool Allow = Options.Has(poAllowConditions);
  if (Allow && OnCondition) {
    const bool IsTrue = SameAscii(Condition, "TRUE");
    const bool Literal = IsTrue || SameAscii(Condition, "FALSE");
    if (Literal) Allow = IsTrue;
    FTokenKind = pitSpecialTag;
    FTokenLength = static_cast<int32_t>(FPosition - FTokenStart);
    if (FTagName == "IF") {
      CloseTagName = "ENDIF";
      CanElse = true;
    } else if (FTagName == "ELSE" || FTagName == "ENDIF") {
      CloseTagName = "ENDIF";
      Allow = false;
    }
    if (!Literal) {
      OnCondition(*this, FTagName, Condition, CommentForm, Allow, CanElse, CloseTagName);
    } else if (OnConditionLiteral) {
      bool Decided = Allow;
      OnConditionLiteral(*this, FTagName, Condition, CommentForm, Decided, CanElse, CloseTagName);
    }
  }
  if (Allow) return;
  if (CloseTagName.empty()) {
    if (CommentForm) {
      if (const char16_t* E = FindMark(FPosition, "-->", FNoCommentEndFrom))
        FPosition = E + 3;
      else if (const char16_t* G = FindMark(FPosition, ">", FNoGreaterFrom))
        FPosition = G + 1;
    }
    return;
  }
  bool ElseFound = false;
  if (FTagName != CloseTagName && FTagName != "ELSE") {
    const char16_t* ClosePos = nullptr;
    const char16_t* Found =
        FSections.Find(FPosition, FTagName, CanElse ? "ELSE" : "", CloseTagName, ClosePos, ElseFound);
    if (*ClosePos != 0) FPosition = Found;
  }
  if (ElseFound) {
    FTagName = "ELSE";
    if (OnCondition) OnCondition(*this, FTagName, Condition, CommentForm, Allow, CanElse, CloseTagName);
  } else if (OnConditionEnd) {
    OnConditionEnd(*this, CloseTagName);
  }
}
