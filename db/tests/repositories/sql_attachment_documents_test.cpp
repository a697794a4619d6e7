/*
 * Checks the list of documents that the attachment repository gives, first against orders and
 * values written out by hand, then against a second computation of the same list. That second one,
 * documentsFromTheGroupedTotals, adds up the entries in a single grouped statement and joins the
 * documents to their transactions. The repository answers from rows that triggers keep in
 * documentTransaction and looks the entries up when those rows are in doubt, a path that lookedUp
 * forces. outcomeOf turns a read into either its list or the text of its failure, so errors are
 * compared as strictly as results. The later tests change or damage stored rows and compare the
 * reads again.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/support/checked_int.h"
#include "db/records/reference_records.h"
#include "db/repositories/sql_attachment_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/schema/schema.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_attachment_documents_test {
namespace {

// A fixed day, so that which documents have ended does not depend on when the tests run.
const CalendarDate kToday{2025, 6, 10};

// A ledger with three accounts, two categories and a payee already stored, so that transactions
// can refer to them. The repository is built from the database of the base class, which is
// constructed first.
struct Space : testing::TestSpace {
  SqlAttachmentRepository repository{database};
  Account checking = testing::makeAccount("Checking");
  Account savings = testing::makeAccount("Savings");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category food = testing::makeCategory("Food");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);
  Payee shop{.id = Uuid::random(), .name = "Corner Shop"};

  Space() : TestSpace(37) {
    write([&](Connection& db) {
      for (const Account* a : {&checking, &savings, &dollars}) testing::seedAccount(db, *a);
      testing::seedCategory(db, food);
      testing::seedCategory(db, salary);
      testing::seedPayee(db, shop);
    });
  }

  // Returns the transaction it stored, so a test can build, store and keep it in one expression.
  LedgerTransaction store(LedgerTransaction t) {
    write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t;
  }
  // Spends `minor` (a positive amount) on food.
  LedgerTransaction expense(std::int64_t minor, CalendarDate date = {2025, 5, 1}) {
    // The checking side gets the negative amount and the food side the positive one. The amount
    // shown for a document is the category side with its sign turned, so 100 spent is listed as
    // -100.
    return store(testing::makeCategorised(checking.id, food.id, -minor, date));
  }

  // Stores an attachment without any file behind it. Only the document kind gets details, so title
  // and expiry are ignored for a receipt.
  TransactionAttachment attach(const LedgerTransaction& t, AttachmentKind kind,
                               std::optional<CalendarDate> expires = std::nullopt,
                               const char* title = "Paper") {
    TransactionAttachment a{.id = Uuid::random(), .transactionID = t.id, .kind = kind};
    a.fileName = TransactionAttachment::newFileName(a.id, AttachmentFileType::pdf);
    if (kind == AttachmentKind::document)
      a.document = DocumentDetails::make(DocumentKind::warranty, title, expires);
    repository.add(a);
    return a;
  }

  // Reads the whole list anew on each call, so a change made just before is seen. Empty means that
  // the attachment is not listed.
  std::optional<DocumentEntry> entryOf(const TransactionAttachment& a) {
    for (DocumentEntry& e : repository.documents(kToday))
      if (e.attachment.id == a.id) return e;
    return std::nullopt;
  }
};

// The list as one grouped statement for every document's totals, then the
// documents joined with their live transactions, would give it.
std::vector<DocumentEntry> documentsFromTheGroupedTotals(Connection& db) {
  // Holds one pair of currency and sum per currency, under the transaction's id. A transaction
  // with sides in EUR and USD therefore has two pairs.
  std::unordered_map<std::string, std::vector<std::pair<std::string, std::int64_t>>> totals;
  // Only category sides count, so a transfer has no total at all. The statement runs to its end
  // before a document is read, and it does not look at deletedAt. A sum beyond 64 bits thus fails
  // the list ahead of an unreadable row, even when its transaction is in the trash.
  Statement summed = db.prepare(
      "SELECT e.transactionId, e.currency, SUM(e.amountMinor) FROM entry e\n"
      "WHERE e.categoryId IS NOT NULL AND e.transactionId IN (\n"
      "  SELECT transactionId FROM transactionAttachment WHERE kind = 'document')\n"
      "GROUP BY e.transactionId, e.currency");
  while (summed.step()) totals[summed.text(0)].emplace_back(summed.text(1), summed.int64(2));
  // Rows are read in rowid order, so when several are damaged the earliest stored one decides the
  // error. The left join keeps documents without a payee, and no condition on the payee's
  // deletedAt means that a deleted one still gives its name.
  Statement listed = db.prepare(
      "SELECT a.*, t.date AS d, t.memo AS m, p.name AS n FROM transactionAttachment a\n"
      "JOIN ledgerTransaction t ON t.id = a.transactionId\n"
      "LEFT JOIN payee p ON p.id = t.payeeId\n"
      "WHERE a.kind = 'document' AND t.deletedAt IS NULL ORDER BY a.rowid");
  std::vector<DocumentEntry> entries;
  while (listed.step()) {
    const AttachmentRecord record = AttachmentRecord::fromRow(listed);
    const auto date = CalendarDate::fromISOString(listed.text(listed.columnIndex("d")));
    // A date that cannot be read drops the document quietly, while an attachment that cannot be
    // read makes the whole list fail.
    if (!date) continue;
    std::optional<Money> amount;
    const auto found = totals.find(record.transactionId);
    // There is an amount only when the category sides share one currency. The negation is checked
    // because the lowest 64-bit value has no positive counterpart; such a document is listed
    // without an amount.
    if (found != totals.end() && found->second.size() == 1)
      if (auto negated = checkedNegate(found->second.front().second))
        amount = Money(*negated, CurrencyCode(found->second.front().first));
    entries.push_back({.attachment = record.toModel(),
                       .date = *date,
                       .payeeName = listed.optionalText(listed.columnIndex("n")),
                       .memo = listed.optionalText(listed.columnIndex("m")),
                       .amount = amount});
  }
  std::sort(entries.begin(), entries.end(), [](const DocumentEntry& a, const DocumentEntry& b) {
    return DocumentEntry::comesBefore(a, b, kToday);
  });
  return entries;
}

// What a read gave: its list, or the type and text of what it threw.
struct Outcome {
  // One of the two stays empty: the list after a failure, the failure text after success.
  std::vector<DocumentEntry> list;
  std::string failure;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <class Read>
Outcome outcomeOf(Read&& read) {
  try {
    return {read(), {}};
  } catch (const std::exception& error) {
    // typeid on the reference gives the type actually thrown, so two error types with the same
    // message still count as different outcomes.
    return {{}, std::string(typeid(error).name()) + ": " + error.what()};
  }
}

TEST(SqlAttachmentDocuments, ListsDocumentsInDocumentOrder) {
  Space space;
  EXPECT_TRUE(space.repository.documents(kToday).empty());

  auto older = space.expense(100, {2024, 1, 1});
  auto newer = space.expense(200, {2025, 1, 1});
  // With today at 10 June the order is: documents still running by their end, then those that have
  // ended, then those without an end. One that ends today is still running. Of the two that end
  // tomorrow, the one on the newer transaction comes first.
  auto endsTomorrow = space.attach(older, AttachmentKind::document, CalendarDate{2025, 6, 11});
  auto endsToday = space.attach(older, AttachmentKind::document, kToday);
  auto open = space.attach(older, AttachmentKind::document);
  auto ended = space.attach(newer, AttachmentKind::document, CalendarDate{2025, 6, 9});
  auto sameEndNewer = space.attach(newer, AttachmentKind::document, CalendarDate{2025, 6, 11});
  // A receipt is no document and must not show up in the list.
  space.attach(newer, AttachmentKind::receipt);

  std::vector<Uuid> order;
  for (const DocumentEntry& e : space.repository.documents(kToday)) order.push_back(e.id());
  EXPECT_EQ(order,
            (std::vector{endsToday.id, sameEndNewer.id, endsTomorrow.id, ended.id, open.id}));
}

TEST(SqlAttachmentDocuments, AmountsPayeesAndMemos) {
  Space space;
  auto spent = testing::makeCategorised(space.checking.id, space.food.id, -1250, {2025, 5, 2});
  spent.payeeID = space.shop.id;
  spent.memo = "Groceries";
  space.store(spent);
  auto earned = space.store(
      testing::makeCategorised(space.checking.id, space.salary.id, 300000, {2025, 5, 3}));
  auto moved =
      space.store(testing::makeTransfer(space.checking.id, space.savings.id, 5000, {2025, 5, 4}));
  // Each currency balances by itself, -100 and 100 in EUR, -200 and 200 in USD. With category
  // sides in two currencies no single amount can stand for the transaction, so none is given.
  LedgerTransaction mixed;
  mixed.id = Uuid::random();
  mixed.date = {2025, 5, 5};
  mixed.entries = {testing::makeEntry(space.checking.id, -100, "EUR"),
                   testing::makeEntry(space.checking.id, 100, "EUR", space.food.id),
                   testing::makeEntry(space.dollars.id, -200, "USD"),
                   testing::makeEntry(space.dollars.id, 200, "usd", space.food.id)};
  space.store(mixed);

  // Both documents show the full -1250; the amount belongs to the transaction and is not divided
  // between them.
  auto first = space.attach(spent, AttachmentKind::document);
  auto second = space.attach(spent, AttachmentKind::document);
  space.attach(spent, AttachmentKind::receipt);
  auto income = space.attach(earned, AttachmentKind::document);
  auto transfer = space.attach(moved, AttachmentKind::document);
  auto twoCurrencies = space.attach(mixed, AttachmentKind::document);

  const Money minus1250(-1250, CurrencyCode("EUR"));
  auto e1 = space.entryOf(first);
  ASSERT_TRUE(e1);
  EXPECT_EQ(e1->amount, minus1250);
  EXPECT_EQ(e1->payeeName, "Corner Shop");
  EXPECT_EQ(e1->memo, "Groceries");
  EXPECT_EQ(e1->date, (CalendarDate{2025, 5, 2}));
  EXPECT_EQ(e1->attachment, first);
  EXPECT_EQ(space.entryOf(second)->amount, minus1250);
  EXPECT_EQ(space.entryOf(income)->amount, Money(300000, CurrencyCode("EUR")));
  EXPECT_EQ(space.entryOf(income)->payeeName, std::nullopt);
  // Neither side of a transfer has a category, so there is nothing to add up.
  EXPECT_EQ(space.entryOf(transfer)->amount, std::nullopt);
  EXPECT_EQ(space.entryOf(twoCurrencies)->amount, std::nullopt);
  EXPECT_EQ(space.repository.documents(kToday).size(), 5u);

  // A deleted payee still names the transaction.
  space.write(
      [&](Connection& db) { db.exec("UPDATE payee SET deletedAt = '2025-01-01 00:00:00.000'"); });
  EXPECT_EQ(space.entryOf(first)->payeeName, "Corner Shop");
}

TEST(SqlAttachmentDocuments, TrashedTransactionsAndBadDatesAreLeftOut) {
  Space space;
  auto kept = space.expense(100);
  auto trashed = space.expense(200);
  auto badDate = space.expense(300);
  auto shown = space.attach(kept, AttachmentKind::document);
  auto hidden = space.attach(trashed, AttachmentKind::document);
  space.attach(badDate, AttachmentKind::document);
  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET deletedAt = updatedAt WHERE id = ?")
        .bind(1, trashed.id.uuidString())
        .run();
    // The text has the form of a date, but February has no 30th day, so it does not parse and the
    // document is left out without an error.
    db.prepare("UPDATE ledgerTransaction SET date = '2025-02-30' WHERE id = ?")
        .bind(1, badDate.id.uuidString())
        .run();
  });
  auto list = space.repository.documents(kToday);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id(), shown.id);
  // The trashed transaction's document row stays.
  EXPECT_EQ(space.repository.attachment(hidden.id), hidden);
}

TEST(SqlAttachmentDocuments, AnUnreadableDocumentRowFailsTheList) {
  Space space;
  auto t = space.expense(100);
  space.attach(t, AttachmentKind::document);
  // The slash in the file name makes the row unreadable as an attachment. The error reaches the
  // caller instead of the list coming back shorter.
  space.write(
      [&](Connection& db) { db.exec("UPDATE transactionAttachment SET fileName = 'a/b.pdf'"); });
  EXPECT_THROW(space.repository.documents(kToday), AttachmentError);
}

// Awkward totals, payees and dates, then damaged rows one at a time: the
// list and its failures match the grouped read's after each change.
TEST(SqlAttachmentDocuments, EachDocumentSummedAloneGivesWhatTheGroupedTotalsGive) {
  Space space;
  const auto expected = [&] {
    return outcomeOf([&] { return space.read(documentsFromTheGroupedTotals); });
  };
  const auto listed = [&] { return outcomeOf([&] { return space.repository.documents(kToday); }); };
  // Each statement takes one parameter, the id. Going through SQL allows values that the model
  // types would not let a test store.
  const auto exec = [&](const std::string& sql, const Uuid& id) {
    space.write([&](Connection& db) { db.prepare(sql).bind(1, id.uuidString()).run(); });
  };
  // Builds a transaction whose category part is split into 100 and 200. With EUR as the second
  // currency the sum is 300 and the amount -300; with another currency there are two sums and no
  // amount.
  const auto split = [&](const char* second) {
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = {2025, 4, 1};
    t.entries = {testing::makeEntry(space.checking.id, -300, "EUR"),
                 testing::makeEntry(space.checking.id, 100, "EUR", space.food.id),
                 testing::makeEntry(space.checking.id, 200, second, space.food.id)};
    return space.store(t);
  };

  // The first document's transaction has the highest id and the next one's
  // the lowest, so an order of ids is not the order of rows.
  auto paid = testing::makeCategorised(space.checking.id, space.food.id, -990, {2025, 3, 1});
  paid.id = *Uuid::parse("FFFFFFFF-FFFF-4FFF-BFFF-FFFFFFFFFFFF");
  paid.payeeID = space.shop.id;
  paid.memo = "Fridge";
  space.store(paid);
  auto unknownPayee = testing::makeCategorised(space.checking.id, space.food.id, -10, {2025, 3, 2});
  unknownPayee.id = *Uuid::parse("00000000-0000-4000-8000-000000000001");
  space.store(unknownPayee);
  auto euros = split("EUR");
  auto mixed = split("usd");
  auto moved =
      space.store(testing::makeTransfer(space.checking.id, space.savings.id, 5000, {2025, 5, 4}));
  auto fractional = split("EUR");
  auto lowest = split("EUR");
  auto overflowing = split("EUR");
  auto trashed = space.expense(20);
  auto badDate = space.expense(30);
  // paid appears twice, so two documents share one transaction. The common expiry date leaves the
  // order to the later criteria of the comparison.
  for (const auto* t : {&paid, &paid, &unknownPayee, &euros, &mixed, &moved, &fractional, &lowest,
                        &overflowing, &trashed, &badDate})
    space.attach(*t, AttachmentKind::document, CalendarDate{2025, 7, 1});
  space.attach(euros, AttachmentKind::receipt);
  exec("UPDATE ledgerTransaction SET payeeId = NULL WHERE id = ?", unknownPayee.id);
  // SQLite keeps 12.75 as a real, so the sum of this transaction becomes 112.75. Both reads must
  // turn it into the same amount.
  exec("UPDATE entry SET amountMinor = 12.75 WHERE transactionId = ? AND amountMinor = 200",
       fractional.id);
  // Together with the zero set next, the sum is exactly the lowest 64-bit value. It can be added
  // up but not negated, so the document stays in the list without an amount.
  exec(
      "UPDATE entry SET amountMinor = -9223372036854775807 - 1 WHERE transactionId = ? AND "
      "amountMinor = 200",
      lowest.id);
  exec("UPDATE entry SET amountMinor = 0 WHERE transactionId = ? AND amountMinor = 100", lowest.id);
  exec("UPDATE ledgerTransaction SET deletedAt = updatedAt WHERE id = ?", trashed.id);
  exec("UPDATE ledgerTransaction SET date = 'soon' WHERE id = ?", badDate.id);

  const Outcome plain = expected();
  ASSERT_EQ(plain.failure, "");
  // Eleven documents were attached. The trashed transaction and the one with the unreadable date
  // take away one each.
  EXPECT_EQ(plain.list.size(), 9u);
  EXPECT_EQ(listed(), plain);

  // A sum out of range, in a live transaction and then in a trashed one,
  // fails the list before an earlier row that does not read.
  const std::string maxAmount = std::to_string(std::numeric_limits<std::int64_t>::max());
  // Both category sides get the largest value, so their sum no longer fits and SQLite reports an
  // overflow.
  exec("UPDATE entry SET amountMinor = " + maxAmount +
           " WHERE transactionId = ? AND categoryId IS NOT NULL",
       overflowing.id);
  // Row 1 is the first document of paid. It is damaged now but must not show yet, since the
  // overflow is met earlier.
  space.write([](Connection& db) {
    db.exec("UPDATE transactionAttachment SET fileName = 'x/y.pdf' WHERE rowid = 1");
  });
  const Outcome overflow = expected();
  EXPECT_NE(overflow.failure, "");
  EXPECT_EQ(listed(), overflow);
  // Trashing the transaction hides its document, yet the sum still covers it, so the failure has
  // to stay exactly the same.
  exec("UPDATE ledgerTransaction SET deletedAt = updatedAt WHERE id = ?", overflowing.id);
  EXPECT_EQ(expected(), overflow);
  EXPECT_EQ(listed(), overflow);

  // Without it, the first row that does not read fails the list.
  exec("UPDATE entry SET amountMinor = 1 WHERE transactionId = ?", overflowing.id);
  // Rows 1 and 3 are damaged now. In row order the bad file name is met first; a read in order of
  // transaction ids would meet this one first, since its transaction has the lowest id, and would
  // fail with another error.
  exec("UPDATE transactionAttachment SET id = 'not an id' WHERE transactionId = ?",
       unknownPayee.id);
  const Outcome damaged = expected();
  EXPECT_NE(damaged.failure, "");
  EXPECT_NE(damaged, overflow);
  EXPECT_EQ(listed(), damaged);
}

// The list read with the kept rows doubted, so that each document's
// transaction and entries are looked up.
Outcome lookedUp(Space& space) {
  // Turned off before the extra row goes in, because that row belongs to no transaction and would
  // not match any totals computed anew.
  space.checksKeptTotals = false;
  space.write([](Connection& db) {
    db.exec(
        "INSERT INTO documentTransaction VALUES ('~doubt', NULL, NULL, NULL, 0, 0, NULL, "
        "NULL, 0)");
  });
  // outcomeOf catches what the read throws, so the extra row is removed and the check turned on
  // again after a failure as well.
  Outcome outcome = outcomeOf([&] { return space.repository.documents(kToday); });
  space.write([](Connection& db) {
    db.exec("DELETE FROM documentTransaction WHERE transactionId = '~doubt'");
  });
  space.checksKeptTotals = true;
  return outcome;
}

TEST(SqlAttachmentDocuments, KeptTransactionsFollowEveryKindOfChange) {
  Space space;
  SqlTransactionRepository transactions(space.database);
  const auto sql = [&](const std::string& text) {
    space.write([&](Connection& db) { db.exec(text); });
  };
  const auto quoted = [](const Uuid& id) { return "'" + id.uuidString() + "'"; };
  LedgerTransaction paid =
      testing::makeCategorised(space.checking.id, space.food.id, -990, {2025, 3, 1});
  paid.payeeID = space.shop.id;
  paid.memo = "Fridge";
  transactions.save(paid);
  const LedgerTransaction other = space.expense(40, {2025, 2, 2});
  const LedgerTransaction plain = space.expense(15, {2025, 2, 3});
  // Loads the transaction afresh each time, because steps in between change it by SQL and saving
  // an old copy would undo them.
  auto edit = [&](const std::function<void(LedgerTransaction&)>& change) {
    LedgerTransaction t = *transactions.transaction(paid.id);
    change(t);
    transactions.save(t);
  };
  // Set by the first step and used by those that move and remove the document. trashed is handed
  // from the trash step to the restore step in the same way.
  std::optional<TransactionAttachment> document;
  std::optional<TrashedTransaction> trashed;

  // The steps form one sequence: each starts from what the ones before it left, so they can be
  // neither reordered nor run alone.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"a document added", [&] { document = space.attach(paid, AttachmentKind::document); }},
      {"a receipt added elsewhere", [&] { space.attach(other, AttachmentKind::receipt); }},
      {"a second document on the same transaction",
       [&] { space.attach(paid, AttachmentKind::document); }},
      {"filled by the migration from existing rows",
       [&] {
         // Table and triggers are dropped together so that the migration can create them again.
         // The rows then come from its own fill, not from triggers that fired earlier.
         sql("DROP TABLE documentTransaction;"
             "DROP TRIGGER documentTransaction_attachmentInsert;"
             "DROP TRIGGER documentTransaction_attachmentDelete;"
             "DROP TRIGGER documentTransaction_attachmentUpdate;"
             "DROP TRIGGER documentTransaction_transactionInsert;"
             "DROP TRIGGER documentTransaction_transactionDelete;"
             "DROP TRIGGER documentTransaction_transactionUpdate;"
             "DROP TRIGGER documentTransaction_entryInsert;"
             "DROP TRIGGER documentTransaction_entryDelete;"
             "DROP TRIGGER documentTransaction_entryUpdate;");
         space.write([](Connection& db) { schema::v054_documentTransactions(db); });
       }},
      {"memo edited", [&] { edit([](LedgerTransaction& t) { t.memo = "Fridge, the big one"; }); }},
      {"date and amount edited",
       [&] {
         // Both sides move by 10, from 990 to 1000, so the transaction still balances when it is
         // saved.
         edit([](LedgerTransaction& t) {
           t.date = {2025, 3, 9};
           t.entries[0].amount.minorUnits -= 10;
           t.entries[1].amount.minorUnits += 10;
         });
       }},
      {"a second category side in another currency",
       [&] {
         // The category side of 1000 becomes 900 plus 100 for salary. The second part is saved in
         // EUR, which keeps the transaction balanced, and only then set to USD by SQL. With two
         // currencies the document loses its amount.
         edit([&](LedgerTransaction& t) {
           t.entries[1].amount.minorUnits -= 100;
           t.entries.push_back(testing::makeEntry(space.checking.id, 100, "EUR", space.salary.id));
         });
         sql("UPDATE entry SET currency = 'USD' WHERE categoryId = " + quoted(space.salary.id) +
             " AND transactionId = " + quoted(paid.id));
       }},
      {"the currency set back and the part taken away",
       [&] {
         // The currency goes back first, so that the reloaded parts can be joined in one currency:
         // 900 and 100 make 1000 again.
         sql("UPDATE entry SET currency = 'EUR' WHERE transactionId = " + quoted(paid.id));
         edit([](LedgerTransaction& t) {
           t.entries[1].amount.minorUnits += t.entries[2].amount.minorUnits;
           t.entries.pop_back();
         });
       }},
      {"its category side turned into an account side",
       [&] {
         // Without a category on either side the transaction reads like a transfer, and the
         // document has no amount.
         sql("UPDATE entry SET categoryId = NULL WHERE categoryId IS NOT NULL AND transactionId "
             "= " +
             quoted(paid.id));
       }},
      {"and back",
       [&] {
         // The positive side is the one that lost its category, so the sign is enough to find it
         // again.
         sql("UPDATE entry SET categoryId = " + quoted(space.food.id) +
             " WHERE amountMinor > 0 AND transactionId = " + quoted(paid.id));
       }},
      {"its payee deleted", [&] { sql("DELETE FROM payee WHERE id = " + quoted(space.shop.id)); }},
      {"trashed", [&] { trashed = transactions.trashTransaction(paid.id); }},
      {"restored", [&] { transactions.restoreTrashed(*trashed); }},
      {"a receipt turned into a document",
       [&] {
         sql("UPDATE transactionAttachment SET kind = 'document', documentKind = 'other' "
             "WHERE transactionId = " +
             quoted(other.id));
       }},
      {"a document moved to another transaction",
       [&] {
         // paid keeps its second document, so its row is still needed, while plain needs one for
         // the first time.
         sql("UPDATE transactionAttachment SET transactionId = " + quoted(plain.id) +
             " WHERE id = " + quoted(document->id));
       }},
      {"an entry moved between transactions",
       [&] {
         // plain now has category sides of 15 and 40, so its document shows -55. other is left
         // with its account side alone and shows no amount. One update has to refresh both
         // transactions.
         sql("UPDATE entry SET transactionId = " + quoted(plain.id) +
             " WHERE categoryId IS NOT NULL AND transactionId = " + quoted(other.id));
       }},
      {"a document removed", [&] { space.repository.remove(document->id); }},
      {"a transaction and its document written as sync applies them, document first",
       [&] {
         space.write([&](Connection& db) {
           // Puts off the foreign key checks until the commit, since the attachment and the entry
           // are inserted before the transaction they refer to. SQLite turns the setting off again
           // when the transaction ends.
           db.exec("PRAGMA defer_foreign_keys = ON");
           db.exec(
               "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
               "updatedAt, documentKind) VALUES ('A-S', 'T-S', 'a-s.pdf', 'document', "
               "'2025-01-01', '2025-01-01', 'other');"
               "INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, "
               "currency, createdAt, updatedAt) VALUES ('S3', 'T-S', " +
               quoted(space.checking.id) + ", " + quoted(space.food.id) +
               ", 77, 'EUR', '2025-01-01', '2025-01-01');"
               "INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) VALUES "
               "('T-S', '2025-01-04', 'cleared', '2025-01-01', '2025-01-01')");
         });
       }},
      {"deleted for good", [&] { transactions.deletePermanently(paid.id); }},
      {"deleted by its row, its documents and entries by the cascade",
       [&] { sql("DELETE FROM ledgerTransaction WHERE id = 'T-S'"); }},
  };
  for (const auto& [label, change] : steps) {
    SCOPED_TRACE(label);
    // A step that throws ends the test, because the following ones rely on its result.
    ASSERT_NO_THROW(change());
    space.expectKeptTotals();
    // Three reads have to agree after each step: the grouped computation, the list from the kept
    // rows, and the list with those rows in doubt.
    const Outcome expected = outcomeOf([&] { return space.read(documentsFromTheGroupedTotals); });
    EXPECT_EQ(outcomeOf([&] { return space.repository.documents(kToday); }), expected);
    EXPECT_EQ(lookedUp(space), expected);
  }
}

// A categorised amount that is no integer, a currency that is no text, or
// sums that could leave the 64-bit range leave the list to the lookups,
// which fail as they always have; once mended, the kept rows serve again.
TEST(SqlAttachmentDocuments, KeptSumsNotSureLeaveTheListToTheLookups) {
  // damage is the SQL that spoils the category sides, with ?1 standing for the transaction's id.
  // fails tells whether the list then throws or can still be read by looking up the entries.
  struct Case {
    const char* label;
    std::string damage;
    bool fails;
  };
  const std::string amount = "UPDATE entry SET amountMinor = ";
  const std::string side = " WHERE categoryId IS NOT NULL AND transactionId = ?1";
  // The transaction has two category sides and the damage hits both. Twice 9223372036854775807
  // does not fit in 64 bits, so that read fails. Twice 4503599627370497 is 9007199254740994, which
  // fits as an integer but lies above 2^53, where reals no longer hold every integer; the list
  // still succeeds.
  const Case cases[] = {
      {"a fractional amount", amount + "12.75" + side, false},
      {"an amount stored as text", amount + "'12x'" + side, false},
      {"a currency stored as a blob", "UPDATE entry SET currency = x'455552'" + side, false},
      {"amounts whose sum leaves the range", amount + "9223372036854775807" + side, true},
      {"amounts too large to add up exactly as reals", amount + "4503599627370497" + side, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Space space;
    LedgerTransaction t =
        testing::makeCategorised(space.checking.id, space.food.id, -10, {2025, 5, 1});
    // The sides are now -15 for the account and 10 and 5 for the categories, which still balances.
    t.entries.push_back(testing::makeEntry(space.checking.id, 5, "EUR", space.salary.id));
    t.entries[0].amount.minorUnits -= 5;
    space.store(t);
    space.attach(t, AttachmentKind::document);
    // A second, undamaged document shows that doubt about one transaction does not spread: exactly
    // one row is counted as not sure.
    space.attach(space.expense(20), AttachmentKind::document);
    // exec runs plain text without bound values, so the id is put in quotes here and written in
    // place of each ?1.
    std::string id = t.id.uuidString();
    id.insert(id.begin(), '\'');
    id.push_back('\'');
    const auto exec = [&](std::string sql) {
      for (std::size_t at; (at = sql.find("?1")) != std::string::npos;) sql.replace(at, 2, id);
      space.write([&](Connection& db) { db.exec(sql); });
    };
    exec(c.damage);
    EXPECT_EQ(space.count("SELECT COUNT(*) FROM documentTransaction WHERE sure = 0"), 1);
    const Outcome expected = outcomeOf([&] { return space.read(documentsFromTheGroupedTotals); });
    // Confirms that the damage has the effect the case describes, so that two reads failing alike
    // by accident cannot pass as agreement.
    EXPECT_EQ(expected.failure.empty(), !c.fails);
    EXPECT_EQ(outcomeOf([&] { return space.repository.documents(kToday); }), expected);
    // Both category sides become 3 EUR, a sum of 6. The account side still says -15, which does
    // not matter here, because only category sides enter the kept sums.
    exec("UPDATE entry SET amountMinor = 3, currency = 'EUR'" + side);
    // The update itself makes the row sure again; no rebuild of the table is needed.
    EXPECT_EQ(space.count("SELECT COUNT(*) FROM documentTransaction WHERE sure = 0"), 0);
    EXPECT_EQ(outcomeOf([&] { return space.repository.documents(kToday); }),
              outcomeOf([&] { return space.read(documentsFromTheGroupedTotals); }));
  }
}

}  // namespace
}  // namespace sql_attachment_documents_test
}  // namespace coffer
