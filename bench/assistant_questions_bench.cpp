// The whole assistant road, from the typed question to the answer, on the
// ten-year ledger of bench/ledger_fixture.h (100,000 transactions) grown by
// 300,000 receipt lines over the ten years (tenYearReceiptLedger()), in EUR.
//
// BM_Questions asks a fixed list of questions, English and Spanish, of every
// kind of plan, as a user types them: the catalogue kept between questions
// (loaded once before the timing), the question resolved against it and the
// plan answered. Each question is asked three times and its median kept; the
// counters give the median and the 95th percentile over the questions and
// the slowest, and the slowest ten are printed with their plans.
// COFFER_BENCH_QUESTIONS=all prints every question; any other text asks only
// the questions holding it (to profile one).
//
// BM_AllTime: the all-time figures the reports and the assistant share, and
// the balances of the account list. BM_AllTimeQuestion: the assistant's
// questions of the whole ledger (the cheapest shop, spending by month since
// the start, all-time totals, averages and extremes), each answered alone.
//
// COFFER_BENCH_LEDGER_SCALE=0.1 or 3 runs them on 10,000 or 300,000
// transactions (the receipt lines scale with them).
//
// Measured (Release, shared machine at load average 8 to 14, one run each,
// so rough), 147 questions. First round: spending filters (the flows
// expense and refund) read the flows of the transactions once, and the
// category totals and month flows of long periods came from the kept sums.
// Second round: a filter naming products finds its transactions once
// through the product index; the dearest products, the payees by category
// and the lines of a filter of dates and flows are gathered by group.
// Before the first round / after it / after the second:
//   questions  median 17 / 14 / 16 ms, 95th percentile 1,612 / 213 / 164 ms,
//              slowest 4,560 / 4,698 / 443 ms
//   new places of a named product              - / 4,698 /  12 ms
//   the most expensive things bought, all time 4,336 / 1,880 / 383 ms
//   which products went up in price            1,782 /   570 / 443 ms
//   new places this month                      1,657 /   229 / 220 ms
// Third round: the largest or smallest expenses of a period are walked from
// the kept movements by their totals (idx_payeeMovement_total); the
// transactions in other currencies (16,000 here) are read from their
// entries and the count is taken over the kept rows. Before / after, load
// average about 13:
//   my biggest expense ever            1,156-1,207 / 390-511 ms
//                                      (walk 0.3 ms, other currencies
//                                      220 ms, count 265 ms)
//   biggest expenses since March       172 / 37-44 ms
// Fourth round: the count of the largest expenses and the transactions in
// other currencies come from one read of the period's kept movements (and,
// for a long period, one of the categorised entries) in place of probes of
// each movement and a read of those transactions' entries. Before / after,
// 150 questions, load average 25 to 30:
//   my biggest expense ever            813-962 / 202-345 ms
//                                      (count and other currencies
//                                      800 / 190-250 ms)
//   biggest expenses since March       148 / 113-133 ms
//   biggest expenses this month         17 / 22-34 ms
//   questions  95th percentile 362-399 / 287 ms, slowest 853-962 / 730 ms
//              (now "how much did I earn in total": every income movement
//              read from its entries, as a filter of flows is)
// BM_FiguresAgainstSql checks a few figures against SQL counts of the rows.
// BM_AllTime at 100,000 transactions, before the first round / after it /
// after the second; then after the second at 10,000 / 300,000:
//   spendingByCategory      226 /    85 /  64 ms;  23 / 485 ms
//   monthFlows              156 /    47 /  39 ms;  13 / 179 ms
//   movementsByCategory     230 /   246 / 224 ms;  30 / 1,439 ms
//   payeesByCategory      1,452 / 1,371 / 516 ms;  82 / 3,928 ms
//   linesByProductMaximum 1,576 / 1,570 / 171 ms;  19 / 1,052 ms
//   balances                4.3 /   6.1 / 4.8 ms; 0.4 / 26 ms
// (at 300,000 the medians of three runs; another run gave 572, 154, 2,269,
// 3,813, 1,205 and 30 ms, and the balances took 16 to 30 ms over four runs:
// the shared machine's load moves these by up to half)
// Fifth round: product lines by payee (the cheapest shop's count of lines
// per shop) gathered from the kept lines with each transaction's payee read
// once; movements of a filter of dates and flows from the kept movements by
// category; ungrouped movements gathered as one group. At 100,000
// transactions, load average 16 to 19, before / after:
//   questions  95th percentile 357 / 328 ms, slowest 772-949 / 471 ms
//   which supermarket is cheapest        - / 602 ms (3,629 ms in the corpus
//                                        on the ten-year ledger)
//   spending by month since the start  857 / 235 ms
//   how much did I earn in total       758-836 / 185 ms
//   what have I spent ever             934-997 / 224 ms
// BM_AllTimeQuestion at 10,000 after: cheapest shop 42 ms (189 before),
// months since the start 22 ms (56), earned in total 17 ms (39).
// The search questions, with the search catalogue kept as the program keeps
// it and the count through the indexes (load average about 7): "find
// Receipt 1234" 7.4 -> 1.2 ms, "busca Receipt 4321" 4.4 -> 2.7 ms.
// Payees by category with each pair's group found by place in a table and
// each group's sightings put in place once counted (BM_AllTime, 100,000
// transactions, before and after side by side, load average about 3,
// medians of five): 123 / 107 ms.
// Lines by product, all time, still read from every kept line copy by day
// (load average about 1.5, one run each) at 10,000 / 100,000 / 300,000:
//   BM_AllTime/linesByProductMaximum   11.7 / 146 /   563 ms
//   BM_AllTimeQuestion/dearestEver     19.7 / 259 / 1,027 ms
// At 100,000, profiled over the timing loop alone: about 32% decrypting
// pages read again, 10% the reads in the kernel, 8% the decoded-page
// cache, 20% SQLite stepping and the rest gathering and sorting the
// 300,000 sightings; the question adds the flows of every transaction.
// The kept movements by category with the transaction and the currency as
// numbers (a day's transactions ordered by their ids' first three bytes,
// ties put in id order by the read), read a day at a time: BM_AllTime,
// before and after side by side, medians of three, load average 7 to 9
// (other builds running), at 10,000 / 100,000 / 300,000 transactions:
//   movementsByCategory   11.0 / 88.0 / 342 ms  ->  10.6 / 90.6 / 304 ms
//   payeesByCategory      23.3 /  113 / 386 ms  ->  23.1 /  109 / 324 ms
// (an earlier pair at 100,000, load about 7: 90.1 / 81.5 and 116 / 102 ms).
// Most of what is left is the database: about a third of the time decrypts
// pages and a fifth steps SQLite; the grouping and the answer after it are
// the rest. At 100,000 the target of 100 ms is missed by this machine's
// load or not at all; 300 ms at 300,000 is missed by about a tenth.
// The whole ledger's flows read from the kept flows of each transaction
// (transactionFlow) in place of every categorised entry and its category:
// BM_AllTimeQuestion, the old binary against the new one side by side,
// medians of three, load average 2 to 4, at 10,000 / 100,000 / 300,000:
//   earnedInTotal  14.2 / 168 / 583 ms  ->  10.8 / 83.6 / 345 ms
//   spentEver      16.3 / 179 / 590 ms  ->  12.9 /  102 / 408 ms
//   dearestEver    18.1 / 260 / 843 ms  ->  15.0 /  203 / 715 ms
// The fixture's ledger is built in 2.9 / 29.1 / 92.8 s before and 3.0 /
// 30.4 / 100.5 s after (the bulk writes take the new rows' flows by one
// statement, the triggers aside).
// Lines by product read from the narrow kept copies of the lines
// (productLinePrice: the day a number, the line and the product as numbers
// of their ids in keptLineNumber, a numbering apart from the movements'
// keptIdNumber, which holds what it held; no transaction; a group's first
// line id looked up only where the leads of two tie), the old binary
// against the new one side by side, medians of three, load average 4 to 8,
// at 10,000 / 100,000 / 300,000:
//   BM_AllTime/linesByProductMaximum  10.0 / 155 / 559 ms  ->  7.97 / 89.3 / 285 ms
//   BM_AllTimeQuestion/earnedInTotal  10.7 / 81.0 / 354 ms ->  10.5 / 79.4 / 364 ms
//   BM_AllTimeQuestion/spentEver      12.9 /  102 / 431 ms ->  12.6 /  100 / 433 ms
//   BM_AllTimeQuestion/dearestEver    14.8 /  194 / 699 ms ->  14.5 /  195 / 689 ms
// A second set at 300,000 under a build's load, each run's median of three
// repetitions, then the median of three runs: earnedInTotal 431 -> 407,
// spentEver 495 -> 517, dearestEver 753 -> 761 ms; run by run they go
// either way, as the movements' numbers are what they were.
// The questions filter by flows, whose lines need their transactions: they
// still read the wide copies by day. The whole run, most of it building the
// ledger, took 9.0 / 79.7 / 258 s before and 9.6 / 84.3 / 272 s after: each
// line written numbers its id and writes its narrow copy too. A line's id is
// numbered with its day, so a day's lines are numbered side by side; by the
// id alone the run took 17 % longer at 100,000 (77.3 -> 90.3 s), and with
// the lines numbered among the movements' ids 19 % (76.9 -> 91.3 s).
// A filter naming or leaving out categories ("how much have I spent on
// Leisure in total", "gasto medio en Travel") reads the kept movements by
// category, passing over the rows of other categories, in place of the
// entries of every transaction that names one. BM_AllTimeQuestion, the old
// binary against the new one, one run each, load average 8 to 12 (builds
// and other benchmarks beside it), at 10,000 / 100,000 transactions:
//   categoryInTotal    27.7 / 1,189 ms  ->  22.7 / 151 ms
//   averageOfCategory  29.3 /   659 ms  ->  23.2 / 153 ms
// At 300,000, the two binaries side by side at load average 30 to 40, one
// iteration each, wall / CPU time:
//   categoryInTotal    4,128 / 2,607 ms  ->  1,521 / 940 ms
//   averageOfCategory  4,566 / 2,191 ms  ->  1,005 / 707 ms
// Still every kept row of the period is read (no index by category), and
// the answer holds every movement's amount and day (the median, the
// cadence), so the figure grows with the ledger as movementsByCategory
// does.
// A filter naming categories reads their kept movements alone, through
// idx_categoryMovement_category (kind, category, day, with what the read
// takes, so no row is looked up), and with a flow the kept flows of those
// rows' transactions alone, in place of every kept row of the period and
// every transaction's flows. BM_AllTimeQuestion (the question resolved and
// answered as the program does), the old binary against the new one, in
// the project's build (scripts/build, -O1), at 10,000 / 100,000 / 300,000:
//   categoryInTotal    15.9 / 94.1 / 375 ms  ->  10.4 / 41.7 / 121 ms
//   averageOfCategory  16.0 / 90.1 / 404 ms  ->  10.5 / 45.5 / 132 ms
// (load average 5.9 / 5.5 at 10,000 and 12.7 / 5.1 at 100,000, where a
// second pair, the two questions alone one run after the other at load
// average 5.7 / 5.3, gave 131 -> 70.0 and 92.8 -> 46.4 ms; at 300,000 the
// two binaries side by side, load average 4.6 at the start.) The 100 ms at 300,000 and the
// growth under 2x are missed: the answer holds each of the category's
// movements (its median, its cadence), and at 100,000 about 30% of it
// looks up each of their transactions' kept flows by id, 22% the ids by
// number, a quarter reads the category's rows and a sixth groups them.
// The 300,000 ledger is built in 116.8 s before and 125.0 s after (side
// by side; each kept movement also writes its entry in the index). The
// other figures of BM_AllTime and BM_AllTimeQuestion read as they did; at
// 300,000 before / after: movementsByCategory 341 / 320 ms,
// payeesByCategory 337 / 334, linesByProductMaximum 239 / 244,
// cheapestShop 1,540 / 1,684, dearestEver 777 / 877 (one iteration each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/receipt_ledger.h"
#include "core/assistant/question_resolving.h"
#include "db/access/connection.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_account_repository.h"
#include "services/assistant/assistant_answerer.h"
#include "services/assistant/assistant_catalogue_cache.h"
#include "services/reports/grouped_statistics.h"
#include "services/search/search_catalogue_cache.h"

namespace coffer::bench {
namespace {

constexpr CalendarDate kToday{2024, 12, 20};

// Names of the fixture: categories "Food", "Food 1", payees "Payee 17",
// products "Product 42", accounts "Main checking".
const std::vector<std::string>& questionTexts() {
  static const std::vector<std::string> texts = {
      // Totals and statistics.
      "how much did I spend this month",
      "how much did I spend on Food this month",
      "how much did I spend on Food last month",
      "how much did I spend on Transport this year",
      "how much did I spend on Housing 2 in 2023",
      "how much have I spent on Leisure in total",
      "how much did I spend on Travel since 2020",
      "how much did I spend at Payee 17",
      "how much did I spend at Payee 42 last year",
      "spending by category this month",
      "spending by category last year",
      "spending by category",
      "spending by payee this year",
      "how much did I earn this year",
      "how much did I earn in total",
      "average spending on Food per month",
      "median spending at Payee 8",
      "how many times did I pay at Payee 33",
      "how often do I go to Payee 12",
      "spending in March",
      "cuanto gaste este mes",
      "cuanto gaste en Food el mes pasado",
      "cuanto gaste en Payee 17 este ano",
      "gastos por categoria el mes pasado",
      "gastos por categoria",
      "gastos por comercio este ano",
      "cuanto he ganado este ano",
      "gasto medio en Travel",
      "cuantas veces pague en Payee 21",
      "cuanto gaste en Shopping en 2022",
      "cuanto gaste en marzo",
      // Shares.
      "what share of my spending is Food",
      "what part of my spending went to Housing this year",
      "que porcentaje de mis gastos es Transport",
      "que parte de mis ingresos gasto en Leisure",
      // Per day, typical month.
      "how much do I spend per day",
      "daily spending on Food this month",
      "gasto diario",
      "gasto diario en Travel este mes",
      "what does a typical month look like",
      "typical month of spending on Food",
      "mes tipico",
      "como es un mes normal",
      // Changes.
      "what went up this month",
      "what went down against last month",
      "what is above usual this month",
      "what rose same time last year",
      "que ha subido este mes",
      "que ha bajado respecto al mes pasado",
      "que esta por encima de lo normal",
      // Places.
      "new places this month",
      "which places did I stop going to",
      "sitios nuevos este ano",
      "que sitios he dejado",
      // Movements.
      "biggest expenses this month",
      "biggest expenses since March",
      "largest purchases this year",
      "smallest expenses this month",
      "what was my largest purchase at Payee 17",
      "my biggest expense ever",
      "biggest expenses of all time",
      "mayores gastos este mes",
      "gastos mas grandes desde marzo",
      "mayor gasto en Payee 5",
      "los gastos mas pequenos del mes",
      // Search and when.
      "find Receipt 1234",
      "busca Receipt 4321",
      "when did I last pay at Payee 17",
      "when did I first buy Product 42",
      "when did I last buy Product 7",
      "cuando pague por ultima vez a Payee 3",
      "cuando compre Product 42 por primera vez",
      // Balances.
      "what is my net worth",
      "how much money do I have",
      "balance of Main checking",
      "how much is in Visa card",
      "net worth change since January",
      "patrimonio",
      "saldo en enero",
      "cuanto dinero tengo",
      "saldo de Joint checking",
      // Budget.
      "how much is left in my budget this month",
      "how is my Food budget",
      "budget for Transport this month",
      "cuanto me queda del presupuesto",
      "como va el presupuesto de Food",
      // Commitments and subscriptions.
      "what payments do I have next week",
      "upcoming payments this month",
      "overdue payments",
      "how much do I pay every year in bills",
      "que pagos tengo la semana que viene",
      "pagos pendientes",
      "what subscriptions do I have",
      "which subscriptions did I stop",
      "next subscription payment",
      "how much do subscriptions cost a year",
      "did any subscription change price",
      "que suscripciones tengo",
      "cuanto pago al ano en suscripciones",
      // Products, prices, baskets, quantities.
      "the most expensive things I bought",
      "the most expensive things I ever bought",
      "most expensive thing I bought this year",
      "cheapest thing I bought",
      "lo mas caro que he comprado",
      "lo mas barato que compre este ano",
      "how much does Product 42 cost",
      "where is Product 42 cheapest",
      "price of Product 7 at Payee 17",
      "cuanto cuesta Product 42",
      "donde es mas barato Product 9",
      "compare prices at Payee 17 and Payee 21",
      "compara Payee 3 y Payee 5",
      "which products went up in price",
      "which products got cheaper",
      "que productos han subido",
      "que productos han bajado de precio",
      "how much Product 42 do I buy per month",
      "how many Product 7 did I buy",
      "cuanto Product 42 compro al mes",
      "spending by product this year",
      "gastos por producto",
      "how much did I spend on Product 42",
      // Flow, projection, alerts, usual, receipts, ledger.
      "money in and out over the last 6 months",
      "monthly flow",
      "cash flow this year",
      "flujo de los ultimos 6 meses",
      "flujo mensual",
      "how much will I have at the end of the month",
      "if I keep going like this and spend 200",
      "cuanto me quedara hasta el dia 25",
      "si sigo asi y gasto 200",
      "any duplicate charges",
      "unusual charges this month",
      "alertas",
      "cargos duplicados",
      "is 60 usual at Payee 17",
      "es normal 40 en Payee 3",
      "receipts this month",
      "tickets de este mes",
      "how many transactions do I have",
      "how many uncategorized transactions",
      "what is the dollar rate",
      "cuanto esta el dolar",
      "cuantas transacciones sin categoria",
      // Help and refusals.
      "what can you do",
      "how do I add an account",
      "que puedes hacer",
      "como anado una cuenta",
      "what time is it",
      "tell me a joke",
  };
  return texts;
}

const char* const kRequestNames[] = {
    "statistics",     "share",       "perDay",        "typicalMonth", "changes",
    "places",         "movements",   "search",        "when",         "balances",
    "budget",         "commitments", "subscriptions", "price",        "basket",
    "productChanges", "quantity",    "flow",          "projection",   "alerts",
    "usual",          "receipts",    "ledger",        "help",         "shopRanking"};
static_assert(std::size(kRequestNames) == std::variant_size_v<AssistantRequest::Case>);

std::string windowText(const AssistantInterpretation& in) {
  const auto day = [](const std::optional<CalendarDate>& d) {
    return d ? d->isoString() : std::string("…");
  };
  return day(in.earliest) + ".." + day(in.latest);
}

// What the plan asks: the function and figure, the request's kind, the
// grouped question and its period.
std::string planText(const AssistantOutcome& outcome) {
  const auto* planned = outcome.get<AssistantOutcome::Plan>();
  if (planned == nullptr) {
    if (outcome.is<AssistantOutcome::HowTo>()) return "how-to";
    if (outcome.is<AssistantOutcome::NotAboutLedger>()) return "not about the ledger";
    if (outcome.is<AssistantOutcome::NotUnderstood>()) return "not understood";
    if (outcome.is<AssistantOutcome::AccountBalance>()) return "account balance";
    if (outcome.is<AssistantOutcome::UnknownName>()) return "unknown name";
    if (outcome.is<AssistantOutcome::AmbiguousName>()) return "ambiguous name";
    return "unsupported";
  }
  const AssistantPlan& plan = planned->plan;
  std::string text = std::string(toText(plan.function)) + "/" + plan.figure + " " +
                     kRequestNames[plan.request.caseIndex()] + " " +
                     std::string(toText(plan.query.universe)) + " by " +
                     std::string(toText(plan.query.dimension)) + " " +
                     std::string(toText(plan.query.statistic)) + " " +
                     windowText(plan.interpretation) + " top " + std::to_string(plan.top);
  if (plan.smallestFirst) text += " smallest first";
  return text;
}

struct Asked {
  std::string question;
  std::string plan;
  double millis = 0;
};

double quantile(const std::vector<Asked>& sorted, double q) {
  const auto at = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[at].millis;
}

void BM_Questions(benchmark::State& state) {
  Ledger& ledger = tenYearReceiptLedger();
  AssistantCatalogueCache cache(ledger.db());
  cache.catalogue();
  // The search catalogue kept as the program keeps it.
  const auto searchCatalogue = std::make_shared<SearchCatalogueCache>(ledger.db());
  searchCatalogue->catalogue();
  const AssistantAnswerer answerer(ledger.db(), GroupedStatistics(ledger.db()), searchCatalogue);
  const char* only = std::getenv("COFFER_BENCH_QUESTIONS");
  const std::string chosen = only == nullptr ? "" : only;
  const bool printAll = chosen == "all";

  std::vector<Asked> asked;
  for (auto _ : state) {
    asked.clear();
    for (const std::string& question : questionTexts()) {
      if (!chosen.empty() && !printAll && question.find(chosen) == std::string::npos) continue;
      std::vector<double> times;
      std::string plan;
      for (int time = 0; time < 3; ++time) {
        const auto started = std::chrono::steady_clock::now();
        const auto catalogue = cache.catalogue();
        const AssistantOutcome outcome =
            resolveQuestion({}, question, std::nullopt, *catalogue, {}, ledger.base, kToday);
        if (const auto* planned = outcome.get<AssistantOutcome::Plan>())
          benchmark::DoNotOptimize(answerer.answer(planned->plan));
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count());
        plan = planText(outcome);
      }
      std::sort(times.begin(), times.end());
      asked.push_back({question, plan, times[1]});
    }
  }
  if (asked.empty()) {
    state.SkipWithError("no question asked");
    return;
  }
  if (printAll)
    for (const Asked& a : asked)
      std::fprintf(stderr, "%9.2f ms  %s  [%s]\n", a.millis, a.question.c_str(), a.plan.c_str());
  std::map<std::string, int> kinds;
  for (const Asked& a : asked) ++kinds[a.plan.substr(0, a.plan.find(' '))];
  std::sort(asked.begin(), asked.end(),
            [](const Asked& a, const Asked& b) { return a.millis < b.millis; });
  std::fprintf(stderr, "%zu questions, %zu functions; the slowest:\n", asked.size(), kinds.size());
  for (std::size_t i = asked.size(); i-- > asked.size() - std::min<std::size_t>(10, asked.size());)
    std::fprintf(stderr, "%9.2f ms  %s  [%s]\n", asked[i].millis, asked[i].question.c_str(),
                 asked[i].plan.c_str());
  state.counters["questions"] = static_cast<double>(asked.size());
  state.counters["p50_ms"] = quantile(asked, 0.5);
  state.counters["p95_ms"] = quantile(asked, 0.95);
  state.counters["max_ms"] = asked.back().millis;
}
BENCHMARK(BM_Questions)->Unit(benchmark::kMillisecond)->Iterations(1);

// The figures of a few questions checked against the ledger's own rows,
// counted here in SQL: the count of the largest expenses is every expense
// of the period, money earned is signed from the category side (which the
// phrasing turns) and counts every transaction with an income entry, and a
// typical month starts no earlier than the ledger.
// Fails the run on a mismatch.
void BM_FiguresAgainstSql(benchmark::State& state) {
  Ledger& ledger = tenYearReceiptLedger();
  const AssistantCatalogue catalogue = *AssistantCatalogueCache(ledger.db()).catalogue();
  const AssistantAnswerer answerer(ledger.db());
  auto answered = [&](const std::string& question) {
    const AssistantOutcome outcome =
        resolveQuestion({}, question, std::nullopt, catalogue, {}, ledger.base, kToday);
    const auto* planned = outcome.get<AssistantOutcome::Plan>();
    if (planned == nullptr) throw std::logic_error(question + ": no plan");
    return answerer.answer(planned->plan);
  };
  // `what` of the categorised entries of `kind` of live transactions in
  // the dates, with the SQL condition `also`.
  auto counted = [&](const std::string& what, const std::string& kind, const std::string& also,
                     const std::string& from, const std::string& through) {
    return ledger.db().writer().read([&](Connection& db) {
      Statement rows = db.prepare(
          "SELECT " + what +
          " FROM ledgerTransaction t JOIN entry e ON e.transactionId ="
          " t.id JOIN category c ON c.id = e.categoryId WHERE t.deletedAt IS NULL AND c.kind = ?1"
          " AND t.date >= ?2 AND t.date <= ?3" +
          also);
      rows.bind(1, kind);
      rows.bind(2, from);
      rows.bind(3, through);
      rows.step();
      return rows.int64(0);
    });
  };
  std::vector<std::string> wrong;
  auto expect = [&](const std::string& what, std::int64_t got, std::int64_t wanted) {
    std::fprintf(stderr, "%-40s %lld (SQL %lld)\n", what.c_str(), static_cast<long long>(got),
                 static_cast<long long>(wanted));
    if (got != wanted) wrong.push_back(what);
  };
  for (auto _ : state) {
    wrong.clear();
    struct Largest {
      const char* question;
      const char* from;
      const char* through;
    };
    // An open period runs past today, to the ledger's last day.
    for (const Largest& l : {Largest{"my biggest expense ever", "0001-01-01", "9999-12-31"},
                             Largest{"biggest expenses in 2020", "2020-01-01", "2020-12-31"},
                             Largest{"mayores gastos de 2023", "2023-01-01", "2023-12-31"}}) {
      const AssistantAnswer answer = answered(l.question);
      const auto* movements = answer.facts.get<AssistantMovements>();
      expect(
          l.question, movements != nullptr && answer.unconvertible.empty() ? movements->n : -1,
          counted("COUNT(DISTINCT t.id)", "expense", " AND e.amountMinor >= 0", l.from, l.through));
    }
    for (const char* question : {"how much did I earn in 2022", "cuánto gané en 2022"}) {
      const AssistantAnswer answer = answered(question);
      // From the category side, which the phrasing turns (the sum itself
      // holds converted dollars and pounds, which no SQL sum gives).
      expect(std::string(question) + " (negative)", answer.whole.value.minorUnits < 0, 1);
      expect(std::string(question) + " (count)", answer.unconvertible.empty() ? answer.whole.n : -1,
             counted("COUNT(DISTINCT t.id)", "income", "", "2022-01-01", "2022-12-31"));
    }
    const AssistantAnswer typical = answered("typical month of spending on Food since 2010");
    const auto* months = typical.facts.get<AssistantTypicalMonth>();
    expect("typical month starts with the ledger",
           months != nullptr && !months->months.empty() &&
               months->months.front().month >= ledger.firstMonth,
           1);
  }
  if (!wrong.empty()) state.SkipWithError(("wrong: " + wrong.front()).c_str());
}
BENCHMARK(BM_FiguresAgainstSql)->Unit(benchmark::kMillisecond)->Iterations(1);

enum class Figure {
  spendingByCategory,
  monthFlows,
  movementsByCategory,
  payeesByCategory,
  linesByProductMaximum,
  balances
};

GroupedQuery allTimeQuery(StatisticsUniverse universe, GroupDimension dimension,
                          GroupStatistic statistic) {
  return GroupedQuery{universe, {}, dimension, statistic, CurrencyCode::eur(), kToday};
}

void BM_AllTime(benchmark::State& state, Figure figure) {
  Ledger& ledger = tenYearReceiptLedger();
  SqlReportRepository reports(ledger.db());
  SqlAccountRepository accounts(ledger.db());
  const GroupedStatistics statistics(ledger.db());
  std::vector<YearMonth> months;
  for (YearMonth m = ledger.firstMonth; m <= ledger.lastMonth; m = m.next()) months.push_back(m);
  using U = StatisticsUniverse;
  using D = GroupDimension;
  using S = GroupStatistic;
  std::size_t rows = 0;
  for (auto _ : state) {
    switch (figure) {
      case Figure::spendingByCategory:
        rows =
            reports.spendingByCategory(ledger.firstDay, ledger.lastDay, ledger.base).value.size();
        break;
      case Figure::monthFlows:
        rows = reports.monthFlows(months, ledger.base).value.size();
        break;
      case Figure::movementsByCategory:
        rows = statistics.answer(allTimeQuery(U::movements, D::category, S::total)).rows.size();
        break;
      case Figure::payeesByCategory:
        rows = statistics.answer(allTimeQuery(U::payees, D::category, S::total)).rows.size();
        break;
      case Figure::linesByProductMaximum:
        rows = statistics.answer(allTimeQuery(U::lines, D::product, S::maximum)).rows.size();
        break;
      case Figure::balances:
        rows = accounts.balances(false).size();
        break;
    }
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
  if (rows == 0) state.SkipWithError("no rows");
}
#define ALL_TIME(figure) \
  BENCHMARK_CAPTURE(BM_AllTime, figure, Figure::figure)->Unit(benchmark::kMillisecond)
ALL_TIME(spendingByCategory);
ALL_TIME(monthFlows);
ALL_TIME(movementsByCategory);
ALL_TIME(payeesByCategory);
ALL_TIME(linesByProductMaximum);
ALL_TIME(balances);

// The assistant's questions of the whole ledger, each resolved and answered
// as the program does: the two cheapest-shop questions, spending by month
// since the start, and the all-time totals, averages and extremes.
void BM_AllTimeQuestion(benchmark::State& state, const char* question) {
  Ledger& ledger = tenYearReceiptLedger();
  AssistantCatalogueCache cache(ledger.db());
  const auto catalogue = cache.catalogue();
  const AssistantAnswerer answerer(ledger.db());
  const AssistantOutcome outcome =
      resolveQuestion({}, question, std::nullopt, *catalogue, {}, ledger.base, kToday);
  const auto* planned = outcome.get<AssistantOutcome::Plan>();
  if (planned == nullptr) {
    state.SkipWithError("no plan");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(answerer.answer(planned->plan));
  state.SetLabel(planText(outcome));
}
#define ALL_TIME_QUESTION(name, question) \
  BENCHMARK_CAPTURE(BM_AllTimeQuestion, name, question)->Unit(benchmark::kMillisecond)
ALL_TIME_QUESTION(cheapestShop, "which supermarket is cheapest");
ALL_TIME_QUESTION(cheapestShopSpanish, "qué supermercado me sale más barato");
ALL_TIME_QUESTION(monthsSinceStart, "spending by month since the beginning");
ALL_TIME_QUESTION(monthsSinceStartSpanish, "gastos por meses desde siempre");
ALL_TIME_QUESTION(earnedInTotal, "how much did I earn in total");
ALL_TIME_QUESTION(spentEver, "what have I spent ever");
ALL_TIME_QUESTION(categoryInTotal, "how much have I spent on Leisure in total");
ALL_TIME_QUESTION(averageOfCategory, "gasto medio en Travel");
ALL_TIME_QUESTION(dearestEver, "the most expensive things I ever bought");
ALL_TIME_QUESTION(biggestExpenseEver, "my biggest expense ever");

}  // namespace
}  // namespace coffer::bench
