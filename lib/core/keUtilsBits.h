// keUtils, byte order, bits and flags: byte swapping, big-endian packing of
// unsigned numbers into byte strings, bit counts, yes/no texts, Boolean
// characters and texts, casts between small values and pointer-sized slots,
// and atomic counters and exchanges.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

// --- Byte order -------------------------------------------------------------

// The four bytes of Value in reverse order.
constexpr uint32_t ByteSwap32(uint32_t Value) { return __builtin_bswap32(Value); }
// The eight bytes of Value in reverse order.
constexpr uint64_t ByteSwap64(uint64_t Value) { return __builtin_bswap64(Value); }

// --- Big-endian packing -----------------------------------------------------

// Value as 2, 4 or 8 bytes, most significant first.
std::string WordToBytesBE(uint16_t Value);
std::string LongWordToBytesBE(uint32_t Value);
std::string QWordToBytesBE(uint64_t Value);

// The number whose most significant bytes are the first bytes of Text: a
// shorter text leaves the low bytes 0, bytes beyond the width are ignored.
uint16_t BytesBEToWord(std::string_view Text);
uint32_t BytesBEToLongWord(std::string_view Text);
uint64_t BytesBEToQWord(std::string_view Text);

// --- Bit counts -------------------------------------------------------------

// Number of 1 bits of Value.
constexpr int32_t CountBits8(uint8_t Value) { return std::popcount(Value); }
constexpr int32_t CountBits16(uint16_t Value) { return std::popcount(Value); }
constexpr int32_t CountBits32(uint32_t Value) { return std::popcount(Value); }
constexpr int32_t CountBits64(uint64_t Value) { return std::popcount(Value); }

// --- Yes/no texts and Boolean texts -----------------------------------------

// True exactly for "1", "+", "X", "Y", "x", "y" and for "OK", "YES", "TRUE"
// and "VALID" in any letter case; nothing is trimmed.
bool IsTrueText(std::string_view Text);
// Default for the empty text, else IsTrueText(Text).
bool IsTrueTextDef(std::string_view Text, bool Default);
// Converts Text with the run-time's text to Boolean conversion under the
// default format settings; on failure false with Value = Default.
[[nodiscard]] bool TryStrToBoolDef(std::string_view Text, bool& Value, bool Default);

// '1' for true, '0' for false.
constexpr char BoolToChar(bool B) { return B ? '1' : '0'; }
constexpr char BoolToCharRaw(bool B) { return BoolToChar(B); }
constexpr char16_t BoolToWideChar(bool B) { return B ? u'1' : u'0'; }
// TrueText or FalseText.
std::string BoolToText(bool B, const std::string& TrueText, const std::string& FalseText);

// --- Pointer-sized slots ----------------------------------------------------
// A value put into a slot with a widening cast comes back unchanged through
// the matching narrowing cast.

inline void* ByteToPointer(uint8_t V) { return reinterpret_cast<void*>(static_cast<uintptr_t>(V)); }
inline void* WordToPointer(uint16_t V) { return reinterpret_cast<void*>(static_cast<uintptr_t>(V)); }
inline void* LongWordToPointer(uint32_t V) { return reinterpret_cast<void*>(static_cast<uintptr_t>(V)); }
// Sign-extended: -1 becomes all ones.
inline void* IntToPointer(int32_t V) { return reinterpret_cast<void*>(static_cast<intptr_t>(V)); }
inline void* Int64ToPointer(int64_t V) { return reinterpret_cast<void*>(static_cast<intptr_t>(V)); }
inline void* QWordToPointer(uint64_t V) { return reinterpret_cast<void*>(static_cast<uintptr_t>(V)); }
inline void* BoolToPointer(bool V) { return reinterpret_cast<void*>(static_cast<uintptr_t>(V ? 1 : 0)); }
// The character's code, zero-extended.
inline void* CharToPointer(char V) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<unsigned char>(V)));
}
inline void* WideCharToPointer(char16_t V) { return reinterpret_cast<void*>(static_cast<uintptr_t>(V)); }

// The low 32 bits of the slot.
inline int32_t PointerToInt(const void* P) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(P)); }
inline uint32_t PointerToLongWord(const void* P) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(P)); }
// The whole slot.
inline int64_t PointerToInt64(const void* P) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(P)); }
inline uint64_t PointerToQWord(const void* P) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(P)); }
// The low 8 or 16 bits of the slot.
inline uint8_t PointerToByte(const void* P) { return static_cast<uint8_t>(reinterpret_cast<uintptr_t>(P)); }
inline char PointerToChar(const void* P) { return static_cast<char>(PointerToByte(P)); }
inline uint16_t PointerToWord(const void* P) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(P)); }
// The low byte read as a Boolean: a slot holding 256 gives false.
inline bool PointerToBool(const void* P) { return PointerToByte(P) != 0; }

// --- Atomic operations ------------------------------------------------------
// Each is one locked read-modify-write of Target; concurrent callers never
// lose an update. Counters wrap around without an error.

// The value after adding or subtracting 1.
int32_t AtomicIncrement(int32_t& Target);
int32_t AtomicDecrement(int32_t& Target);
int64_t AtomicIncrement64(int64_t& Target);
int64_t AtomicDecrement64(int64_t& Target);

// Stores Value in Target and returns the former value.
int32_t AtomicExchange(int32_t& Target, int32_t Value);
uint32_t AtomicExchange(uint32_t& Target, uint32_t Value);
int64_t AtomicExchange64(int64_t& Target, int64_t Value);
uint64_t AtomicExchange64(uint64_t& Target, uint64_t Value);
void* AtomicExchange64(void*& Target, void* Value);
template <class T>
T* AtomicExchange64(T*& Target, T* Value) {
  return std::atomic_ref<T*>(Target).exchange(Value);
}

// Two 32-bit values kept as one 64-bit unit, X in the low half.
struct alignas(8) TAtomicPair {
  int32_t X;
  int32_t Y;
};

// Stores (X, Y) in Target as one unit and returns the former pair.
TAtomicPair AtomicExchangePair(TAtomicPair& Target, int32_t X, int32_t Y);

// Stores NewValue in Target only when Target holds Comparand; returns the
// former value either way.
int32_t AtomicCompareExchange(int32_t& Target, int32_t NewValue, int32_t Comparand);
int64_t AtomicCompareExchange64(int64_t& Target, int64_t NewValue, int64_t Comparand);
void* AtomicCompareExchange64(void*& Target, void* NewValue, void* Comparand);
