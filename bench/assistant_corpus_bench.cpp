// The question corpus (services/tests/support/question_corpus.h), asked of
// the example ledgers as the program seeds them (English and Spanish, built
// in memory, today 2026-09-29); its guard in services_tests asks it too and
// checks the truths. Counters: right and asked in each part, and the time
// per question. COFFER_BENCH_QUESTIONS=wrong prints the questions read
// otherwise, with their reading.
//
// The figures of the first five rounds below were measured on the example
// ledgers as built then (both of fifteen months, without the investments,
// debts, taxes and people the program adds); their catalogues read the
// corpus of then alike.
//
// Measured, right of asked: before reading money in and out asked with a
// verb each and an amount asked usual / after that / after also reading a
// price asked of a word that begins a product's name:
//   tuned     32 / 40 / 41 of 43
//   held out  27 / 31 / 31 of 36
// about 0.1 ms a question. Still read otherwise: amounts by week (there is
// no grouping by week); held out: two ways of asking money in and out, "on
// Sundays" as a breakdown, and "last summer" in September read as the summer
// just ended.
// Fourth round (income once, short questions with a figure of their own,
// accounts by kind, weekends, eating out, slips of the keys, "than in" a
// month, visits, years, the cheapest shop, the gas bill), with 24 questions
// added to each part, right of asked before / after the round:
//   tuned     51 / 65 of 67 (an amount asked usual of a category is now its
//             verdict, so two readings changed on purpose)
//   held out  42 / 53 of 60
// Held out still read otherwise: the five above, "mercadonaa" taken for
// Mercadona by containment (shown as assumed, not refused), and "lild", two
// edits from "Lidl" (a swap of two letters), dropped.
// Fifth round (periods counted back from today, "may" as a verb, what may
// be spent, a lower-case word that names nothing, an average a month), with
// 8 questions added to the tuned part, right of asked before / after:
//   tuned     65 of 67 / 73 of 75 (the eight added read otherwise before)
//   held out  53 / 53 of 60 (the same seven still read otherwise)
// Sixth round (a name the ledger lacks in every form of question, card
// debt, the balance on an account, seasons set against each other, usually
// a month, each time, the part of income saved, most often, the Spanish
// budget), with 31 questions added to the tuned part and 12 written apart to
// the held-out part, right of asked before / after the round:
//   tuned     87 / 104 of 106 (the 73 of 75 of before, and 14 / 31 of 31 new)
//   held out  60 / 66 of 72 (53 / 54 of 60 of before: "lild" is refused with
//             Lidl offered; 7 / 12 of 12 new)
// Held out still read otherwise: the six of before but "lild". With "balance
// of my visa credit card" (read right before the round) added to the tuned
// part: tuned 105 of 107, held out 66 of 72.
// Seventh round (every name a question writes accounted for: title case and
// capitals, lists joined by commas, "and", "y", "or" and "o", a person, a
// thing priced, a commitment, an account or a tag named; the measure after
// an income verb; what is owed on a loan; the future; a season set against
// the last while it lasts; a saving asked a year), with 28 questions added to
// the tuned part and 25 written apart to the held-out part, right of asked
// after the round:
//   tuned     133 of 135 (the 105 of 107 of before, and 28 of 28 new, of
//             which about 5 read right before the round, asked by hand of
//             the tree before it: the others answered a figure over
//             everything, or a wrong one)
//   held out  91 of 97 (the 66 of 72 of before, and 25 of 25 new; the new
//             ones were not asked of the tree before)
// With six tuned questions added after the round and an amount with a
// currency word or sign no longer read as a year, as printed now:
//   tuned     139 of 141
//   held out  92 of 97
// about 0.13 ms a question.
// Eighth round (every word of a question taken by the period, the measure,
// a number, a name or a known filler; a word none takes that could name
// something refused), with 6 questions added to the tuned part and 8
// written apart to the held-out part, right of asked after the round:
//   tuned     145 of 147 (the 139 of 141 of before, and 6 of 6 new, which
//             answered a figure over everything before the round)
//   held out  99 of 105 (the 92 of 97 of before, and 7 of 8 new: "uber",
//             a word of a family, is read as nothing)
// about 0.13 ms a question; on the ten-year ledger p95 73 ms.
// Ninth round (a name of the ledger of a kind the question's shape does not
// read: a person, an account, a tag, a product or a commitment, read as its
// kind, asked about or refused), with 7 questions added to the tuned part
// and 7 written apart to the held-out part, as printed before / after:
//   tuned     151 of 154 / 152 of 154 (the counts read function and period
//             only: before the round 6 of the 7 new ones answered the
//             period's spending over everything, which the guard's truths
//             refuse)
//   held out  105 of 112 / 106 of 112 (7 of 7 new after)
// about 0.12 ms a question; on the ten-year ledger p95 68.0 / 65.1 ms.
//
// BM_CorpusOnTenYears asks every question of both parts of the ten-year
// ledger with its receipt lines (bench/receipt_ledger.h, 100,000
// transactions, COFFER_BENCH_LEDGER_SCALE as there), resolved and answered
// as the program does, each three times with its median kept; the counters
// give the median, the 95th percentile and the slowest over the questions,
// and the slowest ten are printed (COFFER_BENCH_QUESTIONS=read prints every
// question's reading there too). Its names are the example ledgers', so
// questions naming a shop are mostly read as unknown names there; those
// asking of the whole ledger (all-time totals, spending by month since the
// start, the cheapest shop) are answered in full. Measured at 100,000
// transactions (load average 15 to 40, so rough), before / after gathering
// the lines by payee and reading flows and ungrouped movements from the
// kept movements: median 1.5 / 2.6 ms, 95th percentile 888 / 255 ms,
// slowest 3,735 / 646 ms (the cheapest shop, 605 to 646 ms for its three
// questions). Sixth round, the 178 questions of both parts (load average 13
// to 18), before / after: median 6.6 / 1.6 ms, 95th percentile 124 / 115 ms,
// slowest 522 / 537 ms (the cheapest shop); more questions naming a shop of
// the example ledgers are refused there as unknown names, as they should be.
// Seventh round, the 232 questions of both parts (load average 18 to 27):
// median 2.4 ms, 95th percentile 111 ms, slowest 812 ms (the cheapest shop);
// a run at load 11 to 31 gave 123 ms at the 95th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/receipt_ledger.h"
#include "core/assistant/question_resolving.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "db/access/app_database.h"
#include "services/assistant/assistant_answerer.h"
#include "services/assistant/assistant_catalogue_cache.h"
#include "services/assistant/assistant_catalogue_loader.h"
#include "services/demo/example_ledger.h"
#include "services/reports/grouped_statistics.h"
#include "services/search/search_catalogue_cache.h"
#include "services/tests/support/question_corpus.h"

namespace coffer::bench {
namespace {

using question_corpus::Case;
using question_corpus::kToday;
using question_corpus::readAsExpected;
using question_corpus::readingOf;

// The example ledgers as the program seeds them.
struct Ledgers {
  AppDatabase english = AppDatabase::inMemory();
  AppDatabase spanish = AppDatabase::inMemory();
  AssistantCatalogue englishNames;
  AssistantCatalogue spanishNames;
  Ledgers() {
    ExampleLedger::seed(english, false, CurrencyCode::eur(), kToday);
    ExampleLedger::seed(spanish, true, CurrencyCode::eur(), kToday);
    englishNames = AssistantCatalogueLoader::load(english);
    spanishNames = AssistantCatalogueLoader::load(spanish);
  }
};

void BM_Corpus(benchmark::State& state) {
  static const Ledgers ledgers;
  const bool print = [] {
    const char* env = std::getenv("COFFER_BENCH_QUESTIONS");
    return env && std::string_view(env) == "wrong";
  }();
  for (auto _ : state) {
    std::int64_t asked = 0;
    double seconds = 0;
    for (const bool held : {false, true}) {
      std::int64_t right = 0;
      const std::vector<Case>& cases = held ? question_corpus::heldOut() : question_corpus::tuned();
      for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const AssistantOutcome outcome =
            resolveQuestion({}, std::string(c.question), std::nullopt,
                            c.spanish ? ledgers.spanishNames : ledgers.englishNames, {},
                            CurrencyCode::eur(), kToday);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++asked;
        const std::string reading = readingOf(outcome);
        if (readAsExpected(c, reading))
          ++right;
        else if (print)
          std::printf("%s | %s | expected %s %s..%s\n", held ? "held" : "tuned", c.question,
                      c.expected, c.from ? c.from : "", c.to ? c.to : "");
        if (!readAsExpected(c, reading) && print) std::printf("    read %s\n", reading.c_str());
      }
      state.counters[held ? "held_right" : "tuned_right"] = static_cast<double>(right);
      state.counters[held ? "held_asked" : "tuned_asked"] = static_cast<double>(cases.size());
    }
    state.counters["ms_per_q"] = seconds * 1000.0 / static_cast<double>(asked);
  }
}
BENCHMARK(BM_Corpus)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CorpusOnTenYears(benchmark::State& state) {
  Ledger& ledger = tenYearReceiptLedger();
  AssistantCatalogueCache cache(ledger.db());
  cache.catalogue();
  const auto searchCatalogue = std::make_shared<SearchCatalogueCache>(ledger.db());
  searchCatalogue->catalogue();
  const AssistantAnswerer answerer(ledger.db(), GroupedStatistics(ledger.db()), searchCatalogue);
  struct Timed {
    const char* question;
    double millis;
  };
  std::vector<Timed> timed;
  // COFFER_BENCH_QUESTIONS=read prints each question's reading there.
  const bool readings = [] {
    const char* env = std::getenv("COFFER_BENCH_QUESTIONS");
    return env && std::string_view(env) == "read";
  }();
  for (auto _ : state) {
    timed.clear();
    for (const bool held : {false, true})
      for (const Case& c : held ? question_corpus::heldOut() : question_corpus::tuned()) {
        std::vector<double> times;
        for (int time = 0; time < 3; ++time) {
          const auto started = std::chrono::steady_clock::now();
          const auto catalogue = cache.catalogue();
          const AssistantOutcome outcome = resolveQuestion({}, c.question, std::nullopt, *catalogue,
                                                           {}, ledger.base, ledger.lastDay);
          if (const auto* planned = outcome.get<AssistantOutcome::Plan>())
            benchmark::DoNotOptimize(answerer.answer(planned->plan));
          times.push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                  .count());
          if (time == 0 && readings)
            std::fprintf(stderr, "%s | %s\n", c.question, readingOf(outcome).c_str());
        }
        std::sort(times.begin(), times.end());
        timed.push_back({c.question, times[1]});
      }
  }
  std::sort(timed.begin(), timed.end(),
            [](const Timed& a, const Timed& b) { return a.millis < b.millis; });
  const auto at = [&](double q) {
    return timed[static_cast<std::size_t>(q * static_cast<double>(timed.size() - 1) + 0.5)].millis;
  };
  std::fprintf(stderr, "%zu questions; the slowest:\n", timed.size());
  for (std::size_t i = timed.size(); i-- > timed.size() - std::min<std::size_t>(10, timed.size());)
    std::fprintf(stderr, "%9.2f ms  %s\n", timed[i].millis, timed[i].question);
  state.counters["questions"] = static_cast<double>(timed.size());
  state.counters["p50_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.counters["max_ms"] = timed.back().millis;
}
BENCHMARK(BM_CorpusOnTenYears)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace coffer::bench
