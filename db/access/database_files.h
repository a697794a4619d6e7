// The files of one database on disk: the file the engine opens and the
// companions it keeps beside it under the same name followed by a suffix.
//
// The engine gives a new companion the mode of its database file, so a
// database made by a private create keeps all its files private.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>

namespace coffer::database_files {

inline constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// Before the engine opens `path`: a missing file is created as a new private
// file; an existing one reached without a link, and its companions, lose
// group and other access. Failures are left for the open to report.
void makePrivate(const std::filesystem::path& path) noexcept;

// Removes the database file and its companions; never throws.
void removeQuietly(const std::filesystem::path& path) noexcept;

}  // namespace coffer::database_files
