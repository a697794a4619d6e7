// The files of one database on disk: the file the engine opens and the
// companions it keeps beside it under the same name followed by a suffix.
//
// The engine gives a new companion the mode of its database file, so a
// database made by a private create keeps all its files private.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace coffer::database_files {

inline constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// Before the engine opens `path`: a missing file is created as a new private
// file; an existing one reached without a link, and its companions, lose
// group and other access. Failures are left for the open to report.
void makePrivate(const std::filesystem::path& path) noexcept;

// Removes the database file and its companions; never throws.
void removeQuietly(const std::filesystem::path& path) noexcept;

// A temporary name in use by an operation of this process (a staged copy, a
// backup being written), from construction to destruction. The sweeps below
// leave a claimed name and what is named after it alone.
class Claim {
 public:
  explicit Claim(std::filesystem::path path);
  ~Claim();
  Claim(const Claim&) = delete;
  Claim& operator=(const Claim&) = delete;

 private:
  std::string path_;
};

// Removes what operations killed midway left beside the item at `path`:
// every "<name>.incoming-<UUID>" and "<name>.incoming-files-<UUID>" (file or
// folder) with the companions and ".encrypting" and ".rebuilding" copies
// named after it,
// unless it is claimed. Never throws.
void removeStagedLeftovers(const std::filesystem::path& path) noexcept;

// Removes in `folder` every "<stem>.partial" item whose name starts with
// `prefix` (file or folder, with its companions) that is not claimed. Never
// throws.
void removePartialLeftovers(const std::filesystem::path& folder, std::string_view prefix) noexcept;

}  // namespace coffer::database_files
