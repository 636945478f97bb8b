// Fuzz target of the delimited-text readers: the bytes are read as a stream
// (encoding detection, piecewise decoding, header, rows and fields) and, as
// UTF-16 units, in place; every row, field and name is taken, then the
// reader rewinds and reads the first row again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Classes.h"
#include "keDSVReader.h"

namespace {

void Walk(TDSVReader& R, size_t Units) {
  int32_t Rows = 0;
  while (R.Next()) {
    if (++Rows > static_cast<int32_t>(Units) + 1) std::abort();  // each row takes at least one unit
    for (int32_t I = -1; I <= R.FieldCount() + 1; ++I) {
      (void)R.GetField(I);
      (void)R.GetFieldAsFloat(I);
      (void)R.GetFieldAsInt64(I);
    }
    if (R.ColumnNames.Count() > 0) (void)R.GetField(R.ColumnNames[0]);
  }
  if (R.RowIndex != Rows - 1 || !R.Eof()) std::abort();
  R.Rewind();
  if (Rows > 0 && !R.Next()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > 1 << 16) return 0;
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  TStringStream S(Bytes);
  TDSVReader R;
  R.LoadFromStream(S);
  Walk(R, Size);

  std::u16string W(Size / 2, u'\0');
  for (size_t I = 0; I < W.size(); ++I) W[I] = static_cast<char16_t>(Data[2 * I] | (Data[2 * I + 1] << 8));
  TCSVReader C;
  C.Open(W.c_str());
  Walk(C, W.size());
  return 0;
}
