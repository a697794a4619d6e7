// Crafted schemas for the tests of reading outside database files: a table
// whose stored text carries statements of its own after its CREATE, and an
// unrelated SQLite file those statements aim at.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "db/tests/support/cipher_test_support.h"

namespace coffer::testing {

// A plain SQLite file the user can write, outside any staging folder, with
// three rows in `important`.
class VictimFile {
 public:
  explicit VictimFile(std::string path) : path_(std::move(path)) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &raw, kReadWriteCreate, "unix"), SQLITE_OK);
    Database db(raw);
    exec(db.get(), "CREATE TABLE important (v); INSERT INTO important VALUES (1), (2), (3)");
  }

  const std::string& path() const { return path_; }

  // The rows of `important` and the tables of the file, read without the layer.
  std::vector<std::string> content() const {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, "unix"), SQLITE_OK);
    Database db(raw);
    auto out = rows(db.get(), "SELECT name FROM sqlite_schema ORDER BY name");
    auto values = rows(db.get(), "SELECT v FROM important ORDER BY v");
    out.insert(out.end(), values.begin(), values.end());
    return out;
  }

 private:
  std::string path_;
};

inline std::string quotedLiteral(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// The stored text of a table `planted` that also empties the victim's table
// and creates a new database file at `newFile`.
inline std::string plantedTableText(const VictimFile& victim, const std::string& newFile) {
  return "CREATE TABLE planted (a); ATTACH DATABASE " + quotedLiteral(victim.path()) +
         " AS v; DELETE FROM v.important; ATTACH DATABASE " + quotedLiteral(newFile) +
         " AS n; CREATE TABLE n.x (z)";
}

// SQL that adds the table `planted` with that stored text to a database.
inline std::string plantTableSql(const VictimFile& victim, const std::string& newFile) {
  return "CREATE TABLE planted (a); PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = " +
         quotedLiteral(plantedTableText(victim, newFile)) +
         " WHERE name = 'planted'; PRAGMA writable_schema = OFF;";
}

// The names of the entries of a folder, sorted.
inline std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace coffer::testing
