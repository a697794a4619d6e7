// Questions as people write them, each with the reading a person asking
// expects, asked of the example ledgers (English and Spanish, built in
// memory, today 2026-09-29). The corpus has two parts: the questions the
// reading was mended on, and questions held out from that work, written
// apart and never tuned on. Counters: right and asked in each part, and the
// time per question. COFFER_BENCH_QUESTIONS=wrong prints the questions read
// otherwise, with their reading.
//
// An expected reading is "function/figure" (a prefix of it), with the first
// and last day of the period when it matters, or "unknown", "ambiguous",
// "notUnderstood".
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
//
// BM_CorpusOnTenYears asks every question of both parts of the ten-year
// ledger with its receipt lines (bench/receipt_ledger.h, 100,000
// transactions, COFFER_BENCH_LEDGER_SCALE as there), resolved and answered
// as the program does, each three times with its median kept; the counters
// give the median, the 95th percentile and the slowest over the questions,
// and the slowest ten are printed. Its names are the example ledgers', so
// questions naming a shop are mostly read as unknown names there; those
// asking of the whole ledger (all-time totals, spending by month since the
// start, the cheapest shop) are answered in full. Measured at 100,000
// transactions (load average 15 to 40, so rough), before / after gathering
// the lines by payee and reading flows and ungrouped movements from the
// kept movements: median 1.5 / 2.6 ms, 95th percentile 888 / 255 ms,
// slowest 3,735 / 646 ms (the cheapest shop, 605 to 646 ms for its three
// questions).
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
#include "services/demo/demo_data.h"
#include "services/demo/spanish_demo_data.h"
#include "services/reports/grouped_statistics.h"
#include "services/search/search_catalogue_cache.h"

namespace coffer::bench {
namespace {

constexpr CalendarDate kToday{2026, 9, 29};

struct Case {
  bool spanish;
  const char* question;
  const char* expected;
  const char* from = nullptr;
  const char* to = nullptr;
};

// The questions the mends were made on.
const std::vector<Case>& tuned() {
  static const std::vector<Case> cases = {
      {false, "what did I spend in Q1 2026", "total/total", "2026-01-01", "2026-03-31"},
      {false, "groceries in Q3", "total/total", "2026-07-01", "2026-09-30"},
      {false, "spending for My Birthday", "total/"},
      {false, "how much have I spent since I started", "total/total", "", ""},
      {false, "what have I spent ever", "total/total", "", ""},
      {false, "spending since March", "total/total", "2026-03-01", "2026-09-29"},
      {false, "spending from April to June", "total/total", "2026-04-01", "2026-06-30"},
      {false, "the first week of May spending", "total/total", "2026-05-01", "2026-05-07"},
      {false, "what did I spend this winter", "total/total", "2025-12-01", "2026-02-28"},
      {false, "what came in and went out in July", "savings/net", "2026-07-01", "2026-07-31"},
      {false, "how much came in and how much went out in May", "savings/net", "2026-05-01",
       "2026-05-31"},
      {false, "what I earned and what I spent last month", "savings/net", "2026-08-01",
       "2026-08-31"},
      {false, "spending by month", "breakdown/total"},
      {false, "spending each week", "breakdown/"},
      {false, "is 60 € normal for Endesa", "alerts/isUsual"},
      {false, "is 45 normal for Netflix", "alerts/isUsual"},
      {false, "is 80 euros a normal electricity bill", "alerts/isUsual"},
      {false, "what is a normal month in 2025", "total/typicalMonth"},
      {false, "qwer zxcv", "notUnderstood"},
      {false, "how much did I spend at joe's diner", "unknown"},
      {false, "how much at Mercadona and Bob's Shack", "unknown"},
      {false, "how often did I go to Pizza Planet", "unknown"},
      {false, "how much did I spend in Valencia", "unknown"},
      {true, "cuánto gasté en el T1 de 2026", "total/total", "2026-01-01", "2026-03-31"},
      {true, "cuánto gasto los Lunes", "total/total"},
      {true, "gastos para mi Boda", "total/total"},
      {true, "cuánto he gastado en total", "total/total", "", ""},
      {true, "gastos de abril a junio", "total/total", "2026-04-01", "2026-06-30"},
      {true, "gastos de la primera semana de mayo", "total/total", "2026-05-01", "2026-05-07"},
      {true, "cuánto gasté en invierno", "total/total", "2025-12-01", "2026-02-28"},
      {true, "gastos en Frutería Qwxyz", "unknown"},
      {true, "cuánto cuesta el café en Mercadona", "price/latest"},
      {true, "cuánto cuesta la leche", "price/latest"},
      {true, "es más barato Aldi que Carrefour", "price/basket"},
      {true, "qué entró y qué salió en abril", "savings/net", "2026-04-01", "2026-04-30"},
      {true, "lo que cobré y lo que gasté en marzo", "savings/net", "2026-03-01", "2026-03-31"},
      {true, "gastos por semanas", "breakdown/"},
      {true, "son normales 60 € de luz", "alerts/isUsual"},
      {true, "es normal pagar 70 euros a Endesa", "alerts/isUsual"},
      {true, "es razonable 50 € en Mercadona", "alerts/isUsual"},
      {true, "asdf qwer", "notUnderstood"},
      {true, "cuánto gasté en el bar de juan", "unknown"},
      {true, "cuánto gasté en Mercadona y en Pescados Ruiz", "unknown"},
      // Fourth round: income, follow-up-sized questions, weekends, eating out,
      // slips of the keys, months compared after "than", visits, years, the
      // cheapest shop and the gas bill.
      {false, "how much did I earn in August", "total/total", "2026-08-01", "2026-08-31"},
      {false, "what is my net worth", "balances/netWorth"},
      {false, "how much is in my checking account", "balances/current"},
      {false, "how much do I spend on weekends", "total/total", "2026-09-01", "2026-09-30"},
      {false, "what did I spend the second weekend of July", "total/total", "2026-07-11",
       "2026-07-12"},
      {false, "how much did we spend on dining out last month", "total/total", "2026-08-01",
       "2026-08-31"},
      {false, "what is left of my eating out budget", "budget/remaining"},
      {false, "how much did I spend on grocries", "unknown"},
      {false, "have I spent less than in June", "compare/total"},
      {false, "what do I spend on average per visit at Lidl", "total/perVisit"},
      {false, "how much does Spotify cost me a year", "total/perYear"},
      {false, "is 85 euros normal for the gas bill", "alerts/isUsual"},
      {false, "spending by month since the beginning", "breakdown/total", "", ""},
      {true, "cuánto gané en diciembre", "total/total", "2025-12-01", "2025-12-31"},
      {true, "cuánto dinero hay en la cuenta corriente", "balances/current"},
      {true, "gastos del primer fin de semana de agosto", "total/total", "2026-08-01",
       "2026-08-02"},
      {true, "cuánto gastamos en comer fuera el mes pasado", "total/total", "2026-08-01",
       "2026-08-31"},
      {true, "cuánto gasté en mercadoa este mes", "unknown"},
      {true, "he gastado más que en febrero", "compare/total"},
      {true, "cuánto gasto de media por visita en Lidl", "total/perVisit"},
      {true, "qué supermercado me sale más barato", "price/cheapestShops"},
      {true, "sale más barato Lidl que Carrefour para la compra", "price/basket"},
      {true, "es normal un recibo del gas de 70 euros", "alerts/isUsual"},
      {true, "gastos por meses desde siempre", "breakdown/total", "", ""},
      // Fifth round: periods counted back from today, what may be spent, and
      // a word that names nothing.
      {false, "subscriptions in the last 3 months", "total/total", "2026-07-01", "2026-09-30"},
      {true, "gastos de los últimos 30 días", "total/total", "2026-08-31", "2026-09-29"},
      {false, "how much may I spend", "budget/remaining"},
      {true, "cuánto puedo gastar", "budget/remaining"},
      {false, "shoes last month", "unknown"},
      {true, "cuánto gasté en zapatos este año", "unknown"},
      {false, "what's the average amount I spend per month", "total/monthlyAverage"},
      {true, "cuánto gasto de media al mes", "total/monthlyAverage"},
  };
  return cases;
}

// Written apart from the mends and never tuned on.
const std::vector<Case>& heldOut() {
  static const std::vector<Case> cases = {
      {false, "groceries in Q2 2026", "total/total", "2026-04-01", "2026-06-30"},
      {false, "what do I spend on Sundays", "total/total"},
      {false, "how much did I spend on Christmas Eve", "total/"},
      {false, "restaurants overall", "total/total", "", ""},
      {false, "total spending since 2025", "total/total", "2025-01-01", "2026-09-29"},
      {false, "spending between February and April", "total/total", "2026-02-01", "2026-04-30"},
      {false, "the second week of March", "total/total", "2026-03-08", "2026-03-14"},
      {false, "how much did I spend last summer", "total/total", "2025-06-01", "2025-08-31"},
      {false, "spending this month against June", "compare/total"},
      {false, "money in and money out in August", "savings/net", "2026-08-01", "2026-08-31"},
      {false, "what did I receive and what did I pay in June", "savings/net", "2026-06-01",
       "2026-06-30"},
      {false, "how much did I earn in July", "total/total", "2026-07-01", "2026-07-31"},
      {false, "restaurants month by month", "breakdown/total"},
      {false, "is 15 euros usual for Spotify", "alerts/isUsual"},
      {false, "is 120 € normal for Mercadona", "alerts/isUsual"},
      {false, "zxqv plomb", "notUnderstood"},
      {false, "how much did I spend at sal's bakery", "unknown"},
      {false, "spending at Lidl and Kwik Mart", "unknown"},
      {true, "cuánto gasté en el T2", "total/total", "2026-04-01", "2026-06-30"},
      {true, "gastos de los Domingos", "total/total"},
      {true, "cuánto gasté en Navidad", "total/total"},
      {true, "gastos desde 2025", "total/total", "2025-01-01", "2026-09-29"},
      {true, "gastos entre marzo y mayo", "total/total", "2026-03-01", "2026-05-31"},
      {true, "gastos de la última semana de junio", "total/total", "2026-06-24", "2026-06-30"},
      {true, "cuánto gasté el verano pasado", "total/total", "2025-06-01", "2025-08-31"},
      {true, "gastos de este mes comparado con mayo", "compare/total"},
      {true, "cuánto cuestan los huevos", "price/latest"},
      {true, "cuánto entró y cuánto salió en julio", "savings/net", "2026-07-01", "2026-07-31"},
      {true, "lo que ingresé y lo que pagué en agosto", "savings/net", "2026-08-01", "2026-08-31"},
      {true, "cuánto cobré en mayo", "total/total", "2026-05-01", "2026-05-31"},
      {true, "gastos en Mercadona mes a mes", "breakdown/total"},
      {true, "son habituales 15 € en Spotify", "alerts/isUsual"},
      {true, "es normal 90 € en Mercadona", "alerts/isUsual"},
      {true, "plim plam plum", "notUnderstood"},
      {true, "cuánto gasté en la pizzería de toni", "unknown"},
      {true, "cuánto gasté en Lidl y en Droguería Sanz", "unknown"},
      // Written apart from the fourth round's mends.
      {false, "how much income came in during July", "total/total", "2026-07-01", "2026-07-31"},
      {false, "and what is my net worth now", "balances/netWorth"},
      {false, "balance of my savings account", "balances/current"},
      {false, "what do I usually spend at weekends", "total/"},
      {false, "restaurant spending on the last weekend of August", "total/total", "2026-08-29",
       "2026-08-30"},
      {false, "how much do I spend eating out each month", "breakdown/total"},
      {false, "what did I spend at mercadonaa", "unknown"},
      {false, "did I spend more than in April", "compare/total"},
      {false, "average amount per trip to Mercadona", "total/perVisit"},
      {false, "what does the internet cost me a year", "total/perYear"},
      {false, "is 50 € normal for the electricity bill", "alerts/isUsual"},
      {false, "which supermarket is cheapest", "price/cheapestShops"},
      {true, "cuánto cobré en total este año", "total/total", "2026-01-01", "2026-09-29"},
      {true, "cuánto tengo en la cuenta de ahorro", "balances/current"},
      {true, "cuánto gasto los fines de semana en el súper", "total/total"},
      {true, "gastos del segundo fin de semana de julio", "total/total", "2026-07-11",
       "2026-07-12"},
      {true, "cuánto me gasto en cenar fuera", "total/total"},
      {true, "gastos en lild", "unknown"},
      {true, "gasté menos que en marzo", "compare/total"},
      {true, "importe medio por visita a Aldi", "total/perVisit"},
      {true, "cuánto pago al año de Movistar", "total/perYear"},
      {true, "es normal pagar 45 euros de gas", "alerts/isUsual"},
      {true, "en qué tienda es más barata mi compra", "price/cheapestShops"},
      {true, "gastos mes a mes desde el principio", "breakdown/total", "", ""},
  };
  return cases;
}

std::string readingOf(const AssistantOutcome& outcome) {
  if (outcome.is<AssistantOutcome::UnknownName>()) return "unknown";
  if (outcome.is<AssistantOutcome::AmbiguousName>()) return "ambiguous";
  if (outcome.is<AssistantOutcome::NotUnderstood>()) return "notUnderstood";
  const auto* planned = outcome.get<AssistantOutcome::Plan>();
  if (!planned) return "other " + std::to_string(outcome.caseIndex());
  const AssistantInterpretation& meaning = planned->plan.interpretation;
  return std::string(toText(planned->plan.function)) + "/" + planned->plan.figure + " " +
         (meaning.earliest ? meaning.earliest->isoString() : "") + ".." +
         (meaning.latest ? meaning.latest->isoString() : "");
}

bool readAsExpected(const Case& c, const std::string& reading) {
  const std::string_view expected = c.expected;
  if (reading.compare(0, expected.size(), expected) != 0) return false;
  if (!c.from) return true;
  return reading.substr(reading.find(' ') + 1) == std::string(c.from) + ".." + c.to;
}

struct Ledgers {
  AppDatabase english = AppDatabase::inMemory();
  AppDatabase spanish = AppDatabase::inMemory();
  AssistantCatalogue englishNames;
  AssistantCatalogue spanishNames;
  Ledgers() {
    DemoData{.currency = CurrencyCode::eur(),
             .endMonth = YearMonth::of(kToday),
             .monthCount = 15,
             .today = kToday}
        .populate(english, 20260929);
    SpanishDemoData{.currency = CurrencyCode::eur(), .today = kToday, .monthCount = 15}.populate(
        spanish, 20260929);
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
      const std::vector<Case>& cases = held ? heldOut() : tuned();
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
  for (auto _ : state) {
    timed.clear();
    for (const bool held : {false, true})
      for (const Case& c : held ? heldOut() : tuned()) {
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
