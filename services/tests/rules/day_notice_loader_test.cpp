// The day notice read from a real encrypted ledger.
#include "services/rules/day_notice_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_account_type_repository.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace day_notice_loader_test {
namespace {

const CurrencyCode kEUR("EUR");
const CalendarDate kDay{2025, 6, 25};
Money eur(std::int64_t minor) { return Money(minor, kEUR); }

// Stands in for the stored account types when a read has to fail. Only catalog() throws; types()
// returns an empty list, so the test depends on the loader asking for the catalog.
class UnreadableTypes final : public AccountTypeRepository {
 public:
  std::vector<AccountTypeDefinition> types(bool) override { return {}; }
  AccountTypeCatalog catalog() override { throw std::runtime_error("types unreadable"); }
  void save(const AccountTypeDefinition&) override {}
  void deleteType(const Uuid&) override {}
};

struct NoticeSpace {
  testing::TestSpace space{67};
  // The last argument is the opening balance in cents. The expected remainder of checking is
  // worked out from this 1,500.00.
  Account checking = testing::makeAccount("Checking", "EUR", AccountType::checking, 150000);
  Account savings = testing::makeAccount("Savings", "EUR", AccountType::savings, 50000);
  Account card = testing::makeAccount("Card", "EUR", AccountType::creditCard, 0);
  Account old = testing::makeAccount("Old", "EUR", AccountType::checking, 10000);
  Category food = testing::makeCategory("Food");

  NoticeSpace() {
    // Must be set before the write below, which stores the account as it stands at that moment.
    old.isArchived = true;
    space.write([&](Connection& db) {
      for (const Account* a : {&checking, &savings, &card, &old}) testing::seedAccount(db, *a);
      testing::seedCategory(db, food);
    });
  }
  void seed(const LedgerTransaction& t) {
    space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
  // The amount is positive cents and is stored negated. All spending goes to food, so one budget
  // sees the spending of every account.
  void spend(const Account& a, std::int64_t minor, CalendarDate date) {
    seed(testing::makeCategorised(a.id, food.id, -minor, date));
  }
  // Without an argument the loader reads account types from the same database as everything else.
  // A test passes its own repository to replace that one source and keep the other four real.
  DayNoticeLoader loader(std::shared_ptr<AccountTypeRepository> types = nullptr) {
    return {std::make_shared<SqlTransactionRepository>(space.database),
            std::make_shared<SqlCategoryRepository>(space.database),
            std::make_shared<SqlAccountRepository>(space.database),
            std::make_shared<SqlBudgetRepository>(space.database),
            types ? types : std::make_shared<SqlAccountTypeRepository>(space.database)};
  }
};

TEST(DayNoticeLoaderTest, TheDaysMovementsSpendingAndCrossings) {
  NoticeSpace s;
  SqlBudgetRepository(s.space.database).setAssignment(s.food.id, {2025, 6}, eur(30000));
  s.spend(s.checking, 20000, {2025, 6, 10});
  s.spend(s.checking, 4000, kDay);
  s.spend(s.card, 1500, kDay);
  s.spend(s.old, 900, kDay);
  // A transfer is a movement but not spending: it counts once in movements, lowers the balance of
  // checking, and adds nothing to what checking or food has spent.
  s.seed(testing::makeTransfer(s.checking.id, s.savings.id, 10000, kDay));
  // Dated after the day and in the next month, so it stays out of the day's movements and out of
  // June's budget, but it still lowers the balance shown for checking.
  s.spend(s.checking, 7000, {2025, 7, 1});

  DayNotice n = s.loader().load(kDay, kEUR);
  EXPECT_EQ(n.day, kDay);
  // Three spendings and the transfer. The one from the archived account is included here, although
  // that account gets no line of its own below.
  EXPECT_EQ(n.movements, 4);
  // Checking has 1,090.00 left after all its stored entries, July's included. Savings only
  // received money, so it is not listed, and the credit card has no remaining amount.
  EXPECT_EQ(n.accounts,
            (std::vector<DayNotice::AccountSpend>{
                {s.checking.id, "Checking", eur(4000), eur(150000 - 20000 - 4000 - 10000 - 7000)},
                {s.card.id, "Card", eur(1500), std::nullopt}}));
  // 200.00 of 300.00 before the day (66.7 %), 264.00 after it (88 %): ahead
  // of the month's pace on the 25th.
  ASSERT_EQ(n.crossings.size(), 1u);
  // The 264.00 is 200.00 + 40.00 + 15.00 + 9.00, so the archived account's spending still uses up
  // the budget. On the 25th, 25 of June's 30 days (83.3 %) have passed, which is less than the 88
  // % spent.
  EXPECT_EQ(n.crossings[0], (DayNotice::Crossing{.categoryID = s.food.id,
                                                 .name = "Food",
                                                 .threshold = DayNotice::Threshold::threeQuarters,
                                                 .had = eur(30000),
                                                 .spent = eur(26400),
                                                 .monthEnd = {2025, 6, 30},
                                                 .withinPace = false}));

  // The day before has no movement, so only the date is filled in. The 200.00 spent on the 10th
  // does not bring back a crossing on a later quiet day.
  DayNotice quiet = s.loader().load({2025, 6, 24}, kEUR);
  EXPECT_EQ(quiet, (DayNotice{.day = {2025, 6, 24}}));
}

TEST(DayNoticeLoaderTest, AFailingReadEndsTheLoad) {
  NoticeSpace s;
  s.spend(s.checking, 4000, kDay);
  // The exception from catalog() reaches the caller unchanged; load does not turn it into an empty
  // or partial notice.
  EXPECT_THROW(s.loader(std::make_shared<UnreadableTypes>()).load(kDay, kEUR), std::runtime_error);
}

}  // namespace
}  // namespace day_notice_loader_test
}  // namespace coffer
