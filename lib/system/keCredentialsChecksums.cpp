/*
 * Computes CRC-8, CRC-16, CRC-32, CRC-64 and Adler-32 checksums over buffers, byte and UTF-16
 * strings, files and streams. The 8, 16 and 64-bit CRCs run on TCrcEngine, whose slicing-by-8
 * tables are built at compile time; it folds eight bytes per step, then the rest one byte at a
 * time. CRC-32 and Adler-32 call zlib. Each algorithm is a small struct with its state type,
 * starting value, value for no bytes and update. The generic helpers UpdateBuf, OfStr, OfWideStr,
 * OfFile and OfStream take such a struct as a template parameter, so every public function is a
 * one-line instantiation.
 */
#include "keCredentialsChecksums.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include "Classes.h"
#include "SysUtils.h"

namespace {

// The largest block buffer allocated; a larger block size reads the same
// bytes in several reads and gives the same checksum.
constexpr int64_t MaxBlockBuffer = 1 << 20;

// Slicing-by-8 tables of a CRC of Width bits (8 to 64, a multiple of 8):
// Tab[0] is the algorithm's standard 256-entry table, Tab[K][B] the CRC
// contribution of byte B followed by K zero bytes. Poly is given in the
// table's direction (reflected for least-significant-bit-first CRCs).
template <class T, int Width, T Poly, bool Reflected>
struct TCrcEngine {
  // A multiple of 8 up to 64 lets the tail loop shift whole bytes, and lets the state fit the
  // 64-bit word of the eight-byte step.
  static_assert(Width % 8 == 0 && Width >= 8 && Width <= 64 && Width <= int(sizeof(T) * 8));

  using TTables = std::array<std::array<T, 256>, 8>;

  static constexpr TTables MakeTables() {
    TTables Tab{};
    // Top is the state's highest bit, 0x80 for Width 8. In the normal direction it is tested
    // before each left shift.
    constexpr T Top = T(T(1) << (Width - 1));
    for (unsigned B = 0; B < 256; ++B) {
      T C;
      if constexpr (Reflected) {
        C = T(B);
        // Reflected: the byte enters at the low end, and each of eight right shifts XORs in Poly
        // when the bit shifted out was 1.
        for (int I = 0; I < 8; ++I) C = (C & 1) ? T(T(C >> 1) ^ Poly) : T(C >> 1);
      } else {
        // Normal: the byte sits in the top eight bits of the state (B << 8 for Width 16). Each
        // left shift XORs in Poly when Top was set.
        C = T(T(B) << (Width - 8));
        for (int I = 0; I < 8; ++I) C = (C & Top) ? T(T(C << 1) ^ Poly) : T(C << 1);
      }
      Tab[0][B] = C;
    }
    for (int K = 1; K < 8; ++K)
      for (unsigned B = 0; B < 256; ++B) {
        // Tab[K] is Tab[K-1] pushed through one more zero byte. The state shifts by eight bits,
        // and the byte that leaves it is folded back through Tab[0].
        const T P = Tab[K - 1][B];
        if constexpr (Reflected)
          Tab[K][B] = T(ShiftRight8(P) ^ Tab[0][P & 0xFF]);
        else
          Tab[K][B] = T(ShiftLeft8(P) ^ Tab[0][(P >> (Width - 8)) & 0xFF]);
      }
    return Tab;
  }

  // C >> 8 and C << 8 within Width bits (0 for an 8-bit CRC).
  static constexpr T ShiftRight8(T C) {
    // For Width 8 every bit leaves the state, so the shifted value is 0.
    if constexpr (Width == 8) return 0; else return T(C >> 8);
  }
  static constexpr T ShiftLeft8(T C) {
    if constexpr (Width == 8) return 0; else return T(C << 8);
  }

  // Built once at compile time: 8 * 256 * sizeof(T) bytes, 16384 for the 64-bit CRC.
  static constexpr TTables Tab = MakeTables();

  static uint64_t Load64(const uint8_t* P) {
    uint64_t V;
    std::memcpy(&V, P, 8);
    // Reflected CRCs want the first byte in the lowest bits, normal ones in the highest. The load
    // swaps the bytes when the machine's order differs.
    constexpr bool WantLittle = Reflected;
    if constexpr ((std::endian::native == std::endian::little) != WantLittle) V = __builtin_bswap64(V);
    return V;
  }

  static T Update(T Crc, const uint8_t* P, size_t N) {
    for (; N >= 8; N -= 8, P += 8) {
      if constexpr (Reflected) {
        // The state is XORed into the low bytes, where the first bytes lie. The byte met first is
        // furthest from the end, so it goes through Tab[7] and the last through Tab[0]. For Width
        // 16 only the two lowest bytes carry state.
        const uint64_t X = Load64(P) ^ uint64_t(Crc);
        Crc = T(Tab[7][X & 0xFF] ^ Tab[6][(X >> 8) & 0xFF] ^ Tab[5][(X >> 16) & 0xFF] ^ Tab[4][(X >> 24) & 0xFF] ^
                Tab[3][(X >> 32) & 0xFF] ^ Tab[2][(X >> 40) & 0xFF] ^ Tab[1][(X >> 48) & 0xFF] ^ Tab[0][X >> 56]);
      } else {
        // The state is aligned to the top of the 64 bits, where the first bytes lie in this byte
        // order. For Width 8 the shift of 56 puts it over the first byte only.
        const uint64_t X = Load64(P) ^ (uint64_t(Crc) << (64 - Width));
        Crc = T(Tab[7][X >> 56] ^ Tab[6][(X >> 48) & 0xFF] ^ Tab[5][(X >> 40) & 0xFF] ^ Tab[4][(X >> 32) & 0xFF] ^
                Tab[3][(X >> 24) & 0xFF] ^ Tab[2][(X >> 16) & 0xFF] ^ Tab[1][(X >> 8) & 0xFF] ^ Tab[0][X & 0xFF]);
      }
    }
    // The 0 to 7 bytes left after the eight-byte steps go one at a time through Tab[0].
    for (; N > 0; --N, ++P) {
      if constexpr (Reflected)
        Crc = T(ShiftRight8(Crc) ^ Tab[0][(Crc ^ *P) & 0xFF]);
      else
        Crc = T(ShiftLeft8(Crc) ^ Tab[0][((Crc >> (Width - 8)) ^ *P) & 0xFF]);
    }
    return Crc;
  }
};

using TCrc8Engine = TCrcEngine<uint8_t, 8, 0x07, false>;
using TCrc16Engine = TCrcEngine<uint16_t, 16, 0xA001, true>;
using TCrc64Engine = TCrcEngine<uint64_t, 64, 0x42F0E1EBA9EA3693ULL, false>;

// One algorithm: its state type, initial value, the value of no bytes in the
// file and stream forms, and the update over a buffer.
struct TCRC8Algo {
  using T = uint8_t;
  // NoBytes is what the file and stream forms return when they read nothing.
  static constexpr T Initial = CRC8Initial, NoBytes = 0;
  static T Update(T S, const uint8_t* P, size_t N) { return TCrc8Engine::Update(S, P, N); }
};
struct TCRC16Algo {
  using T = uint16_t;
  static constexpr T Initial = CRC16Initial, NoBytes = 0;
  static T Update(T S, const uint8_t* P, size_t N) { return TCrc16Engine::Update(S, P, N); }
};
struct TCRC32Algo {
  using T = uint32_t;
  static constexpr T Initial = CRC32Initial, NoBytes = 0;
  // zlib keeps the running state as the finished value, as this family does.
  static T Update(T S, const uint8_t* P, size_t N) { return T(crc32_z(S, P, N)); }
};
struct TCRC64Algo {
  using T = uint64_t;
  static constexpr T Initial = CRC64Initial, NoBytes = 0;
  static T Update(T S, const uint8_t* P, size_t N) { return TCrc64Engine::Update(S, P, N); }
};
struct TAdler32Algo {
  using T = uint32_t;
  // Adler-32 of no bytes is 1, so its NoBytes is 1 rather than 0.
  static constexpr T Initial = Adler32Initial, NoBytes = 1;
  // zlib reduces the sums every 5552 bytes, the largest run that cannot overflow.
  static T Update(T S, const uint8_t* P, size_t N) { return T(adler32_z(S, P, N)); }
};

template <class A>
typename A::T UpdateBuf(typename A::T State, const void* Buffer, int64_t Count) {
  // A Count of zero or below leaves the state untouched and reads no memory.
  if (Count <= 0) return State;
  return A::Update(State, static_cast<const uint8_t*>(Buffer), static_cast<size_t>(Count));
}

template <class A>
typename A::T OfStr(const std::string& S) {
  // An empty string gives 0 for every algorithm, Adler-32 included, whatever its Initial or
  // NoBytes.
  if (S.empty()) return 0;
  return A::Update(A::Initial, reinterpret_cast<const uint8_t*>(S.data()), S.size());
}

template <class A>
typename A::T OfWideStr(const std::u16string& S) {
  if (S.empty()) return 0;
  // On a little-endian machine the units' memory already holds the little-endian byte pairs, two
  // bytes per unit.
  if constexpr (std::endian::native == std::endian::little) {
    return A::Update(A::Initial, reinterpret_cast<const uint8_t*>(S.data()), S.size() * 2);
  } else {
    typename A::T State = A::Initial;
    uint8_t Buf[512];
    // Elsewhere each unit is copied low byte first: u'A' becomes 0x41, 0x00, as in the
    // little-endian branch. 256 units fill the 512-byte buffer for each update.
    for (size_t I = 0; I < S.size();) {
      size_t N = 0;
      for (; I < S.size() && N < sizeof Buf; ++I) {
        Buf[N++] = uint8_t(S[I]);
        Buf[N++] = uint8_t(S[I] >> 8);
      }
      State = A::Update(State, Buf, N);
    }
    return State;
  }
}

void CheckBlockSize(int32_t BlockSize) {
  if (BlockSize < 1) throw EArgumentException(Format("Block size must be positive: %d", BlockSize));
}

std::unique_ptr<uint8_t[]> NewBlock(int64_t Size) {
  return std::unique_ptr<uint8_t[]>(new uint8_t[static_cast<size_t>(Size)]);
}

template <class A>
typename A::T OfFile(const std::string& FileName, int32_t BlockSize) {
  CheckBlockSize(BlockSize);
  // O_CLOEXEC keeps the descriptor out of programs that this process starts by exec.
  const int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    const int Err = errno;
    throw EInOutError(Format("Unable to open file \"%s\": %s", FileName, SysErrorMessage(Err)), Err);
  }
  // The closer closes the descriptor on every way out, the read-error throw included.
  struct TCloser {
    int Fd;
    ~TCloser() { ::close(Fd); }
  } Closer{Fd};
  // The buffer is the block size but at most MaxBlockBuffer: BlockSize 4000000 reads 1048576 bytes
  // at a time.
  const int64_t Size = std::min<int64_t>(BlockSize, MaxBlockBuffer);
  auto Block = NewBlock(Size);
  typename A::T State = A::Initial;
  bool Any = false;
  for (;;) {
    const ssize_t N = ::read(Fd, Block.get(), static_cast<size_t>(Size));
    // A read cut short by a signal is retried rather than reported.
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      const int Err = errno;
      throw EInOutError(Format("Unable to read file \"%s\": %s", FileName, SysErrorMessage(Err)), Err);
    }
    if (N == 0) break;
    State = A::Update(State, Block.get(), static_cast<size_t>(N));
    Any = true;
  }
  // An empty file gives NoBytes instead of the untouched starting state.
  return Any ? State : A::NoBytes;
}

// Reads from the stream's current position. Count 0 means up to the stream's end; a positive Count
// means at most that many bytes.
template <class A>
typename A::T OfStream(TStream& Stream, int64_t Count, int32_t BlockSize) {
  CheckBlockSize(BlockSize);
  if (Count < 0) throw EArgumentException(Format("Byte count must not be negative: %d", Count));
  int64_t Size = std::min<int64_t>(BlockSize, MaxBlockBuffer);
  // The buffer never exceeds Count: Count 10 with BlockSize 4096 makes a 10-byte buffer and one
  // read of 10.
  if (Count > 0) Size = std::min(Size, Count);
  auto Block = NewBlock(Size);
  typename A::T State = A::Initial;
  bool Any = false;
  for (int64_t Left = Count; Count == 0 || Left > 0;) {
    const int64_t Want = Count == 0 ? Size : std::min(Size, Left);
    const int64_t N = Stream.Read(Block.get(), Want);
    // A read of nothing ends the loop, so a stream shorter than Count gives the checksum of the
    // bytes it had.
    if (N <= 0) break;
    State = A::Update(State, Block.get(), static_cast<size_t>(N));
    Any = true;
    Left -= N;
  }
  return Any ? State : A::NoBytes;
}

}  // namespace

// Stores the new state back into State as well as returning it, so one variable can carry a
// checksum over consecutive buffers.
uint8_t UpdateCRC8(uint8_t& State, const void* Buffer, int64_t Count) {
  return State = UpdateBuf<TCRC8Algo>(State, Buffer, Count);
}
// One-shot form: the whole buffer, starting from CRC8Initial.
uint8_t CRC8(const void* Buffer, int64_t Count) { return UpdateBuf<TCRC8Algo>(CRC8Initial, Buffer, Count); }
uint8_t StrCRC8(const std::string& S) { return OfStr<TCRC8Algo>(S); }
uint8_t WideStrCRC8(const std::u16string& S) { return OfWideStr<TCRC8Algo>(S); }
uint8_t FileCRC8(const std::string& FileName, int32_t BlockSize) { return OfFile<TCRC8Algo>(FileName, BlockSize); }
uint8_t StreamCRC8(TStream& Stream, int64_t Count, int32_t BlockSize) {
  return OfStream<TCRC8Algo>(Stream, Count, BlockSize);
}

// As for CRC-8, the updated state is written back through the reference.
uint16_t UpdateCRC16(uint16_t& State, const void* Buffer, int64_t Count) {
  return State = UpdateBuf<TCRC16Algo>(State, Buffer, Count);
}
uint16_t CRC16(const void* Buffer, int64_t Count) { return UpdateBuf<TCRC16Algo>(CRC16Initial, Buffer, Count); }
uint16_t StrCRC16(const std::string& S) { return OfStr<TCRC16Algo>(S); }
uint16_t WideStrCRC16(const std::u16string& S) { return OfWideStr<TCRC16Algo>(S); }
uint16_t FileCRC16(const std::string& FileName, int32_t BlockSize) { return OfFile<TCRC16Algo>(FileName, BlockSize); }
uint16_t StreamCRC16(TStream& Stream, int64_t Count, int32_t BlockSize) {
  return OfStream<TCRC16Algo>(Stream, Count, BlockSize);
}

// The state passes straight to zlib's crc32_z, which takes and returns the finished value, so no
// final step follows.
uint32_t UpdateCRC32(uint32_t& State, const void* Buffer, int64_t Count) {
  return State = UpdateBuf<TCRC32Algo>(State, Buffer, Count);
}
uint32_t CRC32(const void* Buffer, int64_t Count) { return UpdateBuf<TCRC32Algo>(CRC32Initial, Buffer, Count); }
uint32_t StrCRC32(const std::string& S) { return OfStr<TCRC32Algo>(S); }
uint32_t WideStrCRC32(const std::u16string& S) { return OfWideStr<TCRC32Algo>(S); }
uint32_t FileCRC32(const std::string& FileName, int32_t BlockSize) { return OfFile<TCRC32Algo>(FileName, BlockSize); }
uint32_t StreamCRC32(TStream& Stream, int64_t Count, int32_t BlockSize) {
  return OfStream<TCRC32Algo>(Stream, Count, BlockSize);
}

// The 64-bit form also writes its state back through the reference.
uint64_t UpdateCRC64(uint64_t& State, const void* Buffer, int64_t Count) {
  return State = UpdateBuf<TCRC64Algo>(State, Buffer, Count);
}
uint64_t CRC64(const void* Buffer, int64_t Count) { return UpdateBuf<TCRC64Algo>(CRC64Initial, Buffer, Count); }
uint64_t StrCRC64(const std::string& S) { return OfStr<TCRC64Algo>(S); }
uint64_t WideStrCRC64(const std::u16string& S) { return OfWideStr<TCRC64Algo>(S); }
uint64_t FileCRC64(const std::string& FileName, int32_t BlockSize) { return OfFile<TCRC64Algo>(FileName, BlockSize); }
uint64_t StreamCRC64(TStream& Stream, int64_t Count, int32_t BlockSize) {
  return OfStream<TCRC64Algo>(Stream, Count, BlockSize);
}

// Unlike the CRC updates, State is taken by value and not written back; the caller must keep the
// returned value.
uint32_t UpdateAdler32(uint32_t State, const void* Buffer, int64_t Count) {
  return UpdateBuf<TAdler32Algo>(State, Buffer, Count);
}
uint32_t Adler32(const void* Buffer, int64_t Count) { return UpdateBuf<TAdler32Algo>(Adler32Initial, Buffer, Count); }
uint32_t StrAdler32(const std::string& S) { return OfStr<TAdler32Algo>(S); }
uint32_t WideStrAdler32(const std::u16string& S) { return OfWideStr<TAdler32Algo>(S); }
uint32_t FileAdler32(const std::string& FileName, int32_t BlockSize) {
  return OfFile<TAdler32Algo>(FileName, BlockSize);
}
uint32_t StreamAdler32(TStream& Stream, int64_t Count, int32_t BlockSize) {
  return OfStream<TAdler32Algo>(Stream, Count, BlockSize);
}
