// The text a screen shows, row by row, for the commands that run the
// program headless and pass on what it wrote (a refusal, the design rules
// check's lines).
#pragma once

#include <string>
#include <vector>

#include "platform/text/text_screen.h"

namespace orvane {

// One row's characters without its trailing blanks.
inline std::string TextRow(const TextScreen& screen, int row) {
  std::string line;
  for (int column = 1; column <= kScreenColumns; ++column) {
    line += static_cast<char>(screen.ReadCell(row, column).character);
  }
  line.erase(line.find_last_not_of(static_cast<char>(kBlank)) + 1);
  return line;
}

// The rows that hold text, top first, without their trailing blanks.
inline std::vector<std::string> TextRows(const TextScreen& screen) {
  std::vector<std::string> lines;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string line = TextRow(screen, row);
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace orvane
