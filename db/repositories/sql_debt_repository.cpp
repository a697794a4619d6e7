/*
 * Derives what a debt account owes from its opening balance and entries at the moment of asking,
 * and builds payments on that figure. The static helpers work on an open connection, and the
 * public methods wrap them in a single read or write, so terms, balance and stored payment are
 * seen in one state. recordPayment takes the same path as nextPayment, from terms to owed amount
 * to split, and then lets the caller's amounts replace the computed ones. Signs matter: a debt is
 * a negative balance, and a positive entry on the account lowers it.
 */
#include "db/repositories/sql_debt_repository.h"

#include "core/accounts/account_type.h"
#include "core/dates/timestamp.h"
#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/ledger/ledger_writes.h"
#include "db/records/account_record.h"
#include "db/records/row_reader.h"
#include "db/repositories/sql_transaction_repository.h"

namespace coffer {

namespace {

constexpr std::string_view kDebtTable = "debtTerms";
// accountId is selected as id, the name fetchTerms reads it by; the two must change together.
constexpr const char* kTerms =
    "SELECT accountId AS id, annualRate, paymentMinor, currency, paymentDay, interestCategoryId "
    "FROM debtTerms";
constexpr const char* kCustomTypeIsLiability = "SELECT isLiability FROM accountType WHERE id = ?1";
// Opening balance plus the account's uncategorised entries in live transactions. COALESCE covers
// an account without such entries: SUM would give NULL there and turn the whole result into NULL.
// An opening balance of -100000 with entries of -500 and 20000 gives -80500.
constexpr const char* kAccountBalance =
    "SELECT a.openingBalanceMinor + COALESCE((\n"
    "    SELECT SUM(e.amountMinor) FROM entry e\n"
    "    JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "    WHERE e.accountId = a.id AND e.categoryId IS NULL AND t.deletedAt IS NULL), 0)\n"
    "FROM account a WHERE a.id = ?1";
// ?7 fills both timestamps of a new row. The conflict branch leaves createdAt out of its list, and
// that is what preserves the first one.
constexpr const char* kUpsertTerms =
    "INSERT INTO debtTerms (accountId, annualRate, paymentMinor, currency, paymentDay,\n"
    "    interestCategoryId, createdAt, updatedAt)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)\n"
    "ON CONFLICT (accountId) DO UPDATE SET annualRate = excluded.annualRate,\n"
    "    paymentMinor = excluded.paymentMinor, currency = excluded.currency,\n"
    "    paymentDay = excluded.paymentDay, interestCategoryId = excluded.interestCategoryId,\n"
    "    updatedAt = excluded.updatedAt";
constexpr const char* kDeleteTerms = "DELETE FROM debtTerms WHERE accountId = ?1";
// Counts money arriving on the debt account (amount above zero, no category), so the interest
// expense, which takes money from it, does not mark a month as paid. Comparing dates as text works
// because ISO dates sort in calendar order.
constexpr const char* kPaymentDates =
    "SELECT DISTINCT e.accountId, t.date FROM debtTerms d\n"
    "JOIN entry e ON e.accountId = d.accountId\n"
    "JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "WHERE e.categoryId IS NULL AND e.amountMinor > 0 AND t.deletedAt IS NULL AND t.date >= ?1";

// Decodes the whole table through fetchTerms and compares parsed UUIDs, so a row that makes
// fetchTerms throw also fails the lookup for other accounts.
std::optional<DebtTerms> termsOf(Connection& db, const Uuid& accountID) {
  for (DebtTerms& terms : SqlDebtRepository::fetchTerms(db))
    if (terms.accountID == accountID) return std::move(terms);
  return std::nullopt;
}

}  // namespace

std::vector<DebtTerms> SqlDebtRepository::fetchTerms(Connection& db) {
  std::vector<DebtTerms> all;
  Statement rows = db.prepare(kTerms);
  while (rows.step()) {
    RowReader read(rows, kDebtTable);
    const auto account = Uuid::parse(read.text("id"));
    if (!account) continue;
    const std::int64_t rate = read.int64("annualRate");
    const std::int64_t payment = read.int64("paymentMinor");
    Money monthly(payment, CurrencyCode(read.text("currency")));
    const std::int64_t day = read.int64("paymentDay");
    std::optional<Uuid> category;
    if (auto text = read.anyText("interestCategoryId")) category = Uuid::parse(*text);
    DebtTerms terms{.accountID = *account,
                    .annualRate = rate,
                    .monthlyPayment = std::move(monthly),
                    .paymentDay = day,
                    .interestCategoryID = category};
    all.push_back(std::move(terms));
  }
  return all;
}

bool SqlDebtRepository::isLiability(Connection& db, std::string_view typeText) {
  // Built-in types are answered without a query. The coffer:: prefix is needed: inside the class
  // the plain name means this member function, not the free one.
  if (auto builtIn = builtInAccountTypeFromText(typeText)) return coffer::isLiability(*builtIn);
  Statement row = db.prepare(kCustomTypeIsLiability);
  row.bind(1, typeText);
  return row.step() && row.int64(0) != 0;
}

Money SqlDebtRepository::owedAmount(Connection& db, const Uuid& accountID,
                                    const CurrencyCode& currency) {
  const std::string canonical = accountID.uuidString();
  Statement row = db.prepare(kAccountBalance);
  row.bind(1, canonical);
  const std::int64_t balance = row.step() ? row.int64(0) : 0;
  // The smallest 64-bit value, -9223372036854775808, has no positive counterpart, so negating it
  // is reported as an error instead of wrapping round.
  const auto owed = checkedNegate(balance);
  if (!owed) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(balance)});
  return Money(*owed, currency);
}

std::vector<DebtTerms> SqlDebtRepository::allTerms() {
  return database.writer().read([](Connection& db) { return fetchTerms(db); });
}

void SqlDebtRepository::saveTerms(const DebtTerms& terms) {
  if (auto error = terms.validationError()) throw *error;
  database.writer().write([&](Connection& db) {
    const auto account = AccountRecord::fetchOne(db, terms.accountID.uuidString());
    if (!account) throw CofferDBError(CofferDBError::UnknownAccount{terms.accountID});
    if (!isLiability(db, account->type)) throw DebtError(DebtError::NotADebt{terms.accountID});
    // The split and the balance work on bare minor units with no conversion, so the payment must
    // be in the account's own currency.
    if (account->currency != terms.monthlyPayment.currency.code())
      throw DebtError(DebtError::CurrencyMismatch{});
    std::optional<std::string> category;
    if (terms.interestCategoryID) category = terms.interestCategoryID->uuidString();
    db.prepare(kUpsertTerms)
        .bindAll(account->id, terms.annualRate, terms.monthlyPayment.minorUnits,
                 terms.monthlyPayment.currency.code(), terms.paymentDay, category,
                 storedTimestampNow())
        .run();
  });
}

void SqlDebtRepository::deleteTerms(const Uuid& accountID) {
  const std::string canonical = accountID.uuidString();
  database.writer().write(
      [&](Connection& db) { db.prepare(kDeleteTerms).bind(1, canonical).run(); });
}

DebtPaidMonths SqlDebtRepository::paidMonths(const CalendarDate& since) {
  // Widened to the start of the month: a `since` of 17 May also finds a payment made on 3 May.
  const std::string first = YearMonth::of(since).firstDay().isoString();
  return database.writer().read([&](Connection& db) {
    DebtPaidMonths paid;
    Statement rows = db.prepare(kPaymentDates);
    rows.bind(1, first);
    while (rows.step()) {
      const auto account = Uuid::parse(rows.text(0));
      const auto date = CalendarDate::fromISOString(rows.text(1));
      if (account && date) paid[*account].insert(YearMonth::of(*date));
    }
    return paid;
  });
}

std::optional<DebtTerms::PaymentSplit> SqlDebtRepository::nextPayment(const Uuid& accountID) {
  return database.writer().read([&](Connection& db) -> std::optional<DebtTerms::PaymentSplit> {
    const auto terms = termsOf(db, accountID);
    if (!terms) return std::nullopt;
    const Money owed = owedAmount(db, accountID, terms->monthlyPayment.currency);
    // Zero means paid off and a negative figure means the account is in credit; neither has a next
    // payment.
    if (owed.minorUnits <= 0) return std::nullopt;
    return terms->paymentSplit(owed);
  });
}

std::vector<LedgerTransaction> SqlDebtRepository::recordPayment(
    const Uuid& debtAccountID, const Uuid& payingAccountID, const std::optional<Money>& interest,
    const std::optional<Money>& total, const CalendarDate& day,
    const std::optional<std::string>& memo, const std::optional<PaymentIDs>& ids) {
  return database.writer().write([&](Connection& db) {
    const auto terms = termsOf(db, debtAccountID);
    if (!terms) throw DebtError(DebtError::NotADebt{debtAccountID});
    const CurrencyCode& currency = terms->monthlyPayment.currency;

    if (payingAccountID == debtAccountID) throw DebtError(DebtError::PayerInvalid{});
    const auto payer = AccountRecord::fetchOne(db, payingAccountID.uuidString());
    if (!payer || payer->currency != currency.code()) throw DebtError(DebtError::PayerInvalid{});

    const Money owed = owedAmount(db, debtAccountID, currency);
    // At least one minor unit must be owed, the same limit at which nextPayment stops giving a
    // split.
    if (owed.minorUnits < 1) throw DebtError(DebtError::PaymentNotPositive{});
    const DebtTerms::PaymentSplit next = terms->paymentSplit(owed);

    // Each amount falls back on its own. With a computed interest of 1200 and principal of 30000,
    // the total defaults to 31200; giving just an interest of 1000 keeps that total, so 30200 goes
    // to the principal.
    const Money paidInterest = interest.value_or(next.interest);
    const Money paid = total.value_or(next.interest.adding(next.principal));
    if (paidInterest.currency != currency || paid.currency != currency ||
        paidInterest.minorUnits < 0)
      throw DebtError(DebtError::CurrencyMismatch{});
    // Equality is refused as well, so at least one minor unit goes to the principal. As the
    // interest is not negative here, this also rules out a total of zero or less.
    if (paidInterest.minorUnits >= paid.minorUnits)
      throw DebtError(DebtError::PaymentBelowInterest{});

    std::vector<LedgerTransaction> stored;
    if (paidInterest.minorUnits > 0) {
      // The category is needed just when there is interest to book; terms without one still allow
      // a payment with an interest of zero.
      if (!terms->interestCategoryID) throw DebtError(DebtError::NoInterestCategory{});
      stored.push_back(LedgerTransaction::expense(
          ids ? ids->expense : Uuid::timeOrdered(), day, debtAccountID, *terms->interestCategoryID,
          paidInterest, std::nullopt, memo, TransactionStatus::pending));
    }
    // The transfer carries the full payment, not the principal, because the expense has already
    // raised the debt by the interest. Owing 500000 and paying 31200 with 1200 interest leaves
    // 500000 + 1200 - 31200 = 470000, which is 30000 less.
    stored.push_back(LedgerTransaction::transfer(ids ? ids->transfer : Uuid::timeOrdered(), day,
                                                 payingAccountID, debtAccountID, paid, memo,
                                                 TransactionStatus::pending));
    for (const LedgerTransaction& transaction : stored) {
      transaction.validate();
      LedgerWrites::upsert(db, transaction);
    }
    return stored;
  });
}

}  // namespace coffer
