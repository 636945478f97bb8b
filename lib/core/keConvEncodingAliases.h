// keConvEncoding, charset alias table: charset names and their aliases to
// code page numbers (ignoring letter case) and code pages back to the one
// canonical name the code-page converter knows them by.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "keListsFast.h"

// A case-insensitive fast name list of charset names, each holding a code
// page.
class TEncodingList : public TFastList {
 public:
  TEncodingList();

  // Adds Name for CodePage; an empty name, one longer than 255 bytes or one
  // already present (whose first code page stays) is skipped silently.
  void AddAlias(uint16_t CodePage, std::string_view Name);
  // AddAlias for each of Names in order.
  void AddAliases(uint16_t CodePage, std::span<const std::string_view> Names);
  // The code page of Name, 0 when the list does not hold it.
  uint16_t GetCodePage(std::string_view Name) const;
};

// The shared list of every known alias, built completely on the first call
// (safe when several threads make it at once) and kept until program end.
TEncodingList& EncodingList();

// The code page of the charset name or alias Name (any letter case), 0 for
// a name that is not an alias.
uint16_t NameToCodePage(std::string_view Name);

// The canonical lower-case name of CodePage (0 meaning the system code
// page); "UTF-8" for a code page the table does not know. Never empty.
std::string CodePageToName(uint16_t CodePage);
