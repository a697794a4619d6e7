/*
 * Tests LedgerTransaction from storage through validation to editing. A transaction is a list of
 * entries: account sides, which have no category and move an account, and category sides, which
 * explain that movement with opposite sign. Builders produce balanced pairs from a magnitude,
 * validate reports the first broken rule, and the readings answer questions from the entries. The
 * last group covers the editing path: parts lists the category lines, fromParts derives the
 * account sides from such lines, and replacingParts does the same while keeping the header and
 * matching identifiers.
 */
#include "core/ledger/ledger_transaction.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <unordered_set>
#include <variant>

#include "core/ledger/ledger_error.h"
#include "core/support/json_support.h"
#include "core/taxes/tax.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace ledger_transaction_test {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// Its magnitude is one more than kMax, so it cannot be negated; the builder and parts tests below
// rely on that.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

Uuid uuid(const char* text) { return Uuid::parse(text).value(); }

const Uuid kTxID = uuid("00000000-0000-4000-8000-000000000001");
const Uuid kEntry1 = uuid("00000000-0000-4000-8000-0000000000E1");
const Uuid kEntry2 = uuid("00000000-0000-4000-8000-0000000000E2");
const Uuid kAccountA = uuid("00000000-0000-4000-8000-0000000000A1");
const Uuid kAccountB = uuid("00000000-0000-4000-8000-0000000000A2");
const Uuid kFood = uuid("00000000-0000-4000-8000-0000000000C1");
const Uuid kTravel = uuid("00000000-0000-4000-8000-0000000000C2");
const Uuid kFuel = uuid("00000000-0000-4000-8000-0000000000C3");
const Uuid kPayee = uuid("00000000-0000-4000-8000-0000000000B1");
const Uuid kEarlier = uuid("00000000-0000-4000-8000-0000000000D1");
const CalendarDate kDate{2024, 3, 15};

Money eur(std::int64_t units) { return Money(units, CurrencyCode::eur()); }
Money usd(std::int64_t units) { return Money(units, CurrencyCode::usd()); }
Money gbp(std::int64_t units) { return Money(units, CurrencyCode::gbp()); }

Entry accountSide(const Uuid& account, Money amount) {
  return {Uuid::random(), account, std::nullopt, std::move(amount)};
}
// A category side also names an account, the one whose movement it explains. Sums over an account
// must therefore skip entries with a category.
Entry categorySide(const Uuid& account, const Uuid& category, Money amount) {
  return {Uuid::random(), account, category, std::move(amount)};
}

// Sets just the identifier, date and entries, without validating, so that broken transactions can
// be built too. The fixed identifier lets RefundsItself be compared exactly.
LedgerTransaction withEntries(std::vector<Entry> entries) {
  LedgerTransaction t;
  t.id = kTxID;
  t.date = kDate;
  t.entries = std::move(entries);
  return t;
}

// What validation says: nothing (monostate), or the error it threw.
using Refusal = std::variant<std::monostate, LedgerError, TaxError>;
Refusal refusal(const LedgerTransaction& t) {
  return testing::thrownOneOf<LedgerError, TaxError>([&] { t.validate(); });
}

// --- JSON ---

TEST(LedgerTransactionJson, WritesEveryFieldAndLeavesOutAbsentOnes) {
  // The entries have fixed identifiers here because the exact text is compared; the random ones of
  // the helpers would differ on each run.
  LedgerTransaction t = withEntries(
      {{kEntry1, kAccountA, std::nullopt, eur(-1250)}, {kEntry2, kAccountA, kFood, eur(1250)}});
  t.status = TransactionStatus::cleared;
  // Object keys come out in alphabetical order while the entries keep their own order. The absent
  // optional fields must leave no key behind, not even a null.
  EXPECT_EQ(t.toJson().dump(),
            R"({"date":{"day":15,"month":3,"year":2024},)"
            R"("entries":[{"accountID":"00000000-0000-4000-8000-0000000000A1",)"
            R"("amount":{"currency":{"code":"EUR"},"minorUnits":-1250},)"
            R"("id":"00000000-0000-4000-8000-0000000000E1"},)"
            R"({"accountID":"00000000-0000-4000-8000-0000000000A1",)"
            R"("amount":{"currency":{"code":"EUR"},"minorUnits":1250},)"
            R"("categoryID":"00000000-0000-4000-8000-0000000000C1",)"
            R"("id":"00000000-0000-4000-8000-0000000000E2"}],)"
            R"("id":"00000000-0000-4000-8000-000000000001","status":"cleared"})");

  t.payeeID = kPayee;
  t.memo = "Lunch";
  t.refundsTransactionID = kEarlier;
  t.invoiceDate = CalendarDate{2024, 3, 1};
  t.vatRate = 2100;
  // An empty entry list is still written, as [], because the key is required on reading.
  t.entries.clear();
  EXPECT_EQ(t.toJson().dump(), R"({"date":{"day":15,"month":3,"year":2024},"entries":[],)"
                               R"("id":"00000000-0000-4000-8000-000000000001",)"
                               R"("invoiceDate":{"day":1,"month":3,"year":2024},"memo":"Lunch",)"
                               R"("payeeID":"00000000-0000-4000-8000-0000000000B1",)"
                               R"("refundsTransactionID":"00000000-0000-4000-8000-0000000000D1",)"
                               R"("status":"cleared","vatRate":2100})");
  // This transaction has no entries and could not pass validation, yet it must survive the round
  // trip.
  EXPECT_EQ(LedgerTransaction::fromJson(t.toJson()), t);
}

TEST(LedgerTransactionJson, ReadsNullsAsAbsentIgnoresOtherKeysAndDoesNotValidate) {
  auto t = LedgerTransaction::fromJson(json::parse(R"({
      "id":"00000000-0000-4000-8000-000000000001","date":{"year":2024,"month":3,"day":15},
      "status":"reconciled","payeeID":null,"memo":null,"refundsTransactionID":null,
      "invoiceDate":null,"vatRate":null,"extra":[1,2],
      "entries":[{"id":"00000000-0000-4000-8000-0000000000E1",
                  "accountID":"00000000-0000-4000-8000-0000000000A1",
                  "amount":{"minorUnits":7,"currency":{"code":"EUR"}}}]})"));
  LedgerTransaction expected = withEntries({{kEntry1, kAccountA, std::nullopt, eur(7)}});
  expected.status = TransactionStatus::reconciled;
  EXPECT_EQ(t, expected);
  // One entry is too few, so this shows that reading accepted a transaction that validate refuses.
  // Callers have to validate separately.
  EXPECT_FALSE(t.isValid());
}

TEST(LedgerTransactionJson, RefusesMissingKeysAndUnknownStatus) {
  const std::string id = R"("id":"00000000-0000-4000-8000-000000000001")";
  const std::string date = R"("date":{"year":2024,"month":3,"day":15})";
  const std::string status = R"("status":"pending")";
  const std::string entries = R"("entries":[])";
  // The first four texts each lack one required key. The others have them all but carry a status
  // in the wrong case, an object in place of the entry array, and a fractional VAT rate, which is
  // refused and not truncated.
  const std::string texts[] = {
      "{" + date + "," + status + "," + entries + "}",
      "{" + id + "," + status + "," + entries + "}",
      "{" + id + "," + date + "," + entries + "}",
      "{" + id + "," + date + "," + status + "}",
      "{" + id + "," + date + "," + entries + R"(,"status":"Pending"})",
      "{" + id + "," + date + "," + status + R"(,"entries":{}})",
      "{" + id + "," + date + "," + status + "," + entries + R"(,"vatRate":21.5})",
  };
  for (const auto& text : texts)
    EXPECT_THROW(LedgerTransaction::fromJson(json::parse(text)), DecodingError) << text;
}

TEST(TransactionPartJson, HasFourRequiredKeys) {
  TransactionPart part{kEntry2, kAccountA, kFood, eur(1250)};
  EXPECT_EQ(part.toJson().dump(), R"({"accountID":"00000000-0000-4000-8000-0000000000A1",)"
                                  R"("amount":{"currency":{"code":"EUR"},"minorUnits":1250},)"
                                  R"("categoryID":"00000000-0000-4000-8000-0000000000C1",)"
                                  R"("id":"00000000-0000-4000-8000-0000000000E2"})");
  EXPECT_EQ(TransactionPart::fromJson(part.toJson()), part);
  // In an Entry a missing categoryID marks the account side; a part is by definition a category
  // line, so here it is an error.
  auto withoutCategory = part.toJson();
  withoutCategory.erase("categoryID");
  EXPECT_THROW(TransactionPart::fromJson(withoutCategory), DecodingError);
}

// --- Validation ---

TEST(LedgerTransactionValidate, ReportsTheFirstFailedCheck) {
  // Both helpers take the transaction by value, so the shared samples below stay unchanged between
  // rows.
  auto selfRefund = [](LedgerTransaction t) {
    t.refundsTransactionID = t.id;
    return t;
  };
  auto withVat = [](LedgerTransaction t, std::int64_t rate) {
    t.vatRate = rate;
    return t;
  };
  // Off by -100 on purpose: rows built on it break a later rule as well, which shows that the
  // earlier check is the one reported.
  const auto unbalancedEur =
      withEntries({accountSide(kAccountA, eur(-1000)), categorySide(kAccountA, kFood, eur(900))});
  const auto balanced =
      withEntries({accountSide(kAccountA, eur(-1000)), categorySide(kAccountA, kFood, eur(1000))});

  struct Case {
    const char* name;
    LedgerTransaction transaction;
    Refusal expected;
  };
  // The rows fix the order of the checks: entry count, self-refund, VAT rate, balance. VAT rates
  // run from 0 to 9999. Balance is summed per currency, and of several unbalanced ones the lowest
  // code is reported, so EUR comes before GBP although GBP is listed first. The sum must be wider
  // than int64: twice kMax minus twice kMax is exactly zero, and only a residual that does not fit
  // is cut to kMax or kMin.
  const Case cases[] = {
      {"no entries, refunding itself", selfRefund(withEntries({})), LedgerError::TooFewEntries{0}},
      {"one entry", withEntries({accountSide(kAccountA, eur(0))}), LedgerError::TooFewEntries{1}},
      {"refunds itself before VAT and balance", selfRefund(withVat(unbalancedEur, 10000)),
       LedgerError::RefundsItself{kTxID}},
      {"refunds another",
       [&] {
         auto t = balanced;
         // No transaction with this identifier exists in the test; validation just requires that
         // it differs from the transaction's own.
         t.refundsTransactionID = kEarlier;
         return t;
       }(),
       std::monostate{}},
      {"VAT 9999", withVat(balanced, 9999), std::monostate{}},
      {"VAT 0", withVat(balanced, 0), std::monostate{}},
      {"VAT 10000", withVat(balanced, 10000), TaxError::RateOutOfRange{}},
      {"VAT -1", withVat(balanced, -1), TaxError::RateOutOfRange{}},
      {"VAT before balance", withVat(unbalancedEur, 10000), TaxError::RateOutOfRange{}},
      {"balanced EUR, unbalanced USD",
       withEntries({accountSide(kAccountA, eur(-1000)), categorySide(kAccountA, kFood, eur(1000)),
                    accountSide(kAccountB, usd(-500)), categorySide(kAccountB, kFood, usd(400))}),
       LedgerError::Unbalanced{CurrencyCode::usd(), -100}},
      {"lowest code first, whatever the order",
       withEntries({accountSide(kAccountA, gbp(3)), accountSide(kAccountA, eur(-2))}),
       LedgerError::Unbalanced{CurrencyCode::eur(), -2}},
      {"each currency balances on its own",
       withEntries({accountSide(kAccountA, eur(-5)), accountSide(kAccountB, eur(5)),
                    accountSide(kAccountA, usd(7)), categorySide(kAccountA, kFood, usd(-7))}),
       std::monostate{}},
      {"zero-amount entry",
       withEntries({accountSide(kAccountA, eur(0)), categorySide(kAccountA, kFood, eur(0)),
                    categorySide(kAccountA, kTravel, eur(0))}),
       std::monostate{}},
      {"sum beyond int64 saturates",
       withEntries({accountSide(kAccountA, eur(kMax)), accountSide(kAccountB, eur(kMax))}),
       LedgerError::Unbalanced{CurrencyCode::eur(), kMax}},
      {"negative sum beyond int64 saturates",
       withEntries({accountSide(kAccountA, eur(kMin)), accountSide(kAccountB, eur(-1))}),
       LedgerError::Unbalanced{CurrencyCode::eur(), kMin}},
      {"large amounts that balance exactly",
       withEntries({accountSide(kAccountA, eur(kMax)), accountSide(kAccountA, eur(kMax)),
                    categorySide(kAccountA, kFood, eur(-kMax)),
                    categorySide(kAccountA, kFood, eur(-kMax))}),
       std::monostate{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(c.transaction), c.expected) << c.name;
    // isValid must agree with validate on every row, so the two cannot drift apart.
    EXPECT_EQ(c.transaction.isValid(), std::holds_alternative<std::monostate>(c.expected))
        << c.name;
  }
}

// --- Readings ---

TEST(LedgerTransactionReadings, ShapePredicates) {
  auto transfer = withEntries({accountSide(kAccountA, eur(-5)), accountSide(kAccountB, eur(5))});
  auto expense =
      withEntries({accountSide(kAccountA, eur(-5)), categorySide(kAccountA, kFood, eur(5))});
  // Balanced as -5 + 2 + 3, with no category at all, to separate the number of entries from the
  // presence of categories.
  auto threeAccountSides =
      withEntries({accountSide(kAccountA, eur(-5)), accountSide(kAccountB, eur(2)),
                   accountSide(kAccountB, eur(3))});
  EXPECT_TRUE(transfer.isTransfer());
  EXPECT_FALSE(expense.isTransfer());
  // Having account sides alone is not enough for a transfer; a third side rules it out and makes
  // it a split.
  EXPECT_FALSE(threeAccountSides.isTransfer());
  EXPECT_FALSE(expense.isSplit());
  EXPECT_TRUE(threeAccountSides.isSplit());

  EXPECT_FALSE(expense.isRefund());
  // The amounts stay those of an expense. The link alone makes isRefund true, not the signs.
  expense.refundsTransactionID = kEarlier;
  EXPECT_TRUE(expense.isRefund());

  // Without an invoice date the transaction date stands in, and once set, the invoice date wins.
  EXPECT_EQ(expense.invoiceDateOrDate(), kDate);
  expense.invoiceDate = CalendarDate{2024, 2, 28};
  EXPECT_EQ(expense.invoiceDateOrDate(), (CalendarDate{2024, 2, 28}));
}

TEST(LedgerTransactionReadings, AmountForAccountSumsOnlyItsAccountSide) {
  auto expense =
      withEntries({accountSide(kAccountA, eur(-1250)), categorySide(kAccountA, kFood, eur(1250))});
  // The category side names the same account with +1250; counting it would bring the result to
  // zero.
  EXPECT_EQ(expense.amountForAccount(kAccountA), eur(-1250));
  EXPECT_EQ(expense.amountForAccount(kAccountB), std::nullopt);

  auto transfer =
      withEntries({accountSide(kAccountA, eur(-700)), accountSide(kAccountB, eur(700))});
  EXPECT_EQ(transfer.amountForAccount(kAccountA), eur(-700));
  EXPECT_EQ(transfer.amountForAccount(kAccountB), eur(700));

  auto twoSides =
      withEntries({accountSide(kAccountA, eur(-300)), categorySide(kAccountA, kFood, eur(999)),
                   accountSide(kAccountA, eur(-200))});
  // -300 and -200 add up, and the 999 on the category side is left out.
  EXPECT_EQ(twoSides.amountForAccount(kAccountA), eur(-500));

  // Account A appears only on a category side, so nothing moved there. The answer is absent, which
  // differs from a movement of zero.
  auto onlyCategorySide =
      withEntries({accountSide(kAccountB, eur(-5)), categorySide(kAccountA, kFood, eur(5))});
  EXPECT_EQ(onlyCategorySide.amountForAccount(kAccountA), std::nullopt);

  auto mixed = withEntries({accountSide(kAccountA, eur(-100)), accountSide(kAccountA, usd(-100))});
  // Amounts in two currencies have no common sum, so there is no answer.
  EXPECT_EQ(mixed.amountForAccount(kAccountA), std::nullopt);

  auto huge = withEntries({accountSide(kAccountA, eur(kMax)), accountSide(kAccountA, eur(1))});
  // A sum beyond int64 gives no answer here, where the arithmetic on Quantity or Money would
  // throw.
  EXPECT_EQ(huge.amountForAccount(kAccountA), std::nullopt);
  auto hugeButBack =
      withEntries({accountSide(kAccountA, eur(kMax)), accountSide(kAccountA, eur(kMax)),
                   accountSide(kAccountA, eur(-kMax))});
  // The running total passes kMax on the way and comes back. What counts is whether the final sum
  // fits.
  EXPECT_EQ(hugeButBack.amountForAccount(kAccountA), eur(kMax));
}

TEST(LedgerTransactionReadings, AccountIDsAreTheDistinctAccountSidesInOrder) {
  const Uuid kAccountC = uuid("00000000-0000-4000-8000-0000000000A3");
  // Account C is on a category side and must not appear. B is listed before A because its account
  // side comes first, and its second side adds no duplicate.
  auto t = withEntries({categorySide(kAccountC, kFood, eur(1)), accountSide(kAccountB, eur(-3)),
                        accountSide(kAccountA, eur(1)), accountSide(kAccountB, eur(1))});
  EXPECT_EQ(t.accountIDs(), (std::vector{kAccountB, kAccountA}));
  EXPECT_TRUE(t.touchesSeveralAccounts());

  // A category side that names another account does not make the transaction touch it.
  auto single =
      withEntries({accountSide(kAccountA, eur(-5)), categorySide(kAccountB, kFood, eur(5))});
  EXPECT_EQ(single.accountIDs(), std::vector{kAccountA});
  EXPECT_FALSE(single.touchesSeveralAccounts());
}

TEST(LedgerTransactionReadings, EqualityAndHashingCoverTheOptionalFields) {
  auto a = withEntries({accountSide(kAccountA, eur(-5)), categorySide(kAccountA, kFood, eur(5))});
  auto b = a;
  // A rate of 0 and an empty memo are values in their own right, different from absent ones.
  b.vatRate = 0;
  auto c = a;
  c.memo = "";
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  std::unordered_set<LedgerTransaction> set{a, b, c, a};
  // Four insertions leave three elements: the second a collapses, while b and c stay apart from
  // it.
  EXPECT_EQ(set.size(), 3u);
}

// --- Builders ---

void expectFreshDistinctIDs(const LedgerTransaction& t) {
  // The set drops repeated identifiers, so a smaller size than the entry list reveals a duplicate.
  std::set<Uuid> ids;
  for (const auto& e : t.entries) ids.insert(e.id);
  EXPECT_EQ(ids.size(), t.entries.size());
}

TEST(LedgerTransactionBuilders, ExpenseIncomeAndRefundUseTheMagnitude) {
  // The sign passed in is ignored: both amounts must give -1250 on the account and +1250 on the
  // category.
  for (auto amount : {eur(-1250), eur(1250)}) {
    auto t = LedgerTransaction::expense(kTxID, kDate, kAccountA, kFood, amount, kPayee, "Lunch",
                                        TransactionStatus::cleared);
    ASSERT_EQ(t.entries.size(), 2u);
    // The identifier is generated by the builder, so the expected entry borrows it;
    // expectFreshDistinctIDs checks uniqueness separately.
    EXPECT_EQ(t.entries[0], (Entry{t.entries[0].id, kAccountA, std::nullopt, eur(-1250)}));
    EXPECT_EQ(t.entries[1], (Entry{t.entries[1].id, kAccountA, kFood, eur(1250)}));
    EXPECT_EQ(t.id, kTxID);
    EXPECT_EQ(t.date, kDate);
    EXPECT_EQ(t.payeeID, kPayee);
    EXPECT_EQ(t.memo, "Lunch");
    EXPECT_EQ(t.status, TransactionStatus::cleared);
    // These test presence, not value, so a VAT rate of 0 would also fail here.
    EXPECT_FALSE(t.refundsTransactionID || t.invoiceDate || t.vatRate);
    expectFreshDistinctIDs(t);
    EXPECT_TRUE(t.isValid());
  }

  auto income = LedgerTransaction::income(kTxID, kDate, kAccountA, kFood, eur(-300), std::nullopt,
                                          std::nullopt, TransactionStatus::pending);
  // Income mirrors an expense: the account gains 300 and the category side takes -300, whatever
  // sign was given.
  EXPECT_EQ(income.entries[0].amount, eur(300));
  EXPECT_EQ(income.entries[0].categoryID, std::nullopt);
  EXPECT_EQ(income.entries[1].amount, eur(-300));
  EXPECT_EQ(income.entries[1].categoryID, kFood);
  EXPECT_FALSE(income.isRefund());

  auto refund = LedgerTransaction::refund(kTxID, kDate, kAccountA, kFood, usd(-300), kEarlier,
                                          kPayee, std::nullopt, TransactionStatus::pending);
  // A refund has the same signs as income. What sets it apart is the link to the earlier
  // transaction, checked below.
  EXPECT_EQ(refund.entries[0].amount, usd(300));
  EXPECT_EQ(refund.entries[1].amount, usd(-300));
  EXPECT_EQ(refund.refundsTransactionID, kEarlier);
  EXPECT_EQ(refund.payeeID, kPayee);
}

TEST(LedgerTransactionBuilders, Transfer) {
  auto t = LedgerTransaction::transfer(kTxID, kDate, kAccountA, kAccountB, eur(-700), "Savings",
                                       TransactionStatus::pending);
  ASSERT_EQ(t.entries.size(), 2u);
  // The first account given is the one that pays, and its entry comes first.
  EXPECT_EQ(t.entries[0], (Entry{t.entries[0].id, kAccountA, std::nullopt, eur(-700)}));
  EXPECT_EQ(t.entries[1], (Entry{t.entries[1].id, kAccountB, std::nullopt, eur(700)}));
  EXPECT_EQ(t.payeeID, std::nullopt);
  EXPECT_EQ(t.memo, "Savings");
  expectFreshDistinctIDs(t);
  EXPECT_TRUE(t.isTransfer());

  try {
    // The same account is refused before the amount is looked at.
    LedgerTransaction::transfer(kTxID, kDate, kAccountA, kAccountA, eur(kMin), std::nullopt,
                                TransactionStatus::pending);
    FAIL();
  } catch (const LedgerError& e) {
    // A MoneyError for kMin would not be caught here and would fail the test, which pins the order
    // of the two checks.
    EXPECT_EQ(e, LedgerError(LedgerError::TransferToSameAccount{kAccountA}));
  }
}

TEST(LedgerTransactionBuilders, SplitExpense) {
  // Magnitudes are compared: 6000 + 4000 equals 10000, although the total and one part are
  // negative.
  auto t = LedgerTransaction::splitExpense(kTxID, kDate, kAccountA, eur(-10000),
                                           {{kFood, eur(6000)}, {kTravel, eur(-4000)}}, kPayee,
                                           std::nullopt, TransactionStatus::pending);
  ASSERT_EQ(t.entries.size(), 3u);
  EXPECT_EQ(t.entries[0], (Entry{t.entries[0].id, kAccountA, std::nullopt, eur(-10000)}));
  EXPECT_EQ(t.entries[1], (Entry{t.entries[1].id, kAccountA, kFood, eur(6000)}));
  EXPECT_EQ(t.entries[2], (Entry{t.entries[2].id, kAccountA, kTravel, eur(4000)}));
  expectFreshDistinctIDs(t);
  EXPECT_TRUE(t.isValid());

  try {
    LedgerTransaction::splitExpense(kTxID, kDate, kAccountA, eur(10000),
                                    {{kFood, eur(6000)}, {kTravel, eur(3000)}}, std::nullopt,
                                    std::nullopt, TransactionStatus::pending);
    FAIL();
  } catch (const LedgerError& e) {
    // The payload holds the total first and then the sum of the parts, 6000 + 3000.
    EXPECT_EQ(e, LedgerError(LedgerError::SplitDoesNotSumToTotal{10000, 9000}));
  }

  // Another currency passes the builder and is left for validation.
  auto mixed = LedgerTransaction::splitExpense(kTxID, kDate, kAccountA, eur(100),
                                               {{kFood, eur(60)}, {kTravel, usd(40)}}, std::nullopt,
                                               std::nullopt, TransactionStatus::pending);
  EXPECT_EQ(mixed.entries[2].amount, usd(40));
  // The numbers match as 60 + 40 = 100, but per currency EUR is left at -100 + 60 = -40 and USD at
  // +40. EUR has the lower code and is reported.
  EXPECT_EQ(refusal(mixed), Refusal(LedgerError::Unbalanced{CurrencyCode::eur(), -40}));

  // With no parts the sum is 0 and equals the total, so the builder passes. It yields a lone
  // account side, which validation then refuses.
  auto empty = LedgerTransaction::splitExpense(kTxID, kDate, kAccountA, eur(0), {}, std::nullopt,
                                               std::nullopt, TransactionStatus::pending);
  ASSERT_EQ(empty.entries.size(), 1u);
  EXPECT_EQ(empty.entries[0].amount, eur(0));
  EXPECT_EQ(refusal(empty), Refusal(LedgerError::TooFewEntries{1}));
}

TEST(LedgerTransactionBuilders, AmountsWithoutAMagnitudeAreRefused) {
  // True only if the expected kind of MoneyError was thrown. Another kind or no exception gives
  // false, and an exception of another type escapes and fails the test.
  auto build = [](auto f) {
    try {
      f();
    } catch (const MoneyError& e) {
      return e.is<MoneyError::AmountOutOfBounds>();
    }
    return false;
  };
  const auto none = std::nullopt;
  const auto pending = TransactionStatus::pending;
  EXPECT_TRUE(build([&] {
    LedgerTransaction::expense(kTxID, kDate, kAccountA, kFood, eur(kMin), none, none, pending);
  }));
  EXPECT_TRUE(build([&] {
    LedgerTransaction::income(kTxID, kDate, kAccountA, kFood, eur(kMin), none, none, pending);
  }));
  EXPECT_TRUE(build([&] {
    // The third of the absent values is the refunded transaction: the builder accepts a refund
    // without a link, so the amount is what gets refused.
    LedgerTransaction::refund(kTxID, kDate, kAccountA, kFood, eur(kMin), none, none, none, pending);
  }));
  EXPECT_TRUE(build([&] {
    LedgerTransaction::transfer(kTxID, kDate, kAccountA, kAccountB, eur(kMin), none, pending);
  }));
  EXPECT_TRUE(build([&] {
    // The empty part list leaves the total as the one amount that can fail.
    LedgerTransaction::splitExpense(kTxID, kDate, kAccountA, eur(kMin), {}, none, none, pending);
  }));
  EXPECT_TRUE(build([&] {
    // Here the total is fine and the part has no magnitude, so parts are checked on their own. The
    // range error also comes before the complaint that the sum does not match.
    LedgerTransaction::splitExpense(kTxID, kDate, kAccountA, eur(1), {{kFood, eur(kMin)}}, none,
                                    none, pending);
  }));
  // Parts whose magnitudes together leave the int64 range.
  EXPECT_TRUE(build([&] {
    // kMax plus the magnitude 1 is one too many. It must throw, not wrap to a sum that is then
    // compared with the total.
    LedgerTransaction::splitExpense(kTxID, kDate, kAccountA, eur(kMax),
                                    {{kFood, eur(kMax)}, {kTravel, eur(-1)}}, none, none, pending);
  }));
  // The largest magnitude still builds.
  auto t = LedgerTransaction::expense(kTxID, kDate, kAccountA, kFood, eur(kMin + 1), none, none,
                                      pending);
  // kMin + 1 equals -kMax, so both the amount and its negation fit.
  EXPECT_EQ(t.entries[0].amount, eur(kMin + 1));
  EXPECT_EQ(t.entries[1].amount, eur(kMax));
}

// --- Parts ---

TEST(LedgerTransactionParts, ReadsCategoryLinesOnlyWhenAccountSidesBalanceThem) {
  auto expense = LedgerTransaction::expense(kTxID, kDate, kAccountA, kFood, eur(1250), std::nullopt,
                                            std::nullopt, TransactionStatus::pending);
  const Entry& line = expense.entries[1];
  // A part takes over the identifier of its entry, which is what lets an edit be matched to the
  // saved line later.
  EXPECT_EQ(expense.parts(),
            (std::vector<TransactionPart>{{line.id, kAccountA, kFood, eur(1250)}}));

  struct Case {
    const char* name;
    std::vector<Entry> entries;
  };
  // Entries are grouped by account and currency. Parts can be read only if every group has exactly
  // one account side, at least one line, and amounts that cancel out. Two rows use a zero amount
  // to show that an entry without its counterpart counts even when the sums agree.
  const Case absent[] = {
      {"transfer", {accountSide(kAccountA, eur(-5)), accountSide(kAccountB, eur(5))}},
      {"account side differs from its lines",
       {accountSide(kAccountA, eur(-1000)), categorySide(kAccountA, kFood, eur(900))}},
      {"two account sides on one key",
       {accountSide(kAccountA, eur(-500)), accountSide(kAccountA, eur(-500)),
        categorySide(kAccountA, kFood, eur(1000))}},
      {"line without an account side",
       {accountSide(kAccountA, eur(-5)), categorySide(kAccountA, kFood, eur(5)),
        categorySide(kAccountB, kFood, eur(0))}},
      {"account side without lines",
       {accountSide(kAccountA, eur(-5)), categorySide(kAccountA, kFood, eur(5)),
        accountSide(kAccountB, eur(0))}},
      {"line in another currency than its account side",
       {accountSide(kAccountA, eur(-5)), categorySide(kAccountA, kFood, usd(5))}},
  };
  for (const auto& c : absent) EXPECT_EQ(withEntries(c.entries).parts(), std::nullopt) << c.name;

  // Several keys, lines before their account side, and opposite signs on one key.
  auto t =
      withEntries({categorySide(kAccountB, kTravel, usd(300)),
                   categorySide(kAccountA, kFood, eur(800)), accountSide(kAccountA, eur(-500)),
                   categorySide(kAccountA, kFuel, eur(-300)), accountSide(kAccountB, usd(-300))});
  auto parts = t.parts();
  // The assertion has to stop the test here, because the lines below dereference the optional.
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 3u);
  // Parts follow the order of the entries, not the groups. For account A in EUR, 800 - 300 matches
  // the account side of -500.
  EXPECT_EQ((*parts)[0], (TransactionPart{t.entries[0].id, kAccountB, kTravel, usd(300)}));
  EXPECT_EQ((*parts)[1], (TransactionPart{t.entries[1].id, kAccountA, kFood, eur(800)}));
  // Taken from index 3, as index 2 is an account side and yields no part.
  EXPECT_EQ((*parts)[2], (TransactionPart{t.entries[3].id, kAccountA, kFuel, eur(-300)}));
}

TEST(LedgerTransactionParts, FromPartsGroupsByAccountAndCurrency) {
  const Uuid kFoodLine = uuid("00000000-0000-4000-8000-00000000F001");
  const Uuid kTravelLine = uuid("00000000-0000-4000-8000-00000000F002");
  const Uuid kFuelLine = uuid("00000000-0000-4000-8000-00000000F003");
  // The lines of account A are split by one of account B, to show that grouping gathers them.
  std::vector<TransactionPart> parts = {{kFoodLine, kAccountA, kFood, eur(1200)},
                                        {kTravelLine, kAccountB, kTravel, eur(5000)},
                                        {kFuelLine, kAccountA, kFuel, eur(-200)}};
  auto t = LedgerTransaction::fromParts(kTxID, kDate, parts, kPayee, "Trip",
                                        TransactionStatus::cleared, kEarlier);
  // Three lines plus one account side for each of the two groups.
  ASSERT_EQ(t.entries.size(), 5u);
  // The account side is the negated sum of its lines, -(1200 - 200) = -1000. Groups come in order
  // of first appearance, each account side directly before its lines.
  EXPECT_EQ(t.entries[0], (Entry{t.entries[0].id, kAccountA, std::nullopt, eur(-1000)}));
  EXPECT_EQ(t.entries[1], (Entry{kFoodLine, kAccountA, kFood, eur(1200)}));
  EXPECT_EQ(t.entries[2], (Entry{kFuelLine, kAccountA, kFuel, eur(-200)}));
  EXPECT_EQ(t.entries[3], (Entry{t.entries[3].id, kAccountB, std::nullopt, eur(-5000)}));
  EXPECT_EQ(t.entries[4], (Entry{kTravelLine, kAccountB, kTravel, eur(5000)}));
  expectFreshDistinctIDs(t);
  EXPECT_EQ(t.id, kTxID);
  EXPECT_EQ(t.payeeID, kPayee);
  EXPECT_EQ(t.memo, "Trip");
  EXPECT_EQ(t.status, TransactionStatus::cleared);
  EXPECT_EQ(t.refundsTransactionID, kEarlier);
  EXPECT_FALSE(t.invoiceDate || t.vatRate);

  // The round trip keeps the parts but not their order: grouping has moved the fuel line ahead of
  // the travel line.
  EXPECT_EQ(t.parts(), (std::vector<TransactionPart>{parts[0], parts[2], parts[1]}));
}

TEST(LedgerTransactionParts, FromPartsRenewsRepeatedIdentifiers) {
  const Uuid kLine = uuid("00000000-0000-4000-8000-00000000F001");
  auto t = LedgerTransaction::fromParts(kTxID, kDate,
                                        {{kLine, kAccountA, kFood, eur(1)},
                                         {kLine, kAccountA, kTravel, eur(2)},
                                         {kLine, kAccountA, kFuel, eur(3)}},
                                        std::nullopt, std::nullopt, TransactionStatus::pending,
                                        std::nullopt);
  ASSERT_EQ(t.entries.size(), 4u);
  // The first line keeps the repeated identifier. The later ones get new ones, while category and
  // order stay.
  EXPECT_EQ(t.entries[1].id, kLine);
  EXPECT_EQ(t.entries[2].categoryID, kTravel);
  EXPECT_EQ(t.entries[3].categoryID, kFuel);
  expectFreshDistinctIDs(t);
}

TEST(LedgerTransactionParts, FromPartsRefusals) {
  // Returns the LedgerError, or nothing if the parts were accepted, so refusals and successes can
  // share one helper.
  auto refusalOf = [](const std::vector<TransactionPart>& parts, std::optional<Uuid> refunded) {
    return testing::thrownFailure<LedgerError>([&] {
      LedgerTransaction::fromParts(kTxID, kDate, parts, std::nullopt, std::nullopt,
                                   TransactionStatus::pending, refunded);
    });
  };
  // The count in the payload is the number of parts, zero here.
  EXPECT_EQ(refusalOf({}, std::nullopt), LedgerError(LedgerError::TooFewEntries{0}));
  EXPECT_EQ(refusalOf({{Uuid::random(), kAccountA, kFood, eur(1)}}, kTxID),
            LedgerError(LedgerError::RefundsItself{kTxID}));
  // Account B in GBP is no problem, since the rule is one currency per account. The payload names
  // the account, its first currency and the first one that differs; the later EUR line changes
  // nothing.
  EXPECT_EQ(refusalOf({{Uuid::random(), kAccountB, kFood, gbp(1)},
                       {Uuid::random(), kAccountA, kFood, eur(1)},
                       {Uuid::random(), kAccountA, kTravel, usd(2)},
                       {Uuid::random(), kAccountA, kFuel, eur(3)}},
                      std::nullopt),
            LedgerError(LedgerError::AccountCurrencyMismatch{kAccountA, CurrencyCode::eur(),
                                                             CurrencyCode::usd()}));
  // Different currencies on different accounts are fine.
  EXPECT_EQ(refusalOf({{Uuid::random(), kAccountA, kFood, eur(1)},
                       {Uuid::random(), kAccountB, kFood, usd(2)}},
                      std::nullopt),
            std::nullopt);

  // A group whose account side would leave the int64 range.
  EXPECT_THROW(LedgerTransaction::fromParts(
                   kTxID, kDate, {{Uuid::random(), kAccountA, kFood, eur(kMin)}}, std::nullopt,
                   std::nullopt, TransactionStatus::pending, std::nullopt),
               MoneyError);
  // Each line fits by itself, but their sum does not. The kMin case above fails for another
  // reason: one line fits, yet its negation is out of range.
  EXPECT_THROW(LedgerTransaction::fromParts(kTxID, kDate,
                                            {{Uuid::random(), kAccountA, kFood, eur(kMax)},
                                             {Uuid::random(), kAccountA, kFuel, eur(kMax)}},
                                            std::nullopt, std::nullopt, TransactionStatus::pending,
                                            std::nullopt),
               MoneyError);
}

TEST(LedgerTransactionParts, ReplacingPartsKeepsHeaderAndAccountSideIdentifiers) {
  auto saved = LedgerTransaction::expense(kTxID, kDate, kAccountA, kFood, eur(1250), kPayee,
                                          "Lunch", TransactionStatus::cleared);
  // fromParts has no parameter for the invoice date or the VAT rate, so replacingParts has to
  // carry them over itself. The checks below would catch a lost field.
  saved.invoiceDate = CalendarDate{2024, 3, 10};
  saved.vatRate = 2100;
  saved.refundsTransactionID = kEarlier;
  const Uuid oldAccountSide = saved.entries[0].id;
  const Uuid oldLine = saved.entries[1].id;

  auto edited = saved.replacingParts({{oldLine, kAccountA, kFood, eur(1400)}});
  ASSERT_EQ(edited.entries.size(), 2u);
  // Same account and same currency as before, so the account side keeps its identifier while its
  // amount follows the new line.
  EXPECT_EQ(edited.entries[0], (Entry{oldAccountSide, kAccountA, std::nullopt, eur(-1400)}));
  EXPECT_EQ(edited.entries[1], (Entry{oldLine, kAccountA, kFood, eur(1400)}));
  EXPECT_EQ(edited.id, kTxID);
  EXPECT_EQ(edited.date, kDate);
  EXPECT_EQ(edited.payeeID, kPayee);
  EXPECT_EQ(edited.memo, "Lunch");
  EXPECT_EQ(edited.status, TransactionStatus::cleared);
  EXPECT_EQ(edited.refundsTransactionID, kEarlier);
  EXPECT_EQ(edited.invoiceDate, (CalendarDate{2024, 3, 10}));
  EXPECT_EQ(edited.vatRate, 2100);

  // A new account or currency gets a fresh account side.
  auto moved = saved.replacingParts(
      {{oldLine, kAccountA, kFood, eur(1000)}, {Uuid::random(), kAccountB, kFood, eur(250)}});
  ASSERT_EQ(moved.entries.size(), 4u);
  // Account A stays and keeps its identifier; index 2 is the account side of the new account B,
  // which must not reuse it.
  EXPECT_EQ(moved.entries[0].id, oldAccountSide);
  EXPECT_NE(moved.entries[2].id, oldAccountSide);
  auto inDollars = saved.replacingParts({{oldLine, kAccountA, kFood, usd(1250)}});
  // The account is unchanged but the currency is not. The match needs both, so the identifier is
  // new.
  EXPECT_NE(inDollars.entries[0].id, oldAccountSide);
}

TEST(LedgerTransactionParts, ReplacingPartsNeverRepeatsAnIdentifier) {
  auto saved = LedgerTransaction::expense(kTxID, kDate, kAccountA, kFood, eur(1250), std::nullopt,
                                          std::nullopt, TransactionStatus::pending);
  const Uuid oldAccountSide = saved.entries[0].id;
  // A part that takes over the old account side's identifier.
  auto edited = saved.replacingParts({{oldAccountSide, kAccountA, kFood, eur(1250)}});
  ASSERT_EQ(edited.entries.size(), 2u);
  // The part keeps the identifier it was given, and the account side, which would otherwise have
  // reused it, gets a fresh one.
  EXPECT_EQ(edited.entries[1].id, oldAccountSide);
  EXPECT_NE(edited.entries[0].id, oldAccountSide);
}

TEST(LedgerTransactionParts, ReplacingPartsPassesErrorsOn) {
  auto saved = LedgerTransaction::expense(kTxID, kDate, kAccountA, kFood, eur(1250), std::nullopt,
                                          std::nullopt, TransactionStatus::pending);
  // The refusals of fromParts must come through unchanged, with the account and both currencies in
  // the payload.
  try {
    (void)saved.replacingParts(
        {{Uuid::random(), kAccountA, kFood, eur(1)}, {Uuid::random(), kAccountA, kFuel, usd(1)}});
    FAIL();
  } catch (const LedgerError& e) {
    EXPECT_EQ(e, LedgerError(LedgerError::AccountCurrencyMismatch{kAccountA, CurrencyCode::eur(),
                                                                  CurrencyCode::usd()}));
  }
  // Removing every part is refused as well; the old entries are not kept as a fallback.
  EXPECT_THROW((void)saved.replacingParts({}), LedgerError);
}

}  // namespace
}  // namespace ledger_transaction_test
}  // namespace coffer
