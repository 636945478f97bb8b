// Byte helpers of the range tests: memory streams as bytes and filled from
// hex (the hex texts themselves are testenv::Hex and testenv::Unhex).
#pragma once

#include <cstdint>
#include <string>

#include "TestEnv.h"
#include "vekStream.h"

using testenv::Hex;
using testenv::Unhex;

// The whole content of a memory stream as bytes.
inline std::string StreamBytes(const TMemoryStream& S) {
  auto& M = const_cast<TMemoryStream&>(S);
  return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
}

// Fills S with the bytes of the hex text Text and rewinds it.
inline void LoadHex(TMemoryStream& S, const std::string& Text) {
  std::string B = Unhex(Text);
  S.SetSize(0);
  S.SetPosition(0);
  if (!B.empty()) S.WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
  S.SetPosition(0);
}
