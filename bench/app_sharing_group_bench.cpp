// The sharing group sheet over the ten-year ledger given 100 people (40 of
// them with a second account in dollars) and 10 archived ones, read
// through the app model as the sheet gets them: opening the sheet (its
// starting state worked out, the switches made, the form laid out and
// drawn) for a new group and for a saved group of 30 members, one of them
// archived; a reload that leaves the people as they were (no switch is made
// again) and one that lists a new person; and a save through the app
// model until its answer is back.
//
// Measured (Release -O2, offscreen, shared machine; means of 3):
//   BM_GroupSheetOpenNew            5.1 ms
//   BM_GroupSheetOpenSaved          7.6 ms
//   BM_GroupSheetReloadSamePeople   0.08 ms
//   BM_GroupSheetReloadNewPerson    13.1 ms
//   BM_GroupSheetSave               4.2 ms
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "app/model/coffer_store.h"
#include "app/sharing/sharing_group_sheet.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

constexpr int kPeople = 100;
constexpr int kWithDollars = 40;
constexpr int kArchived = 10;

using bench::settled;

Account personAccount(const std::string& name, const char* currency, bool archived) {
  Account account{.id = Uuid::random(),
                  .name = name,
                  .type = AccountType::person,
                  .currency = CurrencyCode(currency),
                  .openingBalance = Money(0, CurrencyCode(currency)),
                  .openingDate = CalendarDate{2015, 1, 1}};
  account.isArchived = archived;
  return account;
}

// The app model over the ten-year ledger with its people, loaded once.
struct Loaded {
  Loaded()
      : environment(ledger().db(), CurrencyCode::eur(), true, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt, nullptr) {
    for (int i = 0; i < kPeople; ++i) {
      const std::string name = "Person " + std::to_string(i);
      environment.accounts->save(personAccount(name, "EUR", false));
      if (i < kWithDollars) environment.accounts->save(personAccount(name, "USD", false));
    }
    for (int i = 0; i < kArchived; ++i)
      environment.accounts->save(personAccount("Gone " + std::to_string(i), "EUR", true));
    store.setEnvironment(environment);
    settled(store.reload());
    store.stopObserving();
  }

  static bench::Ledger& ledger() {
    static bench::Ledger& shared = []() -> bench::Ledger& {
      bench::Ledger& built = bench::sharedLedger();
      bench::useProgramPageCache(built);
      return built;
    }();
    return shared;
  }

  // 29 listed people by their dollar account where they have one, and one
  // archived person.
  SharingGroup savedGroup() const {
    SharingGroup group{Uuid::random(), "Flat", {}};
    for (const StoreSharing::SharedPerson& person : store.sharing().sharedPeople()) {
      if (group.members.size() == 29) break;
      group.members.push_back(person.balances.back().account.id);
    }
    for (const Account& account : store.archivedAccounts()) {
      if (account.type == AccountType::person) {
        group.members.push_back(account.id);
        break;
      }
    }
    return group;
  }

  AppEnvironment environment;
  CofferStore store;
};

Loaded& loaded() { return bench::screenFixture<Loaded>(); }

void openSheet(benchmark::State& state, bool saved) {
  Loaded& model = loaded();
  const SharingGroup group = saved ? model.savedGroup() : SharingGroupEditing::newGroup();
  for (auto _ : state) {
    SharingGroupSheet sheet(model.store, group, !saved);
    sheet.resize(440, 720);
    sheet.show();
    QApplication::processEvents();
  }
  state.counters["people"] = static_cast<double>(model.store.sharing().sharedPeople().size());
}

void BM_GroupSheetOpenNew(benchmark::State& state) { openSheet(state, false); }
BENCHMARK(BM_GroupSheetOpenNew)->Unit(benchmark::kMillisecond);

void BM_GroupSheetOpenSaved(benchmark::State& state) { openSheet(state, true); }
BENCHMARK(BM_GroupSheetOpenSaved)->Unit(benchmark::kMillisecond);

// The people handed over again: alike (balances moved), then with one more.
void reloadPeople(benchmark::State& state, bool withNewPerson) {
  Loaded& model = loaded();
  const std::vector<AccountBalance> people = model.store.people();
  std::vector<AccountBalance> moved = people;
  for (AccountBalance& balance : moved) balance.current.minorUnits += 1;
  if (withNewPerson) {
    const Account added = personAccount("Person new", "EUR", false);
    moved.push_back({added, Money(0, added.currency), Money(0, added.currency)});
  }
  SharingGroupSheet sheet(model.store, model.savedGroup(), false);
  sheet.resize(440, 720);
  sheet.show();
  QApplication::processEvents();
  bool turn = false;
  for (auto _ : state) {
    turn = !turn;
    model.store.accountsArea().setPeople(turn ? moved : people);
    QApplication::processEvents();
  }
  model.store.accountsArea().setPeople(people);
  QApplication::processEvents();
}

void BM_GroupSheetReloadSamePeople(benchmark::State& state) { reloadPeople(state, false); }
BENCHMARK(BM_GroupSheetReloadSamePeople)->Unit(benchmark::kMillisecond);

void BM_GroupSheetReloadNewPerson(benchmark::State& state) { reloadPeople(state, true); }
BENCHMARK(BM_GroupSheetReloadNewPerson)->Unit(benchmark::kMillisecond);

// Pressing "Save" until the store's answer is back (the write, not the
// reload it starts: observation is off).
void BM_GroupSheetSave(benchmark::State& state) {
  Loaded& model = loaded();
  const SharingGroup group = model.savedGroup();
  for (auto _ : state) {
    SharingGroupSheet sheet(model.store, group, false);
    settled(sheet.save());
  }
}
BENCHMARK(BM_GroupSheetSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
