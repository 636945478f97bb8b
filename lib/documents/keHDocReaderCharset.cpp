// The decoding of markup bytes into the tokenizer's UTF-16 text: a
// byte-order mark decides first; without one the bytes are classified by
// their content; 8-bit text that is neither ASCII nor UTF-8 is converted
// from the charset it names ("charset=" or "encoding=") or from the default.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KE_MARKUP_AVX2 1
#endif

#include "SysUtils.h"
#include "keConvEncodingConvert.h"
#include "keHDocBytes.h"
#include "keHDocReaderParser.h"

namespace {

// Texts longer than this many units are not read.
constexpr int64_t MaxMarkupUnits = std::numeric_limits<int32_t>::max() - 16;

void CheckSize(int64_t Units) {
  if (Units > MaxMarkupUnits) throw EStreamError(Format("Markup text too large (%d units)", static_cast<long long>(Units)));
}

#if defined(__SSE2__)
// Whether the 64 bytes at P are printable ASCII, TAB, LF, FF and CR and
// two-byte characters (a lead byte C2..DF hex, a continuation byte 80..BF
// hex), the first byte continuing a lead byte before them when Carry is 1.
// Then Carry becomes 1 when the last byte is a lead byte, and High is set
// when there is a byte from 80 hex on. The blocks are checked without a
// branch.
inline bool IsPlainChunk(const uint8_t* P, const TReadSpan& Text, unsigned& Carry, bool& High) {
  Text.Check(P, 64);
  unsigned Bad = 0, AnyHigh = 0, C = Carry;
  for (int K = 0; K < 4; ++K) {
    const __m128i X = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * K));
    const auto Is = [&X](char B) { return _mm_cmpeq_epi8(X, _mm_set1_epi8(B)); };
    // Controls other than TAB, LF, FF and CR, and 7F hex.
    const __m128i Control =
        _mm_or_si128(_mm_or_si128(HDocBytesInRange(X, 0, 8), HDocBytesInRange(X, 14, 31)),
                     _mm_or_si128(Is(11), Is(127)));
    const auto H = static_cast<unsigned>(_mm_movemask_epi8(X));
    const auto Lead = static_cast<unsigned>(_mm_movemask_epi8(HDocBytesInRange(X, 0xC2, 0xDF)));
    // 80..BF hex are the bytes below C0 hex compared with sign.
    const auto Cont = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(X, _mm_set1_epi8(-64))));
    Bad |= static_cast<unsigned>(_mm_movemask_epi8(Control)) | (H ^ (Lead | Cont)) |
           (Cont ^ (((Lead << 1) | C) & 0xFFFFu));
    C = Lead >> 15;
    AnyHigh |= H;
  }
  if (Bad != 0) return false;
  Carry = C;
  High |= AnyHigh != 0;
  return true;
}
#endif

#if defined(KE_MARKUP_AVX2)
// IsPlainChunk with 32 bytes at a time, for processors that have them.
__attribute__((target("avx2"))) inline __m256i InRangeWide(__m256i X, unsigned char From, unsigned char To) {
  const __m256i Shifted = _mm256_add_epi8(X, _mm256_set1_epi8(static_cast<char>(0x80 - From)));
  return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + To - From + 1)), Shifted);
}

__attribute__((target("avx2"))) inline bool IsPlainChunkWide(const uint8_t* P, const TReadSpan& Text, unsigned& Carry,
                                                              bool& High) {
  Text.Check(P, 64);
  uint32_t Bad = 0, AnyHigh = 0, C = Carry;
  for (int K = 0; K < 2; ++K) {
    const __m256i X = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + 32 * K));
    const __m256i Control =
        _mm256_or_si256(_mm256_or_si256(InRangeWide(X, 0, 8), InRangeWide(X, 14, 31)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(X, _mm256_set1_epi8(11)),
                                        _mm256_cmpeq_epi8(X, _mm256_set1_epi8(127))));
    const auto H = static_cast<uint32_t>(_mm256_movemask_epi8(X));
    const auto Lead = static_cast<uint32_t>(_mm256_movemask_epi8(InRangeWide(X, 0xC2, 0xDF)));
    // 80..BF hex are the bytes below C0 hex compared with sign.
    const auto Cont = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(-64), X)));
    Bad |= static_cast<uint32_t>(_mm256_movemask_epi8(Control)) | (H ^ (Lead | Cont)) | (Cont ^ ((Lead << 1) | C));
    C = Lead >> 31;
    AnyHigh |= H;
  }
  if (Bad != 0) return false;
  Carry = C;
  High |= AnyHigh != 0;
  return true;
}

__attribute__((target("avx2"))) size_t PlainChunksWide(const uint8_t* P, size_t Len, unsigned& Carry, bool& High) {
  const TReadSpan Text(P, P + Len);
  size_t I = 0;
  while (Len - I >= 64 && IsPlainChunkWide(P + I, Text, Carry, High)) I += 64;
  return I;
}
#endif

#if defined(__SSE2__)
// The bytes from P on (of Len) in the blocks of 64 that IsPlainChunk takes
// one after the other.
size_t PlainChunks(const uint8_t* P, size_t Len, unsigned& Carry, bool& High) {
#if defined(KE_MARKUP_AVX2)
  static const bool Wide = __builtin_cpu_supports("avx2");
  if (Wide) return PlainChunksWide(P, Len, Carry, High);
#endif
  const TReadSpan Text(P, P + Len);
  size_t I = 0;
  while (Len - I >= 64 && IsPlainChunk(P + I, Text, Carry, High)) I += 64;
  return I;
}
#endif

// Whether S is ASCII or UTF-8 text as the decoding takes it: every sequence
// well formed (no overlong forms, surrogates or code points above 10FFFF
// hex); for text without a mark (ControlsToo false) also no zero byte, and
// control characters other than TAB, LF, FF and CR only in ASCII text.
// DecodeUtf8 reads such text exactly. If it also holds neither of the
// noncharacters FFFE and FFFF hex, which the decoder reads as "?" (a
// character of markup), it may be read in place: InPlace tells.
bool IsReadableUtf8(std::string_view S, bool ControlsToo, bool* InPlace = nullptr) {
  const auto* P = reinterpret_cast<const uint8_t*>(S.data());
  const size_t Len = S.size();
  bool Control = false;  // a byte in 1..127 that UTF-8 text may not hold
  bool Multi = false;
  if (InPlace) *InPlace = true;
  size_t I = 0;
  while (I < Len) {
#if defined(__SSE2__)
    // Blocks of 64 bytes of ASCII and two-byte characters (Cyrillic); from
    // the first block of other bytes on (or a lead byte that ends the last
    // block), 64 bytes character by character.
    unsigned Carry = 0;
    I += PlainChunks(P + I, Len - I, Carry, Multi);
    I -= Carry;
#endif
    const size_t Stop = std::min(Len, I + 64);
    while (I < Stop) {
      // Two-byte characters (Cyrillic) in a row.
      if (P[I] >= 0xC2 && P[I] <= 0xDF) {
        while (I + 1 < Len && P[I] >= 0xC2 && P[I] <= 0xDF && (P[I + 1] & 0xC0) == 0x80) I += 2;
        Multi = true;
        if (I >= Len) break;
      }
      const uint8_t B = P[I];
      if (B < 0x80) {
        if (B == 0 && !ControlsToo) return false;
        Control |= (B < 0x20 && B != 9 && B != 10 && B != 12 && B != 13) || B == 0x7F;
        ++I;
        continue;
      }
      Multi = true;
      size_t N;
      uint8_t Lo = 0x80, Hi = 0xBF;
      if (B >= 0xC2 && B <= 0xDF) {
        N = 2;
      } else if (B >= 0xE0 && B <= 0xEF) {
        N = 3;
        if (B == 0xE0) Lo = 0xA0;
        if (B == 0xED) Hi = 0x9F;
      } else if (B >= 0xF0 && B <= 0xF4) {
        N = 4;
        if (B == 0xF0) Lo = 0x90;
        if (B == 0xF4) Hi = 0x8F;
      } else {
        return false;
      }
      if (I + N > Len) return false;
      for (size_t K = 1; K < N; ++K) {
        const uint8_t C = P[I + K];
        if (C < (K == 1 ? Lo : 0x80) || C > (K == 1 ? Hi : 0xBF)) return false;
      }
      if (InPlace && B == 0xEF && P[I + 1] == 0xBF && P[I + 2] >= 0xBE) *InPlace = false;
      I += N;
    }
  }
  return ControlsToo || !(Multi && Control);
}

enum TByteOrder { boNone, boLittle, boBig };

// The byte order of UTF-16 text by the places of its zero bytes: the high
// bytes of Latin characters and markup are zero.
TByteOrder ZeroByteOrder(std::string_view S) {
  size_t Even = 0, Odd = 0;
  const size_t Pairs = S.size() / 2;
  for (size_t I = 0; I < 2 * Pairs; I += 2) {
    Even += S[I] == 0;
    Odd += S[I + 1] == 0;
  }
  if (Odd > Even && Odd * 10 >= Pairs) return boLittle;
  if (Even > Odd && Even * 10 >= Pairs) return boBig;
  return boNone;
}

// Units of 16 bits from the bytes (an odd last byte dropped).
void Utf16Units(std::u16string& W, const char* P, size_t Bytes, bool BigEndian) {
  const size_t N = Bytes / 2;
  W.resize(N);
  std::memcpy(W.data(), P, N * 2);
  if (BigEndian)
    for (char16_t& U : W) U = static_cast<char16_t>((U >> 8) | (U << 8));
}

// Charset := the name after the first "charset=" or "encoding=" of Data;
// false when there is none.
bool SearchCharset(std::string_view Data, std::string& Charset) {
  for (size_t P = 0; P < Data.size(); ++P)
    if (THTextParser::FindCharset(Data, P, "charset=", Charset) ||
        THTextParser::FindCharset(Data, P, "encoding=", Charset))
      return true;
  return false;
}

}  // namespace

bool THTextParser::FindCharset(std::string_view Data, size_t P, std::string_view Key, std::string& Charset) {
  if (P > Data.size() || Data.size() - P < Key.size()) return false;
  for (size_t I = 0; I < Key.size(); ++I) {
    char A = Data[P + I], B = Key[I];
    if (A >= 'A' && A <= 'Z') A = static_cast<char>(A + 32);
    if (B >= 'A' && B <= 'Z') B = static_cast<char>(B + 32);
    if (A != B) return false;
  }
  size_t Q = P + Key.size();
  if (Q < Data.size() && (Data[Q] == '"' || Data[Q] == '\'')) ++Q;
  const size_t Start = Q;
  while (Q < Data.size()) {
    const char C = Data[Q];
    if (!((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' || C == '_')) break;
    ++Q;
  }
  Charset.assign(Data.substr(Start, Q - Start));
  return true;
}

std::u16string THTextParser::DecodeString(const std::string& Data, const std::string& DefaultEncoding) {
  std::u16string W;
  const size_t Size = Data.size();
  if (Size < 2) return W;
  const auto* Mark = reinterpret_cast<const uint8_t*>(Data.data());
  if (Size >= 4 && IsUTF32BOM(Mark)) {
    CheckSize(static_cast<int64_t>(Size - 4) / 2);
    const size_t N = (Size - 4) / 4;
    std::vector<uint32_t> Units(N);
    if (N > 0) std::memcpy(Units.data(), Data.data() + 4, N * 4);  // no block to copy into after a bare mark
    if (IsUTF32BEBOM(Mark))
      for (uint32_t& U : Units) U = (U >> 24) | ((U >> 8) & 0xFF00) | ((U << 8) & 0xFF0000) | (U << 24);
    UCS4ToWide(W, Units.data(), static_cast<int32_t>(N));
    return W;
  }
  if (IsUTF16BOM(Mark)) {
    CheckSize(static_cast<int64_t>(Size - 2) / 2);
    Utf16Units(W, Data.data() + 2, Size - 2, IsUTF16BEBOM(Mark));
    return W;
  }
  CheckSize(static_cast<int64_t>(Size));
  if (Size >= 3 && IsUTF8BOM(Mark)) {
    DecodeUtf8(W, std::string_view(Data).substr(3));
    return W;
  }
  if (IsReadableUtf8(Data, false)) {
    DecodeUtf8(W, Data);
    return W;
  }
  // Text without a mark that holds zero bytes is UTF-16; they tell its byte order.
  if (const TByteOrder Order = ZeroByteOrder(Data); Order != boNone) {
    Utf16Units(W, Data.data(), Size, Order == boBig);
    return W;
  }
  std::string Charset;
  if (!SearchCharset(Data, Charset)) Charset = DefaultEncoding;
  std::string Utf8;
  CharsetToUtf8(Utf8, Data, Charset);
  DecodeUtf8(W, Utf8);
  return W;
}

bool THTextParser::FindDeclaredCharset(const std::string& Data, std::string& Charset) {
  Charset.clear();
  if (Data.size() < 2) return false;
  const auto* Mark = reinterpret_cast<const uint8_t*>(Data.data());
  if ((Data.size() >= 4 && IsUTF32BOM(Mark)) || IsUTF16BOM(Mark) || (Data.size() >= 3 && IsUTF8BOM(Mark)) ||
      IsReadableUtf8(Data, false) || ZeroByteOrder(Data) != boNone)
    return false;
  return SearchCharset(Data, Charset);
}

std::string THTextParser::ReadStream(TStream& Stream) {
  const int64_t Size = Stream.GetSize() - Stream.GetPosition();
  if (Size <= 0) return {};
  CheckSize(Size / 2);
  std::string Bytes(static_cast<size_t>(Size), '\0');
  Stream.ReadBuffer(Bytes.data(), Size);
  return Bytes;
}

std::u16string THTextParser::DecodeStream(TStream& Stream, const std::string& DefaultEncoding) {
  return DecodeString(ReadStream(Stream), DefaultEncoding);
}

void THTextParser::ParseBytes(const std::string& Data, const std::string& DefaultEncoding) {
  if (Data.size() < 2) return;
  const auto* Mark = reinterpret_cast<const uint8_t*>(Data.data());
  const bool Utf8Mark = Data.size() >= 3 && IsUTF8BOM(Mark);
  const bool OtherMark = (Data.size() >= 4 && IsUTF32BOM(Mark)) || IsUTF16BOM(Mark);
  if (!OtherMark) {
    CheckSize(static_cast<int64_t>(Data.size()));
    // The string's terminating zero byte ends the scan as it ends a decoded text.
    const std::string_view Text = std::string_view(Data).substr(Utf8Mark ? 3 : 0);
    if (bool InPlace; IsReadableUtf8(Text, Utf8Mark, &InPlace) && InPlace) {
      if (!Text.empty()) WithTextData([&] { RunBytes(Text); });
      return;
    }
  }
  ParseText(DecodeString(Data, DefaultEncoding));
}

void THTextParser::ParseString(const std::string& Data, const std::string& DefaultEncoding) {
  const std::u16string Text = DecodeString(Data, DefaultEncoding);
  ParseText(Text);
}

void THTextParser::ParseStream(TStream& Stream, const std::string& DefaultEncoding) {
  const std::u16string Text = DecodeStream(Stream, DefaultEncoding);
  ParseText(Text);
}
