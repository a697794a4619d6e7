// The plan of a broker's price paste, as the price sheet works it out after
// each pause in typing: 5,000 lines against 200 securities, as a table with
// a header and as free lines. The time per 1,000 lines is the reported time
// divided by 5 (items are lines).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "services/importexport/price_sheet_plan.h"

namespace {

using namespace coffer;

constexpr int kSecurities = 200;
constexpr int kLines = 5000;
const CalendarDate kToday{2024, 12, 31};

std::string isinOf(int i) {
  std::string digits = std::to_string(100'000'000 + i);
  return "IE00" + digits.substr(1) + "0";
}

std::vector<Security> securities() {
  std::vector<Security> all;
  for (int i = 0; i < kSecurities; ++i) {
    std::optional<std::string> symbol;
    // A third by ISIN, a third by ticker, a third by name alone.
    if (i % 3 == 0) symbol = isinOf(i);
    if (i % 3 == 1) symbol = "TCK" + std::to_string(i);
    all.push_back(Security{Uuid::timeOrdered(), "Global Fund " + std::to_string(i), symbol,
                           SecurityKind::fund,
                           i % 10 == 9 ? CurrencyCode::usd() : CurrencyCode::eur()});
  }
  return all;
}

// What a line names its security by, as the security was saved.
std::string codeOf(const Security& security) {
  return security.symbol ? *security.symbol : security.name;
}

std::string tablePaste(const std::vector<Security>& all) {
  std::mt19937 random(29);
  std::string text = "ISIN;Name;Date;Price;Currency\n";
  for (int line = 1; line < kLines; ++line) {
    const Security& security = all[random() % all.size()];
    const int day = 1 + static_cast<int>(random() % 28);
    const int cents = 1000 + static_cast<int>(random() % 90'000);
    // One line in fifty names nothing the ledger holds.
    const std::string code = line % 50 == 0 ? "XX" + std::to_string(line) : codeOf(security);
    text += code + ";" + security.name + ";2024-" + std::to_string(1 + line % 12) + "-" +
            (day < 10 ? "0" : "") + std::to_string(day) + ";" + std::to_string(cents / 100) + "," +
            std::to_string(cents % 100) + ";" + security.currency.code() + "\n";
  }
  return text;
}

std::string freePaste(const std::vector<Security>& all) {
  std::mt19937 random(31);
  std::string text;
  for (int line = 0; line < kLines; ++line) {
    const Security& security = all[random() % all.size()];
    const int cents = 1000 + static_cast<int>(random() % 90'000);
    text += codeOf(security) + " " + std::to_string(cents / 100) + "," +
            std::to_string(cents % 100) + " " + security.currency.code() + "\n";
  }
  return text;
}

void planOf(benchmark::State& state, const std::string& text, const std::vector<Security>& all) {
  std::size_t rows = 0;
  for (auto _ : state) {
    PriceSheetPlan plan = PriceSheetPlan::make(text, all, kToday, ',');
    rows = plan.rows.size();
    benchmark::DoNotOptimize(plan);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_PriceSheetPlanTable(benchmark::State& state) {
  const std::vector<Security> all = securities();
  planOf(state, tablePaste(all), all);
}
BENCHMARK(BM_PriceSheetPlanTable)->Unit(benchmark::kMillisecond);

void BM_PriceSheetPlanFreeLines(benchmark::State& state) {
  const std::vector<Security> all = securities();
  planOf(state, freePaste(all), all);
}
BENCHMARK(BM_PriceSheetPlanFreeLines)->Unit(benchmark::kMillisecond);

}  // namespace
