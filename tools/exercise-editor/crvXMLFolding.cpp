/*
 * Computes per-line fold levels in one pass. Run walks the text and hands each '<' to Tag, which
 * tracks element depth, and each newline to EndLine. EndLine records a level from the depth at the
 * line's start and whether the depth rose by its end. Newlines inside comments, CDATA and tags are
 * ended on the way, so each newline yields one level.
 */
#include "crvXMLFolding.h"

namespace {

// Walks Text, counting lines and element depth.
class TFoldScanner {
 public:
  explicit TFoldScanner(std::string_view Text) : FText(Text) {}

  std::vector<int> Run() {
    while (FPos < FText.size()) {
      const char C = FText[FPos];
      if (C == '\n') {
        EndLine();
        ++FPos;
      } else if (C == '<') {
        Tag();
      } else {
        ++FPos;
      }
    }
    // Ends the last line after the loop, so a text ending in a newline gets a final empty line.
    EndLine();
    return std::move(FLevels);
  }

 private:
  void EndLine() {
    int Level = XMLFoldLevelBase + FLineStartDepth;
    // For "<a>", "<b/>", "</a>" on three lines, line one ends deeper than it started and gets
    // 0x2400, and the next two start at depth 1 and get 0x401.
    if (FDepth > FLineStartDepth) Level |= XMLFoldLevelHeader;
    FLevels.push_back(Level);
    FLineStartDepth = FDepth;
  }

  bool At(std::string_view S) const { return FText.substr(FPos).starts_with(S); }

  // Moves past Terminator, ending lines passed on the way.
  void SkipPast(std::string_view Terminator) {
    while (FPos < FText.size() && !At(Terminator)) {
      if (FText[FPos] == '\n') EndLine();
      ++FPos;
    }
    FPos += FPos < FText.size() ? Terminator.size() : 0;
  }

  void Tag() {
    if (At("<!--")) return SkipPast("-->");
    if (At("<![CDATA[")) return SkipPast("]]>");
    const bool Closing = At("</");
    const bool Special = At("<?") || At("<!");
    ++FPos;
    char Quote = 0;
    char Last = 0;
    while (FPos < FText.size()) {
      const char C = FText[FPos];
      if (C == '\n') EndLine();
      if (Quote != 0) {
        if (C == Quote) Quote = 0;
      } else if (C == '"' || C == '\'') {
        Quote = C;
      } else if (C == '>') {
        break;
      } else if (C != ' ' && C != '\t' && C != '\r' && C != '\n') {
        // Last ends up as the final non-blank character before '>', so a '/' there marks an
        // empty-element tag.
        Last = C;
      }
      ++FPos;
    }
    if (FPos < FText.size()) ++FPos;
    if (Special) return;
    if (Closing) {
      if (FDepth > 0) --FDepth;
    } else if (Last != '/') {
      ++FDepth;
    }
  }

  std::string_view FText;
  size_t FPos = 0;
  int FDepth = 0;
  int FLineStartDepth = 0;
  std::vector<int> FLevels;
};

}  // namespace

std::vector<int> XMLFoldLevels(std::string_view Text) { return TFoldScanner(Text).Run(); }
