// The shared-expense editor with 200 people: one keystroke in the amount
// (the each-text under the people, the prompts and notes, the layout and
// paint that follow), ticking one person (every person's row shown again)
// and opening the sheet (one row per person).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/number_field.h"
#include "app/kit/switch_style.h"
#include "app/model/coffer_store.h"
#include "app/sharing/shared_expense_editor.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

// Times the shared-expense editor against a store filled in memory. Accounts with zero balances go
// straight into the store's accounts area, an editor is built over that store, and each benchmark
// then drives the real widgets and drains the Qt event queue, so queued layout and paint work
// counts in the measured time. The two benchmarks that reuse an editor do their setup before the
// timing loop, while the opening benchmark builds a new one on each pass.
AccountBalance balanceOf(std::string name, AccountType type) {
  const CurrencyCode eur = CurrencyCode::eur();
  Account account{.id = Uuid::random(),
                  .name = std::move(name),
                  .type = std::move(type),
                  .currency = eur,
                  .openingBalance = Money(0, eur),
                  .openingDate = CalendarDate{2025, 1, 1}};
  return {account, Money(0, eur), Money(0, eur)};
}

// 200 people, the user's one account.
std::unique_ptr<CofferStore> storeWithPeople() {
  // The fixed clock keeps the store's date the same from run to run.
  auto store = std::make_unique<CofferStore>(
      std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  std::vector<AccountBalance> people;
  for (int i = 0; i < 200; ++i)
    people.push_back(balanceOf("Person " + std::to_string(i), AccountType::person));
  store->accountsArea().setPeople(std::move(people));
  store->accountsArea().setBalances({balanceOf("Everyday", AccountType::checking)});
  return store;
}

// The sheet shown with half the people ticked.
std::unique_ptr<SharedExpenseEditor> shownEditor(CofferStore& store) {
  auto editor = std::make_unique<SharedExpenseEditor>(store, std::nullopt, std::nullopt);
  editor->resize(520, 760);
  editor->show();
  const std::vector<Uuid> people = editor->shownPeople();
  // Steps over every second person, so indexes 0, 2, 4 are clicked and 1, 3, 5 keep their opening
  // state.
  for (std::size_t i = 0; i < people.size(); i += 2) editor->personSwitch(people[i])->click();
  // Handles the events queued by showing and clicking here, so they don't fall into the caller's
  // first timed pass.
  QApplication::processEvents();
  return editor;
}

void BM_EditorAmountKeystroke(benchmark::State& state) {
  // The store is declared before the editor that refers to it, so it is destroyed after it.
  auto store = storeWithPeople();
  auto editor = shownEditor(*store);
  const std::vector<QString> texts = {"1", "12", "123", "123.4", "123.45"};
  std::size_t i = 0;
  for (auto _ : state) {
    // The index wraps after five texts, from "123.45" back to "1", so each pass sets a text
    // different from the last.
    editor->amountField()->setText(texts[i++ % texts.size()]);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_EditorAmountKeystroke)->Unit(benchmark::kMillisecond);

void BM_EditorTickPerson(benchmark::State& state) {
  auto store = storeWithPeople();
  auto editor = shownEditor(*store);
  editor->amountField()->setText(QStringLiteral("123.45"));
  // Index 1 is one that shownEditor left unclicked. The pointer is kept for the whole loop, so the
  // switch must survive the row updates its own clicks cause.
  kit::TallyfernSwitch* toggle = editor->personSwitch(editor->shownPeople()[1]);
  for (auto _ : state) {
    // Each click flips the switch, so passes alternate between the two states.
    toggle->click();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_EditorTickPerson)->Unit(benchmark::kMillisecond);

void BM_EditorOpen(benchmark::State& state) {
  auto store = storeWithPeople();
  for (auto _ : state) {
    // The editor lives for one pass, so its destruction is timed along with its construction; no
    // person is clicked here.
    SharedExpenseEditor editor(*store, std::nullopt, std::nullopt);
    editor.resize(520, 760);
    editor.show();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
