#include "vekDocWalk.h"

#include "keConvEncodingConvert.h"

bool DocWalkNext(THDocument& Document) { return Document.Next() != nullptr && !Document.AtEnd(); }

THDocItemTag* DocWalkTag(const THDocument& Document) {
  THDocItem* Item = Document.Current();
  return Item != nullptr && Item->ItemType == ditTag ? static_cast<THDocItemTag*>(Item) : nullptr;
}

bool DocWalkAt(const THDocument& Document, std::string_view Name, TTagType Type) {
  const THDocItemTag* Tag = DocWalkTag(Document);
  return Tag != nullptr && Tag->TagType == Type && Tag->Name == Name;
}

std::string DocElementText(const THDocument& Document) {
  if (Document.Index() < 0) return std::string();
  for (int32_t I = Document.Index() + 1; I < Document.Count(); ++I) {
    THDocItem* Item = Document.GetItem(I);
    if (Item->ItemType == ditComment) continue;
    if (Item->ItemType != ditText) break;
    return EncodeUtf8(static_cast<THDocItemText*>(Item)->TextData->GetNormalizedText());
  }
  return std::string();
}

const TTagAttributeList& DocTagAttributes(const THDocItemTag& Tag) {
  static const TTagAttributeList None;
  return Tag.Attributes != nullptr ? *Tag.Attributes : None;
}
