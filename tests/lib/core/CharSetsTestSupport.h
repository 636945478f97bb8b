// Helper of the string tests: a character set written as its members.
#pragma once

#include <string>

#include "keCharSets.h"

inline TSetOfChar SetOf(const std::string& Members) {
  TSetOfChar S;
  CharSetFromText(S, Members);
  return S;
}
