/*
 * Packs unsigned numbers into big-endian byte strings and back, tests yes/no texts, converts
 * Boolean texts with a default, and provides atomic counters and exchanges. Each group of widths
 * shares one template from the anonymous namespace. The atomic calls wrap a std::atomic_ref around
 * the caller's own variable, so that variable must meet atomic_ref's alignment, and concurrent
 * access to it must also be atomic.
 */
#include "keUtilsBits.h"

#include <type_traits>

#include "FormatSettings.h"

namespace {

template <class T>
std::string ToBytesBE(T Value) {
  // Bytes are filled from the last position backwards, taking the low byte each time, so 0x1234 as
  // uint16_t gives 12 then 34.
  std::string R(sizeof(T), '\0');
  for (size_t I = sizeof(T); I-- > 0;) {
    R[I] = static_cast<char>(static_cast<unsigned char>(Value & 0xFF));
    Value = static_cast<T>(Value >> 8);
  }
  return R;
}

template <class T>
T FromBytesBE(std::string_view Text) {
  T R = 0;
  for (size_t I = 0; I < sizeof(T); ++I) {
    // Positions past the end of Text count as 0 but still shift, so "\x12\x34" read as uint32_t
    // gives 0x12340000; only the first sizeof(T) bytes are read.
    const T Byte = I < Text.size() ? static_cast<unsigned char>(Text[I]) : 0;
    R = static_cast<T>((R << 8) | Byte);
  }
  return R;
}

template <class T>
T Wrapped(T Old, int Delta) {
  using U = std::make_unsigned_t<T>;
  // The sum is formed in the unsigned type, where overflow wraps as defined, and is converted
  // back, so INT32_MAX plus 1 yields INT32_MIN; a Delta of -1 becomes all ones and so subtracts.
  return static_cast<T>(static_cast<U>(Old) + static_cast<U>(Delta));
}

template <class T>
T CompareExchange(T& Target, T NewValue, T Comparand) {
  // On failure compare_exchange_strong loads the current value into
  // Comparand; on success Comparand already is the former value.
  std::atomic_ref<T>(Target).compare_exchange_strong(Comparand, NewValue);
  return Comparand;
}

// Upper must be an uppercase ASCII letter; its lowercase form is found by the fixed distance
// between 'A' and 'a'.
bool IsUpperOrLower(char C, char Upper) { return C == Upper || C == Upper - 'A' + 'a'; }

// Text equals Upper letter by letter, each letter in either case.
bool MatchesIgnoringCase(std::string_view Text, std::string_view Upper) {
  // Text is indexed without a check, so it must be at least as long as Upper; IsTrueText picks
  // Upper by Text's length, which makes them equal.
  for (size_t I = 0; I < Upper.size(); ++I) {
    if (!IsUpperOrLower(Text[I], Upper[I])) return false;
  }
  return true;
}

}  // namespace

std::string WordToBytesBE(uint16_t Value) { return ToBytesBE(Value); }
std::string LongWordToBytesBE(uint32_t Value) { return ToBytesBE(Value); }
std::string QWordToBytesBE(uint64_t Value) { return ToBytesBE(Value); }

uint16_t BytesBEToWord(std::string_view Text) { return FromBytesBE<uint16_t>(Text); }
uint32_t BytesBEToLongWord(std::string_view Text) { return FromBytesBE<uint32_t>(Text); }
uint64_t BytesBEToQWord(std::string_view Text) { return FromBytesBE<uint64_t>(Text); }

bool IsTrueText(std::string_view Text) {
  switch (Text.size()) {
    case 1:
      return std::string_view("1+XYxy").find(Text[0]) != std::string_view::npos;
    case 2:
      return MatchesIgnoringCase(Text, "OK");
    case 3:
      return MatchesIgnoringCase(Text, "YES");
    case 4:
      return MatchesIgnoringCase(Text, "TRUE");
    case 5:
      return MatchesIgnoringCase(Text, "VALID");
    default:
      return false;
  }
}

bool IsTrueTextDef(std::string_view Text, bool Default) { return Text.empty() ? Default : IsTrueText(Text); }

bool TryStrToBoolDef(std::string_view Text, bool& Value, bool Default) {
  bool Converted = false;
  // Converted is a separate local, so on failure Value gets Default whatever TryStrToBool wrote to
  // its output.
  if (TryStrToBool(Text, Converted, DefaultFormatSettings)) {
    Value = Converted;
    return true;
  }
  Value = Default;
  return false;
}

std::string BoolToText(bool B, const std::string& TrueText, const std::string& FalseText) {
  return B ? TrueText : FalseText;
}

// fetch_add and fetch_sub return the value before the change, so Wrapped recomputes the value
// after it; incrementing INT32_MAX returns INT32_MIN.
int32_t AtomicIncrement(int32_t& Target) { return Wrapped(std::atomic_ref<int32_t>(Target).fetch_add(1), 1); }
int32_t AtomicDecrement(int32_t& Target) { return Wrapped(std::atomic_ref<int32_t>(Target).fetch_sub(1), -1); }
int64_t AtomicIncrement64(int64_t& Target) { return Wrapped(std::atomic_ref<int64_t>(Target).fetch_add(1), 1); }
int64_t AtomicDecrement64(int64_t& Target) { return Wrapped(std::atomic_ref<int64_t>(Target).fetch_sub(1), -1); }

int32_t AtomicExchange(int32_t& Target, int32_t Value) { return std::atomic_ref<int32_t>(Target).exchange(Value); }
uint32_t AtomicExchange(uint32_t& Target, uint32_t Value) { return std::atomic_ref<uint32_t>(Target).exchange(Value); }
int64_t AtomicExchange64(int64_t& Target, int64_t Value) { return std::atomic_ref<int64_t>(Target).exchange(Value); }
uint64_t AtomicExchange64(uint64_t& Target, uint64_t Value) {
  return std::atomic_ref<uint64_t>(Target).exchange(Value);
}
void* AtomicExchange64(void*& Target, void* Value) { return std::atomic_ref<void*>(Target).exchange(Value); }

TAtomicPair AtomicExchangePair(TAtomicPair& Target, int32_t X, int32_t Y) {
  // The pair must be exchanged as one lock-free 64-bit unit; alignas(8) on TAtomicPair gives it
  // the alignment atomic_ref needs, and a platform without such an exchange fails to compile here.
  static_assert(std::atomic_ref<TAtomicPair>::is_always_lock_free);
  return std::atomic_ref<TAtomicPair>(Target).exchange(TAtomicPair{X, Y});
}

int32_t AtomicCompareExchange(int32_t& Target, int32_t NewValue, int32_t Comparand) {
  return CompareExchange(Target, NewValue, Comparand);
}
int64_t AtomicCompareExchange64(int64_t& Target, int64_t NewValue, int64_t Comparand) {
  return CompareExchange(Target, NewValue, Comparand);
}
void* AtomicCompareExchange64(void*& Target, void* NewValue, void* Comparand) {
  return CompareExchange(Target, NewValue, Comparand);
}
