// A budget month's category states on the generated ten-year ledger
// (bench/ledger_fixture.h) after 1, 5 and 10 years of history: the engine,
// which reads a short history's months one after another (2N + 5 reads)
// and a long one's in one pass, against one grouped query over the whole
// history (GROUP BY month and category) whose figures it must equal.
//
// Measured (Release, 8 shared cores, load average 7 to 12; mean of 3):
//   BM_CategoryStates      1 / 5 / 10 years:  92 / 313 / 811 ms
//   BM_SingleGroupedQuery  1 / 5 / 10 years: 151 / 474 / 865 ms
//   BM_MonthParts          one month's activity 6.2 ms, budgetable total 40 ms
// Nearly all the time is the month-by-month activity (about 6 ms each, 120
// of them at ten years); one grouped query over the same entries is no
// faster, so the cost is the scan and conversion of the history itself.
//
// With every month of a history of 18 months or more read in one pass
// (every live transaction beside every categorised entry, in transaction id
// order) the engine took (Release, CPU time, load average 9 to 13; median
// of 3, rough), before -> after:
//   BM_CategoryStates      1 / 5 / 10 years:  92 / 313 / 826 -> 95 / 207 / 298 ms
//   BM_MonthParts          budgetable total 52 ms
// Of the ten years, about 45 % is the engine stepping through the two
// indexes (100,000 transactions, 194,000 categorised entries, decrypted page
// by page), 13 % grouping the entries, 15 % loading ten years of rates and
// converting, and the budgetable total the rest.
//
// With the activity read from per-category sums the triggers keep (by month
// in each currency, by day in each currency for conversion), in place of
// every entry (Release, CPU time, load average 9 to 13; median of 3, rough):
//   BM_CategoryStates/10          356 -> 127 ms
//   BM_MonthParts/2               ten years' figures: 257 (from every entry) -> 65 ms
//   BM_MonthParts/1               budgetable total 55 ms, unchanged
//   BM_CategoryStatesAfterEdit    201 ms (176 ms after an edit of a memo alone)
// Of the 65 ms, about 10 ms loads ten years of five currencies' rates, about
// 13 ms steps through 7,000 month sums in the base currency and 33,000 day
// sums in the others, and the rest groups and converts those 40,000 sums;
// the budgetable total spends about a third of its time looking up the
// transaction of each entry of the foreign accounts, and loads the rates
// again.
//
// With the foreign accounts' movements read from the per-account day sums
// the triggers keep, and the month figures and the budgetable total read
// together with one load of the rates (Release, CPU time, load average 8 to
// 12; medians of 3 and 5, the old and new builds run back to back, rough):
//   BM_CategoryStates/10          101-122 -> 70-79 ms
//   BM_CategoryStatesAfterEdit    149 -> 94 ms
//   BM_MonthParts/1               budgetable total 40-46 -> 24-25 ms
//   BM_MonthParts/2               64-71 ms either way (read alone, it loads
//                                 its own rates)
// Of the states' time, about 40 % steps through and groups the 40,000 kept
// category sums, 14 % loads ten years of rates (now once), 12 % converts
// the category groups, 10 % reads the foreign accounts' 18,000 day sums and
// the other accounts' balances, 5 % converts those days, 5 % reads the
// assignments.
//
// With the kept day sums placed by their day's number (no text hashing, no
// date written back to compare), each currency's day converted with its
// rate's inverse and scales worked out once, rates read straight into each
// currency's list and searched over contiguous dates (Release, CPU time,
// load average 7 to 9, while other builds and tests ran; medians of 5, the
// old and new builds run back to back in three pairs, rough):
//   BM_CategoryStates/10          75 / 72 / 75 -> 48 / 69 / 49 ms
//   BM_CategoryStatesAfterEdit    90 / 67 / 109 -> 75 / 88 / 74 ms
//   BM_MonthParts/1               18 / 16 / 22 -> 17 / 19 / 19 ms
// Of the states' time, about 36 % is SQLite stepping (the kept category
// sums most of it), 18 % grouping the kept category sums, 14 % loading the
// rates, 13 % the budgetable total, 10 % converting the groups, 6 % the
// assignments, and about 7 % filling and freeing the months' maps.
//
// With the kept day sums read one stored currency at a time (no currency
// column), each currency's rate looked up once a day and shared by the
// category sums and the budgetable total, the foreign accounts' day sums
// merged in key order instead of sorted, and the kept sums and rates read
// through each column's value (Release; instructions counted by callgrind
// in one call at ten years, and CPU time while other helpers built and
// benchmarked, load average 10 to 14; medians of 5, the old and new builds
// run back to back in three pairs, very rough):
//   BM_CategoryStates/10          330 -> 262 million instructions
//                                 68 / 67 / 78 -> 45 / 77 / 54 ms
//   BM_CategoryStatesAfterEdit    97 / 99 / 95 -> 76 / 90 / 60 ms
// Of the instructions, about 44 % is SQLite stepping (the 40,000 kept
// category sums half of it, then 36,000 rates, 33,000 account day sums and
// the assignments), 16 % reading the category sums' rows, 8 % decoding the
// rates, 11 % the conversions' rate look-ups and 8 % converting.
//
// With the kept sums' categories found by a hash of their text's first
// bytes (the last bucket's order missed for most day rows), the day
// conversions kept in chunks instead of a deque's small blocks, the
// assignments read from an index holding every column they need, each
// month's and currency's text read once a run (Release, CPU time, load
// average 9 to 13 while other helpers built and benchmarked; medians of 9,
// the old and new builds run back to back in two pairs, rough):
//   BM_CategoryStates/10          58.8 / 53.0 -> 52.0 / 44.5 ms
//   BM_CategoryStatesAfterEdit    87.3 / 88.3 -> 85.7 / 84.8 ms
// Of the states' time, about 40 % is now the kept category sums (their
// stepping alone a quarter), 19 % loading the 18,000 rates, 16 % converting
// the groups (the rate look-ups and conversions of 18,000 currency days
// most of it), 16 % the budgetable total (the foreign accounts' day sums
// and the trash's corrections of the balances), 5 % the assignments and
// about 10 % the engine's own maps.
//
// With the months' figures read together handed over as one table of
// cells by month and category instead of two maps a month (the engine
// finds each column's envelope once and steps through the cells), the
// trash taken back from an index of trashed transactions alone and each
// day's rate looked up in place (Release, CPU time, load average 6 to 9
// while other helpers built and benchmarked; medians of 5, the old and new
// builds run back to back in four pairs, then side by side at the same
// time in two with medians of 9, very rough):
//   BM_CategoryStates/10          46.1 / 50.7 / 54.9 / 38.1 -> 30.0 / 35.9 / 43.1 / 42.6 ms
//                                 side by side 34.4 / 40.5 -> 29.2 / 37.9 ms
//   BM_CategoryStatesAfterEdit    73.8 / 80.5 / 81.4 / 74.7 -> 69.2 / 58.5 / 70.0 / 72.3 ms
// About a sixth of the old call was the maps: filling them, finding each
// envelope in each month's, freeing them, and the allocator gathering the
// freed nodes when the next read's statement was prepared.
//
// With the months no commit touched kept by the repository between its
// reads (the writer dates each commit by the least month or day of the
// kept category sums and assignments it changed, any change of the rates
// as from the start; a read takes the months before the month ahead of
// that one as they were and reads the rest), and the budgetable total read
// by the account repository on its own (Release, CPU time, load average 10
// to 12 while other helpers built and benchmarked; medians of 5, rough):
//   BM_EnvelopesAfterSave/0       19.8 ms (from the first month, as before)
//   BM_EnvelopesAfterSave/1        1.2 ms (the save's month and the one
//                                 before it read, the rest kept)
//   BM_CategoryStates/10          21 -> 8.6 ms (now the budgetable total)
//   BM_CategoryStatesAfterEdit    29 -> 16 ms (an edit in the ledger's first
//                                 years reads those years again)
//   BM_MonthParts/2               16 ms: ten years read at once, as before
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bench/ledger_fixture.h"
#include "db/figures/currency_rollup.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/budget/budget_engine.h"

namespace {

using namespace coffer;
using bench::sharedLedger;

// Per month and category, in minor units of the base currency.
using MonthFigures = std::map<YearMonth, std::unordered_map<Uuid, std::int64_t>>;

constexpr const char* kHistoryActivity =
    "SELECT substr(t.date, 1, 7) AS month, e.categoryId AS categoryId, e.currency AS curr, "
    "CASE WHEN e.currency = ?1 THEN '' ELSE t.date END AS rateBucket, "
    "SUM(e.amountMinor) AS total "
    "FROM ledgerTransaction AS t CROSS JOIN entry AS e "
    "WHERE e.transactionId = t.id AND t.date <= ?2 AND t.deletedAt IS NULL "
    "AND e.categoryId IS NOT NULL "
    "GROUP BY month, e.categoryId, curr, rateBucket";
constexpr const char* kHistoryAssignments =
    "SELECT month, categoryId, assignedMinor, currency FROM budgetAssignment WHERE month <= ?";

YearMonth monthAfter(int years) { return sharedLedger().firstMonth.addingMonths(12 * years); }

BudgetEngine engineOver(const bench::Ledger& ledger) {
  return BudgetEngine(std::make_shared<SqlBudgetRepository>(ledger.db()),
                      std::make_shared<SqlAccountRepository>(ledger.db()),
                      std::make_shared<SqlCategoryRepository>(ledger.db()), ledger.base);
}

// The same summary from one read of the whole history up to the month.
BudgetMonthSummary groupedSummary(const bench::Ledger& ledger, const YearMonth& month) {
  const CurrencyCode& base = ledger.base;
  std::vector<Category> all = SqlCategoryRepository(ledger.db()).categories(true);
  std::unordered_set<Uuid> parents;
  for (const Category& c : all)
    if (c.parentID) parents.insert(*c.parentID);
  std::vector<Category> envelopes;
  for (const Category& c : all)
    if (c.kind == CategoryKind::expense && !parents.contains(c.id)) envelopes.push_back(c);

  MonthFigures activity, assigned;
  CurrencyCodeSet unconvertible;
  ledger.db().writer().read([&](Connection& db) {
    CurrencyRollup rollup = CurrencyRollup::load(db, base);
    std::map<std::pair<YearMonth, Uuid>, CurrencyRollup::Accumulator> sums;
    Statement rows = db.prepare(kHistoryActivity);
    rows.bindAll(base.code(), month.lastDay().isoString());
    while (rows.step()) {
      Money total(rows.int64(4), CurrencyCode(rows.text(2)));
      std::optional<CalendarDate> on;
      if (total.currency != base) on = CalendarDate::fromISOString(rows.text(3));
      auto key =
          std::make_pair(*YearMonth::fromISOString(rows.text(0)), *Uuid::parse(rows.text(1)));
      rollup.add(total, on, sums[key]);
    }
    for (const auto& [key, sum] : sums) {
      activity[key.first][key.second] = sum.minorUnits;
      unconvertible.insert(sum.unconvertible.begin(), sum.unconvertible.end());
    }
    Statement stored = db.prepare(kHistoryAssignments);
    stored.bind(1, month.isoString());
    while (stored.step())
      if (CurrencyCode(stored.text(3)) == base)
        assigned[*YearMonth::fromISOString(stored.text(0))][*Uuid::parse(stored.text(1))] =
            stored.int64(2);
  });

  auto units = [](const MonthFigures& figures, const YearMonth& m, const Uuid& id) {
    auto inMonth = figures.find(m);
    if (inMonth == figures.end()) return std::int64_t{0};
    auto found = inMonth->second.find(id);
    return found == inMonth->second.end() ? std::int64_t{0} : found->second;
  };
  std::optional<YearMonth> earliest;
  for (const auto* figures : {&activity, &assigned})
    if (!figures->empty() && (!earliest || figures->begin()->first < *earliest))
      earliest = figures->begin()->first;

  std::vector<std::int64_t> carried(envelopes.size(), 0);
  for (YearMonth m = earliest.value_or(month); m < month; m = m.next())
    for (std::size_t i = 0; i < envelopes.size(); ++i)
      carried[i] = envelopes[i].rollsOver ? carried[i] + units(assigned, m, envelopes[i].id) -
                                                units(activity, m, envelopes[i].id)
                                          : 0;

  std::vector<BudgetCategoryState> states;
  std::int64_t held = 0;
  for (std::size_t i = 0; i < envelopes.size(); ++i) {
    const Category& c = envelopes[i];
    std::int64_t a = units(assigned, month, c.id), s = units(activity, month, c.id);
    held += carried[i] + a - s;
    states.push_back({c.id, c.name, c.colorIndex, c.rollsOver, c.isArchived,
                      Money(carried[i], base), Money(a, base), Money(s, base)});
  }
  ConvertedTotal total =
      SqlAccountRepository(ledger.db()).convertedBudgetableBalance(base, month.lastDay());
  unconvertible.insert(total.unconvertible.begin(), total.unconvertible.end());
  return {month, base, std::move(states), Money(total.total.minorUnits - held, base),
          std::move(unconvertible)};
}

// The engine's states in the grouped summary's order, to compare figures.
bool sameFigures(BudgetMonthSummary engine, const BudgetMonthSummary& grouped) {
  std::unordered_map<Uuid, BudgetCategoryState> byID;
  for (auto& state : engine.categories) byID.emplace(state.categoryID, state);
  if (byID.size() != grouped.categories.size()) return false;
  for (const auto& state : grouped.categories) {
    auto found = byID.find(state.categoryID);
    if (found == byID.end() || !(found->second == state)) return false;
  }
  return engine.toBeBudgeted == grouped.toBeBudgeted &&
         engine.unconvertible == grouped.unconvertible;
}

void BM_CategoryStates(benchmark::State& state) {
  auto& ledger = sharedLedger();
  BudgetEngine engine = engineOver(ledger);
  const YearMonth month = monthAfter(static_cast<int>(state.range(0)));
  BudgetMonthSummary summary = engine.categoryStates(month);
  if (!sameFigures(summary, groupedSummary(ledger, month)))
    state.SkipWithError("the engine and the grouped query disagree");
  for (auto _ : state) {
    summary = engine.categoryStates(month);
    benchmark::DoNotOptimize(summary.toBeBudgeted.minorUnits);
  }
  state.counters["categories"] = static_cast<double>(summary.categories.size());
}
BENCHMARK(BM_CategoryStates)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// Ten years' states read again after each edit of a categorised amount (the
// edit itself is not timed), as the budget screen reloads after a save; the
// edits go up and down by one, so the ledger ends as it began.
void BM_CategoryStatesAfterEdit(benchmark::State& state) {
  auto& ledger = sharedLedger();
  BudgetEngine engine = engineOver(ledger);
  SqlTransactionRepository transactions(ledger.db());
  const YearMonth month = monthAfter(10);
  std::optional<LedgerTransaction> edited;
  for (const LedgerTransaction& t :
       transactions.filteredTransactionsAsOf(TransactionFilter{}, ledger.lastDay))
    if (t.entries.size() == 2 && t.entries[1].categoryID &&
        t.entries[1].amount.currency == ledger.base && YearMonth::of(t.date) < month) {
      edited = t;
      break;
    }
  if (!edited) return state.SkipWithError("no categorised transaction to edit");
  std::int64_t step = 1;
  for (auto _ : state) {
    state.PauseTiming();
    edited->entries[0].amount.minorUnits -= step;
    edited->entries[1].amount.minorUnits += step;
    transactions.save(*edited);
    step = -step;
    state.ResumeTiming();
    BudgetMonthSummary summary = engine.categoryStates(month);
    benchmark::DoNotOptimize(summary.toBeBudgeted.minorUnits);
  }
}
BENCHMARK(BM_CategoryStatesAfterEdit)->Unit(benchmark::kMillisecond);

void BM_SingleGroupedQuery(benchmark::State& state) {
  auto& ledger = sharedLedger();
  const YearMonth month = monthAfter(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    BudgetMonthSummary summary = groupedSummary(ledger, month);
    benchmark::DoNotOptimize(summary.toBeBudgeted.minorUnits);
  }
}
BENCHMARK(BM_SingleGroupedQuery)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// The parts of one month: its activity, the budgetable total, and every
// month's figures of the ten years read at once.
void BM_MonthParts(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlBudgetRepository budgets(ledger.db());
  SqlAccountRepository accounts(ledger.db());
  const YearMonth month = monthAfter(10).previous();
  for (auto _ : state) {
    if (state.range(0) == 0)
      benchmark::DoNotOptimize(budgets.activity(month, ledger.base).byCategory.size());
    else if (state.range(0) == 1)
      benchmark::DoNotOptimize(accounts.convertedBudgetableBalance(ledger.base, month.lastDay()));
    else  // a repository of its own keeps no month
      benchmark::DoNotOptimize(
          SqlBudgetRepository(ledger.db()).monthFigures(ledger.firstMonth, month, ledger.base));
  }
}
BENCHMARK(BM_MonthParts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The envelopes of the ledger's last month without the total (what the
// alerts' limits read) after each save of a categorised amount in that
// month (the save itself is not timed): /0 read from the first month by a
// repository of its own each time, /1 by one repository that keeps the
// months no commit touched. The edits go up and down by one.
void BM_EnvelopesAfterSave(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlTransactionRepository transactions(ledger.db());
  const YearMonth month = YearMonth::of(ledger.lastDay);
  std::optional<LedgerTransaction> edited;
  for (const LedgerTransaction& t :
       transactions.filteredTransactionsAsOf(TransactionFilter{}, ledger.lastDay))
    if (t.entries.size() == 2 && t.entries[1].categoryID &&
        t.entries[1].amount.currency == ledger.base && YearMonth::of(t.date) == month) {
      edited = t;
      break;
    }
  if (!edited) return state.SkipWithError("no categorised transaction to edit");
  const auto kept = std::make_shared<SqlBudgetRepository>(ledger.db());
  auto engine = [&] {
    return BudgetEngine(
        state.range(0) == 1 ? kept : std::make_shared<SqlBudgetRepository>(ledger.db()),
        std::make_shared<SqlAccountRepository>(ledger.db()),
        std::make_shared<SqlCategoryRepository>(ledger.db()), ledger.base);
  };
  benchmark::DoNotOptimize(engine().categoryStates(month, BudgetEngine::Total::skipped));
  std::int64_t step = 1;
  for (auto _ : state) {
    state.PauseTiming();
    edited->entries[0].amount.minorUnits -= step;
    edited->entries[1].amount.minorUnits += step;
    transactions.save(*edited);
    step = -step;
    const BudgetEngine reader = engine();
    state.ResumeTiming();
    BudgetMonthSummary summary = reader.categoryStates(month, BudgetEngine::Total::skipped);
    benchmark::DoNotOptimize(summary.categories.data());
  }
}
BENCHMARK(BM_EnvelopesAfterSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
