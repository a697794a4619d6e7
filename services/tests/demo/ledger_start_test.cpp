// Starting a ledger on a real encrypted space.
#include "services/demo/ledger_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/accounts/credit_card_terms.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_ledger_settings.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace ledger_start_test {
namespace {

using Choice = LedgerStart::Choice;
const CurrencyCode kEUR("EUR");

// Each name is the raw value with blanks and a line break around it, so a stored name equal to the
// raw value shows that begin trims names.
std::vector<Choice> allKept() {
  std::vector<Choice> choices;
  for (StarterCategory starter : allStarterCategories()) {
    choices.push_back({starter, "  " + std::string(rawValue(starter)) + "\n"});
  }
  return choices;
}

TEST(StarterCategories, RawValuesAreExactCaseNames) {
  EXPECT_EQ(starterCategoryFromRawValue("groceries"), StarterCategory::groceries);
  EXPECT_EQ(starterCategoryFromRawValue("freelance"), StarterCategory::freelance);
  // The lookup takes the text as it is: a capital letter or a leading space gives no category.
  EXPECT_EQ(starterCategoryFromRawValue("Groceries"), std::nullopt);
  EXPECT_EQ(starterCategoryFromRawValue(" groceries"), std::nullopt);
  EXPECT_EQ(allStarterCategories().front(), StarterCategory::groceries);
  EXPECT_EQ(allStarterCategories().back(), StarterCategory::freelance);
}

TEST(LedgerStart, AllThirteenKeptInDeclarationOrder) {
  testing::TestSpace space;
  LedgerStart(space.database).begin(kEUR, allKept(), std::nullopt, timestampNow());

  std::vector<Category> stored = SqlCategoryRepository(space.database).categories(true);
  // The loop below indexes tables of thirteen entries, so another count has to stop the test here.
  ASSERT_EQ(stored.size(), 13u);
  // Colours start over after ten: positions 0 to 9 take their own number, 10 takes 0 and 12 takes
  // 2.
  const std::vector<std::int64_t> colours{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};
  const std::vector<std::string> symbols{"cart", "fork.knife", "house",         "bolt", "wifi",
                                         "tram", "fuelpump",   "heart",         "bag",  "repeat",
                                         "film", "briefcase",  "laptopcomputer"};
  for (std::size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(i);
    const Category& category = stored[i];
    EXPECT_EQ(category.sortOrder, static_cast<std::int64_t>(i));
    EXPECT_EQ(category.name, rawValue(allStarterCategories()[i]));
    EXPECT_EQ(category.colorIndex, colours[i]);
    EXPECT_EQ(category.symbolName, symbols[i]);
    // Positions 11 and 12, the last two, are income; the eleven before them are expenses.
    EXPECT_EQ(category.kind, i >= 11 ? CategoryKind::income : CategoryKind::expense);
    EXPECT_FALSE(category.parentID.has_value());
    EXPECT_FALSE(category.isArchived);
    EXPECT_TRUE(category.rollsOver);
  }
  EXPECT_EQ(SqlLedgerSettings(space.database).baseCurrency(), kEUR);
}

TEST(LedgerStart, BlankNamesSkippedAndPositionsKept) {
  testing::TestSpace space;
  // The choices cover a name of blanks alone, a name to trim, and the same starter twice under two
  // names.
  LedgerStart(space.database)
      .begin(kEUR,
             {{StarterCategory::groceries, " \t "},
              {StarterCategory::restaurants, "Food"},
              {StarterCategory::salary, "  Salary\n"},
              {StarterCategory::restaurants, "Dining"}},
             std::nullopt, timestampNow());

  std::vector<Category> stored = SqlCategoryRepository(space.database).categories(true);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].name, "Food");
  // Groceries at position 0 is left out, yet Food keeps 1 instead of moving up.
  EXPECT_EQ(stored[0].sortOrder, 1);
  EXPECT_EQ(stored[0].colorIndex, 1);
  EXPECT_EQ(stored[0].symbolName, "fork.knife");
  EXPECT_EQ(stored[1].name, "Salary");
  EXPECT_EQ(stored[1].kind, CategoryKind::income);
  EXPECT_EQ(stored[1].symbolName, "briefcase");
  EXPECT_EQ(stored[2].name, "Dining");
  // Symbol and colour come from the starter and not from the place in the list: Dining is the
  // fourth choice but has the colour 1 of Food.
  EXPECT_EQ(stored[2].symbolName, stored[0].symbolName);
  EXPECT_EQ(stored[2].colorIndex, stored[0].colorIndex);
}

TEST(LedgerStart, NothingButTheCurrencyAndThenNotFresh) {
  testing::TestSpace space;
  LedgerStart start(space.database);
  // Categories and a first account may both be missing. The stored currency is by itself enough to
  // make the second begin below fail.
  start.begin(kEUR, {}, std::nullopt, timestampNow());
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerSetting WHERE key = 'baseCurrency'"), 1);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM category"), 0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account"), 0);

  EXPECT_THROW(start.begin(CurrencyCode("USD"), allKept(), std::nullopt, timestampNow()),
               LedgerStartFailure);
  // The refused call must not replace the currency or add its categories.
  EXPECT_EQ(SqlLedgerSettings(space.database).baseCurrency(), kEUR);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM category"), 0);
}

TEST(LedgerStart, PanelLayoutsStillCountAsEmpty) {
  testing::TestSpace space;
  // The row goes into the same table that holds the base currency, so begin cannot judge freshness
  // by that table being empty.
  space.write([](Connection& db) {
    db.exec(
        "INSERT INTO ledgerSetting (key, value, createdAt, updatedAt)"
        " VALUES ('panel.home', '{}', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
  });
  Account first = testing::makeAccount("Current");
  LedgerStart(space.database).begin(kEUR, allKept(), first, timestampNow());
  std::vector<Account> accounts = SqlAccountRepository(space.database).accounts(true);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0], first);
}

TEST(LedgerStart, SoftDeletedAccountIsNotFreshAndWritesNothing) {
  testing::TestSpace space;
  Account gone = testing::makeAccount("Gone");
  // The account's row stays in the table with deletedAt set, and it still counts as an account the
  // ledger holds.
  space.write([&](Connection& db) {
    testing::seedAccount(db, gone);
    db.exec("UPDATE account SET deletedAt = '2026-01-01T00:00:00Z'");
  });
  // Caught by hand because the kind of failure is checked too, which EXPECT_THROW alone does not
  // show.
  try {
    LedgerStart(space.database).begin(kEUR, allKept(), std::nullopt, timestampNow());
    FAIL() << "started a ledger that holds an account";
  } catch (const LedgerStartFailure& failure) {
    EXPECT_TRUE(failure.is<LedgerStartFailure::NotFresh>());
  }
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerSetting"), 0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM category"), 0);
}

// A refused account leaves no half-started ledger behind: the welcome flow
// can simply run again.
TEST(LedgerStart, FailingAccountLeavesTheLedgerFreshForARetry) {
  testing::TestSpace space;
  Account card = testing::makeAccount("Card", "EUR", AccountType::creditCard);
  // No month has a day 40, so the terms are refused with an error of their own rather than a
  // LedgerStartFailure.
  card.cardTerms = CreditCardTerms{.statementDay = 40};
  LedgerStart start(space.database);
  EXPECT_THROW(start.begin(kEUR, allKept(), card, timestampNow()), CreditCardTermsError);
  // Empty here means that the currency and the categories given in the same call were not kept
  // either. Had they been, the retry below would be refused as not fresh.
  EXPECT_TRUE(SqlLedgerSettings(space.database).isLedgerEmpty());

  card.cardTerms = CreditCardTerms{.statementDay = 25};
  start.begin(kEUR, allKept(), card, timestampNow());
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM category"), 13);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account"), 1);
}

}  // namespace
}  // namespace ledger_start_test
}  // namespace coffer
