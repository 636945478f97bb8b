// crvXMLFolding: the fold levels of an XML text for a text editor that has
// no lexer to compute them. Each line's level is the nesting depth of the
// elements at its start; a line on which an element opens that is still open
// at the line's end is a fold header, so folding it hides the element up to
// and including its close tag. Declarations, comments, CDATA sections and
// empty-element tags open nothing; quoted attribute values may hold ">".
#pragma once

#include <string_view>
#include <vector>

// Scintilla's fold level values.
inline constexpr int XMLFoldLevelBase = 0x400;
inline constexpr int XMLFoldLevelHeader = 0x2000;

// One level per line of Text (a text without line break is one line):
// XMLFoldLevelBase + depth, with XMLFoldLevelHeader on fold headers.
[[nodiscard]] std::vector<int> XMLFoldLevels(std::string_view Text);
