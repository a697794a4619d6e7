// Reading back the entries of a ZIP archive of stored entries through its
// central directory, so a test can look at the parts it holds.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace coffer::testing {

// (name, data) in central-directory order; fails the test (and gives what it
// read so far) on anything but a well-formed archive of stored entries.
std::vector<std::pair<std::string, std::string>> storedZipEntries(const std::string& archive);

// The data of the entry named `name`; empty (and a test failure) when absent.
std::string storedZipEntry(const std::string& archive, const std::string& name);

}  // namespace coffer::testing
