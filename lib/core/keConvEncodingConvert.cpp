#include "keConvEncodingConvert.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Classes.h"
#include "Unicode.h"
#include "WriteRoom.h"
#include "keConvEncodingAliases.h"

// --- Byte-order marks --------------------------------------------------------

static const uint8_t* Bytes(const void* P) { return static_cast<const uint8_t*>(P); }

bool IsUTF8BOM(const void* P) {
  const auto* B = Bytes(P);
  return B[0] == 0xEF && B[1] == 0xBB && B[2] == 0xBF;
}
bool IsUTF16BOM(const void* P) { return IsUTF16BEBOM(P) || IsUTF16LEBOM(P); }
bool IsUTF16BEBOM(const void* P) { return Bytes(P)[0] == 0xFE && Bytes(P)[1] == 0xFF; }
bool IsUTF16LEBOM(const void* P) { return Bytes(P)[0] == 0xFF && Bytes(P)[1] == 0xFE; }
bool IsUTF32BOM(const void* P) { return IsUTF32BEBOM(P) || IsUTF32LEBOM(P); }
bool IsUTF32BEBOM(const void* P) {
  const auto* B = Bytes(P);
  return B[0] == 0x00 && B[1] == 0x00 && B[2] == 0xFE && B[3] == 0xFF;
}
bool IsUTF32LEBOM(const void* P) {
  const auto* B = Bytes(P);
  return B[0] == 0xFF && B[1] == 0xFE && B[2] == 0x00 && B[3] == 0x00;
}
void ClearBOM(TBOMBuffer& BOM) { BOM.fill(0); }

// --- Content tests -------------------------------------------------------------

static bool AllAscii(const uint8_t* P, size_t Len) {
  for (size_t I = 0; I < Len; ++I)
    if (P[I] == 0 || P[I] > 127) return false;
  return true;
}

// The length of the accepted UTF-8 sequence that P[0] begins, judged by the
// first byte alone (0 for a rejected first byte), and the range of its second
// byte. Every byte from 01 to 7F is a character of its own, control
// characters too: a valid UTF-8 text is UTF-8 whatever controls it holds
// (an ESC or a 1A byte in it would make it read as 8-bit text, each of its
// multi-byte characters taken for two or three others). A zero byte is
// none, so that UTF-16 text without a mark is not taken for UTF-8.
static int Utf8Row(uint8_t B, uint8_t& Lo2, uint8_t& Hi2) {
  Lo2 = 0x80;
  Hi2 = 0xBF;
  if (B >= 0x01 && B <= 0x7F) return 1;
  if (B >= 0xC2 && B <= 0xDF) return 2;
  if (B == 0xE0) { Lo2 = 0xA0; return 3; }
  if ((B >= 0xE1 && B <= 0xEC) || B == 0xEE || B == 0xEF) return 3;
  if (B == 0xED) { Hi2 = 0x9F; return 3; }
  if (B == 0xF0) { Lo2 = 0x90; return 4; }
  if (B >= 0xF1 && B <= 0xF3) return 4;
  if (B == 0xF4) { Hi2 = 0x8F; return 4; }
  return 0;
}

// Walks the accepted UTF-8 sequences of P from the start. Returns the number of
// bytes of the whole sequences walked; Bad is set when a byte is rejected. A
// sequence cut by the end is left unwalked (without Bad), so the caller can
// tell it from a complete text.
static size_t WalkUtf8(const uint8_t* P, size_t Len, bool& Bad) {
  Bad = false;
  size_t I = 0;
  while (I < Len) {
    uint8_t Lo2, Hi2;
    const int N = Utf8Row(P[I], Lo2, Hi2);
    if (N == 0) {
      Bad = true;
      return I;
    }
    for (int K = 1; K < N; ++K) {
      if (I + K >= Len) return I;  // cut by the end
      const uint8_t C = P[I + K];
      const bool Ok = K == 1 ? (C >= Lo2 && C <= Hi2) : (C >= 0x80 && C <= 0xBF);
      if (!Ok) {
        Bad = true;
        return I;
      }
    }
    I += static_cast<size_t>(N);
  }
  return I;
}

static bool IsUtf8Bytes(const uint8_t* P, size_t Len) {
  bool Bad;
  return WalkUtf8(P, Len, Bad) == Len && !Bad;
}

// How many bytes from P[0] on begin a well-formed sequence of two to four
// bytes: its lead and the continuation bytes that fit it, at most Left; all
// of them (Need) where the sequence is whole, 0 where P[0] leads none.
static size_t Utf8SequencePrefix(const uint8_t* P, size_t Left, size_t& Need) {
  uint8_t Lo2, Hi2;
  const int N = Utf8Row(P[0], Lo2, Hi2);
  Need = static_cast<size_t>(N);
  if (N < 2) return 0;
  size_t K = 1;
  while (K < Need && K < Left && P[K] >= (K == 1 ? Lo2 : 0x80) && P[K] <= (K == 1 ? Hi2 : 0xBF)) ++K;
  return K;
}

void CountUTF8Sequences(std::string_view S, int64_t& Sequences, int64_t& Broken) {
  Sequences = 0;
  Broken = 0;
  const auto* P = reinterpret_cast<const uint8_t*>(S.data());
  for (size_t I = 0; I < S.size();) {
    if (P[I] < 0x80) {
      ++I;
      continue;
    }
    size_t Need;
    const size_t Fit = Utf8SequencePrefix(P + I, S.size() - I, Need);
    if (Fit > 0 && Fit == Need)
      ++Sequences;
    else
      ++Broken;  // a sequence cut short, with the bytes it has, or a byte that leads none
    I += std::max<size_t>(Fit, 1);
  }
}

// Counts printable little-endian 16-bit units of P (Units of them) onto Count;
// True as soon as Count reaches Threshold.
static bool CountPrintableUnits(const uint8_t* P, size_t Units, int64_t Threshold, int64_t& Count) {
  for (size_t I = 0; I < Units; ++I) {
    const unsigned U = P[2 * I] | (P[2 * I + 1] << 8);
    if (U == 9 || U == 10 || U == 12 || U == 13 || (U >= 32 && U <= 126)) ++Count;
    if (Count >= Threshold) return true;
  }
  return false;
}

static bool IsUtf16Bytes(const uint8_t* P, size_t Len) {
  if (Len % 2 != 0) return false;
  int64_t Count = 0;
  return CountPrintableUnits(P, Len / 2, static_cast<int64_t>(Len / 100), Count);
}

static const uint8_t* Bytes(const char* P) { return reinterpret_cast<const uint8_t*>(P); }
static size_t Length(int32_t Len) { return Len > 0 ? static_cast<size_t>(Len) : 0; }

bool IsASCIIText(const char* P, int32_t Len) { return AllAscii(Bytes(P), Length(Len)); }
bool IsASCIITextAnsi(std::string_view S) { return AllAscii(Bytes(S.data()), S.size()); }
bool IsUTF8Text(const char* P, int32_t Len) { return IsUtf8Bytes(Bytes(P), Length(Len)); }
bool IsUTF8TextAnsi(std::string_view S) { return IsUtf8Bytes(Bytes(S.data()), S.size()); }
bool IsUTF16Text(const char* P, int32_t Len) { return IsUtf16Bytes(Bytes(P), Length(Len)); }

static bool IsUtf16OnlyBytes(const uint8_t* P, size_t Len) {
  return Len % 2 == 0 && !AllAscii(P, Len) && !IsUtf8Bytes(P, Len) && IsUtf16Bytes(P, Len);
}

bool IsUTF16OnlyText(const char* P, int32_t Len) { return IsUtf16OnlyBytes(Bytes(P), Length(Len)); }
bool IsUTF16OnlyTextAnsi(std::string_view S) { return IsUtf16OnlyBytes(Bytes(S.data()), S.size()); }

TEncodeType DetectEncodingAnsi(std::string_view S) {
  const auto* P = Bytes(S.data());
  if (AllAscii(P, S.size())) return etUSASCII;
  if (IsUtf8Bytes(P, S.size())) return etUTF8;
  if (IsUtf16Bytes(P, S.size())) return etUCS2;
  return etANSI;
}

// The three tests run side by side and reading stops once the answer is known.
TEncodeType DetectStreamEncoding(TStream& Stream, int64_t Size) {
  constexpr size_t Piece = 64 * 1024;  // even, so units never straddle pieces
  // A piece after the bytes of a cut UTF-8 sequence (three at most) that the
  // last piece left at the front.
  std::unique_ptr<uint8_t[]> Buf(new uint8_t[Piece + 3]);
  TWriteRoom Room;
  Room.Make(Buf.get(), Piece + 3);
  bool Ascii = true, Utf8 = true, Utf16 = false;
  const bool Utf16Possible = Size % 2 == 0;
  const int64_t Threshold = Size / 100;
  int64_t Printable = 0;
  size_t Carry = 0;  // bytes of a UTF-8 sequence cut by the previous piece
  int64_t Left = Size;
  while (Left > 0 && (Ascii || Utf8 || (Utf16Possible && !Utf16))) {
    const size_t N = static_cast<size_t>(std::min<int64_t>(Left, Piece));
    Room.Check(Buf.get() + Carry, N);
    Stream.ReadBuffer(Buf.get() + Carry, static_cast<int64_t>(N));
    Left -= static_cast<int64_t>(N);
    const uint8_t* P = Buf.get() + Carry;
    if (Ascii) Ascii = AllAscii(P, N);
    if (Utf16Possible && !Utf16) Utf16 = CountPrintableUnits(P, N / 2, Threshold, Printable);
    if (Utf8) {  // last: it moves a cut sequence to the front of the buffer
      bool Bad;
      const size_t Avail = Carry + N;
      const size_t Walked = WalkUtf8(Buf.get(), Avail, Bad);
      Utf8 = !Bad;
      Carry = Avail - Walked;
      if (Utf8 && Carry > 0) std::memmove(Buf.get(), Buf.get() + Walked, Carry);
      if (!Utf8) Carry = 0;
    }
  }
  if (Ascii) return etUSASCII;
  if (Utf8 && Carry == 0) return etUTF8;
  if (Utf16) return etUCS2;
  return etANSI;
}

bool DetectFileEncoding(const std::string& FileName, TEncodeType& Encoding) {
  try {
    TFileStream F(FileName, fmOpenRead | fmShareDenyNone | fmRegularFile);
    uint8_t Head[4] = {0, 0, 0, 0};
    const int64_t Size = F.GetSize();
    if (Size < 0) return false;
    const int64_t Want = std::min<int64_t>(Size, 4);
    const int64_t N = F.Read(Head, 4);
    if (N < Want) return false;  // the file says it has more: a read error
    TEncodeType E;
    if (N == 4 && IsUTF32BOM(Head))
      E = etUCS4;
    else if (N >= 2 && IsUTF16BOM(Head))
      E = etUCS2;
    else if (N >= 3 && IsUTF8BOM(Head))
      E = etUTF8;
    else if (Size < 2)
      E = etUSASCII;
    else {
      if (F.Seek(0, soBeginning) != 0) return false;
      E = DetectStreamEncoding(F, Size);
    }
    Encoding = E;
    return true;
  } catch (const Exception&) {  // cannot open, seek or read
    return false;
  }
}

// --- UTF-8 and UTF-16 ------------------------------------------------------------

// The number of bytes the decoder takes for the sequence led by P[0] (80 hex
// or above; Left bytes remain), and in N the length the lead byte announces
// (1 to 8). The sequence is cut at the first byte that does not continue it;
// when two or more of its bytes lie past the end only the lead is taken.
static size_t Utf8Step(const uint8_t* P, size_t Left, size_t& N) {
  N = static_cast<size_t>(std::countl_one(P[0]));
  size_t M = 1;
  if (N <= Left + 1)
    while (M < N && M < Left && (P[M] & 0xC0) == 0x80) ++M;
  return M;
}

// The ASCII bytes at the start of the Left bytes at P, widened to Out (which
// has room for Left units, inside Room); their number. Sixteen bytes are
// widened at a time: the units past the ASCII ones are written too and left
// to be overwritten.
static size_t WidenAscii(const uint8_t* P, size_t Left, char16_t* Out, const TWriteRoom& Room) {
  size_t I = 0;
#if defined(__SSE2__)
  const TReadSpan Span(P, P + Left);
  const __m128i Zero = _mm_setzero_si128();
  for (; Left - I >= 16; I += 16) {
    Span.Check(P + I, 16);
    const __m128i X = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + I));
    Room.Check(Out + I, 32);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + I), _mm_unpacklo_epi8(X, Zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + I + 8), _mm_unpackhi_epi8(X, Zero));
    if (const auto High = static_cast<unsigned>(_mm_movemask_epi8(X)); High != 0)
      return I + static_cast<size_t>(__builtin_ctz(High));
  }
#endif
  for (; I < Left && P[I] < 0x80; ++I) {
    Room.Check(Out + I, sizeof(char16_t));
    Out[I] = P[I];
  }
  return I;
}

size_t DecodeUtf8Units(char16_t* Base, const char* Text, size_t Len) {
  // The room the caller made: one unit per byte. Every step writes no more
  // units than it takes bytes (a surrogate pair for four), and the sixteen
  // units a step of ASCII writes at once for sixteen bytes, so Out never
  // runs ahead of I and the stores stay inside it.
  TWriteRoom Room;
  Room.Make(Base, Len * sizeof(char16_t));
  auto Put = [&](size_t At, char16_t U) {
    Room.Check(Base + At, sizeof(char16_t));
    Base[At] = U;
  };
  const auto* P = Bytes(Text);
  size_t Out = 0, I = 0;
  while (I < Len) {
    const uint8_t Lead = P[I];
    if (Lead < 0x80) {
      const size_t N = WidenAscii(P + I, Len - I, Base + Out, Room);
      Out += N;
      I += N;
      continue;
    }
    // Two-byte characters (Latin, Greek, Cyrillic) in a row.
    if (Lead >= 0xC2 && Lead <= 0xDF && I + 1 < Len && (P[I + 1] & 0xC0) == 0x80) {
      Put(Out++, static_cast<char16_t>((Lead & 0x1F) << 6 | (P[I + 1] & 0x3F)));
      I += 2;
      continue;
    }
    size_t N;
    const size_t M = Utf8Step(P + I, Len - I, N);
    char16_t U = u'?';  // also for a sequence cut short: never read as a shorter one
    if (M == N) {
      if (N == 2) {
        const uint32_t V = (Lead & 0x1F) << 6 | (P[I + 1] & 0x3F);
        if (V >= 0x80) U = static_cast<char16_t>(V);
      } else if (N == 3) {
        const uint32_t V = (Lead & 0x0F) << 12 | (P[I + 1] & 0x3F) << 6 | (P[I + 2] & 0x3F);
        if (V >= 0x800 && V < 0xFFFE && (V < 0xD800 || V > 0xDFFF)) U = static_cast<char16_t>(V);
      } else if (N == 4) {
        const uint32_t V = (Lead & 0x07) << 18 | (P[I + 1] & 0x3F) << 12 | (P[I + 2] & 0x3F) << 6 | (P[I + 3] & 0x3F);
        if (V >= 0x10000 && V <= 0x10FFFF) {
          Put(Out++, static_cast<char16_t>(0xD800 + ((V - 0x10000) >> 10)));
          U = static_cast<char16_t>(0xDC00 + ((V - 0x10000) & 0x3FF));
        }
      }
    }
    Put(Out++, U);
    I += M;
  }
  return Out;
}

static void DecodeUtf8Into(std::u16string& W, std::string_view S) {
  std::u16string R;
  R.resize(S.size());  // one unit per byte at most
  R.resize(DecodeUtf8Units(R.data(), S.data(), S.size()));
  W = std::move(R);
}

void DecodeUtf8(std::u16string& W, std::string_view S) { DecodeUtf8Into(W, S); }
std::u16string DecodeUtf8(std::string_view S) {
  std::u16string W;
  DecodeUtf8Into(W, S);
  return W;
}
void DecodeUtf8Raw(std::u16string& W, std::string_view S) { DecodeUtf8Into(W, S); }
std::u16string DecodeUtf8Raw(std::string_view S) { return DecodeUtf8(S); }
void Utf8ToWide(std::u16string& W, std::string_view S) { DecodeUtf8Into(W, S); }

static void EncodeUtf8Into(std::string& S, std::u16string_view W) {
  const size_t Len = W.size();
  std::string R;
  R.resize(Len * 3);  // three bytes per unit at most (a pair takes four for two)
  TWriteRoom Room;
  Room.Make(R.data(), R.size());
  size_t Out = 0;
  char* const Base = R.data();
  auto Put = [&](uint32_t B) {
    Room.Check(Base + Out, 1);
    Base[Out++] = static_cast<char>(B);
  };
  for (size_t I = 0; I < Len; ++I) {
    const uint32_t U = W[I];
    if (U < 0x80) {
      Put(U);
    } else if (U < 0x800) {
      Put(0xC0 | (U >> 6));
      Put(0x80 | (U & 0x3F));
    } else if (U < 0xD800 || U > 0xDFFF) {
      Put(0xE0 | (U >> 12));
      Put(0x80 | ((U >> 6) & 0x3F));
      Put(0x80 | (U & 0x3F));
    } else if (U <= 0xDBFF && I + 1 < Len && W[I + 1] >= 0xDC00 && W[I + 1] <= 0xDFFF) {
      const uint32_t C = 0x10000 + ((U - 0xD800) << 10) + (W[I + 1] - 0xDC00u);
      ++I;
      Put(0xF0 | (C >> 18));
      Put(0x80 | ((C >> 12) & 0x3F));
      Put(0x80 | ((C >> 6) & 0x3F));
      Put(0x80 | (C & 0x3F));
    }
    // an unpaired surrogate writes nothing
  }
  R.resize(Out);
  S = std::move(R);
}

void EncodeUtf8(std::string& S, std::u16string_view W) { EncodeUtf8Into(S, W); }
std::string EncodeUtf8(std::u16string_view W) {
  std::string S;
  EncodeUtf8Into(S, W);
  return S;
}
void EncodeUtf8Raw(std::string& S, std::u16string_view W) { EncodeUtf8Into(S, W); }
void WideToUtf8(std::string& S, std::u16string_view W) { EncodeUtf8Into(S, W); }
void WideToUtf8Raw(std::string& S, std::u16string_view W) { EncodeUtf8Into(S, W); }

void Utf8ToSystem(std::string& S, std::string_view U) { S = WideToSys(DecodeUtf8Raw(U)); }

void SysToUtf8(std::string& S, std::string_view A) {
  if (IsASCIITextAnsi(A))
    S.assign(A);
  else
    EncodeUtf8Into(S, SysToWide(A));
}
void SysToUtf8Raw(std::string& S, std::string_view A) { SysToUtf8(S, A); }
void ToUtf8CodePage(std::string& S, std::string_view A) { S = UTF16ToUTF8(SysToWide(A)); }
void ToSystemCodePage(std::string& S, std::string_view A) { S.assign(A); }

void RawToWide(std::u16string& W, std::string_view B) {
  std::u16string R(B.size() / 2, u'\0');
  if (!R.empty()) std::memcpy(R.data(), B.data(), R.size() * 2);
  W = std::move(R);
}
void RawToUtf8(std::string& S, std::string_view B) { S.assign(B); }
void RawToSystem(std::string& S, std::string_view B) { S.assign(B); }

// --- The code-page converter (glibc iconv) ----------------------------------------

// The one iconv name under which each convertible code page is converted.
// Code pages of the alias table that are missing here (UTF-8, the system's own
// encoding, and the Mac charsets glibc lacks) are not converted.
struct TIconvCodePage {
  uint16_t CodePage;
  const char* IconvName;
  uint8_t UnitSize;  // bytes to skip over a unit that does not convert
};

static constexpr TIconvCodePage IconvCodePages[] = {
    {1200, "UTF-16LE", 2}, {1201, "UTF-16BE", 2}, {12000, "UTF-32LE", 4}, {12001, "UTF-32BE", 4},
    {437, "CP437", 1}, {850, "CP850", 1}, {852, "CP852", 1}, {866, "CP866", 1}, {874, "CP874", 1},
    {932, "CP932", 1}, {936, "CP936", 1}, {949, "CP949", 1}, {950, "CP950", 1},
    {1250, "CP1250", 1}, {1251, "CP1251", 1}, {1252, "CP1252", 1}, {1253, "CP1253", 1},
    {1254, "CP1254", 1}, {1255, "CP1255", 1}, {1256, "CP1256", 1}, {1257, "CP1257", 1},
    {1258, "CP1258", 1},
    {10000, "MACINTOSH", 1},
    // Apple's Mac Cyrillic table, which Mac OS writes (A2 hex is Ґ); glibc's
    // Mac Ukrainian table is the same.
    {10007, "MACCYRILLIC", 1}, {10017, "MAC-UK", 1},
    {10029, "MAC-CENTRALEUROPE", 1}, {10079, "MAC-IS", 1},
    // glibc's "KOI8" is not KOI8-R: it lacks the bytes 80..BF hex (ё among them).
    {20866, "KOI8-R", 1}, {21866, "KOI8-U", 1},
    {28591, "ISO-8859-1", 1}, {28592, "ISO-8859-2", 1}, {28593, "ISO-8859-3", 1},
    {28594, "ISO-8859-4", 1}, {28595, "ISO-8859-5", 1}, {28596, "ISO-8859-6", 1},
    {28597, "ISO-8859-7", 1}, {28598, "ISO-8859-8", 1}, {38598, "ISO-8859-8", 1},
    {28599, "ISO-8859-9", 1}, {28600, "ISO-8859-10", 1}, {28601, "ISO-8859-11", 1},
    {28603, "ISO-8859-13", 1}, {28604, "ISO-8859-14", 1}, {28605, "ISO-8859-15", 1},
    {28606, "ISO-8859-16", 1},
    {65000, "UTF-7", 1},
};

static const TIconvCodePage* FindIconvCodePage(uint16_t CodePage) {
  for (const auto& E : IconvCodePages)
    if (E.CodePage == CodePage) return &E;
  return nullptr;
}

// True when A and B are equal after lower-casing and removing hyphens.
static bool SameCharsetName(std::string_view A, std::string_view B) {
  size_t I = 0, J = 0;
  for (;;) {
    while (I < A.size() && A[I] == '-') ++I;
    while (J < B.size() && B[J] == '-') ++J;
    if (I == A.size() || J == B.size()) return I == A.size() && J == B.size();
    auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; };
    if (Lower(A[I]) != Lower(B[J])) return false;
    ++I;
    ++J;
  }
}

// The convertible code page a charset name stands for: a canonical name of the
// alias table (compared without case and hyphens), else an alias; nullptr
// for every other name, UTF-8's included.
static const TIconvCodePage* FindCharset(std::string_view Charset) {
  static const auto Canonical = [] {
    std::array<std::string, std::size(IconvCodePages)> Names;
    for (size_t I = 0; I < Names.size(); ++I) Names[I] = CodePageToName(IconvCodePages[I].CodePage);
    return Names;
  }();
  for (size_t I = 0; I < Canonical.size(); ++I)
    if (SameCharsetName(Charset, Canonical[I])) return &IconvCodePages[I];
  return FindIconvCodePage(NameToCodePage(Charset));
}

// The bytes to skip over a UTF-8 sequence that does not convert: a whole
// character, or what the decoder takes as one "?".
static size_t Utf8SkipLength(const uint8_t* P, size_t Left) {
  size_t N;
  return P[0] < 0x80 ? 1 : Utf8Step(P, Left, N);
}

// Converts Text between UTF-8 and the iconv charset Charset (to UTF-8 when
// ToUtf8). A unit of the source that does not convert (a malformed one, a
// character the target lacks, an incomplete one at the end) becomes "?" in
// the target. False when iconv cannot open the pair.
static bool IconvConvert(std::string_view Text, const TIconvCodePage& Charset, bool ToUtf8, std::string& Out) {
  const iconv_t Cd = ToUtf8 ? iconv_open("UTF-8", Charset.IconvName) : iconv_open(Charset.IconvName, "UTF-8");
  if (Cd == reinterpret_cast<iconv_t>(-1)) return false;
  struct TCloser {
    iconv_t Cd;
    ~TCloser() { iconv_close(Cd); }
  } Closer{Cd};

  std::string R;
  R.resize(Text.size() * 2 + 16);
  size_t Used = 0;
  // One iconv call over In (nullptr: write the closing shift sequence),
  // growing the output as needed; returns errno of the stop, 0 when done.
  auto Run = [&](char** In, size_t* InLeft) -> int {
    for (;;) {
      char* OutP = R.data() + Used;
      size_t OutLeft = R.size() - Used;
      const size_t Rc = iconv(Cd, In, InLeft, &OutP, &OutLeft);
      const int Err = errno;
      Used = static_cast<size_t>(OutP - R.data());
      if (Rc != static_cast<size_t>(-1)) return 0;
      if (Err != E2BIG) return Err;
      R.resize(R.size() * 2);
    }
  };
  auto Replace = [&] {
    if (ToUtf8) {
      if (R.size() == Used) R.resize(R.size() * 2);
      R[Used++] = '?';
    } else {  // through the converter, so that a stateful target stays in step
      char Q[1] = {'?'};
      char* Qp = Q;
      size_t Ql = 1;
      Run(&Qp, &Ql);
    }
  };

  char* In = const_cast<char*>(Text.data());
  size_t InLeft = Text.size();
  while (InLeft > 0) {
    const int Err = Run(&In, &InLeft);
    if (Err == 0) break;
    size_t Skip = InLeft;  // EINVAL: an incomplete unit at the end
    if (Err == EILSEQ)
      Skip = ToUtf8 ? Charset.UnitSize : Utf8SkipLength(reinterpret_cast<const uint8_t*>(In), InLeft);
    Skip = std::min(Skip, InLeft);
    In += Skip;
    InLeft -= Skip;
    Replace();
  }
  Run(nullptr, nullptr);
  R.resize(Used);
  Out = std::move(R);
  return true;
}

// The converter's two operations: Text in Charset to UTF-8, and UTF-8 Text to
// Charset; Converted tells whether the charset was one it converts.
static std::string ConverterToUtf8(std::string_view Text, std::string_view Charset, bool& Converted) {
  std::string R;
  const TIconvCodePage* E = FindCharset(Charset);
  Converted = E && IconvConvert(Text, *E, true, R);
  return R;
}

static std::string ConverterFromUtf8(std::string_view Text, std::string_view Charset, bool& Converted) {
  std::string R;
  const TIconvCodePage* E = FindCharset(Charset);
  Converted = E && IconvConvert(Text, *E, false, R);
  return R;
}

// --- Code pages and named charsets ---------------------------------------------

bool TryCharsetToUtf8(std::string& S, std::string_view A, std::string_view Charset) {
  bool Converted;
  std::string R = ConverterToUtf8(A, Charset, Converted);
  if (Converted) S = std::move(R);
  return Converted;
}

void CharsetToUtf8(std::string& S, std::string_view A, std::string_view Charset) {
  if (!TryCharsetToUtf8(S, A, Charset)) S.assign(A);  // read as the system code page, which is UTF-8
}

void CodePageToUtf8(std::string& S, std::string_view A, uint16_t CodePage) {
  if (CodePage == 0 && DefaultSystemCodePage() == CP_UTF8) CodePage = 1250;
  CharsetToUtf8(S, A, CodePageToName(CodePage));
}

void CharsetToWide(std::u16string& W, std::string_view A, std::string_view Charset) {
  std::string U;
  CharsetToUtf8(U, A, Charset);
  DecodeUtf8Into(W, U);
}

void CodePageToWide(std::u16string& W, std::string_view A, uint16_t CodePage) {
  std::string U;
  CodePageToUtf8(U, A, CodePage);
  DecodeUtf8Into(W, U);
}

void Utf8ToCharset(std::string& S, std::string_view U, std::string_view Charset) {
  bool Converted;
  std::string R = ConverterFromUtf8(U, Charset, Converted);
  if (Converted)
    S = std::move(R);
  else
    S.assign(U);  // as text of the system code page, which is UTF-8
}

void Utf8ToCodePage(std::string& S, std::string_view U, uint16_t CodePage) {
  Utf8ToCharset(S, U, CodePageToName(CodePage));
}

void WideToCharset(std::string& S, std::u16string_view W, std::string_view Charset) {
  std::string U;
  EncodeUtf8Into(U, W);
  Utf8ToCharset(S, U, Charset);
}

void WideToCodePage(std::string& S, std::u16string_view W, uint16_t CodePage) {
  WideToCharset(S, W, CodePageToName(CodePage));
}

void WideToCodePageRaw(std::string& S, std::u16string_view W, uint16_t CodePage) { WideToCodePage(S, W, CodePage); }

// --- UCS-4 -----------------------------------------------------------------------

static void UnitsToUCS4(TUCS4String& U, const char16_t* P, size_t N) {
  TUCS4String R(N + 1);
  size_t Out = 0;
  for (size_t I = 0; I < N; ++I) {
    const uint32_t C = P[I];
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < N && P[I + 1] >= 0xDC00 && P[I + 1] <= 0xDFFF) {
      R[Out++] = ((C - 0xD800) << 10) + (P[I + 1] - 0xDC00u) + 0x10000;
      ++I;
    } else {
      R[Out++] = C;  // a lone surrogate keeps its own value
    }
  }
  R[Out++] = 0;
  R.resize(Out);
  U = std::move(R);
}

void WideToUCS4(TUCS4String& U, std::u16string_view W) { UnitsToUCS4(U, W.data(), W.size()); }
void WideToUCS4Raw(TUCS4String& U, std::u16string_view W) { UnitsToUCS4(U, W.data(), W.size()); }
void WideBufToUCS4(TUCS4String& U, const char16_t* P, int32_t Count) { UnitsToUCS4(U, P, Length(Count)); }

static void CodePointsToWide(std::u16string& W, const uint32_t* P, size_t N) {
  size_t Units = N;
  for (size_t I = 0; I < N; ++I)
    if (P[I] > 0xFFFF && P[I] <= 0x10FFFF) ++Units;
  std::u16string R(Units, u'\0');
  size_t Out = 0;
  for (size_t I = 0; I < N; ++I) {
    const uint32_t C = P[I];
    if (C <= 0xFFFF) {
      R[Out++] = static_cast<char16_t>(C);  // surrogate values included
    } else if (C > 0x10FFFF) {
      R[Out++] = u'?';
    } else {
      R[Out++] = static_cast<char16_t>(0xD7C0 + (C >> 10));
      R[Out++] = static_cast<char16_t>(0xDC00 + (C & 0x3FF));
    }
  }
  W = std::move(R);
}

void UCS4ToWide(std::u16string& W, const uint32_t* P, int32_t Count) { CodePointsToWide(W, P, Length(Count)); }
void UCS4ToWideRaw(std::u16string& W, const uint32_t* P, int32_t Count) { CodePointsToWide(W, P, Length(Count)); }

void UCS4StringToWide(std::u16string& W, const TUCS4String& U) {
  CodePointsToWide(W, U.data(), U.empty() ? 0 : U.size() - 1);
}
void UCS4StringToWideRaw(std::u16string& W, const TUCS4String& U) { UCS4StringToWide(W, U); }

void Utf8ToUCS4(TUCS4String& U, std::string_view S) {
  if (S.empty()) {
    U.clear();
    return;
  }
  std::u16string W;
  DecodeUtf8Into(W, S);
  UnitsToUCS4(U, W.data(), W.size());
}

void UCS4ToUtf8(std::string& S, const TUCS4String& U) {
  std::u16string W;
  UCS4StringToWide(W, U);
  EncodeUtf8Into(S, W);
}

void UCS4BufToUtf8(std::string& S, const uint32_t* P, int32_t Count) {
  std::u16string W;
  CodePointsToWide(W, P, Length(Count));
  EncodeUtf8Into(S, W);
}
