// Small checks shared by the files of db/files: no public header includes it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "db/access/connection.h"

namespace coffer::detail {

// How many numbered names a search for a free name tries before it gives up
// and returns the last one (whose use then fails).
inline constexpr int kFreeNameTries = 100000;

// Whether anything (a file, folder, link, ...) is at `path`, links not
// followed. Unreadable entries count as present, so nothing is ever written
// over them.
inline bool itemExists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() !=
         std::filesystem::file_type::not_found;
}

// Whether the database has a table of that name.
inline bool tableExists(Connection& db, std::string_view name) {
  Statement query = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  query.bind(1, name);
  return query.step();
}

// The column's text; a null reads as empty.
inline std::string entryText(Statement& row, int column) {
  return row.isNull(column) ? std::string() : row.text(column);
}

}  // namespace coffer::detail
