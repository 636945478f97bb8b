// Byte helpers of the range tests: hex texts to bytes and back, and memory
// streams filled from hex.
#pragma once

#include <cstdint>
#include <string>

#include "vekStream.h"

// "55 0C 00" -> the bytes 55 0C 00 (blanks between bytes are optional).
inline std::string HexBytes(const std::string& Hex) {
  std::string Out;
  int Nibbles = 0, Value = 0;
  for (char C : Hex) {
    int D;
    if (C >= '0' && C <= '9') D = C - '0';
    else if (C >= 'A' && C <= 'F') D = C - 'A' + 10;
    else if (C >= 'a' && C <= 'f') D = C - 'a' + 10;
    else continue;
    Value = Value * 16 + D;
    if (++Nibbles == 2) {
      Out.push_back(static_cast<char>(Value));
      Nibbles = Value = 0;
    }
  }
  return Out;
}

// The bytes as upper-case hex pairs separated by blanks.
inline std::string ToHex(const std::string& Bytes) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string Out;
  for (unsigned char B : Bytes) {
    if (!Out.empty()) Out.push_back(' ');
    Out.push_back(Digits[B >> 4]);
    Out.push_back(Digits[B & 15]);
  }
  return Out;
}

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
