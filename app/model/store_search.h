// The app model's reads and writes for search: an answer of the ledger
// search with the tags of its transactions, and the space's recent searches.
// Kept by CofferStore, which each operation runs through. They log nothing:
// the search model logs a failure under its own name. Without an open space
// each gives NoOpenSpaceError.
#pragma once

#include <QFuture>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "app/model/read_result.h"
#include "core/categories/tag.h"
#include "core/dates/timestamp.h"
#include "core/search/search_results.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

// An answer and the tags of the transactions it names (those without tags
// absent).
struct SearchFindings {
  SearchAnswer answer;
  std::unordered_map<Uuid, std::vector<Tag>> tags;
};

class StoreSearch {
 public:
  // At most this many receipt-line hits and transactions in an answer.
  static constexpr std::int64_t kAnswerLimit = 5;

  explicit StoreSearch(CofferStore& store) noexcept : store_(store) {}
  StoreSearch(const StoreSearch&) = delete;
  StoreSearch& operator=(const StoreSearch&) = delete;

  // The ledger search for the trimmed `text` on the store's today, then the
  // tags of its transactions in one read; once `cancel` is set, a read not
  // yet made gives ReadCancelledError.
  QFuture<ReadResult<SearchFindings>> find(std::string text, SearchChoice choice,
                                           std::vector<SearchLocalName> names,
                                           ReadCancel cancel = nullptr);
  // The recent searches, newest first.
  QFuture<ReadResult<std::vector<std::string>>> recentSearches();
  // Takes over a list of texts, newest first, searched one second apart
  // before `at`.
  QFuture<ReadResult<std::monostate>> adoptSearches(std::vector<std::string> texts, Timestamp at);
  // Keeps `text` as searched at `at`, then reads the recent searches.
  QFuture<ReadResult<std::vector<std::string>>> recordSearch(std::string text, Timestamp at);
  QFuture<ReadResult<std::monostate>> forgetSearches();

 private:
  CofferStore& store_;
};

}  // namespace coffer
