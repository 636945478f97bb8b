// Fuzz target of the delimited-text readers: the bytes are read as a stream
// (encoding detection, piecewise decoding, header, rows and fields) and, as
// UTF-16 units, in place; every row, field and name is taken, then the
// reader rewinds and reads the first row again. The stream is read twice:
// in pieces of a few bytes (4 to 64, chosen by the input's length), so that
// rows and characters cross the ends of pieces in any input, and in pieces
// of the size the programs use; both must give the same names and rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzMaxInput.h"
#include "Classes.h"
#include "keDSVReader.h"

namespace {

// The names, then every field of every row (a row ended by an empty item).
std::vector<std::u16string> Walk(TDSVReader& R, size_t Units) {
  std::vector<std::u16string> Seen;
  for (int32_t I = 0; I < R.ColumnNames.Count(); ++I) Seen.push_back(R.GetName(I));
  int32_t Rows = 0;
  while (R.Next()) {
    if (++Rows > static_cast<int32_t>(Units) + 1) std::abort();  // each row takes at least one unit
    for (int32_t I = -1; I <= R.FieldCount() + 1; ++I) {
      Seen.push_back(R.GetField(I));
      (void)R.GetFieldAsFloat(I);
      (void)R.GetFieldAsInt64(I);
    }
    if (R.ColumnNames.Count() > 0) (void)R.GetField(R.ColumnNames[0]);
    Seen.emplace_back();
  }
  if (R.RowIndex != Rows - 1 || !R.Eof()) std::abort();
  R.Rewind();
  if (Rows > 0 && !R.Next()) std::abort();
  return Seen;
}

std::vector<std::u16string> ReadStream(const std::string& Bytes, int32_t Piece) {
  TDSVReader::PieceSize = Piece;
  TStringStream S(Bytes);
  TDSVReader R;
  R.LoadFromStream(S);
  return Walk(R, Bytes.size());
}

}  // namespace

KE_FUZZ_MAX_INPUT(1 << 16);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > KeFuzzMaxInput) return 0;
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  const int32_t Full = TDSVReader::PieceSize;
  const std::vector<std::u16string> Small = ReadStream(Bytes, static_cast<int32_t>(4 * (1 + Size % 16)));
  if (ReadStream(Bytes, Full) != Small) std::abort();

  std::u16string W(Size / 2, u'\0');
  for (size_t I = 0; I < W.size(); ++I) W[I] = static_cast<char16_t>(Data[2 * I] | (Data[2 * I + 1] << 8));
  TCSVReader C;
  C.Open(W.c_str());
  Walk(C, W.size());
  return 0;
}
