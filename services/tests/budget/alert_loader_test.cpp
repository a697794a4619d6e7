// The alert loader over a real encrypted ledger.
#include "services/budget/alert_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <variant>

#include "core/categories/payee.h"
#include "core/rules/recurrence.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "db/repositories/sql_suggestion_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/budget/budget_engine.h"

namespace coffer {
namespace alert_loader_test {
namespace {

const CurrencyCode kEUR("EUR");
const CalendarDate kToday{2025, 6, 20};

// Fails only when the declined keys are read. The other calls succeed, so an error in the test can
// come from that one read alone.
class UnreadableSuggestions final : public SuggestionRepository {
 public:
  std::vector<CategoryCorrection> corrections() override { return {}; }
  std::unordered_set<SuggestionKey> declinedSuggestions() override {
    throw std::runtime_error("declined suggestions unreadable");
  }
  void decline(const SuggestionKey&) override {}
  void forgetCorrections(const Uuid&) override {}
};

struct AlertSpace {
  testing::TestSpace space{41};
  Account checking = testing::makeAccount("Checking", "EUR", AccountType::checking, 100000);
  Category food = testing::makeCategory("Food");
  Payee shop{Uuid::random(), "Shop", std::nullopt};
  Payee stream{Uuid::random(), "Stream", std::nullopt};

  // Each call makes new repositories over the same database, so two loaders share nothing but what
  // is stored.
  AlertLoader loader() {
    return {std::make_shared<SqlReportRepository>(space.database),
            std::make_shared<SqlScheduleRepository>(space.database),
            std::make_shared<SqlSuggestionRepository>(space.database),
            std::make_shared<SqlBudgetRepository>(space.database),
            std::make_shared<SqlAccountRepository>(space.database),
            std::make_shared<SqlCategoryRepository>(space.database)};
  }

  // Takes the amount as a positive number and stores it as an outflow. Every charge uses the one
  // account and category, so all of them count against the same envelope.
  LedgerTransaction charge(const Payee& payee, std::int64_t minor, CalendarDate date) {
    auto t = testing::makeCategorised(checking.id, food.id, -minor, date);
    t.payeeID = payee.id;
    return t;
  }

  // Sets up one cause for each of three alerts. The account, category and payees go in before the
  // transactions that name them.
  void seed() {
    space.write([&](Connection& db) {
      testing::seedAccount(db, checking);
      testing::seedCategory(db, food);
      testing::seedPayee(db, shop);
      testing::seedPayee(db, stream);
      // Two equal charges at one payee, two days apart, make the duplicate.
      testing::seedTransaction(db, charge(shop, 2500, {2025, 6, 10}));
      testing::seedTransaction(db, charge(shop, 2500, {2025, 6, 12}));
      // Three months at 9.99 set the usual price, and June's 10.99 below is the rise.
      for (std::int64_t month : {3, 4, 5})
        testing::seedTransaction(db, charge(stream, 999, {2025, month, 15}));
      testing::seedTransaction(db, charge(stream, 1099, {2025, 6, 15}));
    });
    // The limit is 50.00, and June's charges come to 25.00 + 25.00 + 10.99 = 60.99.
    SqlBudgetRepository(space.database).setAssignment(food.id, {2025, 6}, Money(5000, kEUR));
  }
};

// Keeps the order of the alerts, so comparing the result checks their sequence as well as their
// kinds.
std::vector<SuggestionKind> kindsOf(const std::vector<LedgerAlert>& alerts) {
  std::vector<SuggestionKind> kinds;
  for (const LedgerAlert& alert : alerts) kinds.push_back(alert.key.kind);
  return kinds;
}

TEST(AlertLoader, EmptyLedgerHasNoAlerts) {
  AlertSpace ledger;
  // The ledger has not been seeded here, so it lacks even an account; the load must still succeed.
  EXPECT_TRUE(ledger.loader().load(kToday, kEUR).empty());
}

TEST(AlertLoader, LoadsDeclinesAndSkipsScheduledPayees) {
  AlertSpace ledger;
  ledger.seed();
  AlertLoader loader = ledger.loader();

  std::vector<LedgerAlert> alerts = loader.load(kToday, kEUR);
  // An assertion rather than an expectation: the lines below index the list and call std::get by
  // kind, which would fail badly on another list.
  ASSERT_EQ(kindsOf(alerts), (std::vector<SuggestionKind>{SuggestionKind::duplicateCharge,
                                                          SuggestionKind::limitExceeded,
                                                          SuggestionKind::priceRise}));
  const auto& duplicate = std::get<DuplicateCharge>(alerts[0].kind);
  EXPECT_EQ(duplicate.payeeID, ledger.shop.id);
  EXPECT_EQ(duplicate.secondDate, (CalendarDate{2025, 6, 12}));
  // The 6099 is June alone; the Stream charges of March to May do not count against this month's
  // limit.
  EXPECT_EQ(std::get<LimitPace>(alerts[1].kind), (LimitPace{ledger.food.id,
                                                            {2025, 6},
                                                            LimitPace::State::exceeded,
                                                            Money(5000, kEUR),
                                                            Money(6099, kEUR),
                                                            Money(6099, kEUR)}));
  // The key carries the new amount and the date of the charge, here June's 10.99.
  EXPECT_EQ(alerts[2].key.proposal, "1099 EUR 2025-06-15");

  // Declining the same alert again must do no harm. The loader is kept for the next load, which
  // shows that it reads the declined keys anew.
  loader.decline(alerts[0]);
  loader.decline(alerts[0]);
  EXPECT_EQ(
      kindsOf(loader.load(kToday, kEUR)),
      (std::vector<SuggestionKind>{SuggestionKind::limitExceeded, SuggestionKind::priceRise}));

  // A paused commitment for the payee: no price rise for it any more.
  auto t = ledger.charge(ledger.stream, 1099, {2025, 7, 15});
  // The schedule is tied to the payee through its template. Its start lies after the day the
  // alerts are loaded for, and being paused does not make it count for less.
  SqlScheduleRepository(ledger.space.database)
      .save(ScheduledTransaction{
          .id = Uuid::random(),
          .name = "Stream",
          .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
          .startDate = {2025, 7, 15},
          .template_ = t,
          .isPaused = true});
  // The duplicate is still declined from before, so the limit alone is left.
  EXPECT_EQ(kindsOf(loader.load(kToday, kEUR)),
            (std::vector<SuggestionKind>{SuggestionKind::limitExceeded}));
}

// The limits take the envelopes alone: a budgetable balance beyond the
// 64-bit range fails the month's total, not the alerts.
TEST(AlertLoader, LimitsDoNotReadTheBudgetableTotal) {
  AlertSpace ledger;
  ledger.seed();
  // Taken before the huge transfers, as the list that must come back unchanged.
  const std::vector<LedgerAlert> before = ledger.loader().load(kToday, kEUR);
  Account other = testing::makeAccount("Other", "EUR", AccountType::checking, 0);
  // Two transfers of INT64_MAX in the same direction leave one balance above the 64-bit range and
  // the other below it. They are dated January, away from the June charges.
  ledger.space.write([&](Connection& db) {
    testing::seedAccount(db, other);
    for (int i = 0; i < 2; ++i)
      testing::seedTransaction(
          db, testing::makeTransfer(other.id, ledger.checking.id, INT64_MAX, {2025, 1, 1}));
  });
  BudgetEngine engine(std::make_shared<SqlBudgetRepository>(ledger.space.database),
                      std::make_shared<SqlAccountRepository>(ledger.space.database),
                      std::make_shared<SqlCategoryRepository>(ledger.space.database), kEUR);
  // Proves that the full states really fail on this ledger; otherwise the comparison below would
  // show nothing.
  EXPECT_ANY_THROW(engine.categoryStates({2025, 6}));
  EXPECT_EQ(ledger.loader().load(kToday, kEUR), before);
}

TEST(AlertLoader, UnreadableDeclinedKeysFailTheLoad) {
  AlertSpace ledger;
  ledger.seed();
  AlertLoader loader = ledger.loader();
  // Only this repository is replaced; the other five still read the seeded ledger.
  loader.suggestions = std::make_shared<UnreadableSuggestions>();
  // The error must leave load. Taking unreadable keys as none declined would bring back alerts the
  // user had turned away.
  EXPECT_THROW(loader.load(kToday, kEUR), std::runtime_error);
}

}  // namespace
}  // namespace alert_loader_test
}  // namespace coffer
