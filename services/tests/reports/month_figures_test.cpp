// Category pace, month so far, month-end projection, until payday and the
// overview details over a real encrypted ledger.
#include <gtest/gtest.h>

#include "core/categories/payee.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_fx_repository.h"
#include "db/repositories/sql_reconciliation_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/reports/category_pace_loader.h"
#include "services/reports/forecast_loader.h"
#include "services/reports/month_so_far_loader.h"
#include "services/reports/overview_details_loader.h"
#include "services/reports/until_payday_loader.h"

namespace coffer {
namespace month_figures_test {
namespace {

using testing::thrownFailure;

const CurrencyCode kEUR("EUR");
// Amounts are in minor units: eur(12000) is 120.00.
Money eur(std::int64_t minor) { return Money(minor, kEUR); }

// A usual amount backed by n counted months. measured(0, 3) is a real usual of 0.00 over three
// months, which is not the same as withheld(n), where no amount is given.
Evidence<Money> measured(std::int64_t minor, std::int64_t n) {
  return Evidence<Money>::enough({eur(minor), n});
}
// The usual left out: n months were counted where three are needed.
Evidence<Money> withheld(std::int64_t n) { return Evidence<Money>::notEnough({n, 3}); }

// Builds a commitment that recurs at every step of its frequency, from start until end. The id is
// random, so two calls with equal arguments still save as two schedules.
ScheduledTransaction schedule(Recurrence::Frequency frequency, CalendarDate start,
                              LedgerTransaction tmpl,
                              Recurrence::End end = Recurrence::End::never()) {
  return ScheduledTransaction{.id = Uuid::random(),
                              .name = "Commitment",
                              .recurrence = Recurrence(frequency, 1, end),
                              .startDate = start,
                              .template_ = std::move(tmpl)};
}

// One ledger per test, with a euro checking account opened at 1000.00. The helpers write to it at
// once, one write per call, and hand back the model so that tests can refer to its id.
struct MonthSpace {
  testing::TestSpace space{59};
  Account checking = testing::makeAccount("Checking", "EUR", AccountType::checking, 100000);

  MonthSpace() {
    space.write([&](Connection& db) { testing::seedAccount(db, checking); });
  }
  // Makes expense categories; a test that needs an income category seeds it by itself.
  Category category(const char* name, std::optional<Uuid> parent = std::nullopt,
                    std::int64_t color = 0) {
    Category c = testing::makeCategory(name, CategoryKind::expense, parent);
    c.colorIndex = color;
    space.write([&](Connection& db) { testing::seedCategory(db, c); });
    return c;
  }
  Payee payee(const char* name) {
    Payee p{Uuid::random(), name, std::nullopt};
    space.write([&](Connection& db) { testing::seedPayee(db, p); });
    return p;
  }
  Account account(const char* name, const char* currency, AccountType type, std::int64_t opening) {
    Account a = testing::makeAccount(name, currency, type, opening);
    space.write([&](Connection& db) { testing::seedAccount(db, a); });
    return a;
  }
  // A positive minor is money spent and is entered as a negative amount; a negative one is money
  // coming back, so spend(food, -4000, ...) records 40.00 received. The account given as from sets
  // the currency as well, so that the two agree; without it the euro checking account pays.
  void spend(const Category& c, std::int64_t minor, CalendarDate date,
             std::optional<Uuid> payee = std::nullopt, const Account* from = nullptr) {
    auto t = testing::makeCategorised((from ? *from : checking).id, c.id, -minor, date,
                                      from ? from->currency.code().c_str() : "EUR");
    t.payeeID = payee;
    space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
  // Read from the ledger at the moment of the call, so it reflects what was written before it.
  // Money in dollars is not part of it: the tests add its converted value by hand.
  Money everyday() { return SqlAccountRepository(space.database).budgetableBalance(kEUR); }
};

// Keeps the order of the lines, so comparing the result checks the sorting as well.
std::vector<std::string> names(const CategoryPace& pace) {
  std::vector<std::string> found;
  for (const auto& line : pace.lines) found.push_back(line.name);
  return found;
}

// Months are counted for the ledger as a whole, not by category: spending on Other is enough to
// make June and April count for Food, which then has a zero in them.
TEST(CategoryPaceLoaderTest, LinesAgainstTheUsualOfCountedMonths) {
  MonthSpace s;
  Category food = s.category("Food"), books = s.category("Books"), apps = s.category("Apps"),
           travel = s.category("Travel"), other = s.category("Other");
  s.spend(food, 12000, {2025, 7, 10});
  s.spend(books, 5000, {2025, 7, 2});
  s.spend(apps, 5000, {2025, 7, 3});
  s.spend(food, 12000, {2025, 5, 5});
  s.spend(travel, 9000, {2025, 5, 6});
  s.spend(other, 1000, {2025, 6, 20});  // after the cut day: June counts, with zeros
  s.spend(other, 1000, {2025, 4, 1});
  s.spend(other, 1000, {2025, 3, 1});
  // Cancels the 10.00 of the day before. Were March counted, the usual would rest on four months
  // instead of three.
  s.spend(other, -1000, {2025, 3, 2});  // March nets to zero and is not counted

  CategoryPace pace = CategoryPaceLoader{s.space.database}.load({2025, 7, 15}, kEUR, false);
  EXPECT_EQ(pace.month, (YearMonth{2025, 7}));
  EXPECT_EQ(pace.day, 15);
  // Largest spending first. Apps and Books tie at 50.00 and go by name, although Books was spent a
  // day earlier. Travel and Other have nothing in July and get no line.
  EXPECT_EQ(names(pace), (std::vector<std::string>{"Food", "Apps", "Books"}));
  EXPECT_EQ(pace.lines[0].spent, eur(12000));
  // June 0, May 120.00, April 0.
  EXPECT_EQ(pace.lines[0].usual, measured(0, 3));
  // Apps had no spending before July, yet its usual is a measured zero, because the three counted
  // months are the ledger's and not its own.
  EXPECT_EQ(pace.lines[1].usual, measured(0, 3));

  // Seen from 15 May, that month becomes the current one, and June and July lie ahead and play no
  // part.
  CategoryPace early = CategoryPaceLoader{s.space.database}.load({2025, 5, 15}, kEUR, false);
  // April only (March nets to zero).
  EXPECT_EQ(early.lines[0].usual, withheld(1));
}

// The four earlier amounts sit on the last day that the cut can reach in their month, so a cut one
// day short would lose them.
TEST(CategoryPaceLoaderTest, EvenMedianAndCutAtShortMonths) {
  MonthSpace s;
  Category food = s.category("Food");
  // Today the 31st: April and June are read through the 30th, February
  // through its last day.
  s.spend(food, 1000, {2025, 6, 30});
  s.spend(food, 2000, {2025, 4, 30});
  s.spend(food, 3000, {2025, 2, 28});
  s.spend(food, 4000, {2025, 1, 31});
  // A category gets a line through spending in the current month; without this 1.00 there would be
  // no usual to check.
  s.spend(food, 100, {2025, 7, 1});
  CategoryPace pace = CategoryPaceLoader{s.space.database}.load({2025, 7, 31}, kEUR, false);
  ASSERT_EQ(pace.lines.size(), 1u);
  // With four values the median is the mean of the middle two: 10.00, 20.00, 30.00 and 40.00 give
  // 25.00. March and May have no spending and are passed over, and the count still reaches back to
  // January.
  EXPECT_EQ(pace.lines[0].usual, measured(2500, 4));
}

// A row that the one read of every month leaves to the month reads: the
// pace answers or fails as those do, a month not counted unread.
TEST(CategoryPaceLoaderTest, DamagedRowsAnswerAsTheMonthReadsDo) {
  // The damage sits in a category spent on in May alone. As long as May does not count, its
  // spending by category is not read and the broken id goes unnoticed.
  MonthSpace s;
  Category food = s.category("Food"), odd = s.category("Odd");
  s.spend(food, 12000, {2025, 7, 10});
  s.spend(food, 3000, {2025, 6, 5});
  s.spend(odd, 500, {2025, 5, 3});
  s.spend(food, -500, {2025, 5, 20});  // May nets to zero: its cut is not read
  const std::string id = odd.id.uuidString();
  s.space.write([&](Connection& db) {
    // The category's id changes before the entries that point at it, so for a moment they refer to
    // a row that does not exist. Deferring the foreign keys puts their check off until the commit,
    // when both updates are in place.
    db.exec("PRAGMA defer_foreign_keys = ON; UPDATE category SET id = 'not-a-uuid' WHERE id = '" +
            id + "'; UPDATE entry SET categoryId = 'not-a-uuid' WHERE categoryId = '" + id + "'");
  });
  // The same loader runs before and after the next write, and the second load has to see the
  // changed rows.
  const CategoryPaceLoader loader{s.space.database};
  CategoryPace pace = loader.load({2025, 7, 15}, kEUR, false);
  EXPECT_EQ(names(pace), (std::vector<std::string>{"Food"}));
  // June is the one month counted.
  EXPECT_EQ(pace.lines[0].usual, withheld(1));

  // In a counted cut the row fails the pace.
  s.space.write([&](Connection& db) {
    // After this the two amounts of 5.00 in May no longer cancel out, so May counts and its
    // categories are read up to the cut.
    db.exec("UPDATE entry SET amountMinor = 0 WHERE amountMinor = -500");
  });
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              loader.load({2025, 7, 15}, kEUR, false);
            }),
            CofferDBError(CofferDBError::CorruptRow{"category", "not-a-uuid", "id"}));
}

// Food has no spending of its own; its line comes from its two subcategories, 80.00 and 30.00.
// Rolled up, its 110.00 passes the 100.00 of Books, which would lead the list if the categories
// stood apart.
TEST(CategoryPaceLoaderTest, FamiliesRollUpUnderTheTopCategory) {
  MonthSpace s;
  Category food = s.category("Food", std::nullopt, 1);
  Category groceries = s.category("Groceries", food.id, 2);
  Category restaurants = s.category("Restaurants", food.id, 3);
  Category books = s.category("Books", std::nullopt, 4);
  s.spend(groceries, 8000, {2025, 7, 2});
  s.spend(restaurants, 3000, {2025, 7, 3});
  s.spend(books, 10000, {2025, 7, 4});

  CategoryPace families = CategoryPaceLoader{s.space.database}.load({2025, 7, 15}, kEUR, true);
  ASSERT_EQ(families.lines.size(), 2u);
  EXPECT_EQ(families.lines[0].categoryID, food.id);
  EXPECT_EQ(families.lines[0].name, "Food");
  EXPECT_EQ(families.lines[0].spent, eur(11000));
  // The id and name are those of the top category, but the colour is that of Groceries, the member
  // with the larger spending, and not Food's own 1.
  EXPECT_EQ(families.lines[0].colorIndex, 2);
  // Without families, Groceries, Restaurants and Books have a line each.
  EXPECT_EQ(CategoryPaceLoader{s.space.database}.load({2025, 7, 15}, kEUR, false).lines.size(), 3u);
}

// The climb ends at the last category it can reach. From B it goes to A, whose parent is B again,
// so A is the root; from A it ends at B in the same way. A parent that is not in the map leaves
// the category as its own root.
TEST(CategoryPaceLoaderTest, RootClimbStopsAtMissingParentsAndLoops) {
  Category a = testing::makeCategory("A"),
           b = testing::makeCategory("B", CategoryKind::expense, a.id);
  Category orphan = testing::makeCategory("Orphan", CategoryKind::expense, Uuid::random());
  a.parentID = b.id;  // a loop: B → A → B
  // The map holds copies, so it has to be built after the loop is closed above.
  std::unordered_map<Uuid, Category> all{{a.id, a}, {b.id, b}, {orphan.id, orphan}};
  EXPECT_EQ(CategoryPaceLoader::root(b, all).id, a.id);
  EXPECT_EQ(CategoryPaceLoader::root(a, all).id, b.id);
  EXPECT_EQ(CategoryPaceLoader::root(orphan, all).id, orphan.id);
  // Two rows of one category in different currencies meet in a single line; adding them up fails
  // instead of mixing euros with dollars.
  std::vector<CategorySpend> rows{{b.id, "B", 0, eur(100)},
                                  {b.id, "B", 0, Money(5, CurrencyCode("USD"))}};
  EXPECT_THROW(CategoryPaceLoader::rollUp(rows, CategoryPaceLoader::Families{}, kEUR), MoneyError);
}

// The earlier months have 100.00, 200.00 and 50.00, each on its last day. Seen on the 31st the cut
// takes in those months whole, so the usual so far and the usual month have the same median,
// 100.00.
TEST(MonthSoFarLoaderTest, UsualSoFarAndWholeMonth) {
  MonthSpace s;
  Category food = s.category("Food");
  s.spend(food, 10000, {2025, 6, 30});
  s.spend(food, 20000, {2025, 5, 31});
  s.spend(food, 5000, {2025, 4, 30});
  s.spend(food, 3000, {2025, 7, 1});
  s.spend(food, -4000, {2025, 7, 2});
  MonthSoFar m = MonthSoFarLoader{s.space.database}.load({2025, 7, 31}, kEUR);
  // 30.00 spent less 40.00 returned: a month may come out below zero.
  EXPECT_EQ(m.spent, eur(-1000));
  EXPECT_EQ(m.daysInMonth, 31);
  EXPECT_EQ(m.usualSoFar, measured(10000, 3));
  EXPECT_EQ(m.usualMonth, measured(10000, 3));

  // The 10th: June and May are cut before their spending; two months only
  // on a leap February.
  MonthSoFar cut = MonthSoFarLoader{s.space.database}.load({2025, 7, 10}, kEUR);
  // The three months still count through their later spending, so this is a measured zero and not
  // a missing amount.
  EXPECT_EQ(cut.usualSoFar, measured(0, 3));
  // The months before February 2024 are empty, so no month counts and the usual is withheld.
  MonthSoFar leap = MonthSoFarLoader{s.space.database}.load({2024, 2, 10}, kEUR);
  EXPECT_EQ(leap.daysInMonth, 29);
  EXPECT_EQ(leap.usualMonth, withheld(0));
}

// A ledger with foreign money, a credit card, past charges that repeat and schedules of several
// sorts. The members are initialised after the base class is complete, which lets them write to
// its ledger through category() and payee(). There is no salary until a test calls salary().
struct ProjectionSpace : MonthSpace {
  Category food = category("Food");
  Category pay = [&] {
    Category c = testing::makeCategory("Pay", CategoryKind::income);
    space.write([&](Connection& db) { testing::seedCategory(db, c); });
    return c;
  }();
  Payee stream = payee("Stream");
  Payee gym = payee("Gym");

  ProjectionSpace() {
    Account dollars = account("Dollars", "USD", AccountType::checking, 10000);
    account("Pounds", "GBP", AccountType::checking, 10000);
    Account card = account("Card", "EUR", AccountType::creditCard, -50000);
    // The rate is 9 with one decimal place, 0.9, so the 100.00 dollars count as 90.00 euros.
    // Pounds get no rate on purpose: the readers have to name them as unconvertible.
    SqlFXRepository(space.database)
        .save(FXRate(Uuid::random(), CurrencyCode("USD"), kEUR, 9, 1, {2025, 3, 1}));
    // Two payees charge the same amount monthly, Stream on the 20th and Gym on the 21st. Three
    // charges in a row are what lets a next one be expected in March without any schedule.
    for (CalendarDate d : {CalendarDate{2024, 12, 20}, {2025, 1, 20}, {2025, 2, 20}}) {
      spend(food, 999, d, stream.id);
      spend(food, 3000, d.addingDays(1), gym.id);
    }
    SqlScheduleRepository schedules(space.database);
    auto gymTemplate = testing::makeCategorised(checking.id, food.id, -3000, {2025, 3, 21});
    gymTemplate.payeeID = gym.id;
    auto paused = schedule(Recurrence::Frequency::monthly, {2025, 3, 21}, gymTemplate);
    // The pause covers the gym's repeated charges too. Its 30.00 is counted neither as a scheduled
    // bill nor as an expected charge, as the total of 123.99 in the projection test shows.
    paused.isPaused = true;
    schedules.save(paused);
    // 7 March 2025 is a Friday, so the weekly schedules fall on the 7th, 14th, 21st and 28th.
    schedules.save(schedule(Recurrence::Frequency::weekly, {2025, 3, 7},
                            testing::makeCategorised(checking.id, food.id, -2000, {2025, 3, 7})));
    // A transfer to the card is not a commitment: it adds nothing to the committed total or to the
    // number of items.
    schedules.save(schedule(Recurrence::Frequency::weekly, {2025, 3, 7},
                            testing::makeTransfer(checking.id, card.id, 2000, {2025, 3, 7})));
    schedules.save(
        schedule(Recurrence::Frequency::weekly, {2025, 3, 7},
                 testing::makeCategorised(dollars.id, food.id, -2000, {2025, 3, 7}, "USD")));
  }
  // An income of 2000.00 on the day of start and monthly from there. Saved schedules add up, so
  // two calls give two pay days a month.
  void salary(CalendarDate start, Recurrence::End end = Recurrence::End::never()) {
    SqlScheduleRepository(space.database)
        .save(schedule(Recurrence::Frequency::monthly, start,
                       testing::makeCategorised(checking.id, pay.id, 200000, start), end));
  }
};

TEST(MonthEndProjectionTest, CommittedFlowsSubscriptionsPaceAndConvertedMoneyNow) {
  ProjectionSpace s;
  // Ends after one occurrence, 25 March.
  s.salary({2025, 3, 25}, Recurrence::End::after(1));
  s.spend(s.food, 7000, {2025, 3, 5});
  MonthEndProjection projection{s.space.database};
  auto result = projection.project({2025, 3, 10}, std::nullopt, kEUR, eur(1), true);
  const AssistantProjection& p = result.value;
  EXPECT_EQ(p.through, (CalendarDate{2025, 3, 31}));
  // Dollars converted at 0.9; pounds have no rate; the card is not everyday.
  EXPECT_EQ(p.now, eur(s.everyday().minorUnits + 9000));
  EXPECT_EQ(result.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});
  // Fridays 14, 21 and 28 in euros and in dollars (20.00 at 0.9), and the
  // stream's charge expected on the 20th.
  EXPECT_EQ(p.committedOut, eur(3 * 2000 + 3 * 1800 + 999));
  EXPECT_EQ(p.committedIn, eur(200000));
  // Three Fridays in euros, three in dollars, the stream and the salary.
  EXPECT_EQ(p.items, 8);
  // 123.99 is the committed money going out. The pace of one-off spending is reported beside the
  // projection and not taken off it.
  EXPECT_EQ(p.projected, eur(p.now.minorUnits - 12399 + 200000));
  // 70.00 of one-off spending in 10 days, 21 days left.
  EXPECT_EQ(p.paceOut, eur(14700));
  EXPECT_EQ(p.asked, eur(1));
  EXPECT_TRUE(p.pace);

  EXPECT_FALSE(projection.project({2025, 3, 6}, std::nullopt, kEUR, std::nullopt, false)
                   .value.paceOut.has_value());
  auto today =
      projection.project({2025, 3, 10}, CalendarDate{2025, 3, 10}, kEUR, std::nullopt, false);
  // A window that ends today holds no commitments, so the projection is the money there is now.
  EXPECT_EQ(today.value.items, 0);
  EXPECT_EQ(today.value.projected, today.value.now);
  EXPECT_FALSE(today.value.paceOut.has_value());
}

// Projection, forecast and until payday are three separate loaders over the same ledger. They have
// to agree on converted bills and on which currencies are left out.
TEST(MonthEndProjectionTest, BillsOfForeignAccountsCountAsTheForecastCountsThem) {
  MonthSpace s;
  Category rent = s.category("Rent");
  Account dollars = s.account("Dollars", "USD", AccountType::checking, 10000);
  Account pounds = s.account("Pounds", "GBP", AccountType::checking, 10000);
  SqlFXRepository(s.space.database)
      .save(FXRate(Uuid::random(), CurrencyCode("USD"), kEUR, 9, 1, {2025, 3, 1}));
  SqlScheduleRepository schedules(s.space.database);
  schedules.save(
      schedule(Recurrence::Frequency::monthly, {2025, 3, 15},
               testing::makeCategorised(dollars.id, rent.id, -3333, {2025, 3, 15}, "USD")));
  // Pounds have no rate: their bill is left out with their balance.
  schedules.save(
      schedule(Recurrence::Frequency::monthly, {2025, 3, 16},
               testing::makeCategorised(pounds.id, rent.id, -500, {2025, 3, 16}, "GBP")));

  const CalendarDate today{2025, 3, 10};
  const auto projection =
      MonthEndProjection{s.space.database}.project(today, std::nullopt, kEUR, std::nullopt, false);
  const Forecast forecast = ForecastLoader{s.space.database}.load(today, 1, kEUR);
  // 33.33 at 0.9 is 29.997, rounded to 30.00.
  EXPECT_EQ(projection.value.committedOut, eur(3000));  // 33.33 at 0.9
  EXPECT_EQ(projection.value.committedOut, forecast.months.at(0).committed);
  EXPECT_EQ(projection.value.now, forecast.now);
  EXPECT_EQ(projection.value.projected, forecast.months.at(0).endKnown);
  EXPECT_EQ(projection.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});

  // With no salary scheduled the window runs to the month's end, the same stretch as the
  // projection covers, so the two results can be compared.
  const UntilPayday u = UntilPaydayLoader{s.space.database}.load(today, kEUR);
  EXPECT_EQ(u.committedOut, eur(3000));
  EXPECT_EQ(u.available, projection.value.projected);
}

TEST(UntilPaydayLoaderTest, WindowEndsTheDayBeforePayday) {
  ProjectionSpace s;
  // One loader serves the whole test: the salaries saved further down have to show up in its later
  // loads.
  UntilPaydayLoader loader{s.space.database};
  // No pay day yet: the month's end, today included.
  UntilPayday none = loader.load({2025, 3, 10}, kEUR);
  EXPECT_FALSE(none.payday.has_value());
  // The 10th through the 31st, both included.
  EXPECT_EQ(none.days, 22);
  EXPECT_EQ(none.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});

  s.salary({2025, 3, 25});
  // The second salary makes the next pay day after 25 March the 20 April, ahead of the first one's
  // 25 April.
  s.salary({2025, 4, 20});
  UntilPayday u = loader.load({2025, 3, 10}, kEUR);
  EXPECT_EQ(u.payday, (CalendarDate{2025, 3, 25}));
  // The 10th through the 24th; pay day itself is outside the window.
  EXPECT_EQ(u.days, 15);
  // Fridays 14 and 21 in euros and dollars, and the stream on the 20th; no
  // salary inside.
  EXPECT_EQ(u.committedOut, eur(4000 + 3600 + 999));
  Money expected = eur(s.everyday().minorUnits + 9000 - 8599);
  EXPECT_EQ(u.available, expected);
  // 15 is the number of days in the window.
  EXPECT_EQ(u.perDay, expected.multiplied(1, 15));

  UntilPayday onPayday = loader.load({2025, 3, 25}, kEUR);
  // On a pay day the window looks to the next one, not to today's.
  EXPECT_EQ(onPayday.payday, (CalendarDate{2025, 4, 20}));
  UntilPayday eve = loader.load({2025, 3, 24}, kEUR);
  EXPECT_EQ(eve.days, 1);
  // The stream's charge of the 20th is past and the next Friday is the 28th, beyond pay day.
  EXPECT_EQ(eve.committedOut, eur(0));
}

// 1500.00 spent from an opening 1000.00 leaves 500.00 missing. The shortfall is shown as available
// money below zero, but no negative amount per day is offered.
TEST(UntilPaydayLoaderTest, NothingLeftGivesNoAmountPerDay) {
  MonthSpace s;
  Category food = s.category("Food");
  s.spend(food, 150000, {2025, 3, 1});
  UntilPayday u = UntilPaydayLoader{s.space.database}.load({2025, 3, 31}, kEUR);
  EXPECT_EQ(u.days, 1);
  EXPECT_EQ(u.available, eur(-50000));
  EXPECT_FALSE(u.perDay.has_value());
}

TEST(OverviewDetailsLoaderTest, FlowMerchantsAndStaleReconciliation) {
  MonthSpace s;
  Category food = s.category("Food");
  Category pay = testing::makeCategory("Pay", CategoryKind::income);
  s.space.write([&](Connection& db) { testing::seedCategory(db, pay); });
  Payee zeta = s.payee("Zeta"), beta = s.payee("Beta"), alpha = s.payee("Alpha"),
        kappa = s.payee("Kappa"), refunder = s.payee("Refunder");
  const CalendarDate today{2025, 6, 20};
  s.spend(food, 12000, {2025, 6, 2}, zeta.id);
  s.spend(food, 8000, {2025, 6, 3}, beta.id);
  s.spend(food, 8000, {2025, 6, 4}, alpha.id);
  s.spend(food, 1000, {2025, 6, 5}, kappa.id);
  s.spend(food, 5000, {2025, 6, 6}, refunder.id);
  auto paid = testing::makeCategorised(s.checking.id, pay.id, 6000, {2025, 6, 7});
  paid.payeeID = refunder.id;
  s.space.write([&](Connection& db) { testing::seedTransaction(db, paid); });

  Account a = s.account("A", "EUR", AccountType::savings, 0);
  Account b = s.account("B", "EUR", AccountType::savings, 0);
  Account c = s.account("C", "EUR", AccountType::savings, 0);
  Account archived = testing::makeAccount("Old", "EUR", AccountType::savings, 0);
  archived.isArchived = true;
  s.space.write([&](Connection& db) { testing::seedAccount(db, archived); });
  SqlReconciliationRepository reconciliations(s.space.database);
  auto reconcile = [&](const Account& account, CalendarDate on) {
    reconciliations.reconcile({Uuid::random(), account.id, on, eur(0), std::nullopt}, {},
                              std::nullopt);
  };
  // An account is stale from 61 days after its last reconciliation; at 60 days, as B below, it is
  // not yet. The checking account was never reconciled and is not reported.
  reconcile(a, today.addingDays(-61));
  reconcile(b, today.addingDays(-60));
  reconcile(c, today.addingDays(-100));
  // The latest reconciliation decides, so the one of 100 days ago no longer matters for C.
  reconcile(c, today.addingDays(-10));
  // The oldest of them all, passed over because its account is archived.
  reconcile(archived, today.addingDays(-300));

  OverviewDetailsLoader loader{s.space.database};
  OverviewDetails details = loader.load(today, kEUR);
  EXPECT_EQ(details.flow.income, eur(6000));
  EXPECT_EQ(details.flow.expense, eur(34000));
  ASSERT_EQ(details.topMerchants.size(), 3u);
  EXPECT_EQ(details.topMerchants[0].name, "Zeta");
  // Alpha and Beta tie at 80.00 and go by name, not by date. Kappa comes after them, beyond the
  // three that are shown.
  EXPECT_EQ(details.topMerchants[1].name, "Alpha");
  EXPECT_EQ(details.topMerchants[2].name, "Beta");
  ASSERT_TRUE(details.staleReconciliation.has_value());
  EXPECT_EQ(details.staleReconciliation->accountID, a.id);
  EXPECT_EQ(details.staleReconciliation->reconciledOn, today.addingDays(-61));
  EXPECT_EQ(details.pace.lines.size(), 1u);
  // The 20th through the 30th of June.
  EXPECT_EQ(details.untilPayday.days, 11);
  EXPECT_TRUE(details.unconvertible.empty());

  // An older stale account wins; equal dates keep account order.
  Account d = s.account("D", "EUR", AccountType::savings, 0);
  // The same date as A, which was created first and keeps its place.
  reconcile(d, today.addingDays(-61));
  EXPECT_EQ(loader.staleReconciliation(today)->accountID, a.id);
  reconcile(b, today.addingDays(-20));
  Account e = s.account("E", "EUR", AccountType::savings, 0);
  reconcile(e, today.addingDays(-90));
  EXPECT_EQ(loader.staleReconciliation(today)->accountID, e.id);
}

// The month's flow and merchants come with the pace's one read, or from
// their own reads where that one gives way; both answer alike.
TEST(OverviewDetailsLoaderTest, MonthFiguresAgreeWithTheirOwnReads) {
  MonthSpace s;
  Category food = s.category("Food"), rent = s.category("Rent");
  Category pay = testing::makeCategory("Pay", CategoryKind::income);
  s.space.write([&](Connection& db) { testing::seedCategory(db, pay); });
  // Two payees share a name and an amount; they must stay two merchants and not be merged into one
  // of 50.00.
  Payee shop = s.payee("Shop"), twin = s.payee("Twin"), otherTwin = s.payee("Twin");
  const CalendarDate today{2025, 6, 20};
  s.spend(food, 4000, {2025, 6, 2}, shop.id);
  s.spend(rent, 2500, {2025, 6, 3}, twin.id);
  s.spend(food, 2500, {2025, 6, 4}, otherTwin.id);
  s.spend(food, 700, {2025, 6, 5});
  s.spend(food, 3, {2025, 6, 6});
  s.spend(pay, -9000, {2025, 6, 7}, shop.id);
  s.spend(food, 999, {2025, 6, 21}, shop.id);  // after today
  s.spend(food, 5000, {2025, 5, 10}, shop.id);

  SqlReportRepository reports(s.space.database);
  const OverviewDetailsLoader loader{s.space.database};
  // Loads the overview and makes the separate reads over the same days, from the first of the
  // month through today, then compares them. It returns the details so that fixed amounts can be
  // checked as well.
  auto agree = [&] {
    const OverviewDetails details = loader.load(today, kEUR);
    const auto summary = reports.periodSummary({2025, 6, 1}, today, kEUR);
    EXPECT_EQ(details.flow, (OverviewDetails::Flow{summary.value.income, summary.value.expense}));
    EXPECT_EQ(details.topMerchants,
              reports.topMerchants({2025, 6, 1}, today, kEUR, OverviewDetailsLoader::merchantLimit)
                  .value);
    return details;
  };
  const OverviewDetails details = agree();
  // 40.00, 25.00, 25.00, 7.00 and 0.03; the spending after today and that of May stay out.
  EXPECT_EQ(details.flow.expense, eur(9703));
  // Shop nets below zero with its income.
  ASSERT_EQ(details.topMerchants.size(), 3u);
  EXPECT_EQ(details.topMerchants[0].name, "Twin");
  EXPECT_EQ(details.topMerchants[1].name, "Twin");
  // The 7.00 and 0.03 without a payee are gathered into one line.
  EXPECT_EQ(details.topMerchants[2].total, eur(703));

  // An amount stored as a real: only the engine sums it.
  s.space.write(
      [&](Connection& db) { db.exec("UPDATE entry SET amountMinor = 2.5 WHERE amountMinor = 3"); });
  // This time the two ways are compared with each other alone, not with fixed totals.
  agree();
}

TEST(OverviewDetailsLoaderTest, EmptyMonthAndForeignSpending) {
  MonthSpace s;
  Category food = s.category("Food");
  Account pounds = s.account("Pounds", "GBP", AccountType::creditCard, 0);
  OverviewDetailsLoader loader{s.space.database};
  OverviewDetails empty = loader.load({2025, 6, 1}, kEUR);
  EXPECT_EQ(empty.flow.income, eur(0));
  EXPECT_EQ(empty.flow.expense, eur(0));
  EXPECT_TRUE(empty.topMerchants.empty());
  EXPECT_FALSE(empty.staleReconciliation.has_value());
  // An account in pounds does not by itself make the currency unconvertible here; the spending
  // below does.
  EXPECT_TRUE(empty.unconvertible.empty());

  s.spend(food, 1000, {2025, 6, 1}, std::nullopt, &pounds);
  OverviewDetails foreign = loader.load({2025, 6, 1}, kEUR);
  // Spending without a rate is left out of the total and its currency is named instead, so that
  // the zero is not mistaken for a complete figure.
  EXPECT_EQ(foreign.flow.expense, eur(0));
  EXPECT_EQ(foreign.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});
}

}  // namespace
}  // namespace month_figures_test
}  // namespace coffer
