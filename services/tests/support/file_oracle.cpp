/*
 * Writes the bytes to a temporary file, runs a shell command on it and returns what it printed
 * with its exit status.
 */
#include "services/tests/support/file_oracle.h"

#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <fstream>

#include "db/tests/support/cipher_test_support.h"

namespace coffer::testing {

ToolRun runOnFile(const std::string& command, std::string_view bytes, const std::string& fileName) {
  TempFolder folder;
  const std::string path = folder.file(fileName);
  {
    // The braces close the stream, so the bytes are flushed before the command reads them.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The path is the test's own private folder: no quote can be in it.
  ToolRun run;
  FILE* pipe = popen((command + " '" + path + "' 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  std::size_t read = 0;
  while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.output.append(buffer.data(), read);
  const int status = pclose(pipe);
  // A command ended by a signal has no exit code and gives -1.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace coffer::testing
