// Loading a ten-year ledger's daily rates for totals in the base currency:
// 78,000 rate rows (30 currencies, 2,600 working days each, half of them
// stored towards the base and half out of it) in an encrypted file that ran
// every migration. Measured: the load alone, and the load followed by
// converting 100,000 amounts into one total, as one totalling read does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/private_folder.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/figures/currency_rollup.h"
#include "db/keys/database_key.h"
#include "db/records/reference_records.h"

namespace {

using namespace coffer;

constexpr int kCurrencies = 30;
constexpr int kRatesPerCurrency = 2600;
constexpr int kAmounts = 100000;
const CalendarDate kFirstDay{2015, 1, 1};

std::vector<CurrencyCode> foreignCurrencies() {
  std::vector<CurrencyCode> codes;
  for (const auto& code : CurrencyCatalogue::isoCodes()) {
    if (code == CurrencyCode::eur()) continue;
    codes.push_back(code);
    if (codes.size() == kCurrencies) break;
  }
  return codes;
}

// Monday to Friday from the first day on.
std::vector<CalendarDate> workingDays(int count) {
  std::vector<CalendarDate> days;
  for (CalendarDate d = kFirstDay; static_cast<int>(days.size()) < count; d = d.addingDays(1)) {
    // 1970-01-01 was a Thursday.
    auto weekday = ((d.daysSinceEpoch() % 7) + 7 + 3) % 7;  // 0 is Monday
    if (weekday < 5) days.push_back(d);
  }
  return days;
}

// Built once for every benchmark of the program, and removed at exit.
struct Ledger {
  coffer::bench::PrivateFolder folder;
  std::unique_ptr<AppDatabase> database;
  std::vector<std::pair<Money, CalendarDate>> amounts;

  Ledger() {
    std::vector<std::uint8_t> key(32);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 11 + 5);
    database = std::make_unique<AppDatabase>(
        AppDatabase::open(folder.file("coffer.sqlite"), DatabaseKey::fromBytes(key)));

    const CurrencyCode base = CurrencyCode::eur();
    const auto currencies = foreignCurrencies();
    const auto days = workingDays(kRatesPerCurrency);
    std::mt19937 random(11);
    const auto now =
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    database->writer().write([&](Connection& db) {
      for (std::size_t c = 0; c < currencies.size(); ++c) {
        for (const auto& d : days) {
          auto source = random() % 50 == 0 ? FXRate::Source::typed : FXRate::Source::published;
          std::int64_t rate = 5000 + static_cast<std::int64_t>(random() % 20000);
          FXRate r = c % 2 == 0
                         ? FXRate(Uuid::timeOrdered(), base, currencies[c], rate, 4, d, source)
                         : FXRate(Uuid::timeOrdered(), currencies[c], base, rate, 4, d, source);
          ExchangeRateRecord::fromRate(r, now).insert(db);
        }
      }
    });
    for (int i = 0; i < kAmounts; ++i) {
      // One in five amounts is in the base currency, the rest spread over the others.
      const CurrencyCode& currency = i % 5 == 0 ? base : currencies[random() % currencies.size()];
      amounts.emplace_back(Money(static_cast<std::int64_t>(random() % 1000000) - 500000, currency),
                           kFirstDay.addingDays(static_cast<std::int64_t>(random() % 3650)));
    }
  }
};

Ledger& ledger() {
  static Ledger shared;
  return shared;
}

void BM_LoadRollupOf78000Rates(benchmark::State& state) {
  Ledger& l = ledger();
  std::size_t loaded = 0;
  for (auto _ : state) {
    auto rollup = l.database->writer().read(
        [](Connection& db) { return CurrencyRollup::load(db, CurrencyCode::eur()); });
    loaded = 0;
    for (const auto& entry : rollup.rates().byCurrency()) loaded += entry.second.size();
    benchmark::DoNotOptimize(loaded);
  }
  if (loaded != kCurrencies * kRatesPerCurrency) state.SkipWithError("not every rate was loaded");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(loaded));
}
BENCHMARK(BM_LoadRollupOf78000Rates)->Unit(benchmark::kMillisecond);

void BM_LoadRollupAndTotal100000Amounts(benchmark::State& state) {
  Ledger& l = ledger();
  for (auto _ : state) {
    auto sum = l.database->writer().read([&](Connection& db) {
      CurrencyRollup rollup = CurrencyRollup::load(db, CurrencyCode::eur());
      CurrencyRollup::Accumulator accumulator;
      for (const auto& [amount, on] : l.amounts) rollup.add(amount, on, accumulator);
      return accumulator;
    });
    benchmark::DoNotOptimize(sum.minorUnits);
  }
  state.SetItemsProcessed(state.iterations() * kAmounts);
}
BENCHMARK(BM_LoadRollupAndTotal100000Amounts)->Unit(benchmark::kMillisecond);

}  // namespace
