// Shared by the files of SqlReportRepository (and its tests): sums grouped
// by currency and rate bucket, converted into a base currency with only the
// rates they can use; the live transactions of a range; every categorised
// entry of a live transaction read side by side; category totals.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/repositories/report_repository.h"
#include "core/support/uuid.h"
#include "db/access/connection.h"
#include "db/figures/currency_rollup.h"

namespace coffer::detail {

// Text keys looked up by view, without a copy.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>{}(text);
  }
};
template <class T>
using ByText = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

// Texts met more than once (currencies, group ids), each kept once and
// numbered in the order met.
class InternedTexts {
 public:
  std::uint32_t of(std::string_view text) {
    auto found = index_.find(text);
    if (found != index_.end()) return found->second;
    const auto at = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back(text);
    index_.emplace(std::string(text), at);
    return at;
  }
  std::size_t size() const { return texts_.size(); }
  const std::string& text(std::uint32_t at) const { return texts_[at]; }
  const std::vector<std::string>& texts() const { return texts_; }
  // Each text's place in byte order.
  std::vector<std::uint32_t> ranks() const {
    std::vector<std::uint32_t> order(texts_.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return texts_[a] < texts_[b]; });
    std::vector<std::uint32_t> rank(texts_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
    return rank;
  }

 private:
  std::vector<std::string> texts_;
  ByText<std::uint32_t> index_;
};

// Adds `amount` into `total`, failing as a statement's SUM does when the sum
// leaves the 64-bit range (MoneyError AmountOutOfBounds), for sums made here
// in place of a grouped statement's.
void addToSum(std::int64_t& total, std::int64_t amount);

// Inserts every member of `from` into `into`.
void mergeUnconvertible(const CurrencyCodeSet& from, CurrencyCodeSet& into);

// Rows of a grouped figure statement, each a sum of minor units in one
// currency on one rate bucket (empty for the base currency, else the day
// whose rate applies), kept for a group of the caller's numbering until the
// rates are loaded and every row is folded into its group's accumulator.
class BucketedSums {
 public:
  // `table` names the row in the CorruptRow of a bucket that does not read.
  BucketedSums(CurrencyCode base, std::string table)
      : base_(std::move(base)), table_(std::move(table)) {}

  // `currency` as stored (it is upper-cased here). A bucket of a foreign
  // currency that is no date throws CofferDBError CorruptRow(table, bucket,
  // "date").
  void add(std::size_t group, std::string_view currency, std::string_view bucket,
           std::int64_t total);

  // Loads, on `db`, the rates the rows can use and adds each row, in the
  // order added, into the accumulator of its group (`groups` of them).
  std::vector<CurrencyRollup::Accumulator> fold(Connection& db, std::size_t groups) const;

 private:
  struct Row {
    std::size_t group;
    CurrencyCode currency;
    std::optional<CalendarDate> day;
    std::int64_t total;
  };
  CurrencyCode base_;
  std::string table_;
  std::vector<Row> rows_;
  CurrencyRollup::Reach reach_;
};

// The live transactions that count in a range when a refund counts on the
// date of the live purchase it refunds, as rows (tid, day): the day is the
// purchase's date for a refund of one, else the transaction's own. Binds ?2
// (first day) and ?3 (last day). Two index ranges on the dates rather than
// a pass over every transaction.
inline constexpr const char* kPurchaseDatedTransactions =
    "SELECT t.id AS tid, t.date AS day FROM ledgerTransaction t\n"
    "  WHERE t.date >= ?2 AND t.date <= ?3 AND t.deletedAt IS NULL\n"
    "    AND NOT EXISTS (SELECT 1 FROM ledgerTransaction o\n"
    "      WHERE o.id = t.refundsTransactionId AND o.deletedAt IS NULL)\n"
    "  UNION ALL\n"
    "  SELECT t.id AS tid, o.date AS day FROM ledgerTransaction o\n"
    "  JOIN ledgerTransaction t ON t.refundsTransactionId = o.id\n"
    "  WHERE o.date >= ?2 AND o.date <= ?3 AND o.deletedAt IS NULL AND t.deletedAt IS NULL";

// The rows of kPurchaseDatedTransactions with each transaction's payee id
// (tid, day, payee); binds ?2 and ?3 alike.
inline constexpr const char* kPurchaseDatedTransactionsWithPayee =
    "SELECT t.id AS tid, t.date AS day, t.payeeId AS payee FROM ledgerTransaction t\n"
    "  WHERE t.date >= ?2 AND t.date <= ?3 AND t.deletedAt IS NULL\n"
    "    AND NOT EXISTS (SELECT 1 FROM ledgerTransaction o\n"
    "      WHERE o.id = t.refundsTransactionId AND o.deletedAt IS NULL)\n"
    "  UNION ALL\n"
    "  SELECT t.id AS tid, o.date AS day, t.payeeId AS payee FROM ledgerTransaction o\n"
    "  JOIN ledgerTransaction t ON t.refundsTransactionId = o.id\n"
    "  WHERE o.date >= ?2 AND o.date <= ?3 AND o.deletedAt IS NULL AND t.deletedAt IS NULL";

// How category totals meet their rows: the period's transactions by date,
// then each one's entries (a look-up per transaction, for short periods); or
// every live transaction beside every categorised entry, both in transaction
// id order (two passes over covering indexes, for long ones); or the kept
// sums, a few rows a month at any span, with the read by date or merged
// by the span where those are in doubt.
enum class TotalsRead { byDate, merged, kept };

// Every live transaction's id and date, in id order.
inline constexpr const char* kLiveTransactionsById =
    "SELECT id, date, rowid FROM ledgerTransaction INDEXED BY idx_transaction_state\n"
    "  WHERE deletedAt IS NULL ORDER BY id";
// Every categorised entry, in transaction id order.
inline constexpr const char* kCategorisedEntriesByTransaction =
    "SELECT transactionId, categoryId, currency, amountMinor\n"
    "FROM entry INDEXED BY idx_entry_transactionCategory\n"
    "  WHERE categoryId >= '' ORDER BY transactionId";
// Each refund of a live purchase, with the purchase's date.
inline constexpr const char* kRefundsOfLivePurchases =
    "SELECT t.id, o.date FROM ledgerTransaction t INDEXED BY idx_transaction_refunds\n"
    "JOIN ledgerTransaction o ON o.id = t.refundsTransactionId\n"
    "  WHERE t.refundsTransactionId IS NOT NULL AND o.deletedAt IS NULL";

// Every categorised entry of a live transaction with the day it counts on,
// in transaction id order: the two id-ordered passes are walked side by
// side, so no entry looks its transaction up.
class DatedEntries {
 public:
  // With `purchaseDated`, a refund of a live purchase counts on the
  // purchase's date, else on its own.
  DatedEntries(Connection& db, bool purchaseDated)
      : transactions_(db.prepare(kLiveTransactionsById)),
        entries_(db.prepare(kCategorisedEntriesByTransaction)) {
    if (purchaseDated) {
      Statement refunds = db.prepare(kRefundsOfLivePurchases);
      while (refunds.step()) refundDays_.emplace(refunds.textView(0), refunds.textView(1));
    }
    stepTransaction();
  }

  // Steps to the next entry; false after the last.
  bool next() {
    while (transaction_ && entries_.step()) {
      const std::string_view id = entries_.textView(0);
      while (transaction_ && *transaction_ < id) stepTransaction();
      if (!transaction_ || *transaction_ != id) continue;
      // A transaction's day is found once, at its first entry.
      if (!dated_) {
        dated_ = true;
        day_ = transactions_.textView(1);
        dayIsText_ = sqlite3_column_type(transactions_.handle(), 1) == SQLITE_TEXT;
        if (!refundDays_.empty()) {
          auto refund = refundDays_.find(id);
          if (refund != refundDays_.end()) day_ = refund->second;
        }
      }
      return true;
    }
    return false;
  }

  std::string_view transactionID() const { return *transaction_; }
  // The transaction's row in its table, as its other indexes name it.
  std::int64_t transactionRow() const { return transactions_.int64(2); }
  std::string_view categoryID() const { return entries_.textView(1); }
  std::string_view currency() const { return entries_.textView(2); }
  std::int64_t amountMinor() const { return entries_.int64(3); }
  std::string_view day() const { return day_; }
  // The transaction's own date, a refund's too.
  std::string_view ownDay() const { return transactions_.textView(1); }

  // Whether the values above are stored as the schema declares them (a
  // damaged row may hold a blob or a number read as text); dayIsText is of
  // the transaction's own date.
  bool dayIsText() const { return dayIsText_; }
  bool categoryIsText() const { return columnType(1) == SQLITE_TEXT; }
  bool currencyIsText() const { return columnType(2) == SQLITE_TEXT; }
  bool amountIsInteger() const { return columnType(3) == SQLITE_INTEGER; }

 private:
  void stepTransaction() {
    transaction_ = transactions_.step() ? std::optional(transactions_.textView(0)) : std::nullopt;
    dated_ = false;
  }
  int columnType(int column) const { return sqlite3_column_type(entries_.handle(), column); }

  Statement transactions_;
  Statement entries_;
  std::map<std::string, std::string, std::less<>> refundDays_;
  std::optional<std::string_view> transaction_;
  std::string_view day_;
  bool dayIsText_ = false;
  // Whether day_ is the current transaction's.
  bool dated_ = false;
};

// The merchants of topMerchants gathered from the rows of its grouped sums,
// given in that statement's order (by payee id, none first, then currency
// and rate bucket), and its transaction counts by merchant key.
class MerchantBuckets {
 public:
  // The row's sum goes into `sums` as group firstGroup + its merchant's
  // number. A payee id of none is the merchant without a payee.
  void add(const std::optional<std::string_view>& payeeID, std::string_view name,
           std::string_view currency, std::string_view bucket, std::int64_t total,
           BucketedSums& sums, std::size_t firstGroup);
  // The number of transactions of the merchant key (the payee id, "-" for
  // none).
  void count(std::string_view key, std::int64_t transactions);
  std::size_t size() const { return buckets_.size(); }

  // The merchants above zero, largest first, then by name; at most `limit`.
  // totals[i] holds the i-th merchant's sum.
  AggregateOutcome<std::vector<MerchantSpend>> outcome(const CurrencyRollup::Accumulator* totals,
                                                       const CurrencyCode& base, std::size_t limit);

 private:
  struct Bucket {
    std::string name;
    std::optional<Uuid> payeeID;
  };
  std::vector<Bucket> buckets_;
  std::unordered_map<std::string, std::size_t> index_;
  std::unordered_map<std::string, std::int64_t> counts_;
};

// The read a period from `from` to `to` takes.
TotalsRead totalsReadFor(const CalendarDate& from, const CalendarDate& to);

// Spending (kind expense: refunds on the date of the live purchase they
// refund) or income (kind income, as positive totals, each on its own date)
// per category, read as `read` says; every read gives the same figures.
AggregateOutcome<std::vector<CategorySpend>> categoryTotals(Connection& db, CategoryKind kind,
                                                            const CalendarDate& from,
                                                            const CalendarDate& to,
                                                            const CurrencyCode& base,
                                                            TotalsRead read);

// Income and spending of a period (refunds on the date of the live
// purchase they refund), read as `read` says; every read gives the same
// figures and fails alike. The merged read falls back to the grouped
// statement when an amount is not stored as an integer.
AggregateOutcome<PeriodSummary> periodSummary(Connection& db, const CalendarDate& from,
                                              const CalendarDate& to, const CurrencyCode& base,
                                              TotalsRead read);

// How the recurring-outflow read finds a window's outflows: the window's
// transactions by date, each one's entries looked up (short windows); the
// window's transactions beside every account-side outflow and every
// categorised entry, each read once through its index (long ones); or the
// outflows the schema keeps by day, which fall back to one of the others
// when a kept row would not decode.
enum class OutflowsRead { byDate, merged, stored };

// The read without the kept outflows that a window from `from` to `to` takes.
OutflowsRead outflowsReadFor(const CalendarDate& from, const CalendarDate& to);

// SqlReportRepository::recurrenceObservations read as `read` says; both
// reads give the same observations, in the same order, with the same errors.
AggregateOutcome<std::vector<RecurrenceObservation>> recurrenceObservations(
    Connection& db, const CalendarDate& from, const CalendarDate& to, const CurrencyCode& base,
    OutflowsRead read);

// The category's identity as the first of its rows gave it.
struct CategoryRow {
  std::string id;
  std::string name;
  std::int64_t colorIndex = 0;
};

// Sums by category, currency as stored and rate bucket, added up here and
// given as the grouped statement gives its rows: by category id, then
// currency and bucket.
class CategoryGroups {
 public:
  // The category's number, a new one at its first sight (its name and
  // colour are the first ones given).
  std::size_t category(std::string_view id, std::string_view name, std::int64_t colorIndex) {
    auto [found, fresh] = index_.try_emplace(std::string(id), categories_.size());
    if (fresh) categories_.push_back({{std::string(id), std::string(name), colorIndex}, {}});
    return found->second;
  }
  // Emitted even without a group of its own: its sums come from elsewhere.
  void hold(std::size_t category) { categories_[category].held = true; }
  std::optional<std::size_t> find(std::string_view id) const {
    auto found = index_.find(id);
    return found == index_.end() ? std::nullopt : std::optional(found->second);
  }

  // Fails as the engine's SUM does when a group's sum leaves the 64-bit range.
  // `entries` is how many entries the amount sums (below zero when taken
  // back): a group left with none is no group.
  void add(std::size_t category, std::string_view currency, std::string_view bucket,
           std::int64_t amount, std::int64_t entries = 1) {
    key_.assign(std::to_string(currency.size())).push_back(':');
    key_.append(currency).append(bucket);
    detail::ByText<Group>& groups = categories_[category].groups;
    auto group = groups.find(key_);
    if (group == groups.end())
      group = groups.emplace(key_, Group{std::string(currency), std::string(bucket)}).first;
    detail::addToSum(group->second.total, amount);
    group->second.entries += entries;
  }

  // Appends each category with sums to `categories`, its rows into `sums`
  // as group firstGroup + its place among them.
  void emit(std::vector<CategoryRow>& categories, detail::BucketedSums& sums,
            std::size_t firstGroup) {
    std::sort(categories_.begin(), categories_.end(),
              [](const Category& a, const Category& b) { return a.row.id < b.row.id; });
    index_.clear();
    std::vector<const Group*> ordered;
    std::size_t group = firstGroup;
    for (Category& category : categories_) {
      ordered.clear();
      for (const auto& [text, sum] : category.groups)
        if (sum.entries != 0) ordered.push_back(&sum);
      if (ordered.empty() && !category.held) continue;
      std::sort(ordered.begin(), ordered.end(), [](const Group* a, const Group* b) {
        return std::tie(a->currency, a->bucket) < std::tie(b->currency, b->bucket);
      });
      for (const Group* sum : ordered) sums.add(group, sum->currency, sum->bucket, sum->total);
      categories.push_back(std::move(category.row));
      ++group;
    }
    categories_.clear();
  }

 private:
  struct Group {
    std::string currency;
    std::string bucket;
    std::int64_t total = 0;
    std::int64_t entries = 0;
  };
  struct Category {
    CategoryRow row;
    detail::ByText<Group> groups;
    bool held = false;
  };
  std::vector<Category> categories_;
  detail::ByText<std::size_t> index_;
  std::string key_;
};

// Spending (sign +1) or income (sign -1) per category of `categories`, the
// i-th summed in totals[i].
AggregateOutcome<std::vector<CategorySpend>> categoryOutcome(
    std::vector<CategoryRow>& categories, const CurrencyRollup::Accumulator* totals, bool expense,
    const CurrencyCode& base);

// The summary of a period whose kinds (as stored) are summed in totals, the
// i-th kind in totals[i].
AggregateOutcome<PeriodSummary> summaryOutcome(const std::vector<std::string>& kinds,
                                               const CurrencyRollup::Accumulator* totals,
                                               const CalendarDate& from, const CalendarDate& to,
                                               const CurrencyCode& base);

// The first of `count` ascending ids (`idAt(i)`) from `from` on that is not
// below `id`, found by steps that double, then halves: rows that come by id
// start each search where the last one ended.
template <class IdAt>
std::size_t seekOnwards(std::size_t count, const IdAt& idAt, std::size_t from,
                        std::string_view id) {
  std::size_t low = from, high = from, step = 1;
  while (high < count && idAt(high) < id) {
    low = high + 1;
    high += step;
    step *= 2;
  }
  high = std::min(high, count);
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (idAt(middle) < id)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

}  // namespace coffer::detail
