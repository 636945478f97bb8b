// Fuzz target of the small text forms read from files and settings: range
// and value lists, number text tests and sanitisers, control-character
// escapes and literals, encoding set texts, date-time texts and the natural
// compare. The first byte chooses the separators and options, the rest is the
// text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzMaxInput.h"
#include "DateConv.h"
#include "SysUtils.h"
#include "Unicode.h"
#include "keConvEncoding.h"
#include "keLists.h"
#include "keStrNumbers.h"
#include "keStrUtils.h"

KE_FUZZ_MAX_INPUT(1 << 14);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1 || Size > KeFuzzMaxInput) return 0;
  const uint8_t Choice = Data[0];
  const std::string S(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  const std::u16string W = UTF8ToUTF16(S);

  // Range lists: texts both ways, walks, and the expansions when small.
  TIntRangeList Ranges;
  Ranges.SetSeparator(Choice & 1 ? ';' : ',');
  Ranges.SetSorted(Choice & 2);
  Ranges.SetText(S);
  (void)Ranges.GetText();
  unsigned __int128 Values = 0;
  for (int32_t I = 0; I < Ranges.Count(); ++I) {
    const TIntRangeRec R = Ranges.GetItem(I);
    if (R.Lo <= R.Hi) Values += static_cast<unsigned __int128>(uint64_t(R.Hi) - uint64_t(R.Lo)) + 1;
  }
  if (Values <= 4096) {
    const std::string Expanded = Ranges.GetValuesText();
    TIntRangeList Back;
    Back.SetSeparator(Ranges.Separator());
    Back.SetValuesText(Expanded);
  }
  if (Ranges.Count() > 0) {
    int64_t V = Ranges.GetItem(0).Lo;
    for (int K = 0; K < 64 && Ranges.NextValue(V); ++K) {
    }
    for (int K = 0; K < 64 && Ranges.PrevValue(V); ++K) {
    }
  }
  Ranges.Normalize();
  TFloatRangeList Floats;
  Floats.SetText(S);
  (void)Floats.GetText();

  // Number texts.
  (void)IsInt32Text(S);
  (void)IsUInt32Text(S);
  (void)IsUInt64Text(S);
  (void)IsFloatText(S);
  std::string Clean;
  SanitizeIntTextAnsi(Clean, S);
  SanitizeFloatTextAnsi(Clean, S, Choice & 4);

  // Escapes and literals: what is written reads back (escapes only when no
  // control character stands before a digit: its code runs into the digit).
  std::string Escaped, Plain;
  EscapeControlCharsAnsi(Escaped, S);
  bool ControlBeforeDigit = false;
  for (size_t I = 0; I + 1 < S.size(); ++I)
    ControlBeforeDigit |= static_cast<unsigned char>(S[I]) < 32 && S[I + 1] >= '0' && S[I + 1] <= '9';
  if (!ControlBeforeDigit) {
    UnescapeControlCharsAnsi(Plain, Escaped);
    if (Plain != S) std::abort();
  }
  try {
    UnescapeControlCharsAnsi(Plain, S);
    std::u16string WPlain;
    UnescapeControlCharsWide(WPlain, W);
  } catch (const EConvertError&) {
  }
  std::string Literal;
  std::u16string Decoded;
  EncodeLiteralWide(Literal, W);
  DecodeLiteralWide(Decoded, Literal);
  if (Decoded != W) std::abort();
  DecodeLiteralWide(Decoded, S);
  std::string Ident;
  MakeIdentAnsi(Ident, S, Choice & 8);
  if (Ident.empty()) std::abort();

  // Encoding sets, date-times and the natural compare.
  std::string Names;
  EncodeTypesToStr(Names, StrToEncodeTypes(S));
  if (StrToEncodeTypes(Names) != StrToEncodeTypes(S)) std::abort();
  TDateTime D = 0;
  (void)TryStrToDateTime(S, D);
  const TStringNumbersCompareSettings Options = TStringNumbersCompareSettings::FromBits(uint8_t(Choice >> 4) & 7);
  if (NaturalCompareStrAnsi(S, S, Options) != 0 || NaturalCompareStrWide(W, W, Options) != 0) std::abort();
  const size_t Half = S.size() / 2;
  (void)NaturalCompareStrAnsi(S.substr(0, Half), S.substr(Half), Options);
  return 0;
}
