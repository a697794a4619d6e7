/*
 * Runs whole imports against a seeded ledger and checks both the reported outcome and the rows
 * left in the database. A CSV text is read into rows and skipped lines, and the importer combines
 * these with the options and the stored ledger to find duplicates, create accounts, categories and
 * payees, and write the movements. The survey test works on a ledger built in memory and checks
 * the summary of an export, including which existing account each name would match.
 */
#include "services/otherapps/app_importer.h"

#include <gtest/gtest.h>

#include "db/repositories/sql_ledger_settings.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/tests/otherapps/import_plan_support.h"

namespace coffer {
namespace app_importer_test {
namespace {

using testing::ledgerAccount;

// A fresh ledger for each test, with two accounts, one category, one payee and two transactions.
// The members are public so that tests can compare ids with what was stored.
struct Space : testing::TestSpace {
  Account main = testing::makeAccount("Main");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category groceries = testing::makeCategory("Groceries");
  Payee shop{Uuid::random(), "Shop", std::nullopt};

  // The sort orders fix the sequence in which the accounts load, which the first test relies on.
  Space() : TestSpace(42) {
    main.sortOrder = 1;
    dollars.sortOrder = 2;
    // Accounts and the category are stored before the transactions whose entries refer to them.
    write([&](Connection& db) {
      testing::seedAccount(db, main);
      testing::seedAccount(db, dollars);
      testing::seedCategory(db, groceries);
      testing::seedPayee(db, shop);
      // Stored: -12.50 on Main; and one moving Main in two currencies.
      testing::seedTransaction(
          db, testing::makeCategorised(main.id, groceries.id, -1250, {2024, 3, 8}));
      LedgerTransaction mixed = testing::makeCategorised(main.id, groceries.id, -500, {2024, 3, 9});
      mixed.entries.push_back(testing::makeEntry(main.id, -700, "USD"));
      mixed.entries.push_back(testing::makeEntry(main.id, 700, "USD", groceries.id));
      testing::seedTransaction(db, mixed);
    });
    SqlLedgerSettings(database).setBaseCurrency(CurrencyCode::eur(), timestampNow());
  }

  // Sends uncategorised income and spending to the seeded category, so an import needs no further
  // category for them.
  AppImportOptions options() {
    auto o = testing::planOptions();
    o.otherIncome = groceries.id;
    o.otherSpending = groceries.id;
    return o;
  }

  // Reads the text and imports it in one step, passing the skipped lines along with the rows. The
  // ledger persists between calls, so a second run sees what the first one wrote.
  AppImportOutcome run(std::string_view csv, const AppImportOptions& o) {
    const auto exported = AppExportReader::read(csv);
    return AppImporter::run(exported.source, exported.rows, exported.skipped, o, database);
  }
};

TEST(AppImporter, LoadsTheLedger) {
  Space space;
  const auto ledger = AppImporter::loadLedger(space.database);
  ASSERT_EQ(ledger.accounts.size(), 2u);
  EXPECT_EQ(ledger.accounts[0].id, space.main.id);
  EXPECT_EQ(ledger.categories.size(), 1u);
  EXPECT_EQ(ledger.payees.size(), 1u);
  EXPECT_EQ(ledger.baseCurrency, CurrencyCode::eur());
}

TEST(AppImporter, RunsAnImportIntoExistingAndNewAccounts) {
  Space space;
  auto options = space.options();
  // Only Main is tied to a stored account; Visa has no target and must be created.
  options.targets = {{"Main", space.main.id}};
  options.extras.push_back(AppExtraFile::read(
      "Month,Category,Budgeted\n2024-03,Groceries,100\n2024-03,Groceries,5\n2024-03,Fun,20\n"));
  const auto outcome = space.run(
      "Date,Account,Amount,Category,Payee,Tags\n"
      "2024-03-10,Main,-12.50,Groceries,Shop,\n"  // stored two days earlier
      "2024-03-10,Main,-5.00,Groceries,Shop,food\n"
      "2024-03-11,Visa,-7.00,Fun,Cinema,\n"
      "bad,Visa,-1,Fun,,\n",
      options);
  ASSERT_TRUE(outcome.importID);
  EXPECT_EQ(outcome.movements, 2);
  EXPECT_EQ(outcome.accounts, 1);
  EXPECT_EQ(outcome.categories, 1);
  EXPECT_EQ(outcome.duplicateLines, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(outcome.duplicates, 1);
  // Groceries appears twice for March, yet it counts once, so with Fun there are two assignments.
  EXPECT_EQ(outcome.assignments, 2);
  EXPECT_EQ(outcome.assignmentsKept, 0);
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0].line, 5);

  const auto importID = outcome.importID->uuidString();
  EXPECT_EQ(
      space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE appImportId = '" + importID + "'"),
      2);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account WHERE name = 'Visa'"), 1);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM budgetAssignment"), 2);
  // Shop is found by name and reused, so only Cinema is added.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM payee"), 2);

  // The same budget again: both months and categories hold an amount now.
  auto again = space.options();
  again.extras = options.extras;
  const auto second = space.run("Date,Account,Amount\n", again);
  // An export without rows still makes an import when it brings budget files, even though both
  // assignments were kept as they stood.
  EXPECT_TRUE(second.importID);
  EXPECT_EQ(second.assignments, 0);
  EXPECT_EQ(second.assignmentsKept, 2);
}

// One row is a duplicate and the other unreadable, so nothing remains to store. The outcome still
// reports both, but no import record may be left behind.
TEST(AppImporter, NothingToWriteGivesNoImport) {
  Space space;
  auto options = space.options();
  options.targets = {{"Main", space.main.id}};
  const auto outcome =
      space.run("Date,Account,Amount\n2024-03-09,Main,-12.50\nbad,Main,-1\n", options);
  EXPECT_FALSE(outcome.importID);
  EXPECT_EQ(outcome.duplicateLines, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM appImport"), 0);

  // The mixed-currency transaction gives Main no fingerprint: -5.00 on the
  // 9th is imported.
  const auto mixed = space.run("Date,Account,Amount\n2024-03-09,Main,-5.00\n", options);
  EXPECT_EQ(mixed.movements, 1);
  // Without targets nothing is stored to match against.
  const auto fresh = space.run("Date,Account,Amount\n2024-03-08,Main,-12.50\n", space.options());
  EXPECT_EQ(fresh.duplicates, 0);
  // Main is not tied to the stored account here, so a new account is made for it.
  EXPECT_EQ(fresh.accounts, 1);
}

// A US dollar row cannot go into the euro account chosen as its target. The name is reported, and
// the movement goes to a new dollar account that is also called Main.
TEST(AppImporter, ReportsATargetInAnotherCurrency) {
  Space space;
  auto options = space.options();
  options.targets = {{"Main", space.main.id}};
  const auto outcome =
      space.run("Date,Account,Amount,Currency\n2024-03-09,Main,-5.00,USD\n", options);
  EXPECT_EQ(outcome.targetsInOtherCurrency, (std::vector<std::string>{"Main"}));
  EXPECT_EQ(outcome.accounts, 1);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account WHERE name = 'Main' AND currency = 'USD'"),
            1);
}

TEST(AppImportSurvey, SummarisesTheExport) {
  AppImportLedger ledger;
  auto archived = ledgerAccount("Savings", CurrencyCode::eur(), 0);
  archived.isArchived = true;
  auto person = ledgerAccount("Savings", CurrencyCode::eur(), 1, AccountType::person);
  auto usd = ledgerAccount("Savings", CurrencyCode::usd(), 2);
  auto first = ledgerAccount("checking", CurrencyCode::eur(), 3);
  auto second = ledgerAccount("Checking", CurrencyCode::eur(), 4);
  // The three accounts named Savings are each unfit for a euro export: one is archived, one stands
  // for a person and one is in dollars. Two accounts match "Checking" when case is ignored, and
  // the earlier one is expected to win over the exact spelling.
  ledger.accounts = {archived, person, usd, first, second};
  const auto exported = AppExportReader::read(
      "Account,Date,Payee,Category,Memo,Outflow,Inflow\n"
      "Checking,2024-01-05,Transfer : Savings,,,1,\n"
      "Checking,2024-01-06,Shop,Food,,1,\n"
      "CHECKING,2024-01-07,Shop,food ,,1,\n"
      "Card,2024-01-08,Shop,Fóod,,1,\n"
      ",2024-01-08,Shop,Fóod,,1,\n");
  const auto survey = AppImporter::survey(exported.source, exported.rows, exported.skipped, ledger,
                                          CurrencyCode::eur());
  EXPECT_EQ(survey.source, AppExportSource::ynab);
  // All five records count, including the last one, which the reader skipped for its missing
  // account.
  EXPECT_EQ(survey.movements, 5);
  // "Food", "food " and "Fóod" are one category, since case, outer spaces and accents are ignored.
  EXPECT_EQ(survey.categories, 1);
  EXPECT_EQ(survey.dateFormats, std::vector<DateFormatHint>{DateFormatHint::iso});
  EXPECT_FALSE(survey.statesCurrency);
  using Line = AppImportSurvey::AccountLine;
  // Savings has a count of 0 because it appears only as a transfer target. The last value in each
  // line is a type suggested by the name, so "Card" gives a credit card.
  EXPECT_EQ(
      survey.accounts,
      (std::vector<Line>{{"Checking", 3, std::nullopt, first.id, BuiltInAccountType::checking},
                         {"Savings", 0, std::nullopt, std::nullopt, BuiltInAccountType::savings},
                         {"Card", 1, std::nullopt, std::nullopt, BuiltInAccountType::creditCard}}));

  const auto none =
      AppImporter::survey(AppExportSource::other, {}, {}, ledger, CurrencyCode::eur());
  EXPECT_TRUE(none.accounts.empty());
  EXPECT_FALSE(none.statesCurrency);

  const auto stated =
      AppExportReader::read("Date,Account,Amount,Currency\n2024-01-01,Savings,1,usd\n");
  const auto withCurrency =
      AppImporter::survey(stated.source, stated.rows, stated.skipped, ledger, CurrencyCode::eur());
  EXPECT_TRUE(withCurrency.statesCurrency);
  // Once the file states dollars, the dollar account that was passed over above becomes the match.
  EXPECT_EQ(withCurrency.accounts[0].match, usd.id);
}

}  // namespace
}  // namespace app_importer_test
}  // namespace coffer
