// What the save benchmarks share: the writer's page cache they run under,
// the new purchase they save, and the p50 and p99 of a run of timed saves
// as counters.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/accounts/account.h"
#include "core/categories/category.h"
#include "core/ledger/ledger_transaction.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer::bench {

// Argument 0: the writer's page cache as the fixture leaves it (the engine's
// default of 2 MB). Argument 1: as the program sizes it for this file.
inline void useWriterCache(const AppDatabase& database, std::int64_t programCache) {
  database.writer().write([&](Connection& db) {
    const std::int64_t bytes = db.queryInt64("PRAGMA page_count").value_or(0) *
                               db.queryInt64("PRAGMA page_size").value_or(0);
    const std::int64_t kib = programCache != 0 ? AppDatabase::pageCacheKiB(bytes) : 2000;
    db.exec("PRAGMA cache_size = -" + std::to_string(kib));
  });
}

// A new purchase on `account` in `category`, dated by `round` in December 2024.
inline LedgerTransaction newPurchase(const Account& account, const Category& category,
                                     std::size_t round) {
  LedgerTransaction t;
  t.id = Uuid::timeOrdered();
  t.date = CalendarDate{2024, 12, 1 + static_cast<int>(round % 28)};
  t.memo = "new purchase";
  t.entries = {Entry{.id = Uuid::timeOrdered(),
                     .accountID = account.id,
                     .amount = Money(-1250, account.currency)},
               Entry{.id = Uuid::timeOrdered(),
                     .accountID = account.id,
                     .categoryID = category.id,
                     .amount = Money(1250, account.currency)}};
  return t;
}

// The p50 and p99 of a run of timed saves.
inline void reportPercentiles(benchmark::State& state, std::vector<double>& milliseconds) {
  if (milliseconds.empty()) return;
  std::sort(milliseconds.begin(), milliseconds.end());
  auto at = [&](double share) {
    return milliseconds[static_cast<std::size_t>(share *
                                                 static_cast<double>(milliseconds.size() - 1))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
}

}  // namespace coffer::bench
