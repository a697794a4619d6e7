// The English example ledger written into a real encrypted space.
#include "services/demo/demo_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/access/engine_failure.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/tests/support/test_space.h"
#include "services/demo/example_ledger.h"
#include "services/tests/demo/demo_ledger_text.h"

namespace coffer {
namespace demo_data_test {
namespace {

// Six months ending in August 2026 are March to August. No today is set here, so August is not cut
// short. Tests that need another today or month count change a copy.
const DemoData kAppExample{
    .currency = CurrencyCode("EUR"), .endMonth = YearMonth{2026, 8}, .monthCount = 6};
// The exact counts and lines expected below belong to this seed. Another seed, or a draw added or
// moved in the builder, changes them.
constexpr std::uint64_t kAppSeed = 20260827;

// gtest builds the fixture anew for each test, so each one starts from its own space. The leading
// colons are needed: inside coffer, plain testing means coffer::testing.
class DemoDataTest : public ::testing::Test {
 protected:
  testing::TestSpace space{43};
};

TEST_F(DemoDataTest, TheAppsExample) {
  DemoData::Summary summary = kAppExample.populate(space.database, kAppSeed);
  EXPECT_EQ(summary,
            (DemoData::Summary{
                .accounts = 5, .categories = 19, .payees = 16, .transactions = 194, .months = 6}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), 194);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM budgetAssignment"), 78);
  EXPECT_EQ(
      testing::column(space, "SELECT DISTINCT month FROM budgetAssignment ORDER BY month"),
      (std::vector<std::string>{"2026-03", "2026-04", "2026-05", "2026-06", "2026-07", "2026-08"}));

  std::vector<Account> accounts = SqlAccountRepository(space.database).accounts(true);
  ASSERT_EQ(accounts.size(), 5u);
  for (const Account& account : accounts)
    EXPECT_EQ(account.openingDate, (CalendarDate{2026, 3, 1}));
  EXPECT_EQ(accounts[3].name, "Visa Credit");
  // A debt on the card is a negative opening balance: -42000 cents are 420.00 EUR owed.
  EXPECT_EQ(accounts[3].openingBalance.minorUnits, -42000);

  EXPECT_EQ(testing::column(space,
                            "SELECT t.date FROM ledgerTransaction t WHERE t.memo = 'Invoice'"
                            " ORDER BY t.date"),
            (std::vector<std::string>{"2026-04-14", "2026-06-14"}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE status = 'pending'"), 4);
  // The dates are ISO text, so comparing them as strings compares them as dates. With the count
  // above, this puts all four pending transactions between 21 and 28 August.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE status = 'pending'"
                        " AND (date < '2026-08-21' OR date > '2026-08-28')"),
            0);

  // The lines come in the order written, not by date: the first Mercadona line found is dated 26
  // March, although one of 17 March follows it.
  std::vector<std::string> lines = testing::transactionLines(space);
  auto firstEveryday = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("|Mercadona|") != std::string::npos;
  });
  ASSERT_NE(firstEveryday, lines.end());
  EXPECT_EQ(*firstEveryday,
            "2026-03-26|cleared|Mercadona||Visa Credit::-4368,Visa Credit:Groceries:4368");
  // A split purchase: the account gives 8640 and the two categories take 5390 + 3250 = 8640, so
  // the entries add up to zero.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "2026-03-17|cleared|Mercadona|Weekly shop plus homeware|Checking::-8640,"
                      "Checking:Groceries:5390,Checking:Shopping:3250"),
            lines.end());
}

// The budget counts only the categories without categories below them:
// both examples spend, assign and plan on those alone, so that the month's
// spending and the budget's agree.
TEST(ExampleLedgerCategories, EachExampleUsesOnlyCategoriesWithoutChildren) {
  for (const bool spanish : {false, true}) {
    SCOPED_TRACE(spanish ? "Spanish" : "English");
    // Each pass needs its own space, or the second would count the rows of the first.
    testing::TestSpace space{static_cast<std::uint8_t>(spanish ? 45 : 44)};
    ExampleLedger::seed(space.database, spanish, CurrencyCode("EUR"), {2026, 9, 29});
    EXPECT_GT(space.count("SELECT COUNT(*) FROM budgetAssignment"), 0);
    // Only the Spanish example plans commitments.
    EXPECT_EQ(space.count("SELECT COUNT(*) FROM scheduledTransaction") > 0, spanish);
    EXPECT_EQ(testing::groupCategoriesUsed(space), std::vector<std::string>{});
  }
}

TEST_F(DemoDataTest, CategoryTreeAndPayees) {
  kAppExample.populate(space.database, kAppSeed);
  std::vector<Category> categories = SqlCategoryRepository(space.database).categories(true);
  ASSERT_EQ(categories.size(), 19u);
  // The name has to be in the tree, since the search result is dereferenced at once. The category
  // comes back as a copy.
  auto named = [&](const std::string& name) {
    return *std::find_if(categories.begin(), categories.end(),
                         [&](const Category& c) { return c.name == name; });
  };
  EXPECT_EQ(named("Public transport").colorIndex, 0);
  EXPECT_EQ(named("Parking").colorIndex, 1);
  EXPECT_EQ(named("Lifestyle").colorIndex, 12);
  EXPECT_EQ(named("Parking").parentID, named("Transport").id);
  EXPECT_EQ(named("Salary").colorIndex, 6);
  EXPECT_EQ(named("Salary").sortOrder, 17);
  EXPECT_EQ(named("Freelance").kind, CategoryKind::income);
  EXPECT_EQ(std::count_if(categories.begin(), categories.end(),
                          [](const Category& c) { return !c.rollsOver; }),
            1);
  EXPECT_FALSE(named("Rent").rollsOver);

  // The left join keeps payees without a default category, and COALESCE turns their missing name
  // into nothing after the equals sign; joining text with NULL would make the whole value NULL.
  // Ordering by rowid shows the payees in the order written.
  EXPECT_EQ(testing::column(space,
                            "SELECT p.name || '=' || COALESCE(c.name, '') FROM payee p LEFT JOIN"
                            " category c ON c.id = p.defaultCategoryId ORDER BY p.rowid"),
            (std::vector<std::string>{
                "Acme Analytics SL=", "Bar Nou=Restaurants", "Barcelona Lettings=Rent",
                "Cafe Cometa=Coffee", "Cinemes Velmar=Entertainment", "Client: Tera Studio=",
                "Endesa=Utilities", "Farmacia Gran Via=Health", "Lidl=Groceries",
                "Mercadona=Groceries", "Movistar=Internet", "Netflix=Subscriptions", "Repsol=Fuel",
                "Spotify=Subscriptions", "TMB=Public transport", "Zara=Shopping"}));
}

TEST_F(DemoDataTest, OneMonthOpensOnItsFirstDay) {
  DemoData single{.currency = CurrencyCode("EUR"), .endMonth = YearMonth{2026, 2}, .monthCount = 1};
  DemoData::Summary summary = single.populate(space.database, 1);
  EXPECT_EQ(summary.months, 1);
  // Lowest and highest date in one string: if both are 1 February, all accounts open on that day.
  EXPECT_EQ(space.text("SELECT MIN(openingDate) || MAX(openingDate) FROM account"),
            "2026-02-012026-02-01");
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE date NOT LIKE '2026-02-%'"),
            0);
  DemoData none = single;
  none.monthCount = 0;
  EXPECT_THROW(none.populate(space.database, 1), std::invalid_argument);
}

TEST_F(DemoDataTest, SameSeedSameLedgerButNewIdentifiers) {
  kAppExample.populate(space.database, kAppSeed);
  testing::TestSpace other(44);
  kAppExample.populate(other.database, kAppSeed);
  // The lines leave identifiers out, so two builds can be equal here while the ids of their first
  // accounts differ below.
  EXPECT_EQ(testing::transactionLines(space), testing::transactionLines(other));
  EXPECT_NE(space.text("SELECT id FROM account ORDER BY rowid LIMIT 1"),
            other.text("SELECT id FROM account ORDER BY rowid LIMIT 1"));

  testing::TestSpace reseeded(45);
  kAppExample.populate(reseeded.database, kAppSeed + 1);
  EXPECT_NE(testing::transactionLines(space), testing::transactionLines(reseeded));
}

// Up to today the ledger is the one written without a today; nothing
// after it is written.
TEST_F(DemoDataTest, ATodayEndsTheLedgerThereWithTheSameDrawsBefore) {
  const CalendarDate today{2026, 8, 16};
  DemoData upToToday = kAppExample;
  upToToday.today = today;
  const DemoData::Summary summary = upToToday.populate(space.database, kAppSeed);
  testing::TestSpace whole(46);
  kAppExample.populate(whole.database, kAppSeed);
  std::vector<std::string> expected;
  for (const std::string& line : testing::transactionLines(whole)) {
    // The first ten characters of a line are its ISO date, which sorts as text in calendar order.
    // A transaction of today itself stays in.
    if (line.substr(0, 10) <= today.isoString()) expected.push_back(line);
  }
  const std::vector<std::string> written = testing::transactionLines(space);
  EXPECT_EQ(written, expected);
  // Guards against a today that cuts nothing off: the whole example has 194 transactions.
  EXPECT_LT(written.size(), 194u);
  EXPECT_EQ(summary.transactions, static_cast<std::int64_t>(written.size()));
  const std::string last = space.text("SELECT MAX(date) FROM ledgerTransaction");
  EXPECT_LE(last, "2026-08-16");
  // The lower bound shows that the build goes on until close to today instead of stopping at the
  // end of July.
  EXPECT_GE(last, "2026-08-12");
}

TEST_F(DemoDataTest, FailingThirdAccountStopsTheBuild) {
  testing::failInsertsAfter(space, "account", 2);
  EXPECT_THROW(kAppExample.populate(space.database, kAppSeed), CofferDBError);
  // The trigger lets two rows in and refuses the third. Those two stay, so the build is not rolled
  // back as a whole, and no category is there because the accounts come first.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account"), 2);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM category"), 0);
}

}  // namespace
}  // namespace demo_data_test
}  // namespace coffer
