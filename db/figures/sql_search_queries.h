// The questions that ledger search and the assistant put straight to a
// space's database: how many transactions a filter matches, which receipt
// lines hold some words, and how often payees are used. Reads only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/search/receipt_line_hit.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

struct ReceiptLineHits {
  // Newest transaction first; within one, by the lines' order.
  std::vector<ReceiptLineHit> hits;
  // Every matching line, however many hits the limit let through.
  std::int64_t total = 0;

  friend bool operator==(const ReceiptLineHits&, const ReceiptLineHits&) = default;
};

class SqlSearchQueries {
 public:
  explicit SqlSearchQueries(AppDatabase database) : database(std::move(database)) {}

  // The transactions not in the trash that `filter` selects; `today`
  // resolves its date windows.
  std::int64_t countMatching(const TransactionFilter& filter, const CalendarDate& today);
  // The ids of the newest `limit` of them (by date, then by creation, newest
  // first), found from the candidates of the filter's text match alone; none
  // when the filter has no text match, the match bounds nothing or its
  // candidates are too many to be read one by one.
  std::optional<std::vector<Uuid>> newestMatchingIDs(const TransactionFilter& filter,
                                                     const CalendarDate& today, std::int64_t limit);
  // The lines, of transactions not in the trash and within `window`, that
  // hold every word of `terms`, each word as a prefix; at most `limit` hits.
  // Terms with no word give nothing, without reading. Lines whose ids do not
  // read are left out of the hits.
  ReceiptLineHits receiptLineHits(const std::vector<std::string>& terms,
                                  const std::optional<DateWindow>& window,
                                  const CalendarDate& today, std::int64_t limit);
  // The number of transactions not in the trash of each payee that has any;
  // an empty set gives an empty map without reading.
  std::map<Uuid, std::int64_t> payeeUseCounts(const std::set<Uuid>& payeeIDs);

 private:
  AppDatabase database;
};

}  // namespace coffer
