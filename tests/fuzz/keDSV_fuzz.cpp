// Fuzz target of the delimited-text field readers: the first two bytes choose
// the quote and the delimiter, the rest is the text. The bounded forms read
// the fuzzer's buffer in place, so a read past its end is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzMaxInput.h"
#include "StringList.h"
#include "keDSV.h"

KE_FUZZ_MAX_INPUT(1 << 16);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 2 || Size > KeFuzzMaxInput) return 0;
  const char Quote = static_cast<char>(Data[0]);
  const char Delimiter = static_cast<char>(Data[1]);
  const char* P = reinterpret_cast<const char*>(Data) + 2;
  const int32_t Len = static_cast<int32_t>(Size - 2);
  const std::string S(P, static_cast<size_t>(Len));

  // Field by field over the whole text, stepping over line ends.
  int32_t Pos = 1;
  std::string Field;
  while (Pos <= Len) {
    const int32_t Before = Pos;
    NextFieldAnsi(Field, S, Pos, Quote, Delimiter);
    if (Pos < Before || Pos > Len + 1 || Field.size() > static_cast<size_t>(Pos - Before)) std::abort();
    if (Pos == Before) ++Pos;  // on a line end
  }

  // Pointer forms within the buffer, line by line.
  const char* End = P + Len;
  for (const char* Line = P; Line < End;) {
    const int32_t Delimiters = CountDelimitersAnsi(Line, End, Quote, Delimiter);
    const char* Q = Line;
    int32_t Fields = 0;
    while (Q < End && *Q != 0 && *Q != 10 && *Q != 13) {
      const char* Was = Q;
      ExtractFieldAnsi(Field, Q, End, Quote, Delimiter);
      if (Q <= Was || Q > End) std::abort();  // off a line end every field moves on
      ++Fields;
    }
    if (Fields > Delimiters + 1) std::abort();
    GetFieldAnsi(Field, Line, End, Fields / 2, Quote, Delimiter);
    TStringList List;
    SplitFieldsAnsi(Line, End, Delimiter, List);
    Line = (Q < End) ? Q + 1 : End;
  }
  return 0;
}
