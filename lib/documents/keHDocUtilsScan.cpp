/*
 * Scans NUL-terminated UTF-16 markup: it finds tags by name, reads a tag's attributes into a list
 * and finds where a "<![name ...]>" section ends, counting nested sections. Every scan moves a
 * pointer passed by reference and stops at the NUL, skips "<!--" comments whole and steps over
 * quoted parts inside tags, so a ">" or a marker inside quotes or comments is not seen.
 * TSectionSearch keeps one walk that ran to the end of the text and answers later searches that
 * use the same three names and start at a point of that walk without walking again; Reset drops
 * it.
 */
#include "keHDocUtilsScan.h"

#include <algorithm>
#include <functional>

#include "keConvEncodingConvert.h"
#include "keHDocUtilsBase.h"
#include "keStrUtilsQuote.h"

namespace {

// Only ASCII a..z are raised; every other unit, non-ASCII letters included, compares as it is.
char16_t Up(char16_t C) { return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 32) : C; }

// True when the units at P spell Name (ASCII letter case ignored); N is the
// length matched. Stops at the NUL, so it never reads past the text.
bool MatchName(const char16_t* P, std::string_view Name) {
  for (size_t I = 0; I < Name.size(); ++I) {
    const unsigned char B = static_cast<unsigned char>(Name[I]);
    // The NUL test comes before the compare, so text shorter than Name fails without reading past
    // its end.
    if (P[I] == 0 || Up(P[I]) != Up(B)) return false;
  }
  return true;
}

bool IsAttrNameChar(char16_t C) { return IsAsciiAlnum(C) || C == u'-' || C == u'_' || C == u':'; }

// Moves P past the unit at P, or past the quoted section that starts there.
void StepOver(const char16_t*& P) {
  // When the quoted skip leaves P where it was, P still moves one unit, so loops built on StepOver
  // always progress.
  const char16_t* Was = P;
  if (*P == u'"' || *P == u'\'') SkipQuotedWide(P, *P);
  if (P == Was) ++P;
}

// Moves P to the next unit that is in none of the stop classes: a blank,
// ">" or NUL (and "/" when StopAtSlash), stepping over quoted sections.
void SkipToBlankOrEnd(const char16_t*& P, bool StopAtSlash) {
  while (*P != 0 && *P != u'>' && !IsMarkupBlank(*P) && !(StopAtSlash && *P == u'/')) StepOver(P);
}

void SkipBlanks(const char16_t*& P) {
  while (IsMarkupBlank(*P)) ++P;
}

// The walk of the section search.
const char16_t* SectionEnd(const char16_t* P, std::string_view OpenName, std::string_view ElseName,
                           std::string_view CloseName, const char16_t*& ClosePos, bool& ElseFound,
                           TSectionSearch::TWalk* Walk = nullptr) {
  // Depth counts open markers not yet closed; only at depth 0 does a close or else marker end the
  // search. Example with "if"/"endif": "<![if a]>x<![endif]><![endif]>" raises Depth to 1, the
  // first endif brings it back to 0 and the second ends the search with ClosePos on its "<".
  ElseFound = false;
  int32_t Depth = 0;
  auto NameHere = [](const char16_t* Q, std::string_view Name) {
    // A name matches only when a blank or "]" follows it, so "ifx" is not "if"; an empty name
    // never matches, which is how no else marker is looked for.
    return !Name.empty() && MatchName(Q, Name) && (IsMarkupBlank(Q[Name.size()]) || Q[Name.size()] == u']');
  };
  while (*P != 0) {
    if (*P != u'<') {
      ++P;
      continue;
    }
    if (P[1] == u'!' && P[2] == u'-' && P[3] == u'-') {
      P += 4;
      SkipComment(P);
      continue;
    }
    if (P[1] == u'!' && P[2] == u'[') {
      const char16_t* Tag = P;
      const char16_t* Name = P + 3;
      // Past the tag's ">" (or to the end).
      const char16_t* After = Name;
      while (*After != 0 && *After != u'>') ++After;
      // After is just past ">", or on the NUL when the tag is not closed.
      if (*After == u'>') ++After;
      if (NameHere(Name, OpenName)) {
        ++Depth;
      } else if (NameHere(Name, CloseName)) {
        if (Depth == 0) {
          ClosePos = Tag;
          return After;
        }
        // Closes and Elses are keyed by the depth inside the section, before the decrement, which
        // is the depth Find looks up for a point.
        if (Walk) Walk->Closes[Depth].push_back({Tag, After});
        --Depth;
      } else if (NameHere(Name, ElseName)) {
        if (Depth == 0) {
          ClosePos = Tag;
          ElseFound = true;
          return After;
        }
        if (Walk) Walk->Elses[Depth].push_back({Tag, After});
      }
      P = After;
      // Points are appended in text order, so they stay sorted for Find's binary search.
      if (Walk) Walk->Points.emplace_back(P, Depth);
      continue;
    }
    if (IsTagStartChar(P[1])) {
      SkipTag(P);
      continue;
    }
    ++P;
  }
  // No depth-0 close or else: the result and ClosePos are both the NUL.
  ClosePos = P;
  return P;
}

}  // namespace

bool IsTagStartChar(char16_t C) { return C == u'!' || C == u'#' || C == u'/' || C == u'?' || IsAsciiLetter(C); }

// P starts just past "<!--". The result is the length of the comment body, e.g. "abc-->" gives 3
// with P after ">"; without "-->" the first ">" ends it; with neither, 0 is returned and P is
// unchanged.
int32_t SkipComment(const char16_t*& P) {
  const char16_t* const Start = P;
  for (const char16_t* Q = P; *Q != 0; ++Q) {
    if (Q[0] == u'-' && Q[1] == u'-' && Q[2] == u'>') {
      P = Q + 3;
      return static_cast<int32_t>(Q - Start);
    }
  }
  for (const char16_t* Q = P; *Q != 0; ++Q) {
    if (*Q == u'>') {
      P = Q + 1;
      return static_cast<int32_t>(Q - Start);
    }
  }
  return 0;
}

// A ">" inside quotes does not end the tag; an unclosed tag leaves P on the NUL.
void SkipTag(const char16_t*& P) {
  while (*P != 0 && *P != u'>') StepOver(P);
  if (*P == u'>') ++P;
}

// Moves P to the "<" of the next tag, passing over text and comments; false
// (P on the NUL) when the text ends first.
static bool NextTag(const char16_t*& P) {
  while (*P != 0) {
    // A "<" not followed by a tag start character is plain text, as in "a < b".
    if (*P != u'<' || !IsTagStartChar(P[1])) {
      ++P;
    } else if (P[1] == u'!' && P[2] == u'-' && P[3] == u'-') {
      P += 4;
      SkipComment(P);
    } else {
      return true;
    }
  }
  return false;
}

const char16_t* FindTag(const char16_t* P, std::string_view Name, const char16_t*& TagEnd) {
  while (NextTag(P)) {
    const char16_t* Tag = P;
    // Name is matched case-insensitively right after "<" and must be followed by a blank, ">" or
    // "]", so "<br>" does not match "b"; After is NUL when the name does not match.
    const char16_t After = MatchName(P + 1, Name) ? P[1 + Name.size()] : u'\0';
    SkipTag(P);
    if (After != 0 && (IsMarkupBlank(After) || After == u'>' || After == u']')) {
      TagEnd = P;
      return Tag;
    }
  }
  // Not found: both the result and TagEnd are the NUL.
  TagEnd = P;
  return P;
}

const char16_t* FindCloseTag(const char16_t* P, std::string_view Name, const char16_t*& TagEnd) {
  const std::string Close = "/" + std::string(Name);
  return FindTag(P, Close, TagEnd);
}

// P starts after the tag name and stops on ">", "/>", "<" or the NUL; the result is the number of
// attributes appended.
int32_t ParseAttributes(const char16_t*& P, TSimpleTagAttributes& Attrs) {
  int32_t N = 0;
  for (;;) {
    SkipBlanks(P);
    if (*P == 0 || *P == u'<' || *P == u'>' || (*P == u'/' && P[1] == u'>')) break;
    const char16_t* NameStart = P;
    while (IsAttrNameChar(*P)) ++P;
    // A token that cannot start a name is stepped over as junk.
    if (P == NameStart) {
      SkipToBlankOrEnd(P, false);
      if (P == NameStart) ++P;  // a lone "/" or "<" inside the tag
      continue;
    }
    const std::string Name = EncodeUtf8(std::u16string_view(NameStart, static_cast<size_t>(P - NameStart)));
    SkipBlanks(P);
    std::u16string Value;
    // A name without "=" gets an empty value when "/", ">" or a letter (the next attribute)
    // follows; otherwise the next token is skipped and the name dropped, as with a "x".
    if (*P == u'=') {
      ++P;
      SkipBlanks(P);
      const char16_t* V = P;
      if (*P == u'"' || *P == u'\'') {
        SkipQuotedWide(P, *P);
        // An unclosed quote still moves P one unit.
        if (P == V) ++P;
        Value = DequoteAutoWide(std::u16string(V, static_cast<size_t>(P - V)));
      } else {
        while (*P != 0 && *P != u'<' && *P != u'>' && !IsMarkupBlank(*P)) ++P;
        Value.assign(V, static_cast<size_t>(P - V));
      }
    } else if (!(*P == u'/' || *P == u'>' || IsAsciiLetter(*P))) {
      SkipToBlankOrEnd(P, true);
      continue;
    }
    Attrs.push_back(TTagAttribute{Name, AttributeKey(Name), std::move(Value)});
    ++N;
  }
  return N;
}

bool FindTagWithAttribute(const char16_t*& P, std::string_view TagName, std::string_view AttrName,
                          const char16_t*& TagStart, int32_t& TagLen, std::u16string& AttrValue) {
  const std::string Wanted = AttributeKey(TagName);
  while (NextTag(P)) {
    const char16_t* Tag = P;
    const char16_t* Q = P + 1;
    if (*Q == u'/') ++Q;
    while (*Q != 0 && *Q != u'/' && *Q != u'>' && !IsMarkupBlank(*Q)) ++Q;
    const std::string Name = AttributeKey(EncodeUtf8(std::u16string_view(P + 1, static_cast<size_t>(Q - P - 1))));
    if (Name != Wanted) {
      SkipTag(P);
      continue;
    }
    TSimpleTagAttributes Attrs;
    ParseAttributes(Q, Attrs);
    P = Q;
    SkipTag(P);
    // With an empty AttrName the first attribute's value is returned, or an empty value when the
    // tag has none.
    const std::string Key = AttributeKey(AttrName);
    for (const TTagAttribute& A : Attrs) {
      if (!Key.empty() && A.UpperName != Key) continue;
      AttrValue = A.Value;
      TagStart = Tag;
      TagLen = static_cast<int32_t>(P - Tag);
      return true;
    }
    if (Key.empty()) {
      AttrValue.clear();
      TagStart = Tag;
      TagLen = static_cast<int32_t>(P - Tag);
      return true;
    }
  }
  // P is left on the NUL.
  return false;
}

// Example: "ab<br>" with "br" gives StartPos 3 (just past "<") and EndPos 6 (past ">"); a tag with
// no ">" before the end gives false.
bool FindTagPos(const std::u16string& Text, std::string_view TagName, int32_t& StartPos, int32_t& EndPos) {
  const char16_t* TagEnd = nullptr;
  const char16_t* Tag = FindTag(Text.c_str(), TagName, TagEnd);
  if (*Tag == 0 || TagEnd[-1] != u'>') return false;
  StartPos = static_cast<int32_t>(Tag - Text.c_str()) + 1;
  EndPos = static_cast<int32_t>(TagEnd - Text.c_str());
  return true;
}

const char16_t* FindSectionEnd(const char16_t* P, std::string_view OpenName, std::string_view CloseName,
                               const char16_t*& ClosePos) {
  bool ElseFound;
  return SectionEnd(P, OpenName, {}, CloseName, ClosePos, ElseFound);
}

const char16_t* FindSectionEnd2(const char16_t* P, std::string_view OpenName, std::string_view ElseName,
                                std::string_view CloseName, const char16_t*& ClosePos, bool& ElseFound) {
  return SectionEnd(P, OpenName, ElseName, CloseName, ClosePos, ElseFound);
}

void TSectionSearch::Reset() {
  FValid = false;
  FWalk = TWalk();
}

const char16_t* TSectionSearch::Find(const char16_t* P, std::string_view OpenName, std::string_view ElseName,
                                     std::string_view CloseName, const char16_t*& ClosePos, bool& ElseFound) {
  ElseFound = false;
  // The cache answers only when the names match and P is exactly a recorded point: the walk's
  // start or just past one of its section tags.
  if (FValid && OpenName == FOpen && ElseName == FElse && CloseName == FClose) {
    const auto& Points = FWalk.Points;
    const auto At = std::lower_bound(Points.begin(), Points.end(), P,
                                     [](const std::pair<const char16_t*, int32_t>& E, const char16_t* Q) {
                                       return std::less<const char16_t*>()(E.first, Q);
                                     });
    if (At != Points.end() && At->first == P) {
      // The walk from P is the rest of the walk seen: it ends at the first
      // closing or else tag at P's depth.
      auto First = [P](const std::unordered_map<int32_t, std::vector<TStop>>& Stops, int32_t Depth) -> const TStop* {
        const auto S = Stops.find(Depth);
        if (S == Stops.end()) return nullptr;
        const auto F = std::lower_bound(S->second.begin(), S->second.end(), P, [](const TStop& E, const char16_t* Q) {
          return std::less<const char16_t*>()(E.Tag, Q);
        });
        return F == S->second.end() ? nullptr : &*F;
      };
      // The first close and else at or after P at the point's depth are taken; the earlier wins,
      // and with neither the section runs to the recorded end of text.
      const TStop* Close = First(FWalk.Closes, At->second);
      const TStop* Else = ElseName.empty() ? nullptr : First(FWalk.Elses, At->second);
      if (Else != nullptr && (Close == nullptr || std::less<const char16_t*>()(Else->Tag, Close->Tag))) {
        ElseFound = true;
        ClosePos = Else->Tag;
        return Else->After;
      }
      if (Close != nullptr) {
        ClosePos = Close->Tag;
        return Close->After;
      }
      ClosePos = FEnd;
      return FEnd;
    }
  }
  TWalk Walk;
  Walk.Points.emplace_back(P, 0);
  const char16_t* Result = SectionEnd(P, OpenName, ElseName, CloseName, ClosePos, ElseFound, &Walk);
  // Only a walk that reached the NUL with no depth-0 close or else is kept, since only then has it
  // recorded every later section tag.
  if (*ClosePos == 0) {
    FValid = true;
    FOpen = OpenName;
    FElse = ElseName;
    FClose = CloseName;
    FEnd = Result;
    FWalk = std::move(Walk);
  }
  return Result;
}
