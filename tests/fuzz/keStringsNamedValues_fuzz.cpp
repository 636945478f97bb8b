// Fuzz target of the named-values store ("SVN#"): the bytes are a store.
// Loading it ends without a fault; every value it indexes lies within the
// stream and reads back as the bytes there, whole and through the typed
// reads; an absent name reads as zero. Every indexed value written into a
// new store reads back from it, name and bytes, once the new store is loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzMaxInput.h"
#include "Classes.h"
#include "keStringsNamedValues.h"

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

// The value of Name in S as the bytes its index names.
std::string StoredBytes(TNamedValuesStreamHelper& S, TStringStream& Stream, const std::string& Name) {
  int32_t Size = -1;
  int64_t Position = -1;
  Check(S.FindValue(Name, Size, Position));
  Check(Size >= 0 && Position >= 8 && Position + Size <= Stream.GetSize());
  return std::string(reinterpret_cast<const char*>(Stream.Memory()) + Position, static_cast<size_t>(Size));
}

// The little-endian number of the first Width bytes (fewer when shorter).
uint64_t LowBytes(const std::string& Bytes, size_t Width) {
  uint64_t V = 0;
  for (size_t I = 0; I < Width && I < Bytes.size(); ++I) V |= uint64_t(uint8_t(Bytes[I])) << (8 * I);
  return V;
}

}  // namespace

KE_FUZZ_MAX_INPUT(1 << 12);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > KeFuzzMaxInput) return 0;
  TStringStream Stream(std::string(reinterpret_cast<const char*>(Data), Size));
  TNamedValuesStreamHelper S;
  S.SetStream(&Stream);
  S.Load();
  // A record takes at least 9 bytes; without the signature there is none.
  Check(S.Count() * 9 <= static_cast<int32_t>(Size));
  if (Size < 4 || std::memcmp(Data, "SVN#", 4) != 0) Check(!S.Valid && S.Count() == 0);

  TStringStream CopyStream;
  TNamedValuesStreamHelper Copy;
  Copy.SetStream(&CopyStream);
  Copy.Reset();
  int32_t Written = 0;
  for (int32_t I = 0; I < S.Count(); ++I) {
    const std::string Name = S.NameAt(I);
    const std::string Bytes = StoredBytes(S, Stream, Name);
    Check(S.SizeAt(I) == static_cast<int32_t>(Bytes.size()) && S.IndexOfName(Name) == I);
    Check(S.ReadString(Name) == Bytes);
    uint32_t U32 = 0xA5A5A5A5u;
    Check(S.Read(Name, U32) == static_cast<int32_t>(std::min<size_t>(Bytes.size(), 4)));
    Check((U32 & (Bytes.size() >= 4 ? 0xFFFFFFFFu : (1u << (8 * Bytes.size())) - 1)) == LowBytes(Bytes, 4));
    switch (Bytes.size()) {
      case 1: case 2: case 4: case 8:
        Check(S.ReadUInt(Name) == LowBytes(Bytes, 8));
        break;
      default:
        Check(S.ReadInt(Name) == 0 && S.ReadFloat(Name) == 0);
    }
    const int32_t N = Copy.WriteString(Name, Bytes);
    if (N < 0) {
      // Refused: a name that reads as empty, or one the copy holds already
      // (the store tells names apart by their letters only).
      Check(Name.empty() || Copy.Exists(Name));
      continue;
    }
    Check(N == static_cast<int32_t>(Bytes.size()));
    ++Written;
  }
  int64_t Absent = -7;
  Check(S.Read("\x01 absent", Absent) == -1 && Absent == 0);

  Copy.Clear();
  Copy.Load();
  Check(Copy.Valid && Copy.Count() == Written);
  for (int32_t I = 0; I < Copy.Count(); ++I) {
    const std::string Name = Copy.NameAt(I);
    Check(Copy.ReadString(Name) == S.ReadString(Name));
  }
  return 0;
}
