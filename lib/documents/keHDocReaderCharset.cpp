// The decoding of markup bytes into the tokenizer's UTF-16 text: a
// byte-order mark decides first; without one the bytes are classified by
// their content; 8-bit text that is neither ASCII nor UTF-8 is converted
// from the charset it names ("charset=" or "encoding=") or from the default.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "SysUtils.h"
#include "keConvEncodingConvert.h"
#include "keHDocReaderParser.h"

namespace {

// Texts longer than this many units are not read.
constexpr int64_t MaxMarkupUnits = std::numeric_limits<int32_t>::max() - 16;

void CheckSize(int64_t Units) {
  if (Units > MaxMarkupUnits) throw EStreamError(Format("Markup text too large (%d units)", static_cast<long long>(Units)));
}

// Decodes S in one pass as ASCII or as UTF-8 of the accepted bytes (as
// DetectEncodingAnsi judges them, with DecodeUtf8's result); false when S is
// neither, W then undefined.
bool DecodeAsciiOrUtf8(std::u16string& W, std::string_view S) {
  const auto* P = reinterpret_cast<const uint8_t*>(S.data());
  const size_t Len = S.size();
  W.resize(Len);
  char16_t* Out = W.data();
  bool Control = false;  // a byte in 1..127 that UTF-8 text may not hold
  bool Multi = false;
  size_t I = 0;
  while (I < Len) {
    const uint8_t B = P[I];
    if (B < 0x80) {
      if (B == 0) return false;
      Control |= (B < 0x20 && B != 9 && B != 10 && B != 12 && B != 13) || B == 0x7F;
      *Out++ = B;
      ++I;
      continue;
    }
    Multi = true;
    uint32_t V;
    size_t N;
    uint8_t Lo = 0x80, Hi = 0xBF;
    if (B >= 0xC2 && B <= 0xDF) {
      N = 2;
      V = B & 0x1F;
    } else if (B >= 0xE0 && B <= 0xEF) {
      N = 3;
      V = B & 0x0F;
      if (B == 0xE0) Lo = 0xA0;
      if (B == 0xED) Hi = 0x9F;
    } else if (B >= 0xF0 && B <= 0xF4) {
      N = 4;
      V = B & 0x07;
      if (B == 0xF0) Lo = 0x90;
      if (B == 0xF4) Hi = 0x8F;
    } else {
      return false;
    }
    if (I + N > Len) return false;
    for (size_t K = 1; K < N; ++K) {
      const uint8_t C = P[I + K];
      if (C < (K == 1 ? Lo : 0x80) || C > (K == 1 ? Hi : 0xBF)) return false;
      V = V << 6 | (C & 0x3F);
    }
    if (V > 0xFFFF) {
      *Out++ = static_cast<char16_t>(0xD800 + ((V - 0x10000) >> 10));
      *Out++ = static_cast<char16_t>(0xDC00 + ((V - 0x10000) & 0x3FF));
    } else {
      *Out++ = V >= 0xFFFE ? u'?' : static_cast<char16_t>(V);
    }
    I += N;
  }
  if (Multi && Control) return false;
  W.resize(static_cast<size_t>(Out - W.data()));
  return true;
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
    std::memcpy(Units.data(), Data.data() + 4, N * 4);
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
    const std::string_view Rest = std::string_view(Data).substr(3);
    if (!DecodeAsciiOrUtf8(W, Rest)) DecodeUtf8(W, Rest);  // the same text, faster when well formed
    return W;
  }
  if (DecodeAsciiOrUtf8(W, Data)) return W;
  // Text without a mark that holds zero bytes is UTF-16; they tell its byte order.
  if (const TByteOrder Order = ZeroByteOrder(Data); Order != boNone) {
    Utf16Units(W, Data.data(), Size, Order == boBig);
    return W;
  }
  std::string Charset = DefaultEncoding;
  for (size_t P = 0; P < Size; ++P)
    if (FindCharset(Data, P, "charset=", Charset) || FindCharset(Data, P, "encoding=", Charset)) break;
  std::string Utf8;
  CharsetToUtf8(Utf8, Data, Charset);
  DecodeUtf8(W, Utf8);
  return W;
}

std::u16string THTextParser::DecodeStream(TStream& Stream, const std::string& DefaultEncoding) {
  const int64_t Size = Stream.GetSize() - Stream.GetPosition();
  if (Size <= 0) return {};
  CheckSize(Size / 2);
  std::string Bytes(static_cast<size_t>(Size), '\0');
  Stream.ReadBuffer(Bytes.data(), Size);
  return DecodeString(Bytes, DefaultEncoding);
}

void THTextParser::ParseString(const std::string& Data, const std::string& DefaultEncoding) {
  const std::u16string Text = DecodeString(Data, DefaultEncoding);
  ParseText(Text);
}

void THTextParser::ParseStream(TStream& Stream, const std::string& DefaultEncoding) {
  const std::u16string Text = DecodeStream(Stream, DefaultEncoding);
  ParseText(Text);
}
