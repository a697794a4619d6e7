/*
 * Checks how export rows become transactions with balanced entries. Rows marked as parts of a
 * split are gathered into one transaction, rows without a category use the fallback ids of the
 * options, and rows that match a stored fingerprint are set aside as duplicates. In each
 * transaction the first entry is the account's side and the category sides follow.
 */
#include <gtest/gtest.h>

#include "services/tests/otherapps/import_plan_support.h"

namespace coffer {
namespace import_movements_test {
namespace {

using testing::ledgerAccount;
using testing::planOf;
using testing::planOptions;

constexpr const char* kYnabHeader =
    "Account,Date,Payee,Category Group,Category,Memo,Outflow,Inflow,Cleared\n";

// Keeps the entries in their order, so a test can check the account's side and each category's
// side by position.
std::vector<std::int64_t> entryUnits(const LedgerTransaction& t) {
  std::vector<std::int64_t> out;
  for (const auto& e : t.entries) out.push_back(e.amount.minorUnits);
  return out;
}

TEST(AppImportMovements, SplitPartsBecomeOneTransaction) {
  const auto plan = planOf(std::string(kYnabHeader) +
                               "A,2024-01-05,Shop,Home,Rent,Split (1/3),10.00,,Cleared\n"
                               "A,2024-01-05,Shop,Home,Food,Split (2/3) lunch,2.00,,Uncleared\n"
                               "A,2024-01-05,Shop,Home,Fun,Split (3/3) later,,1.00,Cleared\n",
                           planOptions());
  ASSERT_EQ(plan.transactions.size(), 1u);
  const auto& t = plan.transactions[0];
  // The parts add up to -10.00 - 2.00 + 1.00 = -11.00 for the account. Each part then appears with
  // its sign reversed, in file order, so that the entries sum to zero.
  EXPECT_EQ(entryUnits(t), (std::vector<std::int64_t>{-1100, 1000, 200, -100}));
  EXPECT_FALSE(t.entries[0].categoryID);
  EXPECT_EQ(t.memo, "lunch") << "the first memo found";
  // One uncleared part is enough to make the whole transaction pending.
  EXPECT_EQ(t.status, TransactionStatus::pending);
  ASSERT_TRUE(t.payeeID);
  EXPECT_EQ(plan.payees.size(), 1u);
  EXPECT_NO_THROW(t.validate());
}

TEST(AppImportMovements, InterruptedSplitsEndTheGroup) {
  struct Case {
    const char* second;
    std::size_t transactions;
  };
  const Case cases[] = {
      {"A,2024-01-05,Shop,,,Split (3/3),1,,\n", 2},   // the second part is missing
      {"A,2024-01-06,Shop,,,Split (2/2),1,,\n", 2},   // another date
      {"B,2024-01-05,Shop,,,Split (2/2),1,,\n", 2},   // another account
      {"A,2024-01-05,Other,,,Split (2/2),1,,\n", 2},  // another payee
      {"A,2024-01-05,Shop,,,Split (2/2),1,,\n", 1},
  };
  // A part that can't continue the group still becomes a transaction of its own. That is why
  // broken groups give 2 instead of losing a row.
  for (const auto& c : cases) {
    const auto plan =
        planOf(std::string(kYnabHeader) + "A,2024-01-05,Shop,,,Split (1/2),1,,\n" + c.second,
               planOptions());
    EXPECT_EQ(plan.transactions.size(), c.transactions) << c.second;
  }
}

TEST(AppImportMovements, RowsWithoutCategoryTakeTheFallbacks) {
  const auto options = planOptions();
  const auto plan = planOf(
      "Date,Account,Amount,Category Group,Type\n"
      "2024-01-01,A,5,,\n"
      "2024-01-02,A,-5,,\n"
      "2024-01-03,A,-5,Bills,\n",
      options);
  ASSERT_EQ(plan.transactions.size(), 3u);
  // With no category and no type, the sign decides: 5 goes to other income, -5 to other spending.
  EXPECT_EQ(plan.transactions[0].entries[1].categoryID, options.otherIncome);
  EXPECT_EQ(plan.transactions[1].entries[1].categoryID, options.otherSpending);
  // A group without a category is used as the category itself, at top level.
  ASSERT_EQ(plan.categories.size(), 1u);
  EXPECT_EQ(plan.categories[0].name, "Bills");
  EXPECT_FALSE(plan.categories[0].parentID);

  // The export's own word wins over the sign.
  const auto spendee =
      planOf("Date,Wallet,Type,Category name,Amount\n2024-01-01,Cash,Expense,,5\n", options);
  // The amount is a positive 5, so the sign alone would have made this income.
  EXPECT_EQ(spendee.transactions[0].entries[1].categoryID, options.otherSpending);
}

TEST(AppImportMovements, StoredMovementsAreDuplicatesOnce) {
  AppImportLedger ledger;
  const auto account = ledgerAccount("Main", CurrencyCode::eur());
  ledger.accounts = {account};
  auto options = planOptions();
  options.targets = {{"Main", account.id}};
  // The stored date is two days before the rows' date, so the match does not depend on equal days.
  StoredFingerprints stored{{account.id, {{{2024, 3, 8}, Money(-1250, CurrencyCode::eur())}}}};
  const auto plan = planOf(
      "Date,Account,Amount,Payee\n"
      "2024-03-10,Main,-12.50,Shop\n"
      "2024-03-10,Main,-12.50,Shop\n",
      options, ledger, stored);
  EXPECT_EQ(plan.duplicateLines, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(plan.duplicates, 1);
  ASSERT_EQ(plan.transactions.size(), 1u);
  EXPECT_TRUE(plan.accounts.empty());
}

TEST(AppImportMovements, SplitSumBeyondRangeFailsEveryPart) {
  // The first part is 9223372036854775807 minor units, the largest signed 64-bit value. It can be
  // read on its own, but adding 100 for the second part would overflow.
  const auto plan = planOf(std::string(kYnabHeader) +
                               "A,2024-01-05,Shop,,,Split (1/2),,92233720368547758.07,\n"
                               "A,2024-01-05,Shop,,,Split (2/2),,1.00,\n",
                           planOptions());
  EXPECT_TRUE(plan.transactions.empty());
  // Each part fails with its own amount text, so no half of the split gets into the ledger.
  ASSERT_EQ(plan.failures.size(), 2u);
  EXPECT_EQ(plan.failures[0].reason,
            ImportFailure::Reason{ImportFailure::UnreadableAmount{"92233720368547758.07"}});
  EXPECT_EQ(plan.failures[1].reason,
            ImportFailure::Reason{ImportFailure::UnreadableAmount{"1.00"}});
  // The shop's name must not leave a payee behind when no transaction uses it.
  EXPECT_TRUE(plan.payees.empty());
}

}  // namespace
}  // namespace import_movements_test
}  // namespace coffer
