/*
 * Reads text from a stream or a file into UTF-16, UTF-8 or 8-bit strings, and writes text back
 * with an optional byte-order mark. ReadPayload measures the stream, recognises a mark at its
 * position and returns the remaining bytes. ReadWide, ReadUtf8 and ReadAnsi switch on that mark
 * and, for text without one, call a member transcoder through a member pointer. That transcoder
 * uses the CodePage or Charset field which the public Read*Text method stored just before. The
 * free Load functions wrap the caller's stream in a short-lived TStringStreamHelper, and the file
 * variants open the file first through FromFile. Read failures become -1 with an empty string,
 * while most writers let stream errors propagate.
 */
#include "keStringsTextFiles.h"

#include <sys/stat.h>

#include <memory>
#include <vector>

#include "StringList.h"
#include "Unicode.h"
#include "keConvEncodingConvert.h"
#include "keStrUtilsAssign.h"

namespace {

// Written before UTF-8 output when a mark is requested.
constexpr unsigned char kUtf8BOM[] = {0xEF, 0xBB, 0xBF};
// Written before UTF-16 output, whose units are always stored little-endian.
constexpr unsigned char kUtf16LEBOM[] = {0xFF, 0xFE};

// The byte-order mark found at the start of what a reader reads.
enum class TMark { None, Utf32LE, Utf32BE, Utf16LE, Utf16BE, Utf8 };

// The common start of the readers: finds the mark at the stream's position,
// positions the stream after it and reads the rest into Payload. Raises on a
// stream that cannot be measured or positioned, that holds 2 GiB or more, or
// whose data stops before its size.
TMark ReadPayload(TStream& Stream, std::string& Payload) {
  // Rest counts from the current position, so a reader started mid-stream reads only the tail. A
  // position past the end gives Rest 0 and an empty payload.
  const int64_t Pos = Stream.GetPosition();
  const int64_t Size = Stream.GetSize();
  if (Pos < 0 || Size < 0) throw EReadError("Stream read error");
  // Every count is returned as int32_t through CountOf, and this limit keeps payload sizes inside
  // that range.
  if (Size > INT32_MAX) throw EReadError("Stream too large");
  const int64_t Rest = Size > Pos ? Size - Pos : 0;

  unsigned char B[4] = {0, 0, 0, 0};
  // At most 4 bytes are peeked, fewer when the stream holds less. With Rest 3, N is 3, so neither
  // UTF-32 test can match.
  const int64_t N = Stream.ReadUpTo(B, Rest < 4 ? Rest : 4);
  TMark Mark = TMark::None;
  int64_t MarkLen = 0;
  // The UTF-32 tests come first because FF FE 00 00 also starts with the UTF-16LE mark FF FE. In
  // the opposite order a UTF-32LE text would be read as UTF-16LE.
  if (N == 4 && B[0] == 0x00 && B[1] == 0x00 && B[2] == 0xFE && B[3] == 0xFF) {
    Mark = TMark::Utf32BE;
    MarkLen = 4;
  } else if (N == 4 && B[0] == 0xFF && B[1] == 0xFE && B[2] == 0x00 && B[3] == 0x00) {
    Mark = TMark::Utf32LE;
    MarkLen = 4;
  } else if (N >= 2 && B[0] == 0xFE && B[1] == 0xFF) {
    Mark = TMark::Utf16BE;
    MarkLen = 2;
  } else if (N >= 2 && B[0] == 0xFF && B[1] == 0xFE) {
    Mark = TMark::Utf16LE;
    MarkLen = 2;
  } else if (N >= 3 && B[0] == 0xEF && B[1] == 0xBB && B[2] == 0xBF) {
    Mark = TMark::Utf8;
    MarkLen = 3;
  }
  // When N equals MarkLen, the stream already stands just after the mark, which covers an empty
  // rest where both are 0. Otherwise it is moved back. For example, 4 bytes peeked with a UTF-8
  // mark seeks to Pos + 3, and 4 bytes with no mark seeks back to Pos.
  if (N != MarkLen && Stream.Seek(Pos + MarkLen, soBeginning) != Pos + MarkLen)
    throw EReadError("Stream read error");

  // MarkLen never exceeds N, and N never exceeds Rest, so Want is never negative.
  const int64_t Want = Rest - MarkLen;
  Payload.assign(static_cast<size_t>(Want), '\0');
  // Data that stops before the size the stream told is a read error.
  if (Stream.ReadUpTo(Payload.data(), Want) != Want) throw EReadError("Stream read error");
  return Mark;
}

// UTF-16 units of the bytes (an odd last byte is ignored); every unit is
// taken in the given byte order, also past a zero unit.
std::u16string UnitsOf(const std::string& Bytes, bool BigEndian) {
  // An odd size drops the last byte: 5 bytes give 2 units.
  const size_t N = Bytes.size() / 2;
  std::u16string W(N, u'\0');
  const auto* P = reinterpret_cast<const unsigned char*>(Bytes.data());
  for (size_t I = 0; I < N; ++I, P += 2)
    W[I] = static_cast<char16_t>(BigEndian ? (P[0] << 8) | P[1] : P[0] | (P[1] << 8));
  return W;
}

// UTF-32 code points of the bytes (a partial last unit is ignored).
std::vector<uint32_t> CodePointsOf(const std::string& Bytes, bool BigEndian) {
  // The count is rounded down: 7 bytes give one code point and 3 bytes give none.
  const size_t N = Bytes.size() / 4;
  std::vector<uint32_t> U(N);
  const auto* P = reinterpret_cast<const unsigned char*>(Bytes.data());
  for (size_t I = 0; I < N; ++I, P += 4)
    U[I] = BigEndian ? (uint32_t(P[0]) << 24) | (uint32_t(P[1]) << 16) | (uint32_t(P[2]) << 8) | P[3]
                     : P[0] | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) | (uint32_t(P[3]) << 24);
  return U;
}

std::u16string WideOfCodePoints(const std::string& Bytes, bool BigEndian) {
  const std::vector<uint32_t> U = CodePointsOf(Bytes, BigEndian);
  std::u16string W;
  UCS4ToWide(W, U.data(), static_cast<int32_t>(U.size()));
  return W;
}

// UTF-16 without a mark: big-endian when more high bytes than low bytes are
// zero, else little-endian.
bool LooksBigEndian(const std::string& Bytes) {
  // Zeros are counted separately at even and odd offsets. "A" stored as 00 41 makes ZeroFirst 1
  // and ZeroSecond 0, so it counts as big-endian. A tie, including text with no zero at all,
  // counts as little-endian.
  size_t ZeroFirst = 0, ZeroSecond = 0;
  for (size_t I = 0; I + 1 < Bytes.size(); I += 2) {
    if (Bytes[I] == 0) ++ZeroFirst;
    if (Bytes[I + 1] == 0) ++ZeroSecond;
  }
  return ZeroFirst > ZeroSecond;
}

// The kind of a mark-less payload of at least 2 bytes. Detection takes any
// even-length text below 100 bytes that is neither ASCII nor UTF-8 for UTF-16
// (its threshold of printable units is then 0); without a single zero byte
// such a text is 8-bit text, not UTF-16.
TEncodeType MarklessKind(const std::string& Payload) {
  const TEncodeType Kind = DetectEncodingAnsi(Payload);
  // Whatever the detector answers, etUCS2 stands only when the payload holds a zero byte. A
  // payload of E9 E8 E0 E7 therefore goes to the 8-bit transcoder rather than to UnitsOf.
  if (Kind == etUCS2 && Payload.find('\0') == std::string::npos) return etANSI;
  return Kind;
}

// Narrows without a check; ReadPayload's size limit is what keeps payload sizes in range.
int32_t CountOf(size_t N) { return static_cast<int32_t>(N); }

// Runs a reader body; any failure gives -1 and an empty text.
template <class S, class F>
int32_t Guarded(S& Text, F Body) {
  // Catches everything, including ReadPayload's EReadError and any transcoder exception, so the
  // readers never raise.
  try {
    return Body();
  } catch (...) {
    Text.clear();
    return -1;
  }
}

void WriteBytes(TStream& Stream, const void* P, size_t N) {
  // Zero-length writes are skipped, so empty data never reaches WriteBuffer.
  if (N) Stream.WriteBuffer(P, static_cast<int64_t>(N));
}

bool FileExistsFollowingLinks(const std::string& FileName) {
  struct stat St;
  // stat follows symbolic links. A missing path or a directory gives false, while any other
  // existing entry counts as present.
  return ::stat(FileName.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

}  // namespace

// --- TStringStreamHelper ---

TStringStreamHelper::TStringStreamHelper(TStream& AStream, bool AUtf8)
    : Stream(&AStream), Utf8(AUtf8), CodePage(0) {}

// CodePage stays set in the helper afterwards. ReadWide tests CodePage even when called from the
// charset overload, so a helper last given CP_UTF8 still takes mark-less text as UTF-8.
int32_t TStringStreamHelper::ReadText(std::u16string& S, int32_t ACodePage) {
  CodePage = ACodePage;
  return ReadWide(S, &TStringStreamHelper::CodePageToWide);
}

int32_t TStringStreamHelper::ReadText(std::u16string& S, const std::string& ACharset) {
  Charset = ACharset;
  return ReadWide(S, &TStringStreamHelper::CharsetToWide);
}

int32_t TStringStreamHelper::ReadUtf8Text(std::string& S, int32_t ACodePage) {
  CodePage = ACodePage;
  return ReadUtf8(S, &TStringStreamHelper::CodePageToUtf8);
}

int32_t TStringStreamHelper::ReadUtf8Text(std::string& S, const std::string& ACharset) {
  Charset = ACharset;
  return ReadUtf8(S, &TStringStreamHelper::CharsetToUtf8);
}

int32_t TStringStreamHelper::ReadAnsiText(std::string& S, int32_t ACodePage) {
  CodePage = ACodePage;
  return ReadAnsi(S, &TStringStreamHelper::WideToCodePage);
}

int32_t TStringStreamHelper::ReadAnsiText(std::string& S, const std::string& ACharset) {
  Charset = ACharset;
  return ReadAnsi(S, &TStringStreamHelper::WideToCharset);
}

// S is emptied before the guarded body, so every failure path leaves it empty.
int32_t TStringStreamHelper::ReadWide(std::u16string& S, TTranscoderAnsiToWide Transcoder) {
  S.clear();
  return Guarded(S, [&]() -> int32_t {
    std::string Payload;
    const TMark Mark = ReadPayload(*Stream, Payload);
    switch (Mark) {
      case TMark::Utf32LE:
      case TMark::Utf32BE:
        S = WideOfCodePoints(Payload, Mark == TMark::Utf32BE);
        // For UTF-32 and UTF-16 marks the result is the payload's byte count, not the length of S.
        // A UTF-16LE payload "AB" returns 4 while S holds 2 units.
        return CountOf(Payload.size());
      case TMark::Utf16LE:
      case TMark::Utf16BE:
        S = UnitsOf(Payload, Mark == TMark::Utf16BE);
        return CountOf(Payload.size());
      case TMark::Utf8:
        S = UTF8ToUTF16(Payload);
        // After a UTF-8 mark the result is the number of UTF-16 units produced.
        return CountOf(S.size());
      case TMark::None:
        break;
    }
    // A code page of CP_UTF8 forces UTF-8 without detection. Payloads of 0 or 1 byte skip
    // detection and count as ASCII.
    const TEncodeType Kind = CodePage == int32_t(CP_UTF8) ? etUTF8
                             : Payload.size() >= 2    ? MarklessKind(Payload)
                                                      : etUSASCII;
    switch (Kind) {
      case etUSASCII:
        S.resize(Payload.size());
        for (size_t I = 0; I < Payload.size(); ++I)
          S[I] = WidenCharSys(static_cast<unsigned char>(Payload[I]));
        break;
      case etANSI:
        (this->*Transcoder)(S, Payload);
        break;
      case etUTF8:
        S = UTF8ToUTF16(Payload);
        break;
      case etUCS2:
        S = UnitsOf(Payload, LooksBigEndian(Payload));
        break;
      // Detected UTF-32 without a mark is always taken as little-endian.
      case etUCS4:
        S = WideOfCodePoints(Payload, false);
        break;
    }
    return CountOf(S.size());
  });
}

int32_t TStringStreamHelper::ReadUtf8(std::string& S, TTranscoderAnsiToUTF8 Transcoder) {
  S.clear();
  return Guarded(S, [&]() -> int32_t {
    std::string Payload;
    const TMark Mark = ReadPayload(*Stream, Payload);
    // Every branch returns this byte count except the one after a UTF-8 mark.
    const int32_t Read = CountOf(Payload.size());
    switch (Mark) {
      case TMark::Utf32LE:
      case TMark::Utf32BE: {
        const std::vector<uint32_t> U = CodePointsOf(Payload, Mark == TMark::Utf32BE);
        UCS4BufToUtf8(S, U.data(), static_cast<int32_t>(U.size()));
        return Read;
      }
      case TMark::Utf16LE:
      case TMark::Utf16BE:
        WideToUtf8Raw(S, UnitsOf(Payload, Mark == TMark::Utf16BE));
        return Read;
      case TMark::Utf8:
        S = std::move(Payload);
        // The result here comes from Utf8LengthAnsi on the text rather than from the byte count.
        return Utf8LengthAnsi(S);
      case TMark::None:
        // Unlike ReadWide, there is no CP_UTF8 shortcut here. Only etANSI is transcoded and only
        // etUCS2 converted, while ASCII, UTF-8 and UCS-4 bytes are all returned unchanged.
        switch (Payload.size() >= 2 ? MarklessKind(Payload) : etUSASCII) {
          case etANSI:
            (this->*Transcoder)(S, Payload);
            break;
          case etUCS2:
            WideToUtf8Raw(S, UnitsOf(Payload, LooksBigEndian(Payload)));
            break;
          default:
            S = std::move(Payload);
            break;
        }
        return Read;
    }
    return Read;
  });
}

// Marked text is first decoded to UTF-16 and then narrowed by the transcoder. Mark-less bytes are
// returned as they are, without detection, so the code page or charset affects only marked input.
int32_t TStringStreamHelper::ReadAnsi(std::string& S, TTranscoderWideToAnsi Transcoder) {
  S.clear();
  return Guarded(S, [&]() -> int32_t {
    std::string Payload;
    const TMark Mark = ReadPayload(*Stream, Payload);
    const int32_t Read = CountOf(Payload.size());
    switch (Mark) {
      case TMark::Utf32LE:
      case TMark::Utf32BE:
        (this->*Transcoder)(S, WideOfCodePoints(Payload, Mark == TMark::Utf32BE));
        return Read;
      case TMark::Utf16LE:
      case TMark::Utf16BE:
        (this->*Transcoder)(S, UnitsOf(Payload, Mark == TMark::Utf16BE));
        return Read;
      case TMark::Utf8: {
        const std::u16string W = UTF8ToUTF16(Payload);
        // An empty decoded text skips the transcoder. The result counts UTF-16 units, not payload
        // bytes.
        if (!W.empty()) (this->*Transcoder)(S, W);
        return CountOf(W.size());
      }
      case TMark::None:
        S = std::move(Payload);
        return Read;
    }
    return Read;
  });
}

void TStringStreamHelper::WriteText(const std::u16string& S, bool WriteBOM) {
  // Empty text writes nothing, not even the mark.
  if (S.empty()) return;
  WriteTextToStream(*Stream, S, Utf8, WriteBOM);
}

void TStringStreamHelper::WriteText(const std::string& S) {
  if (S.empty()) return;
  // The bytes go out unconverted. The UTF-8 mark is added whenever Utf8 is set, whatever S
  // contains.
  if (Utf8) WriteBytes(*Stream, kUtf8BOM, sizeof kUtf8BOM);
  WriteBytes(*Stream, S.data(), S.size());
}

int32_t TStringStreamHelper::Seek(int32_t Offset, uint16_t Origin) {
  // Origin 1 seeks from the current position and 2 from the end; any other value seeks from the
  // beginning. Results below 0 or above INT32_MAX become -1.
  const TSeekOrigin O = Origin == 1 ? soCurrent : Origin == 2 ? soEnd : soBeginning;
  const int64_t R = Stream->Seek(Offset, O);
  return R < 0 || R > INT32_MAX ? -1 : static_cast<int32_t>(R);
}

// Only a failure to create the file returns false; errors while copying propagate. The whole
// stream is copied from position 0, whatever the current position. An empty stream still creates
// an empty file and returns true.
bool TStringStreamHelper::SaveToFile(const std::string& FileName) {
  if (FileName.empty()) return false;
  std::unique_ptr<TFileStream> F;
  try {
    F = std::make_unique<TFileStream>(FileName, fmCreate);
  } catch (const Exception&) {
    return false;
  }
  Stream->SetPosition(0);
  const int64_t Size = Stream->GetSize();
  if (Size > 0) F->CopyFrom(*Stream, Size);
  return true;
}

// These forwarders narrow CodePage to 16 bits, so a value above 65535 is passed on reduced modulo
// 65536.
void TStringStreamHelper::WideToCodePage(std::string& S, const std::u16string& W) {
  ::WideToCodePage(S, W, static_cast<uint16_t>(CodePage));
}

void TStringStreamHelper::CodePageToWide(std::u16string& W, const std::string& A) {
  ::CodePageToWide(W, A, static_cast<uint16_t>(CodePage));
}

void TStringStreamHelper::CodePageToUtf8(std::string& S, const std::string& A) {
  ::CodePageToUtf8(S, A, static_cast<uint16_t>(CodePage));
}

void TStringStreamHelper::WideToCharset(std::string& S, const std::u16string& W) {
  ::WideToCharset(S, W, Charset);
}

void TStringStreamHelper::CharsetToWide(std::u16string& W, const std::string& A) {
  ::CharsetToWide(W, A, Charset);
}

void TStringStreamHelper::CharsetToUtf8(std::string& S, const std::string& A) {
  ::CharsetToUtf8(S, A, Charset);
}

// --- Free functions ---

namespace {

// Opens FileName for reading and runs Load over it; an unopenable file gives
// -1 and an empty text.
template <class S, class F>
int32_t FromFile(const std::string& FileName, S& Text, F Load) {
  // Text is cleared first, so an unopenable file leaves it empty. Exceptions from opening of any
  // kind become -1.
  Text.clear();
  std::unique_ptr<TFileStream> File;
  try {
    File = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyNone | fmRegularFile);
  } catch (...) {
    return -1;
  }
  return Load(*File, Text);
}

// Overloading on the key type lets each Load template below serve both code pages and charsets.
int32_t WideText(TStringStreamHelper& H, std::u16string& S, int32_t CP) { return H.ReadText(S, CP); }
int32_t WideText(TStringStreamHelper& H, std::u16string& S, const std::string& C) {
  return H.ReadText(S, C);
}
int32_t Utf8Text(TStringStreamHelper& H, std::string& S, int32_t CP) { return H.ReadUtf8Text(S, CP); }
int32_t Utf8Text(TStringStreamHelper& H, std::string& S, const std::string& C) {
  return H.ReadUtf8Text(S, C);
}
int32_t AnsiText(TStringStreamHelper& H, std::string& S, int32_t CP) { return H.ReadAnsiText(S, CP); }
int32_t AnsiText(TStringStreamHelper& H, std::string& S, const std::string& C) {
  return H.ReadAnsiText(S, C);
}

template <class Key>
int32_t LoadWide(TStream& Stream, std::u16string& S, const Key& K) {
  // Utf8 is false, but reading never consults it.
  TStringStreamHelper H(Stream, false);
  return WideText(H, S, K);
}
template <class Key>
int32_t LoadUtf8(TStream& Stream, std::string& S, const Key& K) {
  TStringStreamHelper H(Stream, false);
  return Utf8Text(H, S, K);
}
template <class Key>
int32_t LoadAnsi(TStream& Stream, std::string& S, const Key& K) {
  TStringStreamHelper H(Stream, false);
  return AnsiText(H, S, K);
}
template <class Key>
int32_t LoadWideAsUtf8(TStream& Stream, std::string& S, const Key& K) {
  std::u16string W;
  // A failed wide read returns -1 with W empty, so S ends empty and N passes through unchanged.
  const int32_t N = LoadWide(Stream, W, K);
  S.clear();
  try {
    // A conversion failure is turned into -1 with an empty S, matching the guarded readers.
    EncodeUtf8(S, W);
  } catch (...) {
    S.clear();
    return -1;
  }
  return N;
}

// The count is discarded, so a failed read and an empty text look the same to the caller.
template <class R, class Key, class F>
R Text(F Load, TStream& Stream, const Key& K) {
  R S;
  Load(Stream, S, K);
  return S;
}
template <class R, class Key, class F>
R FileText(F Load, const std::string& FileName, const Key& K) {
  R S;
  FromFile(FileName, S, [&](TStream& Stream, R& T) { return Load(Stream, T, K); });
  return S;
}

}  // namespace

// These overloads pass the code page or charset through unchanged. They differ only in the output
// form and in whether the count is returned.
int32_t LoadTextFromStream(TStream& Stream, std::u16string& S, int32_t CodePage) {
  return LoadWide(Stream, S, CodePage);
}
int32_t LoadTextFromStream(TStream& Stream, std::u16string& S, const std::string& Charset) {
  return LoadWide(Stream, S, Charset);
}
std::u16string LoadTextFromStream(TStream& Stream, int32_t CodePage) {
  return Text<std::u16string>(LoadWide<int32_t>, Stream, CodePage);
}
std::u16string LoadTextFromStream(TStream& Stream, const std::string& Charset) {
  return Text<std::u16string>(LoadWide<std::string>, Stream, Charset);
}

int32_t LoadUtf8TextFromStream(TStream& Stream, std::string& S, int32_t CodePage) {
  return LoadUtf8(Stream, S, CodePage);
}
int32_t LoadUtf8TextFromStream(TStream& Stream, std::string& S, const std::string& Charset) {
  return LoadUtf8(Stream, S, Charset);
}
std::string LoadUtf8TextFromStream(TStream& Stream, int32_t CodePage) {
  return Text<std::string>(LoadUtf8<int32_t>, Stream, CodePage);
}
std::string LoadUtf8TextFromStream(TStream& Stream, const std::string& Charset) {
  return Text<std::string>(LoadUtf8<std::string>, Stream, Charset);
}

int32_t LoadAnsiTextFromStream(TStream& Stream, std::string& S, int32_t CodePage) {
  return LoadAnsi(Stream, S, CodePage);
}
int32_t LoadAnsiTextFromStream(TStream& Stream, std::string& S, const std::string& Charset) {
  return LoadAnsi(Stream, S, Charset);
}
std::string LoadAnsiTextFromStream(TStream& Stream, int32_t CodePage) {
  return Text<std::string>(LoadAnsi<int32_t>, Stream, CodePage);
}
std::string LoadAnsiTextFromStream(TStream& Stream, const std::string& Charset) {
  return Text<std::string>(LoadAnsi<std::string>, Stream, Charset);
}

int32_t LoadTextFromStreamAsUtf8(TStream& Stream, std::string& S, int32_t CodePage) {
  return LoadWideAsUtf8(Stream, S, CodePage);
}
int32_t LoadTextFromStreamAsUtf8(TStream& Stream, std::string& S, const std::string& Charset) {
  return LoadWideAsUtf8(Stream, S, Charset);
}
std::string LoadTextFromStreamAsUtf8(TStream& Stream, int32_t CodePage) {
  return Text<std::string>(LoadWideAsUtf8<int32_t>, Stream, CodePage);
}
std::string LoadTextFromStreamAsUtf8(TStream& Stream, const std::string& Charset) {
  return Text<std::string>(LoadWideAsUtf8<std::string>, Stream, Charset);
}

// Any failure inside LoadWide is already turned into -1 there, so FromFile adds only the handling
// of open failures.
int32_t LoadTextFromFile(const std::string& FileName, std::u16string& S, int32_t CodePage) {
  return FromFile(FileName, S, [&](TStream& F, std::u16string& T) { return LoadWide(F, T, CodePage); });
}
int32_t LoadTextFromFile(const std::string& FileName, std::u16string& S,
                         const std::string& Charset) {
  return FromFile(FileName, S, [&](TStream& F, std::u16string& T) { return LoadWide(F, T, Charset); });
}
std::u16string LoadTextFromFile(const std::string& FileName, int32_t CodePage) {
  return FileText<std::u16string>(LoadWide<int32_t>, FileName, CodePage);
}
std::u16string LoadTextFromFile(const std::string& FileName, const std::string& Charset) {
  return FileText<std::u16string>(LoadWide<std::string>, FileName, Charset);
}

int32_t LoadUtf8TextFromFile(const std::string& FileName, std::string& S, int32_t CodePage) {
  return FromFile(FileName, S, [&](TStream& F, std::string& T) { return LoadUtf8(F, T, CodePage); });
}
int32_t LoadUtf8TextFromFile(const std::string& FileName, std::string& S,
                             const std::string& Charset) {
  return FromFile(FileName, S, [&](TStream& F, std::string& T) { return LoadUtf8(F, T, Charset); });
}
std::string LoadUtf8TextFromFile(const std::string& FileName, int32_t CodePage) {
  return FileText<std::string>(LoadUtf8<int32_t>, FileName, CodePage);
}
std::string LoadUtf8TextFromFile(const std::string& FileName, const std::string& Charset) {
  return FileText<std::string>(LoadUtf8<std::string>, FileName, Charset);
}

int32_t LoadAnsiTextFromFile(const std::string& FileName, std::string& S, int32_t CodePage) {
  return FromFile(FileName, S, [&](TStream& F, std::string& T) { return LoadAnsi(F, T, CodePage); });
}
int32_t LoadAnsiTextFromFile(const std::string& FileName, std::string& S,
                             const std::string& Charset) {
  return FromFile(FileName, S, [&](TStream& F, std::string& T) { return LoadAnsi(F, T, Charset); });
}
std::string LoadAnsiTextFromFile(const std::string& FileName, int32_t CodePage) {
  return FileText<std::string>(LoadAnsi<int32_t>, FileName, CodePage);
}
std::string LoadAnsiTextFromFile(const std::string& FileName, const std::string& Charset) {
  return FileText<std::string>(LoadAnsi<std::string>, FileName, Charset);
}

int32_t LoadTextFromFileAsUtf8(const std::string& FileName, std::string& S, int32_t CodePage) {
  return FromFile(FileName, S,
                  [&](TStream& F, std::string& T) { return LoadWideAsUtf8(F, T, CodePage); });
}
int32_t LoadTextFromFileAsUtf8(const std::string& FileName, std::string& S,
                               const std::string& Charset) {
  return FromFile(FileName, S,
                  [&](TStream& F, std::string& T) { return LoadWideAsUtf8(F, T, Charset); });
}
std::string LoadTextFromFileAsUtf8(const std::string& FileName, int32_t CodePage) {
  return FileText<std::string>(LoadWideAsUtf8<int32_t>, FileName, CodePage);
}
std::string LoadTextFromFileAsUtf8(const std::string& FileName, const std::string& Charset) {
  return FileText<std::string>(LoadWideAsUtf8<std::string>, FileName, Charset);
}

void WriteTextToStream(TStream& Stream, const char16_t* P, int32_t Count, bool AsUtf8,
                       bool WriteBOM) {
  // A null pointer or a count of zero or less writes nothing, not even the mark.
  if (Count <= 0 || !P) return;
  if (AsUtf8) {
    if (WriteBOM) WriteBytes(Stream, kUtf8BOM, sizeof kUtf8BOM);
    // The UTF-8 path converts the whole text in one step and writes it with a single call.
    const std::string Bytes = UTF16ToUTF8(std::u16string_view(P, static_cast<size_t>(Count)));
    WriteBytes(Stream, Bytes.data(), Bytes.size());
    return;
  }
  if (WriteBOM) WriteBytes(Stream, kUtf16LEBOM, sizeof kUtf16LEBOM);
  // Each unit is stored low byte first: 0x20AC becomes AC 20. Surrogate pairs are written unit by
  // unit, exactly as stored.
  std::string Bytes(static_cast<size_t>(Count) * 2, '\0');
  for (size_t I = 0; I < static_cast<size_t>(Count); ++I) {
    Bytes[2 * I] = static_cast<char>(P[I] & 0xFF);
    Bytes[2 * I + 1] = static_cast<char>(P[I] >> 8);
  }
  WriteBytes(Stream, Bytes.data(), Bytes.size());
}

void WriteTextToStream(TStream& Stream, const std::u16string& S, bool AsUtf8, bool WriteBOM) {
  // Text longer than INT32_MAX units raises before anything is written.
  if (S.size() > INT32_MAX) throw EWriteError("Stream write error");
  WriteTextToStream(Stream, S.data(), static_cast<int32_t>(S.size()), AsUtf8, WriteBOM);
}

void WriteTextToStream(TStream& Stream, const std::string& S, bool AsUtf8, bool WriteBOM) {
  // The 8-bit text is widened by SysToWide and then written as UTF-8 or UTF-16LE.
  WriteTextToStream(Stream, SysToWide(S), AsUtf8, WriteBOM);
}

bool SaveTextToFile(const std::string& FileName, const char16_t* P, int32_t Count, bool AsUtf8) {
  if (FileName.empty()) return false;
  // Here a failure to create the file raises instead of returning false, unlike
  // TStringStreamHelper::SaveToFile. A mark is always written.
  TFileStream F(FileName, fmCreate);
  WriteTextToStream(F, P, Count, AsUtf8, true);
  return true;
}

bool SaveTextToFile(const std::string& FileName, const std::u16string& S, bool AsUtf8) {
  if (FileName.empty()) return false;
  TFileStream F(FileName, fmCreate);
  WriteTextToStream(F, S, AsUtf8, true);
  return true;
}

// The text is converted through SysToWide before saving, so the file is UTF-8 or UTF-16LE rather
// than the original bytes.
bool SaveTextToFile(const std::string& FileName, const std::string& S, bool AsUtf8) {
  return SaveTextToFile(FileName, SysToWide(S), AsUtf8);
}

void WriteAnsiTextToStream(TStream& Stream, const std::string& S, bool WriteBOM) {
  if (S.empty()) return;
  // The bytes are written unconverted. The only addition is an optional UTF-8 mark, which appears
  // only when S is non-empty.
  if (WriteBOM) WriteBytes(Stream, kUtf8BOM, sizeof kUtf8BOM);
  WriteBytes(Stream, S.data(), S.size());
}

bool SaveAnsiTextToFile(const std::string& FileName, const std::string& S, bool WriteBOM) {
  if (FileName.empty()) return false;
  TFileStream F(FileName, fmCreate);
  WriteAnsiTextToStream(F, S, WriteBOM);
  return true;
}

bool SaveStreamToFile(TStream& Stream, const std::string& FileName) {
  // Copies the whole stream from position 0 through the helper; the Utf8 flag plays no part in
  // saving.
  TStringStreamHelper H(Stream, false);
  return H.SaveToFile(FileName);
}

bool ReadNameValueFromFile(const std::string& FileName, const std::string& Name,
                           std::string& Value) {
  Value.clear();
  // The check rejects missing paths and directories before LoadFromFile could raise on them, and
  // leaves Value empty.
  if (!FileExistsFollowingLinks(FileName)) return false;
  TStringList Lines;
  Lines.LoadFromFile(FileName);
  // Lookup follows TStringList's IndexOfName; when the name is absent, Value stays empty and the
  // result is false.
  const int32_t I = Lines.IndexOfName(Name);
  if (I < 0) return false;
  Value = Lines.ValueFromIndex(I);
  return true;
}
