/*
 * Reads delimiter-separated text row by row, from a caller's buffer, a private copy, or a file or
 * stream decoded piece by piece. TDSVTextSource finds the stream's encoding once, from a
 * byte-order mark or a scan of the content, then turns bytes into UTF-16 pieces on each Fill call.
 * TDSVReader appends those pieces to Text through FillText, and HoldLine keeps the line at Current
 * whole while dropping what was read before it. FDropped and FDataStart count units from the start
 * of the whole text, so Rewind can find the first row again after earlier text was dropped. Next
 * records field offsets in FieldStarts, and the field getters slice, dequote and convert from
 * them.
 */
#include "keDSVReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <type_traits>

#include "Unicode.h"
#include "WriteRoom.h"
#include "keConvEncodingConvert.h"
#include "keStrNumbersFloat.h"
#include "keStrUtilsQuote.h"
#include "keUtilsBits.h"

// The decoder under the file and stream readers: it finds the encoding of
// the text as the text-file readers do (byte-order mark, else the content of
// the whole rest of the stream, judged in pieces) and then decodes the text
// piece by piece, so that no more than one piece of it is held at a time.
class TDSVTextSource {
 public:
  // Judges the rest of Stream from its position. Stream errors raise.
  explicit TDSVTextSource(TStream& Stream);
  // Appends the next piece of text to W; false when none is left.
  bool Fill(std::u16string& W);
  // Back to the start of the text; false when the stream cannot go there.
  bool Restart();

 private:
  // Ascii widens each byte on its own through the system conversion; Ansi converts the whole piece
  // through CodePageToWide.
  enum class TKind { Ascii, Ansi, Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

  // Held by reference; each Fill, Restart and the constructor's scans read from it directly.
  TStream& FStream;
  // A multiple of 4: no unit straddles two pieces.
  const int64_t FPiece = std::max<int64_t>(4, TDSVReader::PieceSize & ~3);
  // Stays Ascii when there is no mark and fewer than 2 bytes remain, because detection is then
  // skipped.
  TKind FKind = TKind::Ascii;
  int64_t FStart = 0;  // the first byte after the mark
  int64_t FEnd = 0;    // the stream's size when it was judged
  // The byte offset of the next unread byte; it moves from FStart toward FEnd.
  int64_t FPos = 0;
  std::string FCarry;  // the start of a UTF-8 sequence cut by the end of a piece

  // True when the UTF-16 content without a mark is big-endian (more zero
  // bytes in the first byte of the units); Any := a zero byte occurs at all.
  bool LooksBigEndian(bool& Any);
  void Decode(const std::string& Bytes, std::u16string& W);
};

namespace {

constexpr char16_t kNoText[1] = {0};

// The number of bytes at the end of B that begin a UTF-8 sequence which the
// next piece completes.
size_t CutSequenceLength(const std::string& B) {
  // Walks back over at most 3 bytes. Continuation bytes (10xxxxxx) are skipped; the first lead
  // byte's count of leading ones is its sequence length. Example: a piece ending E2 82 gives K=1
  // on 0x82 (continue), then K=2 on 0xE2, whose 3 leading ones exceed 2, so 2 bytes are cut. A
  // piece ending E2 82 AC reaches 0xE2 at K=3, and 3 > 3 is false, so it returns 0. An ASCII last
  // byte is below 0xC0, so it also returns 0.
  for (size_t K = 1; K <= 3 && K <= B.size(); ++K) {
    const auto C = static_cast<unsigned char>(B[B.size() - K]);
    if ((C & 0xC0) == 0x80) continue;
    return C >= 0xC0 && static_cast<size_t>(std::countl_one(C)) > K ? K : 0;
  }
  return 0;
}

// A zero unit counts as a line end, so every scan stops at the terminator of the text.
inline bool IsLineEnd(char16_t C) { return C == 0 || C == u'\n' || C == u'\r'; }

// P past one line end: CR, LF, CR LF or LF CR.
const char16_t* SkipLineEnd(const char16_t* P) {
  // Reads P[1], one unit past the line end. HoldLine keeps two units after the end for stream
  // text, and the zero terminator bounds the other cases.
  if (*P == u'\r') return P[1] == u'\n' ? P + 2 : P + 1;
  if (*P == u'\n') return P[1] == u'\r' ? P + 2 : P + 1;
  return P;
}

// A decimal integer of type T: an optional sign, then digits, nothing else.
template <class T>
T DecimalOr0(const std::string& S) {
  const char* B = S.data();
  const char* E = B + S.size();
  // std::from_chars rejects a leading '+', so it is stepped over here, but not before a '-' or
  // when it is the whole string. "+-5" and "+" therefore both fail and give 0.
  if (B != E && *B == '+' && E - B > 1 && B[1] != '-') ++B;
  T V = 0;
  const auto R = std::from_chars(B, E, V);
  // The whole string must be consumed, and an out-of-range value fails too. So "12a" and a value
  // too wide for T both give 0.
  return R.ec == std::errc() && R.ptr == E ? V : 0;
}

}  // namespace

// --- TDSVTextSource ---

TDSVTextSource::TDSVTextSource(TStream& Stream) : FStream(Stream) {
  const int64_t Pos = Stream.GetPosition();
  const int64_t Size = Stream.GetSize();
  // A negative position or size is treated as a read error, which OpenSource catches and turns
  // into no text.
  if (Pos < 0 || Size < 0) throw EReadError("Stream read error");
  const int64_t Rest = Size > Pos ? Size - Pos : 0;
  uint8_t B[4] = {0, 0, 0, 0};
  // At most 4 bytes are read for the mark; any bytes not read stay 0, so a short stream cannot
  // match the longer marks.
  const int64_t N = Stream.ReadUpTo(B, std::min<int64_t>(Rest, 4));
  int64_t MarkLen = 0;
  // The UTF-32 LE mark begins with the UTF-16 LE mark's two bytes, so the 4-byte checks must come
  // first.
  if (N == 4 && IsUTF32BEBOM(B)) {
    FKind = TKind::Utf32BE, MarkLen = 4;
  } else if (N == 4 && IsUTF32LEBOM(B)) {
    FKind = TKind::Utf32LE, MarkLen = 4;
  } else if (N >= 2 && IsUTF16BEBOM(B)) {
    FKind = TKind::Utf16BE, MarkLen = 2;
  } else if (N >= 2 && IsUTF16LEBOM(B)) {
    FKind = TKind::Utf16LE, MarkLen = 2;
  } else if (N >= 3 && IsUTF8BOM(B)) {
    FKind = TKind::Utf8, MarkLen = 3;
  }
  FStart = Pos + MarkLen;
  FEnd = Pos + N < Size ? Size : Pos + N;
  if (MarkLen == 0 && Rest >= 2) {
    // The mark check consumed up to 4 bytes, so the stream is sought back before detection reads
    // the content.
    if (Stream.Seek(FStart, soBeginning) != FStart) throw EReadError("Stream read error");
    switch (DetectStreamEncoding(Stream, Rest)) {
      case etUSASCII:
        FKind = TKind::Ascii;
        break;
      case etUTF8:
        FKind = TKind::Utf8;
        break;
      case etUCS2: {
        // Text without a single zero byte is 8-bit text, not UTF-16.
        bool AnyZero;
        // Counting zero bytes in the first versus the second byte of each pair decides the byte
        // order. 'A' in big-endian order is 00 41, which adds to ZeroFirst.
        const bool BigEndian = LooksBigEndian(AnyZero);
        FKind = !AnyZero ? TKind::Ansi : BigEndian ? TKind::Utf16BE : TKind::Utf16LE;
        break;
      }
      default:
        FKind = TKind::Ansi;
        break;
    }
  }
  // Leaves the stream at FStart with FPos reset, ready for the first Fill.
  if (!Restart()) throw EReadError("Stream read error");
}

bool TDSVTextSource::LooksBigEndian(bool& Any) {
  if (FStream.Seek(FStart, soBeginning) != FStart) throw EReadError("Stream read error");
  int64_t ZeroFirst = 0, ZeroSecond = 0;
  std::string Buf(static_cast<size_t>(FPiece), '\0');
  TWriteRoom Room;
  Room.Make(Buf.data(), Buf.size());
  // A single trailing byte cannot form a pair, so it is left unread.
  for (int64_t Left = FEnd - FStart; Left > 1;) {
    Room.Check(Buf.data(), static_cast<size_t>(std::min(Left, FPiece)));
    const int64_t N = FStream.ReadUpTo(Buf.data(), std::min(Left, FPiece));
    // A short or failed read ends the scan with the counts gathered so far.
    if (N <= 0) break;
    Left -= N;
    for (int64_t I = 0; I + 1 < N; I += 2) {
      ZeroFirst += Buf[static_cast<size_t>(I)] == 0;
      ZeroSecond += Buf[static_cast<size_t>(I) + 1] == 0;
    }
  }
  Any = ZeroFirst + ZeroSecond > 0;
  return ZeroFirst > ZeroSecond;
}

bool TDSVTextSource::Restart() {
  // Drops any partial UTF-8 sequence from the previous pass, so it is not put in front of the
  // restarted text.
  FCarry.clear();
  FPos = FStart;
  return FStream.Seek(FStart, soBeginning) == FStart;
}

bool TDSVTextSource::Fill(std::u16string& W) {
  std::string Bytes = std::move(FCarry);
  // A moved-from string is valid but unspecified, so it is cleared to be sure it is empty.
  FCarry.clear();
  const size_t Carried = Bytes.size();
  const int64_t Want = std::min(FEnd - FPos, FPiece);
  if (Want > 0) {
    Bytes.resize(Carried + static_cast<size_t>(Want));
    TWriteRoom Room;
    Room.Make(Bytes.data(), Bytes.size());
    Room.Check(Bytes.data() + Carried, static_cast<size_t>(Want));
    const int64_t N = FStream.ReadUpTo(Bytes.data() + Carried, Want);
    Bytes.resize(Carried + static_cast<size_t>(N));
    // Data that stops before the stream's size ends the text there.
    FPos = N == Want ? FPos + N : FEnd;
  }
  // Returns false only when nothing was carried and nothing was read.
  if (Bytes.empty()) return false;
  // Cut sequences are held back only while more bytes remain. On the last piece, an incomplete
  // tail goes to the decoder as it is.
  if (FKind == TKind::Utf8 && FPos < FEnd) {
    const size_t Cut = CutSequenceLength(Bytes);
    FCarry.assign(Bytes, Bytes.size() - Cut, Cut);
    Bytes.resize(Bytes.size() - Cut);
  }
  Decode(Bytes, W);
  return true;
}

void TDSVTextSource::Decode(const std::string& Bytes, std::u16string& W) {
  const auto* P = reinterpret_cast<const uint8_t*>(Bytes.data());
  const size_t N = Bytes.size();
  switch (FKind) {
    case TKind::Ascii:
      for (size_t I = 0; I < N; ++I) W += WidenCharSys(P[I]);
      break;
    case TKind::Ansi: {
      std::u16string U;
      CodePageToWide(U, Bytes, 0);
      W += U;
      break;
    }
    case TKind::Utf8:
      W += UTF8ToUTF16(Bytes);
      break;
    case TKind::Utf16LE:
    case TKind::Utf16BE: {
      const bool BE = FKind == TKind::Utf16BE;
      // An odd last byte is dropped. Pieces are multiples of 4, so only the final piece can end on
      // one.
      for (size_t I = 0; I + 1 < N; I += 2)
        W += static_cast<char16_t>(BE ? (P[I] << 8) | P[I + 1] : P[I] | (P[I + 1] << 8));
      break;
    }
    case TKind::Utf32LE:
    case TKind::Utf32BE: {
      const bool BE = FKind == TKind::Utf32BE;
      std::vector<uint32_t> U;
      U.reserve(N / 4);
      // Up to 3 trailing bytes that do not fill a unit are dropped.
      for (size_t I = 0; I + 3 < N; I += 4)
        U.push_back(BE ? (uint32_t(P[I]) << 24) | (uint32_t(P[I + 1]) << 16) | (uint32_t(P[I + 2]) << 8) | P[I + 3]
                       : P[I] | (uint32_t(P[I + 1]) << 8) | (uint32_t(P[I + 2]) << 16) | (uint32_t(P[I + 3]) << 24));
      std::u16string S;
      UCS4ToWide(S, U.data(), static_cast<int32_t>(U.size()));
      W += S;
      break;
    }
  }
}

// --- TDSVReader ---

TDSVReader::TDSVReader() : FBase(kNoText) { NameIndex.SetSorted(true); }

// Defined here, where TDSVTextSource is complete, because destroying the unique_ptr needs the full
// type.
TDSVReader::~TDSVReader() = default;

void TDSVReader::Clear() {
  Text.clear();
  FBase = kNoText;
  Current = 0;
  Delimiter = 0;
  HasHeader = false;
  ColumnNames.Clear();
  NameIndex.Clear();
  FieldStarts.clear();
  RowIndex = -1;
  FDataStart = 0;
  FDropped = 0;
  // The source holds a reference to the file stream, so it is released before the file.
  FSource.reset();
  FFile.reset();
  FMore = false;
}

void TDSVReader::Open(const char16_t* P, char16_t D) {
  Clear();
  Delimiter = D;
  // The caller's buffer is not copied; FBase points into it for as long as it is read.
  FBase = P ? P : kNoText;
  ReadHeader();
}

void TDSVReader::Open(const char16_t* P) {
  Clear();
  FBase = P ? P : kNoText;
  DetectDelimiter(FBase);
  ReadHeader();
}

void TDSVReader::Open(const std::u16string& S, char16_t D) {
  Clear();
  Delimiter = D;
  Text = S;
  // For a string, FSource stays empty, so HoldLine never changes Text and this pointer stays
  // valid.
  FBase = Text.c_str();
  ReadHeader();
}

// The cast to unsigned char keeps bytes of 0x80 and above from being sign-extended before they are
// widened.
void TDSVReader::Open(const std::u16string& S, char D) { Open(S, WidenCharSys(static_cast<unsigned char>(D))); }

void TDSVReader::Open(const std::u16string& S) {
  Clear();
  Text = S;
  FBase = Text.c_str();
  DetectDelimiter(FBase);
  ReadHeader();
}

void TDSVReader::LoadFromStream(TStream& Stream, char16_t D) {
  Clear();
  OpenSource(&Stream, &D);
}

void TDSVReader::LoadFromStream(TStream& Stream) {
  Clear();
  OpenSource(&Stream, nullptr);
}

void TDSVReader::LoadFromFile(const std::string& FileName, char16_t D) { LoadFile(FileName, &D); }

void TDSVReader::LoadFromFile(const std::string& FileName) { LoadFile(FileName, nullptr); }

void TDSVReader::LoadFile(const std::string& FileName, const char16_t* D) {
  Clear();
  // Only regular files: opening a pipe or a device could wait for ever.
  struct stat St;
  // When stat fails or the open throws, FFile stays null, and OpenSource then opens an empty text.
  if (::stat(FileName.c_str(), &St) == 0 && S_ISREG(St.st_mode)) {
    try {
      FFile = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyNone);
    } catch (const Exception&) {
      FFile.reset();
    }
  }
  OpenSource(FFile.get(), D);
}

void TDSVReader::OpenSource(TStream* Stream, const char16_t* D) {
  if (Stream) {
    try {
      FSource = std::make_unique<TDSVTextSource>(*Stream);
      // Set so that the first HoldLine asks the source for text.
      FMore = true;
    } catch (const Exception&) {
      FSource.reset();
    }
  }
  if (D) Delimiter = *D;
  // The first line is held whole before DetectDelimiter scans it through FBase.
  HoldLine();
  if (!D) DetectDelimiter(FBase);
  ReadHeader();
}

void TDSVReader::FillText() {
  try {
    FMore = FSource->Fill(Text);
  } catch (const Exception&) {  // a read error ends the text
    FMore = false;
  }
  // Appending can reallocate Text, so FBase is taken again after each fill.
  FBase = Text.c_str();
}

void TDSVReader::HoldLine() {
  if (!FSource) return;
  size_t K = Current;
  for (;;) {
    const size_t N = Text.size();
    while (K < N && !IsLineEnd(Text[K])) ++K;
    // Stops once a line end is found with two more units after it, or the text ends. Example: Text
    // "a,b\r" with more to come ends at K=3, and 3+2 < 4 fails, so it fills again, since an LF may
    // follow in the next piece.
    if ((K < N && (Text[K] == 0 || K + 2 < N)) || !FMore) return;
    // Everything before Current is dropped before refilling, so Text holds only the current line
    // and the piece after it. The offsets in FieldStarts become invalid.
    if (Current > 0) {  // what lies before the reading position is read
      Text.erase(0, Current);
      FDropped += static_cast<int64_t>(Current);
      K -= Current;
      Current = 0;
    }
    FillText();
  }
}

void TDSVReader::ReadHeader() {
  HoldLine();
  const char16_t* P = FBase + Current;
  HasHeader = *P == u'#';
  if (HasHeader) {
    ++P;
    while (!IsLineEnd(*P)) {
      const char16_t* Start = P;
      std::u16string Name;
      if (*P == u'"') {
        SkipQuotedWide(P, u'"');
        Name = DequoteWide(std::u16string(Start, P), u'"');
      } else {
        while (!IsLineEnd(*P) && *P != Delimiter) ++P;
        Name.assign(Start, P);
      }
      const std::string Utf8 = EncodeUtf8(Name);
      // The position Add returns is stored as NameIndex's object, to be read back by FindName.
      void* const Col = IntToPointer(ColumnNames.Add(Utf8));
      int32_t I;
      if (NameIndex.Find(Utf8, I))
        NameIndex.PutObject(I, Col);  // a repeated name stands for its last column
      else
        NameIndex.AddObject(Utf8, Col);
      // With no delimiter, the scan at 360 runs to the line end, so the whole header becomes one
      // name.
      if (Delimiter != 0 && *P == Delimiter) ++P;
    }
    P = SkipLineEnd(P);
  }
  Current = static_cast<size_t>(P - FBase);
  // Stored as an absolute unit count, so it stays meaningful after HoldLine drops text. Without a
  // header, it is the first line's start.
  FDataStart = FDropped + static_cast<int64_t>(Current);
}

void TDSVReader::Rewind() {
  FieldStarts.clear();
  RowIndex = -1;
  if (!FSource) {
    Current = static_cast<size_t>(FDataStart);
    return;
  }
  // When the first row has already been dropped from Text, the source is decoded again from its
  // start.
  if (FDataStart < FDropped) RestartSource();
  // Clamped so that Current never passes the end of Text.
  Current = static_cast<size_t>(std::min<int64_t>(FDataStart - FDropped, static_cast<int64_t>(Text.size())));
  HoldLine();
}

void TDSVReader::RestartSource() {
  Text.clear();
  FBase = Text.c_str();
  FDropped = 0;
  Current = 0;
  try {
    FMore = FSource->Restart();
  } catch (const Exception&) {
    FMore = false;
  }
  // Read on to the first row, letting go of what lies before it.
  while (FMore && FDropped + static_cast<int64_t>(Text.size()) < FDataStart) {
    FDropped += static_cast<int64_t>(Text.size());
    Text.clear();
    FillText();
  }
}

bool TDSVReader::Next() {
  FieldStarts.clear();
  HoldLine();
  const char16_t* P = FBase + Current;
  // A line end alone is an empty row with no fields; only the terminator ends the rows.
  if (*P == 0) return false;
  while (!IsLineEnd(*P)) {
    FieldStarts.push_back(static_cast<size_t>(P - FBase));
    // Quoted sections are skipped as a whole, so a delimiter inside them does not split the field.
    while (!IsLineEnd(*P) && (Delimiter == 0 || *P != Delimiter)) {
      if (*P == u'"')
        SkipQuotedWide(P, u'"');
      else
        ++P;
    }
    // The delimiter is included in the field's span. A delimiter at the row end leads straight to
    // the line end, so no empty field follows. Example: "a,b," gives starts 0 and 2, end mark 4,
    // and 2 fields.
    if (Delimiter != 0 && *P == Delimiter) ++P;
  }
  FieldStarts.push_back(static_cast<size_t>(P - FBase));
  Current = static_cast<size_t>(SkipLineEnd(P) - FBase);
  // Stops counting at INT32_MAX instead of overflowing.
  if (RowIndex < INT32_MAX) ++RowIndex;
  return true;
}

bool TDSVReader::Eof() const { return FBase[Current] == 0; }

bool TDSVReader::AtLineEnd() const { return IsLineEnd(FBase[Current]); }

int32_t TDSVReader::FieldCount() const {
  if (HasHeader) return ColumnNames.Count();
  // FieldStarts holds one entry more than there are fields: the end mark.
  return FieldStarts.empty() ? 0 : static_cast<int32_t>(FieldStarts.size() - 1);
}

std::u16string TDSVReader::GetName(int32_t Index) const {
  return HasHeader ? DecodeUtf8(ColumnNames[Index]) : std::u16string();
}

bool TDSVReader::FindName(const std::string& Name, int32_t& Index) const {
  int32_t I;
  const bool Found = NameIndex.Find(Name, I);
  Index = Found ? PointerToInt(NameIndex.GetObject(I)) : -1;
  return Found;
}

bool TDSVReader::FindName(const std::u16string& Name, int32_t& Index) const {
  return FindName(EncodeUtf8(Name), Index);
}

int32_t TDSVReader::Column(const std::string& Name) const {
  int32_t I;
  FindName(Name, I);
  return I;
}

int32_t TDSVReader::IndexOfName(const std::u16string& Name) const { return Column(EncodeUtf8(Name)); }
int32_t TDSVReader::IndexOfName(const std::string& Name) const { return Column(Name); }

bool TDSVReader::FindFirstName(const std::vector<std::string>& Names, int32_t& Index) const {
  for (const std::string& N : Names)
    if (FindName(N, Index)) return true;
  Index = -1;
  return false;
}

bool TDSVReader::FindFirstName(const std::vector<std::u16string>& Names, int32_t& Index) const {
  for (const std::u16string& N : Names)
    if (FindName(N, Index)) return true;
  Index = -1;
  return false;
}

int32_t TDSVReader::IndexOfFirstName(const std::vector<std::u16string>& Names) const {
  int32_t I;
  FindFirstName(Names, I);
  return I;
}

int32_t TDSVReader::IndexOfFirstName(const std::vector<std::string>& Names) const {
  int32_t I;
  FindFirstName(Names, I);
  return I;
}

bool TDSVReader::HasName(const std::u16string& Name) const { return IndexOfName(Name) >= 0; }
bool TDSVReader::HasName(const std::string& Name) const { return IndexOfName(Name) >= 0; }
bool TDSVReader::HasAnyName(const std::vector<std::u16string>& Names) const { return IndexOfFirstName(Names) >= 0; }
bool TDSVReader::HasAnyName(const std::vector<std::string>& Names) const { return IndexOfFirstName(Names) >= 0; }

std::u16string TDSVReader::GetField(int32_t Index) const {
  if (Index < 0 || FieldStarts.empty() || static_cast<size_t>(Index) >= FieldStarts.size() - 1) return {};
  const size_t B = FieldStarts[static_cast<size_t>(Index)];
  size_t E = FieldStarts[static_cast<size_t>(Index) + 1];
  // The span ends past the delimiter, so it is stepped back over it. Example: "a,b" gives starts 0
  // and 2, end 3; field 0 is 0..2, whose last unit is ',', so it becomes 0..1, "a".
  if (E > B && Delimiter != 0 && FBase[E - 1] == Delimiter) --E;
  return DequoteAutoWide(std::u16string(FBase + B, FBase + E));
}

std::u16string TDSVReader::GetField(const std::u16string& Name) const { return GetField(IndexOfName(Name)); }
std::u16string TDSVReader::GetField(const std::string& Name) const { return GetField(Column(Name)); }

std::string TDSVReader::FieldUtf8(int32_t Index) const { return EncodeUtf8(GetField(Index)); }

bool TDSVReader::GetFieldAsBoolean(int32_t Index) const { return IsTrueTextDef(FieldUtf8(Index), false); }
bool TDSVReader::GetFieldAsBoolean(const std::u16string& Name) const { return GetFieldAsBoolean(IndexOfName(Name)); }
bool TDSVReader::GetFieldAsBoolean(const std::string& Name) const { return GetFieldAsBoolean(Column(Name)); }

int32_t TDSVReader::GetFieldAsInteger(int32_t Index) const { return DecimalOr0<int32_t>(FieldUtf8(Index)); }
int32_t TDSVReader::GetFieldAsInteger(const std::u16string& Name) const {
  return GetFieldAsInteger(IndexOfName(Name));
}
int32_t TDSVReader::GetFieldAsInteger(const std::string& Name) const { return GetFieldAsInteger(Column(Name)); }

int64_t TDSVReader::GetFieldAsInt64(int32_t Index) const { return DecimalOr0<int64_t>(FieldUtf8(Index)); }
int64_t TDSVReader::GetFieldAsInt64(const std::u16string& Name) const { return GetFieldAsInt64(IndexOfName(Name)); }
int64_t TDSVReader::GetFieldAsInt64(const std::string& Name) const { return GetFieldAsInt64(Column(Name)); }

long double TDSVReader::GetFieldAsFloat(int32_t Index) const {
  const std::string S = FieldUtf8(Index);
  long double V = 0;
  // An empty field gives 0 without being parsed.
  return !S.empty() && TryTextToFloatAnsi(S, V) == 0 ? V : 0;
}
long double TDSVReader::GetFieldAsFloat(const std::u16string& Name) const { return GetFieldAsFloat(IndexOfName(Name)); }
long double TDSVReader::GetFieldAsFloat(const std::string& Name) const { return GetFieldAsFloat(Column(Name)); }

void TDSVReader::DetectDelimiter(const char16_t* P) {
  // Cleared first, so a line without a candidate leaves no delimiter.
  Delimiter = 0;
  if (!P) return;
  while (!IsLineEnd(*P)) {
    switch (*P) {
      case u'"':
        SkipQuotedWide(P, u'"');
        // SkipQuotedWide has already moved P past the section, so the loop goes on without
        // stepping.
        continue;
      case u'\t':
      case u',':
      case u'|':
      case u'~':
      case u':':
      case u';':
        // The first candidate found wins, not the most frequent one. Example: "a,b";c gives ';',
        // because the ',' is inside quotes.
        Delimiter = *P;
        return;
      default:
        ++P;
    }
  }
}
