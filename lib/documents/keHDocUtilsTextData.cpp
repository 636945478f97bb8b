/*
 * Normalises a text token's characters by their white-space mode and, for the pre-formatted modes,
 * indexes their lines. Normalize runs first in every reader (GetNormalizedText, LineCount, Line,
 * WriteEncoded). The Normalized flag makes it run once per change; SetText and Clear set it back
 * to false. BuildLines fills Lines with start and length pairs into the buffer and leaves it null
 * when it meets no break.
 */
#include "keHDocUtilsTextData.h"

#include "keHDocUtilsEntities.h"

THTextData::THTextData() : TWideCharBuffer(32, 320) {}

THTextData::THTextData(const THTextData& Source, TFitted) : TWideCharBuffer(Source.Count + 1, 320) { Assign(Source); }

void THTextData::Normalize() {
  if (Normalized) return;
  // The index is dropped before the text may be rewritten, so no stale offsets into the old text
  // survive.
  Lines.reset();
  switch (WhiteSpace) {
    case twsNormal:
    case twsNowrap:
      // Normal and nowrap modes never build an index, so LineCount gives 1 and Line(0) gives the
      // whole text.
      CollapseWhitespace(!NoTrim, false, false);
      break;
    case twsPreLine:
      CollapseWhitespace(!NoTrim, false, true);
      // The index is built after collapsing, so its offsets point into the collapsed text.
      BuildLines();
      break;
    case twsPre:
    case twsPreWrap:
      BuildLines();
      break;
  }
  Normalized = true;
}

void THTextData::BuildLines() {
  const char16_t* P = Data.data();
  int32_t Start = 0, I = 0;
  while (I < Count) {
    const char16_t C = P[I];
    if (C != 13 && C != 10) {
      ++I;
      continue;
    }
    if (!Lines) Lines = std::make_unique<THTextLines>();
    Lines->push_back({Start, I - Start});
    ++I;
    // A CR LF or LF CR pair is one break, but two equal units are two: "a\n\nb" gives lines {0,1},
    // {2,0} and {3,1}.
    if (I < Count && (P[I] == 13 || P[I] == 10) && P[I] != C) ++I;
    Start = I;
  }
  // A trailing break adds no empty last line: "a\n" gives only {0,1}.
  if (Lines && Start < Count) Lines->push_back({Start, Count - Start});
}

void THTextData::GetNormalizedText(std::u16string& S) {
  Normalize();
  GetText(S, true);
}

std::u16string THTextData::GetNormalizedText() {
  std::u16string S;
  GetNormalizedText(S);
  return S;
}

int32_t THTextData::LineCount() {
  Normalize();
  if (Lines) return static_cast<int32_t>(Lines->size());
  return Count > 0 ? 1 : 0;
}

std::u16string THTextData::Line(int32_t Index) {
  Normalize();
  // Pre-line counts as pre-formatted here. A pre text without breaks has no index and falls
  // through to Index 0.
  const bool Pre = WhiteSpace == twsPre || WhiteSpace == twsPreWrap || WhiteSpace == twsPreLine;
  if (Pre && Lines) {
    if (Index < 0 || Index >= static_cast<int32_t>(Lines->size())) return {};
    const THTextLineItem& L = (*Lines)[static_cast<size_t>(Index)];
    return std::u16string(Data.data() + L.Start, static_cast<size_t>(L.Len));
  }
  if (Index != 0) return {};
  return std::u16string(Data.data(), static_cast<size_t>(Count));
}

void THTextData::SetText(std::u16string_view S) {
  Clear();
  AddBuffer(S.data(), static_cast<int32_t>(S.size()));
  Normalized = false;
}

void THTextData::WriteEncoded(TWideCharBuffer& Writer) {
  Normalize();
  EncodeEntities(Data.data(), Count, Writer, {scoUseTagsBR});
}

void THTextData::Clear() {
  TWideCharBuffer::Clear();
  Lines.reset();
  WhiteSpace = twsNormal;
  NoTrim = false;
  Normalized = false;
}

void THTextData::Assign(const THTextData& Source) {
  if (&Source == this) return;
  TWideCharBuffer::Assign(&Source);
  WhiteSpace = Source.WhiteSpace;
  NoTrim = Source.NoTrim;
  Normalized = Source.Normalized;
  if (Source.Lines)
    Lines = std::make_unique<THTextLines>(*Source.Lines);
  else
    Lines.reset();
}
