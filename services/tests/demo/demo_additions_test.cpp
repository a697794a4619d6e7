// The portfolio, debts, tax profiles and shared expenses added to the
// example ledgers, on real encrypted spaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/investments/investment.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/demo/demo_data.h"
#include "services/demo/demo_debts.h"
#include "services/demo/demo_investments.h"
#include "services/demo/demo_sharing.h"
#include "services/demo/demo_taxes.h"
#include "services/tests/demo/demo_ledger_text.h"

namespace coffer {
namespace demo_additions_test {
namespace {

using Strings = std::vector<std::string>;

// Gives `count` consecutive months in ascending order with `last` included. For {2026, 8} and 6
// the offset runs from -5 to 0, which yields March to August 2026. A count of zero gives an empty
// list.
std::vector<YearMonth> monthsEndingWith(YearMonth last, std::int64_t count) {
  std::vector<YearMonth> months;
  for (std::int64_t i = count - 1; i >= 0; --i) months.push_back(last.addingMonths(-i));
  return months;
}

// GoogleTest builds a new fixture object for each test, so rows written to `space` by one test
// never reach another.
class DemoAdditionsTest : public ::testing::Test {
 protected:
  // Reads a single text column, which is why the queries below join their fields with || into one
  // string per row.
  Strings column(const std::string& sql) { return testing::column(space, sql); }
  // Accounts go in before categories, both inside one write. The order of the lists is the
  // insertion order, and some tests choose it to differ from the expected lookup order.
  void seed(const std::vector<Account>& accounts, const std::vector<Category>& categories = {}) {
    space.write([&](Connection& db) {
      for (const Account& account : accounts) testing::seedAccount(db, account);
      for (const Category& category : categories) testing::seedCategory(db, category);
    });
  }
  // Fills the space with a EUR ledger for March to August 2026, the same six months that
  // `monthsEndingWith({2026, 8}, 6)` lists. Call it before the populate step under test, which
  // looks up accounts and categories already in the ledger.
  void buildEnglishExample() {
    DemoData{.currency = CurrencyCode("EUR"), .endMonth = {2026, 8}, .monthCount = 6}.populate(
        space.database, 20260827);
  }
  // Tests that open a second space beside this one pass it a different number.
  testing::TestSpace space{61};
};

// Investments.

TEST_F(DemoAdditionsTest, InvestmentsOfTheEnglishExample) {
  buildEnglishExample();
  DemoInvestments::populate(space.database, monthsEndingWith({2026, 8}, 6), {2026, 8, 31}, false);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account WHERE type = 'investment'"), 1);
  // Each of the six months holds one trade. Dates are ISO text, so ordering them as strings is
  // also chronological.
  EXPECT_EQ(column("SELECT t.date || ' ' || t.kind || ' ' || a.name FROM trade t JOIN account a"
                   " ON a.id = t.accountId ORDER BY t.date"),
            (Strings{"2026-03-06 buy Brokerage", "2026-04-08 buy Brokerage",
                     "2026-05-12 buy Brokerage", "2026-06-06 buy Brokerage",
                     "2026-07-20 sell Brokerage", "2026-08-15 dividend Brokerage"}));
  // There is one price per month, dated on its last day. The August price falls on the 31st
  // because that is also the day passed to populate; an earlier day would move it, as later tests
  // show.
  EXPECT_EQ(
      column("SELECT p.date || ' ' || p.priceMicros FROM securityPrice p JOIN security s"
             " ON s.id = p.securityId WHERE s.symbol = 'IE00B03HCZ61' ORDER BY p.date"),
      (Strings{"2026-03-31 10012000000", "2026-04-30 10240000000", "2026-05-31 10105000000",
               "2026-06-30 10388000000", "2026-07-31 10651000000", "2026-08-31 10590000000"}));
  EXPECT_EQ(space.text("SELECT name || ' ' || kind || ' ' || sortOrder FROM category WHERE name"
                       " = 'Dividends'"),
            "Dividends income 900");
}

TEST_F(DemoAdditionsTest, InvestmentsCutToTwelveMonthsAndNewAccount) {
  seed({testing::makeAccount("Cuenta BBVA"),
        testing::makeAccount("Ahorro", "EUR", AccountType::savings, 800000)});
  // Fifteen months ending in September 2026 start in July 2025, but only the last twelve are used,
  // so the new account opens on 2025-10-01.
  DemoInvestments::populate(space.database, monthsEndingWith({2026, 9}, 15), {2026, 9, 10}, true);
  EXPECT_EQ(space.text("SELECT name || ' ' || openingDate || ' ' || openingBalanceMinor || ' ' ||"
                       " sortOrder FROM account WHERE type = 'investment'"),
            "MyInvestor 2025-10-01 0 2");
  // Trades fill the first six of the twelve kept months, on the same days of the month as in the
  // English example: 6, 8, 12, 6, 20 and 15.
  EXPECT_EQ(column("SELECT date FROM trade ORDER BY date"),
            (Strings{"2025-10-06", "2025-11-08", "2025-12-12", "2026-01-06", "2026-02-20",
                     "2026-03-15"}));
  // The current month is not over on the 10th, so its price carries that day instead of the
  // month's end.
  EXPECT_EQ(space.text("SELECT p.date || ' ' || p.priceMicros FROM securityPrice p JOIN security"
                       " s ON s.id = p.securityId WHERE s.symbol = 'IE00B03HCZ61' ORDER BY"
                       " p.date DESC LIMIT 1"),
            "2026-09-10 11588000000");
  // Three securities with one price in each of twelve months make 36 rows.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM securityPrice"), 36);
  // The final argument selects the language of the created names: true gives this one, false gave
  // 'Dividends' above.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM category WHERE name = 'Dividendos'"), 1);
}

TEST_F(DemoAdditionsTest, InvestmentsBuiltEarlyInTheSixthMonth) {
  seed({testing::makeAccount("Ahorro", "EUR", AccountType::savings, 800000)});
  DemoInvestments::populate(space.database, monthsEndingWith({2026, 8}, 6), {2026, 8, 10}, false);
  // The dividend of the sixth month is due on August 15, after the given day of August 10, so it
  // is left out and five of the six trades remain.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM trade"), 5);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM securityPrice WHERE date = '2026-08-10'"), 3);
}

// Covers two separate preconditions: the first space has savings but only five months, the second
// has six months but no savings account. Either one must stop populate before it writes anything,
// leaving just the seeded account.
TEST_F(DemoAdditionsTest, InvestmentsNeedSixMonthsAndSavings) {
  seed({testing::makeAccount("Ahorro", "EUR", AccountType::savings)});
  DemoInvestments::populate(space.database, monthsEndingWith({2026, 8}, 5), {2026, 8, 31}, false);
  testing::TestSpace noSavings(62);
  noSavings.write(
      [](Connection& db) { testing::seedAccount(db, testing::makeAccount("Current")); });
  DemoInvestments::populate(noSavings.database, monthsEndingWith({2026, 8}, 6), {2026, 8, 31},
                            false);
  for (testing::TestSpace* each : {&space, &noSavings}) {
    EXPECT_EQ(each->count("SELECT COUNT(*) FROM category"), 0);
    EXPECT_EQ(each->count("SELECT COUNT(*) FROM security"), 0);
    EXPECT_EQ(each->count("SELECT COUNT(*) FROM account"), 1);
  }
}

// The existing USD investment account is picked up, and the mismatch surfaces only when the first
// trade is recorded.
TEST_F(DemoAdditionsTest, InvestmentAccountInAnotherCurrencyRefusesTheFirstTrade) {
  seed({testing::makeAccount("Ahorro", "EUR", AccountType::savings),
        testing::makeAccount("Dollars broker", "USD", AccountType::investment)});
  EXPECT_THROW(DemoInvestments::populate(space.database, monthsEndingWith({2026, 8}, 6),
                                         {2026, 8, 31}, false),
               InvestmentError);
  // The securities are stored before the trades and stay after the exception, so a failed populate
  // does not undo its earlier writes.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM security"), 3);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM trade"), 0);
}

// Debts.

TEST_F(DemoAdditionsTest, DebtsOfTheEnglishExample) {
  buildEnglishExample();
  DemoDebts::populate(space.database, {2026, 3, 1}, false);
  // A debt opens with a negative balance: -840000 minor units is 8400.00 EUR owed. The opening
  // date is the one passed in.
  EXPECT_EQ(space.text("SELECT name || ' ' || openingBalanceMinor || ' ' || openingDate || ' ' ||"
                       " sortOrder FROM account WHERE type = 'loan'"),
            "Car loan -840000 2026-03-01 5");
  EXPECT_EQ(column("SELECT a.name || ' ' || d.annualRate || ' ' || d.paymentMinor || ' ' ||"
                   " d.paymentDay || ' ' || c.name FROM debtTerms d JOIN account a ON a.id ="
                   " d.accountId JOIN category c ON c.id = d.interestCategoryId ORDER BY a.name"),
            (Strings{"Car loan 59000 24500 5 Interest", "Visa Credit 199000 30000 5 Interest"}));
}

// "A card" would come first by name but is archived. "B card" and "C card" share a sort order, and
// "B card" wins the tie. Its terms keep its own USD, while the loan is in EUR.
TEST_F(DemoAdditionsTest, DebtsPickTheFirstActiveCardInItsOwnCurrency) {
  Account archived = testing::makeAccount("A card", "EUR", AccountType::creditCard);
  archived.isArchived = true;
  Account first = testing::makeAccount("Cuenta", "EUR");
  Account dollars = testing::makeAccount("B card", "USD", AccountType::creditCard);
  dollars.sortOrder = 1;
  Account later = testing::makeAccount("C card", "EUR", AccountType::creditCard);
  later.sortOrder = 1;
  seed({archived, first, dollars, later});
  DemoDebts::populate(space.database, {2025, 10, 1}, true);
  EXPECT_EQ(column("SELECT a.name || ' ' || d.currency FROM debtTerms d JOIN account a ON a.id ="
                   " d.accountId ORDER BY a.name"),
            (Strings{"B card USD", "Préstamo del coche EUR"}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM category WHERE name = 'Intereses'"), 1);
}

// With only an archived account nothing is written at all. Without a card the loan is still
// created, but no card is invented to go with it.
TEST_F(DemoAdditionsTest, DebtsWithoutActiveAccountsOrCards) {
  Account archived = testing::makeAccount("Old");
  archived.isArchived = true;
  seed({archived});
  DemoDebts::populate(space.database, {2026, 3, 1}, false);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM category"), 0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account"), 1);

  testing::TestSpace noCard(63);
  noCard.write([](Connection& db) { testing::seedAccount(db, testing::makeAccount("Current")); });
  DemoDebts::populate(noCard.database, {2026, 3, 1}, false);
  // Populate does not look for its own earlier output: a second call adds another loan with terms
  // and another interest category, hence the counts of two below.
  DemoDebts::populate(noCard.database, {2026, 3, 1}, false);
  EXPECT_EQ(noCard.count("SELECT COUNT(*) FROM debtTerms"), 2);
  EXPECT_EQ(noCard.count("SELECT COUNT(*) FROM category WHERE name = 'Interest'"), 2);
}

// Tax profiles.

TEST_F(DemoAdditionsTest, TaxProfilesByName) {
  Category consulting = testing::makeCategory("Consulting", CategoryKind::income);
  consulting.sortOrder = 1;
  Category freelance = testing::makeCategory("Freelance", CategoryKind::income);
  freelance.sortOrder = 2;
  Category fuel = testing::makeCategory("Fuel");
  fuel.isArchived = true;
  Category utilities = testing::makeCategory("Utilities");
  seed({}, {consulting, freelance, fuel, utilities});
  DemoTaxes::populate(space.database);
  // Unlike the debts, a repeated call adds nothing. It also does not move on to "Freelance", which
  // stays without a profile because "Consulting" precedes it in sort order. The archived "Fuel" is
  // skipped too.
  DemoTaxes::populate(space.database);
  EXPECT_EQ(column("SELECT c.name || ' ' || t.deductiblePercent || '/' || t.vatRate || '/' ||"
                   " t.withholdingRate FROM taxProfile t JOIN category c ON c.id = t.categoryId"
                   " ORDER BY c.name"),
            (Strings{"Consulting 100/2100/1500", "Utilities 30/2100/0"}));
}

TEST_F(DemoAdditionsTest, TaxProfilesOnAnUnrelatedLedgerWriteNothing) {
  // Names must match exactly: a lower-case initial or a trailing space is enough to miss.
  seed({}, {testing::makeCategory("fuel"), testing::makeCategory("Gasolina ")});
  DemoTaxes::populate(space.database);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM taxProfile"), 0);
}

// Shared expenses.

TEST_F(DemoAdditionsTest, SharedExpensesOfTheEnglishExample) {
  buildEnglishExample();
  // Counted after the example is built, since that step writes transactions of its own.
  const auto before = testing::transactionLines(space).size();
  DemoSharing::populate(space.database, {2026, 1, 15}, false);
  // Both people open 30 days before the given day: January 15 back to December 16.
  EXPECT_EQ(column("SELECT name || ' ' || colorIndex || ' ' || sortOrder || ' ' || openingDate"
                   " FROM account WHERE type = 'person' ORDER BY sortOrder"),
            (Strings{"Lirae 3 5 2025-12-16", "Tovin 4 6 2025-12-16"}));
  Strings lines = testing::transactionLines(space);
  // An assertion that ends the test is needed here, because `lines.end() - 3` below is only valid
  // with at least three lines.
  ASSERT_EQ(lines.size(), before + 3);
  // The entries of each transaction, in any order.
  auto sortedEntries = [](const std::string& line) {
    // Splits just after the last bar, so the head keeps date, status and memo, and the rest is the
    // comma-separated entries.
    const auto cut = line.rfind('|') + 1;
    Strings entries;
    std::stringstream stream(line.substr(cut));
    for (std::string entry; std::getline(stream, entry, ',');) entries.push_back(entry);
    std::sort(entries.begin(), entries.end());
    return line.substr(0, cut) + ::testing::PrintToString(entries);
  };
  Strings added;
  // Relies on the listing putting new transactions last, although their January dates precede the
  // example's months.
  for (auto it = lines.end() - 3; it != lines.end(); ++it) added.push_back(sortedEntries(*it));
  // Entries read account:category:amount and sum to zero. Checking pays 8400 for dinner, split
  // into three shares of 2800: one is a Restaurants expense and two are owed by the others. The
  // last transaction returns Tovin's 2800, bringing that debt to zero. Expected lines pass through
  // the same helper, so entry order and print format cannot cause a mismatch.
  EXPECT_EQ(added, (Strings{sortedEntries("2026-01-09|pending||Birthday dinner|Checking::-8400,"
                                          "Checking:Restaurants:2800,Lirae::2800,Tovin::2800"),
                            sortedEntries("2026-01-12|pending||Concert tickets|Lirae::-3000,"
                                          "Lirae:Entertainment:3000"),
                            sortedEntries("2026-01-14|pending|||Checking::2800,Tovin::-2800")}));
}

// In the first space both categories exist but the only checking account is archived; in the
// second the account is there but "entertainment" differs in case. Neither may leave people or
// transactions behind.
TEST_F(DemoAdditionsTest, SharedExpensesNeedCheckingAndBothCategories) {
  Account archived = testing::makeAccount("Old current");
  archived.isArchived = true;
  seed({archived, testing::makeAccount("Savings", "EUR", AccountType::savings)},
       {testing::makeCategory("Restaurants"), testing::makeCategory("Entertainment")});
  DemoSharing::populate(space.database, {2026, 1, 15}, false);

  testing::TestSpace noOuting(64);
  noOuting.write([](Connection& db) {
    testing::seedAccount(db, testing::makeAccount("Current"));
    testing::seedCategory(db, testing::makeCategory("Restaurants"));
    testing::seedCategory(db, testing::makeCategory("entertainment"));
  });
  DemoSharing::populate(noOuting.database, {2026, 1, 15}, true);
  for (testing::TestSpace* each : {&space, &noOuting}) {
    EXPECT_EQ(each->count("SELECT COUNT(*) FROM account WHERE type = 'person'"), 0);
    EXPECT_EQ(each->count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
  }
}

TEST_F(DemoAdditionsTest, SharedExpensesInTheFirstCheckingAccountsCurrency) {
  Account pounds = testing::makeAccount("A pounds", "GBP");
  Account euros = testing::makeAccount("B euros", "EUR");
  Category restaurantes = testing::makeCategory("Restaurantes");
  Category restaurants = testing::makeCategory("Restaurants");
  restaurants.sortOrder = 1;
  // Both pairs are seeded in reverse of the expected choice, so insertion order cannot explain the
  // result: "A pounds" and "Restaurantes" must win by the ledger's own ordering.
  seed({euros, pounds}, {restaurants, restaurantes, testing::makeCategory("Salidas")});
  DemoSharing::populate(space.database, {2026, 1, 15}, true);
  // A single distinct currency shows that the entries on the people's accounts follow the checking
  // account too.
  EXPECT_EQ(column("SELECT DISTINCT currency FROM entry"), (Strings{"GBP"}));
  EXPECT_EQ(space.text("SELECT c.name FROM entry e JOIN category c ON c.id = e.categoryId JOIN"
                       " ledgerTransaction t ON t.id = e.transactionId WHERE t.memo = 'Cena de"
                       " cumpleaños'"),
            "Restaurantes");
}

}  // namespace
}  // namespace demo_additions_test
}  // namespace coffer
