/*
 * Checks how receipts and their lines are stored for a transaction, and which writes are refused
 * because the lines would no longer fit its entries. Each test builds its own PaperSpace, which
 * pairs a database with a repository, so no rows carry over between tests. A test seeds an
 * expense, puts lines on it through replaceLines or the repository, and then reads back both
 * through the repository and through plain SQL. Refusals are compared as whole error values, and
 * row counts or reads after them show that nothing was half written.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/money/money.h"
#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_receipt_repository.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/receipt_space.h"

namespace coffer {
namespace receipts_of_transaction_test {
namespace {

using testing::ReceiptSpace;
using testing::thrownFailure;
using Lines = std::vector<ReceiptLineItem>;

// The database belongs to the base, which is built before this member and destroyed after it, so
// the repository can be made from it here.
struct PaperSpace : ReceiptSpace {
  SqlReceiptRepository repository{database};

  // The defaults fit an expense of 3000 in EUR, so a call names just what differs. The blanks
  // around the shop name matter: the stored receipt is expected to read back as "Shop".
  static Receipt paper(const LedgerTransaction& t, std::int64_t minor = 3000,
                       const char* currency = "EUR", std::optional<Uuid> account = std::nullopt) {
    return Receipt(Uuid::random(), t.id, " Shop ", Money(minor, CurrencyCode(currency)),
                   CalendarDate{2025, 3, 14}, account, R"([[{"text":"MILK"}]])");
  }

  // replaceLines takes the connection of a write that is already open, so the whole list goes in
  // as one write.
  void store(const Lines& lines, const Uuid& transaction) {
    write([&](Connection& db) { SqlReceiptRepository::replaceLines(db, lines, transaction); });
  }

  // Reads the column itself, so a test does not rely on the repository to check the repository.
  // The result is the text "NULL" for a line without a receipt, and also for a line that has left
  // the table.
  std::string receiptOf(const Uuid& line) {
    return text("SELECT receiptId FROM receiptLineItem WHERE id = '" + line.uuidString() + "'");
  }
};

TEST(SqlReceiptRepository, ReceiptsTakeTheNextPositionAndFreeLines) {
  PaperSpace space;
  const auto t = space.expense({{space.a.id, 3000}});
  const auto other = space.expense({{space.a.id, 500}});
  // 2000 and 1000 together make up the 3000 of the expense, so the list balances as a whole.
  const Lines lines{ReceiptSpace::line(t, space.a.id, 2000, "Wine"),
                    ReceiptSpace::line(t, space.a.id, 1000, "Bread")};
  const ReceiptLineItem foreign = ReceiptSpace::line(other, space.a.id, 500);
  space.store(lines, t.id);
  space.store({foreign}, other.id);

  const Receipt first = PaperSpace::paper(t);
  // The lower-case "eur" must be accepted against the transaction's EUR, and the account passes
  // because the expense has an entry on it.
  const Receipt second = PaperSpace::paper(t, 3000, "eur", space.account.id);
  const Receipt third = PaperSpace::paper(t);
  // Of the three ids just the first may be attached. The foreign line belongs to another
  // transaction and the random id matches no row; both are passed over without an error.
  space.repository.addReceipt(first, {lines[0].id, foreign.id, Uuid::random()});
  // A line already on a receipt stays there.
  space.repository.addReceipt(second, {lines[0].id, lines[1].id});
  space.repository.addReceipt(third, {});

  EXPECT_EQ(space.receiptOf(lines[0].id), first.id.uuidString());
  EXPECT_EQ(space.receiptOf(lines[1].id), second.id.uuidString());
  EXPECT_EQ(space.receiptOf(foreign.id), "NULL");
  // Receipts come back in the order they were added, which is the order of their positions.
  EXPECT_EQ(space.repository.receipts(t.id), (std::vector<Receipt>{first, second, third}));
  EXPECT_EQ(space.repository.receipts(t.id).at(0).merchantText, "Shop");

  Lines onSecond{lines[1]};
  onSecond[0].receiptID = second.id;
  EXPECT_EQ(space.repository.lines(second.id), onSecond);
  const auto byReceipt = space.repository.linesByReceipt(t.id);
  // The map has a key for each receipt of the transaction, so the third appears with an empty
  // list. A transaction whose line is on no receipt gives an empty map.
  EXPECT_EQ(byReceipt.size(), 3u);
  EXPECT_EQ(byReceipt.at(second.id), onSecond);
  EXPECT_EQ(byReceipt.at(third.id), Lines{});
  EXPECT_TRUE(space.repository.linesByReceipt(other.id).empty());

  // Positions 0, 1, 2; deleting 2 leaves a place for the next one.
  space.repository.deleteReceipt(third.id);
  // The third receipt held no lines, so deleting it could not upset the balance. Positions 0 and 1
  // remain, and the next receipt takes 2 again.
  const Receipt fourth = PaperSpace::paper(t);
  space.repository.addReceipt(fourth, {});
  EXPECT_EQ(space.text("SELECT group_concat(sortOrder) FROM (SELECT sortOrder FROM receipt "
                       "ORDER BY sortOrder)"),
            "0,1,2");
  EXPECT_EQ(space.repository.receipts(t.id).back(), fourth);
}

TEST(SqlReceiptRepository, AReceiptMustFitItsTransaction) {
  PaperSpace space;
  const auto t = space.expense({{space.a.id, 3000}});
  // A transaction with no entries has neither a currency nor an account that a receipt could be
  // compared with.
  LedgerTransaction empty;
  empty.id = Uuid::random();
  empty.date = CalendarDate{2025, 3, 1};
  space.write([&](Connection& db) { testing::seedTransaction(db, empty); });

  // The error names the receipt's currency first and the transaction's second.
  EXPECT_EQ(thrownFailure<ReceiptLineError>(
                [&] { space.repository.addReceipt(PaperSpace::paper(t, 3000, "USD"), {}); }),
            ReceiptLineError(
                ReceiptLineError::CurrencyMismatch{CurrencyCode("USD"), CurrencyCode("EUR")}));
  const Uuid stranger = Uuid::random();
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              space.repository.addReceipt(PaperSpace::paper(t, 3000, "EUR", stranger), {});
            }),
            CofferDBError(CofferDBError::UnknownAccount{stranger}));
  const Receipt lost = PaperSpace::paper(t);
  // Reuses the id and total of a receipt that was never stored, so the unknown transaction is what
  // is left to refuse. The optional fields are all empty.
  const Receipt nowhere(lost.id, Uuid::random(), std::nullopt, lost.printedTotal, std::nullopt,
                        std::nullopt, std::nullopt);
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.addReceipt(nowhere, {}); }),
            CofferDBError(CofferDBError::UnknownTransaction{nowhere.transactionID}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receipt"), 0);

  // Without entries any currency goes, but no account.
  space.repository.addReceipt(PaperSpace::paper(empty, 100, "JPY"), {});
  // This account does exist, yet it is refused as unknown, because no entry of this transaction is
  // on it. The JPY receipt stored before stays the single row.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              space.repository.addReceipt(PaperSpace::paper(empty, 100, "JPY", space.account.id),
                                          {});
            }),
            CofferDBError(CofferDBError::UnknownAccount{space.account.id}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receipt"), 1);
}

TEST(SqlReceiptRepository, SavedReceiptsAppendBalancedLines) {
  PaperSpace space;
  const auto t = space.expense({{space.a.id, 3000}, {space.b.id, 800}});
  // A line that falls short alone, as an older version stored it.
  const Uuid stored = space.write([&](Connection& db) {
    return testing::seedReceiptLine(db, t.id, space.a.id,
                                    {.text = "Milk", .quantityMilli = 1000, .total = 1000});
  });

  const Receipt receipt = PaperSpace::paper(t, 2800);
  // With the stored 1000, the new 2000 fills the first entry's 3000, and 800 fills the second. The
  // receipt's total of 2800 covers just its own two lines.
  Lines lines{ReceiptSpace::line(t, space.a.id, 2000, "Cheese"),
              ReceiptSpace::line(t, space.b.id, 800, "Soap")};
  lines[0].quantityUnit = PackageUnit::kilogram;

  // Checks before the write, then the balance of old and new lines together.
  Lines blank = lines;
  blank[1].rawText = " ";
  EXPECT_EQ(thrownFailure<ReceiptLineError>([&] { space.repository.saveReceipt(receipt, blank); }),
            ReceiptLineError(ReceiptLineError::EmptyText{}));
  Lines stray = lines;
  // The stray id is one that no transaction has, and the error carries the line's id, not the
  // receipt's.
  stray[1].transactionID = Uuid::random();
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.saveReceipt(receipt, stray); }),
            CofferDBError(CofferDBError::UnknownTransaction{stray[1].transactionID}));
  Lines short_ = lines;
  // 700 against an entry of 800 leaves 100 uncovered, which is the amount in the error.
  short_[1].lineTotal = Money(700, CurrencyCode("EUR"));
  EXPECT_EQ(thrownFailure<ReceiptLineError>([&] { space.repository.saveReceipt(receipt, short_); }),
            ReceiptLineError(ReceiptLineError::UnbalancedCategory{space.b.id, 100}));
  // The one line left is the seeded one, so none of the three refused saves left a receipt or a
  // line behind.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receipt"), 0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receiptLineItem"), 1);

  space.repository.saveReceipt(receipt, lines);
  Lines onReceipt = lines;
  // The lines were passed without this receipt's id; saving fills it in, so the expected copies
  // need it too.
  for (ReceiptLineItem& line : onReceipt) line.receiptID = receipt.id;
  EXPECT_EQ(space.repository.lines(receipt.id), onReceipt);
  EXPECT_EQ(space.text("SELECT group_concat(sortOrder) FROM (SELECT sortOrder FROM "
                       "receiptLineItem ORDER BY sortOrder)"),
            "0,1,2");
  // The older line takes part in the balance but is not pulled onto the new receipt.
  EXPECT_EQ(space.receiptOf(stored), "NULL");
}

TEST(SqlReceiptRepository, DeletingAReceiptKeepsTheRestBalanced) {
  PaperSpace space;
  const auto t = space.expense({{space.a.id, 3000}});
  const Lines lines{ReceiptSpace::line(t, space.a.id, 2000, "Wine"),
                    ReceiptSpace::line(t, space.a.id, 1000, "Bread")};
  space.store(lines, t.id);
  const Receipt first = PaperSpace::paper(t, 2000);
  const Receipt second = PaperSpace::paper(t, 1000);
  space.repository.addReceipt(first, {lines[0].id});
  space.repository.addReceipt(second, {lines[1].id});

  // Deleting a receipt deletes its lines. Without the 2000 line just 1000 of 3000 would be
  // covered, so the delete is refused with the missing 2000.
  EXPECT_EQ(thrownFailure<ReceiptLineError>([&] { space.repository.deleteReceipt(first.id); }),
            ReceiptLineError(ReceiptLineError::UnbalancedCategory{space.a.id, 2000}));
  const Uuid missing = Uuid::random();
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.deleteReceipt(missing); }),
            CofferDBError(CofferDBError::NotFound{"receipt", missing}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receipt"), 2);

  // The only receipt holding every line goes with its lines.
  const auto single = space.expense({{space.b.id, 400}});
  const ReceiptLineItem soap = ReceiptSpace::line(single, space.b.id, 400, "Soap");
  space.store({soap}, single.id);
  const Receipt only = PaperSpace::paper(single, 400);
  space.repository.addReceipt(only, {soap.id});
  // No lines at all is a valid state, unlike a list that falls short, so this delete goes through
  // where the one above did not.
  space.repository.deleteReceipt(only.id);
  EXPECT_TRUE(space.repository.receipts(single.id).empty());
  EXPECT_EQ(space.receiptOf(soap.id), "NULL");
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receiptLineItem WHERE transactionId = '" +
                        single.id.uuidString() + "'"),
            0);
  // The account side and the category side of the expense both remain; deleting a receipt does not
  // touch the entries.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM entry WHERE transactionId = '" +
                        single.id.uuidString() + "'"),
            2);
}

TEST(SqlReceiptRepository, AReconciledTransactionTakesNoReceiptWrite) {
  PaperSpace space;
  const auto t = space.expense({{space.a.id, 3000}});
  const ReceiptLineItem line = ReceiptSpace::line(t, space.a.id, 3000);
  space.store({line}, t.id);
  const Receipt kept = PaperSpace::paper(t);
  space.repository.addReceipt(kept, {line.id});
  // Set by SQL after the receipt is in place, because the lock would refuse the receipt
  // afterwards.
  space.write(
      [](Connection& db) { db.exec("UPDATE ledgerTransaction SET status = 'reconciled'"); });

  const CofferDBError locked(CofferDBError::TransactionLocked{t.id});
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] { space.repository.addReceipt(PaperSpace::paper(t), {}); }),
      locked);
  // A total of 0 agrees with an empty line list, which leaves the lock as the reason to refuse.
  EXPECT_EQ(thrownFailure<CofferDBError>(
                [&] { space.repository.saveReceipt(PaperSpace::paper(t, 0), {}); }),
            locked);
  // The receipt holds the only line, a delete that an unlocked transaction allows.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.deleteReceipt(kept.id); }), locked);
  EXPECT_EQ(space.repository.receipts(t.id), std::vector<Receipt>{kept});
  EXPECT_EQ(space.receiptOf(line.id), kept.id.uuidString());
}

TEST(SqlReceiptRepository, AnUnreadableReceiptFailsTheRead) {
  PaperSpace space;
  const auto t = space.expense({{space.a.id, 3000}});
  const Receipt receipt = PaperSpace::paper(t);
  space.repository.addReceipt(receipt, {});
  // February has no day 30, so the text has the shape of a date but cannot be read as one. The
  // error names table, row and column.
  space.write([](Connection& db) { db.exec("UPDATE receipt SET printedDate = '2025-02-30'"); });
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] { space.repository.receipts(t.id); }),
      CofferDBError(CofferDBError::CorruptRow{"receipt", receipt.id.uuidString(), "printedDate"}));
  // Reading the lines by receipt fails too, instead of leaving the damaged receipt out. Any
  // CofferDBError passes here.
  EXPECT_TRUE(thrownFailure<CofferDBError>([&] { space.repository.linesByReceipt(t.id); }));
}

}  // namespace
}  // namespace receipts_of_transaction_test
}  // namespace coffer
