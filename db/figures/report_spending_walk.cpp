// SqlReportRepository: the spending, summaries and top merchants of many
// periods from one read of the kept sums or one walk of the entries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/figures/converted_days_memo.h"
#include "db/figures/dated_entries_internal.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/sql_report_repository.h"
#include "db/kept/kept_sums_internal.h"

namespace coffer {

namespace {

using detail::CategoryGroups;
using detail::categoryOutcome;
using detail::CategoryRow;
using detail::eachMovedRefundEntry;
using detail::MovedRefundEntry;
using detail::summaryOutcome;

// Each categorised entry of the live transactions that count in a range
// (refunds on their live purchase's date), with its transaction's id and
// payee id: ?2 and ?3 the range, as
// kPurchaseDatedTransactions binds them. A text column holds no number, so
// the entries of any stored category are those at or after ''.
std::string entriesOfRangeSQL() {
  return std::string(
             "SELECT x.day, e.categoryId, e.currency, e.amountMinor, x.tid, x.payee\nFROM (") +
         detail::kPurchaseDatedTransactionsWithPayee +
         ") x\n"
         "JOIN entry e INDEXED BY idx_entry_transactionCategory ON e.transactionId = x.tid\n"
         "WHERE e.categoryId >= ''";
}

// A category as the figures' join meets it.
struct StoredCategory {
  std::string kind;
  bool kindIsText = false;
  std::string name;
  std::int64_t colorIndex = 0;
};

// Every category whose id is text (no entry's text id meets another).
detail::ByText<StoredCategory> storedCategories(Connection& db) {
  detail::ByText<StoredCategory> out;
  Statement rows = db.prepare("SELECT id, kind, name, colorIndex FROM category");
  while (rows.step()) {
    if (sqlite3_column_type(rows.handle(), 0) != SQLITE_TEXT) continue;
    out.emplace(rows.textView(0),
                StoredCategory{std::string(rows.textView(1)),
                               sqlite3_column_type(rows.handle(), 1) == SQLITE_TEXT,
                               std::string(rows.textView(2)), rows.int64(3)});
  }
  return out;
}

// A period being added up, its bounds as stored dates compare.
struct PeriodTexts {
  std::string first;
  std::string last;

  explicit PeriodTexts(const std::pair<CalendarDate, CalendarDate>& period)
      : first(period.first.isoString()), last(period.second.isoString()) {}
  bool contains(std::string_view day) const { return day >= first && day <= last; }
};

// What went to each merchant of a range, by the transactions' payee id as
// stored (none first), before the payees are looked up.
class MerchantSpending {
 public:
  void add(const std::optional<std::string_view>& payeeID, std::string_view transactionID,
           std::string_view currency, std::string_view bucket, std::int64_t amount) {
    if (!last_ || last_->first != payeeID)
      last_ = &*byPayee_.try_emplace(payeeID ? std::optional<std::string>(*payeeID) : std::nullopt)
                    .first;
    Spent& spent = last_->second;
    spent.transactions.emplace(transactionID);
    key_.first.assign(currency);
    key_.second.assign(bucket);
    auto sum = spent.sums.find(key_);
    if (sum == spent.sums.end()) sum = spent.sums.emplace(key_, 0).first;
    detail::addToSum(sum->second, amount);
  }

  // The rows topMerchants' grouped statements would give, into `merchants`
  // (its sums from group firstGroup on); nothing for a payee whose name is
  // not stored as text.
  bool emit(Connection& db, detail::MerchantBuckets& merchants, detail::BucketedSums& sums,
            std::size_t firstGroup) {
    // By the payee id met (none for a payee id not found), as its join
    // meets it.
    struct Merchant {
      std::string name;
      std::map<std::pair<std::string, std::string>, std::int64_t> sums;
    };
    std::map<std::optional<std::string>, Merchant> met;
    std::map<std::string, std::int64_t> counts;
    // The names of the payees found, in one statement (an id that is not
    // valid UTF-8 fails the walk).
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& [stored, spent] : byPayee_)
      if (stored) ids.push_back(*stored);
    detail::ByText<std::string> names;
    if (!ids.empty()) {
      Statement payees =
          db.prepare("SELECT p.id, p.name FROM json_each(?1) j JOIN payee p ON p.id = j.value");
      payees.bind(1, ids.dump());
      while (payees.step()) {
        if (sqlite3_column_type(payees.handle(), 1) != SQLITE_TEXT) return false;
        names.emplace(payees.textView(0), payees.text(1));
      }
    }
    for (auto& [stored, spent] : byPayee_) {
      std::optional<std::string> id;
      std::string name;
      if (stored)
        if (auto found = names.find(*stored); found != names.end()) {
          id = found->first;
          name = found->second;
        }
      auto [merchant, fresh] = met.try_emplace(id);
      if (fresh) merchant->second.name = std::move(name);
      for (const auto& [key, total] : spent.sums)
        detail::addToSum(merchant->second.sums[key], total);
      counts[id.value_or("-")] += static_cast<std::int64_t>(spent.transactions.size());
    }
    for (const auto& [id, merchant] : met)
      for (const auto& [key, total] : merchant.sums)
        merchants.add(id ? std::optional<std::string_view>(*id) : std::nullopt, merchant.name,
                      key.first, key.second, total, sums, firstGroup);
    for (const auto& [key, count] : counts) merchants.count(key, count);
    return true;
  }

 private:
  struct Spent {
    std::map<std::pair<std::string, std::string>, std::int64_t> sums;
    std::set<std::string, std::less<>> transactions;
  };
  std::map<std::optional<std::string>, Spent> byPayee_;
  std::pair<const std::optional<std::string>, Spent>* last_ = nullptr;
  std::pair<std::string, std::string> key_;
};

// The spending per category and the summaries of many periods being added
// up, from entries or from the kept day sums of their categories.
class PeriodFigures {
 public:
  PeriodFigures(const std::vector<std::pair<CalendarDate, CalendarDate>>& spending,
                const std::vector<std::pair<CalendarDate, CalendarDate>>& summaries,
                const detail::ByText<StoredCategory>& stored, const CurrencyCode& base)
      : spendTexts_(spending.begin(), spending.end()),
        summaryTexts_(summaries.begin(), summaries.end()),
        spent_(spending.size()),
        summed_(summaries.size()),
        stored_(stored),
        base_(base) {}

  // Adds `entries` entries of the category on `day`, summing `amount`, the
  // sum of their sizes `magnitude` (entries below zero take them back).
  // False where the sums could differ from the engine's: a kind not stored
  // as text, sizes that could leave the 64-bit range.
  bool add(std::string_view day, std::string_view categoryID, std::string_view currency,
           std::int64_t amount, __int128 magnitude, std::int64_t entries) {
    const std::optional<const StoredCategory*> category = counted(categoryID, magnitude);
    if (!category) return false;
    if (*category == nullptr) return true;
    const std::string_view bucket = currency == base_.code() ? std::string_view() : day;
    if ((*category)->kind == expenseText_)
      for (std::size_t i = 0; i < spendTexts_.size(); ++i)
        if (spendTexts_[i].contains(day))
          spend(i, **category, categoryID, currency, bucket, amount, entries);
    for (std::size_t i = 0; i < summaryTexts_.size(); ++i)
      if (summaryTexts_[i].contains(day)) sum(i, **category, currency, bucket, amount, entries);
    return true;
  }

  // The same for the spending (or the summary) of period `period` alone,
  // in the base currency (its one rate bucket) whatever the row's bucket, a
  // day or a month.
  bool addTo(bool spending, std::size_t period, std::string_view categoryID,
             std::string_view currency, std::int64_t amount, __int128 magnitude,
             std::int64_t entries) {
    const std::optional<const StoredCategory*> category = counted(categoryID, magnitude);
    if (!category) return false;
    if (*category == nullptr) return true;
    if (currency != base_.code()) return false;
    const std::string_view bucket;
    if (!spending) {
      sum(period, **category, currency, bucket, amount, entries);
    } else if ((*category)->kind == expenseText_) {
      spend(period, **category, categoryID, currency, bucket, amount, entries);
    }
    return true;
  }

  // Takes the other currencies' figures, converted already, beside the
  // rows added: false where a sum could then leave the 64-bit range.
  bool take(detail::ConvertedDaysMemo::Figures other) {
    sizes_ += other.sizes;
    if (sizes_ > INT64_MAX) return false;
    for (const auto* periods : {&other.spending, &other.summaries})
      for (const detail::ConvertedDaysMemo::Sums& sums : *periods)
        for (const auto& [key, sum] : sums)
          if (sizes_ + sum.magnitude > INT64_MAX) return false;
    for (std::size_t i = 0; i < spent_.size(); ++i)
      for (const auto& [id, sum] : other.spending[i]) {
        const StoredCategory& category = stored_.find(id)->second;
        spent_[i].hold(spent_[i].category(id, category.name, category.colorIndex));
      }
    other_ = std::move(other);
    return true;
  }

  // Every figure's rows into `sums` from group `groups` on, which it
  // advances.
  void emit(detail::BucketedSums& sums, std::size_t& groups) {
    categories_.assign(spent_.size(), {});
    for (std::size_t i = 0; i < spent_.size(); ++i) {
      spendFirst_.push_back(groups);
      spent_[i].emit(categories_[i], sums, groups);
      groups += categories_[i].size();
    }
    kinds_.assign(summed_.size(), {});
    for (std::size_t i = 0; i < summed_.size(); ++i) {
      summaryFirst_.push_back(groups);
      for (const auto& [row, sum] : summed_[i]) {
        if (sum.entries == 0) continue;
        const std::string& kind = std::get<0>(row);
        auto found = std::find(kinds_[i].begin(), kinds_[i].end(), kind);
        if (found == kinds_[i].end()) found = kinds_[i].emplace(kinds_[i].end(), kind);
        sums.add(groups + static_cast<std::size_t>(found - kinds_[i].begin()), std::get<1>(row),
                 std::get<2>(row), sum.total);
      }
      if (other_)
        for (const auto& [kind, sum] : other_->summaries[i])
          if (std::find(kinds_[i].begin(), kinds_[i].end(), kind) == kinds_[i].end())
            kinds_[i].push_back(kind);
      groups += kinds_[i].size();
    }
  }

  // The figures, once their sums are folded into `totals`.
  void outcomes(std::vector<CurrencyRollup::Accumulator>& totals,
                const std::vector<std::pair<CalendarDate, CalendarDate>>& summaries,
                SqlReportRepository::SpendingAndSummaries& out) {
    if (other_) addOther(totals);
    for (std::size_t i = 0; i < spent_.size(); ++i)
      out.spending.push_back(
          categoryOutcome(categories_[i], totals.data() + spendFirst_[i], true, base_));
    for (std::size_t i = 0; i < summed_.size(); ++i)
      out.summaries.push_back(summaryOutcome(kinds_[i], totals.data() + summaryFirst_[i],
                                             summaries[i].first, summaries[i].second, base_));
  }

 private:
  struct Sum {
    std::int64_t total = 0;
    std::int64_t entries = 0;
  };
  // By kind, currency as stored and rate bucket.
  using SummaryKey = std::tuple<std::string, std::string, std::string>;

  static void addInto(CurrencyRollup::Accumulator& total,
                      const detail::ConvertedDaysMemo::Sum& sum) {
    // Below the bound take() checked, whatever the order.
    total.minorUnits += static_cast<std::int64_t>(sum.total);
    for (const auto& [code, groups] : sum.unconvertible)
      total.unconvertible.insert(CurrencyCode::fromStored(code));
  }

  // The other currencies' sums into the totals of their figures.
  void addOther(std::vector<CurrencyRollup::Accumulator>& totals) {
    for (std::size_t i = 0; i < spent_.size(); ++i)
      for (std::size_t k = 0; k < categories_[i].size(); ++k)
        if (auto sum = other_->spending[i].find(categories_[i][k].id);
            sum != other_->spending[i].end())
          addInto(totals[spendFirst_[i] + k], sum->second);
    for (std::size_t i = 0; i < summed_.size(); ++i)
      for (std::size_t k = 0; k < kinds_[i].size(); ++k)
        if (auto sum = other_->summaries[i].find(kinds_[i][k]); sum != other_->summaries[i].end())
          addInto(totals[summaryFirst_[i] + k], sum->second);
  }

  // The stored category of an amount to count, its size taken into the
  // bound: null for a category not stored (the amount is left out);
  // nothing where the sums could differ from the engine's (a kind not
  // stored as text, sizes that could leave the 64-bit range).
  std::optional<const StoredCategory*> counted(std::string_view categoryID, __int128 magnitude) {
    auto category = stored_.find(categoryID);
    if (category == stored_.end()) return nullptr;
    if (!category->second.kindIsText) return std::nullopt;
    sizes_ += magnitude;
    if (sizes_ > INT64_MAX) return std::nullopt;
    return &category->second;
  }

  void spend(std::size_t period, const StoredCategory& category, std::string_view categoryID,
             std::string_view currency, std::string_view bucket, std::int64_t amount,
             std::int64_t entries) {
    const std::size_t number =
        spent_[period].category(categoryID, category.name, category.colorIndex);
    spent_[period].add(number, currency, bucket, amount, entries);
  }

  void sum(std::size_t period, const StoredCategory& category, std::string_view currency,
           std::string_view bucket, std::int64_t amount, std::int64_t entries) {
    std::get<0>(key_).assign(category.kind);
    std::get<1>(key_).assign(currency);
    std::get<2>(key_).assign(bucket);
    auto found = summed_[period].find(key_);
    if (found == summed_[period].end()) found = summed_[period].emplace(key_, Sum{}).first;
    detail::addToSum(found->second.total, amount);
    found->second.entries += entries;
  }

  const std::string expenseText_{toText(CategoryKind::expense)};
  std::vector<PeriodTexts> spendTexts_;
  std::vector<PeriodTexts> summaryTexts_;
  std::vector<CategoryGroups> spent_;
  std::vector<std::map<SummaryKey, Sum, std::less<>>> summed_;
  const detail::ByText<StoredCategory>& stored_;
  const CurrencyCode& base_;
  // Every amount's size added up: below the 64-bit bound no sum can leave
  // the range, whatever order the engine adds in.
  __int128 sizes_ = 0;
  SummaryKey key_;
  std::vector<std::vector<CategoryRow>> categories_;
  std::vector<std::vector<std::string>> kinds_;
  std::vector<std::size_t> spendFirst_, summaryFirst_;
  std::optional<detail::ConvertedDaysMemo::Figures> other_;
};

using Period = std::pair<CalendarDate, CalendarDate>;

// The same over the kept rows of `base` that make up `period`: by whole
// months where the period holds them, by day at its ends.
template <class Use>
bool eachBaseRowOf(Connection& db, const Period& period, const CurrencyCode& base, Use&& use) {
  const auto& [from, to] = period;
  if (from > to) return true;
  auto read = [&](const char* sql, const std::string& first, const std::string& last) {
    return detail::eachKeptCategoryRow(db, sql, base, first, last, use);
  };
  const std::string first = from.isoString(), last = to.isoString();
  const YearMonth firstWhole = from.day == 1 ? YearMonth::of(from) : YearMonth::of(from).next();
  const YearMonth lastWhole =
      to == YearMonth::of(to).lastDay() ? YearMonth::of(to) : YearMonth::of(to).previous();
  if (firstWhole > lastWhole) return read(detail::kKeptCategoryDays, first, last);
  return read(detail::kKeptCategoryMonths, firstWhole.isoString(), lastWhole.isoString()) &&
         read(detail::kKeptCategoryDays, first, firstWhole.firstDay().addingDays(-1).isoString()) &&
         read(detail::kKeptCategoryDays, lastWhole.lastDay().addingDays(1).isoString(), last);
}

// Adds each period's entries of `base` from the kept sums, a few rows a
// month whatever the ledger holds. False as fromKeptSums.
bool baseRowsOf(Connection& db, const std::vector<Period>& spending,
                const std::vector<Period>& summaries, const CurrencyCode& base,
                PeriodFigures& figures) {
  if (db.prepare(detail::kKeptCategoryDoubt).step()) return false;
  for (const bool isSpending : {true, false}) {
    const std::vector<Period>& periods = isSpending ? spending : summaries;
    for (std::size_t i = 0; i < periods.size(); ++i)
      if (!eachBaseRowOf(
              db, periods[i], base,
              [&](std::string_view, std::string_view categoryID, std::string_view currency,
                  std::int64_t total, std::int64_t magnitude, std::int64_t entries) {
                return figures.addTo(isSpending, i, categoryID, currency, total, magnitude,
                                     entries);
              }))
        return false;
  }
  return true;
}

detail::ConvertedDaysMemo::Periods textsOf(const std::vector<Period>& periods) {
  detail::ConvertedDaysMemo::Periods texts;
  for (const auto& [from, to] : periods) texts.emplace_back(from.isoString(), to.isoString());
  return texts;
}

// fromKeptSums with the other currencies' figures from `converted`, which
// keeps them converted between reads. False as fromKeptSums, and where
// `converted` declines.
bool fromConvertedDays(Connection& db, const std::string& first, const std::string& last,
                       const std::vector<Period>& spending, const std::vector<Period>& summaries,
                       const CurrencyCode& base, const detail::ByText<StoredCategory>& stored,
                       PeriodFigures& figures, detail::ConvertedDaysMemo& converted,
                       const detail::OtherDaysMemo::Ticket& ticket) {
  if (!baseRowsOf(db, spending, summaries, base, figures)) return false;
  // The moved refunds of the base currency go with its rows, the others
  // with their days.
  std::vector<detail::ConvertedDaysMemo::Moved> moved;
  if (!eachMovedRefundEntry(db, first, last, [&](const MovedRefundEntry& entry) {
        const std::int64_t size = entry.amount < 0 ? -entry.amount : entry.amount;
        if (entry.currency == base.code())
          return figures.add(entry.own, entry.categoryID, entry.currency, -entry.amount, size,
                             -1) &&
                 figures.add(entry.purchase, entry.categoryID, entry.currency, entry.amount, size,
                             1);
        moved.push_back({std::string(entry.own), std::string(entry.categoryID),
                         std::string(entry.currency), -entry.amount, size, -1});
        moved.push_back({std::string(entry.purchase), std::string(entry.categoryID),
                         std::string(entry.currency), entry.amount, size, 1});
        return true;
      }))
    return false;
  detail::ConvertedDaysMemo::Categories categories;
  for (const auto& [id, category] : stored)
    categories.emplace(id, detail::ConvertedDaysMemo::Category{category.kind, category.kindIsText});
  std::optional<detail::ConvertedDaysMemo::Figures> other =
      converted.read(db, ticket, base, first, last, textsOf(spending), textsOf(summaries),
                     categories, std::move(moved));
  return other && figures.take(std::move(*other));
}

// Adds each period's entries from the kept sums: `base` a few rows a month
// whatever the ledger holds, every other currency by day in one read
// (`first` to `last` holding every period); then moves each refund of a
// live purchase from its own day to the purchase's. False where the sums
// are not kept as a save keeps them, or a row is not stored as the walk of
// the entries would take it: the entries then answer.
bool fromKeptSums(Connection& db, const std::string& first, const std::string& last,
                  const std::vector<Period>& spending, const std::vector<Period>& summaries,
                  const CurrencyCode& base, PeriodFigures& figures,
                  detail::OtherDaysMemo& otherDays, const detail::OtherDaysMemo::Ticket& ticket) {
  if (!baseRowsOf(db, spending, summaries, base, figures)) return false;
  if (!otherDays.each(
          db, ticket, base, first, last,
          [&](std::string_view day, std::string_view categoryID, std::string_view currency,
              std::int64_t total, std::int64_t magnitude, std::int64_t entries) {
            return figures.add(day, categoryID, currency, total, magnitude, entries);
          }))
    return false;

  return eachMovedRefundEntry(db, first, last, [&](const MovedRefundEntry& entry) {
    const std::int64_t size = entry.amount < 0 ? -entry.amount : entry.amount;
    return figures.add(entry.own, entry.categoryID, entry.currency, -entry.amount, size, -1) &&
           figures.add(entry.purchase, entry.categoryID, entry.currency, entry.amount, size, 1);
  });
}

// Walks the categorised entries of the live transactions that count from
// `first` to `last` (texts) into `figures`, when given, and into
// `merchants` the merchants' entries from `merchantTexts`. False where the
// walk cannot promise the grouped statements' answers.
bool walkEntries(Connection& db, const std::string& first, const std::string& last,
                 const detail::ByText<StoredCategory>& stored, PeriodFigures* figures,
                 const std::optional<PeriodTexts>& merchantTexts, MerchantSpending& merchants,
                 const CurrencyCode& base) {
  const std::string valuationText(toText(CategoryKind::valuation));
  Statement rows = db.prepare(entriesOfRangeSQL());
  rows.bind(2, first).bind(3, last);
  auto typeOf = [&](int column) { return sqlite3_column_type(rows.handle(), column); };
  auto isText = [&](int column) { return typeOf(column) == SQLITE_TEXT; };
  __int128 merchantSizes = 0;
  while (rows.step()) {
    // Values of another type are compared and summed as only the engine
    // does.
    if (!isText(0) || !isText(1) || !isText(2) || typeOf(3) != SQLITE_INTEGER) return false;
    const std::string_view day = rows.textView(0), categoryID = rows.textView(1);
    const std::string_view currency = rows.textView(2);
    const std::int64_t amount = rows.int64(3);
    const __int128 size = amount < 0 ? -static_cast<__int128>(amount) : amount;
    if (figures && !figures->add(day, categoryID, currency, amount, size, 1)) return false;
    if (!merchantTexts || !merchantTexts->contains(day)) continue;
    // The merchants leave out valuations only: an entry of a category not
    // stored counts for them.
    auto category = stored.find(categoryID);
    if (category != stored.end()) {
      if (!category->second.kindIsText) return false;
      if (category->second.kind == valuationText) continue;
    }
    if (!isText(4) || !(isText(5) || typeOf(5) == SQLITE_NULL)) return false;
    merchantSizes += size;
    if (merchantSizes > INT64_MAX) return false;
    merchants.add(isText(5) ? std::optional(rows.textView(5)) : std::nullopt, rows.textView(4),
                  currency, currency == base.code() ? std::string_view() : day, amount);
  }
  return true;
}

}  // namespace

std::optional<SqlReportRepository::SpendingAndSummaries> SqlReportRepository::spendingAndSummaries(
    const std::vector<std::pair<CalendarDate, CalendarDate>>& spending,
    const std::vector<std::pair<CalendarDate, CalendarDate>>& summaries, const CurrencyCode& base,
    const std::optional<MerchantsAsked>& merchants) {
  if (spending.empty() && summaries.empty() && !merchants) return SpendingAndSummaries{};
  std::optional<CalendarDate> first, last;
  auto reach = [&](const std::pair<CalendarDate, CalendarDate>& period) {
    if (!first || period.first < *first) first = period.first;
    if (!last || period.second > *last) last = period.second;
  };
  for (const auto* periods : {&spending, &summaries})
    for (const auto& period : *periods) reach(period);
  if (merchants) reach(merchants->period);
  // Taken before the read, whose snapshot holds every commit it counts.
  const detail::OtherDaysMemo::Ticket ticket = detail::OtherDaysMemo::ticket(database.writer());
  return database.writer().read([&](Connection& db) -> std::optional<SpendingAndSummaries> {
    try {
      const detail::ByText<StoredCategory> stored = storedCategories(db);
      std::optional<PeriodTexts> merchantTexts;
      if (merchants) merchantTexts.emplace(merchants->period);
      const std::string firstText = first->isoString(), lastText = last->isoString();

      // The periods from the kept sums and the merchants from their own
      // walk; else one walk of every entry for all.
      std::optional<PeriodFigures> figures;
      figures.emplace(spending, summaries, stored, base);
      MerchantSpending merchantSpending;
      bool walked = false;
      bool kept = fromConvertedDays(db, firstText, lastText, spending, summaries, base, stored,
                                    *figures, *convertedDaysMemo_, ticket);
      if (!kept) {
        figures.emplace(spending, summaries, stored, base);
        kept = fromKeptSums(db, firstText, lastText, spending, summaries, base, *figures,
                            *otherDaysMemo_, ticket);
      }
      if (kept) {
        walked = !merchants || walkEntries(db, merchantTexts->first, merchantTexts->last, stored,
                                           nullptr, merchantTexts, merchantSpending, base);
      }
      if (!walked) {
        figures.emplace(spending, summaries, stored, base);
        merchantSpending = MerchantSpending();
        if (!walkEntries(db, firstText, lastText, stored, &*figures, merchantTexts,
                         merchantSpending, base))
          return std::nullopt;
      }

      // Every figure's rows in one set of sums, for one load of the rates.
      detail::BucketedSums sums(base, "category");
      std::size_t groups = 0;
      figures->emit(sums, groups);
      detail::MerchantBuckets merchantBuckets;
      const std::size_t merchantFirst = groups;
      if (merchants) {
        if (!merchantSpending.emit(db, merchantBuckets, sums, merchantFirst)) return std::nullopt;
        groups += merchantBuckets.size();
      }
      std::vector<CurrencyRollup::Accumulator> totals = sums.fold(db, groups);

      SpendingAndSummaries out;
      figures->outcomes(totals, summaries, out);
      if (merchants)
        out.merchants =
            merchantBuckets.outcome(totals.data() + merchantFirst, base, merchants->limit);
      return out;
    } catch (const std::exception&) {
      // The reads one by one give their own first error; a failure of the
      // file or the engine passes.
      rethrowOutsideFailure();
      return std::nullopt;
    }
  });
}

}  // namespace coffer
