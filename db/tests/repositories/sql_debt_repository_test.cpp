/*
 * Tests how debt terms are saved, read and deleted, and how payments are split, listed by month
 * and recorded from them. Each test builds its own Space, which seeds three accounts and a
 * category but no terms, so a test saves the terms it needs first. Owed amounts come from the
 * account balance, which is why tests move it with seeded transfers before asking again. Results
 * are checked through the repository and by counting rows with plain SQL.
 */
#include "db/repositories/sql_debt_repository.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/records/account_record.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_debt_repository_test {
namespace {

using testing::thrownFailure;

// Written over real timestamps by hand, so that a later save shows which of the two columns it
// touches.
constexpr const char* kOldStamp = "2024-01-01 00:00:00.000";
const CalendarDate kDay{2025, 6, 15};

// Amounts are in cents: eur(30'000) is 300.00.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode("EUR")); }

// The base class is built before the members, so `database` exists by the time the repository
// takes it.
struct Space : testing::TestSpace {
  SqlDebtRepository repository{database};
  Account checking = testing::makeAccount("Checking");
  Account dollars = testing::makeAccount("Dollars", "USD");
  // Owes 10,000.00.
  Account loan = testing::makeAccount("Loan", "EUR", AccountType::loan, -1'000'000);
  Category interest = testing::makeCategory("Interest");

  // The accounts and the category are written in one go, before any test can save terms that refer
  // to them.
  Space() : TestSpace(41) {
    write([&](Connection& db) {
      for (const Account* a : {&checking, &dollars, &loan}) testing::seedAccount(db, *a);
      testing::seedCategory(db, interest);
    });
  }

  // 6 % a year, 300.00 a month.
  DebtTerms terms(const Account& account, std::int64_t rate = 60'000) const {
    // The rate counts millionths: 60'000 is 0.06 a year. On 1'000'000 cents owed that makes 60'000
    // a year, or 5'000 a month.
    return DebtTerms{.accountID = account.id,
                     .annualRate = rate,
                     .monthlyPayment = eur(30'000),
                     .paymentDay = 5,
                     .interestCategoryID = interest.id};
  }

  // Counts trashed rows too, so a refused payment that left anything behind would show.
  std::int64_t transactions() { return count("SELECT COUNT(*) FROM ledgerTransaction"); }
};

// Errors are compared together with the values they carry, such as the account id, not just by
// their type.
TEST(SqlDebtRepository, SaveTermsChecksTheAccount) {
  Space space;
  EXPECT_EQ(
      thrownFailure<DebtError>([&] { space.repository.saveTerms(space.terms(space.checking)); }),
      DebtError(DebtError::NotADebt{space.checking.id}));

  // The loan is held in euros, so a payment in dollars cannot belong to it.
  auto usd = space.terms(space.loan);
  usd.monthlyPayment = Money(30'000, CurrencyCode("USD"));
  EXPECT_EQ(thrownFailure<DebtError>([&] { space.repository.saveTerms(usd); }),
            DebtError(DebtError::CurrencyMismatch{}));

  // An account without a row is reported as a CofferDBError, unlike the DebtError of the other
  // refusals.
  auto nowhere = space.terms(space.loan);
  nowhere.accountID = Uuid::random();
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.saveTerms(nowhere); }),
            CofferDBError(CofferDBError::UnknownAccount{nowhere.accountID}));

  // Validation comes first, whatever the account.
  auto badDay = space.terms(space.checking);
  // The checking account alone would give NotADebt, as above. Getting DayOutOfRange instead shows
  // which check runs first.
  badDay.paymentDay = 32;
  EXPECT_EQ(thrownFailure<DebtError>([&] { space.repository.saveTerms(badDay); }),
            DebtError(DebtError::DayOutOfRange{32}));
  // The default rate is above zero, so there would be interest with no category to book it under.
  // With a rate of zero the category may be missing, as the next test relies on.
  auto noCategory = space.terms(space.loan);
  noCategory.interestCategoryID.reset();
  EXPECT_EQ(thrownFailure<DebtError>([&] { space.repository.saveTerms(noCategory); }),
            DebtError(DebtError::NoInterestCategory{}));
  // None of the five refused saves left a row behind.
  EXPECT_TRUE(space.repository.allTerms().empty());

  // A custom type that its row marks as a liability takes terms.
  const Uuid mortgage = Uuid::random();
  Account house = testing::makeAccount("House", "EUR", AccountType::custom(mortgage));
  space.write([&](Connection& db) {
    // The fifth value, the 1 for isLiability, is what makes this type a debt. The type row goes in
    // before the account that names it.
    db.prepare(
          "INSERT INTO accountType (id, name, symbolName, colorIndex, isLiability, isBudgetable, "
          "sortOrder, isArchived, createdAt, updatedAt) VALUES (?, 'Mortgage', 'house', 0, 1, 0, "
          "0, 0, ?, ?)")
        .bindAll(mortgage.uuidString(), kOldStamp, kOldStamp)
        .run();
    testing::seedAccount(db, house);
  });
  space.repository.saveTerms(space.terms(house));
  EXPECT_EQ(space.repository.allTerms(), std::vector{space.terms(house)});
}

TEST(SqlDebtRepository, SavingAgainReplacesTermsAndKeepsCreatedAt) {
  Space space;
  space.repository.saveTerms(space.terms(space.loan));
  space.write([&](Connection& db) {
    db.exec(std::string("UPDATE debtTerms SET createdAt = '") + kOldStamp + "', updatedAt = '" +
            kOldStamp + "'");
  });
  // A zero rate without a category is a valid pair, and it differs from the first terms in two
  // fields, so a partial update would be noticed.
  auto changed = space.terms(space.loan, 0);
  changed.interestCategoryID.reset();
  space.repository.saveTerms(changed);
  EXPECT_EQ(space.repository.allTerms(), std::vector{changed});
  // One row means the second save replaced the first instead of adding to it.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM debtTerms"), 1);
  EXPECT_EQ(space.text("SELECT createdAt FROM debtTerms"), kOldStamp);
  EXPECT_NE(space.text("SELECT updatedAt FROM debtTerms"), kOldStamp);

  // Deleting terms that do not exist is no error and leaves the loan's terms alone.
  space.repository.deleteTerms(Uuid::random());
  space.repository.deleteTerms(space.loan.id);
  EXPECT_TRUE(space.repository.allTerms().empty());
  // Deleting terms keeps the account itself: the three seeded ones are still there.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account"), 3);
}

TEST(SqlDebtRepository, ReadingSkipsRowsWithoutAnAccountUuid) {
  Space space;
  space.repository.saveTerms(space.terms(space.loan));
  space.write([&](Connection& db) {
    // Records hold their ids as text, so they can store an id that a Uuid could not express.
    auto garbled = CategoryRecord::fromCategory(testing::makeCategory("X"), testing::seedTime());
    garbled.id = "garbled";
    garbled.insert(db);
    // Two kinds of damage in one row that must still be read: the currency in lower case counts as
    // EUR, and a category id that is no UUID reads as no category.
    db.exec("UPDATE debtTerms SET currency = 'eur', interestCategoryId = 'garbled'");
    auto odd = AccountRecord::fromAccount(testing::makeAccount("Odd"), testing::seedTime());
    odd.id = "not-a-uuid";
    odd.insert(db);
    // The table holds only the loan's row here, so this adds exactly one copy, under an account id
    // that is no UUID. That copy must be left out without failing the whole read.
    db.exec(
        "INSERT INTO debtTerms SELECT 'not-a-uuid', annualRate, paymentMinor, currency, "
        "paymentDay, NULL, createdAt, updatedAt FROM debtTerms");
  });
  auto read = space.terms(space.loan);
  read.interestCategoryID.reset();
  EXPECT_EQ(space.repository.allTerms(), std::vector{read});
}

TEST(SqlDebtRepository, NextPaymentSplitsInterestAndPrincipal) {
  Space space;
  // An account without terms has no next payment, even though money is owed on it.
  EXPECT_EQ(space.repository.nextPayment(space.loan.id), std::nullopt);
  space.repository.saveTerms(space.terms(space.loan));
  // Interest is 1'000'000 × 0.06 / 12 = 5'000, and the rest of the 30'000 payment, 25'000, repays
  // the loan.
  EXPECT_EQ(space.repository.nextPayment(space.loan.id),
            (DebtTerms::PaymentSplit{eur(5'000), eur(25'000)}));

  // Down to 100.00 owed: the last payment is 100.50. A trashed payment
  // does not count.
  auto paid = testing::makeTransfer(space.checking.id, space.loan.id, 990'000, kDay);
  // Exactly what is still owed: if the trash counted, the debt would be zero and there would be no
  // next payment.
  auto trashed = testing::makeTransfer(space.checking.id, space.loan.id, 10'000, kDay);
  space.write([&](Connection& db) {
    testing::seedTransaction(db, paid);
    testing::seedTransaction(db, trashed, {.trashed = true});
  });
  // Owed are 1'000'000 − 990'000 = 10'000, with interest of 10'000 × 0.06 / 12 = 50. The principal
  // stops at the 10'000 owed, although the monthly payment would leave room for 29'950.
  EXPECT_EQ(space.repository.nextPayment(space.loan.id),
            (DebtTerms::PaymentSplit{eur(50), eur(10'000)}));

  // Overpaid: nothing is owed.
  space.write([&](Connection& db) {
    // 20'000 paid against 10'000 owed turns the balance positive.
    testing::seedTransaction(db,
                             testing::makeTransfer(space.checking.id, space.loan.id, 20'000, kDay));
  });
  EXPECT_EQ(space.repository.nextPayment(space.loan.id), std::nullopt);
}

// Only money that came into a debt with terms on its own side counts, from
// the month of the given day on; interest, money taken out and the trash do
// not.
TEST(SqlDebtRepository, PaidMonthsAreThoseMoneyCameIntoADebtWithTerms) {
  Space space;
  Account card = testing::makeAccount("Card", "EUR", AccountType::creditCard);
  space.write([&](Connection& db) { testing::seedAccount(db, card); });
  // Only the loan gets terms; the card is a debt without them.
  space.repository.saveTerms(space.terms(space.loan));
  EXPECT_TRUE(space.repository.paidMonths(kDay).empty());

  const Uuid from = space.checking.id;
  const Uuid loan = space.loan.id;
  space.write([&](Connection& db) {
    testing::seedTransaction(db, testing::makeTransfer(from, loan, 30'000, {2025, 5, 31}));
    // Before the given day but in its month, so it counts. The payment of 20 June falls in the
    // same month, which is still listed once.
    testing::seedTransaction(db, testing::makeTransfer(from, loan, 30'000, {2025, 6, 2}));
    testing::seedTransaction(db, testing::makeTransfer(from, loan, 30'000, {2025, 6, 20}));
    testing::seedTransaction(db, testing::makeTransfer(from, loan, 30'000, {2025, 7, 5}),
                             {.trashed = true});
    testing::seedTransaction(
        db, testing::makeCategorised(loan, space.interest.id, -5'000, {2025, 8, 5}));
    testing::seedTransaction(db, testing::makeTransfer(loan, from, 1'000, {2025, 9, 5}));
    // A card without terms is no debt this read knows.
    testing::seedTransaction(db, testing::makeTransfer(from, card.id, 1'000, {2025, 10, 5}));
    testing::seedTransaction(db, testing::makeTransfer(from, loan, 30'000, {2025, 11, 5}));
  });
  EXPECT_EQ(space.repository.paidMonths(kDay),
            (DebtPaidMonths{{loan, {YearMonth{2025, 6}, YearMonth{2025, 11}}}}));
  // Asked from July, June drops out. July's only payment is in the trash, so November alone
  // remains.
  EXPECT_EQ(space.repository.paidMonths({2025, 7, 1}),
            (DebtPaidMonths{{loan, {YearMonth{2025, 11}}}}));
}

TEST(SqlDebtRepository, RecordPaymentStoresInterestAndTransfer) {
  Space space;
  space.repository.saveTerms(space.terms(space.loan));
  // With neither interest nor total given, both come from the terms: 5'000 and 30'000.
  auto stored = space.repository.recordPayment(space.loan.id, space.checking.id, std::nullopt,
                                               std::nullopt, kDay, std::string("June"));
  // Stops the test on a wrong size, because the next lines index into the result. The interest
  // expense comes first, then the transfer.
  ASSERT_EQ(stored.size(), 2u);
  const LedgerTransaction& expense = stored[0];
  const LedgerTransaction& transfer = stored[1];
  EXPECT_EQ(expense.amountForAccount(space.loan.id), eur(-5'000));
  // The second entry is the category side of the expense.
  EXPECT_EQ(expense.entries.at(1).categoryID, space.interest.id);
  EXPECT_EQ(transfer.amountForAccount(space.checking.id), eur(-30'000));
  EXPECT_EQ(transfer.amountForAccount(space.loan.id), eur(30'000));
  for (const auto& t : stored) {
    EXPECT_EQ(t.status, TransactionStatus::pending);
    EXPECT_EQ(t.date, kDay);
    EXPECT_EQ(t.memo, "June");
  }
  // Read back through another repository, to show that the returned transactions equal the stored
  // ones.
  SqlTransactionRepository transactions(space.database);
  EXPECT_EQ(transactions.transaction(expense.id), expense);
  EXPECT_EQ(transactions.transaction(transfer.id), transfer);
  space.read([&](Connection& db) {
    // 1'000'000 owed, plus 5'000 interest, minus the 30'000 paid, leaves 975'000.
    EXPECT_EQ(SqlDebtRepository::owedAmount(db, space.loan.id, CurrencyCode("EUR")), eur(975'000));
  });
}

TEST(SqlDebtRepository, RecordPaymentWithoutInterestNeedsNoCategory) {
  Space space;
  auto free = space.terms(space.loan, 0);
  free.interestCategoryID.reset();
  space.repository.saveTerms(free);
  auto stored = space.repository.recordPayment(space.loan.id, space.checking.id, std::nullopt,
                                               std::nullopt, kDay, std::nullopt);
  // Without interest there is no expense to book, so the whole payment is one transfer.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored[0].isTransfer());
  EXPECT_EQ(space.transactions(), 1);

  // Interest given by hand still needs a category, and nothing is stored.
  EXPECT_EQ(thrownFailure<DebtError>([&] {
              space.repository.recordPayment(space.loan.id, space.checking.id, eur(100), eur(1'000),
                                             kDay, std::nullopt);
            }),
            DebtError(DebtError::NoInterestCategory{}));
  EXPECT_EQ(space.transactions(), 1);
}

TEST(SqlDebtRepository, RecordPaymentRefusals) {
  Space space;
  space.repository.saveTerms(space.terms(space.loan));
  Account paidOff = testing::makeAccount("Card", "EUR", AccountType::creditCard);
  space.write([&](Connection& db) { testing::seedAccount(db, paidOff); });
  // Terms can be saved for a debt on which nothing is owed; only paying it is refused.
  space.repository.saveTerms(space.terms(paidOff));

  // An empty interest or total is left to be computed from the terms. With the loan's computed
  // total of 30'000, a given interest of 40'000 is too much, and interest equal to the total is
  // refused as well, since nothing would be repaid.
  struct Case {
    const char* name;
    Uuid debt;
    Uuid payer;
    std::optional<Money> interest;
    std::optional<Money> total;
    DebtError expected;
  };
  const std::vector<Case> cases{
      {"no terms",
       space.checking.id,
       space.loan.id,
       {},
       {},
       DebtError(DebtError::NotADebt{space.checking.id})},
      {"pays itself", space.loan.id, space.loan.id, {}, {}, DebtError(DebtError::PayerInvalid{})},
      {"other currency",
       space.loan.id,
       space.dollars.id,
       {},
       {},
       DebtError(DebtError::PayerInvalid{})},
      {"no payer", space.loan.id, Uuid::random(), {}, {}, DebtError(DebtError::PayerInvalid{})},
      {"owes nothing",
       paidOff.id,
       space.checking.id,
       {},
       {},
       DebtError(DebtError::PaymentNotPositive{})},
      {"interest equals total", space.loan.id, space.checking.id, eur(300), eur(300),
       DebtError(DebtError::PaymentBelowInterest{})},
      {"interest above computed total",
       space.loan.id,
       space.checking.id,
       eur(40'000),
       {},
       DebtError(DebtError::PaymentBelowInterest{})},
      {"total in dollars",
       space.loan.id,
       space.checking.id,
       {},
       Money(1'000, CurrencyCode("USD")),
       DebtError(DebtError::CurrencyMismatch{})},
      {"negative interest", space.loan.id, space.checking.id, eur(-1), eur(1'000),
       DebtError(DebtError::CurrencyMismatch{})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(thrownFailure<DebtError>([&] {
                space.repository.recordPayment(c.debt, c.payer, c.interest, c.total, kDay,
                                               std::nullopt);
              }),
              c.expected)
        << c.name;
  }
  // Checked once after all cases: no refusal stored a transaction, not even the interest half of a
  // payment.
  EXPECT_EQ(space.transactions(), 0);
}

}  // namespace
}  // namespace sql_debt_repository_test
}  // namespace coffer
