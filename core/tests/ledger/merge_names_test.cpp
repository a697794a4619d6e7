// The repository's names for joining transactions answer exactly as the
// operations they stand for.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ledger/transaction_merge.h"

namespace coffer {
namespace merge_names_test {
namespace {

Uuid uuid(const char* text) { return Uuid::parse(text).value(); }

// A list's first transaction is the one the others are joined into, so kFirst stands at its head
// in the lists below. The last digits differ only to keep a failure message readable.
const Uuid kFirst = uuid("00000000-0000-4000-8000-000000000001");
const Uuid kSecond = uuid("00000000-0000-4000-8000-000000000002");
const Uuid kThird = uuid("00000000-0000-4000-8000-000000000003");
const Uuid kAccount = uuid("00000000-0000-4000-8000-0000000000A1");
const Uuid kFood = uuid("00000000-0000-4000-8000-0000000000C1");
const Uuid kPayee1 = uuid("00000000-0000-4000-8000-0000000000B1");
const Uuid kPayee2 = uuid("00000000-0000-4000-8000-0000000000B2");
const Uuid kEarlier = uuid("00000000-0000-4000-8000-0000000000D1");
const CalendarDate kDate{2024, 3, 15};

// Payee and memo default to absent, so a test names only the value it varies. The shared account
// and category let the entries of any list built here add up into one pair.
LedgerTransaction expense(const Uuid& id, std::int64_t cents, std::optional<Uuid> payee = {},
                          std::optional<std::string> memo = {}) {
  return LedgerTransaction::expense(id, kDate, kAccount, kFood, Money(cents, CurrencyCode::eur()),
                                    payee, memo, TransactionStatus::pending);
}

TEST(TransactionMergeNames, ForwardToTheMerge) {
  LedgerTransaction first = expense(kFirst, 1000);
  // The other transactions leave both tax fields unset, so finding these values on the joined
  // result shows that they came from the head of the list.
  first.invoiceDate = CalendarDate{2024, 2, 1};
  first.vatRate = 2100;
  const std::vector<LedgerTransaction> list = {first, expense(kSecond, 500, kPayee1, "bank"),
                                               expense(kThird, 250, kPayee2)};

  EXPECT_EQ(TransactionMerge::proposedHeader(list), TransactionMerge::proposal(list));
  // The first transaction has neither payee nor memo, so both come from the second. kPayee2 loses
  // because a value present earlier in the list wins.
  EXPECT_EQ(
      TransactionMerge::proposedHeader(list),
      (TransactionMergeHeader{kDate, kPayee1, "bank", TransactionStatus::pending, std::nullopt}));
  // All three transactions use the same account and category, so both legs keep identifiers from
  // the first one. The comparison therefore does not depend on how new identifiers are made.
  EXPECT_EQ(TransactionMerge::mergedEntries(list), TransactionMerge::combinedEntries(list));

  // A header taken from another transaction: the survivor's identifier and
  // tax fields stay.
  const auto header = TransactionMergeHeader::fromTransaction(list[1]);
  const LedgerTransaction joined = TransactionMerge::merged(list, header);
  EXPECT_EQ(joined, TransactionMerge::merge(list, header));
  EXPECT_EQ(joined.id, kFirst);
  EXPECT_EQ(joined.invoiceDate, first.invoiceDate);
  EXPECT_EQ(joined.vatRate, 2100);
  EXPECT_EQ(joined.payeeID, kPayee1);

  EXPECT_NO_THROW(TransactionMerge::validate(list));
  // The error is caught rather than tested with EXPECT_THROW because its content matters too: the
  // count it carries must be 1. ADD_FAILURE covers the case where nothing is thrown.
  try {
    TransactionMerge::validate({first});
    ADD_FAILURE() << "one transaction was accepted";
  } catch (const TransactionMergeError& e) {
    EXPECT_EQ(e, TransactionMergeError(TransactionMergeError::TooFewMovements{1}));
  }
  try {
    // kThird is the last transaction in the list, so the refund link is compared with the ones
    // being joined, not just with the survivor.
    TransactionMerge::merged(
        list, {kDate, std::nullopt, std::nullopt, TransactionStatus::pending, kThird});
    ADD_FAILURE() << "a header refunding a joined transaction was accepted";
  } catch (const TransactionMergeError& e) {
    EXPECT_EQ(e, TransactionMergeError(TransactionMergeError::RefundsAMergedMovement{kThird}));
  }
}

// An absent value never counts as a difference. At least two present values must disagree.
TEST(TransactionMergeNames, ValuesDifferOnlyAmongPresentValues) {
  using F = TransactionMergeField;
  LedgerTransaction refunding = expense(kThird, 100);
  refunding.refundsTransactionID = kEarlier;
  LedgerTransaction cleared = expense(kThird, 100);
  cleared.status = TransactionStatus::cleared;

  struct Case {
    const char* name;
    std::vector<LedgerTransaction> list;
    F field;
    bool differ;
  };
  // With payees absent, kPayee1 and kPayee2, the answer is true although the first transaction has
  // none, so comparing everything with the first transaction alone would miss it. The two
  // spellings of the accented memo differ in bytes but are canonically equivalent in Unicode, so
  // they count as equal.
  const Case cases[] = {
      {"no payee at all", {expense(kFirst, 1), expense(kSecond, 1)}, F::payee, false},
      {"only the second has a payee",
       {expense(kFirst, 1), expense(kSecond, 1, kPayee1)},
       F::payee,
       false},
      {"two payees after an absent one",
       {expense(kFirst, 1), expense(kSecond, 1, kPayee1), expense(kThird, 1, kPayee2)},
       F::payee,
       true},
      {"two memos", {expense(kFirst, 1, {}, "a"), expense(kSecond, 1, {}, "b")}, F::memo, true},
      {"canonically equivalent memos",
       {expense(kFirst, 1, {}, "caf\u00e9"), expense(kSecond, 1, {}, "cafe\u0301")},
       F::memo,
       false},
      {"one refund link", {expense(kFirst, 1), refunding}, F::refund, false},
      {"a later status", {expense(kFirst, 1), expense(kSecond, 1), cleared}, F::status, true},
      {"same date", {expense(kFirst, 1), expense(kSecond, 1)}, F::date, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TransactionMerge::valuesDiffer(c.list, c.field), c.differ) << c.name;
}

}  // namespace
}  // namespace merge_names_test
}  // namespace coffer
