/*
 * Walks a loaded markup document item by item and reads what the document readers need from the
 * current item: its tag, whether it is a given tag, its element text and its attributes. After a
 * load it also lists the tags the load had to close at the end, and formats such names for
 * messages.
 */
#include "vekDocWalk.h"

#include "keConvEncodingConvert.h"
#include "keStrUtilsCase.h"

// Stopping as soon as AtEnd holds is what leaves the last item unexamined.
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
  // Scans forward with indices, so the walk's position stays where it was.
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

std::vector<std::string> DocTagsLeftOpen(const THDocument& Document) {
  // The load closed them with close items at the end of the list, the
  // innermost first.
  std::vector<std::string> Names;
  // Stops once OpenAtEnd names are collected; scanning back from the end meets the outermost close
  // first.
  for (int32_t I = Document.Count() - 1; I >= 0 && static_cast<int32_t>(Names.size()) < Document.OpenAtEnd(); --I) {
    const THDocItem* Item = Document.GetItem(I);
    if (Item->ItemType == ditTag) Names.push_back(LowerCaseAsciiAnsi(static_cast<const THDocItemTag*>(Item)->Name));
  }
  return Names;
}

std::string DocTagsText(const std::vector<std::string>& Names) {
  std::string Text;
  for (const std::string& N : Names) {
    if (!Text.empty()) Text += ", ";
    Text += "<" + N + ">";
  }
  return Text;
}
