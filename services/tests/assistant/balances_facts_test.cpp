// Balances answers read from a real encrypted space.
#include "services/assistant/balances_facts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/assistant/balance_facts.h"
#include "db/repositories/sql_reconciliation_repository.h"
#include "services/tests/assistant/facts_test_support.h"

namespace coffer {
namespace balances_facts_test {
namespace {

using testing::eur;
using testing::factsPlan;
using testing::FactsSpace;

// A fixed day in mid-month keeps the date results stable and leaves room for card days both before
// and after it.
const CalendarDate kToday{2026, 4, 15};

// Returns a reference, so the tests keep the answer in a named local for as long as they read its
// facts.
const AssistantBalances& balancesOf(const AssistantAnswer& answer) {
  return testing::factsOf<AssistantBalances>(answer);
}

std::vector<std::string> names(const AssistantBalances& facts) {
  std::vector<std::string> out;
  for (const auto& a : facts.accounts) out.push_back(a.name);
  return out;
}

// Saves a credit card account with the given terms. Debt is a negative balance, so a card that
// owes 3000 is opened with -3000.
Account card(FactsSpace& f, std::string name, CreditCardTerms terms, std::int64_t opening = 0) {
  Account a = testing::makeAccount(std::move(name), "EUR", AccountType::creditCard, opening);
  a.cardTerms = std::move(terms);
  f.save(a);
  return a;
}

TEST(BalancesFacts, EmptyLedgerGivesZeroTotalsInTheQueryCurrency) {
  FactsSpace f;
  // The last three arguments are the named accounts, the day to show balances for, and the earlier
  // month to compare net worth with. Here none of them is given, so `netWorthBefore` stays absent.
  const auto answer = balancesFacts(f.answerer, factsPlan(kToday), {}, std::nullopt, std::nullopt);
  const auto& facts = balancesOf(answer);
  EXPECT_TRUE(facts.accounts.empty());
  EXPECT_EQ(facts.netWorth, eur(0));
  EXPECT_EQ(facts.cash, eur(0));
  EXPECT_EQ(facts.total, eur(0));
  EXPECT_FALSE(facts.netWorthBefore);
  EXPECT_TRUE(answer.unconvertible.empty());
  EXPECT_EQ(answer.hiddenRows, 0);
}

// Amounts are in minor units. The current account gives 100000 - 20000 = 80000 cleared, less 5000
// not yet cleared, so 75000 in all. The card owes 45000 of a 300000 limit: 255000 is available,
// and 45000 × 10000 ÷ 300000 = 1500 basis points are used.
TEST(BalancesFacts, ListsEveryAccountWithItsBalancesAndCardFigures) {
  FactsSpace f;
  Account current = f.account("Current", "EUR", AccountType::checking, 100000);
  Category food = f.category("Food");
  f.spend(current, food, 20000, {2026, 4, 1}, std::nullopt, TransactionStatus::cleared);
  f.spend(current, food, 5000, {2026, 4, 2});
  Account visa = card(f, "Visa",
                      CreditCardTerms{.creditLimit = eur(300000),
                                      .statementDay = 31,
                                      .paymentDueDay = 5,
                                      .minimumPayment = eur(2500)});
  f.spend(visa, food, 45000, {2026, 4, 3}, std::nullopt, TransactionStatus::cleared);
  Account old = f.account("Old", "EUR", AccountType::savings, 7000);
  // Archiving takes the account out of the list and out of the totals: net worth is 75000 - 45000
  // = 30000, without its 7000.
  f.archive(old);

  const auto answer = balancesFacts(f.answerer, factsPlan(kToday), {}, std::nullopt, std::nullopt);
  const auto& facts = balancesOf(answer);
  ASSERT_EQ(names(facts), (std::vector<std::string>{"Current", "Visa"}));
  const auto& c = facts.accounts[0];
  EXPECT_EQ(c.current, eur(75000));
  EXPECT_EQ(c.cleared, eur(80000));
  EXPECT_EQ(c.pending, eur(-5000));
  EXPECT_TRUE(c.isBudgetable);
  EXPECT_FALSE(c.isLiability);
  // Card figures are absent, not zero, for an account that is no liability.
  EXPECT_FALSE(c.owed);
  EXPECT_FALSE(c.dueDate);
  const auto& v = facts.accounts[1];
  EXPECT_TRUE(v.isLiability);
  EXPECT_EQ(v.owed, eur(45000));
  EXPECT_EQ(v.available, eur(255000));
  EXPECT_EQ(v.utilizationBasisPoints, 1500);
  EXPECT_EQ(v.creditLimit, eur(300000));
  EXPECT_EQ(v.minimumPayment, eur(2500));
  // Day 31 falls on the 30th of April; the 5th has passed, so May's.
  EXPECT_EQ(v.statementDate, (CalendarDate{2026, 4, 30}));
  EXPECT_EQ(v.dueDate, (CalendarDate{2026, 5, 5}));
  EXPECT_EQ(facts.netWorth, eur(30000));
  EXPECT_EQ(facts.total, eur(30000));
  // Cash leaves the card's debt out, so it is higher than the net worth.
  EXPECT_EQ(facts.cash, eur(75000));
}

TEST(BalancesFacts, FiguresAndNamedAccountsChooseTheListedOnes) {
  FactsSpace f;
  Account current = f.account("Current", "EUR", AccountType::checking, 10000);
  Account dollars = f.account("Dollars", "USD", AccountType::savings, 20000);
  Account loan = f.account("Loan", "EUR", AccountType::loan, -50000);
  // This card has a due day but no credit limit, so what it owes can be told but not what is still
  // available.
  Account visa = card(f, "Visa", CreditCardTerms{.paymentDueDay = 15}, -3000);
  Account old = f.account("Old", "EUR", AccountType::checking, 900);
  f.archive(old);
  // The rate is given as digits and a number of decimals: 9 with 1 means 0.9, which turns 20000
  // dollars into 18000 euros.
  f.rate("USD", "EUR", 9, 1, {2026, 4, 1});

  struct Case {
    std::string figure;
    std::set<Uuid> accounts;
    std::vector<std::string> listed;
    std::int64_t total;
  };
  // Without named accounts the figure selects: `owed` and `dueDate` list the liabilities, -50000 -
  // 3000 = -53000, and `cash` lists the others, 10000 + 18000 = 28000. Named accounts override the
  // figure, so `owed` with the current account lists just that one. An archived account is not
  // listed even when it is named.
  const std::vector<Case> cases = {
      {"owed", {}, {"Loan", "Visa"}, -53000},
      {"dueDate", {}, {"Loan", "Visa"}, -53000},
      {"owed", {current.id}, {"Current"}, 10000},
      {"cash", {}, {"Current", "Dollars"}, 28000},
      {"", {old.id}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.figure);
    const auto answer = balancesFacts(f.answerer, factsPlan(kToday, c.figure), c.accounts,
                                      std::nullopt, std::nullopt);
    const auto& facts = balancesOf(answer);
    EXPECT_EQ(names(facts), c.listed);
    EXPECT_EQ(facts.total, eur(c.total));
    // Net worth covers all unarchived accounts whichever are listed, so it is the same -25000 in
    // every case.
    EXPECT_EQ(facts.netWorth, eur(10000 + 18000 - 50000 - 3000));
    // Only the budgetable accounts in the base currency.
    EXPECT_EQ(facts.cash, eur(10000));
  }
  // A due day equal to today's day is today.
  const auto answer =
      balancesFacts(f.answerer, factsPlan(kToday), {visa.id}, std::nullopt, std::nullopt);
  EXPECT_EQ(balancesOf(answer).accounts.at(0).dueDate, kToday);
  // The debt is shown as a positive amount although the balance is -3000.
  EXPECT_EQ(balancesOf(answer).accounts.at(0).owed, eur(3000));
  EXPECT_FALSE(balancesOf(answer).accounts.at(0).available);
  (void)loan;
  (void)dollars;
}

TEST(BalancesFacts, BalanceOnADayLeavesOutTheOpeningBeforeTheOpeningDate) {
  FactsSpace f;
  Account dollars = testing::makeAccount("Dollars", "USD", AccountType::checking, 50000);
  // The first expense is dated before this day and the second after it, so the two dates asked for
  // below fall on either side of the opening.
  dollars.openingDate = {2026, 3, 1};
  f.save(dollars);
  Category food = f.category("Food");
  f.spend(dollars, food, 1000, {2026, 2, 20});
  f.spend(dollars, food, 2000, {2026, 3, 10});
  // The rate is 0.5 from February and 0.9 from April. A day in February or March must use the
  // first, and today's figures the second.
  f.rate("USD", "EUR", 5, 1, {2026, 2, 1});
  f.rate("USD", "EUR", 9, 1, {2026, 4, 1});

  // On 25 February the opening 50000 does not count yet, which leaves the -1000 already spent; at
  // 0.5 that is -500 euros.
  const auto before =
      balancesFacts(f.answerer, factsPlan(kToday), {}, CalendarDate{2026, 2, 25}, std::nullopt);
  EXPECT_EQ(balancesOf(before).accounts.at(0).onDate, Money(-1000, CurrencyCode("USD")));
  // At the rate of that day, not today's.
  EXPECT_EQ(balancesOf(before).total, eur(-500));
  // By 31 March the opening counts: 50000 - 1000 - 2000 = 47000 dollars, or 23500 euros at 0.5.
  // Net worth still speaks of today, so it uses 0.9 and gives 42300.
  const auto after =
      balancesFacts(f.answerer, factsPlan(kToday), {}, CalendarDate{2026, 3, 31}, std::nullopt);
  EXPECT_EQ(balancesOf(after).accounts.at(0).onDate, Money(47000, CurrencyCode("USD")));
  EXPECT_EQ(balancesOf(after).total, eur(23500));
  EXPECT_EQ(balancesOf(after).netWorth, eur(42300));
}

TEST(BalancesFacts, LastReconciledTakesTheLatestMadeOfOneStatementDate) {
  FactsSpace f;
  Account current = f.account("Current", "EUR", AccountType::checking, 10000);
  SqlReconciliationRepository reconciliations(f.space.database);
  reconciliations.record(current.id, {2026, 2, 28}, eur(100), {}, std::nullopt);
  // Two reconciliations share this statement date. The date alone cannot decide between them, so
  // the one recorded later, with 300, has to win.
  reconciliations.record(current.id, {2026, 3, 31}, eur(200), {}, std::nullopt);
  reconciliations.record(current.id, {2026, 3, 31}, eur(300), {}, std::nullopt);

  const auto asked = balancesFacts(f.answerer, factsPlan(kToday, "lastReconciled"), {},
                                   std::nullopt, std::nullopt);
  EXPECT_EQ(balancesOf(asked).accounts.at(0).reconciledOn, (CalendarDate{2026, 3, 31}));
  EXPECT_EQ(balancesOf(asked).accounts.at(0).reconciledBalance, eur(300));
  // The reconciliation fields are filled when that figure is asked for; with `owed` they stay
  // absent although the account has records.
  const auto other = balancesFacts(f.answerer, factsPlan(kToday, "owed"), {current.id},
                                   std::nullopt, std::nullopt);
  EXPECT_FALSE(balancesOf(other).accounts.at(0).reconciledOn);
}

TEST(BalancesFacts, CurrenciesWithoutARateAreLeftOutAndNamed) {
  FactsSpace f;
  f.account("Current", "EUR", AccountType::checking, 10000);
  f.account("Pounds", "GBP", AccountType::checking, 5000);
  // A second account in pounds shows that a currency is named once, however many accounts it
  // affects.
  f.account("More pounds", "GBP", AccountType::savings, 7000);
  const auto answer = balancesFacts(f.answerer, factsPlan(kToday), {}, std::nullopt, std::nullopt);
  EXPECT_EQ(balancesOf(answer).netWorth, eur(10000));
  EXPECT_EQ(balancesOf(answer).total, eur(10000));
  EXPECT_EQ(balancesOf(answer).unconvertible, (CurrencyCodeSet{CurrencyCode("GBP")}));
  EXPECT_EQ(answer.unconvertible, balancesOf(answer).unconvertible);
}

// The earlier net worth is missing a currency that today's figures convert:
// the answer says so rather than compare two totals of different scope.
TEST(BalancesFacts, EarlierNetWorthNamesTheCurrenciesItLeftOut) {
  FactsSpace f;
  f.account("Current", "EUR", AccountType::checking, 10000);
  f.account("Pounds", "GBP", AccountType::checking, 5000);
  // The rate starts in April 2026. Today's net worth is 10000 + 5000 × 1.2 = 16000, but December
  // 2025 has no rate for pounds and counts the 10000 euros alone.
  f.rate("GBP", "EUR", 12, 1, {2026, 4, 1});
  const auto answer =
      balancesFacts(f.answerer, factsPlan(kToday), {}, std::nullopt, YearMonth{2025, 12});
  const auto& facts = balancesOf(answer);
  EXPECT_EQ(facts.netWorth, eur(16000));
  EXPECT_EQ(facts.netWorthBefore, eur(10000));
  EXPECT_EQ(facts.beforeMonth, (YearMonth{2025, 12}));
  EXPECT_EQ(facts.unconvertible, (CurrencyCodeSet{CurrencyCode("GBP")}));
  EXPECT_EQ(answer.unconvertible, facts.unconvertible);
}

// Card figures that would leave the int64 range are absent; the rest stay.
TEST(BalancesFacts, CardFiguresBeyondInt64AreAbsent) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // `owed` and `usage` say whether the figure must be present, not how large it is.
  struct Case {
    const char* name;
    std::int64_t limit;
    std::int64_t opening;
    bool owed;
    bool usage;
    std::optional<Money> available;
  };
  // The lowest int64 has no positive counterpart, so the first case has no debt figure and no
  // usage either. In the second the debt of 10^16 fits, but multiplied by 10000 it is 10^20,
  // beyond the maximum of about 9.2 × 10^18. Both balances are far past the limit, and the
  // available amount stops at zero instead of going negative.
  const Case cases[] = {
      // owed = −current cannot be negated.
      {"negation", 100, kMin, false, false, eur(0)},
      // owed × 10000 ÷ limit leaves the range.
      {"usage", 1, -10'000'000'000'000'000, true, false, eur(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new space for each case leaves its card as the only account, which makes index 0 the right
    // one.
    FactsSpace f;
    card(f, "Visa", CreditCardTerms{.creditLimit = eur(c.limit)}, c.opening);
    const auto answer =
        balancesFacts(f.answerer, factsPlan(kToday, "owed"), {}, std::nullopt, std::nullopt);
    const auto& fact = balancesOf(answer).accounts.at(0);
    EXPECT_EQ(fact.owed.has_value(), c.owed);
    EXPECT_EQ(fact.utilizationBasisPoints.has_value(), c.usage);
    EXPECT_EQ(fact.available, c.available);
    // A figure that does not depend on the failed calculations is still filled in.
    EXPECT_EQ(fact.pending, eur(0));
  }
}

}  // namespace
}  // namespace balances_facts_test
}  // namespace coffer
