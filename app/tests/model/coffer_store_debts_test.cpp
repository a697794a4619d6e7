/*
 * Checks how the store lists debts and keeps their payment terms. The debt list is worked out from
 * balances and an account type catalog placed in the store's memory, whereas terms and recorded
 * payments go through the database and are read back with debtTerms. That read returns the terms
 * together with the months already paid, and a failed one surfaces as an error, a failure sentence
 * and a log line. Saving checks the terms first and shows one sentence for the first problem
 * found.
 */
#include <gtest/gtest.h>

#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/access/coffer_db_error.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_debts_test {
namespace {

using testing::readValue;
using testing::StoreSpace;
using testing::waitFor;

Money dollars(std::int64_t minor) { return Money(minor, CurrencyCode::usd()); }

// Uses the opening balance for both amounts, which is enough because the list test looks only at
// which accounts appear and in what order.
AccountBalance balanceOf(const Account& account) {
  return {account, account.openingBalance, account.openingBalance};
}

TEST(DebtList, TakesLiabilityAccountsInTheOrderOfTheBalances) {
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  EXPECT_TRUE(store.sharing().debts().empty());
  // Two custom types, of which only the mortgage is marked as a liability. Being custom must not
  // be enough to count as a debt.
  AccountTypeDefinition mortgage{.id = Uuid::random(), .name = "Mortgage", .isLiability = true};
  AccountTypeDefinition vault{.id = Uuid::random(), .name = "Vault"};
  const AccountBalance checking = balanceOf(testing::makeAccount("Everyday"));
  const AccountBalance loan = balanceOf(testing::makeAccount("Car", "EUR", AccountType::loan));
  const AccountBalance card =
      balanceOf(testing::makeAccount("Card", "EUR", AccountType::creditCard));
  const AccountBalance house =
      balanceOf(testing::makeAccount("House", "EUR", mortgage.accountType()));
  const AccountBalance safe = balanceOf(testing::makeAccount("Safe", "EUR", vault.accountType()));
  store.accountsArea().setAccountTypeCatalog(AccountTypeCatalog({mortgage, vault}));
  store.accountsArea().setBalances({loan, checking, house, safe, card});
  // Checking and the vault account drop out. The rest keep the order in which the balances were
  // given: loan, house, card.
  EXPECT_EQ(store.sharing().debts(), (std::vector<AccountBalance>{loan, house, card}));
}

class Debts : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, loan);
      testing::seedAccount(db, savings);
      testing::seedCategory(db, interest);
    });
  }

  // The defaults form a valid plan, so a test changes only the value it is about. The rate runs up
  // to 1'000'000 for 100 percent, which makes 50'000 a yearly 5 percent, and the payment is in
  // cents, so 25'000 is 250.00 dollars.
  DebtTerms terms(std::int64_t day = 5, std::int64_t rate = 50'000, std::int64_t payment = 25'000,
                  bool withCategory = true) const {
    return {.accountID = loan.id,
            .annualRate = rate,
            .monthlyPayment = dollars(payment),
            .paymentDay = day,
            .interestCategoryID = withCategory ? std::optional(interest.id) : std::nullopt};
  }

  StoreSpace s;
  // Money owed is a negative balance: this loan starts at 10,000.00 dollars of debt.
  Account loan = testing::makeAccount("Car loan", "USD", AccountType::loan, -1'000'000);
  Account savings = testing::makeAccount("Savings", "USD", AccountType::savings);
  Category interest = testing::makeCategory("Interest");
};

TEST_F(Debts, RefusedTermsShowTheFirstProblemAndStoreNothing) {
  DebtTerms ofSavings = terms();
  ofSavings.accountID = savings.id;
  DebtTerms inEuros = terms();
  inEuros.monthlyPayment = Money(25'000, CurrencyCode::eur());
  DebtTerms ofNothing = terms();
  ofNothing.accountID = Uuid::random();
  // Each row breaks one rule except the third, where day and payment are both wrong and the day's
  // sentence wins. The sixth shows that even the smallest rate above zero needs a category for the
  // interest.
  const struct {
    DebtTerms terms;
    const char* sentence;
  } cases[] = {
      {terms(0), "Choose a payment day from 1 to 31."},
      {terms(32), "Choose a payment day from 1 to 31."},
      {terms(40, 50'000, 0), "Choose a payment day from 1 to 31."},
      {terms(5, 1'000'001), "Type the yearly interest as a percentage, from 0 to 100."},
      {terms(5, 50'000, 0), "Type the monthly payment, above zero."},
      {terms(5, 1, 25'000, false), "Choose the category the interest is filed under."},
      {ofSavings, "Only a loan or a card can have a payment plan."},
      {inEuros, "The payment has to be in the debt\u2019s currency."},
      {ofNothing, "That account no longer exists."},
  };
  for (const auto& c : cases) {
    // Neighbouring cases expect the same sentence, so a leftover from the one before could hide a
    // case that reported nothing.
    s.store.writesArea().setWriteFailure(std::nullopt);
    EXPECT_FALSE(waitFor(s.store.sharing().saveDebtTerms(c.terms))) << c.sentence;
    EXPECT_EQ(s.store.writeFailure(), c.sentence);
  }
  EXPECT_TRUE(readValue(s.store.sharing().debtTerms()).terms.empty());
}

TEST_F(Debts, TermsAreStoredOncePerAccountAndRemoved) {
  // Day 31 and a rate of exactly 100 percent are the highest values accepted.
  EXPECT_TRUE(waitFor(s.store.sharing().saveDebtTerms(terms(31, 1'000'000))));
  // Saving again for the same account replaces the earlier terms. With a rate of 0 there is no
  // interest to file, so the missing category is accepted.
  EXPECT_TRUE(waitFor(s.store.sharing().saveDebtTerms(terms(5, 0, 30'000, false))));
  EXPECT_EQ(readValue(s.store.sharing().debtTerms()).terms,
            std::vector<DebtTerms>{terms(5, 0, 30'000, false)});

  waitFor(s.store.sharing().removeDebtTerms(loan.id));
  // Removing terms that are already gone is not a failure.
  waitFor(s.store.sharing().removeDebtTerms(loan.id));
  EXPECT_TRUE(readValue(s.store.sharing().debtTerms()).terms.empty());
  EXPECT_FALSE(s.store.writeFailure());
  // Removing a plan leaves both accounts in place.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM account"), 2);
}

// The pages list the debts without terms after a failed read, so the
// failure goes to the failure message as well.
TEST_F(Debts, AFailedReadGivesItsErrorAndNoEmptyListAndSaysSo) {
  s.space.write([](Connection& db) { db.exec("DROP TABLE debtTerms"); });
  // The recorder has to exist before the read, or the log line would be missed.
  testing::LogRecorder log;
  EXPECT_THROW(std::rethrow_exception(testing::readError(s.store.sharing().debtTerms())),
               CofferDBError);
  ASSERT_TRUE(s.store.writeFailure());
  // rfind with position 0 tests only the beginning, so the text after the first sentence is free
  // to vary.
  EXPECT_EQ(s.store.writeFailure()->rfind("The terms of your debts could not be read. ", 0), 0u)
      << *s.store.writeFailure();
  // The log names the type of the error and repeats nothing of its message.
  EXPECT_EQ(log.messages(CofferStore::kLogCategory),
            std::vector<std::string>{"read failed: CofferDBError"});
}

TEST_F(Debts, ARecordedPaymentMarksItsMonthPaid) {
  EXPECT_TRUE(waitFor(s.store.sharing().saveDebtTerms(terms())));
  EXPECT_TRUE(readValue(s.store.sharing().debtTerms()).paid.empty());
  // 4'167 is one month of interest on this loan: 1'000'000 at 5 percent is 50'000 a year, and a
  // twelfth of that rounds to 4'167.
  EXPECT_TRUE(waitFor(s.store.sharing().recordDebtPayment({loan.id,
                                                           savings.id,
                                                           {2026, 3, 15},
                                                           dollars(4'167),
                                                           dollars(25'000),
                                                           Uuid::random(),
                                                           Uuid::random()})));
  const StoreSharing::DebtsRead read = readValue(s.store.sharing().debtTerms());
  EXPECT_EQ(read.terms, std::vector<DebtTerms>{terms()});
  // The payment is dated the 15th while the plan says the 5th; what counts is the month it falls
  // in.
  EXPECT_EQ(read.paid, (DebtPaidMonths{{loan.id, {YearMonth{2026, 3}}}}));
}

TEST(DebtsWithoutASpace, GiveTheirEmptyResultsAndShowNothing) {
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  EXPECT_TRUE(readValue(store.sharing().debtTerms()).terms.empty());
  // The false result comes without a sentence, unlike refused terms in an open store.
  EXPECT_FALSE(waitFor(store.sharing().saveDebtTerms(
      {.accountID = Uuid::random(), .monthlyPayment = dollars(100)})));
  waitFor(store.sharing().removeDebtTerms(Uuid::random()));
  EXPECT_FALSE(store.writeFailure());
}

}  // namespace
}  // namespace coffer_store_debts_test
}  // namespace coffer
