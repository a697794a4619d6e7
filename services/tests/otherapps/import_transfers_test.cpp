/*
 * Feeds small CSV exports through planOf and checks how rows marked as transfers end up in the
 * resulting AppImportPlan. A pair of rows becomes one two-entry transaction, while a row without a
 * partner becomes a one-sided transfer, income or spending, a failure or a duplicate. Most tests
 * build the text from a header constant plus rows, then compare account ids through accountNamed
 * and legs, since the plan hands out ids for accounts it creates. The last test checks the word
 * matching of mentions on a row by itself.
 */
#include <gtest/gtest.h>

#include "services/tests/otherapps/import_plan_support.h"

namespace coffer {
namespace import_transfers_test {
namespace {

using testing::ledgerAccount;
using testing::planOf;
using testing::planOptions;

constexpr const char* kYnabHeader = "Account,Date,Payee,Category,Memo,Outflow,Inflow,Tags\n";
constexpr const char* kOtherHeader = "Date,Account,Amount,Category,Payee,Memo,Currency\n";

// Looks an account up among those the plan would create, not those already in the ledger. A
// missing name records a failure and returns a default Uuid, so the calling test runs on to its
// own comparison.
Uuid accountNamed(const AppImportPlan& plan, std::string_view name) {
  for (const auto& a : plan.accounts)
    if (a.name == name) return a.id;
  ADD_FAILURE() << "no account " << name;
  return {};
}

// The (source, destination) of a two-entry transfer.
std::pair<Uuid, Uuid> legs(const LedgerTransaction& t) {
  // The order of the entries carries the direction: entry 0 is the account the money leaves, entry
  // 1 the one it reaches.
  EXPECT_TRUE(t.isTransfer());
  return {t.entries[0].accountID, t.entries[1].accountID};
}

TEST(AppImportTransfers, NamedTwinsOnTheSameDayMakeOneTransfer) {
  const auto plan = planOf(std::string(kYnabHeader) +
                               "Checking,2024-01-05,Transfer : Savings,,move,50.00,,a\n"
                               "Savings,2024-01-05,Transfer : Checking,,,,50.00,b\n",
                           planOptions());
  ASSERT_EQ(plan.transactions.size(), 1u);
  const auto& t = plan.transactions[0];
  // The outflow row gives the source and the inflow row the destination. 50.00 becomes 5000 minor
  // units on the receiving entry, the memo comes from the row that has one, and the tags of both
  // rows are joined in row order.
  EXPECT_EQ(legs(t), std::pair(accountNamed(plan, "Checking"), accountNamed(plan, "Savings")));
  EXPECT_EQ(t.entries[1].amount.minorUnits, 5000);
  EXPECT_EQ(t.memo, "move");
  EXPECT_EQ(plan.tags.at(t.id), (std::vector<std::string>{"a", "b"}));

  // A day apart, the named rows are not twins: each becomes a one-sided
  // transfer into the known account.
  const auto apart = planOf(std::string(kYnabHeader) +
                                "Checking,2024-01-05,Transfer : Savings,,,50.00,,\n"
                                "Savings,2024-01-06,Transfer : Checking,,,,50.00,\n",
                            planOptions());
  EXPECT_EQ(apart.transactions.size(), 2u);
  // A row that names its other account needs no twin, so neither counts as unpaired.
  EXPECT_EQ(apart.unpairedTransfers, 0);
}

TEST(AppImportTransfers, UnnamedTwinsByDaysAndMentions) {
  struct Case {
    std::string rows;
    std::string expectedTwin;  // the account of the chosen inflow
  };
  // The score is the distance in days, less one when the payee or memo mentions the other account.
  // In the second case C at one day beats B at two although B stands first in the file; in the
  // third, C's two days less one tie with B's one day and the mention decides. The last case shows
  // that three days apart still pairs.
  const Case cases[] = {
      {"2024-01-10,A,-20,Transfer,,,\n2024-01-12,B,20,Transfer,,,\n", "B"},
      {"2024-01-10,A,-20,Transfer,,,\n2024-01-12,B,20,Transfer,,,\n2024-01-11,C,20,Transfer,,,\n",
       "C"},
      // Two days with a mention (score 1) beats one day without (score 1).
      {"2024-01-10,A,-20,Transfer,,,\n2024-01-11,B,20,Transfer,,,\n"
       "2024-01-12,C,20,Transfer,from A,,\n",
       "C"},
      // Both score 1 with a mention: the earlier row.
      {"2024-01-10,A,-20,Transfer,,,\n2024-01-12,B,20,Transfer,,to a,\n"
       "2024-01-12,C,20,Transfer,A,,\n",
       "B"},
      {"2024-01-10,A,-20,Transfer,,,\n2024-01-13,B,20,Transfer,,,\n", "B"},
  };
  for (const auto& c : cases) {
    const auto plan = planOf(std::string(kOtherHeader) + c.rows, planOptions());
    ASSERT_FALSE(plan.transactions.empty()) << c.rows;
    // A's outflow is the first row of each case, so its transfer is expected at index 0. An inflow
    // left over in the three-row cases is not checked.
    EXPECT_EQ(legs(plan.transactions[0]),
              std::pair(accountNamed(plan, "A"), accountNamed(plan, c.expectedTwin)))
        << c.rows;
  }
}

TEST(AppImportTransfers, WithoutATwinTheyAreIncomeOrSpending) {
  const auto options = planOptions();
  // One day more than the widest gap that pairs in the test above, so both rows stay single and
  // both are counted.
  const auto plan = planOf(std::string(kOtherHeader) +
                               "2024-01-10,A,-20,Transfer,,,\n"
                               "2024-01-14,B,20,Transfer,,,\n",  // four days away
                           options);
  EXPECT_EQ(plan.unpairedTransfers, 2);
  ASSERT_EQ(plan.transactions.size(), 2u);
  EXPECT_FALSE(plan.transactions[0].isTransfer());
  // The two leftover rows share one new category, named after the text in their category column.
  ASSERT_EQ(plan.categories.size(), 1u) << "their own category";
  EXPECT_EQ(plan.categories[0].name, "Transfer");

  // Here the row is a transfer by its Type column and its category name is blank. With no name to
  // make a category from, the spending falls back to the otherSpending category of the options,
  // held by the second entry.
  const auto spendee =
      planOf("Date,Wallet,Type,Category name,Amount\n2024-01-01,Cash,Transfer,,-5\n", options);
  EXPECT_EQ(spendee.unpairedTransfers, 1);
  EXPECT_EQ(spendee.transactions[0].entries[1].categoryID, options.otherSpending);
}

TEST(AppImportTransfers, RefusedTransfers) {
  AppImportLedger ledger;
  const auto dollars = ledgerAccount("Dollars", CurrencyCode::usd());
  const auto euros = ledgerAccount("Euros", CurrencyCode::eur());
  ledger.accounts = {dollars, euros};
  auto options = planOptions();
  // Ties the names in the file to existing ledger accounts, so that their fixed currencies apply
  // to the rows.
  options.targets = {{"Dollars", dollars.id}, {"Euros", euros.id}};
  const auto plan = planOf(
      "Account,Date,Payee,Outflow,Inflow,Currency\n"
      "Euros,2024-01-05,Transfer : euros,5,,\n"
      "Euros,2024-01-05,Transfer : Dollars,50.00,,EUR\n"
      "Dollars,2024-01-05,Transfer : Euros,,55.00,USD\n",
      options, ledger);
  EXPECT_TRUE(plan.transactions.empty());
  // Rows two and three would be twins by name and day, yet each is refused with its own failure.
  // OtherCurrency carries the currency of the account at the far end: USD for the row of Euros,
  // EUR for the row of Dollars. The first row shows that account names match regardless of case.
  ASSERT_EQ(plan.failures.size(), 3u);
  using R = ImportFailure::Reason;
  EXPECT_EQ(plan.failures[0].reason, R{ImportFailure::SameAccount{}});
  EXPECT_EQ(plan.failures[1].reason, R{ImportFailure::OtherCurrency{"USD"}});
  EXPECT_EQ(plan.failures[2].reason, R{ImportFailure::OtherCurrency{"EUR"}});
}

TEST(AppImportTransfers, StoredLegMakesBothRowsDuplicates) {
  AppImportLedger ledger;
  const auto checking = ledgerAccount("Checking", CurrencyCode::eur());
  ledger.accounts = {checking};
  auto options = planOptions();
  options.targets = {{"Checking", checking.id}};
  // Only the Checking side is stored, as -5000 on the day of the transfer. Both rows describe one
  // transaction, so one known leg is enough to drop the pair.
  StoredFingerprints stored{{checking.id, {{{2024, 1, 5}, Money(-5000, CurrencyCode::eur())}}}};
  const auto plan = planOf(std::string(kYnabHeader) +
                               "Checking,2024-01-05,Transfer : Savings,,,50.00,,\n"
                               "Savings,2024-01-05,Transfer : Checking,,,,50.00,\n",
                           options, ledger, stored);
  EXPECT_TRUE(plan.transactions.empty());
  EXPECT_EQ(plan.duplicateLines, (std::vector<std::int64_t>{2, 3}));
  EXPECT_TRUE(plan.accounts.empty()) << "Savings would be created empty";
}

TEST(AppImportTransfers, MentionsNeedTheWholeRunOfWords) {
  AppExportRow row;
  row.payee = "Payment to Visa Gold card";
  // Case is ignored, but the words must stand together, in order and complete: "Gold Visa" has the
  // wrong order and "Vis" is only part of a word. A name without any words, such as "--", matches
  // nothing.
  EXPECT_TRUE(mentions(row, "visa gold"));
  EXPECT_FALSE(mentions(row, "Gold Visa"));
  EXPECT_FALSE(mentions(row, "Vis"));
  EXPECT_FALSE(mentions(row, "--"));
}

}  // namespace
}  // namespace import_transfers_test
}  // namespace coffer
