// The user defaults file is whatever is on disk: reading it never fails,
// and the first write after any content (moving a damaged file aside)
// leaves a file the next run reads back with the value written.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/user_defaults.h"

namespace {

using coffer::fuzzing::check;

constexpr std::size_t kMaxInput = 1 << 20;

const std::filesystem::path& folder() {
  static const std::filesystem::path made = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "defaults-fuzz-XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr);
    return std::filesystem::path(pattern);
  }();
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  const std::filesystem::path file = folder() / "defaults.json";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  coffer::UserDefaults defaults(file);
  (void)defaults.text("darkTone");
  defaults.setText("darkTone", "night");
  check(coffer::UserDefaults(file).text("darkTone") == "night");
  return 0;
}
