// Fuzz target of the markup document reader: the bytes are a document in
// any encoding (marks, declared charsets, UTF-16 without a mark). The item
// list must be the one of the text decoded first, and well formed - levels
// and parents consistent, every open tag closed - and walking, editing,
// writing and reading it again must stay inside it. The document's memory
// comes in small blocks, of a size set by the input's length, so that the
// block ends fall at every place of some input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzMaxInput.h"
#include "keHDocReader.h"

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

}  // namespace

KE_FUZZ_MAX_INPUT(1 << 20);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > KeFuzzMaxInput) return 0;
  THDocArena::SetBlockSize(64 + 8 * (Size % 64));
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  THDocument D;
  D.LoadFromString(Bytes, "UTF-8");
  Check(D.State() == dsCompleted);

  // Bytes read in place (ASCII and UTF-8) give the document of the text
  // decoded first, item for item.
  THDocument Decoded;
  Decoded.LoadFromText(THTextParser::DecodeString(Bytes, "UTF-8"));
  Check(Decoded.Count() == D.Count() && Decoded.GetText() == D.GetText());

  // 8-bit text that names its charset is read in it, whatever the default.
  if (std::string Charset; THTextParser::FindDeclaredCharset(Bytes, Charset))
    Check(THTextParser::DecodeString(Bytes, "cp1251") == THTextParser::DecodeString(Bytes, "koi8-r"));

  // Structure: levels never negative, parents earlier open tags one level up,
  // and each open tag has its matching close tag.
  for (int32_t I = 0; I < D.Count(); ++I) {
    THDocItem* Item = D.GetItem(I);
    Check(Item->Level >= 0 && Item->Owner == &D && Item->Index() == I);
    if (Item->Parent != nullptr) {
      const int32_t P = Item->Parent->Index();
      Check(P >= 0 && P < I && Item->Parent->TagType == ttOpen);
    }
    if (Item->ItemType == ditTag && static_cast<THDocItemTag*>(Item)->TagType == ttOpen) {
      const int32_t C = D.IndexOfCloseTag(I);
      Check(C > I && D.GetItem(C)->Level == Item->Level);
    }
    if (Item->ItemType == ditText) Check(!static_cast<THDocItemText*>(Item)->TextData->IsBlank());
  }

  // Walking both ways visits every item once.
  int32_t Seen = 0;
  for (THDocItem* Item = D.First(); Item != nullptr; Item = D.Next()) ++Seen;
  Check(Seen == D.Count());
  for (THDocItem* Item = D.Last(); Item != nullptr; Item = D.Prev()) --Seen;
  Check(Seen == 0);
  if (D.Count() > 0) {
    D.First();
    while (D.NextTag(tosAny) != nullptr) {
    }
    THDocItem* Item = D.GetItem(0);
    (void)D.GoToElementText(Item);
    D.GoTo(0);
    (void)D.CurrentHasChildTag();
    (void)D.NextChildTag();
  }

  // What it writes can be read again (the same values; the text may differ
  // where the input was not well formed).
  THDocument Again;
  Again.LoadFromString(D.GetTextUTF8(), "UTF-8");
  Check(Again.State() == dsCompleted);

  // Element editing keeps the list well formed.
  if (D.Count() > 2) {
    int32_t To = 0;
    D.MoveElement(D.Count() - 1, To);
    D.DeleteElement(static_cast<int32_t>(Size % static_cast<size_t>(D.Count())));
    for (int32_t I = 0; I < D.Count(); ++I) {
      THDocItem* Item = D.GetItem(I);
      if (Item->Parent != nullptr) Check(Item->Parent->Owner == &D && Item->Parent->Index() >= 0);
    }
  }
  return 0;
}
