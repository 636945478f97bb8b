// Shared by the benchmarks that end with a table of what they measured beside
// the figures measured on an earlier code base: the figures of this run by
// name, and the table that puts each beside its earlier one.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// This run's figures, by the name of their row.
using TBenchFigures = std::map<std::string, std::string>;

// A row of the closing table: its figure's name, what it measures and the
// figure measured before.
struct TBenchBefore {
  const char* Key;
  const char* What;
  const char* Before;
};

// Prints the table's heading (Heading over the first column) and a line for
// every row whose figure this run measured, so that the rows of benchmarks a
// filter left out are left out.
inline void PrintBeforeAndAfter(const char* Heading, const std::vector<TBenchBefore>& Rows,
                                const TBenchFigures& Figures, int WhatWidth, int BeforeWidth) {
  std::printf("\n%-*s | %-*s | %s\n", WhatWidth, Heading, BeforeWidth, "before", "this build");
  for (const TBenchBefore& Row : Rows) {
    const auto It = Figures.find(Row.Key);
    if (It != Figures.end())
      std::printf("%-*s | %-*s | %s\n", WhatWidth, Row.What, BeforeWidth, Row.Before, It->second.c_str());
  }
}
