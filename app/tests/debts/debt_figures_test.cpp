/*
 * Checks the figures and sentences of the debts screens by calling their functions on accounts,
 * balances and terms built in memory. Terms are first matched to accounts, and that map then
 * decides which debts are listed, how they are summed for each currency and which of them enter a
 * payoff plan. Debts are negative balances in minor units, while summaries and payoff schedules
 * state what is owed as a positive amount. Most dates are reckoned from one fixed day, and the
 * tests that change the language or the system locale put them back, since both belong to the
 * whole process.
 */
#include "app/debts/debt_figures.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "core/dates/date_labels.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace debt_figures_test {
namespace {

// Passed in as today, so that schedules and end dates do not depend on the day the tests are run.
const CalendarDate kToday{2026, 3, 15};

// The system locale for a while, so the interface's separator follows it.
class SystemLocaleScope {
 public:
  // The current default is copied before the body replaces it, so the destructor has the earlier
  // locale to go back to.
  explicit SystemLocaleScope(const char* name) : saved_(icu::Locale::getDefault()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
  }
  // Runs also when a failed ASSERT leaves the test early, so the locale does not leak into the
  // next test.
  ~SystemLocaleScope() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_, status);
  }
  // A copy would restore the locale a second time, at a moment nobody chose.
  SystemLocaleScope(const SystemLocaleScope&) = delete;
  SystemLocaleScope& operator=(const SystemLocaleScope&) = delete;

 private:
  icu::Locale saved_;
};

// Takes minor units: in("EUR", 95000) is 950.00 euros.
Money in(const char* currency, std::int64_t minor) { return Money(minor, CurrencyCode(currency)); }

// A negative amount is owed and a positive one is credit. The same amount fills both balances of
// the account.
AccountBalance balanceOf(const char* name, const char* currency, std::int64_t current,
                         AccountType type = AccountType::loan) {
  Account account = testing::makeAccount(name, currency, type);
  return {account, in(currency, current), in(currency, current)};
}

// The rate counts 10000 for each percent, so 52500 is 5.25 %. The payment is in the debt's own
// currency unless another is named, which is how a test makes terms that do not fit their account.
DebtTerms termsOf(const AccountBalance& debt, std::int64_t rate, std::int64_t payment,
                  const char* currency = nullptr) {
  return DebtTerms{
      debt.account.id, rate,
      in(currency != nullptr ? currency : debt.current.currency.code().c_str(), payment), 15,
      Uuid::random()};
}

class DebtFiguresTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::english); }
};

TEST_F(DebtFiguresTest, ListsWhatOwesOrHasTermsAndIgnoresTermsInAnotherCurrency) {
  const AccountBalance loan = balanceOf("Loan", "EUR", -100000);
  const AccountBalance settled = balanceOf("Settled", "EUR", 0);
  const AccountBalance card = balanceOf("Card", "EUR", 5000, AccountType::creditCard);
  const AccountBalance dollars = balanceOf("Dollars", "USD", -80000);
  const std::vector<AccountBalance> debts{loan, settled, card, dollars};
  const DebtTerms cardTerms = termsOf(card, 200000, 5000);
  const DebtTerms euroTermsOnDollars = termsOf(dollars, 50000, 10000, "EUR");
  const DebtTermsByAccount terms =
      debtTermsByAccount(debts, {cardTerms, euroTermsOnDollars, termsOf(card, 1, 1)});
  ASSERT_EQ(terms.size(), 1u);
  EXPECT_EQ(terms.at(card.account.id), cardTerms);  // the first terms of an account win

  // A loan at zero is listed, so that it can be given terms; a card at zero
  // without terms is not.
  const AccountBalance paidCard = balanceOf("Paid card", "EUR", 0, AccountType::creditCard);
  std::vector<AccountBalance> withPaidCard = debts;
  withPaidCard.push_back(paidCard);
  const std::vector<AccountBalance> listed = listedDebts(withPaidCard, terms);
  std::vector<std::string> names;
  for (const AccountBalance& each : listed) names.push_back(each.account.name);
  // The card is in credit but has terms, so it is listed; the paid card has neither a debt nor
  // terms and drops out.
  EXPECT_EQ(names, (std::vector<std::string>{"Loan", "Settled", "Card", "Dollars"}));
  EXPECT_EQ(debtDetailText(settled, nullptr, {}, kToday), "No terms yet");
  EXPECT_EQ(debtDetailText(dollars, nullptr, {}, kToday), "No terms yet");

  // The card in credit lowers what is owed in euros.
  const std::vector<DebtSummary> summaries = debtSummaries(listed, terms, {}, kToday);
  ASSERT_EQ(summaries.size(), 2u);
  // 100000 owed on the loan less 5000 of credit on the card gives 95000, and the settled loan adds
  // nothing.
  EXPECT_EQ(summaries[0].owed, in("EUR", 95000));
  EXPECT_EQ(summaries[1].owed, in("USD", 80000));
  // The loan has no terms to reckon interest from, and the card owes nothing.
  EXPECT_EQ(summaries[0].interestLeft, in("EUR", 0));
}

TEST_F(DebtFiguresTest, SummariesCompareMinorUnitsUnconvertedAndAddOnlyInterestThatEnds) {
  const AccountBalance yen = balanceOf("Yen", "JPY", -10000);
  const AccountBalance euro = balanceOf("Euro", "EUR", -5000);
  const AccountBalance stuck = balanceOf("Stuck", "EUR", -100000);
  const DebtTerms paying = termsOf(euro, 120000, 1000);  // 12 %: 50 cents a month
  // A month's interest on 1000.00 at 12 % is 10.00, exactly the payment, so the principal never
  // falls.
  const DebtTerms never = termsOf(stuck, 120000, 1000);  // 10.00 of interest, 10.00 paid
  const std::vector<AccountBalance> listed{yen, euro, stuck};
  const DebtTermsByAccount terms = debtTermsByAccount(listed, {paying, never});
  const std::vector<DebtSummary> summaries = debtSummaries({yen, euro}, terms, {}, kToday);
  ASSERT_EQ(summaries.size(), 2u);
  // Ordered by the bare number of minor units, 10000 against 5000, with no exchange rate involved.
  EXPECT_EQ(summaries[0].currency, CurrencyCode("JPY"));
  const Amortization schedule = Amortization::project(in("EUR", 5000), paying, kToday);
  ASSERT_TRUE(schedule.paysOff);
  EXPECT_EQ(summaries[1].interestLeft, schedule.totalInterest);
  // Adding the debt that never ends leaves the interest as it was: a sum without an end is left
  // out, not estimated.
  EXPECT_EQ(DebtSummary::of(CurrencyCode::eur(), {euro, stuck}, terms, {}, kToday).interestLeft,
            schedule.totalInterest);
}

TEST_F(DebtFiguresTest, DetailLineSaysTheRateAndWhenItEndsNeverOrThatItIsPaidOff) {
  const AccountBalance loan = balanceOf("Loan", "EUR", -120000);
  const DebtTerms terms = termsOf(loan, 52500, 10000);
  const Amortization schedule = Amortization::project(in("EUR", 120000), terms, kToday);
  // The month is taken from the same projection that the text should use, so the test checks the
  // wording and not the arithmetic of the schedule.
  EXPECT_EQ(debtDetailText(loan, &terms, {}, kToday),
            "5.25% \u00B7 ends " + monthYearLabel(*schedule.payoffDate()));
  // 12 % a year on 1200.00 is 12.00 a month, which takes up the whole payment.
  const DebtTerms tooSmall = termsOf(loan, 120000, 1200);
  EXPECT_EQ(debtDetailText(loan, &tooSmall, {}, kToday),
            "12% \u00B7 never paid off at this payment");
  // Terms on a debt that owes nothing: paid off, not "never".
  const AccountBalance settled = balanceOf("Settled", "EUR", 0);
  const DebtTerms settledTerms = termsOf(settled, 50000, 10000);
  EXPECT_EQ(debtDetailText(settled, &settledTerms, {}, kToday), "5% \u00B7 paid off");

  // The language alone is not enough here: the decimal separator follows the system locale as
  // well. The scope lasts to the end of the test.
  const SystemLocaleScope spain("es_ES");
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(debtDetailText(settled, &settledTerms, {}, kToday), "5\u00A0% \u00B7 pagada");
  EXPECT_EQ(debtRateText(52500), "5,25\u00A0%");
  EXPECT_EQ(monthYearLabel({2026, 3, 15}).find("marzo"), 0u);
}

TEST_F(DebtFiguresTest, PlansFoldOtherCurrenciesOnlyWithAUsableRate) {
  const AccountBalance euro = balanceOf("Euro", "EUR", -100000);
  const AccountBalance dollar = balanceOf("Dollar", "USD", -50000);
  const AccountBalance settled = balanceOf("Settled", "EUR", 0);
  const std::vector<AccountBalance> listed{euro, dollar, settled};
  const DebtTermsByAccount terms = debtTermsByAccount(
      listed,
      {termsOf(euro, 50000, 10000), termsOf(dollar, 80000, 10000), termsOf(settled, 50000, 1000)});
  // The extra payment is typed text for each currency. The one for dollars cannot be read as an
  // amount, and the dollar plan is still made.
  const std::map<CurrencyCode, std::string, CurrencyCodeOrder> extras{{CurrencyCode::eur(), "50"},
                                                                      {CurrencyCode("USD"), "zz"}};

  const auto apart =
      debtPlans(listed, terms, {}, CurrencyCode::eur(), extras, PayoffPlan::Strategy::avalanche,
                kToday, RateTable({}, CurrencyCode::eur()));
  // Without a rate each currency gets its own plan, and the main currency comes first.
  ASSERT_EQ(apart.size(), 2u);
  EXPECT_EQ(apart[0].currency, CurrencyCode::eur());
  EXPECT_EQ(apart[1].currency, CurrencyCode("USD"));
  EXPECT_TRUE(apart[0].converted.empty());
  // The settled debt takes no part.
  EXPECT_EQ(apart[0].plan.plan.payoffs.size(), 1u);

  // 9 with scale 1 is 0.9 EUR for one USD, so the 500.00 dollars owed count as 450.00 euros in the
  // joint plan.
  const FXRate rate(Uuid::random(), CurrencyCode("USD"), CurrencyCode::eur(), 9, 1, {2026, 3, 1});
  const auto folded =
      debtPlans(listed, terms, {}, CurrencyCode::eur(), extras, PayoffPlan::Strategy::avalanche,
                kToday, RateTable({rate}, CurrencyCode::eur()));
  ASSERT_EQ(folded.size(), 1u);
  EXPECT_EQ(folded[0].converted, (std::vector<CurrencyCode>{CurrencyCode("USD")}));
  EXPECT_EQ(folded[0].plan.plan.payoffs.size(), 2u);

  // Nothing owed with terms: no plan at all.
  EXPECT_TRUE(debtPlans({settled}, terms, {}, CurrencyCode::eur(), {},
                        PayoffPlan::Strategy::snowball, kToday, RateTable({}, CurrencyCode::eur()))
                  .empty());
}

TEST_F(DebtFiguresTest, PlanTextsSaySavingsOrderAndHideTheInterestSaved) {
  const Uuid first = Uuid::random();
  const Uuid second = Uuid::random();
  // The first part is the chosen plan, 27 months and 120.00 of interest; the second is what
  // happens at each debt's own payment, 40 months and 200.50. The differences are the 13 months
  // and the 80.50 expected below.
  PayoffPlan plan{
      {{{first, {2027, 1, 15}}, {second, {2028, 6, 15}}, {Uuid::random(), {2027, 5, 1}}},
       27,
       in("EUR", 12000),
       true},
      {{}, 40, in("EUR", 20050), true}};
  const std::unordered_map<Uuid, std::string> names{{first, "Card"}, {second, "Car"}};
  const PlanTexts shown = PlanTexts::of(plan, names, false);
  // The latest payoff date counts, although it is not the last one in the list.
  EXPECT_EQ(shown.debtFree, (CalendarDate{2028, 6, 15}));
  EXPECT_EQ(shown.savings,
            (std::vector<std::string>{"€80.50 less interest",
                                      "13 months sooner than at each debt’s own payment."}));
  // The third debt has no name in the map and is left out of the order.
  EXPECT_EQ(shown.order, "Card \u2192 Car");
  // The flag hides the interest, which is an amount of money, but keeps the number of months.
  EXPECT_EQ(PlanTexts::of(plan, names, true).savings,
            (std::vector<std::string>{"13 months sooner than at each debt’s own payment."}));

  // A plan that does not end has no debt-free date, and nothing to compare as savings.
  plan.plan.paysOff = false;
  const PlanTexts never = PlanTexts::of(plan, names, false);
  EXPECT_FALSE(never.debtFree);
  EXPECT_TRUE(never.savings.empty());
}

TEST_F(DebtFiguresTest, PrefilledAmountsReadBackInEveryInterfaceLanguage) {
  const SystemLocaleScope spain("es_ES");
  for (const AppLanguage language : {AppLanguage::english, AppLanguage::spanish}) {
    publishLanguage(language);
    const Money amount = in("EUR", 100000);
    const std::string text = prefilledAmount(amount);
    // A prefilled field is read again when the form is confirmed, so the text has to give back the
    // same amount whichever language is set on this locale.
    EXPECT_EQ(readTypedAmount(text, CurrencyCode::eur()), amount) << text;
  }
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(prefilledAmount(in("EUR", 600)), "6,00");
  // The comma is the decimal separator here, so this has three decimals, one too many for euros.
  // It is refused and not read as 6001.
  EXPECT_EQ(readTypedAmount("6,001", CurrencyCode::eur()), std::nullopt);
}

TEST_F(DebtFiguresTest, PayersAreOtherAccountsInTheDebtsCurrencyThatAreNotDebts) {
  const Account loan = testing::makeAccount("Loan", "EUR", AccountType::loan);
  const Account card = testing::makeAccount("Card", "EUR", AccountType::creditCard);
  const Account checking = testing::makeAccount("Checking");
  const Account dollars = testing::makeAccount("Dollars", "USD");
  Account archived = testing::makeAccount("Old");
  archived.isArchived = true;
  const std::vector<Account> payers =
      debtPayers({loan, card, checking, dollars, archived}, loan.id, CurrencyCode::eur(), {});
  // Each of the others fails for one reason: the loan is the debt itself, the card is a debt too,
  // one account is in dollars and one is archived.
  ASSERT_EQ(payers.size(), 1u);
  EXPECT_EQ(payers[0].id, checking.id);
  // Without a known currency no account can be matched, not even the checking account that was
  // accepted above.
  EXPECT_TRUE(debtPayers({checking}, loan.id, std::nullopt, {}).empty());
}

TEST_F(DebtFiguresTest, TheDefaultInterestCategoryIsAnExpenseFoldedToInteres) {
  const Category income = testing::makeCategory("Interest received", CategoryKind::income);
  const Category food = testing::makeCategory("Food");
  const Category bank = testing::makeCategory("Intereses bancarios");
  const Category accented = testing::makeCategory("Interés");
  // Once case and accents are folded, both Spanish names contain "interes", and the one that comes
  // first in the list is taken. "Interest received" contains it as well, and is kept out only
  // because it is an income category.
  EXPECT_EQ(defaultInterestCategory({income, food, bank, accented}), bank.id);
  EXPECT_EQ(defaultInterestCategory({food, accented}), accented.id);
  EXPECT_EQ(defaultInterestCategory({income, food}), std::nullopt);
}

}  // namespace
}  // namespace debt_figures_test
}  // namespace coffer
