// The engine over a real encrypted ledger: its own repositories, one
// database handle.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/money/exchange_rate.h"
#include "core/tests/support/failure_test_support.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/records/reference_records.h"
#include "db/repositories/sql_schedule_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/reports/grouped_statistics.h"

namespace coffer {
namespace grouped_statistics_space_test {
namespace {

using U = StatisticsUniverse;
using D = GroupDimension;
using S = GroupStatistic;

const CurrencyCode kEUR("EUR");

TEST(GroupedStatisticsSpace, CommitmentsAndPayeesFromTheLedger) {
  testing::TestSpace space(71);
  Account account = testing::makeAccount("Current");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category rent = testing::makeCategory("Rent");
  Category food = testing::makeCategory("Food");
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  space.write([&](Connection& db) {
    testing::seedAccount(db, account);
    testing::seedAccount(db, dollars);
    testing::seedCategory(db, rent);
    testing::seedCategory(db, food);
    testing::seedPayee(db, shop);
  });
  ScheduledTransaction lease{
      .id = Uuid::random(),
      .name = "Lease",
      .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
      .startDate = {2025, 1, 1},
      .template_ = testing::makeCategorised(account.id, rent.id, -90000, {2025, 1, 1})};
  ScheduledTransaction club = lease;
  // Copied from the lease, so it needs an id of its own to be a second schedule.
  club.id = Uuid::random();
  club.name = "Club";
  // No exchange rate is stored in this test, so this commitment gets no row and its currency is
  // reported instead.
  club.template_ = testing::makeCategorised(dollars.id, food.id, -1500, {2025, 1, 1}, "USD");
  SqlScheduleRepository schedules(space.database);
  schedules.save(lease);
  schedules.save(club);
  space.write([&](Connection& db) {
    for (int month = 1; month <= 3; ++month) {
      // The seed ties each rent payment to the lease. The groceries below carry no schedule, so
      // they count in the universe but in no commitment.
      testing::seedTransaction(
          db, testing::makeCategorised(account.id, rent.id, -90000, {2025, month, 1}),
          testing::TransactionSeed{.schedule = lease.id});
      LedgerTransaction groceries =
          testing::makeCategorised(account.id, food.id, -1000 * month, {2025, month, 5});
      groceries.payeeID = shop.id;
      testing::seedTransaction(db, groceries);
    }
  });

  GroupedStatistics engine(space.database);
  const TransactionFilter firstQuarter =
      TransactionFilter::fromThrough({2025, 1, 1}, {2025, 3, 31});

  GroupedAnswer commitments = engine.answer(
      GroupedQuery{U::movements, firstQuarter, D::commitment, S::annualized, kEUR, {2025, 4, 1}});
  ASSERT_EQ(commitments.rows.size(), 1u);
  const GroupedRow& row = commitments.rows[0];
  EXPECT_EQ(row.key.id, lease.id.uuidString());
  EXPECT_EQ(row.key.label, "Lease");
  // Comes from the schedule, 90000 × 12, while the total below adds up the three payments found in
  // the quarter.
  EXPECT_EQ(row.annualized, Money(1080000, kEUR));
  // The share checked next is in ten-thousandths and is cut, not rounded: 270000 / 276000 =
  // 0.97826 gives 9782.
  EXPECT_EQ(row.total, (Measured<Money>{Money(270000, kEUR), 3}));
  // Rent over everything spent: 2700 of 2760.
  EXPECT_EQ(row.share, (Measured<std::int64_t>{9782, 3}));
  // Three rents make 270000 and groceries of 1000, 2000 and 3000 make 6000, over six movements.
  EXPECT_EQ(commitments.universeTotal, (Measured<Money>{Money(276000, kEUR), 6}));
  EXPECT_EQ(commitments.unconvertible, CurrencyCodeSet{CurrencyCode("USD")});

  GroupedAnswer payees =
      engine.answer(GroupedQuery{U::payees, firstQuarter, D::none, S::median, kEUR, {2025, 4, 1}});
  // An assert, because the checks below index the first row.
  ASSERT_EQ(payees.rows.size(), 1u);
  EXPECT_EQ(payees.rows[0].key.id, shop.id.uuidString());
  // The median of 1000, 2000 and 3000, together with the number of movements behind it.
  EXPECT_EQ(payees.rows[0].median(), Evidence<Money>::enough({Money(2000, kEUR), 3}));
  // The row's key narrows the filter of its own query to the group it stands for, here the one
  // payee.
  EXPECT_EQ(payees.rows[0].key.narrowedFilter(payees.query).payeeIDs, std::set<Uuid>{shop.id});
  // The dollar account has no movements, only the Club schedule, so nothing is left unconverted
  // here although the commitments answer did report dollars.
  EXPECT_TRUE(payees.isFullyConverted());
}

// The SQL repository asked one question at a time: the engine then reads
// the universe on its own.
class OneQuestionAtATime final : public GroupingRepository {
 public:
  explicit OneQuestionAtATime(AppDatabase database) : sql(std::move(database)) {}
  // Only observations and spans are passed on. Whatever else the wrapped repository can answer in
  // a single read stays out of the engine's reach, and that forces the separate path the tests
  // compare against.
  AggregateOutcome<std::vector<GroupedObservation>> observations(
      const GroupedQuery& query) override {
    return sql.observations(query);
  }
  std::optional<AggregateOutcome<std::vector<GroupedSpan>>> spans(
      const GroupedQuery& query) override {
    return sql.spans(query);
  }

 private:
  SqlGroupingRepository sql;
};

TEST(GroupedStatisticsSpace, TheUniverseReadWithTheGroupsGivesTheSameAnswers) {
  testing::TestSpace space(72);
  Account account = testing::makeAccount("Current");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category food = testing::makeCategory("Food");
  Category rent = testing::makeCategory("Rent");
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  space.write([&](Connection& db) {
    for (const Account* a : {&account, &dollars}) testing::seedAccount(db, *a);
    for (const Category* c : {&food, &rent}) testing::seedCategory(db, *c);
    testing::seedPayee(db, shop);
    for (int day = 1; day <= 20; ++day) {
      // Amounts run from 100 to 700 and dates from January to March; no day exceeds 20, so every
      // date exists.
      LedgerTransaction t = testing::makeCategorised(account.id, food.id, -100 * (day % 7 + 1),
                                                     {2025, 1 + day % 3, day});
      // A second balanced pair gives each movement two categorised entries. On even days both are
      // Food, so one category occurs twice within a movement.
      t.entries.push_back(testing::makeEntry(account.id, -50, "EUR"));
      t.entries.push_back(testing::makeEntry(account.id, 50, "EUR", day % 2 ? rent.id : food.id));
      // Every third day has no payee, so grouping by payee also meets movements without one.
      if (day % 3) t.payeeID = shop.id;
      testing::seedTransaction(db, t);
    }
    testing::seedTransaction(
        db, testing::makeCategorised(dollars.id, rent.id, -700, {2025, 2, 2}, "USD"));
  });
  auto schedules = std::make_shared<SqlScheduleRepository>(space.database);
  const GroupedStatistics together(space.database);
  // Both engines read the same database and differ only in how they reach it, so any difference
  // between answers comes from the combined read.
  const GroupedStatistics apart(std::make_shared<OneQuestionAtATime>(space.database), schedules);
  for (D dimension : {D::category, D::payee, D::month})
    for (S statistic : {S::total, S::median, S::share}) {
      SCOPED_TRACE(::testing::Message()
                   << static_cast<int>(dimension) << " " << static_cast<int>(statistic));
      const GroupedQuery query{U::movements, {}, dimension, statistic, kEUR, {2025, 6, 1}};
      const GroupedAnswer answer = together.answer(query);
      EXPECT_EQ(answer, apart.answer(query));
      // Counts movements, not entries: 20, although each has two categorised ones. The dollar
      // movement has no rate and is left out.
      EXPECT_EQ(answer.universeTotal.n, 20);
      EXPECT_EQ(answer.unconvertible, CurrencyCodeSet{CurrencyCode("USD")});
    }
  // The change against February, read before the universe or after it, or
  // with it in one pass.
  const TransactionFilter march = TransactionFilter::fromThrough({2025, 3, 1}, {2025, 3, 31});
  for (D dimension : {D::category, D::payee, D::month}) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(dimension));
    const GroupedQuery query{U::movements, march, dimension, S::change, kEUR, {2025, 6, 1}};
    const GroupedAnswer answer = together.answer(query);
    EXPECT_EQ(answer, apart.answer(query));
    // Two empty answers would also be equal, so the comparison needs rows to mean anything.
    EXPECT_FALSE(answer.rows.empty());
  }

  // Dollars convert from March on, February's have no rate; one is spent on
  // March's first day. A March entry of a category that is not stored
  // counts for the universe only.
  space.write([&](Connection& db) {
    // 90 at scale 2 is 0.90, so the 900 dollar cents of 1 March become 810 euro cents.
    ExchangeRateRecord::fromRate(
        FXRate(Uuid::random(), CurrencyCode("USD"), kEUR, 90, 2, {2024, 3, 1}), testing::seedTime())
        .insert(db);
    testing::seedTransaction(
        db, testing::makeCategorised(dollars.id, food.id, -800, {2025, 2, 27}, "USD"));
    testing::seedTransaction(
        db, testing::makeCategorised(dollars.id, food.id, -900, {2025, 3, 1}, "USD"));
    // 333 is used by no other movement, and the statements below find this entry by that amount.
    testing::seedTransaction(db, testing::makeCategorised(account.id, rent.id, -333, {2025, 3, 9}));
    // Has no WHERE clause, so it has to run while the dollar rate is the only one stored.
    db.exec("UPDATE exchangeRate SET date = '2025-03-01'");
  });
  space.database.writer().barrierWrite([&](Connection& db) {
    db.exec("PRAGMA foreign_keys = OFF");
    db.exec(
        "UPDATE entry SET categoryId = '00000000-0000-4000-8000-00000000dead' "
        "WHERE amountMinor = 333");
    db.exec("PRAGMA foreign_keys = ON");
  });
  // Puts the same question to both engines and expects either equal answers or equal failures. The
  // flag says which of the two is due, so a case meant to fail cannot pass because both engines
  // succeed.
  auto changes = [&](const std::string& what, bool fails) {
    for (D dimension : {D::category, D::month}) {
      SCOPED_TRACE(::testing::Message() << what << " " << static_cast<int>(dimension));
      const GroupedQuery query{U::movements, march, dimension, S::change, kEUR, {2025, 6, 1}};
      // Both stay empty when the engine throws, so comparing them holds after a failure too.
      std::optional<GroupedAnswer> answer, alone;
      const auto failure =
          testing::thrownOneOf<CofferDBError, MoneyError>([&] { answer = together.answer(query); });
      EXPECT_EQ(
          failure,
          (testing::thrownOneOf<CofferDBError, MoneyError>([&] { alone = apart.answer(query); })));
      EXPECT_EQ(answer, alone);
      // Index 0 of the variant means that neither error type was thrown.
      EXPECT_EQ(failure.index() != 0, fails);
    }
  };
  changes("rates and a category not stored", false);
  // A pound amount of February too large to convert, beside a franc rate
  // that does not read, which only March's universe reaches: the answer
  // fails on February's amount, read first.
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  const Account pounds = testing::makeAccount("Pounds", "GBP");
  // Half of the 64-bit maximum fits as an amount, but at the rate of 2.50 stored below it becomes
  // 1.25 times the maximum.
  const LedgerTransaction large =
      testing::makeCategorised(pounds.id, food.id, -(most / 2), {2025, 2, 20}, "GBP");
  space.write([&](Connection& db) {
    testing::seedAccount(db, pounds);
    testing::seedTransaction(db, large);
    for (const char* code : {"GBP", "CHF"})
      ExchangeRateRecord::fromRate(
          FXRate(Uuid::random(), CurrencyCode(code), kEUR, 250, 2, {2025, 1, 1}),
          testing::seedTime())
          .insert(db);
    // The rate is stored with a valid number first and damaged by SQL afterwards, since FXRate
    // takes its value as an integer.
    db.exec("UPDATE exchangeRate SET rateMinor = 'many' WHERE base = 'CHF'");
    // Turns the March entry into francs. Its category is not stored, so only the universe needs
    // the damaged rate and no group does.
    db.exec("UPDATE entry SET currency = 'CHF' WHERE amountMinor = 333");
  });
  changes("a February amount and a rate of March's universe", true);
  space.write([&](Connection& db) {
    db.exec("DELETE FROM exchangeRate WHERE base IN ('GBP', 'CHF')");
    db.exec("UPDATE entry SET currency = 'EUR' WHERE amountMinor = 333");
    // Entries go before their transaction because they refer to it.
    db.prepare("DELETE FROM entry WHERE transactionId = ?").bindAll(large.id.uuidString()).run();
    db.prepare("DELETE FROM ledgerTransaction WHERE id = ?").bindAll(large.id.uuidString()).run();
  });
  // The same question as before the damage, to show that the clean-up has restored a ledger that
  // answers.
  changes("rates and a category not stored", false);
  // February's date that does not read fails the answer as the read of the
  // previous period does, whatever fails after it.
  const std::vector<std::pair<const char*, std::string>> damages = {
      {"a date of February that does not read",
       "UPDATE ledgerTransaction SET date = '2025-02-1x' WHERE date = '2025-02-27'"},
      {"and a universe of March beyond 64 bits",
       "UPDATE entry SET amountMinor = " + std::to_string(most - 1) + " WHERE amountMinor = 333"},
      {"and a rate that does not read", "UPDATE exchangeRate SET rateMinor = 'many'"}};
  for (const auto& [name, sql] : damages) {
    // The init capture gives the structured binding a new name, as lambdas could not capture one
    // directly before C++20.
    space.write([&, &damage = sql](Connection& db) { db.exec(damage); });
    changes(name, true);
  }
}

// Tag questions take their coverage, and product lines their universe,
// from the read of their groups.
TEST(GroupedStatisticsSpace, TagAndProductAnswersReadWithTheirUniverseAreTheSame) {
  testing::TestSpace space(73);
  Account account = testing::makeAccount("Current");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category food = testing::makeCategory("Food");
  const Uuid milk = Uuid::random(), bread = Uuid::random(), oats = Uuid::random();
  // Stored in descending order of id, so the order of insertion differs from the order of the ids.
  const std::vector<std::string> tags = {"b0000000-0000-4000-8000-000000000000",
                                         "a0000000-0000-4000-8000-000000000000"};
  space.write([&](Connection& db) {
    for (const Account* a : {&account, &dollars}) testing::seedAccount(db, *a);
    testing::seedCategory(db, food);
    testing::seedProduct(db, milk, "Milk");
    testing::seedProduct(db, bread, "Bread");
    testing::seedProduct(db, oats, "Oats");
    for (const std::string& tag : tags)
      db.prepare("INSERT INTO tag (id, name, createdAt, updatedAt) VALUES (?, ?, ?, ?)")
          .bindAll(tag, "Tag " + tag.substr(0, 1), "2025-01-01 00:00:00.000",
                   "2025-01-01 00:00:00.000")
          .run();
    for (int day = 1; day <= 24; ++day) {
      // Every fifth movement is in dollars, for which no rate is stored.
      const bool inDollars = day % 5 == 0;
      LedgerTransaction t = testing::makeCategorised(
          inDollars ? dollars.id : account.id, food.id, -100 * (day % 4 + 1),
          {2021 + day % 4, 1 + day % 12, day}, inDollars ? "USD" : "EUR");
      // One movement is in the trash but still gets its receipt line, so both ways of reading have
      // to treat it alike.
      testing::seedTransaction(db, t, {.trashed = day == 7});
      for (std::size_t k = 0; k < tags.size(); ++k)
        if (day % (k + 2) == 0)
          db.prepare("INSERT INTO transactionTag (transactionId, tagId) VALUES (?, ?)")
              .bindAll(t.id.uuidString(), tags[k])
              .run();
      // Each product appears on odd and even days alike, so its lines come in both units and a
      // group mixes them.
      const Uuid product = day % 3 == 0 ? milk : day % 3 == 1 ? oats : bread;
      testing::seedReceiptLine(
          db, t.id, food.id,
          {product, "LINE", 1000 * (day % 3 + 1), day % 2 ? "unit" : "kilogram", 50 * (day % 6 + 1),
           inDollars ? "USD" : "EUR"});
      // A second line without a product, which belongs to no product group.
      if (day % 4 == 0)
        testing::seedReceiptLine(db, t.id, food.id, {std::nullopt, "LOOSE", 1000, {}, 40});
    }
  });
  auto schedules = std::make_shared<SqlScheduleRepository>(space.database);
  const GroupedStatistics together(space.database);
  const GroupedStatistics apart(std::make_shared<OneQuestionAtATime>(space.database), schedules);
  const std::vector<std::tuple<U, D, S>> questions = {
      {U::tags, D::none, S::total},       {U::tags, D::none, S::median},
      {U::movements, D::tag, S::total},   {U::movements, D::tag, S::share},
      {U::lines, D::product, S::minimum}, {U::lines, D::product, S::maximum},
      {U::lines, D::product, S::median}};
  // All time, and one year, whose lines are read by date.
  const std::vector<TransactionFilter> periods = {
      TransactionFilter(), TransactionFilter::fromThrough({2021, 1, 1}, {2021, 12, 31})};
  for (const TransactionFilter& period : periods)
    for (const auto& [universe, dimension, statistic] : questions) {
      SCOPED_TRACE(std::string(toText(universe)) + " " + std::string(toText(dimension)) + " " +
                   std::string(toText(statistic)) + (period.isEmpty() ? "" : " 2021"));
      const GroupedQuery query{universe, period, dimension, statistic, kEUR, {2025, 6, 1}};
      const GroupedAnswer answer = together.answer(query);
      EXPECT_EQ(answer, apart.answer(query));
      // 2021 holds the days divisible by four. They still cover both tags and all three products,
      // so even the narrow period gives several rows to compare.
      EXPECT_GE(answer.rows.size(), 2u);
    }
}

TEST(GroupedStatisticsSpace, SpentOnACategoryAgreesWithSpendingByCategory) {
  testing::TestSpace space(73);
  Account account = testing::makeAccount("Current");
  Category groceries = testing::makeCategory("Groceries");
  Category household = testing::makeCategory("Household");
  LedgerTransaction split;
  split.id = Uuid::random();
  split.date = {2025, 3, 5};
  // One payment of 10000 split over two categories, 7000 and 3000, so that a total by category
  // must count part of a movement and not all of it.
  split.entries = {testing::makeEntry(account.id, -10000, "EUR"),
                   testing::makeEntry(account.id, 7000, "EUR", groceries.id),
                   testing::makeEntry(account.id, 3000, "EUR", household.id)};
  space.write([&](Connection& db) {
    testing::seedAccount(db, account);
    testing::seedCategory(db, groceries);
    testing::seedCategory(db, household);
    testing::seedTransaction(db, split);
    testing::seedTransaction(
        db, testing::makeCategorised(account.id, groceries.id, -500, {2025, 3, 6}));
  });
  GroupedStatistics engine(space.database);
  TransactionFilter march = TransactionFilter::ofMonth({2025, 3});
  // Asked before march is narrowed to groceries below, so this answer covers both categories.
  const GroupedAnswer byCategory =
      engine.answer({U::movements, march, D::category, S::total, kEUR, {2025, 4, 1}});
  march.categoryIDs = {groceries.id};
  for (D dimension : {D::none, D::payee, D::month, D::account}) {
    SCOPED_TRACE(std::string(toText(dimension)));
    const GroupedAnswer spentOn =
        engine.answer({U::movements, march, dimension, S::total, kEUR, {2025, 4, 1}});
    // 7000 from the split and 500 from the second purchase. The household part stays out although
    // it belongs to the same movement, and the total is the same for each dimension.
    EXPECT_EQ(spentOn.universeTotal.value, Money(7500, kEUR));
    for (const GroupedRow& row : byCategory.rows)
      if (row.key.id == groceries.id.uuidString()) {
        EXPECT_EQ(row.total.value, spentOn.universeTotal.value);
      }
    // Everything but household is the same here.
    TransactionFilter allBut = TransactionFilter::ofMonth({2025, 3});
    // The ledger has only two categories, so leaving one out must select the same entries as
    // asking for the other.
    allBut.excludedCategoryIDs = {household.id};
    EXPECT_EQ(engine.answer({U::movements, allBut, dimension, S::total, kEUR, {2025, 4, 1}})
                  .universeTotal.value,
              Money(7500, kEUR));
  }
}

}  // namespace
}  // namespace grouped_statistics_space_test
}  // namespace coffer
