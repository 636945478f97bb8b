// keHDocUtils, text node data: the characters of one text token of the
// markup tokenizer and, once it is a document's text item, its white-space
// handling: the text is normalised once, on first request, by a white-space
// mode modelled on CSS, and split into lines for the pre-formatted modes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "keHDocUtilsBase.h"
#include "keStringsBuffers.h"

enum THTextWhiteSpace : uint8_t { twsNormal, twsPre, twsNowrap, twsPreWrap, twsPreLine };

// One line of the text: where it starts in the buffer and its units,
// without the line break.
struct THTextLineItem {
  int32_t Start;
  int32_t Len;
};
using PHTextLineItem = THTextLineItem*;
using THTextLines = std::vector<THTextLineItem>;

// A text's data lives on the heap (plain new) or in a document's arena (new
// (Arena), THDocArenaObject); its characters are in the buffer's storage.
class THTextData : public TWideCharBuffer, public THDocArenaObject {
 public:
  // Initial capacity 32 units, growth step 320.
  THTextData();
  THTextData(const THTextData& Source) : THTextData() { Assign(Source); }
  // A copy of Source whose storage is as large as its text (growth step 320).
  struct TFitted {};
  THTextData(const THTextData& Source, TFitted);
  THTextData& operator=(const THTextData& Source) {
    Assign(Source);
    return *this;
  }

  // The line index; null until a normalised text holds a line break.
  std::unique_ptr<THTextLines> Lines;
  THTextWhiteSpace WhiteSpace = twsNormal;
  // Keep blanks at the start of the text (and of lines in twsPreLine).
  bool NoTrim = false;
  bool Normalized = false;

  // Normalises once, then gives the whole buffer.
  void GetNormalizedText(std::u16string& S);
  [[nodiscard]] std::u16string GetNormalizedText();
  // Normalises once; the lines of the index, or 1 for a non-empty text
  // without one and 0 for an empty text.
  [[nodiscard]] int32_t LineCount();
  // Normalises once. Pre-formatted modes: line Index (the whole text is line
  // 0 when it has no break; empty outside the lines). Other modes: the whole
  // text for Index 0, empty otherwise.
  [[nodiscard]] std::u16string Line(int32_t Index);
  // Clears, then takes S as the text (to be normalised again).
  void SetText(std::u16string_view S);
  // Appends the normalised text to Writer through EncodeEntities with
  // scoUseTagsBR: markup characters as references, line breaks as "<br>".
  void WriteEncoded(TWideCharBuffer& Writer);
  // Empties the text, drops the lines and resets the mode and flags.
  void Clear() override;
  // Copies the text, mode, flags and line index of Source.
  void Assign(const THTextData& Source);
  using TWideCharBuffer::Assign;

  // Normalises the text unless it is normalised already.
  void Normalize();

 private:
  void BuildLines();
};
