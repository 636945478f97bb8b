// Byte helpers of the range tests: hex texts to bytes and back, and memory
// streams filled from hex.
#pragma once

#include <cstdint>
#include <string>

#include "TestEnv.h"
#include "vekStream.h"

// "55 0C 00" -> the bytes 55 0C 00 (blanks between bytes are optional).
inline std::string HexBytes(const std::string& Hex) { return testenv::Unhex(Hex); }

// The bytes as upper-case hex pairs separated by blanks.
inline std::string ToHex(const std::string& Bytes) { return testenv::Hex(Bytes); }

// The whole content of a memory stream as bytes.
inline std::string StreamBytes(const TMemoryStream& S) {
  auto& M = const_cast<TMemoryStream&>(S);
  return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
}

// The whole content of a memory stream as hex.
inline std::string StreamHex(const TMemoryStream& S) { return ToHex(StreamBytes(S)); }

// Fills S with the bytes of Hex and rewinds it.
inline void LoadHex(TMemoryStream& S, const std::string& Hex) {
  std::string B = HexBytes(Hex);
  S.SetSize(0);
  S.SetPosition(0);
  if (!B.empty()) S.WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
  S.SetPosition(0);
}
