// The tax rules editor and the tax profile editor over the ten-year ledger
// (bench/ledger_fixture.h), read through the app model: each sheet built,
// laid out and drawn as it opens (the profile editor's category menu over
// every category of the ledger), and a Save that the editor's own checks
// refuse (the form checked, the field marked, its note and the scroll
// started); the checks of a typed form alone, without a widget.
//
// Measured (Release -O1, offscreen, shared machine; means of 3, 60
// categories):
//   BM_TaxRulesEditorOpen           17.3 ms
//   BM_TaxRulesEditorRefusedSave    70 us
//   BM_TaxRulesFormCheck            0.5 us
//   BM_TaxProfileEditorOpen          3.4 ms
//   BM_TaxProfileEditorRefusedSave  44 us
#include <benchmark/benchmark.h>

#include <QApplication>
#include <optional>
#include <vector>

#include "app/kit/number_field.h"
#include "app/model/coffer_store.h"
#include "app/taxes/tax_profile_editor.h"
#include "app/taxes/tax_rules_editor.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

CofferStore& taxStore() {
  static CofferStore* store = [] {
    auto& ledger = bench::sharedLedger();
    return bench::openedStore(ledger);
  }();
  return *store;
}

TaxRules benchRules() {
  return TaxRules(TaxRules::Period::quarterly, TaxRules::Instalment::netSoFar, 2000, 700,
                  Money(200000, CurrencyCode::eur()), 20, 1);
}

void BM_TaxRulesEditorOpen(benchmark::State& state) {
  CofferStore& store = taxStore();
  for (auto _ : state) {
    TaxRulesEditor editor(store, benchRules(), {});
    editor.resize(520, 720);
    editor.show();
    editor.repaint();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_TaxRulesEditorOpen)->Unit(benchmark::kMillisecond);

void BM_TaxRulesEditorRefusedSave(benchmark::State& state) {
  TaxRulesEditor editor(taxStore(), benchRules(), {});
  editor.resize(520, 720);
  editor.show();
  QApplication::processEvents();
  editor.field(TaxRulesForm::Field::deductionCap)->setText(QStringLiteral("-5"));
  for (auto _ : state) {
    (void)editor.save();
    QApplication::processEvents();
  }
  if (!editor.missing()) state.SkipWithError("the save was not refused");
}
BENCHMARK(BM_TaxRulesEditorRefusedSave)->Unit(benchmark::kMicrosecond);

void BM_TaxRulesFormCheck(benchmark::State& state) {
  TaxRulesForm form = TaxRulesForm::starting(benchRules(), '.', "en_US");
  for (auto _ : state) {
    benchmark::DoNotOptimize(form.check(CurrencyCode::eur(), '.'));
  }
}
BENCHMARK(BM_TaxRulesFormCheck)->Unit(benchmark::kMicrosecond);

void BM_TaxProfileEditorOpen(benchmark::State& state) {
  CofferStore& store = taxStore();
  for (auto _ : state) {
    TaxProfileEditor editor(store, {}, {}, {TaxEditing::New{}});
    editor.resize(480, 520);
    editor.show();
    editor.repaint();
    QApplication::processEvents();
  }
  state.counters["categories"] = static_cast<double>(store.categories().size());
}
BENCHMARK(BM_TaxProfileEditorOpen)->Unit(benchmark::kMillisecond);

void BM_TaxProfileEditorRefusedSave(benchmark::State& state) {
  CofferStore& store = taxStore();
  TaxProfileEditor editor(store, {}, {}, {TaxEditing::New{store.categories().front().id}});
  editor.resize(480, 520);
  editor.show();
  QApplication::processEvents();
  for (auto _ : state) {
    (void)editor.save();
    QApplication::processEvents();
  }
  if (!editor.missing()) state.SkipWithError("the save was not refused");
}
BENCHMARK(BM_TaxProfileEditorRefusedSave)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
