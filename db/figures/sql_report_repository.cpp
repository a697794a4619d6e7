// SqlReportRepository: totals per category, per month and of a period.
#include "db/figures/sql_report_repository.h"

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
#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/figures/dated_entries_internal.h"
#include "db/figures/report_figures_internal.h"
#include "db/kept/kept_sums_internal.h"

namespace coffer {

void detail::mergeUnconvertible(const CurrencyCodeSet& from, CurrencyCodeSet& into) {
  into.insert(from.begin(), from.end());
}

void detail::BucketedSums::add(std::size_t group, std::string_view currency,
                               std::string_view bucket, std::int64_t total) {
  Row row{group, CurrencyCode(currency), std::nullopt, total};
  if (row.currency != base_) {
    row.day = CalendarDate::fromISOString(bucket);
    if (!row.day)
      throw CofferDBError(CofferDBError::CorruptRow{table_, std::string(bucket), "date"});
    reach_.include(row.currency, *row.day);
  }
  rows_.push_back(std::move(row));
}

std::vector<CurrencyRollup::Accumulator> detail::BucketedSums::fold(Connection& db,
                                                                    std::size_t groups) const {
  const CurrencyRollup rollup = CurrencyRollup::load(db, base_, reach_);
  std::vector<CurrencyRollup::Accumulator> sums(groups);
  for (const Row& row : rows_) rollup.add(Money(row.total, row.currency), row.day, sums[row.group]);
  return sums;
}

namespace {

using detail::CategoryGroups;
using detail::CategoryRow;
using detail::eachMovedRefundEntry;
using detail::isStoredDay;
using detail::MovedRefundEntry;

// Orders (kind, currency, day) keys alike whether the day is owned or viewed.
struct DayKeyLess {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return std::tuple(std::get<0>(a), std::get<1>(a), std::string_view(std::get<2>(a))) <
           std::tuple(std::get<0>(b), std::get<1>(b), std::string_view(std::get<2>(b)));
  }
};

// The live transactions of a range, each on its own date; binds ?2 and ?3
// like kPurchaseDatedTransactions.
constexpr const char* kOwnDatedTransactions =
    "SELECT t.id AS tid, t.date AS day FROM ledgerTransaction t\n"
    "  WHERE t.date >= ?2 AND t.date <= ?3 AND t.deletedAt IS NULL";

// ?1 base code, ?2 and ?3 the range, ?4 the kind's text.
std::string categoryTotalsSQL(const char* transactions) {
  return std::string(
             "SELECT c.id AS categoryId, c.name AS name, c.colorIndex AS colorIndex,\n"
             "  e.currency AS curr, CASE WHEN e.currency = ?1 THEN '' ELSE x.day END AS "
             "rateBucket,\n"
             "  SUM(e.amountMinor) AS total\n"
             "FROM (") +
         transactions +
         ") x\n"
         "JOIN entry e ON e.transactionId = x.tid\n"
         "JOIN category c ON c.id = e.categoryId\n"
         "WHERE e.categoryId >= '' AND c.kind = ?4\n"
         "GROUP BY c.id, c.name, c.colorIndex, curr, rateBucket";
}

// The kind, currency, date and amount of each categorised entry of a short
// period, ?1 to ?2: its transactions by date, then their entries, rather
// than every entry of the ledger.
constexpr const char* kMonthFlowEntriesByDate =
    "SELECT c.kind, e.currency, t.date, e.amountMinor\n"
    "FROM ledgerTransaction t INDEXED BY idx_transaction_date\n"
    "CROSS JOIN entry e INDEXED BY idx_entry_transaction ON e.transactionId = t.id\n"
    "JOIN category c ON c.id = e.categoryId\n"
    "WHERE e.categoryId IS NOT NULL AND t.deletedAt IS NULL AND t.date >= ?1 AND t.date <= ?2";

// Up to this many months, reading by date costs less than reading every
// entry.
constexpr std::int64_t kMonthsReadByDate = 24;
// The same for category totals, in days: a year by date costs about half
// of the merged read.
constexpr std::int64_t kDaysReadByDate = 731;

// ?1 base code, ?2 and ?3 the range.
std::string periodSummarySQL() {
  return std::string(
             "SELECT c.kind AS kind, e.currency AS curr,\n"
             "  CASE WHEN e.currency = ?1 THEN '' ELSE x.day END AS rateBucket,\n"
             "  SUM(e.amountMinor) AS total\n"
             "FROM (") +
         detail::kPurchaseDatedTransactions +
         ") x\n"
         "JOIN entry e ON e.transactionId = x.tid\n"
         "JOIN category c ON c.id = e.categoryId\n"
         "WHERE e.categoryId IS NOT NULL\n"
         "GROUP BY c.kind, curr, rateBucket";
}

// The rows of the grouped statement, as `sums` (grouped by category) and
// the categories in the order they first came.
struct CategoryRows {
  std::vector<CategoryRow> categories;
  detail::BucketedSums sums;
};

CategoryRows rowsByDate(Connection& db, CategoryKind kind, const CalendarDate& from,
                        const CalendarDate& to, const CurrencyCode& base) {
  Statement rows = db.prepare(categoryTotalsSQL(
      kind == CategoryKind::expense ? detail::kPurchaseDatedTransactions : kOwnDatedTransactions));
  rows.bind(1, base.code()).bind(2, from.isoString()).bind(3, to.isoString());
  rows.bind(4, std::string(toText(kind)));

  CategoryRows out{{}, detail::BucketedSums(base, "category")};
  std::unordered_map<std::string, std::size_t> index;
  while (rows.step()) {
    std::string id(rows.textView(0));
    auto [found, fresh] = index.try_emplace(id, out.categories.size());
    if (fresh)
      out.categories.push_back({std::move(id), std::string(rows.textView(1)), rows.int64(2)});
    out.sums.add(found->second, rows.textView(3), rows.textView(4), rows.int64(5));
  }
  return out;
}

// The same rows as rowsByDate, in the same order, grouped here: the
// engine's grouping sort costs several times the passes themselves.
CategoryRows rowsMerged(Connection& db, CategoryKind kind, const CalendarDate& from,
                        const CalendarDate& to, const CurrencyCode& base) {
  CategoryGroups groups;
  Statement stored = db.prepare("SELECT id, name, colorIndex FROM category WHERE kind = ?1");
  stored.bind(1, std::string(toText(kind)));
  while (stored.step()) groups.category(stored.textView(0), stored.textView(1), stored.int64(2));

  const std::string first = from.isoString(), last = to.isoString();
  detail::DatedEntries entries(db, kind == CategoryKind::expense);
  while (entries.next()) {
    const std::string_view day = entries.day();
    if (day < first || day > last) continue;
    auto category = groups.find(entries.categoryID());
    if (!category) continue;
    const std::string_view currency = entries.currency();
    groups.add(*category, currency, currency == base.code() ? std::string_view() : day,
               entries.amountMinor());
  }

  CategoryRows out{{}, detail::BucketedSums(base, "category")};
  groups.emit(out.categories, out.sums, 0);
  return out;
}

// The same rows as rowsMerged from the kept sums instead of every entry:
// whole months in `base` from the month sums, the days at the period's
// ends and every other currency from the day sums, and for spending each
// refund of a live purchase moved from its own day to the purchase's.
// Nothing where the walk must decide: a kept row unlike what the triggers
// write, an entry or a purchase's day not in stored form, or sums whose
// amounts' sizes together could leave the 64-bit range in some order.
std::optional<CategoryRows> rowsKept(Connection& db, CategoryKind kind, const CalendarDate& from,
                                     const CalendarDate& to, const CurrencyCode& base) {
  if (from > to || db.prepare(detail::kKeptCategoryDoubt).step()) return std::nullopt;
  CategoryGroups groups;
  Statement stored = db.prepare("SELECT id, name, colorIndex FROM category WHERE kind = ?1");
  stored.bind(1, std::string(toText(kind)));
  while (stored.step()) groups.category(stored.textView(0), stored.textView(1), stored.int64(2));

  __int128 magnitude = 0;
  // Columns as kKeptCategoryMonths gives them; month rows of the base
  // currency go to its one bucket, day rows elsewhere to their day's.
  auto read = [&](const char* sql, const std::string& first, const std::string& last) {
    return detail::eachKeptCategoryRow(
        db, sql, base, first, last,
        [&](std::string_view bucket, std::string_view categoryID, std::string_view currency,
            std::int64_t total, std::int64_t size, std::int64_t entries) {
          magnitude += size;
          if (magnitude > INT64_MAX) return false;
          const std::optional<std::size_t> category = groups.find(categoryID);
          if (category)
            groups.add(*category, currency, currency == base.code() ? std::string_view() : bucket,
                       total, entries);
          return true;
        });
  };

  const std::string first = from.isoString(), last = to.isoString();
  const YearMonth firstWhole = from.day == 1 ? YearMonth::of(from) : YearMonth::of(from).next();
  const YearMonth lastWhole =
      to == YearMonth::of(to).lastDay() ? YearMonth::of(to) : YearMonth::of(to).previous();
  if (firstWhole <= lastWhole) {
    const std::string wholeFirst = firstWhole.firstDay().isoString(),
                      wholeLast = lastWhole.lastDay().isoString();
    if (!read(detail::kKeptCategoryMonths, firstWhole.isoString(), lastWhole.isoString()) ||
        (first < wholeFirst && !read(detail::kKeptCategoryDays, first,
                                     firstWhole.firstDay().addingDays(-1).isoString())) ||
        (wholeLast < last &&
         !read(detail::kKeptCategoryDays, lastWhole.lastDay().addingDays(1).isoString(), last)))
      return std::nullopt;
  } else if (!read(detail::kKeptCategoryDays, first, last)) {
    return std::nullopt;
  }
  if (!read(detail::kKeptCategoryOtherDays, first, last)) return std::nullopt;

  // Spending counts a refund on its purchase's day.
  if (kind == CategoryKind::expense &&
      !detail::eachMovedRefundEntry(db, first, last, [&](const detail::MovedRefundEntry& entry) {
        const std::optional<std::size_t> category = groups.find(entry.categoryID);
        if (!category) return true;
        const bool isBase = entry.currency == base.code();
        if (entry.own >= first && entry.own <= last)
          groups.add(*category, entry.currency, isBase ? std::string_view() : entry.own,
                     -entry.amount, -1);
        if (entry.purchase >= first && entry.purchase <= last) {
          magnitude += entry.amount < 0 ? -static_cast<__int128>(entry.amount) : entry.amount;
          if (magnitude > INT64_MAX) return false;
          groups.add(*category, entry.currency, isBase ? std::string_view() : entry.purchase,
                     entry.amount, 1);
        }
        return true;
      }))
    return std::nullopt;

  CategoryRows out{{}, detail::BucketedSums(base, "category")};
  groups.emit(out.categories, out.sums, 0);
  return out;
}

}  // namespace

void detail::addToSum(std::int64_t& total, std::int64_t amount) {
  auto sum = checkedAdd(total, amount);
  if (!sum) throw MoneyError(MoneyError::AmountOutOfBounds{});
  total = *sum;
}

detail::TotalsRead detail::totalsReadFor(const CalendarDate& from, const CalendarDate& to) {
  return from.days(to) < kDaysReadByDate ? TotalsRead::byDate : TotalsRead::merged;
}

AggregateOutcome<std::vector<CategorySpend>> detail::categoryOutcome(
    std::vector<CategoryRow>& categories, const CurrencyRollup::Accumulator* totals, bool expense,
    const CurrencyCode& base) {
  AggregateOutcome<std::vector<CategorySpend>> outcome;
  for (std::size_t i = 0; i < categories.size(); ++i) {
    detail::mergeUnconvertible(totals[i].unconvertible, outcome.unconvertible);
    std::int64_t signedTotal = totals[i].minorUnits;
    if (!expense) {
      auto negated = checkedNegate(signedTotal);
      if (!negated) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(signedTotal)});
      signedTotal = *negated;
    }
    if (signedTotal <= 0) continue;
    auto id = Uuid::parse(categories[i].id);
    if (!id) throw CofferDBError(CofferDBError::CorruptRow{"category", categories[i].id, "id"});
    outcome.value.push_back(CategorySpend{.categoryID = *id,
                                          .name = std::move(categories[i].name),
                                          .colorIndex = categories[i].colorIndex,
                                          .total = Money(signedTotal, base)});
  }
  std::sort(outcome.value.begin(), outcome.value.end(),
            [](const CategorySpend& a, const CategorySpend& b) {
              if (a.total.minorUnits != b.total.minorUnits)
                return a.total.minorUnits > b.total.minorUnits;
              return a.name < b.name;
            });
  return outcome;
}

AggregateOutcome<std::vector<CategorySpend>> detail::categoryTotals(
    Connection& db, CategoryKind kind, const CalendarDate& from, const CalendarDate& to,
    const CurrencyCode& base, TotalsRead read) {
  std::optional<CategoryRows> kept;
  if (read != TotalsRead::byDate) kept = rowsKept(db, kind, from, to, base);
  if (read == TotalsRead::kept) read = totalsReadFor(from, to);
  CategoryRows rows = kept                         ? std::move(*kept)
                      : read == TotalsRead::byDate ? rowsByDate(db, kind, from, to, base)
                                                   : rowsMerged(db, kind, from, to, base);
  const std::vector<CurrencyRollup::Accumulator> totals =
      rows.sums.fold(db, rows.categories.size());
  return categoryOutcome(rows.categories, totals.data(), kind == CategoryKind::expense, base);
}

namespace {

// -minorUnits, as income is stored below zero.
Money incomeOf(const CurrencyRollup::Accumulator* sum, const CurrencyCode& base) {
  if (sum == nullptr) return Money(0, base);
  auto negated = checkedNegate(sum->minorUnits);
  if (!negated) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(sum->minorUnits)});
  return Money(*negated, base);
}

Money expenseOf(const CurrencyRollup::Accumulator* sum, const CurrencyCode& base) {
  return Money(sum == nullptr ? 0 : sum->minorUnits, base);
}

}  // namespace

AggregateOutcome<std::vector<CategorySpend>> SqlReportRepository::spendingByCategory(
    const CalendarDate& from, const CalendarDate& to, const CurrencyCode& base) {
  return database.writer().read([&](Connection& db) {
    return detail::categoryTotals(db, CategoryKind::expense, from, to, base,
                                  detail::TotalsRead::kept);
  });
}

AggregateOutcome<std::vector<CategorySpend>> SqlReportRepository::incomeByCategory(
    const CalendarDate& from, const CalendarDate& to, const CurrencyCode& base) {
  return database.writer().read([&](Connection& db) {
    return detail::categoryTotals(db, CategoryKind::income, from, to, base,
                                  detail::TotalsRead::kept);
  });
}

namespace {

// Month flows being added up: per kind, currency as stored, month and rate
// bucket (empty for the base code exactly as stored, else the day).
class MonthFlowSums {
 public:
  explicit MonthFlowSums(CurrencyCode base) : base_(std::move(base)) {}

  // Throws MoneyError AmountOutOfBounds when a group's sum leaves the int64
  // range.
  void add(std::string_view kind, std::string_view currency, std::string_view day,
           std::int64_t amount) {
    key_.assign(kind).push_back('\0');
    key_.append(currency).push_back('\0');
    key_.append(day.substr(0, 7)).push_back('\0');
    if (currency != base_.code()) key_.append(day);
    std::int64_t& total = grouped_[key_];
    auto sum = checkedAdd(total, amount);
    if (!sum) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(total)});
    total = *sum;
  }

  // Each of `months`, converted with the rates its sums use, loaded on `db`.
  AggregateOutcome<std::vector<MonthFlow>> flows(Connection& db,
                                                 const std::vector<YearMonth>& months) const {
    // Month text and kind text to their group.
    detail::BucketedSums sums(base_, "ledgerTransaction");
    std::map<std::pair<std::string, std::string>, std::size_t, std::less<>> groups;
    for (const auto& [text, total] : grouped_) {
      std::string_view rest = text;
      auto field = [&] {
        std::string_view part = rest.substr(0, rest.find('\0'));
        rest.remove_prefix(std::min(rest.size(), part.size() + 1));
        return part;
      };
      std::string_view kind = field(), currency = field(), month = field(), bucket = rest;
      auto found =
          groups.try_emplace(std::make_pair(std::string(month), std::string(kind)), groups.size())
              .first;
      sums.add(found->second, currency, bucket, total);
    }
    const std::vector<CurrencyRollup::Accumulator> totals = sums.fold(db, groups.size());

    AggregateOutcome<std::vector<MonthFlow>> outcome;
    for (const auto& sum : totals)
      detail::mergeUnconvertible(sum.unconvertible, outcome.unconvertible);
    auto sumOf = [&](const std::string& month,
                     const char* kind) -> const CurrencyRollup::Accumulator* {
      auto found = groups.find(std::make_pair(month, std::string(kind)));
      return found == groups.end() ? nullptr : &totals[found->second];
    };
    outcome.value.reserve(months.size());
    for (const YearMonth& month : months) {
      const std::string text = month.isoString();
      outcome.value.push_back(MonthFlow{.month = month,
                                        .income = incomeOf(sumOf(text, "income"), base_),
                                        .expense = expenseOf(sumOf(text, "expense"), base_)});
    }
    return outcome;
  }

 private:
  CurrencyCode base_;
  std::unordered_map<std::string, std::int64_t> grouped_;
  std::string key_;
};

}  // namespace

namespace {
std::optional<MonthFlowSums> monthFlowsKept(Connection& db, const std::vector<YearMonth>& months,
                                            const CurrencyCode& base);
}  // namespace

AggregateOutcome<std::vector<MonthFlow>> SqlReportRepository::monthFlows(
    const std::vector<YearMonth>& months, const CurrencyCode& base) {
  if (months.empty()) return {};
  return database.writer().read([&](Connection& db) {
    const CalendarDate first = months.front().firstDay();
    const CalendarDate last = months.back().lastDay();
    // The kept sums hold a few rows a month whatever the span; the entries
    // are read only where those cannot be trusted.
    if (std::optional<MonthFlowSums> kept = monthFlowsKept(db, months, base))
      return kept->flows(db, months);
    const bool byDate = first.days(last) < kMonthsReadByDate * 31;
    MonthFlowSums sums(base);
    const std::string firstText = first.isoString(), lastText = last.isoString();
    if (byDate) {
      Statement rows = db.prepare(kMonthFlowEntriesByDate);
      rows.bind(1, firstText).bind(2, lastText);
      while (rows.step())
        sums.add(rows.textView(0), rows.textView(1), rows.textView(2), rows.int64(3));
    } else {
      detail::ByText<std::string> kinds;
      Statement categories = db.prepare("SELECT id, kind FROM category");
      while (categories.step()) kinds.emplace(categories.textView(0), categories.textView(1));
      detail::DatedEntries entries(db, false);
      while (entries.next()) {
        if (entries.day() < firstText || entries.day() > lastText) continue;
        auto kind = kinds.find(entries.categoryID());
        if (kind == kinds.end()) continue;
        sums.add(kind->second, entries.currency(), entries.day(), entries.amountMinor());
      }
    }
    return sums.flows(db, months);
  });
}

namespace {

// One row of periodSummarySQL: the kind, the currency as stored, the rate
// bucket and the sum.
struct SummaryRow {
  std::string kind;
  std::string currency;
  std::string bucket;
  std::int64_t total = 0;
  // The sum left the 64-bit range, which fails the statement at this row.
  bool overflowed = false;
};

// The rows of periodSummarySQL in its order, added up here from every
// categorised entry of a live transaction (refunds on their live
// purchase's date); nothing when an amount is not stored as an integer,
// which only the engine's own sum adds as it does.
// The months a summary's walk adds up too: each entry of a live transaction
// whose own date falls from `first` to `last` (texts), by kind; the first
// error of their sums is kept, to be thrown once the summary is made.
struct MonthsAlong {
  MonthFlowSums sums;
  std::string first;
  std::string last;
  std::optional<MoneyError> error;
};

// The kinds stored for categories, each once, and each category's kind by
// its number among them.
struct CategoryKinds {
  std::vector<std::string> texts;
  detail::ByText<std::size_t> ofCategory;
};
CategoryKinds categoryKinds(Connection& db) {
  CategoryKinds out;
  Statement categories = db.prepare("SELECT id, kind FROM category");
  while (categories.step()) {
    const std::string_view kind = categories.textView(1);
    auto known = std::find(out.texts.begin(), out.texts.end(), kind);
    if (known == out.texts.end()) known = out.texts.emplace(out.texts.end(), kind);
    out.ofCategory.emplace(categories.textView(0),
                           static_cast<std::size_t>(known - out.texts.begin()));
  }
  return out;
}

// The sums monthFlows adds up over many months, from the kept sums instead
// of every entry: `base` by month, every other currency by day, each entry
// on its own day. Nothing where the walk must decide: a kept row unlike what
// the triggers write, or sums whose amounts' sizes together could leave the
// 64-bit range in some order.
std::optional<MonthFlowSums> monthFlowsKept(Connection& db, const std::vector<YearMonth>& months,
                                            const CurrencyCode& base) {
  if (db.prepare(detail::kKeptCategoryDoubt).step()) return std::nullopt;
  const CategoryKinds kinds = categoryKinds(db);
  MonthFlowSums sums(base);
  __int128 magnitude = 0;
  auto read = [&](const char* sql, const std::string& first, const std::string& last) {
    return detail::eachKeptCategoryRow(
        db, sql, base, first, last,
        [&](std::string_view bucket, std::string_view category, std::string_view currency,
            std::int64_t total, std::int64_t size, std::int64_t) {
          magnitude += size;
          if (magnitude > INT64_MAX) return false;
          auto kind = kinds.ofCategory.find(category);
          if (kind != kinds.ofCategory.end())
            sums.add(kinds.texts[kind->second], currency, bucket, total);
          return true;
        });
  };
  if (!read(detail::kKeptCategoryMonths, months.front().isoString(), months.back().isoString()) ||
      !read(detail::kKeptCategoryOtherDays, months.front().firstDay().isoString(),
            months.back().lastDay().isoString()))
    return std::nullopt;
  return sums;
}

std::optional<std::vector<SummaryRow>> summaryRowsMerged(Connection& db, const CalendarDate& from,
                                                         const CalendarDate& to,
                                                         const CurrencyCode& base,
                                                         MonthsAlong* months = nullptr) {
  // Each category's kind by number, among the few kinds stored.
  const CategoryKinds categoryKind = categoryKinds(db);
  const std::vector<std::string>& kindTexts = categoryKind.texts;
  const detail::ByText<std::size_t>& kinds = categoryKind.ofCategory;

  const std::string first = from.isoString(), last = to.isoString();
  // The rows by kind and currency number; a foreign currency's per day.
  std::vector<std::string> currencies;
  std::vector<std::unordered_map<std::size_t, SummaryRow>> rowsOf(kindTexts.size());
  std::map<std::tuple<std::size_t, std::size_t, std::string>, SummaryRow, DayKeyLess> foreign;
  std::size_t lastCurrency = 0;
  auto add = [](SummaryRow& row, std::int64_t amount) {
    if (row.overflowed) return;
    const auto sum = checkedAdd(row.total, amount);
    if (sum) {
      row.total = *sum;
    } else {
      row.overflowed = true;
    }
  };
  detail::DatedEntries entries(db, true);
  while (entries.next()) {
    if (months != nullptr && !months->error) {
      const std::string_view own = entries.ownDay();
      if (own >= months->first && own <= months->last) {
        auto kind = kinds.find(entries.categoryID());
        try {
          if (kind != kinds.end())
            months->sums.add(kindTexts[kind->second], entries.currency(), own,
                             entries.amountMinor());
        } catch (const MoneyError& error) {
          months->error = error;
        }
      }
    }
    const std::string_view day = entries.day();
    if (day < first || day > last) continue;
    auto kind = kinds.find(entries.categoryID());
    if (kind == kinds.end()) continue;
    if (!entries.dayIsText() || !entries.categoryIsText() || !entries.currencyIsText() ||
        !entries.amountIsInteger())
      return std::nullopt;
    const std::string_view currency = entries.currency();
    if (lastCurrency >= currencies.size() || currencies[lastCurrency] != currency) {
      auto known = std::find(currencies.begin(), currencies.end(), currency);
      if (known == currencies.end()) known = currencies.emplace(currencies.end(), currency);
      lastCurrency = static_cast<std::size_t>(known - currencies.begin());
    }
    const std::string& kindText = kindTexts[kind->second];
    if (currency == base.code()) {
      auto [row, fresh] = rowsOf[kind->second].try_emplace(lastCurrency);
      if (fresh) row->second = SummaryRow{kindText, std::string(currency), {}, 0, false};
      add(row->second, entries.amountMinor());
      continue;
    }
    auto row = foreign.find(std::tuple(kind->second, lastCurrency, day));
    if (row == foreign.end())
      row = foreign
                .emplace(std::tuple(kind->second, lastCurrency, std::string(day)),
                         SummaryRow{kindText, std::string(currency), std::string(day), 0, false})
                .first;
    add(row->second, entries.amountMinor());
  }
  std::vector<SummaryRow> rows;
  for (auto& byCurrency : rowsOf)
    for (auto& [currency, row] : byCurrency) rows.push_back(std::move(row));
  for (auto& [key, row] : foreign) rows.push_back(std::move(row));
  std::sort(rows.begin(), rows.end(), [](const SummaryRow& a, const SummaryRow& b) {
    return std::tie(a.kind, a.currency, a.bucket) < std::tie(b.kind, b.currency, b.bucket);
  });
  return rows;
}

// Orders (kind, currency, day) keys alike whether their texts are owned or
// viewed.
struct KeptKeyLess {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return std::tuple(std::get<0>(a), std::string_view(std::get<1>(a)),
                      std::string_view(std::get<2>(a))) <
           std::tuple(std::get<0>(b), std::string_view(std::get<1>(b)),
                      std::string_view(std::get<2>(b)));
  }
};

// The rows summaryRowsMerged gives, and the months it adds up along, from
// the kept sums instead of every entry: whole months in `base` from the
// month sums, the days at the period's ends and every other currency from
// the day sums, and each refund of a live purchase moved from its own day
// to the purchase's. Nothing, leaving `months` untouched, when the walk
// must decide: an entry not in stored form, a kept row unlike what the
// triggers write, a purchase's day not in stored form, or sums whose
// amounts' sizes together could leave the 64-bit range in some order.
std::optional<std::vector<SummaryRow>> summaryRowsKept(Connection& db, const CalendarDate& from,
                                                       const CalendarDate& to,
                                                       const CurrencyCode& base,
                                                       MonthsAlong* months = nullptr) {
  if (db.prepare(detail::kKeptCategoryDoubt).step()) return std::nullopt;
  const CategoryKinds categoryKind = categoryKinds(db);
  const std::vector<std::string>& kindTexts = categoryKind.texts;
  const detail::ByText<std::size_t>& kinds = categoryKind.ofCategory;

  // A summary row's sum and how many entries it holds.
  struct Sum {
    std::int64_t total = 0;
    std::int64_t entries = 0;
  };
  std::vector<Sum> baseSums(kindTexts.size());
  // By kind, currency text and day.
  std::map<std::tuple<std::size_t, std::string, std::string>, Sum, KeptKeyLess> foreign;
  // Every partial sum of any group, in any order, is within this.
  __int128 magnitude = 0;
  auto sumOf = [&](std::size_t kind, std::string_view currency, std::string_view day) -> Sum& {
    if (currency == base.code()) return baseSums[kind];
    auto found = foreign.find(std::tuple(kind, currency, day));
    if (found == foreign.end())
      found =
          foreign.emplace(std::tuple(kind, std::string(currency), std::string(day)), Sum{}).first;
    return found->second;
  };

  // Reads the kept rows of `rows`, each with its kind, into `use`; false at
  // a row the triggers would not write or past the bound.
  auto each = [&](Statement& rows, auto&& use) {
    auto type = [&](int column) { return sqlite3_column_type(rows.handle(), column); };
    while (rows.step()) {
      if (type(0) != SQLITE_TEXT || type(1) != SQLITE_TEXT || type(2) != SQLITE_TEXT ||
          type(3) != SQLITE_INTEGER || type(4) != SQLITE_INTEGER || type(5) != SQLITE_INTEGER ||
          rows.int64(4) < 0 || rows.int64(5) < 1)
        return false;
      magnitude += rows.int64(4);
      if (magnitude > INT64_MAX) return false;
      auto kind = kinds.find(rows.textView(1));
      if (kind == kinds.end()) continue;
      use(kind->second, rows.textView(2), rows.textView(0), rows.int64(3), rows.int64(5));
    }
    return true;
  };
  auto intoSummary = [&](std::size_t kind, std::string_view currency, std::string_view bucket,
                         std::int64_t total, std::int64_t entries) {
    Sum& sum = sumOf(kind, currency, bucket);
    sum.total += total;
    sum.entries += entries;
  };
  auto read = [&](const char* sql, const std::string& currency, const std::string& first,
                  const std::string& last, auto&& use) {
    if (first > last) return true;
    Statement rows = db.prepare(sql);
    rows.bindAll(currency, first, last);
    return each(rows, use);
  };

  // The base currency by whole months where the period holds them, by day
  // at its ends; every other currency by day.
  const std::string first = from.isoString(), last = to.isoString();
  const YearMonth firstWhole = from.day == 1 ? YearMonth::of(from) : YearMonth::of(from).next();
  const YearMonth lastWhole =
      to == YearMonth::of(to).lastDay() ? YearMonth::of(to) : YearMonth::of(to).previous();
  if (from <= to && firstWhole <= lastWhole) {
    const std::string wholeFirst = firstWhole.firstDay().isoString(),
                      wholeLast = lastWhole.lastDay().isoString();
    if (!read(detail::kKeptCategoryMonths, base.code(), firstWhole.isoString(),
              lastWhole.isoString(), intoSummary) ||
        (first < wholeFirst &&
         !read(detail::kKeptCategoryDays, base.code(), first,
               firstWhole.firstDay().addingDays(-1).isoString(), intoSummary)) ||
        (wholeLast < last &&
         !read(detail::kKeptCategoryDays, base.code(),
               lastWhole.lastDay().addingDays(1).isoString(), last, intoSummary)))
      return std::nullopt;
  } else if (!read(detail::kKeptCategoryDays, base.code(), first, last, intoSummary)) {
    return std::nullopt;
  }
  if (!read(detail::kKeptCategoryOtherDays, base.code(), first, last, intoSummary))
    return std::nullopt;

  // A refund counts on its purchase's day.
  const bool moved = eachMovedRefundEntry(db, first, last, [&](const MovedRefundEntry& entry) {
    auto kind = kinds.find(entry.categoryID);
    if (kind == kinds.end()) return true;
    if (entry.own >= first && entry.own <= last) {
      Sum& out = sumOf(kind->second, entry.currency, entry.own);
      out.total -= entry.amount;
      out.entries -= 1;
    }
    if (entry.purchase >= first && entry.purchase <= last) {
      magnitude += entry.amount < 0 ? -static_cast<__int128>(entry.amount) : entry.amount;
      if (magnitude > INT64_MAX) return false;
      Sum& in = sumOf(kind->second, entry.currency, entry.purchase);
      in.total += entry.amount;
      in.entries += 1;
    }
    return true;
  });
  if (!moved) return std::nullopt;

  // The months along, each entry on its own day.
  std::optional<MonthFlowSums> monthSums;
  if (months != nullptr) {
    monthSums.emplace(base);
    auto intoMonths = [&](std::size_t kind, std::string_view currency, std::string_view bucket,
                          std::int64_t total, std::int64_t) {
      monthSums->add(kindTexts[kind], currency, bucket, total);
    };
    const std::optional<YearMonth> firstMonth =
                                       YearMonth::fromISOString(months->first.substr(0, 7)),
                                   lastMonth = YearMonth::fromISOString(months->last.substr(0, 7));
    if (!firstMonth || !lastMonth ||
        !read(detail::kKeptCategoryMonths, base.code(), firstMonth->isoString(),
              lastMonth->isoString(), intoMonths) ||
        !read(detail::kKeptCategoryOtherDays, base.code(), months->first, months->last, intoMonths))
      return std::nullopt;
  }

  std::vector<SummaryRow> rows;
  for (std::size_t kind = 0; kind < baseSums.size(); ++kind)
    if (baseSums[kind].entries > 0)
      rows.push_back({kindTexts[kind], base.code(), {}, baseSums[kind].total, false});
  for (auto& [key, sum] : foreign)
    if (sum.entries > 0)
      rows.push_back(
          {kindTexts[std::get<0>(key)], std::get<1>(key), std::get<2>(key), sum.total, false});
  std::sort(rows.begin(), rows.end(), [](const SummaryRow& a, const SummaryRow& b) {
    return std::tie(a.kind, a.currency, a.bucket) < std::tie(b.kind, b.currency, b.bucket);
  });
  if (monthSums) months->sums = std::move(*monthSums);
  return rows;
}

}  // namespace

AggregateOutcome<PeriodSummary> detail::summaryOutcome(const std::vector<std::string>& kinds,
                                                       const CurrencyRollup::Accumulator* totals,
                                                       const CalendarDate& from,
                                                       const CalendarDate& to,
                                                       const CurrencyCode& base) {
  auto sumOf = [&](std::string_view kind) -> const CurrencyRollup::Accumulator* {
    auto found = std::find(kinds.begin(), kinds.end(), kind);
    return found == kinds.end() ? nullptr
                                : &totals[static_cast<std::size_t>(found - kinds.begin())];
  };
  CurrencyCodeSet unconvertible;
  for (std::size_t i = 0; i < kinds.size(); ++i)
    detail::mergeUnconvertible(totals[i].unconvertible, unconvertible);
  return AggregateOutcome<PeriodSummary>{PeriodSummary{.income = incomeOf(sumOf("income"), base),
                                                       .expense = expenseOf(sumOf("expense"), base),
                                                       .days = from.days(to) + 1},
                                         std::move(unconvertible)};
}

namespace {

// The summary of the rows `merged` gives, else of the grouped statement.
AggregateOutcome<PeriodSummary> summaryOf(Connection& db, const CalendarDate& from,
                                          const CalendarDate& to, const CurrencyCode& base,
                                          const std::optional<std::vector<SummaryRow>>& merged) {
  detail::BucketedSums sums(base, "category");
  std::vector<std::string> kinds;
  auto add = [&](std::string_view kind, std::string_view currency, std::string_view bucket,
                 std::int64_t total) {
    auto found = std::find(kinds.begin(), kinds.end(), kind);
    if (found == kinds.end()) found = kinds.emplace(kinds.end(), kind);
    sums.add(static_cast<std::size_t>(found - kinds.begin()), currency, bucket, total);
  };
  if (merged) {
    for (const SummaryRow& row : *merged) {
      if (row.overflowed) throw MoneyError(MoneyError::AmountOutOfBounds{});
      add(row.kind, row.currency, row.bucket, row.total);
    }
  } else {
    Statement rows = db.prepare(periodSummarySQL());
    rows.bind(1, base.code()).bind(2, from.isoString()).bind(3, to.isoString());
    while (rows.step()) add(rows.textView(0), rows.textView(1), rows.textView(2), rows.int64(3));
  }
  const std::vector<CurrencyRollup::Accumulator> totals = sums.fold(db, kinds.size());
  return detail::summaryOutcome(kinds, totals.data(), from, to, base);
}

}  // namespace

AggregateOutcome<PeriodSummary> detail::periodSummary(Connection& db, const CalendarDate& from,
                                                      const CalendarDate& to,
                                                      const CurrencyCode& base, TotalsRead read) {
  std::optional<std::vector<SummaryRow>> merged;
  if (read == TotalsRead::kept) {
    merged = summaryRowsKept(db, from, to, base);
    read = totalsReadFor(from, to);
  }
  if (!merged && read == TotalsRead::merged) merged = summaryRowsMerged(db, from, to, base);
  return summaryOf(db, from, to, base, merged);
}

AggregateOutcome<PeriodSummary> SqlReportRepository::periodSummary(const CalendarDate& from,
                                                                   const CalendarDate& to,
                                                                   const CurrencyCode& base) {
  return database.writer().read([&](Connection& db) {
    return detail::periodSummary(db, from, to, base, detail::TotalsRead::kept);
  });
}

std::pair<AggregateOutcome<PeriodSummary>, AggregateOutcome<std::vector<MonthFlow>>>
SqlReportRepository::periodSummaryAndMonthFlows(const CalendarDate& from, const CalendarDate& to,
                                                const std::vector<YearMonth>& months,
                                                const CurrencyCode& base) {
  if (!months.empty() && detail::totalsReadFor(from, to) == detail::TotalsRead::merged) {
    auto both = database.writer().read(
        [&](Connection& db) -> std::optional<std::pair<AggregateOutcome<PeriodSummary>,
                                                       AggregateOutcome<std::vector<MonthFlow>>>> {
          MonthsAlong along{MonthFlowSums(base), months.front().firstDay().isoString(),
                            months.back().lastDay().isoString(), std::nullopt};
          std::optional<std::vector<SummaryRow>> merged =
              summaryRowsKept(db, from, to, base, &along);
          if (!merged) merged = summaryRowsMerged(db, from, to, base, &along);
          if (!merged) return std::nullopt;
          AggregateOutcome<PeriodSummary> summary = summaryOf(db, from, to, base, merged);
          if (along.error) throw *along.error;
          return std::pair(std::move(summary), along.sums.flows(db, months));
        });
    if (both) return std::move(*both);
  }
  AggregateOutcome<PeriodSummary> summary = periodSummary(from, to, base);
  return {std::move(summary), monthFlows(months, base)};
}

}  // namespace coffer
