/*
 * Checks how planning turns the account names of an export into ledger accounts.
 * AppAccountKind::guess proposes a type from the name, statedCurrencies settles one currency for
 * each account from its rows, and the planner combines both with the user's chosen types and
 * targets. An account is made only where no usable target exists. Names are compared without
 * regard to case throughout.
 */
#include <gtest/gtest.h>

#include "services/tests/otherapps/import_plan_support.h"

namespace coffer {
namespace import_accounts_test {
namespace {

using testing::ledgerAccount;
using testing::planOf;
using testing::planOptions;

TEST(AppAccountKind, GuessesFromWholeWords) {
  struct Case {
    std::string name;
    BuiltInAccountType type;
  };
  // The order of the rules shows in names with several hints: "Checking Card" is checking, and
  // "Credit Union" does not count as a credit card. "401k" matches as one word, while "401(k)"
  // does not. A name without a known word ends up as checking.
  const Case cases[] = {
      {"Travel Rewards Credit Card", BuiltInAccountType::creditCard},
      {"Visa", BuiltInAccountType::creditCard},
      {"Town Credit Union", BuiltInAccountType::checking},
      {"Credit Union Savings", BuiltInAccountType::savings},
      {"Checking Card", BuiltInAccountType::checking},
      {"Préstamo coche", BuiltInAccountType::loan},
      {"Depósito", BuiltInAccountType::savings},
      {"Work 401k", BuiltInAccountType::investment},
      {"Work 401(k)", BuiltInAccountType::checking},
      {"My Wallet", BuiltInAccountType::cash},
      {"Groceries", BuiltInAccountType::checking},
      {"", BuiltInAccountType::checking},
  };
  for (const auto& c : cases) EXPECT_EQ(AppAccountKind::guess(c.name), c.type) << c.name;
}

TEST(AppImportAccounts, StatedCurrencyCountsKnownCodesOnly) {
  const auto exported = AppExportReader::read(
      "Date,Account,Amount,Currency\n"
      "2024-01-01,Cash,1,usd\n2024-01-01,Cash,1,eur\n2024-01-01,cash,1,USD\n"
      "2024-01-01,Cash,1,EUR\n2024-01-01,Cash,1,Euro\n2024-01-01,Cash,1,Euro\n"
      "2024-01-01,Gold,1,xau2\n");
  AppImportLedger ledger;
  ledger.customCurrencies = {"XAU2"};
  // Cash and cash are one account, with two votes for USD and two for EUR. The two "Euro" cells
  // are no code and don't count, otherwise EUR would win outright and the tie would go untested.
  const auto stated = AppImportPlanner::statedCurrencies(exported.rows, ledger);
  ASSERT_EQ(stated.size(), 2u);
  EXPECT_EQ(stated.at("cash"), CurrencyCode::eur()) << "a tie goes to the code first as text";
  // The lower-case cell matches the ledger's custom code and comes back in that code's spelling.
  EXPECT_EQ(stated.at("gold"), CurrencyCode("XAU2"));
}

TEST(AppImportAccounts, NewAccountsTakeNameTypeCurrencyAndOrder) {
  AppImportLedger ledger;
  // The sort orders have gaps on purpose. New accounts go on from the highest, 7, so the first
  // gets 8; counting the accounts would give 4 and collide with later use.
  ledger.accounts = {ledgerAccount("A", CurrencyCode::eur(), 0),
                     ledgerAccount("B", CurrencyCode::eur(), 3),
                     ledgerAccount("C", CurrencyCode::eur(), 7)};
  auto options = planOptions();
  // The keys differ in case from the export's names, so these choices are found only by a folded
  // comparison.
  options.accountTypes = {{"my visa", BuiltInAccountType::savings},
                          {"PARTNER CARD", BuiltInAccountType::person}};
  // The reader cuts cells to 200 characters; a longer name can still come
  // from elsewhere, and its type is guessed from all of it.
  auto exported = AppExportReader::read(
      "Date,Account,Amount,Currency\n"
      "2024-01-01,Cash,-1,\n"
      "2024-01-02,CASH,-1,\n"
      "2024-01-03,My Visa,-1,usd\n"
      "2024-01-04,Partner Card,-1,\n"
      "2024-01-05,long,-1,\n");
  std::string longName(250, 'n');
  longName.append(" loan");
  exported.rows.back().account = longName;
  // The planner is called directly because planOf starts from CSV text and could not take the
  // changed row.
  const auto plan = AppImportPlanner::plan(exported, ledger, options, {});
  ASSERT_EQ(plan.accounts.size(), 4u);
  EXPECT_EQ(plan.accounts[0].name, "Cash");
  EXPECT_EQ(plan.accounts[0].sortOrder, 8);
  // The color follows the sort order and wraps around: order 8 gives 0, order 11 gives 3, and
  // order 1 in the empty ledger below gives 1.
  EXPECT_EQ(plan.accounts[0].colorIndex, 0);
  EXPECT_EQ(plan.accounts[0].type, AccountType::cash);
  // This account's currency cells are empty, so the currency of the options applies.
  EXPECT_EQ(plan.accounts[0].currency, CurrencyCode::eur());
  EXPECT_EQ(plan.accounts[0].openingDate, (CalendarDate{2024, 1, 1}));
  EXPECT_EQ(plan.accounts[1].type, AccountType::savings) << "the chosen type";
  EXPECT_EQ(plan.accounts[1].currency, CurrencyCode::usd());
  EXPECT_EQ(plan.accounts[1].sortOrder, 9);
  EXPECT_EQ(plan.accounts[2].type, AccountType::creditCard) << "person is replaced by the guess";
  // The stored name is cut to 200 characters, which drops the " loan" at its end. Guessing from
  // the cut name would therefore give checking.
  EXPECT_EQ(plan.accounts[3].name, std::string(200, 'n'));
  EXPECT_EQ(plan.accounts[3].type, AccountType::loan) << "the guess reads the whole name";
  EXPECT_EQ(plan.accounts[3].colorIndex, 3);

  const auto empty = planOf("Date,Account,Amount\n2024-01-01,Cash,-1\n", planOptions());
  // Without ledger accounts the numbering starts at 1, not 0.
  EXPECT_EQ(empty.accounts[0].sortOrder, 1);
  EXPECT_EQ(empty.accounts[0].colorIndex, 1);
}

TEST(AppImportAccounts, TargetsAreUsedOnlyInTheStatedCurrency) {
  AppImportLedger ledger;
  const auto checking = ledgerAccount("Main", CurrencyCode::eur());
  const auto savings = ledgerAccount("Savings", CurrencyCode::eur());
  ledger.accounts = {checking, savings};
  auto options = planOptions();
  options.targets = {{"checking", checking.id}, {"Savings", savings.id}};
  const auto plan = planOf(
      "Date,Account,Amount,Currency\n"
      "2024-01-01,Checking,-1,USD\n"
      "2024-01-01,Checking,-1,USD\n"
      "2024-01-01,Savings,-1,\n",
      options, ledger);
  // Savings goes into the chosen account; Checking's rows are in USD, so a
  // new USD account is made and the mismatch is named.
  ASSERT_EQ(plan.accounts.size(), 1u);
  EXPECT_EQ(plan.accounts[0].name, "Checking");
  EXPECT_EQ(plan.accounts[0].currency, CurrencyCode::usd());
  // Two rows disagree with the target's currency, but the account is named once.
  EXPECT_EQ(plan.targetsInOtherCurrency, (std::vector<std::string>{"Checking"}));
  ASSERT_EQ(plan.transactions.size(), 3u);
  // The first entry of a transaction is the account's side. The Savings rows state no currency, so
  // nothing stands against the chosen target.
  EXPECT_EQ(plan.transactions[2].entries[0].accountID, savings.id);
}

}  // namespace
}  // namespace import_accounts_test
}  // namespace coffer
