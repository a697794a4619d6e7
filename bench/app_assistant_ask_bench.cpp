// The assistant's ask road through the app model and the phrasing of its
// cards, on five years of the generated ledger (bench/ledger_fixture.h at
// half scale: 50,000 transactions) grown to 3,000 payees and 2,000 products.
//
// BM_AskCatalogue: the names read for one question (off the user-interface
// thread, waited for). BM_AskResolve: the questions resolved against a read
// catalogue. BM_AskAnswer: their plans answered. BM_Ask: the whole road of
// AssistantModel::send, catalogue and answer included. The counters give the
// median and the 95th percentile over the questions.
//
// BM_CardContent: the phrasing of 200 answered exchanges: the figure, basis,
// comparison and rows of a grouped answer, or the card of any other answer,
// with the understood line of each. BM_CardContentEveryKind: the cards of
// one answer of each kind of facts (lists of 20), amounts shown (0) or
// hidden (1).
//
// Measured (Release, shared machine at load average 15, one run, so rough),
// 16 questions, 15 of them answered with a plan:
//   catalogue     median 5.5 ms, 95th percentile 5.7 ms
//   resolve       median 0.7 ms, 95th percentile 1.2 ms
//   answer        median 8.8 ms, 95th percentile 77 ms
//   whole road    median 18 ms,  95th percentile 74 ms
//   200 cards     7.3 ms, worded afresh each time
//   every kind    23 cards with 324 rows in 2.5 ms shown, 2.8 ms hidden
//                 (68 ms while each date label built its pattern generator
//                 and each text parsed its message format again)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/assistant/assistant_model.h"
#include "app/assistant/assistant_phrasing.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_loads.h"
#include "core/assistant/question_resolving.h"

namespace {

using namespace coffer;
using Clock = std::chrono::steady_clock;

// QCoreApplication keeps references to argc and argv for its whole life, so the count, the name
// and the array are static like the application itself. The first call builds it and later calls
// return the same one, since a process may hold only one.
QCoreApplication& askApplication() {
  static int argc = 1;
  static char name[] = "app_assistant_ask_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// The ledger is generated and grown once, on the first call, and every benchmark that calls this
// shares the result. The application is made before the store. The ledger is static and the store
// is never deleted, so both stay valid for references held by any benchmark. The payees and
// products are added before the store is opened on the ledger.
CofferStore& askStore() {
  askApplication();
  static CofferStore* store = [] {
    static std::unique_ptr<bench::Ledger> ledger = bench::buildLedger(5, 5);
    bench::addPayeeLoad(*ledger, 3000);
    bench::addProductLoad(*ledger, 2000);
    return bench::openedStore(*ledger);
  }();
  return *store;
}

// Fourteen questions in English and two in Spanish. Their number sets the sample size: a benchmark
// that times each question over 3 iterations gathers 48 times.
const std::vector<std::string>& questions() {
  static const std::vector<std::string> list = {
      "How much did I spend this month?",
      "How much did I spend last month?",
      "How much money do I have?",
      "How much is left of my budget?",
      "What bills are coming this week?",
      "What subscriptions do I have?",
      "What was my biggest expense this year?",
      "What did I spend more on than last month?",
      "Which day of the week do I spend most?",
      "How much did I spend on groceries this year?",
      "When did I last pay at the bakery?",
      "What is my net worth?",
      "How much do I owe on my cards?",
      "Where did I spend the most last year?",
      "¿Cuánto gasté el mes pasado?",
      "¿Cuánto dinero tengo?",
  };
  return list;
}

// The double representation keeps the fractions of a millisecond, which a question resolved in
// under 1 ms needs. The steady clock cannot jump when the system time is changed.
double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy of the times because it sorts them. With no times it sets no counters, which
// also keeps size() - 1 from wrapping around.
void reportPercentiles(benchmark::State& state, std::vector<double> milliseconds) {
  if (milliseconds.empty()) return;
  std::sort(milliseconds.begin(), milliseconds.end());
  // Picks a measured value by rounding the position down, without interpolating. For 10 times,
  // 0.95 * 9 is 8.55, so index 8, the ninth smallest, is reported; for 48 times, 0.95 * 47 is
  // 44.65, so index 44.
  const auto at = [&](double share) {
    return milliseconds[static_cast<std::size_t>(share *
                                                 static_cast<double>(milliseconds.size() - 1))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p95_ms"] = at(0.95);
}

// Waits for the read to settle and gives back the shared catalogue, or a null pointer when the
// result holds another alternative than a catalogue.
std::shared_ptr<const AssistantCatalogue> readCatalogue(CofferStore& store) {
  auto read = bench::settled(store.assistant().catalogue());
  if (auto* catalogue = std::get_if<std::shared_ptr<const AssistantCatalogue>>(&read))
    return *catalogue;
  return nullptr;
}

// Resolves each question without timing it and keeps the outcomes that are plans, in the order of
// the questions. Questions with any other outcome are dropped, so a plan's index need not match
// its question's. Every question gets a fresh AssistantReading and the store's own day.
std::vector<AssistantPlan> plansOf(CofferStore& store, const AssistantCatalogue& catalogue) {
  std::vector<AssistantPlan> plans;
  for (const auto& question : questions()) {
    const AssistantOutcome outcome =
        resolveQuestion(AssistantReading{}, question, std::nullopt, catalogue, {},
                        CurrencyCode::eur(), store.today());
    if (const auto* plan = outcome.get<AssistantOutcome::Plan>()) plans.push_back(plan->plan);
  }
  return plans;
}

// The store is fetched before the loop, so generating the ledger is not timed. Each iteration
// makes a new read and adds one time to the percentiles.
void BM_AskCatalogue(benchmark::State& state) {
  CofferStore& store = askStore();
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto catalogue = readCatalogue(store);
    times.push_back(millisecondsSince(start));
    // In a range-for loop SkipWithError does not end the iterations by itself, hence the break.
    // The time of the failed read has already been added by then.
    if (!catalogue) {
      state.SkipWithError("the names could not be read");
      break;
    }
  }
  reportPercentiles(state, times);
}
// The fixed 10 iterations fix the number of samples behind the percentiles. Real time is reported
// because the waiting thread's processor time would leave out work done on another thread.
BENCHMARK(BM_AskCatalogue)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The catalogue is read once outside the loop, so only the resolving is measured. The benchmark's
// own time covers a pass over all 16 questions, while the percentile counters are per question.
void BM_AskResolve(benchmark::State& state) {
  CofferStore& store = askStore();
  const auto catalogue = readCatalogue(store);
  std::vector<double> times;
  for (auto _ : state) {
    for (const auto& question : questions()) {
      const auto start = Clock::now();
      benchmark::DoNotOptimize(resolveQuestion(AssistantReading{}, question, std::nullopt,
                                               *catalogue, {}, CurrencyCode::eur(), store.today()));
      times.push_back(millisecondsSince(start));
    }
  }
  reportPercentiles(state, times);
}
BENCHMARK(BM_AskResolve)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plans are resolved before the loop, so neither the catalogue nor the resolving is in these
// times. The time per iteration is for all plans one after another, each answer awaited before the
// next is asked; the plans counter tells how many that was.
void BM_AskAnswer(benchmark::State& state) {
  CofferStore& store = askStore();
  const auto plans = plansOf(store, *readCatalogue(store));
  std::vector<double> times;
  for (auto _ : state) {
    for (const auto& plan : plans) {
      const auto start = Clock::now();
      benchmark::DoNotOptimize(bench::settled(store.assistant().answer(plan)));
      times.push_back(millisecondsSince(start));
    }
  }
  state.counters["plans"] = static_cast<double>(plans.size());
  reportPercentiles(state, times);
}
BENCHMARK(BM_AskAnswer)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each question runs the whole road by itself, the next one sent only when the last has settled,
// so the times do not overlap.
void BM_Ask(benchmark::State& state) {
  CofferStore& store = askStore();
  std::vector<double> times;
  for (auto _ : state) {
    for (const auto& question : questions()) {
      // A new model for each question keeps earlier exchanges out of the later ones. It is made
      // before the clock starts, so the percentiles leave its construction out although the
      // iteration's time includes it.
      AssistantModel model;
      const auto start = Clock::now();
      bench::settled(model.send(question, store));
      times.push_back(millisecondsSince(start));
      if (model.isThinking()) state.SkipWithError("an exchange stayed thinking");
    }
  }
  reportPercentiles(state, times);
}
BENCHMARK(BM_Ask)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The texts of one answered exchange, as its card shows them.
std::size_t phrased(const AssistantPhrasing& phrasing, const AssistantAnswer& answer) {
  // The sum mixes text lengths with counts of rows and notes and has no meaning of its own. It
  // makes the result depend on the texts, so that the caller can hand it to DoNotOptimize and the
  // wording is not optimized away.
  std::size_t size = 0;
  for (const auto& part : phrasing.understoodParts(answer)) size += part.size();
  // An answer for which content() gives no card is phrased piece by piece in the other branch:
  // figure, basis, the comparison where there is one, then value and detail of every row.
  if (auto card = phrasing.content(answer)) {
    size += card->rows.size() + card->notes.size();
  } else {
    size += phrasing.figure(answer).size() + phrasing.basis(answer).size();
    if (auto comparison = phrasing.previousComparison(answer)) size += comparison->size();
    for (const auto& row : answer.rows) {
      size += phrasing.rowValue(row, answer).size() + phrasing.rowDetail(row, answer).size();
    }
  }
  return size;
}

// The answers are read once before the loop, so the ledger plays no part in the timing. Plans
// whose read did not yield an answer are left out.
void BM_CardContent(benchmark::State& state) {
  CofferStore& store = askStore();
  std::vector<AssistantAnswer> answers;
  for (const auto& plan : plansOf(store, *readCatalogue(store))) {
    auto read = bench::settled(store.assistant().answer(plan));
    if (auto* answer = std::get_if<AssistantAnswer>(&read)) answers.push_back(std::move(*answer));
  }
  // Besides reporting the failure, this return protects the loop below, which takes a remainder by
  // answers.size().
  if (answers.empty()) {
    state.SkipWithError("nothing was answered");
    return;
  }
  // The second argument hides the amounts when true; here they are shown.
  const AssistantPhrasing phrasing{store.today(), false};
  for (auto _ : state) {
    std::size_t size = 0;
    // Cycles through the answers until 200 are phrased. With 15 answers that is 13 full rounds and
    // 5 more, so the first five are phrased 14 times and the others 13.
    for (int i = 0; i < 200; ++i) size += phrased(phrasing, answers[i % answers.size()]);
    benchmark::DoNotOptimize(size);
  }
  state.counters["kinds"] = static_cast<double>(answers.size());
}
BENCHMARK(BM_CardContent)->Unit(benchmark::kMillisecond)->UseRealTime();

// One answer of every kind of facts, each list 20 items long, in the
// generated ledger's currency and days.
std::vector<AssistantAnswer> answersOfEveryKind(const CalendarDate& today) {
  // Amounts are whole cents, so eur(1234) stands for 12.34 euros.
  const auto eur = [](std::int64_t cents) { return Money(cents, CurrencyCode::eur()); };
  // Counts backwards from today: day(3) is three days ago and day(-3) is three days ahead, as the
  // upcoming items below use it.
  const auto day = [&](std::int64_t back) { return today.addingDays(-back); };
  constexpr int kItems = 20;
  std::vector<AssistantMovement> movements;
  std::vector<AssistantAmountRow> amounts;
  std::vector<AssistantMonthAmount> months;
  std::vector<AssistantDelta> deltas;
  std::vector<AssistantPlace> places;
  std::vector<AssistantCommitmentItem> items;
  std::vector<AssistantSubscription> subscriptions;
  std::vector<AssistantPricePoint> points;
  std::vector<AssistantShopPrice> shops;
  std::vector<AssistantBasketRow> basket;
  std::vector<AssistantProductChange> productChanges;
  std::vector<AssistantQuantity> quantities;
  std::vector<MonthFlow> flows;
  std::vector<AssistantAlert> alerts;
  for (int i = 0; i < kItems; ++i) {
    const Uuid id = Uuid::random();
    const std::string name = "Name " + std::to_string(i);
    // Walks back from December of today's year whatever today's month is: i = 0 gives December, i
    // = 11 January, i = 12 December of the year before and i = 19 its May. The month stays within
    // 1 to 12.
    const YearMonth month{today.year - (i >= 12 ? 1 : 0), 12 - i % 12};
    movements.push_back({id, day(i), id, name, eur(1234 + i)});
    amounts.push_back({id.uuidString(), name, eur(5000 + i), 3 + i});
    months.push_back({month, eur(90000 + 100 * i)});
    deltas.push_back({.key = {.id = id.uuidString(), .label = name},
                      .current = eur(3000 + i),
                      .previous = eur(2000),
                      .delta = eur(1000 + i),
                      .n = 4});
    places.push_back({id, name, day(i), 5, eur(7000)});
    items.push_back({.scheduleID = id, .name = name, .date = day(-i), .amount = eur(4500)});
    // The next expected day is i days ahead and the last one 30 - i days back, so the two are 30
    // days apart in every item.
    subscriptions.push_back({.payeeID = id,
                             .name = name,
                             .amount = eur(999),
                             .nextExpected = day(-i),
                             .lastDate = day(30 - i),
                             .occurrences = 12});
    // The figures agree with each other: 2000 thousandths are 2 units, and 2 units at 1.25 make
    // the 2.50 paid.
    points.push_back({.date = day(i),
                      .payeeID = id,
                      .payeeName = name,
                      .unitPrice = eur(125),
                      .paid = eur(250),
                      .quantityMilli = 2000});
    shops.push_back({.payeeID = id,
                     .name = name,
                     .median = {eur(130), 6},
                     .cheapest = {eur(99), day(i)},
                     .latestPaid = eur(260)});
    basket.push_back({id, name, {eur(120 + i), 3}, {eur(125), 2}, PackageUnit::kilogram});
    productChanges.push_back({.productID = id,
                              .name = name,
                              .first = {eur(100), day(300)},
                              .last = {eur(120 + i), day(i)},
                              .changeBasisPoints = 2000 + i,
                              .n = 5,
                              .unit = PackageUnit::litre});
    quantities.push_back({.productID = id,
                          .name = name,
                          .quantityMilli = 2500 + i,
                          .unit = PackageUnit::kilogram,
                          .lines = 4,
                          .spent = eur(1200)});
    // Spending climbs by 10 euros per item against a steady income of 2,500, so the months run
    // from a surplus through zero at i = 10 to a deficit from i = 11.
    flows.push_back({month, eur(250000), eur(240000 + 1000 * i)});
    // The cast takes the kinds with the values 0 to 3 in turn, five alerts of each, so it depends
    // on the enumerators keeping those values.
    alerts.push_back({.kind = static_cast<AssistantAlert::Kind>(i % 4),
                      .date = day(i),
                      .name = name,
                      .amount = eur(9900),
                      .reference = eur(4500),
                      .transactionID = id});
  }
  AssistantPlan plan{.query = GroupedQuery{.currency = CurrencyCode::eur(), .today = today}};
  plan.interpretation.window = DateWindow::lastMonths(12);
  std::vector<AssistantAnswer> answers;
  // Every answer is made from the one shared plan. The figure is set on each call, and its empty
  // default clears the name left by the call before, so "purchases" does not carry over to the
  // basket.
  const auto add = [&](AssistantFacts facts, std::string figure = {}) {
    plan.figure = std::move(figure);
    answers.push_back(AssistantAnswer::of(plan, std::move(facts)));
    // Every answer claims three rows beyond those it holds, whatever its kind.
    answers.back().hiddenRows = 3;
  };
  // The facts are written by hand, not computed, and have to agree among themselves: 500 of 2,000
  // euros is a quarter, 2500 basis points.
  add(AssistantShare{.part = {eur(50000), 40}, .whole = {eur(200000), 300}, .basisPoints = 2500});
  add(AssistantRate{
      .total = {eur(90000), 40}, .days = 30, .perDay = eur(3000), .byCategory = amounts});
  add(AssistantTypicalMonth{.median = Measured<Money>{eur(91000), 20}, .months = months});
  add(AssistantChanges{.kind = AssistantChanges::Kind::up,
                       .dimension = GroupDimension::payee,
                       .previousEarliest = day(60),
                       .previousLatest = day(31),
                       .rows = deltas});
  add(AssistantPlaces{.isNew = true, .rows = places});
  add(AssistantMovements{.movements = movements, .n = 40, .text = "coffee"});
  add(AssistantWhen{.first = false, .date = day(3), .n = 12, .movement = movements.front()});
  AssistantBalances balances;
  // Each current balance is its cleared part plus the pending one. The total set below is the sum
  // of the cleared parts, 20 times 1,000 euros.
  for (int i = 0; i < kItems; ++i) {
    balances.accounts.push_back({.id = Uuid::random(),
                                 .name = "Account " + std::to_string(i),
                                 .current = eur(100000 + i),
                                 .cleared = eur(100000),
                                 .pending = eur(i)});
  }
  balances.total = eur(2000000);
  add(balances);
  AssistantBudget budget{.month = {today.year, today.month},
                         .planned = eur(300000),
                         .spent = eur(200000),
                         .remaining = eur(100000),
                         .elapsedDays = 20,
                         .daysInMonth = 31};
  for (int i = 0; i < kItems; ++i) {
    // What remains is planned less spent: it reaches zero at i = 10 and is negative from i = 11,
    // exactly where isOver turns true, so 9 of the 20 rows are over budget.
    budget.rows.push_back({.categoryID = Uuid::random(),
                           .name = "Category " + std::to_string(i),
                           .planned = eur(15000),
                           .spent = eur(10000 + 500 * i),
                           .remaining = eur(5000 - 500 * i),
                           .isOver = i > 10});
  }
  add(budget);
  add(AssistantCommitments{.kind = AssistantCommitments::Kind::upcoming,
                           .items = items,
                           .through = day(-30),
                           .totalOut = eur(90000),
                           .totalIn = eur(250000),
                           .counted = kItems});
  add(AssistantSubscriptions{
      .kind = AssistantSubscriptions::Kind::list, .rows = subscriptions, .yearly = eur(240000)});
  // The points run from newest to oldest, since point i lies i days back; so the latest purchase
  // is the front one and the first is the back one.
  AssistantPrice price{.productID = Uuid::random(),
                       .name = "Coffee",
                       .unit = PackageUnit::kilogram,
                       .n = kItems,
                       .typical = Measured<Money>{eur(125), kItems},
                       .lowest = DatedMoney{eur(99), day(200)},
                       .highest = DatedMoney{eur(150), day(3)},
                       .latest = points.front(),
                       .first = points.back(),
                       .changeBasisPoints = 1200,
                       .shops = shops,
                       .purchases = points};
  add(price);
  // The same price facts once more under a named figure, so they count as two of the cards.
  add(price, "purchases");
  add(AssistantBasket{.first = amounts[0],
                      .second = amounts[1],
                      .rows = basket,
                      .cheaperAtFirst = 12,
                      .cheaperAtSecond = 8});
  add(AssistantProductChanges{.rise = true, .rows = productChanges});
  add(AssistantQuantities{.rows = quantities, .months = 12});
  // The net is income less expense, 1,000 euros, and 1,000 of 30,000 is 3.33 percent, hence 333
  // basis points.
  add(AssistantFlow{.income = eur(3000000),
                    .expense = eur(2900000),
                    .net = eur(100000),
                    .savingsRateBasisPoints = 333,
                    .days = 365,
                    .months = flows},
      "monthlyFlow");
  add(AssistantProjection::make(eur(500000), eur(90000), eur(250000), eur(40000), day(-20), 12,
                                std::nullopt, true));
  add(AssistantAlerts{.alerts = alerts});
  add(AssistantUsual{.payeeID = Uuid::random(),
                     .name = "Power",
                     .amount = eur(30000),
                     .median = Measured<Money>{eur(9000), 12},
                     .upperQuartile = eur(11000),
                     .verdict = AssistantUsual::Verdict::far,
                     .n = 12});
  // 40 scanned out of 400 movements is a tenth, 1000 basis points.
  add(AssistantReceipts{.scanned = 40,
                        .movements = 400,
                        .coveredBasisPoints = 1000,
                        .discounts = eur(4200),
                        .discountLines = 30,
                        .tax = eur(12000),
                        .taxLines = 40},
      "coveredShare");
  add(AssistantLedgerFacts{.firstDate = day(3650),
                           .movements = 100000,
                           .rate = FXRate(Uuid::random(), CurrencyCode::eur(), CurrencyCode("USD"),
                                          108500, 5, day(1))},
      "exchangeRate");
  add(AssistantFacts::Help{});
  return answers;
}

// The card of every kind of answer, each worded afresh; the formatters of
// money, dates and percentages are made once per locale and thread.
void BM_CardContentEveryKind(benchmark::State& state) {
  // The day is fixed and the answers are built in memory, so this benchmark runs without calling
  // askStore() and generates no ledger.
  const CalendarDate today{2024, 12, 31};
  const auto answers = answersOfEveryKind(today);
  const AssistantPhrasing phrasing{today, state.range(0) == 1};
  std::size_t rows = 0;
  for (auto _ : state) {
    // Starts again at zero in each iteration, so the rows counter holds the rows of one pass and
    // not of the whole run.
    rows = 0;
    for (const auto& answer : answers) {
      if (auto card = phrasing.content(answer)) rows += card->rows.size();
    }
    benchmark::DoNotOptimize(rows);
  }
  state.counters["cards"] = static_cast<double>(answers.size());
  state.counters["rows"] = static_cast<double>(rows);
  // This kind of counter multiplies the cards of one pass by the iterations and divides by the
  // elapsed time: 23 cards in 2.5 ms come to 9,200 per second.
  state.counters["cards_per_s"] = benchmark::Counter(static_cast<double>(answers.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CardContentEveryKind)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
