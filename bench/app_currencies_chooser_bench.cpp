// The currency chooser's search: one keystroke over every official currency
// and 50 of the user's own, first as the plain filter, then as the sheet
// shows it (the rows that change shown or hidden, the layout and the paint
// that follow); and what opening the sheet costs (the official names read
// from ICU and folded, one row each).
#include <benchmark/benchmark.h>
#include <unicode/locid.h>

#include <QApplication>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "app/currencies/currency_picker.h"
#include "app/model/coffer_store.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "core/money/currency_choices.h"

namespace {

using namespace coffer;

std::vector<CustomCurrency> fiftyCustomCurrencies() {
  std::vector<CustomCurrency> currencies;
  const char* names[] = {"Store points", "Tether", "Freely convertible", "Airline miles",
                         "Café loyalty"};
  for (int i = 0; i < 50; ++i) {
    const std::string code = "X" + std::string(1, static_cast<char>('A' + i % 26)) +
                             std::string(1, static_cast<char>('A' + i / 26)) +
                             std::to_string(i % 10);
    currencies.push_back({Uuid::random(), CurrencyCode(code),
                          std::string(names[i % 5]) + " " + std::to_string(i), 2});
  }
  return currencies;
}

// Typing "dollar", then "peso", then "café", one keystroke each.
std::vector<std::string> keystrokes() {
  std::vector<std::string> texts;
  for (const std::string word : {"dollar", "peso", "café"}) {
    for (std::size_t n = 1; n <= word.size(); ++n) texts.push_back(word.substr(0, n));
  }
  return texts;
}

void BM_ChoicesKeystroke(benchmark::State& state) {
  const CurrencyChoices choices(fiftyCustomCurrencies(), icu::Locale("en_US"));
  const std::vector<std::string> texts = keystrokes();
  std::size_t i = 0;
  for (auto _ : state) {
    auto matches = choices.matching(texts[i++ % texts.size()]);
    benchmark::DoNotOptimize(matches);
  }
}
BENCHMARK(BM_ChoicesKeystroke)->Unit(benchmark::kMicrosecond);

std::unique_ptr<CofferStore> storeWithCurrencies() {
  auto store = std::make_unique<CofferStore>(
      std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  store->currenciesArea().setCustomCurrencies(fiftyCustomCurrencies());
  return store;
}

void BM_ChooserKeystroke(benchmark::State& state) {
  auto store = storeWithCurrencies();
  CurrencyChooser chooser(*store, "EUR", [](const std::string&) {});
  chooser.resize(480, 700);
  chooser.show();
  QApplication::processEvents();
  const std::vector<std::string> texts = keystrokes();
  std::size_t i = 0;
  for (auto _ : state) {
    chooser.searchField()->setText(QString::fromStdString(texts[i++ % texts.size()]));
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ChooserKeystroke)->Unit(benchmark::kMillisecond);

void BM_ChooserOpen(benchmark::State& state) {
  auto store = storeWithCurrencies();
  for (auto _ : state) {
    CurrencyChooser chooser(*store, "EUR", [](const std::string&) {});
    chooser.resize(480, 700);
    chooser.show();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ChooserOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
