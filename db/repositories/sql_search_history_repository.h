// The user's last searches in a space's database: at most ten, one per text
// regardless of letter case and accents, newest first.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/dates/timestamp.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlSearchHistoryRepository {
 public:
  // How many searches are kept and listed.
  static constexpr std::int64_t kKeptSearches = 10;
  // Shorter texts (in user-perceived characters, once trimmed) are not kept.
  static constexpr std::size_t kShortestText = 2;

  explicit SqlSearchHistoryRepository(AppDatabase database) : database(std::move(database)) {}

  // The texts, newest first.
  std::vector<std::string> recentSearches();
  // Keeps the trimmed text searched at `at` (replacing the text and time of a
  // search that folds the same), then keeps only the newest kKeptSearches.
  // A text too short is not kept; the pruning still runs.
  void recordSearch(std::string_view text, Timestamp at);
  // Takes over a list, newest first: the element at position i is recorded
  // as searched i + 1 seconds before `at`, then the list is pruned once.
  void importSearches(const std::vector<std::string>& texts, Timestamp at);
  void clearSearches();

 private:
  AppDatabase database;
};

}  // namespace coffer
