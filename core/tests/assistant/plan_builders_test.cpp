/*
 * Checks the plans and refusals that the resolver's builders produce for a function, a figure, a
 * reading, a question and a day. Each test fills a context with context(), and build() or
 * refusal() then looks up the builder by function and runs it, so a test sees either the finished
 * plan or the case number of the refusal. The fixture holds one small catalogue that the contexts
 * point to. Unless a test passes another day, today is 10 March 2025, and the expected dates
 * follow from that.
 */
#include "core/assistant/plan_builders.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/assistant/plan_steps.h"

namespace coffer {
namespace plan_builders_test {
namespace {

using Entry = AssistantCatalogue::Entry;
using K = AssistantNameKind;
namespace R = AssistantResolver;
using F = AssistantFunction;
using D = GroupDimension;
using Req = AssistantRequest;
using Period = AssistantReadingPeriod;
using Terms = std::vector<std::string>;

// The parsed date is dereferenced unchecked, so the text must be a valid ISO date.
CalendarDate day(std::string_view text) { return *CalendarDate::fromISOString(text); }
DateWindow between(std::string_view a, std::string_view b) {
  return DateWindow::between(day(a), day(b));
}
// The id is random on each call, so two entries with the same name still differ. A test that
// compares ids has to use the entry that went into the catalogue.
Entry entry(const std::string& name) { return Entry{Uuid::random(), name, std::nullopt, {}}; }
Period lastMonths(std::int64_t n) {
  Period p{"lastMonths"};
  p.months = n;
  return p;
}

// GoogleTest makes a new fixture for each test, so ids and catalogue changes don't carry over from
// one test to the next.
struct PlanBuilders : ::testing::Test {
  AssistantCatalogue catalogue;
  Entry comida = entry("Comida");
  Entry panaderia = entry("Panaderia Sol");
  Entry fruteria = entry("Fruteria Rosa");
  Entry gimnasio = entry("Gimnasio Fit");
  Entry leche = entry("Leche");
  Entry pan = entry("Pan");
  Entry viaje = entry("Viaje");
  Entry tarjeta = entry("Tarjeta");
  Entry alquiler = entry("Alquiler");

  PlanBuilders() {
    // Entries made inline here are used by name at most. One whose id a test must compare needs a
    // member, as the others have.
    catalogue.categories = {comida, entry("Ropa")};
    catalogue.payees = {panaderia, fruteria, gimnasio, entry("Mercado Luz")};
    catalogue.products = {leche, pan};
    catalogue.tags = {viaje};
    catalogue.accounts = {tarjeta, entry("Ahorro")};
    catalogue.commitments = {alquiler};
  }

  // The result points at this fixture's catalogue and must not outlive it. Without a question,
  // both the question and its folded words stay unset, so the builder has only the reading to work
  // from.
  R::Context context(F function, std::string figure, AssistantReading reading = {},
                     std::optional<std::string> question = std::nullopt,
                     std::string_view today = "2025-03-10") {
    R::Context c{.currency = CurrencyCode::eur()};
    c.function = function;
    c.figure = std::move(figure);
    c.reading = std::move(reading);
    c.question = question;
    if (question) c.words = foldQuestion(*question);
    c.catalogue = &catalogue;
    c.currency = CurrencyCode::eur();
    c.today = day(today);
    return c;
  }

  // Returns a copy, because the plan found by get() lives inside the local outcome. An outcome
  // that is not a plan throws, and a refusal thrown by the builder passes through, so either one
  // fails the test that expected a plan.
  static AssistantPlan build(const R::Context& c) {
    const AssistantOutcome outcome = R::planBuilderFor(c.function)(c);
    const auto* plan = outcome.get<AssistantOutcome::Plan>();
    if (!plan) throw std::logic_error("no plan");
    return plan->plan;
  }

  // Builders refuse by throwing Declined, and the outcome inside it tells which refusal it was.
  // Other exceptions are not caught here.
  static std::size_t refusal(const R::Context& c) {
    try {
      (void)R::planBuilderFor(c.function)(c);
    } catch (const R::Declined& declined) {
      return declined.outcome().caseIndex();
    }
    return 0;  // a plan
  }
};

// These are expected caseIndex() values, so they depend on how the outcome numbers its cases. Zero
// is not among them because refusal() returns it when nothing was declined.
constexpr std::size_t kNotAboutLedger = 1;
constexpr std::size_t kNotUnderstood = 2;
constexpr std::size_t kUnknownName = 4;
constexpr std::size_t kUnsupported = 6;

AssistantReading withTop(std::optional<std::int64_t> top) {
  AssistantReading r;
  r.top = top;
  return r;
}

TEST_F(PlanBuilders, SharedSteps) {
  // The number of rows is capped at 20, kept when it is smaller, and 5 when the reading gives
  // none.
  EXPECT_EQ(build(context(F::total, "perDay", withTop(50))).top, 20);
  EXPECT_EQ(build(context(F::total, "perDay", withTop(3))).top, 3);
  EXPECT_EQ(build(context(F::total, "perDay")).top, 5);
  AssistantReading income;
  // The subject has to be one of the known values, such as "income". The Spanish word is refused
  // instead of falling back to spending.
  income.subject = "ingresos";
  EXPECT_EQ(refusal(context(F::total, "perDay", income)), kNotUnderstood);
  // With no subject the plan is about spending, which counts refunds along with expenses.
  const AssistantPlan plan = build(context(F::total, "perDay"));
  EXPECT_EQ(plan.interpretation.subject, AssistantSubject::spending);
  EXPECT_EQ(plan.query.filter.flows,
            (std::set<LedgerFlow>{LedgerFlow::expense, LedgerFlow::refund}));
  // With no period the interpretation covers the whole current month, up to the 31st, although
  // today is only the 10th.
  EXPECT_EQ(plan.interpretation.earliest, day("2025-03-01"));
  EXPECT_EQ(plan.interpretation.latest, day("2025-03-31"));
  // These two functions have no builder in this lookup. build() and refusal() call the result
  // without a null check, so they can't be used for them.
  EXPECT_EQ(R::planBuilderFor(F::breakdown), nullptr);
  EXPECT_EQ(R::planBuilderFor(F::compare), nullptr);
}

TEST_F(PlanBuilders, TotalPlans) {
  // A typical month is taken from full months only, six by default. On 15 March the unfinished
  // March is left out, which gives September to February.
  AssistantPlan typical = build(context(F::total, "typicalMonth", {}, std::nullopt, "2025-03-15"));
  EXPECT_EQ(typical.request, Req(Req::TypicalMonth{6}));
  EXPECT_EQ(typical.query.filter.dates, between("2024-09-01", "2025-02-28"));
  EXPECT_EQ(typical.query.dimension, D::month);
  AssistantReading r;
  // The number of months is held between 3 and 24: a request for 2 becomes 3, December to
  // February, and 36 becomes 24.
  r.period = lastMonths(2);
  typical = build(context(F::total, "typicalMonth", r, std::nullopt, "2025-03-15"));
  EXPECT_EQ(typical.request, Req(Req::TypicalMonth{3}));
  EXPECT_EQ(typical.query.filter.dates, between("2024-12-01", "2025-02-28"));
  r.period = lastMonths(36);
  EXPECT_EQ(build(context(F::total, "typicalMonth", r)).request, Req(Req::TypicalMonth{24}));

  // A tag and no time word: all time; without the tag, this month.
  AssistantReading tagged;
  // The reading says this month in all three cases below. With a tag, that period counts only if
  // the question itself has a time word, as "este mes" does.
  tagged.tags = Terms{"Viaje"};
  tagged.period = Period{"thisMonth"};
  EXPECT_EQ(build(context(F::total, "perDay", tagged, "gasto diario en viaje")).query.filter.dates,
            DateWindow::allTime());
  EXPECT_EQ(build(context(F::total, "perDay", tagged, "gasto diario en viaje este mes"))
                .query.filter.dates,
            DateWindow::thisMonth());
  tagged.tags.reset();
  EXPECT_EQ(build(context(F::total, "perDay", tagged, "gasto diario")).query.filter.dates,
            DateWindow::thisMonth());
}

TEST_F(PlanBuilders, SharePlans) {
  AssistantReading r;
  r.categories = Terms{"Comida"};
  r.excludePayees = Terms{"Mercado Luz"};
  // The query is the part and the request's whole is what it is divided by. The whole drops the
  // category, or it would equal the part, but keeps the excluded payee so that both sides leave
  // out the same shop.
  const AssistantPlan share = build(context(F::shareOf, "ofIncome", r));
  const auto* request = share.request.get<Req::Share>();
  ASSERT_NE(request, nullptr);
  EXPECT_TRUE(request->ofIncome);
  EXPECT_EQ(request->whole.filter.flows, std::set<LedgerFlow>{LedgerFlow::income});
  EXPECT_TRUE(request->whole.filter.categoryIDs.empty());
  EXPECT_EQ(request->whole.filter.excludedPayeeIDs.size(), 1u);
  EXPECT_EQ(request->whole.filter.dates, DateWindow::thisMonth());
  EXPECT_EQ(share.query.filter.categoryIDs, std::set<Uuid>{comida.id});
  // Only the whole turns to income. The part still counts spending.
  EXPECT_EQ(share.query.filter.flows,
            (std::set<LedgerFlow>{LedgerFlow::expense, LedgerFlow::refund}));
  EXPECT_EQ(share.query.statistic, GroupStatistic::share);
  AssistantReading onlyExcluded;
  // A share needs something named to be the part. An exclusion alone does not count as that, so it
  // is refused just like a reading with no filter at all.
  onlyExcluded.excludeCategories = Terms{"Comida"};
  EXPECT_EQ(refusal(context(F::shareOf, "ofSpending", onlyExcluded)), kUnsupported);
  EXPECT_EQ(refusal(context(F::shareOf, "ofSpending")), kUnsupported);
}

TEST_F(PlanBuilders, ChangePlans) {
  // This month against the same days of last month.
  AssistantPlan up = build(context(F::whatChanged, "up"));
  // This pointer leads into the plan held by up, so it must not be used once up is assigned again
  // below.
  const auto* changes = up.request.get<Req::Changes>();
  ASSERT_NE(changes, nullptr);
  // Ten days of March have passed, so only the first ten days of February are compared. The same
  // window has to appear in the request, the previous query and the interpretation.
  EXPECT_EQ(changes->against, between("2025-02-01", "2025-02-10"));
  EXPECT_EQ(up.previous->filter.dates, between("2025-02-01", "2025-02-10"));
  EXPECT_EQ(up.interpretation.previousLatest, day("2025-02-10"));
  EXPECT_EQ(up.query.dimension, D::category);
  // No natural previous period: the equally long span before.
  AssistantReading days;
  // The period's fields after its kind are the month as text, the year and the number of days.
  // Thirty days ending on 10 March start on 9 February, so the 30 days before them run from 10
  // January to 8 February.
  days.period = Period{"lastDays", std::nullopt, std::nullopt, 30};
  up = build(context(F::whatChanged, "up", days));
  EXPECT_EQ(up.request.get<Req::Changes>()->against, between("2025-01-10", "2025-02-08"));
  // Same time last year.
  AssistantReading lastMonth;
  // February 2025 moves back one year with its day numbers kept, so it ends on 28 February 2024
  // even though that year has a 29th.
  lastMonth.period = Period{"lastMonth"};
  const AssistantPlan down =
      build(context(F::whatChanged, "down", lastMonth, "what went down same time last year"));
  EXPECT_EQ(down.request.get<Req::Changes>()->kind, AssistantChangesKind::down);
  EXPECT_EQ(down.request.get<Req::Changes>()->against, between("2024-02-01", "2024-02-28"));
  // All time has nothing before it to compare with, whether or not the question asks for last
  // year.
  AssistantReading allTime;
  allTime.period = Period{"allTime"};
  EXPECT_EQ(refusal(context(F::whatChanged, "up", allTime, "what rose same time last year")),
            kUnsupported);
  EXPECT_EQ(refusal(context(F::whatChanged, "up", allTime)), kUnsupported);

  AssistantReading byProduct;
  // Grouping by product is refused for income but works once the subject is cleared and falls back
  // to spending. It then reads receipt lines, because products are found there.
  byProduct.groupBy = "product";
  byProduct.subject = "income";
  EXPECT_EQ(refusal(context(F::whatChanged, "aboveUsual", byProduct)), kUnsupported);
  byProduct.subject.reset();
  const AssistantPlan above = build(context(F::whatChanged, "aboveUsual", byProduct));
  EXPECT_EQ(above.request, Req(Req::Changes{AssistantChangesKind::aboveUsual, std::nullopt, 6}));
  EXPECT_EQ(above.query.universe, StatisticsUniverse::lines);
  // The current month is cut off at today, and there is no previous query, since the comparison is
  // with what is usual and not with one earlier period.
  EXPECT_EQ(above.query.filter.dates, between("2025-03-01", "2025-03-10"));
  EXPECT_FALSE(above.previous);

  // Without a time word, places that were given up are looked for over the last three months, not
  // just this month.
  EXPECT_EQ(build(context(F::whatChanged, "stoppedPlaces", {}, "que sitios he dejado"))
                .query.filter.dates,
            DateWindow::lastMonths(3));
  AssistantReading year;
  year.period = Period{"year"};
  EXPECT_EQ(
      build(context(F::whatChanged, "stoppedPlaces", year, "que sitios deje este ano")).request,
      Req(Req::Places{false}));
}

TEST_F(PlanBuilders, MovementPlans) {
  // A search lists 10 rows by default, not 5, but shares the cap of 20. Its subject is balance,
  // not the usual spending.
  AssistantReading search;
  search.text = "gimnasio";
  AssistantPlan found = build(context(F::findMovements, "latest", search));
  EXPECT_EQ(found.request, Req(Req::Search{"gimnasio"}));
  EXPECT_EQ(found.top, 10);
  EXPECT_EQ(found.interpretation.subject, AssistantSubject::balance);
  search.top = 25;
  EXPECT_EQ(build(context(F::findMovements, "latest", search)).top, 20);
  // With neither a text nor a question there is nothing to search for.
  EXPECT_EQ(refusal(context(F::findMovements, "latest")), kNotUnderstood);

  // No payee in the catalogue has this name. Asking when it was last paid turns the name into a
  // text search over all time, while asking for the largest movements refuses it as unknown.
  AssistantReading foo;
  foo.payees = Terms{"Foo"};
  const AssistantPlan when =
      build(context(F::whenLast, "last", foo, "cuando pague por ultima vez a Foo"));
  EXPECT_EQ(when.request, Req(Req::Search{"Foo"}));
  EXPECT_EQ(when.query.filter.dates, DateWindow::allTime());
  EXPECT_EQ(refusal(context(F::largestMovements, "largest", foo, "mayor gasto en Foo")),
            kUnknownName);

  // A named product moves the query to receipt lines, and with no period the first purchase is
  // looked for over all time.
  AssistantReading milk;
  milk.products = Terms{"Leche"};
  const AssistantPlan first =
      build(context(F::whenLast, "first", milk, "cuando compre leche por primera vez"));
  EXPECT_EQ(first.request, Req(Req::When{true}));
  EXPECT_EQ(first.query.universe, StatisticsUniverse::lines);
  EXPECT_EQ(first.query.filter.dates, DateWindow::allTime());

  AssistantReading income;
  income.subject = "income";
  income.period = Period{"lastMonth"};
  const AssistantPlan largest = build(context(F::largestMovements, "largest", income));
  EXPECT_EQ(largest.request, Req(Req::Movements{true}));
  EXPECT_EQ(largest.query.filter.flows, std::set<LedgerFlow>{LedgerFlow::income});
  EXPECT_EQ(largest.query.filter.dates, DateWindow::lastMonth());
  // The order is carried by the request's flag alone. The plan's own smallestFirst stays false
  // here too.
  const AssistantPlan smallest = build(context(F::largestMovements, "smallest"));
  EXPECT_EQ(smallest.request, Req(Req::Movements{false}));
  EXPECT_FALSE(smallest.smallestFirst);
}

TEST_F(PlanBuilders, BalancePlans) {
  // The balance is taken on one day: today when no period is given, or the last day of the period,
  // so January gives the 31st.
  AssistantPlan onDate = build(context(F::balances, "onDate", {}, "saldo"));
  EXPECT_EQ(onDate.request.get<Req::Balances>()->on, day("2025-03-10"));
  AssistantReading january;
  january.period = Period{"month", "2025-01"};
  onDate = build(context(F::balances, "onDate", january, "saldo en enero"));
  EXPECT_EQ(onDate.request.get<Req::Balances>()->on, day("2025-01-31"));
  // All time gives no single day for a balance and is refused here. The net worth change below
  // accepts it.
  AssistantReading allTime;
  allTime.period = Period{"allTime"};
  EXPECT_EQ(refusal(context(F::balances, "onDate", allTime)), kNotUnderstood);
  // Without a period the change starts from December 2024, the month before this year began. With
  // all time it starts from February 2025, the month before the current one.
  EXPECT_EQ(build(context(F::balances, "netWorthChange", {}, "patrimonio"))
                .request.get<Req::Balances>()
                ->since,
            (YearMonth{2024, 12}));
  EXPECT_EQ(
      build(context(F::balances, "netWorthChange", allTime)).request.get<Req::Balances>()->since,
      (YearMonth{2025, 2}));

  // Once an account is named, it alone decides the set, and the excluded account leaves no trace
  // in the filter. A current balance also has no period to show, so the interpretation has no
  // earliest day.
  AssistantReading accounts;
  accounts.accounts = Terms{"Tarjeta"};
  accounts.excludeAccounts = Terms{"Ahorro"};
  const AssistantPlan balances = build(context(F::balances, "current", accounts));
  EXPECT_EQ(balances.request.get<Req::Balances>()->accounts, std::set<Uuid>{tarjeta.id});
  EXPECT_EQ(balances.query.filter.accountIDs, std::set<Uuid>{tarjeta.id});
  EXPECT_TRUE(balances.query.filter.excludedAccountIDs.empty());
  EXPECT_EQ(balances.query.dimension, D::account);
  EXPECT_FALSE(balances.interpretation.earliest);
}

TEST_F(PlanBuilders, BudgetAndSavingsPlans) {
  // April is still ahead on 10 March, and a month that has not started is refused.
  AssistantReading next;
  next.period = Period{"month", "2025-04"};
  EXPECT_EQ(refusal(context(F::budget, "remaining", next)), kNotAboutLedger);
  // A past month is accepted, and the request and the query's dates must both point to it.
  AssistantReading last;
  last.period = Period{"lastMonth"};
  const AssistantPlan budget = build(context(F::budget, "remaining", last));
  EXPECT_EQ(budget.request.get<Req::Budget>()->month, (YearMonth{2025, 2}));
  EXPECT_EQ(budget.query.filter.dates, DateWindow::month({2025, 2}));

  // The date is returned by value, because the plan it is read from is a temporary that ends with
  // the return statement.
  const auto through = [&](const char* question, const char* today) {
    return build(context(F::savings, "endOfMonth", {}, question, today))
        .request.get<Req::Projection>()
        ->through;
  };
  // The 25th is read as a day of the current month. Once it has passed, as on the 26th, the
  // projection runs to the end of the month instead.
  EXPECT_EQ(through("cuanto me quedara hasta el dia 25", "2025-03-10"), day("2025-03-25"));
  EXPECT_EQ(through("cuanto me quedara hasta el dia 25", "2025-03-26"), day("2025-03-31"));
  // The words for carrying on as now set the flag, and the bare 200 becomes a planned expense of
  // 20000 minor units.
  const AssistantPlan pace =
      build(context(F::savings, "endOfMonth", {}, "si sigo asi y gasto 200"));
  EXPECT_EQ(pace.request,
            Req(Req::Projection{day("2025-03-31"), true, Money(20000, CurrencyCode::eur())}));

  const auto flowMonths = [&](AssistantReading r, const char* question) {
    return build(context(F::savings, "monthlyFlow", std::move(r), question))
        .request.get<Req::Flow>()
        ->months;
  };
  // The monthly flow runs from January to the current month by default. A reading of the last six
  // months gives the same three months, while a named year gives all twelve of its own.
  const std::vector<YearMonth> yearToDate = {{2025, 1}, {2025, 2}, {2025, 3}};
  EXPECT_EQ(flowMonths({}, "flujo mensual"), yearToDate);
  AssistantReading six;
  six.period = lastMonths(6);
  EXPECT_EQ(flowMonths(six, "flujo de los ultimos 6 meses"), yearToDate);
  AssistantReading year;
  year.period = Period{"year", std::nullopt, 2024};
  EXPECT_EQ(flowMonths(year, "flujo por meses del ano 2024").size(), 12u);
  // A net figure leaves the request's month list empty, so the period is found only in the query's
  // dates.
  AssistantReading lastMonth;
  lastMonth.period = Period{"lastMonth"};
  const AssistantPlan net = build(context(F::savings, "net", lastMonth, "ahorro el mes pasado"));
  EXPECT_EQ(net.request, Req(Req::Flow{}));
  EXPECT_EQ(net.query.filter.dates, DateWindow::lastMonth());
}

TEST_F(PlanBuilders, CommitmentPlans) {
  // An unknown payee is dropped here and not refused, so the commitments are not narrowed at all.
  AssistantReading unknown;
  unknown.payees = Terms{"Nadie"};
  const AssistantPlan week = build(
      context(F::upcoming, "upcoming", unknown, "que pagos tengo la semana que viene a Nadie"));
  const auto* commitments = week.request.get<Req::Commitments>();
  ASSERT_NE(commitments, nullptr);
  EXPECT_TRUE(commitments->narrowedTo.empty());
  // Next week reaches seven days ahead, from 10 to 17 March, and the query's window starts today.
  EXPECT_EQ(commitments->through, day("2025-03-17"));
  EXPECT_EQ(week.query.filter.dates, between("2025-03-10", "2025-03-17"));

  // The reading is empty, so the commitment is found from the question's words alone. It is shown
  // to the user as a category filter, although the catalogue keeps it among the commitments.
  const AssistantPlan rent =
      build(context(F::upcoming, "committedYearly", {}, "cuanto pago de alquiler"));
  EXPECT_EQ(rent.request.get<Req::Commitments>()->kind, AssistantCommitmentsKind::committedYearly);
  EXPECT_EQ(rent.request.get<Req::Commitments>()->narrowedTo, std::set<Uuid>{alquiler.id});
  EXPECT_EQ(rent.interpretation.filters,
            (std::vector<AssistantNamedFilter>{{K::category, {"Alquiler"}, false}}));
  // An unknown figure falls back to the upcoming list and is not refused.
  EXPECT_EQ(build(context(F::upcoming, "weird")).request.get<Req::Commitments>()->kind,
            AssistantCommitmentsKind::upcoming);
  // The figure selects the yearly kind, and the search for subscriptions covers all time.
  const AssistantPlan subscriptions = build(context(F::subscriptions, "yearly"));
  EXPECT_EQ(subscriptions.request.get<Req::Subscriptions>()->kind,
            AssistantSubscriptionsKind::yearly);
  EXPECT_EQ(subscriptions.query.filter.dates, DateWindow::allTime());
}

TEST_F(PlanBuilders, AlertPlans) {
  // The judgement needs one payee and one amount. The amount comes from the question, where 60
  // becomes 6000 minor units, and it is set against the last 730 days.
  AssistantReading gym;
  gym.payees = Terms{"Gimnasio Fit"};
  const AssistantPlan usual =
      build(context(F::alerts, "isUsual", gym, "is 60 usual at gimnasio fit"));
  EXPECT_EQ(usual.request, Req(Req::Usual{gimnasio.id, Money(6000, CurrencyCode::eur())}));
  EXPECT_EQ(usual.query.filter.dates, DateWindow::lastDays(730));
  EXPECT_EQ(refusal(context(F::alerts, "isUsual", gym, "is it usual at gimnasio fit")),
            kNotUnderstood);
  // With two payees it is unclear whose usual amount is meant, so the question is refused even
  // though it has an amount.
  AssistantReading two;
  two.payees = Terms{"Gimnasio Fit", "Panaderia Sol"};
  EXPECT_EQ(
      refusal(context(F::alerts, "isUsual", two, "is 60 usual at gimnasio fit or panaderia sol")),
      kNotUnderstood);
  // The general list of alerts can do without the unknown payee and drops it. The check for a
  // usual amount can't, so it refuses the same name.
  AssistantReading lacking;
  lacking.payees = Terms{"Qwzrtyk"};
  const AssistantPlan all = build(context(F::alerts, "all", lacking, "alerts for qwzrtyk"));
  EXPECT_EQ(all.request, Req(Req::Alerts{std::nullopt, {}}));
  EXPECT_EQ(refusal(context(F::alerts, "isUsual", lacking, "is 60 usual at qwzrtyk")),
            kUnknownName);
}

TEST_F(PlanBuilders, ProductPlans) {
  AssistantReading shops;
  shops.payees = Terms{"Panaderia Sol", "Fruteria Rosa"};
  const AssistantPlan basket = build(context(F::price, "basket", shops));
  const auto* request = basket.request.get<Req::Basket>();
  ASSERT_NE(request, nullptr);
  // Compared as sets, so the order of the two shops is left open.
  EXPECT_EQ(std::set<Uuid>({request->first, request->second}),
            std::set<Uuid>({panaderia.id, fruteria.id}));
  // A basket comparison takes exactly two shops, so a third one is refused.
  shops.payees->push_back("Mercado Luz");
  EXPECT_EQ(refusal(context(F::price, "basket", shops)), kNotUnderstood);

  // The latest price looks at all time even though both the reading and the question say last
  // month.
  AssistantReading milk;
  milk.products = Terms{"Leche"};
  milk.period = Period{"lastMonth"};
  const AssistantPlan price = build(context(F::price, "latest", milk, "leche el mes pasado"));
  EXPECT_EQ(price.request, Req(Req::Price{leche.id, {}}));
  EXPECT_EQ(price.query.filter.dates, DateWindow::allTime());
  // Two products are understood but not supported, while no product at all is not understood.
  milk.products->push_back("Pan");
  EXPECT_EQ(refusal(context(F::price, "latest", milk)), kUnsupported);
  EXPECT_EQ(refusal(context(F::price, "latest")), kNotUnderstood);

  // The word for monthly asks for a month-by-month figure over the six full months before March.
  // "Al mes" only means this month, and a question with no time word covers all time.
  const AssistantPlan monthly =
      build(context(F::rankProducts, "quantity", {}, "consumo mensual de leche"));
  EXPECT_EQ(monthly.request, Req(Req::Quantity{true}));
  EXPECT_EQ(monthly.query.filter.dates, between("2024-09-01", "2025-02-28"));
  EXPECT_EQ(
      build(context(F::rankProducts, "quantity", {}, "cuanta leche al mes")).query.filter.dates,
      DateWindow::thisMonth());
  EXPECT_EQ(
      build(context(F::rankProducts, "quantity", {}, "cuanta leche compro")).query.filter.dates,
      DateWindow::allTime());
  // Both figures share one request type, and its flag is true for rises and false for drops.
  EXPECT_EQ(build(context(F::rankProducts, "priceDrop")).request, Req(Req::ProductChanges{false}));
  EXPECT_EQ(build(context(F::rankProducts, "priceRise")).request, Req(Req::ProductChanges{true}));
}

TEST_F(PlanBuilders, LedgerFactPlans) {
  const AssistantPlan dollar =
      build(context(F::ledgerFacts, "exchangeRate", {}, "cuanto esta el dolar"));
  EXPECT_EQ(dollar.request, Req(Req::Ledger{CurrencyCode::usd()}));
  // The base currency is changed after the context is built, because context() sets euros. With
  // dollars as the base, the question names no other currency to convert to, so it is refused.
  R::Context inDollars = context(F::ledgerFacts, "exchangeRate", {}, "cuanto esta el dolar");
  inDollars.currency = CurrencyCode::usd();
  EXPECT_EQ(refusal(inDollars), kNotUnderstood);
  // The count is made by filtering for movements that lack a category.
  const AssistantPlan uncategorized = build(context(F::ledgerFacts, "uncategorizedCount"));
  EXPECT_EQ(uncategorized.query.filter.missing,
            std::set<MissingDimension>{MissingDimension::category});
  // The first date needs the whole ledger, so the filter must stay at its defaults.
  EXPECT_EQ(build(context(F::ledgerFacts, "firstDate")).query.filter, TransactionFilter{});

  // Receipts drop an unknown payee as well and then cover this month for all payees.
  AssistantReading lacking;
  lacking.payees = Terms{"Qwzrtyk"};
  const AssistantPlan receipts =
      build(context(F::receipts, "scanned", lacking, "tickets de qwzrtyk"));
  EXPECT_EQ(receipts.query.filter.dates, DateWindow::thisMonth());
  EXPECT_TRUE(receipts.query.filter.payeeIDs.empty());

  // Help takes no filters, so even the time words in the question leave the query and the
  // interpretation empty.
  const AssistantPlan help = build(context(F::help, "all", {}, "que puedes hacer este mes"));
  EXPECT_EQ(help.request, Req(Req::Help{}));
  EXPECT_EQ(help.query.filter, TransactionFilter{});
  EXPECT_TRUE(help.interpretation.filters.empty());
}

}  // namespace
}  // namespace plan_builders_test
}  // namespace coffer
