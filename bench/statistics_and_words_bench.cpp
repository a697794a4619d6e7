// Statistics over 100,000 amounts, search folding of 1,000,000 short texts
// and the JSON round trip of assistant readings. Plain values, no ledger.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/statistics/statistics.h"
#include "core/support/unicode_text.h"
#include "core/wording/assistant_reading.h"

namespace {

using namespace coffer;

// The generator is seeded anew in each call, so two calls with the same count return the same
// list.
std::vector<Sighting> sightings(std::size_t count) {
  std::mt19937_64 random(7);
  // Both bounds are included: amounts run from 0.01 to 2,500.00.
  std::uniform_int_distribution<std::int64_t> cents(1, 250'000);
  // Day 3652 is 2024-12-31, the last day of ten years that start on 2015-01-01 and hold three leap
  // days.
  std::uniform_int_distribution<std::int64_t> day(0, 3652);
  const CalendarDate first{2015, 1, 1};
  std::vector<Sighting> list;
  list.reserve(count);
  // The braces fix the order of the draws, amount before day; swapping them would change the whole
  // list. The dates come in no order.
  for (std::size_t i = 0; i < count; ++i)
    list.push_back({Money(cents(random), CurrencyCode::eur()), first.addingDays(day(random))});
  return list;
}

// Build the statistics of 100,000 sightings and read median, quartiles,
// cadence and change against a second set.
void BM_StatisticsOf100kAmounts(benchmark::State& state) {
  const auto current = sightings(100'000);
  const Statistics base(sightings(100'000), CurrencyCode::eur());
  for (auto _ : state) {
    // Built again in every iteration, so the time covers the construction as well as the five
    // figures.
    const Statistics stats(current, CurrencyCode::eur());
    benchmark::DoNotOptimize(stats.median());
    benchmark::DoNotOptimize(stats.lowerQuartile());
    benchmark::DoNotOptimize(stats.upperQuartile());
    benchmark::DoNotOptimize(stats.cadence());
    benchmark::DoNotOptimize(stats.change(base, 3));
  }
}
BENCHMARK(BM_StatisticsOf100kAmounts)->Unit(benchmark::kMillisecond);

// The figures alone, on statistics built once.
void BM_StatisticsFiguresOf100kAmounts(benchmark::State& state) {
  // Both sets are built before the loop, which leaves only the five calls in the time. The gap to
  // BM_StatisticsOf100kAmounts is roughly the cost of building one set.
  const Statistics stats(sightings(100'000), CurrencyCode::eur());
  const Statistics base(sightings(100'000), CurrencyCode::eur());
  for (auto _ : state) {
    benchmark::DoNotOptimize(stats.median());
    benchmark::DoNotOptimize(stats.lowerQuartile());
    benchmark::DoNotOptimize(stats.upperQuartile());
    benchmark::DoNotOptimize(stats.cadence());
    benchmark::DoNotOptimize(stats.change(base, 3));
  }
}
BENCHMARK(BM_StatisticsFiguresOf100kAmounts)->Unit(benchmark::kMillisecond);

// Payee names, memos and questions; one in four carries accents or other
// non-ASCII letters.
std::vector<std::string> shortTexts(std::size_t count) {
  const std::vector<std::string> samples = {"Mercadona S.A.",      "AMAZON MARKETPLACE",
                                            "Netflix.com 12,99",   "Café Ñandú",
                                            "Spotify AB",          "Gasolinera Repsol #231",
                                            "McDonald's Gran Vía", "Transferencia a ahorro",
                                            "Carrefour Express",   "Librería Papelería",
                                            "Uber *Trip",          "¿Cuánto gasté en marzo?",
                                            "Farmacia Lda. Pérez", "ALDI SÜD 4411",
                                            "Agua, luz y gas",     "Rent March 2024"};
  std::vector<std::string> texts;
  texts.reserve(count);
  // The samples are taken in turn, so text 17 is sample 1 again, and a million texts hold each of
  // the 16 samples 62,500 times, each as a string of its own.
  for (std::size_t i = 0; i < count; ++i) texts.push_back(samples[i % samples.size()]);
  return texts;
}

void BM_SearchWordsOf1MShortTexts(benchmark::State& state) {
  const auto texts = shortTexts(1'000'000);
  for (auto _ : state) {
    // Adding up the word counts gives every call a result that is used, so the compiler cannot
    // drop the folding.
    std::size_t words = 0;
    for (const std::string& text : texts) words += text::searchWords(text).size();
    benchmark::DoNotOptimize(words);
  }
}
// One iteration already covers a million texts, so three are enough and the count is fixed.
BENCHMARK(BM_SearchWordsOf1MShortTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

// Fills members of different kinds, so that the round trip writes and reads texts, numbers, a
// flag, lists and nested periods.
AssistantReading sampleReading() {
  AssistantReading r;
  r.function = "compare";
  r.figure = "median";
  r.period = AssistantReading::Period{"month", "2024-03"};
  // The values go by position: the three empty ones hold the places between the kind and the count
  // of 6.
  r.againstPeriod =
      AssistantReading::Period{"lastMonths", std::nullopt, std::nullopt, std::nullopt, 6};
  r.groupBy = "category";
  r.categories = {{"Supermercado", "Restaurantes"}};
  r.excludePayees = {{"Amazon"}};
  r.top = 5;
  r.compareWithPrevious = true;
  r.minimumAmount = "10";
  return r;
}

void BM_ReadingJsonRoundTrip100k(benchmark::State& state) {
  const AssistantReading reading = sampleReading();
  for (auto _ : state) {
    // One iteration is 100,000 round trips, so each millisecond reported stands for 10 ns a trip.
    for (int i = 0; i < 100'000; ++i) {
      // The JSON text is a temporary that lives until the reading is done, so its allocation and
      // release are timed too.
      const AssistantReading back = readReadingJSON(writeReadingJSON(reading));
      benchmark::DoNotOptimize(back);
    }
  }
}
BENCHMARK(BM_ReadingJsonRoundTrip100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
