// keHDocBytes: the steps over sixteen bytes of UTF-8 text at a time that the
// markup reader's check of a text and its tokenizer share (SSE2 only; the
// callers have a byte-by-byte path beside them).
#pragma once

#include <cstddef>

#include "WriteRoom.h"

// The bytes a decoding of two-byte characters stores at once (eight units;
// the byte-by-byte path beside it writes at most as many).
inline constexpr size_t HDocPairsStore = 16;

#if defined(__SSE2__)
#include <emmintrin.h>

// The sixteen bytes at P, of Text.
inline __m128i HDocLoad(const char* P, const TReadSpan& Text) {
  Text.Check(P, 16);
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
}

// The bytes among the sixteen at X that are of the unsigned range From..To,
// as bytes of all ones.
inline __m128i HDocBytesInRange(__m128i X, unsigned char From, unsigned char To) {
  // Shifted so that the range starts at the least signed byte.
  const __m128i Shifted = _mm_add_epi8(X, _mm_set1_epi8(static_cast<char>(0x80 - From)));
  return _mm_cmplt_epi8(Shifted, _mm_set1_epi8(static_cast<char>(0x80 + To - From + 1)));
}

// The two-byte characters (lead byte C2..DF hex) in a row at the start of
// the sixteen bytes at P (of Text), at most eight, decoded into the eight
// units at Out (all sixteen bytes are written, in Room); returns how many
// there are. The text is well formed UTF-8: a lead byte is followed by a
// continuation byte.
inline unsigned HDocDecodePairs(const char* P, void* Out, const TWriteRoom& Room, const TReadSpan& Text) {
  // The lead bytes at even places from the first on tell how many; each pair
  // of bytes, taken as a unit, gives its character.
  Room.Check(Out, HDocPairsStore);
  const __m128i X = HDocLoad(P, Text);
  const auto Lead = static_cast<unsigned>(_mm_movemask_epi8(HDocBytesInRange(X, 0xC2, 0xDF)));
  _mm_storeu_si128(static_cast<__m128i*>(Out), _mm_or_si128(_mm_slli_epi16(_mm_and_si128(X, _mm_set1_epi16(0x1F)), 6),
                                                            _mm_and_si128(_mm_srli_epi16(X, 8), _mm_set1_epi16(0x3F))));
  return static_cast<unsigned>(__builtin_ctz(~(Lead | 0xAAAAu))) / 2;
}
#endif
