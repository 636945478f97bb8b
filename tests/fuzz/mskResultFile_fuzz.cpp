// Fuzz target of the console tool's result file reader: the input is a
// result file. Reading it ends without a fault and gives UTF-8 records;
// every field's value, written again as a field, reads back as that value.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzMaxInput.h"
#include "keConvEncodingConvert.h"
#include "mskResultFile.h"

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

// UTF-8 as the reader makes it: well formed (control characters allowed),
// so that making it UTF-8 once more changes nothing.
bool IsReaderUtf8(const std::string& S) { return IsUTF8TextAnsi(S) || EncodeUtf8(DecodeUtf8(S)) == S; }

// Value written as one field and read back.
void CheckRoundTrip(const std::string& Value, bool HitList) {
  const std::string Text = ResultFieldText(Value, HitList);
  std::vector<std::string_view> Back;
  SplitResultRecord(Text, Back);
  if (Value.empty())
    Check(Back.empty());
  else
    Check(Back.size() == 1 && ResultFieldValue(Back[0], HitList) == Value);
}

}  // namespace

KE_FUZZ_MAX_INPUT(1 << 16);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > KeFuzzMaxInput) return 0;
  // The reader takes a file name: the input as a file in memory.
  static const int Fd = memfd_create("result-file", MFD_CLOEXEC);
  Check(Fd >= 0 && ftruncate(Fd, 0) == 0);
  Check(Size == 0 || pwrite(Fd, Data, Size, 0) == static_cast<ssize_t>(Size));
  TResultFileReader Reader("/proc/self/fd/" + std::to_string(Fd));
  std::vector<std::string> Names;
  if (!Reader.ReadHeader(Names)) {
    Check(Size == 0);
    return 0;
  }
  std::vector<bool> HitList;
  for (const std::string& N : Names) {
    Check(IsReaderUtf8(N));
    HitList.push_back(N == ResultHitListColumn);
  }
  std::string Record;
  std::vector<std::string_view> Raw;
  size_t Records = 0;
  while (Reader.ReadRecord(Record)) {
    Check(++Records <= Size);
    Check(IsReaderUtf8(Record));
    SplitResultRecord(Record, Raw);
    for (size_t J = 0; J < Raw.size(); ++J) {
      const bool Hit = J < HitList.size() && HitList[J];
      CheckRoundTrip(ResultFieldValue(Raw[J], Hit), Hit);
      CheckRoundTrip(std::string(Raw[J]), !Hit);
    }
  }
  return 0;
}
