// The person sheet over the ten-year ledger grown with 60 people and 3,000
// settle-ups (bench/ledger_fixture.h, addPeopleLoad), read through the app
// model: opening the sheet of a person in two currencies (the person found
// again, the totals, the accounts on offer, the form laid out and drawn),
// the redraw after a reload hands it a new standing, and a keystroke in the
// amount.
//
// Measured (Release -O2, offscreen, shared machine; means of 3):
//   BM_PersonSheetOpen           6.7 ms
//   BM_PersonSheetReloadRedraw   1.7 ms
//   BM_PersonSheetKeystroke      1.5 ms
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/kit/number_field.h"
#include "app/model/coffer_store.h"
#include "app/sharing/person_sheet.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

using bench::settled;

struct Loaded {
  CofferStore* store;
  Uuid person;  // the first person, who has two currencies
};

Loaded& loaded() {
  static Loaded made = [] {
    auto& ledger = bench::sharedLedger();
    const std::vector<Uuid> people = bench::addPeopleLoad(ledger);
    return Loaded{bench::openedStore(ledger), people.front()};
  }();
  return made;
}

void BM_PersonSheetOpen(benchmark::State& state) {
  Loaded& l = loaded();
  for (auto _ : state) {
    PersonSheet sheet(*l.store, l.person);
    sheet.resize(480, 720);
    sheet.show();
    QApplication::processEvents();
    sheet.repaint();
  }
  state.counters["people"] = static_cast<double>(l.store->sharing().sharedPeople().size());
}
BENCHMARK(BM_PersonSheetOpen)->Unit(benchmark::kMillisecond);

// A reload that changes the person's standing: the sheet finds the person
// again and redraws its figures.
void BM_PersonSheetReloadRedraw(benchmark::State& state) {
  Loaded& l = loaded();
  PersonSheet sheet(*l.store, l.person);
  sheet.resize(480, 720);
  sheet.show();
  QApplication::processEvents();
  std::vector<AccountBalance> people = l.store->people();
  std::int64_t step = 0;
  for (auto _ : state) {
    for (AccountBalance& balance : people) {
      if (balance.account.id == l.person) balance.current.minorUnits += (++step % 2 ? 1 : -1);
    }
    l.store->accountsArea().setPeople(people);
    sheet.repaint();
  }
}
BENCHMARK(BM_PersonSheetReloadRedraw)->Unit(benchmark::kMillisecond);

void BM_PersonSheetKeystroke(benchmark::State& state) {
  Loaded& l = loaded();
  PersonSheet sheet(*l.store, l.person);
  sheet.resize(480, 720);
  sheet.show();
  QApplication::processEvents();
  const QString steps[] = {QStringLiteral("1"),  QStringLiteral("12"), QStringLiteral("12.5"),
                           QStringLiteral("12"), QStringLiteral("1"),  QString()};
  std::size_t step = 0;
  for (auto _ : state) {
    sheet.amountField()->setText(steps[step++ % std::size(steps)]);
    sheet.repaint();
  }
}
BENCHMARK(BM_PersonSheetKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
