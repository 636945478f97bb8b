/*
 * Maps charset names to code page numbers and back, using one constant table of code pages,
 * canonical names and aliases. EncodingList builds a shared case-insensitive list once, from every
 * row's aliases in table order, and each alias holds its code page as the list item's pointer
 * value; NameToCodePage reads that list. CodePageToName ignores the list and scans the table
 * itself. So a name without an alias, such as those of the last two rows, comes out of
 * CodePageToName but is not found by NameToCodePage.
 */
#include "keConvEncodingAliases.h"

#include <array>
#include <memory>
#include <mutex>

#include "Unicode.h"
#include "keUtilsBits.h"

namespace {

// The most aliases a row may hold. The rows of iso-8859-8, iso-8859-9 and iso-8859-14 fill all 11,
// so a row with more would not compile until this number grows.
constexpr size_t MaxAliases = 11;

// One code page: its canonical name and its aliases in the order they are
// added (unused entries are empty).
struct TCodePageRow {
  // No row uses 0, which keeps 0 free to mean "not found" in GetCodePage.
  uint16_t CodePage;
  // The name CodePageToName returns; it is found only by scanning the table, never through the
  // shared list.
  std::string_view Name;
  // Filled from the front. The first empty entry ends the row's list, so an empty alias placed
  // between others would hide every alias after it.
  std::array<std::string_view, MaxAliases> Aliases;

  std::span<const std::string_view> AliasList() const {
    // Counts the leading non-empty entries. The utf-8 row gives 2, a full row gives 11, and the
    // iso-8859-11 row gives 0, an empty span that adds nothing to the list.
    size_t Count = 0;
    while (Count < MaxAliases && !Aliases[Count].empty()) ++Count;
    // The span points into the row itself, which lies in static constexpr data, so it stays valid
    // for the whole program.
    return {Aliases.data(), Count};
  }
};

// Every code page the library converts. Each canonical name is also an alias
// of its code page, but for the last two, which have no alias; no alias
// belongs to two code pages.
constexpr TCodePageRow CodePageTable[] = {
    {1200, "ucs-2le", {"UCS2", "UCS-2", "UCS-2LE", "UNICODELITTLE", "UTF-16", "UTF-16LE"}},
    {1201, "ucs-2be", {"ISO-10646-UCS-2", "CSUNICODE", "UCS2BE", "UCS-2BE", "UNICODE-1-1", "UNICODEBIG",
                       "CSUNICODE11", "UTF-16BE", "unicodeFFFE"}},
    {12000, "ucs-4le", {"UCS4", "UCS-4", "CSUCS4", "UCS-4LE", "UTF-32", "UTF-32LE", "ISO-10646-UCS-4"}},
    {12001, "ucs-4be", {"UCS4BE", "UCS-4BE", "UTF-32BE"}},
    {437, "cp437", {"CP437", "CP-437", "IBM437"}},
    {850, "cp850", {"850", "CP850", "CP-850", "IBM850"}},
    {852, "cp852", {"852", "CP852", "CP-852", "IBM852", "CSPCP852"}},
    {866, "cp866", {"866", "CP866", "CP-866", "IBM866", "CSIBM866"}},
    {874, "cp874", {"874", "CP874", "CP-874", "WINDOWS-874"}},
    {932, "cp932", {"CP932", "CP-932", "SHIFT_JIS"}},
    {936, "cp936", {"CP936", "CP-936", "GBK", "GB2312"}},
    {949, "cp949", {"CP949", "CP-949", "UHC", "KS_C_5601-1987"}},
    {950, "cp950", {"CP950", "CP-950", "BIG5", "BIG-5", "BIG-FIVE", "BIGFIVE", "CN-BIG5", "CSBIG5"}},
    {1250, "cp1250", {"WINDOWS-1250", "1250", "CP1250", "CP-1250", "MS-EE"}},
    {1251, "cp1251", {"WINDOWS-1251", "1251", "CP1251", "CP-1251", "MS-CYRL"}},
    {1252, "cp1252", {"WINDOWS-1252", "1252", "CP1252", "CP-1252", "MS-ANSI"}},
    {1253, "cp1253", {"WINDOWS-1253", "1253", "CP1253", "CP-1253", "MS-GREEK"}},
    {1254, "cp1254", {"WINDOWS-1254", "1254", "CP1254", "CP-1254", "MS-TURK"}},
    {1255, "cp1255", {"WINDOWS-1255", "1255", "CP1255", "CP-1255", "MS-HEBR"}},
    {1256, "cp1256", {"WINDOWS-1256", "1256", "CP1256", "CP-1256", "MS-ARAB"}},
    {1257, "cp1257", {"WINDOWS-1257", "1257", "CP1257", "CP-1257", "WINBALTRIM"}},
    {1258, "cp1258", {"WINDOWS-1258", "1258", "CP1258", "CP-1258"}},
    {10000, "macintosh", {"MAC", "MACINTOSH", "MACROMAN", "CSMACINTOSH"}},
    {10001, "x-mac-japanese", {"MACJAPAN", "x-mac-japanese"}},
    {10002, "x-mac-chinesetrad", {"MACCHINESETRAD", "x-mac-chinesetrad"}},
    {10003, "x-mac-korean", {"MACKOREAN", "x-mac-korean"}},
    {10004, "x-mac-arabic", {"MACARABIC", "x-mac-arabic"}},
    {10005, "x-mac-hebrew", {"MACHEBREW", "x-mac-hebrew"}},
    {10006, "x-mac-greek", {"MACGREEK", "x-mac-greek"}},
    {10007, "x-mac-cyrillic", {"MACCYRILLIC", "x-mac-cyrillic"}},
    {10008, "x-mac-chinesesimp", {"MACCHINESESIMP", "x-mac-chinesesimp"}},
    {10010, "x-mac-romanian", {"MACROMANIA", "x-mac-romanian"}},
    {10017, "x-mac-ukrainian", {"MACUKRAINE", "x-mac-ukrainian"}},
    {10021, "x-mac-thai", {"MACTHAI", "x-mac-thai"}},
    {10029, "x-mac-ce", {"MACCENTRALEUROPE", "x-mac-ce"}},
    {10079, "x-mac-icelandic", {"MACICELAND", "x-mac-icelandic"}},
    {10081, "x-mac-turkish", {"MACTURKISH", "x-mac-turkish"}},
    {10082, "x-mac-croatian", {"MACCROATIAN", "x-mac-croatian"}},
    {20866, "koi8", {"KOI8", "KOI8-R", "KOI8R", "CSKOI8R"}},
    {21866, "koi8-u", {"KOI8-U", "KOI8U"}},
    {28591, "iso-8859-1", {"ISO-8859-1", "ISO-IR-100", "ISO8859-1", "ISO8859_1", "ISO_8859-1", "ISO_8859_1",
                           "ISO_8859-1:1987", "L1", "LATIN1", "CSISOLATIN1"}},
    {28592, "iso-8859-2", {"ISO-8859-2", "ISO-IR-101", "ISO8859-2", "ISO8859_2", "ISO_8859-2", "ISO_8859_2",
                           "ISO_8859-2:1987", "L2", "LATIN2", "CSISOLATIN2"}},
    {28593, "iso-8859-3", {"ISO-8859-3", "ISO-IR-109", "ISO8859-3", "ISO8859_3", "ISO_8859-3", "ISO_8859_3",
                           "ISO_8859-3:1988", "L3", "LATIN3", "CSISOLATIN3"}},
    {28594, "iso-8859-4", {"ISO-8859-4", "ISO-IR-110", "ISO8859-4", "ISO8859_4", "ISO_8859-4", "ISO_8859_4",
                           "ISO_8859-4:1988", "L4", "LATIN4", "CSISOLATIN4"}},
    {28595, "iso-8859-5", {"ISO-8859-5", "ISO-IR-144", "ISO8859-5", "ISO8859_5", "ISO_8859-5", "ISO_8859_5",
                           "ISO_8859-5:1988", "CYRILLIC", "CSISOLATINCYRILLIC"}},
    {28596, "iso-8859-6", {"ISO-8859-6", "ISO-IR-127", "ISO8859-6", "ISO8859_6", "ISO_8859-6", "ISO_8859_6",
                           "ISO_8859-6:1987", "ARABIC", "CSISOLATINARABIC"}},
    {28597, "iso-8859-7", {"ISO-8859-7", "ISO-IR-126", "ISO8859-7", "ISO8859_7", "ISO_8859-7", "ISO_8859_7",
                           "ISO_8859-7:1987", "GREEK", "GREEK8", "CSISOLATINGREEK"}},
    {28598, "iso-8859-8", {"ISO-8859-8", "ISO_8859-8", "ISO-IR-138", "ISO-IR-198", "ISO-IR-234", "ISO8859-8",
                           "ISO8859_8", "ISO_8859_8", "ISO_8859-8:1988", "HEBREW", "CSISOLATINHEBREW"}},
    {38598, "iso-8859-8-i", {"ISO-8859-8-I", "ISO_8859-8-I", "ISO8859-8-I", "ISO8859_8_I", "ISO8859_8-I",
                             "ISO_8859_8_I", "ISO_8859_8-I", "ISO_8859-8:1999"}},
    {28599, "iso-8859-9", {"ISO-8859-9", "ISO-IR-148", "ISO8859-9", "ISO8859_9", "ISO_8859-9", "ISO_8859_9",
                           "ISO_8859-9:1989", "TURKISH", "L5", "LATIN5", "CSISOLATIN5"}},
    {28600, "iso-8859-10", {"ISO-8859-10", "ISO-IR-157", "ISO8859-10", "ISO8859_10", "ISO_8859-10",
                            "ISO_8859_10", "ISO_8859-10:1992", "L6", "LATIN6", "CSISOLATIN6"}},
    {28603, "iso-8859-13", {"ISO-8859-13", "ISO-IR-179", "ISO8859-13", "ISO8859_13", "ISO_8859-13",
                            "ISO_8859_13", "L7", "LATIN7", "CSISOLATIN7"}},
    {28604, "iso-8859-14", {"ISO-8859-14", "ISO-CELTIC", "ISO-IR-199", "ISO8859-14", "ISO8859_14",
                            "ISO_8859-14", "ISO_8859_14", "ISO_8859-14:1998", "L8", "LATIN8", "CSISOLATIN8"}},
    {28605, "iso-8859-15", {"ISO-8859-15", "ISO-IR-203", "ISO8859-15", "ISO8859_15", "ISO_8859-15",
                            "ISO_8859_15", "ISO_8859-15:1998", "L9", "LATIN9", "CSISOLATIN9"}},
    {28606, "iso-8859-16", {"ISO-8859-16", "ISO-IR-226", "ISO8859-16", "ISO8859_16", "ISO_8859-16",
                            "ISO_8859_16", "ISO_8859-16:2000"}},
    {65000, "utf-7", {"UNICODE-1-1-UTF-7", "UTF-7", "CSUNICODE11UTF7"}},
    {65001, "utf-8", {"UTF-8", "UTF8"}},
    {28601, "iso-8859-11", {}},
    {28602, "iso-8859-12", {}},
};

// Guards the single build of SharedList. If the build throws, std::call_once leaves the flag
// unset, so the next call tries again.
std::once_flag SharedListBuilt;
// Set only once the list is complete, and kept until static destruction at program exit.
std::unique_ptr<TEncodingList> SharedList;

}  // namespace

TEncodingList::TEncodingList() : TFastList(false, 0) {}

// The code page is stored as the item's pointer value itself; GetCodePage turns it back into a
// number with PointerToWord.
void TEncodingList::AddAlias(uint16_t CodePage, std::string_view Name) { Add(Name, WordToPointer(CodePage)); }

void TEncodingList::AddAliases(uint16_t CodePage, std::span<const std::string_view> Names) {
  for (std::string_view Name : Names) AddAlias(CodePage, Name);
}

uint16_t TEncodingList::GetCodePage(std::string_view Name) const {
  void* Value = nullptr;
  // Value stays nullptr when Find fails and 0 is returned then. No table row uses 0, so 0 can only
  // mean an unknown name.
  return Find(Name, Value) ? PointerToWord(Value) : 0;
}

TEncodingList& EncodingList() {
  // The list is built locally and moved into SharedList only at the end. Threads that call at the
  // same time wait inside call_once, so they never see a half-filled list.
  std::call_once(SharedListBuilt, [] {
    auto List = std::make_unique<TEncodingList>();
    // Rows are added in table order. For example, "utf-16" in any case ends up holding 1200, and
    // "LATIN1" holds 28591.
    for (const TCodePageRow& Row : CodePageTable) List->AddAliases(Row.CodePage, Row.AliasList());
    SharedList = std::move(List);
  });
  // Every later call skips the build and returns the same object.
  return *SharedList;
}

// For example, "Windows-1252" gives 1252, and "iso-8859-11" gives 0 because its row has no alias.
uint16_t NameToCodePage(std::string_view Name) { return EncodingList().GetCodePage(Name); }

std::string CodePageToName(uint16_t CodePage) {
  // 0 is replaced before the search, so a system code page of 1252 yields "cp1252". The cast keeps
  // the low 16 bits of what DefaultSystemCodePage returns.
  if (CodePage == 0) CodePage = static_cast<uint16_t>(DefaultSystemCodePage());
  // A linear scan in table order. Each code page appears in only one row, so the first match is
  // the only one.
  for (const TCodePageRow& Row : CodePageTable) {
    if (Row.CodePage == CodePage) return std::string(Row.Name);
  }
  // A code page that no row has, such as 1234, gets "UTF-8" in upper case, unlike the table's
  // names. "UTF-8" is an alias of 65001, so NameToCodePage maps this result to 65001, not back to
  // 1234.
  return "UTF-8";
}

