/*
 * Keeps a short list of recent searches, one row per folded text. Recording and importing share
 * upsert and prune: each write first adds its texts and then trims the table by search time, so
 * the limit holds again when the write ends.
 */
#include "db/repositories/sql_search_history_repository.h"

#include <chrono>
#include <cstddef>

#include "core/support/unicode_text.h"
#include "core/support/uuid.h"
#include "db/access/stored_time.h"

namespace coffer {

namespace {

constexpr const char* kRecent = "SELECT text FROM recentSearch ORDER BY searchedAt DESC LIMIT ?";

// The folded text is the conflict key, so a repeated search keeps its row's id and createdAt while
// taking the new spelling and time.
constexpr const char* kUpsert =
    "INSERT INTO recentSearch (id, text, folded, searchedAt, createdAt, updatedAt)\n"
    "VALUES (?, ?, ?, ?, ?, ?)\n"
    "ON CONFLICT(folded) DO UPDATE SET text = excluded.text, searchedAt = excluded.searchedAt,\n"
    "  updatedAt = excluded.updatedAt";

constexpr const char* kPrune =
    "DELETE FROM recentSearch WHERE id NOT IN\n"
    "  (SELECT id FROM recentSearch ORDER BY searchedAt DESC LIMIT ?)";

// Steps 1 and 2 of a record: nothing for a text too short.
void upsert(Connection& db, std::string_view text, Timestamp at) {
  // The length is measured after trimming: " a " counts as one character and is dropped.
  const std::string_view trimmed = text::trimmed(text);
  if (text::characterCount(trimmed) < SqlSearchHistoryRepository::kShortestText) return;
  const std::string time = storedTimestampText(at);
  db.prepare(kUpsert)
      .bindAll(Uuid::timeOrdered().uuidString(), trimmed, text::folded(trimmed), time, time, time)
      .run();
}

void prune(Connection& db) {
  db.prepare(kPrune).bind(1, SqlSearchHistoryRepository::kKeptSearches).run();
}

}  // namespace

std::vector<std::string> SqlSearchHistoryRepository::recentSearches() {
  return database.writer().read([](Connection& db) {
    std::vector<std::string> texts;
    Statement rows = db.prepare(kRecent);
    rows.bind(1, kKeptSearches);
    while (rows.step()) texts.push_back(rows.text(0));
    return texts;
  });
}

void SqlSearchHistoryRepository::recordSearch(std::string_view text, Timestamp at) {
  database.writer().write([&](Connection& db) {
    upsert(db, text, at);
    prune(db);
  });
}

void SqlSearchHistoryRepository::importSearches(const std::vector<std::string>& texts,
                                                Timestamp at) {
  database.writer().write([&](Connection& db) {
    // Runs from the oldest text to the newest, so when two fold the same the newer one is written
    // last and wins. Three texts get times 3, 2 and 1 seconds before `at`. An empty list skips the
    // loop.
    for (std::size_t i = texts.size(); i-- > 0;)
      upsert(db, texts[i], at - std::chrono::seconds(static_cast<std::int64_t>(i) + 1));
    prune(db);
  });
}

void SqlSearchHistoryRepository::clearSearches() {
  database.writer().write([](Connection& db) { db.exec("DELETE FROM recentSearch"); });
}

}  // namespace coffer
