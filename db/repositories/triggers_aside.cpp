/*
 * Drops named triggers of the entry and ledgerTransaction tables while holding their SQL in
 * memory, and recreates them by running that SQL again. setAside looks the names up before it
 * drops anything; restore puts the triggers back, and the destructor calls it in case the owner
 * did not.
 */
#include "db/repositories/triggers_aside.h"

#include <utility>

namespace coffer {

namespace {

constexpr const char* kStoredTriggers =
    "SELECT name, sql FROM sqlite_schema WHERE type = 'trigger' AND tbl_name IN "
    "('entry', 'ledgerTransaction') ORDER BY rowid";

}  // namespace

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
  Statement rows = db_.prepare(kStoredTriggers);
  while (rows.step()) {
    const std::string name = rows.text(0);
    for (std::string_view wanted : names) {
      if (name != wanted) continue;
      found.names.push_back(name);
      found.texts.push_back(rows.text(1));
    }
  }
  // All or nothing: if three names are wanted and two are found, none is dropped and setAside
  // returns false.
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
  // Cleared only after every text has run, so a second call, such as the destructor's, does
  // nothing.
  stored_.clear();
}

}  // namespace coffer
