/*
 * Tests the encoding-name table, a case-insensitive trie that maps aliases to code pages through
 * NameToCodePage, together with CodePageToName, which gives one lower-case canonical name back. It
 * covers the first build of the shared list under several threads, exact lookups, the full alias
 * set walked out of the trie, the fallbacks for unknown code pages, a list built by hand, and the
 * names in an external charset manifest. NameToCodePage gives 0 for any name it does not know.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "TestEnv.h"
#include "keConvEncoding.h"
#include "keUtils.h"

namespace {

// Every code page the table knows; the last two have no alias.
const uint16_t KnownCodePages[] = {
    1200,  1201,  12000, 12001, 437,   850,   852,   866,   874,   932,   936,   949,   950,   1250,  1251,
    1252,  1253,  1254,  1255,  1256,  1257,  1258,  10000, 10001, 10002, 10003, 10004, 10005, 10006, 10007,
    10008, 10010, 10017, 10021, 10029, 10079, 10081, 10082, 20866, 21866, 28591, 28592, 28593, 28594, 28595,
    28596, 28597, 28598, 38598, 28599, 28600, 28603, 28604, 28605, 28606, 65000, 65001, 28601, 28602};

// Collects every name that holds a value in the trie below Node.
void CollectNames(const TFastListItem& Node, std::string& Prefix, std::map<std::string, int32_t>& Names) {
  // A node's Values hold one slot per final character, counted from MinChar; a present slot means
  // Prefix plus that character is a whole name.
  if (const TFastListValues* Values = Node.Values()) {
    for (size_t I = 0; I < Values->Slots().size(); ++I) {
      if (Values->Slots()[I].Present)
        Names[Prefix + static_cast<char>(Values->MinChar() + I)] = Values->Slots()[I].Value;
    }
  }
  // Children are indexed from the node's MinChar in the same way. Prefix grows before the
  // recursion and shrinks after it, so it always spells the path to the node being visited.
  for (size_t I = 0; I < Node.Children().size(); ++I) {
    if (!Node.Children()[I]) continue;
    Prefix.push_back(static_cast<char>(Node.MinChar() + I));
    CollectNames(*Node.Children()[I], Prefix, Names);
    Prefix.pop_back();
  }
}

}  // namespace

// Runs first in its own process under ctest: several threads make the first
// lookup at once.
TEST(EncodingList, ConcurrentFirstUseBuildsOneCompleteList) {
  std::vector<std::thread> Threads;
  std::vector<const TEncodingList*> Seen(8);
  std::vector<uint16_t> Found(8);
  for (int T = 0; T < 8; ++T) {
    // T is captured by value so each thread writes its own slot. Odd threads ask for "latin1" and
    // even ones for "x-mac-croatian", so every thread makes a lookup while the list may still be
    // building.
    Threads.emplace_back([&, T] {
      Found[T] = NameToCodePage(T % 2 ? "latin1" : "x-mac-croatian");
      Seen[T] = &EncodingList();
    });
  }
  for (auto& T : Threads) T.join();
  for (int T = 0; T < 8; ++T) {
    EXPECT_EQ(T % 2 ? 28591 : 10082, Found[T]);
    // Every thread sees the same list object, so only one list was built.
    EXPECT_EQ(Seen[0], Seen[T]);
  }
}

TEST(EncodingList, NameToCodePageIgnoresCase) {
  struct Case {
    const char* Name;
    uint16_t Want;
  } Cases[] = {
      {"utf-8", 65001},          {"Utf8", 65001},        {"UTF8", 65001},     {"windows-1251", 1251},
      {"ks_c_5601-1987", 949},   {"437", 0},             {"850", 850},        {"UNICODEFFFE", 1201},
      {"unicodefffe", 1201},     {"X-MAC-JAPANESE", 10001}, {"iso_8859-8:1999", 38598}, {"koi8-r", 20866},
      {"cp1251", 1251},          {"", 0},                {"utf-9", 0},        {"utf", 0},
      {"utf-8 ", 0},             {"iso-8859-11", 0},     {"iso-8859-12", 0},  {"ucs-2le", 1200},
  };
  // Only letter case is ignored. A trailing space, a prefix such as "utf", or a number the table
  // does not list ("437") all give 0, while "850" is listed.
  for (const auto& C : Cases) EXPECT_EQ(C.Want, NameToCodePage(C.Name)) << C.Name;
  // A 256-character name finds nothing.
  EXPECT_EQ(0, NameToCodePage(std::string(256, 'A')));
}

TEST(EncodingList, EveryAliasOfOneCodePageResolvesToItAndBack) {
  const char* Hebrew[] = {"ISO-8859-8", "ISO_8859-8", "ISO-IR-138", "ISO-IR-198", "ISO-IR-234", "ISO8859-8",
                          "ISO8859_8", "ISO_8859_8", "ISO_8859-8:1988", "HEBREW", "CSISOLATINHEBREW"};
  for (const char* Name : Hebrew) {
    EXPECT_EQ(28598, NameToCodePage(Name)) << Name;
    // Each of these aliases maps back to the one canonical name.
    EXPECT_EQ("iso-8859-8", CodePageToName(NameToCodePage(Name))) << Name;
  }
  const char* Ucs2Be[] = {"ISO-10646-UCS-2", "CSUNICODE", "UCS2BE", "UCS-2BE", "UNICODE-1-1",
                          "UNICODEBIG", "CSUNICODE11", "UTF-16BE", "unicodeFFFE"};
  for (const char* Name : Ucs2Be) EXPECT_EQ("ucs-2be", CodePageToName(NameToCodePage(Name))) << Name;
}

TEST(EncodingList, HoldsEveryAliasOnceWithAKnownCodePage) {
  std::map<std::string, int32_t> Names;
  std::string Prefix;
  CollectNames(EncodingList().Root(), Prefix, Names);
  // The trie holds 299 distinct names.
  EXPECT_EQ(299u, Names.size());
  const std::set<uint16_t> Known(std::begin(KnownCodePages), std::end(KnownCodePages));
  std::set<int32_t> Used;
  for (const auto& [Name, CodePage] : Names) {
    EXPECT_TRUE(Known.count(static_cast<uint16_t>(CodePage))) << Name;
    EXPECT_EQ(CodePage, NameToCodePage(Name));
    Used.insert(CodePage);
  }
  // 57 of the 59 known code pages have a name in the trie; 28601 and 28602 have none.
  EXPECT_EQ(57u, Used.size());
  EXPECT_FALSE(Used.count(28601));
  EXPECT_FALSE(Used.count(28602));
}

TEST(CodePageToName, CanonicalNamesRoundTrip) {
  std::set<std::string> Canonical;
  for (uint16_t CodePage : KnownCodePages) {
    const std::string Name = CodePageToName(CodePage);
    ASSERT_FALSE(Name.empty());
    for (char C : Name) EXPECT_FALSE(C >= 'A' && C <= 'Z') << Name << " is lower case";
    Canonical.insert(Name);
    // The canonical names of 28601 and 28602 are not in the trie, so looking them up gives 0.
    const bool HasAlias = CodePage != 28601 && CodePage != 28602;
    EXPECT_EQ(HasAlias ? CodePage : 0, NameToCodePage(Name)) << CodePage;
  }
  EXPECT_EQ(59u, Canonical.size()) << "one name per code page";
}

TEST(CodePageToName, KnownUnknownAndSystem) {
  struct Case {
    uint16_t CodePage;
    const char* Want;
  } Cases[] = {
      {1251, "cp1251"},       {28601, "iso-8859-11"}, {28602, "iso-8859-12"}, {1200, "ucs-2le"},
      {65001, "utf-8"},       {20866, "koi8"},        {10007, "x-mac-cyrillic"}, {12345, "UTF-8"},
      {1, "UTF-8"},           {436, "UTF-8"},         {65535, "UTF-8"},       {0, "utf-8"},
  };
  // Unknown code pages fall back to "UTF-8" in upper case, while 0 gives "utf-8"; 20866 is named
  // "koi8".
  for (const auto& C : Cases) EXPECT_EQ(C.Want, CodePageToName(C.CodePage)) << C.CodePage;
  // The upper-case fallback still resolves, because lookups ignore case.
  EXPECT_EQ(65001, NameToCodePage(CodePageToName(12345)));
}

TEST(TEncodingList, OwnListAddsSilentlyAndKeepsFirstCodePage) {
  // A list made by hand starts empty, is case-insensitive and has key 0.
  TEncodingList L;
  EXPECT_FALSE(L.CaseSensitive());
  EXPECT_EQ(0, L.Key());
  L.AddAlias(1251, "Win-Cyr");
  // "WIN-CYR" equals "Win-Cyr" once case is ignored, so this add is dropped and 1251 kept. The
  // empty name and the 256-character name are dropped without an error.
  L.AddAlias(866, "WIN-CYR");
  L.AddAlias(866, "");
  L.AddAlias(866, std::string(256, 'x'));
  const std::vector<std::string_view> More = {"dos", "alt", "dos"};
  L.AddAliases(866, More);
  // Every name in More is already held for 866, so nothing is added for 850.
  L.AddAliases(850, More);
  EXPECT_EQ(1251, L.GetCodePage("win-cyr"));
  EXPECT_EQ(866, L.GetCodePage("DOS"));
  EXPECT_EQ(866, L.GetCodePage("Alt"));
  EXPECT_EQ(0, L.GetCodePage(""));
  EXPECT_EQ(0, L.GetCodePage("cp1251")) << "an own list holds only its own names";
}

TEST(EncodingList, PeerCharsetManifestNames) {
  // The test is skipped when the peer data directory is absent.
  KROVEL_PEER_DATA_OR_SKIP(Dir, "charsets");
  std::ifstream In(Dir + "/manifest.csv");
  ASSERT_TRUE(In) << Dir;
  std::string Line;
  std::getline(In, Line);  // header
  int Rows = 0;
  while (std::getline(In, Line)) {
    // file,language,encoding,code page,canonical name,alias,...
    std::vector<std::string> Fields;
    std::stringstream SS(Line);
    std::string F;
    // Only the first six fields are read: index 3 is the code page, 4 the canonical name and 5 the
    // alias.
    for (int I = 0; I < 6 && std::getline(SS, F, ','); ++I) Fields.push_back(F);
    ASSERT_EQ(6u, Fields.size()) << Line;
    const uint16_t CodePage = static_cast<uint16_t>(std::stoi(Fields[3]));
    EXPECT_EQ(CodePage, NameToCodePage(Fields[5])) << Fields[0];
    EXPECT_EQ(Fields[4], CodePageToName(CodePage)) << Fields[0];
    ++Rows;
  }
  // At least one row is required, so an empty manifest cannot pass.
  EXPECT_GT(Rows, 0);
}
