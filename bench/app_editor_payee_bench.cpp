// The editor's refund choice and payee field over the ten-year ledger
// (bench/ledger_fixture.h) grown to 5,000 payees (addPayeeLoad), read
// through the app model as the editor gets them:
//   - the refund candidates of an income in the most used category, over
//     the store's rows and over a row for every one of the 100,000
//     transactions in a category none carries (the whole walk);
//   - a keystroke in the amount while the refund section is placed (the
//     candidates are not computed again: counter `computed` stays 0);
//   - a keystroke in the payee field, with matches found early and with a
//     text that matches nothing (all 5,000 names compared), the
//     suggestions shown and drawn;
//   - the names lowered once when the payees change.
//
// Measured (Release -O2, offscreen, shared machine; means of 3):
//   BM_RefundCandidates                 0.025 ms  (400 rows, 17 candidates)
//   BM_RefundCandidatesWholeLedger     19.5 ms    (100,000 rows, none kept)
//   BM_AmountKeystrokeBesideTheRefund   0.20 ms   (computed 0 times)
//   BM_PayeeKeystroke                   0.42 ms   (3 shown)
//   BM_PayeeKeystrokeMatchingNothing    0.38 ms
//   BM_PayeeNamesLowered                1.8 ms
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "app/editor/payee_section.h"
#include "app/editor/payee_suggestions.h"
#include "app/editor/refund_section.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/ledger_loads.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "core/support/app_language.h"

namespace {

using namespace coffer;

constexpr int kPayees = 5000;
constexpr std::size_t kTransactions = 100000;

CofferStore& loadedStore() {
  static CofferStore* store = [] {
    auto& ledger = bench::sharedLedger();
    bench::addPayeeLoad(ledger, kPayees);
    return bench::openedStore(ledger);
  }();
  return *store;
}

// The category most purchases carry.
Uuid busiestCategory(const CofferStore& store) { return store.mostUsedCategoryIDs().front(); }

std::unique_ptr<TransactionDraft> incomeDraft(const CofferStore& store, const Uuid& category) {
  auto draft = std::make_unique<TransactionDraft>(CalendarDate{2024, 12, 31}, CurrencyCode::eur(),
                                                  store.accounts().front().id);
  draft->setShape(DraftShape::income);
  draft->setCategoryID(category);
  return draft;
}

void BM_RefundCandidates(benchmark::State& state) {
  CofferStore& store = loadedStore();
  const auto draft = incomeDraft(store, busiestCategory(store));
  std::size_t found = 0;
  for (auto _ : state) {
    found = RefundSection::candidatesFor(store, *draft).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["rows"] = static_cast<double>(store.allRows().size());
  state.counters["candidates"] = static_cast<double>(found);
}
BENCHMARK(BM_RefundCandidates)->Unit(benchmark::kMicrosecond);

// A store of its own whose rows are the loaded rows repeated up to one per
// transaction of the ledger, and a category none of them carries.
void BM_RefundCandidatesWholeLedger(benchmark::State& state) {
  CofferStore& loaded = loadedStore();
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt,
                    nullptr);
  std::vector<TransactionRowItem> rows;
  rows.reserve(kTransactions);
  while (rows.size() < kTransactions) {
    for (const TransactionRowItem& row : loaded.allRows()) {
      if (rows.size() == kTransactions) break;
      rows.push_back(row);
    }
  }
  store.ledgerArea().setAllRows(std::move(rows));
  const auto draft = incomeDraft(loaded, Uuid::random());
  for (auto _ : state) {
    benchmark::DoNotOptimize(RefundSection::candidatesFor(store, *draft).size());
  }
  state.counters["rows"] = static_cast<double>(store.allRows().size());
}
BENCHMARK(BM_RefundCandidatesWholeLedger)->Unit(benchmark::kMillisecond);

void BM_AmountKeystrokeBesideTheRefund(benchmark::State& state) {
  CofferStore& store = loadedStore();
  const auto draft = incomeDraft(store, busiestCategory(store));
  RefundSection section(*draft, store);
  section.resize(460, section.sizeHint().height());
  section.show();
  QApplication::processEvents();
  const std::int64_t before = section.computations();
  bool longer = false;
  for (auto _ : state) {
    draft->setAmountText(longer ? "12.50" : "12.5");
    longer = !longer;
    section.repaint();
    QApplication::processEvents();
  }
  state.counters["computed"] = static_cast<double>(section.computations() - before);
  state.counters["candidates"] = static_cast<double>(section.candidates().size());
}
BENCHMARK(BM_AmountKeystrokeBesideTheRefund)->Unit(benchmark::kMillisecond);

// One typed character ("é") and its removal, in turn, after `text`; the
// suggestions shown after the last of them are counted.
void payeeKeystrokes(benchmark::State& state, const QString& text) {
  CofferStore& store = loadedStore();
  TransactionDraft draft(CalendarDate{2024, 12, 31}, CurrencyCode::eur(),
                         store.accounts().front().id);
  PayeeSection section(draft, store, {}, [](const std::string&) {});
  section.resize(460, 240);
  section.show();
  draft.setPayeeText(text.toStdString());
  QApplication::processEvents();
  bool typed = false;
  for (auto _ : state) {
    if (typed) {
      section.field()->backspace();
    } else {
      section.field()->insert(QStringLiteral("\u00E9"));
    }
    typed = !typed;
    section.repaint();
    QApplication::processEvents();
  }
  state.counters["payees"] = static_cast<double>(store.payees().size());
  state.counters["shown"] = static_cast<double>(section.suggestionButtons().size());
}

void BM_PayeeKeystroke(benchmark::State& state) { payeeKeystrokes(state, QStringLiteral("caf")); }
BENCHMARK(BM_PayeeKeystroke)->Unit(benchmark::kMillisecond);

void BM_PayeeKeystrokeMatchingNothing(benchmark::State& state) {
  payeeKeystrokes(state, QStringLiteral("zq"));
}
BENCHMARK(BM_PayeeKeystrokeMatchingNothing)->Unit(benchmark::kMillisecond);

void BM_PayeeNamesLowered(benchmark::State& state) {
  CofferStore& store = loadedStore();
  for (auto _ : state) {
    PayeeSuggestions suggestions(store.payees());
    benchmark::DoNotOptimize(suggestions.payees().size());
  }
  state.counters["payees"] = static_cast<double>(store.payees().size());
}
BENCHMARK(BM_PayeeNamesLowered)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
