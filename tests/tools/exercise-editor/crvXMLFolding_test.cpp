// Fold levels of the XML page's text.
#include <gtest/gtest.h>

#include "crvXMLFolding.h"

namespace {

constexpr int B = XMLFoldLevelBase;
constexpr int H = XMLFoldLevelHeader;

TEST(CrvXMLFoldingTest, LevelsFollowTheElementDepth) {
  const std::string Text =
      "<?xml version=\"1.0\"?>\n"
      "<exercise>\n"
      "  <name>X</name>\n"
      "  <!-- <a>\n"
      "  <b> -->\n"
      "  <targets>\n"
      "    <target a=\">\" b='/>'/><![CDATA[<c>]]>\n"
      "  </targets>\n"
      "</exercise>\n";
  // Each line gets the depth at its start, and H marks a line that leaves an element open at its
  // end. Comments, CDATA and a '>' or "/>" inside quotes do not change the depth, and the text
  // after the final newline is a last line at B.
  const std::vector<int> Expected = {B, B | H, B + 1, B + 1, B + 1, (B + 1) | H, B + 2, B + 2, B + 1, B};
  EXPECT_EQ(Expected, XMLFoldLevels(Text));
}

TEST(CrvXMLFoldingTest, BrokenTextGivesLevelsForEveryLine) {
  // An empty text still gives one line. Surplus closing tags end the text without a further line.
  // A tag split over two lines counts on the line where it ends. An unclosed comment hides every
  // tag after it.
  EXPECT_EQ(std::vector<int>{B}, XMLFoldLevels(""));
  EXPECT_EQ((std::vector<int>{B | H, B + 2}), XMLFoldLevels("<a><b>\n</a></a></a>"));
  EXPECT_EQ((std::vector<int>{B, B | H}), XMLFoldLevels("<a\n>"));
  EXPECT_EQ((std::vector<int>{B, B}), XMLFoldLevels("<!-- never closed\n<a>"));
}

}  // namespace
