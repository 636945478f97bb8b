/*
 * Converts between UTF-8 and UTF-16 by hand, turning each malformed piece into "?", and counts the
 * UTF-8 bytes that one UTF-16 unit needs on its own. The two converters share no state, and
 * SysCharLength gives the same byte count that UTF16ToUTF8 writes for a single unit.
 */
#include "Unicode.h"

uint32_t DefaultSystemCodePage() { return CP_UTF8; }

std::u16string UTF8ToUTF16(std::string_view S) {
  std::u16string R;
  // A UTF-16 result never has more units than the input has bytes, so this reservation is always
  // enough.
  R.reserve(S.size());
  const size_t N = S.size();
  size_t I = 0;
  while (I < N) {
    unsigned char B = static_cast<unsigned char>(S[I]);
    if (B < 0x80) {
      R.push_back(B);
      ++I;
      continue;
    }
    int Len;
    uint32_t Cp, Min;
    if ((B & 0xE0) == 0xC0) {
      Len = 2; Cp = B & 0x1F; Min = 0x80;
    } else if ((B & 0xF0) == 0xE0) {
      Len = 3; Cp = B & 0x0F; Min = 0x800;
    } else if ((B & 0xF8) == 0xF0) {
      Len = 4; Cp = B & 0x07; Min = 0x10000;
    } else {
      R.push_back(u'?');
      ++I;
      continue;
    }
    int Got = 1;
    // Reads at most Len-1 continuation bytes. For example, E2 82 AC builds 0x2, then 0x82, then
    // 0x20AC. It stops early at the end of the input or at a byte that is not a continuation.
    while (Got < Len && I + Got < N &&
           (static_cast<unsigned char>(S[I + Got]) & 0xC0) == 0x80) {
      Cp = (Cp << 6) | (static_cast<unsigned char>(S[I + Got]) & 0x3F);
      ++Got;
    }
    // Truncated, overlong, out-of-range and surrogate values each give one "?". For example, C0 80
    // decodes to 0, which is below Min 0x80. Skipping only the Got bytes already read lets a
    // following non-continuation byte start the next sequence.
    if (Got < Len || Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) {
      R.push_back(u'?');
      I += Got;
      continue;
    }
    I += Len;
    // U+1F600 leaves 0xF600 after the subtraction and becomes D83D DE00.
    if (Cp >= 0x10000) {
      Cp -= 0x10000;
      R.push_back(static_cast<char16_t>(0xD800 + (Cp >> 10)));
      R.push_back(static_cast<char16_t>(0xDC00 + (Cp & 0x3FF)));
    } else {
      R.push_back(static_cast<char16_t>(Cp));
    }
  }
  return R;
}

std::string UTF16ToUTF8(std::u16string_view S) {
  std::string R;
  R.reserve(S.size() * 3 / 2 + 1);
  const size_t N = S.size();
  for (size_t I = 0; I < N; ++I) {
    uint32_t C = S[I];
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < N && S[I + 1] >= 0xDC00 && S[I + 1] <= 0xDFFF) {
      C = 0x10000 + ((C - 0xD800) << 10) + (S[I + 1] - 0xDC00);
      ++I;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      R.push_back('?');
      continue;
    }
    if (C < 0x80) {
      R.push_back(static_cast<char>(C));
    } else if (C < 0x800) {
      R.push_back(static_cast<char>(0xC0 | (C >> 6)));
      R.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    } else if (C < 0x10000) {
      R.push_back(static_cast<char>(0xE0 | (C >> 12)));
      R.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
      R.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    } else {
      R.push_back(static_cast<char>(0xF0 | (C >> 18)));
      R.push_back(static_cast<char>(0x80 | ((C >> 12) & 0x3F)));
      R.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
      R.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    }
  }
  return R;
}

int SysCharLength(char16_t C) {
  if (C < 0x80) return 1;
  if (C < 0x800) return 2;
  if (C >= 0xD800 && C <= 0xDFFF) return 1;
  return 3;
}
