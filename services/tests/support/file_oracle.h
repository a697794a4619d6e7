// Outside programs as oracles of written files (unzip -t, qpdf --check,
// python3): the bytes go to a file in a private folder of their own, the
// command runs on it, and the folder is removed afterwards.
#pragma once

#include <string>
#include <string_view>

namespace coffer::testing {

struct ToolRun {
  int exitStatus = -1;
  std::string output;  // standard output and standard error together
};

// Runs `command` followed by the file's path (quoted) on a file named
// `fileName` holding `bytes`.
ToolRun runOnFile(const std::string& command, std::string_view bytes, const std::string& fileName);

}  // namespace coffer::testing
