// SqlReportRepository: month-end net worth, the biggest merchants and the
// outflows behind recurring payments.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "db/access/change_dates.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/dated_balances_internal.h"
#include "db/figures/recurrence_memo.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/sql_report_repository.h"

namespace coffer {

namespace {

// Led by the transactions of the range: the account side of every entry is
// far more rows than a few months of transactions.
constexpr const char* kOutflows =
    "SELECT t.id AS transactionId, t.payeeId AS payeeId, t.date AS date,\n"
    "  e.accountId AS accountId, e.amountMinor AS amountMinor, e.currency AS curr,\n"
    "  (SELECT MIN(c.categoryId) FROM entry c\n"
    "    WHERE c.transactionId = t.id AND c.categoryId >= '') AS categoryId\n"
    "FROM ledgerTransaction t\n"
    "CROSS JOIN entry e ON e.transactionId = t.id\n"
    "WHERE e.categoryId IS NULL AND e.amountMinor < 0 AND t.payeeId IS NOT NULL\n"
    "  AND t.deletedAt IS NULL AND t.date >= ?1 AND t.date <= ?2\n"
    "ORDER BY t.date, t.id";

// The merged read of the same rows: a seek into an entry index costs about
// ten steps of a pass over it, so for long windows every account-side
// outflow and every categorised entry are read once, in transaction id
// order, and met with the window's transactions here.

// The live transactions with a payee in [?1, ?2] by date (the ids of a day
// are put in order here: the engine's sort of them costs more).
constexpr const char* kOutflowTransactions =
    "SELECT id, payeeId, date FROM ledgerTransaction INDEXED BY idx_transaction_date\n"
    "WHERE payeeId IS NOT NULL AND deletedAt IS NULL AND date >= ?1 AND date <= ?2\n"
    "ORDER BY date";
// Entry rows whose transaction id is text (below every blob: the column's
// affinity leaves no other kind), by account, then transaction id.
constexpr const char* kAccountOutflows =
    "SELECT transactionId, accountId, amountMinor, currency\n"
    "FROM entry INDEXED BY idx_entry_accountTransaction\n"
    "WHERE categoryId IS NULL AND amountMinor < 0 AND transactionId < x''\n"
    "ORDER BY accountId, transactionId";
// A transaction's rows together, its smallest category first.
constexpr const char* kCategorisedEntries =
    "SELECT transactionId, categoryId FROM entry INDEXED BY idx_entry_transactionCategory\n"
    "WHERE categoryId >= '' AND transactionId < x'' ORDER BY transactionId, categoryId";
// The outflows of one transaction in the order kOutflows meets them.
constexpr const char* kOutflowsOfTransaction =
    "SELECT accountId, amountMinor, currency FROM entry INDEXED BY idx_entry_transactionSide\n"
    "WHERE transactionId = ?1 AND categoryId IS NULL AND amountMinor < 0";

// From this many days on (about 21 months) a window's outflows are read
// merged: the merged read costs about the same whatever the window, the read
// by date grows with it.
constexpr std::int64_t kDaysOutflowsByDate = 640;

// An outflow as read, decoded; a field that does not parse is reported only
// when its row is reached, in the order the checks have always run.
struct Outflow {
  std::optional<Uuid> transaction;
  std::optional<Uuid> payee;
  std::optional<CalendarDate> date;
  std::optional<Uuid> account;
  std::int64_t amountMinor;
  CurrencyCode currency;
  std::optional<Uuid> category;
  std::string transactionText;
};

// The stored bytes of a text column, as `textView` gives them but without
// the copy the engine makes to end a text read from an index with a nul.
std::string_view storedBytes(const Statement& rows, int column) {
  const void* bytes = sqlite3_column_blob(rows.handle(), column);
  if (bytes == nullptr) return {};
  return {static_cast<const char*>(bytes),
          static_cast<std::size_t>(sqlite3_column_bytes(rows.handle(), column))};
}

// An outflow as a row of (transaction, payee, day, account, amount,
// currency, category) gives it, without its id text.
Outflow outflowOf(Statement& rows) {
  return Outflow{Uuid::parse(storedBytes(rows, 0)),
                 Uuid::parse(storedBytes(rows, 1)),
                 CalendarDate::fromISOString(storedBytes(rows, 2)),
                 Uuid::parse(storedBytes(rows, 3)),
                 rows.int64(4),
                 CurrencyCode(storedBytes(rows, 5)),
                 rows.isNull(6) ? std::nullopt : Uuid::parse(storedBytes(rows, 6)),
                 {}};
}

// The rows of kOutflows, decoded.
std::vector<Outflow> outflowsByDate(Connection& db, const CalendarDate& from,
                                    const CalendarDate& to) {
  std::vector<Outflow> outflows;
  Statement rows = db.prepare(kOutflows);
  rows.bind(1, from.isoString()).bind(2, to.isoString());
  while (rows.step()) {
    const std::string_view transactionText = rows.textView(0);
    Outflow row = outflowOf(rows);
    // The text is kept only for an error about the row.
    if (!row.transaction || !row.payee || !row.date || !row.account)
      row.transactionText = transactionText;
    outflows.push_back(std::move(row));
  }
  return outflows;
}

// Whether a column's value is text.
bool isText(const Statement& rows, int column) {
  return sqlite3_column_type(rows.handle(), column) == SQLITE_TEXT;
}

// The same rows, merged; none when a window transaction's id or date is not
// text (the join's equality and the order are then not those of bytes).
std::optional<std::vector<Outflow>> outflowsMerged(Connection& db, const CalendarDate& from,
                                                   const CalendarDate& to) {
  struct Transaction {
    std::string id;
    std::string day;
    std::optional<Uuid> transaction;
    std::optional<Uuid> payee;
    std::optional<CalendarDate> date;
    std::optional<std::string> category;
    std::size_t outflows = 0;
  };
  std::vector<Transaction> window;
  {
    Statement rows = db.prepare(kOutflowTransactions);
    rows.bind(1, from.isoString()).bind(2, to.isoString());
    while (rows.step()) {
      if (!isText(rows, 0) || !isText(rows, 2)) return std::nullopt;
      const std::string_view id = rows.textView(0), day = rows.textView(2);
      window.push_back({std::string(id), std::string(day), Uuid::parse(id),
                        Uuid::parse(rows.textView(1)), CalendarDate::fromISOString(day)});
    }
  }
  if (window.empty()) return std::vector<Outflow>{};
  for (auto first = window.begin(); first != window.end();) {
    auto last = std::find_if(first, window.end(),
                             [&](const Transaction& t) { return t.day != first->day; });
    std::sort(first, last, [](const Transaction& a, const Transaction& b) { return a.id < b.id; });
    first = last;
  }

  // The window's ids in byte order, one after another in `ids`, where the
  // k-th ends at `ends[k]` and is window transaction `positions[k]`; met with
  // entry rows that come by transaction id.
  std::vector<std::pair<std::string_view, std::size_t>> sorted;
  sorted.reserve(window.size());
  for (std::size_t i = 0; i < window.size(); ++i) sorted.emplace_back(window[i].id, i);
  std::sort(sorted.begin(), sorted.end());
  std::string ids;
  std::vector<std::size_t> ends, positions;
  for (const auto& [id, position] : sorted) {
    ids.append(id);
    ends.push_back(ids.size());
    positions.push_back(position);
  }
  const std::size_t count = positions.size();
  auto idAt = [&](std::size_t k) {
    const std::size_t begin = k == 0 ? 0 : ends[k - 1];
    return std::string_view(ids).substr(begin, ends[k] - begin);
  };
  // The window transaction of id `id`, searched from `at` on; none is `count`.
  // Every id before `at` is below the last one sought: from there on when
  // `id` is above them all, else from the start.
  auto find = [&](std::size_t& at, std::string_view id) {
    if (at > 0 && !(idAt(at - 1) < id)) at = 0;
    at = detail::seekOnwards(count, idAt, at, id);
    return at < count && idAt(at) == id ? positions[at] : count;
  };

  struct Side {
    std::size_t at;
    std::optional<Uuid> account;
    std::int64_t amountMinor;
    CurrencyCode currency;
  };
  std::vector<Side> sides;
  {
    Statement rows = db.prepare(kAccountOutflows);
    std::size_t at = 0;
    while (rows.step()) {
      const std::size_t found = find(at, storedBytes(rows, 0));
      if (found == count) continue;
      ++window[found].outflows;
      sides.push_back(
          {found, Uuid::parse(rows.textView(1)), rows.int64(2), CurrencyCode(rows.textView(3))});
    }
  }
  {
    Statement rows = db.prepare(kCategorisedEntries);
    std::size_t at = 0;
    while (rows.step()) {
      const std::size_t found = find(at, storedBytes(rows, 0));
      if (found != count && !window[found].category)
        window[found].category = std::string(rows.textView(1));
    }
  }

  // By window transaction; one with several outflows reads them again in
  // the order of kOutflows.
  std::stable_sort(sides.begin(), sides.end(),
                   [](const Side& a, const Side& b) { return a.at < b.at; });
  std::vector<Outflow> outflows;
  outflows.reserve(sides.size());
  std::optional<Statement> several;
  for (std::size_t i = 0; i < sides.size();) {
    const Transaction& t = window[sides[i].at];
    const std::optional<Uuid> category =
        t.category ? Uuid::parse(*t.category) : std::optional<Uuid>();
    auto add = [&](std::optional<Uuid> account, std::int64_t amountMinor, CurrencyCode currency) {
      Outflow row{t.transaction,       t.payee,  t.date, std::move(account), amountMinor,
                  std::move(currency), category, {}};
      if (!row.transaction || !row.payee || !row.date || !row.account) row.transactionText = t.id;
      outflows.push_back(std::move(row));
    };
    if (t.outflows == 1) {
      add(std::move(sides[i].account), sides[i].amountMinor, std::move(sides[i].currency));
    } else {
      if (!several) several.emplace(db.prepare(kOutflowsOfTransaction));
      several->reset();
      several->bind(1, t.id);
      while (several->step())
        add(Uuid::parse(several->textView(0)), several->int64(1),
            CurrencyCode(several->textView(2)));
    }
    i += t.outflows;
  }
  return outflows;
}

// The same rows as kept by the schema's triggers, in the order of kOutflows:
// by day and transaction id, then as its entry index has them.
constexpr const char* kStoredOutflows =
    "SELECT transactionId, payeeId, day, accountId, amountMinor, currency, categoryId\n"
    "FROM payeeOutflow INDEXED BY idx_payeeOutflow_day WHERE day >= ?1 AND day <= ?2\n"
    "ORDER BY day, transactionId, accountId, amountMinor, entryRowid";

// The same rows, from the kept outflows; none when a row would not decode
// (the other reads then report it as they always have) or an id, a day or an
// amount is not stored as text or integer.
std::optional<std::vector<Outflow>> outflowsStored(Connection& db, const std::string& first,
                                                   const std::string& last) {
  std::vector<Outflow> outflows;
  Statement rows = db.prepare(kStoredOutflows);
  rows.bind(1, first).bind(2, last);
  while (rows.step()) {
    if (!isText(rows, 0) || !isText(rows, 2) ||
        sqlite3_column_type(rows.handle(), 4) != SQLITE_INTEGER)
      return std::nullopt;
    Outflow row = outflowOf(rows);
    if (!row.transaction || !row.payee || !row.date || !row.account) return std::nullopt;
    outflows.push_back(std::move(row));
  }
  return outflows;
}

}  // namespace

detail::OutflowsRead detail::outflowsReadFor(const CalendarDate& from, const CalendarDate& to) {
  return from.days(to) < kDaysOutflowsByDate ? OutflowsRead::byDate : OutflowsRead::merged;
}

namespace {

// The outflows read as `read` says; the kept outflows fall back to the read
// the window's length takes.
std::vector<Outflow> outflowsRead(Connection& db, const CalendarDate& from, const CalendarDate& to,
                                  detail::OutflowsRead read) {
  if (read == detail::OutflowsRead::stored) {
    if (std::optional<std::vector<Outflow>> kept =
            outflowsStored(db, from.isoString(), to.isoString()))
      return std::move(*kept);
    read = detail::outflowsReadFor(from, to);
  }
  if (read == detail::OutflowsRead::merged)
    if (std::optional<std::vector<Outflow>> merged = outflowsMerged(db, from, to))
      return std::move(*merged);
  return outflowsByDate(db, from, to);
}

}  // namespace

namespace {

// The observations of `outflows`, converted into `base` with the rates they
// need, loaded on `db`. CorruptRow for a field that does not read, in the
// outflows' order.
detail::ObservedOutflows observedOutflows(Connection& db, const std::vector<Outflow>& outflows,
                                          const CurrencyCode& base) {
  CurrencyRollup::Reach reach;
  for (const Outflow& row : outflows)
    if (row.date && row.currency != base) reach.include(row.currency, *row.date);
  const CurrencyRollup rollup = CurrencyRollup::load(db, base, reach);
  detail::ObservedOutflows observed;
  observed.observations.reserve(outflows.size());
  for (const Outflow& row : outflows) {
    auto corrupt = [&](const char* table, const char* field) {
      return CofferDBError(CofferDBError::CorruptRow{table, row.transactionText, field});
    };
    if (!row.date) throw corrupt("ledgerTransaction", "date");
    auto size = checkedNegate(row.amountMinor);
    if (!size) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(row.amountMinor)});
    auto amount = rollup.rates().converted(Money(*size, row.currency), *row.date);
    if (!amount) {
      observed.unconverted.emplace_back(*row.date, row.currency);
      continue;
    }
    if (!row.transaction) throw corrupt("ledgerTransaction", "id");
    if (!row.payee) throw corrupt("ledgerTransaction", "payeeId");
    if (!row.account) throw corrupt("entry", "accountId");
    observed.observations.push_back(RecurrenceObservation{.transactionID = *row.transaction,
                                                          .payeeID = *row.payee,
                                                          .accountID = *row.account,
                                                          .categoryID = row.category,
                                                          .date = *row.date,
                                                          .amount = *amount});
  }
  return observed;
}

AggregateOutcome<std::vector<RecurrenceObservation>> outcomeOf(detail::ObservedOutflows observed) {
  AggregateOutcome<std::vector<RecurrenceObservation>> outcome;
  outcome.value = std::move(observed.observations);
  for (const auto& [day, currency] : observed.unconverted) outcome.unconvertible.insert(currency);
  return outcome;
}

}  // namespace

AggregateOutcome<std::vector<RecurrenceObservation>> detail::recurrenceObservations(
    Connection& db, const CalendarDate& from, const CalendarDate& to, const CurrencyCode& base,
    OutflowsRead read) {
  return outcomeOf(observedOutflows(db, outflowsRead(db, from, to, read), base));
}

AggregateOutcome<std::vector<RecurrenceObservation>> SqlReportRepository::recurrenceObservations(
    const CalendarDate& from, const CalendarDate& to, const CurrencyCode& base) {
  return recurrenceMemo_->read(database.writer(), from, to, base);
}

std::shared_ptr<const OutflowFindings> SqlReportRepository::outflowFindings(
    const CalendarDate& from, const CalendarDate& today, const CurrencyCode& base) {
  return recurrenceMemo_->findings(database.writer(), from, today, base);
}

namespace detail {

const std::vector<std::pair<std::string, std::string>>& recurrenceSources() {
  // The kept outflows by day, and the rates and currencies every conversion
  // depends on.
  static const std::vector<std::pair<std::string, std::string>> sources{
      {"payeeOutflow", "day"}, {"exchangeRate", ""}, {"customCurrency", ""}};
  return sources;
}

namespace {

CurrencyCodeSet currenciesOf(const std::vector<std::pair<CalendarDate, CurrencyCode>>& skipped) {
  CurrencyCodeSet currencies;
  for (const auto& [day, currency] : skipped) currencies.insert(currency);
  return currencies;
}

// `observations`, in order, appended to `pieces` a month to a piece.
void appendByMonth(OutflowFindings::Observations& pieces,
                   std::vector<RecurrenceObservation> observations) {
  auto first = observations.begin();
  while (first != observations.end()) {
    const YearMonth month = YearMonth::of(first->date);
    auto last = std::find_if(first, observations.end(), [&](const RecurrenceObservation& o) {
      return YearMonth::of(o.date) != month;
    });
    pieces.push_back(std::make_shared<const std::vector<RecurrenceObservation>>(
        std::make_move_iterator(first), std::make_move_iterator(last)));
    first = last;
  }
}

// The first day whose text sorts at or after `since`, a change's date: a
// day or, for a month's change, the month's first day; none for another
// text.
std::optional<CalendarDate> firstDayFrom(const std::string& since) {
  if (std::optional<CalendarDate> day = CalendarDate::fromStoredString(since)) return day;
  if (std::optional<YearMonth> month = YearMonth::fromISOString(since);
      month && month->isoString() == since)
    return month->firstDay();
  return std::nullopt;
}

}  // namespace

std::shared_ptr<const RecurrenceMemo::Kept> RecurrenceMemo::refreshed(
    DatabasePool& pool, const CalendarDate& from, const CalendarDate& to, const CurrencyCode& base,
    bool withFindings, ObservedOutflows& unkept) {
  const ChangeDates& dates = pool.changeDates();
  // Every commit counted here shows to the read below.
  const std::uint64_t settled = dates.settled();
  std::shared_ptr<const Kept> kept;
  {
    std::lock_guard guard(lock_);
    kept = kept_;
  }
  auto keep = [&](std::shared_ptr<const Kept> made) {
    std::lock_guard guard(lock_);
    kept_ = made;
    return made;
  };
  // Kept anew from `pieces`; the findings follow `kept`'s when `fresh`
  // are the observations from `since` on, else are found when asked.
  auto made = [&](OutflowFindings::Observations pieces,
                  std::vector<std::pair<CalendarDate, CurrencyCode>> unconverted,
                  std::optional<CalendarDate> since, std::span<const RecurrenceObservation> fresh) {
    auto next = std::make_shared<Kept>(
        Kept{settled, base, from, to, std::move(pieces), std::move(unconverted), nullptr});
    if (since && kept->findings)
      next->findings = OutflowFindings::updated(*kept->findings, next->observations,
                                                currenciesOf(next->unconverted), to, *since, fresh);
    else if (withFindings)
      next->findings = OutflowFindings::of(next->observations, currenciesOf(next->unconverted), to);
    return next;
  };
  try {
    return keep(pool.read([&](Connection& db) -> std::shared_ptr<const Kept> {
      const std::string first = from.isoString(), last = to.isoString();
      if (kept && kept->base == base && kept->from == from && kept->to == to) {
        // The snapshot holds every commit the dates are asked of here.
        const std::optional<std::string> since = dates.earliestSince(kept->settled);
        if (!since) {
          auto next = std::make_shared<Kept>(*kept);
          next->settled = settled;
          if (withFindings && !next->findings)
            next->findings =
                OutflowFindings::of(next->observations, currenciesOf(next->unconverted), to);
          return next;
        }
        // The days before the first one changed stay as kept; the rest are
        // read again. A change dated before the window (or from the start)
        // reads it all.
        const std::optional<CalendarDate> sinceDay = firstDayFrom(*since);
        if (sinceDay && *since > first) {
          if (std::optional<std::vector<Outflow>> fresh = outflowsStored(db, *since, last)) {
            auto before = [&](const CalendarDate& day) { return day < *sinceDay; };
            // The months wholly before the day are shared; the rest of the
            // day's month goes with what was read again.
            OutflowFindings::Observations pieces;
            std::vector<RecurrenceObservation> tail;
            for (const OutflowFindings::Piece& piece : kept->observations) {
              if (before(piece->back().date)) {
                pieces.push_back(piece);
                continue;
              }
              for (const RecurrenceObservation& o : *piece)
                if (before(o.date)) tail.push_back(o);
              break;
            }
            std::vector<std::pair<CalendarDate, CurrencyCode>> unconverted;
            for (const auto& skipped : kept->unconverted)
              if (before(skipped.first)) unconverted.push_back(skipped);
            ObservedOutflows read = observedOutflows(db, *fresh, base);
            tail.insert(tail.end(), read.observations.begin(), read.observations.end());
            appendByMonth(pieces, std::move(tail));
            unconverted.insert(unconverted.end(), read.unconverted.begin(), read.unconverted.end());
            return made(std::move(pieces), std::move(unconverted), sinceDay, read.observations);
          }
        }
      }
      std::optional<std::vector<Outflow>> stored = outflowsStored(db, first, last);
      if (!stored) {
        unkept = observedOutflows(db, outflowsRead(db, from, to, OutflowsRead::stored), base);
        return nullptr;
      }
      ObservedOutflows read = observedOutflows(db, *stored, base);
      OutflowFindings::Observations pieces;
      appendByMonth(pieces, std::move(read.observations));
      return made(std::move(pieces), std::move(read.unconverted), std::nullopt, {});
    }));
  } catch (...) {
    keep(nullptr);
    throw;
  }
}

AggregateOutcome<std::vector<RecurrenceObservation>> RecurrenceMemo::read(
    DatabasePool& pool, const CalendarDate& from, const CalendarDate& to,
    const CurrencyCode& base) {
  ObservedOutflows unkept;
  const std::shared_ptr<const Kept> kept = refreshed(pool, from, to, base, false, unkept);
  if (!kept) return outcomeOf(std::move(unkept));
  std::vector<RecurrenceObservation> all;
  for (const OutflowFindings::Piece& piece : kept->observations)
    all.insert(all.end(), piece->begin(), piece->end());
  return {std::move(all), currenciesOf(kept->unconverted)};
}

std::shared_ptr<const OutflowFindings> RecurrenceMemo::findings(DatabasePool& pool,
                                                                const CalendarDate& from,
                                                                const CalendarDate& to,
                                                                const CurrencyCode& base) {
  ObservedOutflows unkept;
  const std::shared_ptr<const Kept> kept = refreshed(pool, from, to, base, true, unkept);
  if (!kept)
    return OutflowFindings::of({std::make_shared<const std::vector<RecurrenceObservation>>(
                                   std::move(unkept.observations))},
                               currenciesOf(unkept.unconverted), to);
  return kept->findings;
}

}  // namespace detail

}  // namespace coffer
