/*
 * Builds the entry's imitation text through ImitationToText into a fresh string.
 */
#include "crvTargetItem.h"

std::string TCrvTargetItem::ImitationText() const {
  std::string Text;
  ImitationToText(Text, Imitation);
  return Text;
}
