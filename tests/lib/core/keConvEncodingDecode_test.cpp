// The UTF-8 decoder widens ASCII sixteen bytes at a time into room the
// caller made: texts of every length around those steps, at every alignment
// of the bytes and of the room, read and write only what they were given
// (ExactBlock.h). The detection reads files in pieces: a character cut by a
// piece's end.
#include "keConvEncodingConvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Classes.h"
#include "ExactBlock.h"

namespace {

// One character of each UTF-8 length, and what it decodes to.
struct TDecodeChar {
  const char* Bytes;
  std::u16string_view Units;
};
constexpr TDecodeChar DecodeChars[] = {{"\xD0\x96", u"\u0416"}, {"\xE2\x82\xAC", u"\u20AC"},
                                       {"\xF0\x9F\x98\x80", u"\U0001F600"}, {"\xE9", u"?"}};

// DecodeUtf8Units of Bytes placed at Align into a room of exactly one unit a
// byte placed at OutAlign, each at the end of its block.
std::u16string DecodeInPlace(const std::string& Bytes, size_t Align, size_t OutAlign) {
  const TExactBlock<> In(Bytes, Align);
  const TExactBlock<char16_t> Out(Bytes.size(), OutAlign);
  const size_t N = DecodeUtf8Units(Out.Data(), In.Data(), In.Size());
  EXPECT_LE(N, Out.Size());
  return std::u16string(Out.Data(), N);
}

}  // namespace

TEST(Utf8Rooms, EveryLengthAndAlignmentStaysInItsBytesAndRoom) {
  for (size_t Len = 0; Len <= 40; ++Len) {
    const std::string Ascii(Len, 'a');
    for (size_t Align = 0; Align < 16; ++Align)
      for (size_t OutAlign = 0; OutAlign < 8; ++OutAlign)
        ASSERT_EQ(std::u16string(Len, u'a'), DecodeInPlace(Ascii, Align, OutAlign)) << Len << " " << Align;
    // Each kind of character at each place, ASCII around it.
    for (const TDecodeChar& C : DecodeChars) {
      const size_t CharLen = std::strlen(C.Bytes);
      for (size_t At = 0; At + CharLen <= Len; ++At) {
        const std::string Bytes = std::string(At, 'a') + C.Bytes + std::string(Len - At - CharLen, 'b');
        const std::u16string Units = std::u16string(At, u'a') + std::u16string(C.Units) +
                                     std::u16string(Len - At - CharLen, u'b');
        for (size_t Align : {size_t{0}, size_t{1}, size_t{7}, size_t{15}}) {
          ASSERT_EQ(Units, DecodeInPlace(Bytes, Align, Align % 8)) << Len << " " << At << " " << C.Bytes;
          // Cut inside the character at the end of the room.
          if (CharLen > 1 && At + CharLen == Len) {
            ASSERT_EQ(std::u16string(At, u'a') + u'?', DecodeInPlace(Bytes.substr(0, Len - 1), Align, 0));
          }
        }
        EXPECT_EQ(Bytes[At] == '\xE9' ? std::string(At, 'a') + '?' + std::string(Len - At - 1, 'b') : Bytes,
                  EncodeUtf8(Units));
      }
    }
  }
}

// The detection reads 64 KB at a time and keeps the bytes of a character the
// piece's end cut (up to three, of a four-byte one) for the next piece.
TEST(Utf8Rooms, DetectionKeepsACharacterCutByAPieceEnd) {
  const size_t Piece = 64 * 1024;
  for (const TDecodeChar& C : DecodeChars) {
    const size_t CharLen = std::strlen(C.Bytes);
    for (size_t Before = Piece - CharLen; Before <= Piece; ++Before) {
      const std::string Text = std::string(Before, 'a') + C.Bytes + std::string(Piece / 2, 'b');
      TStringStream S(Text);
      EXPECT_EQ(CharLen == 1 ? etANSI : etUTF8, DetectStreamEncoding(S, static_cast<int64_t>(Text.size())))
          << CharLen << " bytes, " << Piece - Before << " before the end";
      // Cut for good at the end of the text.
      const std::string Cut = Text.substr(0, Before + CharLen - 1);
      TStringStream T(Cut);
      if (CharLen > 1) {
        EXPECT_EQ(etANSI, DetectStreamEncoding(T, static_cast<int64_t>(Cut.size())));
      }
    }
  }
}
