#include <gtest/gtest.h>

#include "services/tests/otherapps/import_plan_support.h"

namespace coffer {
namespace extra_file_test {
namespace {

using testing::ledgerAccount;
using testing::planOf;
using testing::planOptions;
using R = ImportFailure::Reason;

// Gives true only when reading throws an ImportError that holds Case. Reading without an error
// gives false, and an exception of another type passes through and fails the test that called it.
template <class Case>
bool throwsCase(std::string_view text) {
  try {
    AppExtraFile::read(text);
  } catch (const ImportError& error) {
    return error.is<Case>();
  }
  return false;
}

TEST(AppExtraFile, ReadsABudgetPlan) {
  const auto file = AppExtraFile::read(
      "Month,Category Group/Category,Category Group,Category,Budgeted,Activity,Available\n"
      "Mar 2024,Bills: Rent,,,500.00,0,0\n"
      "Mar 2024,Inflow: Ready to Assign,Inflow,Ready to Assign,1,0,0\n"
      "Mar 2024,,Crédit Card Payments,Visa,1,0,0\n"
      ",,Gifts,,,,\n"
      "Mar 2024,Other,,,2,0,0\n");
  // The rows are a variant, so get_if yields null when the text was read as balances. The
  // assertion has to stop the test before the pointer is used.
  const auto* plan = std::get_if<AppExtraFile::Plan>(&file.rows);
  ASSERT_TRUE(plan);
  // Three of the five data rows are dropped: the inflow row, the card payment row, and the row
  // with neither month nor amount.
  ASSERT_EQ(plan->size(), 2u);
  // With the separate group and category cells empty, both names come from the combined cell,
  // split at the colon. The amount stays as text here; it is turned into money only during
  // planning.
  EXPECT_EQ((*plan)[0], (AppExtraFile::Assigned{2, "Mar 2024", "Bills", "Rent", "500.00"}));
  // "Other" has no colon to split at, so neither name is set. The line is 6 because dropped rows
  // still count.
  EXPECT_EQ((*plan)[1], (AppExtraFile::Assigned{6, "Mar 2024", std::nullopt, std::nullopt, "2"}));
  EXPECT_FALSE(file.needsOwner());
}

TEST(AppExtraFile, ReadsBalancesAndTheirOwner) {
  const auto file =
      AppExtraFile::read("Fecha;Saldo\n2024-03-31T00:00:00;1.000,50\n;\n31/01/2024;5\n");
  // Semicolons and Spanish headers are enough for the text to be recognised as balances.
  const auto* balances = std::get_if<AppExtraFile::Balances>(&file.rows);
  ASSERT_TRUE(balances);
  ASSERT_EQ(balances->size(), 2u);
  // The time is cut off the date, while the amount keeps its own separators. No column names an
  // account, which is why the file needs an owner.
  EXPECT_EQ((*balances)[0], (AppExtraFile::Balance{2, std::nullopt, "2024-03-31", "1.000,50"}));
  EXPECT_EQ((*balances)[1].line, 4);
  EXPECT_TRUE(file.needsOwner());
  // The file is const, so the owner's name goes into a new value and the first one stays without
  // an owner.
  const auto owned = file.withOwner("Savings");
  EXPECT_FALSE(owned.needsOwner());
  EXPECT_EQ(std::get<AppExtraFile::Balances>(owned.rows)[1].account, "Savings");

  EXPECT_TRUE(throwsCase<ImportError::NotAStatement>("Date,Amount\n2024-01-01,5\n"));
  EXPECT_TRUE(throwsCase<ImportError::EmptyFile>(""));
  std::string big = "Date,Balance\n";
  // Each pass adds one data row, giving 100001 below the header, which is enough to be refused.
  for (int i = 0; i < 100001; ++i) big += "2024-01-01,1\n";
  EXPECT_TRUE(throwsCase<ImportError::TooManyRecords>(big));
}

TEST(AppExtraFile, ReadsMonthTexts) {
  struct Case {
    std::string text;
    std::optional<YearMonth> month;
  };
  // A month needs a four-digit year and either a number from 1 to 12 or an English or Spanish
  // month name, short or full. Number and year may come in either order. A full date is refused
  // rather than cut down to its month.
  const Case cases[] = {
      {"2024-03", YearMonth{2024, 3}},
      {"2024/3", YearMonth{2024, 3}},
      {"03.2024", YearMonth{2024, 3}},
      {"Apr 2024", YearMonth{2024, 4}},
      {"April 2024", YearMonth{2024, 4}},
      {"sept. 2023", YearMonth{2023, 9}},
      {"Septiembre 2023", YearMonth{2023, 9}},
      {"agosto-2024", YearMonth{2024, 8}},
      {"Dic 2024", YearMonth{2024, 12}},
      {"3/24", std::nullopt},
      {"April", std::nullopt},
      {"13 2024", std::nullopt},
      {"2024-03-01", std::nullopt},
      {"Foo 2024", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(AppExtraFile::month(c.text), c.month) << c.text;
}

// The options are taken by value, so the caller's copy keeps its own list of extras. Without a
// second argument each call gets newly made options, with new random fallback ids.
AppImportOptions withExtra(const std::string& text, AppImportOptions options = planOptions()) {
  options.extras.push_back(AppExtraFile::read(text));
  return options;
}

TEST(AppImportExtras, BudgetPlanBecomesAssignments) {
  AppImportLedger ledger;
  ledger.baseCurrency = CurrencyCode::eur();
  const auto options = withExtra(
      "Month,Category Group,Category,Budgeted\n"
      "2024-05,Home,Groceries,\"1.234,50\"\n"
      "May 2024,Home,Groceries,99\n"
      "2024-05,Home,Toys,0\n"
      ",Home,Rent,1\n"
      "someday,Home,Rent,1\n"
      "2024-05,Home,,1\n"
      "2024-06,Home,Rent,\n"
      "2024-06,Home,Rent,abc\n");
  // The main export has only a header, so everything in the plan comes from the budget file.
  const auto plan = planOf("Date,Account,Amount\n", options, ledger);
  // Both "2024-05" and "May 2024" name the same month, so the second Groceries row repeats the
  // first. The first row counts, and the repeat is dropped without a failure.
  ASSERT_EQ(plan.assignments.size(), 1u);
  EXPECT_EQ(plan.assignments[0].month, (YearMonth{2024, 5}));
  // In "1.234,50" the dot groups thousands and the comma marks decimals, which gives 123450 minor
  // units.
  EXPECT_EQ(plan.assignments[0].amount, Money(123450, CurrencyCode::eur()));
  ASSERT_EQ(plan.categories.size(), 2u) << "Home and Groceries; no category for a zero row";
  EXPECT_EQ(plan.categories[1].kind, CategoryKind::expense);
  std::vector<R> reasons;
  for (const auto& f : plan.failures) {
    EXPECT_TRUE(f.inSecondFile);
    reasons.push_back(f.reason);
  }
  EXPECT_EQ(reasons, (std::vector<R>{
                         ImportFailure::UnreadableDate{""},
                         ImportFailure::UnreadableDate{"someday"}, ImportFailure::MissingCategory{},
                         ImportFailure::MissingAmount{}, ImportFailure::UnreadableAmount{"abc"}}));

  AppImportLedger inEuros;
  inEuros.baseCurrency = CurrencyCode::eur();
  auto dollars = planOptions();
  dollars.currency = CurrencyCode::usd();
  // The options say USD while the ledger's base currency is EUR. The budget is refused as a whole,
  // with one failure at its first data row instead of one for each row.
  const auto refused = planOf(
      "Date,Account,Amount\n",
      withExtra("Month,Category,Budgeted\n2024-05,Rent,1\n2024-05,Food,1\n", dollars), inEuros);
  EXPECT_TRUE(refused.assignments.empty());
  ASSERT_EQ(refused.failures.size(), 1u);
  EXPECT_EQ(refused.failures[0].line, 2);
  EXPECT_EQ(refused.failures[0].reason, R{ImportFailure::BudgetCurrency{"USD"}});
}

TEST(AppImportExtras, BalancesSetTheOpeningOfNewAccounts) {
  AppImportLedger ledger;
  const auto existing = ledgerAccount("Main", CurrencyCode::eur());
  ledger.accounts = {existing};
  auto options = withExtra(
      "Date,Account,Balance\n"
      "2024-03-31,Cash,500.00\n"
      "2024-01-31,Cash,1.00\n"
      "2024-03-31,Main,9.00\n"
      "2024-03-31,Nowhere,9.00\n"
      "2024-03-31,,9.00\n"
      "soon,Cash,9.00\n");
  // Main is mapped to an account the ledger already has, so its balance row changes nothing and is
  // not a failure either.
  options.targets = {{"Main", existing.id}};
  const auto plan = planOf(
      "Date,Account,Amount\n"
      "2024-03-05,Cash,-20.00\n"
      "2024-04-02,Cash,100.00\n"
      "2024-04-02,Main,1.00\n",
      options, ledger);
  ASSERT_EQ(plan.accounts.size(), 1u);
  // The latest balance wins, 500.00 on 31 March. Movements up to that day are taken back out:
  // 500.00 minus -20.00 gives 520.00. The 100.00 of 2 April comes later and plays no part.
  EXPECT_EQ(plan.accounts[0].openingBalance, Money(52000, CurrencyCode::eur()));
  // The opening falls on the account's first movement, not on the date of either balance.
  EXPECT_EQ(plan.accounts[0].openingDate, (CalendarDate{2024, 3, 5}));
  EXPECT_EQ(plan.openingsFromBalances, 1);
  std::vector<R> reasons;
  for (const auto& f : plan.failures) reasons.push_back(f.reason);
  EXPECT_EQ(reasons, (std::vector<R>{ImportFailure::UnknownAccount{"Nowhere"},
                                     ImportFailure::MissingAccount{},
                                     ImportFailure::UnreadableDate{"soon"}}));
}

TEST(AppImportExtras, CardBalancesFollowTheFilesSignConvention) {
  const auto csv = "Date,Account,Amount\n2024-01-10,Visa,-10\n2024-01-10,Loan,-10\n";
  // Unsigned debts: taken as owed, and said so.
  const auto owed = planOf(csv, withExtra("Date,Account,Balance\n2024-01-31,Visa,350.00\n"));
  // An unsigned 350.00 becomes -35000, and undoing the earlier -10.00 movement adds 1000, so the
  // account opens at -34000.
  EXPECT_EQ(owed.accounts[0].openingBalance.minorUnits, -35000 + 1000);
  EXPECT_EQ(owed.balancesTakenAsOwed, (std::vector<std::string>{"Visa"}));
  // Every debt written with its sign: the signs are kept, nothing is flipped.
  const auto signedFile = planOf(
      csv, withExtra("Date,Account,Balance\n2024-01-31,Visa,-20.00\n2024-01-31,Loan,-900\n"));
  // Here -20.00 is used as written: -2000 plus the 1000 taken back gives -1000.
  EXPECT_EQ(signedFile.accounts[0].openingBalance.minorUnits, -2000 + 1000);
  EXPECT_EQ(signedFile.accounts[1].openingBalance.minorUnits, -90000 + 1000);
  EXPECT_TRUE(signedFile.balancesTakenAsOwed.empty());
  // One negative debt beside a positive one is no evidence of signs: the rule
  // holds for both, and the card taken as owed is named.
  const auto mixed =
      planOf(csv, withExtra("Date,Account,Balance\n2024-01-31,Visa,20.00\n2024-01-31,Loan,-900\n"));
  // The positive 20.00 is turned into -2000, while the loan's -900 is already negative and stays
  // as it is.
  EXPECT_EQ(mixed.accounts[0].openingBalance.minorUnits, -2000 + 1000);
  EXPECT_EQ(mixed.accounts[1].openingBalance.minorUnits, -90000 + 1000);
  EXPECT_EQ(mixed.balancesTakenAsOwed, (std::vector<std::string>{"Visa"}));
}

}  // namespace
}  // namespace extra_file_test
}  // namespace coffer
