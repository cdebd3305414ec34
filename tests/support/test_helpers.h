// Small helpers shared by tests: the code of a failure, and a file's lines
// checked for their CR LF ends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/failure.h"

namespace orvane::testing {

// The error code the action fails with, or 0 when it does not fail.
template <typename Action>
int FailureCode(Action action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

// The lines of a file's bytes; every line must end in CR LF.
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "every line ends in CR LF";
  return lines;
}

}  // namespace orvane::testing
