/*
 * Checks the functions that turn account balances into the texts and numbers of the accounts page:
 * filter chips, the summary line, credit lines, the reconciliation badge, the currency split and
 * the trend. Two helpers build balances from amounts in minor units, so 62'490 stands for €624.90.
 * Dates such as today are passed in and the interface language is fixed by the fixture, so the
 * results do not depend on the day or the machine.
 */
#include "app/accounts/accounts_page_figures.h"

#include <gtest/gtest.h>

#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace accounts_page_figures_test {
namespace {

const CurrencyCode kEUR = CurrencyCode::eur();

// Without a cleared amount the balance counts as fully confirmed, since cleared then equals
// current. Opening balance, current and cleared amounts share one currency.
AccountBalance balance(const char* name, AccountType type, std::int64_t current,
                       const char* currency = "EUR", std::optional<std::int64_t> cleared = {}) {
  AccountBalance b{Account{.id = Uuid::random(),
                           .name = name,
                           .type = type,
                           .currency = CurrencyCode(currency),
                           .openingBalance = Money(0, CurrencyCode(currency)),
                           .openingDate = CalendarDate{2025, 1, 1}},
                   Money(current, CurrencyCode(currency)),
                   Money(cleared.value_or(current), CurrencyCode(currency))};
  return b;
}

// A minimum of 0 is stored as no minimum, while a limit of 0 stays a limit. The two are therefore
// different inputs for the credit lines.
AccountBalance card(std::int64_t current, std::optional<std::int64_t> limit,
                    std::optional<std::int64_t> dueDay = {}, std::int64_t minimum = 0) {
  AccountBalance b = balance("Visa", AccountType::creditCard, current);
  b.account.cardTerms = CreditCardTerms{
      limit ? std::optional<Money>(Money(*limit, kEUR)) : std::nullopt, std::nullopt, dueDay,
      minimum > 0 ? std::optional<Money>(Money(minimum, kEUR)) : std::nullopt};
  return b;
}

// Raw values stand in for translated titles, so chip labels and the order by title follow words
// like "cash" and "checking".
std::string typeName(const AccountType& type) { return type.rawValue(); }

class AccountsPageFigures : public ::testing::Test {
 protected:
  // British English gives the day before the month, as in "3 May", and amounts written like
  // €1,050.00.
  const testing::InterfaceScope english{"en_GB", AppLanguage::english};
};

TEST_F(AccountsPageFigures, ChipsCountTypesLargerFirstThenByTitle) {
  const std::vector<AccountBalance> active{
      balance("A", AccountType::savings, 1), balance("B", AccountType::checking, 1),
      balance("C", AccountType::savings, 1), balance("D", AccountType::cash, 1)};
  // The 2 is the number of archived accounts. It appears only in the last chip and is not added to
  // "All · 4". Cash and checking tie at one account each, so the title decides and cash goes first
  // although checking comes earlier in the input.
  const auto chips = accountKindChips(active, 2, typeName);
  std::vector<std::string> labels;
  for (const auto& chip : chips) labels.push_back(chip.label());
  EXPECT_EQ(labels, (std::vector<std::string>{"All · 4", "savings · 2", "cash · 1", "checking · 1",
                                              "Archived ones · 2"}));
  // With no accounts and nothing archived, one chip is left; a chip for zero archived accounts is
  // not made.
  EXPECT_EQ(accountKindChips({}, 0, typeName).size(), 1u);
  // A type chip shows that type's accounts in their order.
  const auto savings = shownBalances(chips[1].filter, active, {});
  ASSERT_EQ(savings.size(), 2u);
  EXPECT_EQ(savings[1].account.name, "C");
  EXPECT_TRUE(AccountKindFilter::of(AccountType::cash) == AccountKindFilter::of(AccountType::cash));
  EXPECT_FALSE(AccountKindFilter::of(AccountType::cash) == AccountKindFilter::all());
}

TEST_F(AccountsPageFigures,
       TheSummaryNamesCurrenciesAndTheLatestReconciliationOnlyWhenThereAreAny) {
  const AccountBalance euros = balance("A", AccountType::checking, 1);
  const AccountBalance dollars = balance("B", AccountType::checking, 1, "USD");
  EXPECT_EQ(accountsSummaryLine({euros, euros}, {}), "2 accounts");
  // Two dates are given, 3 May and 30 April, and the later one is named. With a single currency
  // and no dates, both parts drop out and the count stands alone.
  EXPECT_EQ(accountsSummaryLine({euros, dollars}, {{euros.account.id, {2026, 5, 3}},
                                                   {dollars.account.id, {2026, 4, 30}}}),
            "2 accounts · 2 currencies · reconciled to 3 May");
  EXPECT_EQ(accountsSummaryLine({}, {}), "0 accounts");
  EXPECT_EQ(accountsSummaryLine({euros}, {}), "1 account");
}

TEST_F(AccountsPageFigures, CardLinesFollowTheCreditLimit) {
  struct Case {
    std::int64_t current;
    std::string usage;
    std::string available;
  };
  // The limit is €1,000.00. A debt of €199.90 is 19.99 percent and shows as 19, so the share is
  // cut, not rounded. Beyond the limit the available amount stops at zero, while a credit of
  // €50.00 raises it above the limit and counts as 0 percent used.
  for (const Case& c : {Case{-19'990, "19% of limit used", "€800.10 available"},
                        Case{-25'000, "25% of limit used", "€750.00 available"},
                        Case{-100'000, "100% of limit used", "€0.00 available"},
                        Case{-100'010, "Over the limit", "€0.00 available"},
                        Case{5'000, "0% of limit used", "€1,050.00 available"}}) {
    const auto lines = cardCreditLines(card(c.current, 100'000), {2026, 4, 3}, false);
    ASSERT_TRUE(lines) << c.current;
    EXPECT_EQ(lines->usageText, c.usage) << c.current;
    EXPECT_EQ(lines->availableText, c.available) << c.current;
  }
  // No limit, a limit of nothing, or a checking account with terms: no block.
  EXPECT_FALSE(cardCreditLines(card(-100, std::nullopt, 12, 500), {2026, 4, 3}, false));
  // The terms stay on the account and only its type changes, which shows that the type decides
  // whether there is a block.
  AccountBalance checking = card(-100, 100'000);
  checking.account.type = AccountType::checking;
  EXPECT_FALSE(cardCreditLines(checking, {2026, 4, 3}, false));
  // Due day 31 in April is the 30th; a zero minimum leaves it out.
  EXPECT_EQ(cardCreditLines(card(-100, 100'000, 31), {2026, 4, 3}, false)->dueText, "Due 30 Apr");
  // A due day equal to today still counts as this month's date. The last argument hides amounts
  // behind dots but leaves the date readable.
  EXPECT_EQ(cardCreditLines(card(-100, 100'000, 3, 2'500), {2026, 4, 3}, true)->dueText,
            "Due 03 Apr, minimum €••••");
  // The confirmed amount is worth a line only when it differs from the current balance.
  EXPECT_EQ(confirmedLine(balance("A", AccountType::checking, 500, "EUR", 500), false),
            std::nullopt);
  EXPECT_EQ(confirmedLine(balance("A", AccountType::checking, 500, "EUR", 200), false),
            "Confirmed: €2.00");
}

TEST_F(AccountsPageFigures, TheTileBadgeAndCreditLine) {
  const CalendarDate today{2026, 5, 3};
  EXPECT_EQ(reconciledBadge(std::nullopt, today), std::nullopt);
  // Sixty days is the last value that still counts as lately: 27 days left in March, 30 in April
  // and 3 in May. A date after today counts as lately too.
  EXPECT_TRUE(reconciledBadge(CalendarDate{2026, 3, 4}, today)->lately);  // 60 days
  EXPECT_TRUE(reconciledBadge(today, today)->lately);
  EXPECT_TRUE(reconciledBadge(CalendarDate{2026, 6, 1}, today)->lately);
  const auto late = reconciledBadge(CalendarDate{2026, 3, 3}, today);  // 61 days
  ASSERT_TRUE(late);
  EXPECT_FALSE(late->lately);
  EXPECT_EQ(late->text, "Not reconciled since 3 March");
  EXPECT_EQ(tileCreditLine(card(-100, 150'000, 12), today, false), "of €1,500.00 · due 12 May");
  EXPECT_EQ(tileCreditLine(card(-100, 150'000), today, false), "of €1,500.00");
  // The line is built around the limit, so a due day alone does not produce one.
  EXPECT_EQ(tileCreditLine(card(-100, std::nullopt, 12), today, false), std::nullopt);
}

TEST_F(AccountsPageFigures, TheSplitCountsTheBaseCurrencyAndListsTheOthers) {
  // Were this archived account counted, the savings share and the owned total below would both be
  // larger.
  AccountBalance archived = balance("Old", AccountType::savings, 90'000);
  archived.account.isArchived = true;
  const std::vector<AccountBalance> balances{
      balance("Checking", AccountType::checking, 62'490),
      balance("Savings", AccountType::savings, 37'510),
      balance("Overdrawn", AccountType::checking, -10'000),
      balance("Card", AccountType::creditCard, -5'000),
      balance("Dollars", AccountType::cash, 12'000, "USD"),
      balance("Pounds", AccountType::cash, 4'000, "GBP"),
      balance("More dollars", AccountType::cash, 1'000, "USD"),
      archived};
  const AccountSplitFigures figures =
      splitFigures(balances, kEUR, AccountTypeCatalog{}, false, typeName);
  ASSERT_EQ(figures.shares.size(), 2u);
  // Shares are in hundredths of a percent of the positive balances: 62'490 of 100'000 gives 6'249.
  // The overdrawn checking account does not reduce its type's share.
  EXPECT_EQ(figures.shares[0], (AccountTypeShare{"checking", 6'249}));
  EXPECT_EQ(figures.shares[1], (AccountTypeShare{"savings", 3'751}));
  // The owned total does include the overdrawn account: 62'490 + 37'510 - 10'000 = 90'000. The
  // card's debt is kept apart in owed, with its minus sign.
  EXPECT_EQ(figures.owned, Money(90'000, kEUR));
  EXPECT_EQ(figures.owed, Money(-5'000, kEUR));
  // The two dollar accounts are added up, 12'000 + 1'000, and amounts in other currencies are
  // listed without being converted.
  EXPECT_EQ(figures.otherCurrencies, "£40.00 · US$130.00");
  const auto none = splitFigures({balance("Overdrawn", AccountType::checking, -10)}, kEUR,
                                 AccountTypeCatalog{}, false, typeName);
  // With no positive balance there is no whole to take shares of, so the list is empty.
  EXPECT_TRUE(none.shares.empty());
  EXPECT_EQ(none.otherCurrencies, std::nullopt);
}

TEST_F(AccountsPageFigures, TrendBarsAndTheChangesPercentage) {
  // A single value, or values that are all equal, have no spread to scale by and get the middle
  // height 0.6.
  EXPECT_EQ(trendBarFractions({Money(5, kEUR)}), (std::vector<double>{0.6}));
  EXPECT_EQ(trendBarFractions({Money(5, kEUR), Money(5, kEUR)}), (std::vector<double>{0.6, 0.6}));
  const auto spread = trendBarFractions({Money(0, kEUR), Money(50, kEUR), Money(100, kEUR)});
  ASSERT_EQ(spread.size(), 3u);
  // The lowest value keeps a visible bar of 0.2 and the highest reaches 1.0. In between, 50 of 0
  // to 100 gives 0.2 + 0.8 × 0.5 = 0.6.
  EXPECT_DOUBLE_EQ(spread[0], 0.2);
  EXPECT_DOUBLE_EQ(spread[1], 0.6);
  EXPECT_DOUBLE_EQ(spread[2], 1.0);
  EXPECT_TRUE(trendBarFractions({}).empty());
  struct Case {
    std::int64_t first, difference;
    std::optional<std::string> text;
  };
  // Percentages are cut toward zero: 12.5 becomes +12, 0.9 becomes a 0 without sign and -1.5
  // becomes -1. A negative start is divided by its size, so a rise of 500 from -1'000 reads +50%.
  // A start of zero has no percentage.
  for (const Case& c : {Case{40'000, 5'000, "+12%"}, Case{1'000, 9, "0%"}, Case{1'000, -15, "-1%"},
                        Case{-1'000, 500, "+50%"}, Case{0, 500, std::nullopt}})
    EXPECT_EQ(changePercentText(Money(c.first, kEUR), Money(c.difference, kEUR)), c.text)
        << c.first;
}

}  // namespace
}  // namespace accounts_page_figures_test
}  // namespace coffer
