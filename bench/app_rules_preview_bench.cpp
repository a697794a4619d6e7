// The rule editor's preview on the generated ten-year ledger
// (bench/ledger_fixture.h): preparing the rows once when the whole ledger
// arrives (the candidates kept, their payee and description lower-cased),
// and one keystroke, the rule of the form matched against every candidate,
// at 10,000, 50,000 and 100,000 rows. The keystrokes type a payee's name
// letter by letter into a "contains" condition, with and without an amount
// condition beside it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/model/coffer_store.h"
#include "app/rules/rule_preview.h"
#include "bench/ledger_fixture.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "app_rules_preview_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

template <class T>
T await(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  if constexpr (!std::is_void_v<T>) return future.result();
}

// Every row of the ledger, newest first, as the editor reads them.
const std::vector<TransactionRowItem>& allRows() {
  static const std::vector<TransactionRowItem> rows = [] {
    application();
    auto& ledger = bench::sharedLedger();
    bench::useProgramPageCache(ledger);
    CofferStore store(std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt,
                      nullptr);
    store.setEnvironment(
        AppEnvironment(ledger.db(), CurrencyCode::eur(), true, ledger.folder.file("Attachments")));
    auto read = await(store.filteredRows(TransactionFilter{}));
    store.pool().waitForDone();
    return read ? std::move(*read) : std::vector<TransactionRowItem>{};
  }();
  return rows;
}

std::vector<TransactionRowItem> firstRows(std::size_t count) {
  const auto& all = allRows();
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size()))};
}

void BM_PreviewPrepare(benchmark::State& state) {
  const std::vector<TransactionRowItem> rows = firstRows(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    RulePreview preview;
    preview.setRows(rows);
    benchmark::DoNotOptimize(preview);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_PreviewPrepare)->Arg(10'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_PreviewKeystroke(benchmark::State& state) {
  const std::vector<TransactionRowItem> rows = firstRows(static_cast<std::size_t>(state.range(0)));
  RulePreview preview;
  preview.setRows(rows);
  // A payee of the ledger typed one letter at a time.
  std::string typed;
  for (const TransactionRowItem& row : rows) {
    if (row.payeeID && row.payee.size() > 4) {
      typed = row.payee;
      break;
    }
  }
  std::vector<Rule> keystrokes;
  for (std::size_t n = 1; n <= typed.size(); ++n) {
    Rule rule;
    rule.conditions = {{RuleCondition::Field::payee, RuleCondition::Comparison::contains,
                        typed.substr(0, n), std::nullopt}};
    if (state.range(1) != 0) {
      rule.conditions.push_back({RuleCondition::Field::amount,
                                 RuleCondition::Comparison::greaterThan, "",
                                 Money(2000, CurrencyCode::eur())});
    }
    keystrokes.push_back(std::move(rule));
  }
  std::size_t i = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const RulePreview::Matches matches = preview.matching(keystrokes[i++ % keystrokes.size()]);
    found += matches.count;
    benchmark::DoNotOptimize(matches);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["candidates"] = static_cast<double>(preview.candidateCount());
  state.counters["found per keystroke"] =
      static_cast<double>(found) /
      static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_PreviewKeystroke)
    ->ArgsProduct({{10'000, 50'000, 100'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
