// vekDocWalk: the walk over a loaded markup document that the readers of the
// exercise and staff documents share. A walk moves item by item in document
// order and ends on the document's last item without examining it (in a
// complete document that is the root's close tag); the value of a text
// element is the text directly inside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "keHDocReaderDocument.h"

// Moves to the next item; false, the walk being over, when that is the last
// item of the document or there is none.
[[nodiscard]] bool DocWalkNext(THDocument& Document);

// The current item as a tag, or null for a text, a comment or no item.
[[nodiscard]] THDocItemTag* DocWalkTag(const THDocument& Document);

// The current item is a tag of that (upper-case) name and type.
[[nodiscard]] bool DocWalkAt(const THDocument& Document, std::string_view Name, TTagType Type);

// The text of the element whose open tag is the current item: the first
// text item after it, comments passed over, before the next tag; its white
// space normalised, as UTF-8. Empty when a tag comes first, so the text of a
// later element is never taken. The position of the walk is not changed.
[[nodiscard]] std::string DocElementText(const THDocument& Document);

// The attributes of a tag; an empty list for a tag without any.
[[nodiscard]] const TTagAttributeList& DocTagAttributes(const THDocItemTag& Tag);

// The tags that the document's last load found open at the end of its text
// and closed there (THDocument::OpenAtEnd, which the editors also ask): a
// document cut short, or ended early by a zero character, leaves at least
// its root open. Their names in lower case, the outermost first; none for a
// document that ends where it should. Asked right after the load.
[[nodiscard]] std::vector<std::string> DocTagsLeftOpen(const THDocument& Document);

// Tag names as messages name them: "<exercise>, <targets>".
[[nodiscard]] std::string DocTagsText(const std::vector<std::string>& Names);
