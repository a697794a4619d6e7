#include "db/figures/other_days_memo.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "db/kept/kept_sums_internal.h"

namespace coffer::detail {
namespace {

// Appends the rows from `first` to `last`; false as eachKeptCategoryRow.
bool readInto(Connection& db, const CurrencyCode& base, const std::string& first,
              const std::string& last, OtherDaysMemo::Rows& into) {
  return eachKeptCategoryRow(
      db, kKeptCategoryOtherDays, base, first, last,
      [&](std::string_view day, std::string_view categoryID, std::string_view currency,
          std::int64_t total, std::int64_t magnitude, std::int64_t entries) {
        into.push_back({std::string(day), std::string(categoryID), std::string(currency), total,
                        magnitude, entries});
        return true;
      });
}

}  // namespace

std::shared_ptr<const OtherDaysMemo::Rows> OtherDaysMemo::rows(Connection& db, const Ticket& ticket,
                                                               const CurrencyCode& base,
                                                               const std::string& first,
                                                               const std::string& last) {
  const auto sameSpan = [&](const Kept& k) {
    return k.base == base.code() && k.first == first && k.last == last;
  };
  std::optional<Kept> kept;
  {
    std::lock_guard guard(lock_);
    for (const Kept& k : kept_)
      if (sameSpan(k)) kept = k;
  }
  // A read older than the kept rows reads its own.
  if (kept && kept->settled > ticket.settled) kept.reset();
  // Days before `from` are taken as kept; the snapshot holds every commit
  // the dates are asked of here.
  std::string from = first;
  if (kept) {
    const std::optional<std::string> since = ticket.dates->earliestSince(kept->settled);
    if (!since) return kept->rows;
    from = std::max(first, *since);
  }
  auto made = std::make_shared<Rows>();
  if (kept) {
    for (const Row& row : *kept->rows)
      if (row.day < from) made->push_back(row);
  }
  if (!readInto(db, base, from, last, *made)) {
    std::lock_guard guard(lock_);
    std::erase_if(kept_, sameSpan);
    return nullptr;
  }
  // As the statement orders them: by currency, then day (kept days come
  // first within each).
  if (kept)
    std::stable_sort(made->begin(), made->end(),
                     [](const Row& a, const Row& b) { return a.currency < b.currency; });
  std::shared_ptr<const Rows> rows = std::move(made);
  std::lock_guard guard(lock_);
  auto same = std::find_if(kept_.begin(), kept_.end(), sameSpan);
  if (same != kept_.end()) {
    // A later read kept its rows meanwhile.
    if (same->settled > ticket.settled) return rows;
    kept_.erase(same);
  }
  if (kept_.size() == kSpans) kept_.erase(kept_.begin());
  kept_.push_back({ticket.settled, base.code(), first, last, rows});
  return rows;
}

}  // namespace coffer::detail
