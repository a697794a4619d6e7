/*
 * Takes named triggers out of the schema and puts them back by running their stored SQL again.
 * find reads names and texts from the schema, drop removes the triggers and moves the texts into
 * stored_, and restore executes those texts and empties the list. The destructor calls restore for
 * whatever is still aside. The free functions check which triggers are stored, whether sync is
 * recording and how many rows lie past a rowid.
 */
#include "db/kept/triggers_aside.h"

#include <string>
#include <utility>

namespace coffer {

namespace {

constexpr const char* kTriggersAsideStoredTriggers =
    "SELECT name, sql FROM sqlite_schema WHERE type = 'trigger' AND tbl_name IN "
    "('entry', 'ledgerTransaction') ORDER BY rowid";

// What makes the sync's triggers record anything.
constexpr const char* kSyncRecords =
    "(SELECT enabled AND NOT applying FROM syncControl WHERE id = 1)";

}  // namespace

// Without a syncControl row of id 1 the subquery is NULL, WHERE drops the single row, and the
// answer is false.
bool syncRecords(Connection& db) {
  return db.prepare(std::string("SELECT 1 WHERE ") + kSyncRecords).step();
}

bool triggersStored(Connection& db, const std::vector<std::string_view>& names) {
  std::string sql =
      "SELECT COUNT(DISTINCT name) FROM sqlite_schema WHERE type = 'trigger' AND name IN (";
  for (std::size_t i = 0; i < names.size(); ++i) sql += i == 0 ? "?" : ", ?";
  sql += ")";
  Statement stored = db.prepare(sql);
  for (std::size_t i = 0; i < names.size(); ++i) stored.bind(static_cast<int>(i + 1), names[i]);
  // The query counts distinct names, so a name given twice makes the count fall short and the
  // result false.
  return stored.step() && stored.int64(0) == static_cast<std::int64_t>(names.size());
}

std::int64_t countAbove(Connection& db, const char* sql, std::int64_t rowid) {
  Statement count = db.prepare(sql);
  count.bind(1, rowid);
  return count.step() ? count.int64(0) : 0;
}

bool firesOnlyWhileSyncRecords(TriggersAside& triggers, std::string_view name) {
  const std::optional<TriggersAside::Found> stored = triggers.find({name});
  if (!stored) return false;
  const std::string& text = stored->texts.front();
  // The match is on text, line break included: a trigger whose WHEN clause is spaced or worded
  // differently from kSyncRecords counts as not tied to sync.
  const std::string when = std::string("\nWHEN ") + kSyncRecords;
  return text.find(when + "\n") != std::string::npos ||
         text.find(when + " AND ") != std::string::npos;
}

TriggersAside::~TriggersAside() {
  try {
    restore();
  } catch (...) {
    // Only after a failure, whose rollback brings the triggers back.
  }
}

std::optional<TriggersAside::Found> TriggersAside::find(
    const std::vector<std::string_view>& names) {
  Found found;
  Statement rows = db_.prepare(kTriggersAsideStoredTriggers);
  while (rows.step()) {
    const std::string name = rows.text(0);
    for (std::string_view wanted : names) {
      if (name != wanted) continue;
      found.names.push_back(name);
      found.texts.push_back(rows.text(1));
    }
  }
  // All or nothing: with two of three names stored, the caller gets nothing and no trigger has
  // been touched yet.
  if (found.names.size() != names.size()) return std::nullopt;
  return found;
}

void TriggersAside::drop(Found found) {
  for (const std::string& name : found.names) db_.exec("DROP TRIGGER \"" + name + "\"");
  for (std::string& text : found.texts) stored_.push_back(std::move(text));
}

bool TriggersAside::setAside(const std::vector<std::string_view>& names) {
  std::optional<Found> found = find(names);
  if (!found) return false;
  drop(std::move(*found));
  return true;
}

void TriggersAside::restore() {
  for (const std::string& text : stored_) db_.exec(text);
  // Emptied only after every text has run, so the destructor's later call finds nothing to make
  // twice.
  stored_.clear();
}

}  // namespace coffer
