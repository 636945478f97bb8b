// The parsing cases of the JSON test suite in the peer data: y_ files must
// read, n_ files must be refused unless the reader's leniency accepts them
// (listed below with the reason), i_ files may go either way. Whatever is
// refused is refused with a syntax error; nothing crashes (the sanitizer
// build watches for leaks and bad reads).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "keUDO_JSON.h"

namespace {

// n_ files that the lenient reader accepts by design.
const std::set<std::string> AcceptedInvalid = {
    // Text after the first value is ignored.
    "n_array_comma_after_close.json", "n_array_extra_close.json", "n_object_trailing_comment.json",
    "n_object_trailing_comment_open.json", "n_object_trailing_comment_slash_open.json",
    "n_object_trailing_comment_slash_open_incomplete.json", "n_object_with_trailing_garbage.json",
    "n_string_with_trailing_garbage.json", "n_structure_array_trailing_garbage.json",
    "n_structure_array_with_extra_array_close.json", "n_structure_close_unopened_array.json",
    "n_structure_double_array.json", "n_structure_object_followed_by_closing_object.json",
    "n_structure_object_with_trailing_garbage.json", "n_structure_trailing_#.json",
    // A zero character ends the text.
    "n_multidigit_number_then_00.json",
    // Trailing commas.
    "n_array_extra_comma.json", "n_array_number_and_comma.json", "n_object_trailing_comma.json",
    "n_object_lone_continuation_byte_in_key_and_trailing_comma.json",
    // Single quotes and bare member names.
    "n_object_key_with_single_quotes.json", "n_object_single_quote.json", "n_string_single_quote.json",
    "n_object_unquoted_key.json", "n_object_repeated_null_null.json",
    // The library's number forms.
    "n_number_+1.json", "n_number_-01.json", "n_number_-2..json", "n_number_.2e-3.json", "n_number_0.e1.json",
    "n_number_2.e+3.json", "n_number_2.e-3.json", "n_number_2.e3.json", "n_number_Inf.json",
    "n_number_neg_int_starting_with_zero.json", "n_number_neg_real_without_int_part.json",
    "n_number_real_without_fractional_part.json", "n_number_starting_with_dot.json",
    "n_number_with_leading_zero.json",
    // Control characters in strings are taken as they are; a string cut off
    // by the end of the text ends there.
    "n_string_unescaped_newline.json", "n_string_unescaped_tab.json", "n_string_single_doublequote.json",
    // Form feed is white space.
    "n_structure_whitespace_formfeed.json",
    // No text at all (a byte-order mark only) gives no value and no error.
    "n_structure_UTF8_BOM_no_data.json", "n_structure_no_data.json",
};

TEST(JSONPeerSuite, ReadsEachCaseAsItsNameSays) {
  KROVEL_PEER_DATA_OR_SKIP(Dir, "json/test_parsing");
  std::vector<std::string> Names;
  for (const auto& E : std::filesystem::directory_iterator(Dir)) Names.push_back(E.path().filename().string());
  std::sort(Names.begin(), Names.end());
  ASSERT_EQ(318u, Names.size());
  int Refused = 0;
  for (const std::string& Name : Names) {
    SCOPED_TRACE(Name);
    bool Read = false;
    bool GaveValue = false;
    try {
      std::unique_ptr<TUDOData> D = ImportJSONFile(Dir + "/" + Name);
      Read = true;
      GaveValue = D != nullptr;
    } catch (const EUDO& E) {
      EXPECT_EQ(0u, E.Message().rfind("Syntax error in file \"" + Dir + "/" + Name + "\" at line ", 0))
          << E.Message();
    }
    switch (Name[0]) {
      case 'y': EXPECT_TRUE(Read && GaveValue); break;
      case 'n':
        EXPECT_EQ(AcceptedInvalid.count(Name) == 1, Read);
        Refused += !Read;
        break;
      default: break;  // i_: either, without a crash
    }
  }
  EXPECT_EQ(188 - int(AcceptedInvalid.size()), Refused);
}

}  // namespace
