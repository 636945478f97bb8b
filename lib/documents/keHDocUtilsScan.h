// keHDocUtils, scanners: routines that work directly on UTF-16 markup
// without building a document - skipping comments and tags, finding a tag,
// reading a tag's attributes, and finding the end of a conditional section
// (<![NAME ...]>).
//
// Every position is a pointer into NUL-terminated text; no routine reads
// past the terminating NUL. Names are byte strings compared without regard
// to ASCII letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "keHDocUtilsAttributes.h"

// True for the units that may follow "<" in markup: "!", "#", "/", "?" and
// the ASCII letters.
[[nodiscard]] bool IsTagStartChar(char16_t C);

// P just after "<!--": moves P past the next "-->"; without one past the
// first ">"; without that either P stays. Returns the length of the body.
int32_t SkipComment(const char16_t*& P);
// Moves P past the next ">" (or to the NUL), stepping over quoted sections.
void SkipTag(const char16_t*& P);

// From P, passing over comments, other tags and text: the "<" of the first
// tag whose name is Name (followed by a blank, ">" or "]"); TagEnd is the
// position after its ">". Not found: the terminating NUL, TagEnd too.
[[nodiscard]] const char16_t* FindTag(const char16_t* P, std::string_view Name, const char16_t*& TagEnd);
// FindTag for the close tag "</Name".
[[nodiscard]] const char16_t* FindCloseTag(const char16_t* P, std::string_view Name, const char16_t*& TagEnd);

// P inside a tag after its name: reads attributes until NUL, "<", ">" or
// "/>" into Attrs (names of letters, digits, "-", "_" and ":"; values quoted
// or not, quotes removed, references not decoded; a name without "=" is kept
// with an empty value when "/", ">" or a letter follows). Returns their number.
int32_t ParseAttributes(const char16_t*& P, TSimpleTagAttributes& Attrs);

// From P, passing over comments and text: the first tag named TagName that,
// when AttrName is not empty, has that attribute; its value goes to
// AttrValue, the tag's "<" to TagStart and its length to TagLen; P moves past
// each tag read. False when the text ends first.
bool FindTagWithAttribute(const char16_t*& P, std::string_view TagName, std::string_view AttrName,
                          const char16_t*& TagStart, int32_t& TagLen, std::u16string& AttrValue);
// The first tag named TagName in Text: the 1-based positions of its "<" and ">".
bool FindTagPos(const std::u16string& Text, std::string_view TagName, int32_t& StartPos, int32_t& EndPos);

// P after an opening conditional tag: the position after the conditional
// tag CloseName that closes its section (ClosePos at its "<"), counting
// nested OpenName sections; comments and other tags are passed over whole.
// Not found: the terminating NUL (ClosePos there too).
[[nodiscard]] const char16_t* FindSectionEnd(const char16_t* P, std::string_view OpenName,
                                             std::string_view CloseName, const char16_t*& ClosePos);
// FindSectionEnd that also stops after an ElseName tag of the section's own
// level; ElseFound tells that it did.
[[nodiscard]] const char16_t* FindSectionEnd2(const char16_t* P, std::string_view OpenName, std::string_view ElseName,
                                              std::string_view CloseName, const char16_t*& ClosePos,
                                              bool& ElseFound);

// The section search of a tokenizer: FindSectionEnd2 (FindSectionEnd for an
// empty ElseName) that keeps what a search which found nothing has seen, so
// that a later search of the same names from a point of that walk is
// answered without walking again. A text with many unclosed sections is so
// read in linear time. Valid for one text that does not change; Reset
// before another.
class TSectionSearch {
 public:
  [[nodiscard]] const char16_t* Find(const char16_t* P, std::string_view OpenName, std::string_view ElseName,
                                     std::string_view CloseName, const char16_t*& ClosePos, bool& ElseFound);
  void Reset();

  // What a walk met: a closing (or else) tag at the depth before it.
  struct TStop {
    const char16_t* Tag;
    const char16_t* After;
  };
  struct TWalk {
    // The points after each conditional tag passed, and the depth there.
    std::vector<std::pair<const char16_t*, int32_t>> Points;
    std::unordered_map<int32_t, std::vector<TStop>> Closes, Elses;
  };

 private:
  bool FValid = false;
  std::string FOpen, FElse, FClose;
  const char16_t* FEnd = nullptr;
  TWalk FWalk;
};
