/*
 * Runs whole exports through planOf and checks the finished plan: which rows fail, vanish or
 * become openings, and in which order the results come out. Rows are first read into dates and
 * amounts, then matched against targets and stored fingerprints, and what remains becomes
 * accounts, transactions and tags. The last two tests look at what is handed on for writing, where
 * ids, list order and tag keys have to fit together.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "services/tests/otherapps/import_plan_support.h"

namespace coffer {
namespace import_planner_test {
namespace {

using testing::ledgerAccount;
using testing::planOf;
using testing::planOptions;
using R = ImportFailure::Reason;

TEST(AppImportPlanner, RowsThatCannotBeReadFailOrVanish) {
  const auto plan = planOf(
      "Date,Account,Amount,Currency\n"
      "15/03/2024,Cash,-1,eur\n"
      "6/12/15,Cash,-1,eur\n"
      "2024-03-15,Cash,-1,usd\n"
      "2024-03-15,Cash,-1,Dollars\n"
      "2024-03-15,Cash,0.00,eur\n"
      "2024-03-15,Cash,n/a,eur\n"
      "2024-03-15,Empty,0,\n",
      planOptions());
  ASSERT_EQ(plan.failures.size(), 4u);
  // The options ask for ISO dates, so a date with the day first is refused, not reinterpreted.
  EXPECT_EQ(plan.failures[0].reason, R{ImportFailure::UnreadableDate{"15/03/2024"}});
  // Year first takes a short year as written: the year 6 is no movement's.
  EXPECT_EQ(plan.failures[1].reason, R{ImportFailure::UnreadableDate{"6/12/15"}});
  // Most of the Cash rows say EUR, which settles the account's currency. A row with another known
  // code can't be booked there.
  EXPECT_EQ(plan.failures[2].reason, R{ImportFailure::OtherCurrency{"USD"}});
  EXPECT_EQ(plan.failures[3].reason, R{ImportFailure::UnreadableAmount{"n/a"}});
  ASSERT_EQ(plan.transactions.size(), 1u) << "the Dollars row reads in EUR";
  EXPECT_EQ(plan.transactions[0].entries[0].amount, Money(-100, CurrencyCode::eur()));
  ASSERT_EQ(plan.accounts.size(), 1u) << "an account left empty is not made";
  EXPECT_EQ(plan.accounts[0].name, "Cash");
}

TEST(AppImportPlanner, OpeningBalanceRows) {
  AppImportLedger ledger;
  const auto main = ledgerAccount("Main", CurrencyCode::eur());
  ledger.accounts = {main};
  auto options = planOptions();
  options.targets = {{"Main", main.id}};
  const std::string header = "Account,Date,Payee,Category,Memo,Outflow,Inflow\n";
  const auto plan = planOf(header +
                               "New,2024-02-01,Starting Balance,,,,100.00\n"
                               "New,2024-01-15,Starting Balance,,,,50.00\n"
                               "New,2024-01-10,Shop,Food,,1.00,\n"
                               "Main,2024-01-10,Starting Balance,,,,7.00\n",
                           options, ledger);
  ASSERT_EQ(plan.accounts.size(), 1u);
  // Several starting rows for one new account are added up: 100.00 + 50.00 = 150.00. They become
  // the opening balance, not transactions.
  EXPECT_EQ(plan.accounts[0].openingBalance, Money(15000, CurrencyCode::eur()));
  // The shop movement on 10 January is older than both starting rows. The opening is moved back to
  // it, so that no movement comes before the account opens.
  EXPECT_EQ(plan.accounts[0].openingDate, (CalendarDate{2024, 1, 10}));
  // Main is already in the ledger, so its own opening stays and the row is only counted.
  EXPECT_EQ(plan.openingsKept, 1);
  EXPECT_EQ(plan.transactions.size(), 1u);

  const auto overflow = planOf(header +
                                   "New,2024-02-01,Starting Balance,,,,92233720368547758.07\n"
                                   "New,2024-01-15,Starting Balance,,,,1.00\n",
                               planOptions());
  // The first row already holds the largest 64-bit amount, so the 1.00 after it doesn't fit. Only
  // that second row fails, while a split whose sum overflows loses all its parts.
  ASSERT_EQ(overflow.failures.size(), 1u);
  EXPECT_EQ(overflow.failures[0].line, 3);
  EXPECT_EQ(overflow.failures[0].reason, R{ImportFailure::UnreadableAmount{"1.00"}});
  // The failed row's earlier date, 15 January, must not move the opening.
  EXPECT_EQ(overflow.accounts[0].openingDate, (CalendarDate{2024, 2, 1}));
}

TEST(AppImportPlanner, FailuresAndDuplicatesComeOutByLine) {
  AppImportLedger ledger;
  ledger.baseCurrency = CurrencyCode::eur();
  const auto main = ledgerAccount("Main", CurrencyCode::eur());
  ledger.accounts = {main};
  auto options = planOptions();
  options.targets = {{"Main", main.id}};
  options.extras.push_back(AppExtraFile::read("Month,Category,Budgeted\n2024-01,,1\n"));
  // The fingerprints are stored with -1.00 first, while the export has -2 first. The duplicates
  // must still come out by line.
  StoredFingerprints stored{{main.id,
                             {{{2024, 1, 1}, Money(-100, CurrencyCode::eur())},
                              {{2024, 1, 1}, Money(-200, CurrencyCode::eur())}}}};
  const auto plan = planOf(
      "Date,Account,Amount\n"
      "2024-01-01,Main,-2\n"
      "2024-01-01,Main,-1\n"
      "x,Main,-1\n"
      "2024-01-01,Main,-1\n"
      "2024-01-01,Main,-1\n"
      "x,Main,-1\n",
      options, ledger, stored);
  EXPECT_EQ(plan.duplicateLines, (std::vector<std::int64_t>{2, 3}));
  ASSERT_EQ(plan.failures.size(), 3u);
  EXPECT_EQ(plan.failures[0].line, 2);
  EXPECT_TRUE(plan.failures[0].inSecondFile);
  EXPECT_EQ(plan.failures[1].line, 4);
  EXPECT_EQ(plan.failures[2].line, 7);
}

TEST(AppImportPlanner, WriteCarriesThePlan) {
  const auto plan = planOf(
      "Date,Account,Amount,Payee,Tags\n2024-01-01,Visa,-1,Shop,t\n"
      "2024-01-01,Checking,-1,,\n2024-01-01,Cash,-1,,\n",
      planOptions());
  // Accounts keep the order in which the export first names them, which here is not alphabetical.
  EXPECT_EQ(plan.accounts[0].name, "Visa");
  EXPECT_EQ(plan.accounts[1].name, "Checking");
  EXPECT_EQ(plan.accounts[2].name, "Cash");
  const auto write = plan.write(AppExportSource::budgetBakers);
  // The source is handed on as the enumerator's name in text form.
  EXPECT_EQ(write.source, "budgetBakers");
  EXPECT_EQ(write.accounts, plan.accounts);
  EXPECT_EQ(write.transactions, plan.transactions);
  EXPECT_EQ(write.payees, plan.payees);
  EXPECT_EQ(write.tags, plan.tags);
}

TEST(AppImportPlanner, IdsAscendInWriteOrderAndTagsFollowTheirTransactions) {
  const auto plan = planOf(
      "Date,Account,Amount,Category,Memo,Tags\n"
      "2024-01-05,Cash,-1,Food,one,a\n"
      "2024-01-04,Cash,-2,Food,two,\n"
      "2024-01-03,Bank,-3,Transfer,out,c\n"
      "2024-01-03,Cash,3,Transfer,in,\n"
      "2024-01-02,Bank,-4,Rent,four,d\n"
      "2024-01-01,Cash,-5,,five,\n"
      "2024-01-01,Bank,6,Pay,six,f\n",
      planOptions());
  // Seven rows give six transactions, because the two Transfer rows, -3 from Bank and 3 into Cash
  // on the same day, are joined into one.
  ASSERT_EQ(plan.transactions.size(), 6u);
  std::vector<Uuid> entryIDs;
  for (std::size_t i = 0; i < plan.transactions.size(); ++i) {
    const auto& transaction = plan.transactions[i];
    // The dates in the export run backwards, so ids ascending by date would fail here. What counts
    // is the order in the plan.
    if (i > 0) {
      EXPECT_LT(plan.transactions[i - 1].id, transaction.id) << i;
    }
    for (const auto& entry : transaction.entries) {
      // The last id is carried over from one transaction to the next, so entry ids must ascend
      // across the whole plan and not just within one transaction.
      if (!entryIDs.empty()) {
        EXPECT_LT(entryIDs.back(), entry.id);
      }
      entryIDs.push_back(entry.id);
    }
  }
  // Each of the six transactions has two entries, the transfer included.
  EXPECT_EQ(entryIDs.size(), 12u);
  const std::map<std::string, std::vector<std::string>> tagged = {
      {"one", {"a"}}, {"out", {"c"}}, {"four", {"d"}}, {"six", {"f"}}};
  std::map<std::string, std::vector<std::string>> found;
  // Looks the tags up by transaction id and files them under the memo, since the ids are not known
  // in advance. The joined transfer appears under "out" with the tag of its outgoing row.
  for (const auto& transaction : plan.transactions)
    if (auto tags = plan.tags.find(transaction.id); tags != plan.tags.end())
      found[transaction.memo.value_or("")] = tags->second;
  EXPECT_EQ(found, tagged);
  // The loop above can't see tags stored under an id that no transaction has. Comparing the sizes
  // catches those.
  EXPECT_EQ(plan.tags.size(), tagged.size());
}

}  // namespace
}  // namespace import_planner_test
}  // namespace coffer
