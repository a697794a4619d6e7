// Transaction, entry and tag rows against databases that ran every migration:
// the round trip of every field, the order of a transaction's entries, what
// reading accepts leniently, the stored values refused as corrupt rows, and
// the refusal to save pending over a status that only read as pending.
#include "db/records/ledger_records.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/money/money.h"
#include "db/access/app_database.h"
#include "db/access/coffer_db_error.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"
#include "db/records/account_record.h"
#include "db/records/record_columns.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace ledger_records_test {
namespace {

using testing::at;
using testing::expectCorruptRow;
using testing::migratedMemory;
using testing::uuid;

// The tests compare these ids with the upper-case text that uuidString() writes. Ids made of
// digits alone look the same in either case, so in the tests that apply lower() it is the letters
// in kTransactionId, kTagId and the E0000000 entry ids that change.
const Uuid kCheckingId = uuid("11111111-1111-4111-8111-111111111111");
const Uuid kSavingsId = uuid("22222222-2222-4222-8222-222222222222");
const Uuid kGroceriesId = uuid("33333333-3333-4333-8333-333333333333");
const Uuid kFeesId = uuid("44444444-4444-4444-8444-444444444444");
const Uuid kPayeeId = uuid("55555555-5555-4555-8555-555555555555");
const Uuid kScheduleId = uuid("66666666-6666-4666-8666-666666666666");
const Uuid kRefundedId = uuid("77777777-7777-4777-8777-777777777777");
const Uuid kTransactionId = uuid("A1B2C3D4-E5F6-4789-8ABC-DEF012345678");
const Uuid kTagId = uuid("9ABCDEF0-1234-4567-89AB-CDEF01234567");

Account account(const Uuid& id, const char* name) {
  const CurrencyCode eur = CurrencyCode::eur();
  return {.id = id,
          .name = name,
          .type = AccountType::checking,
          .currency = eur,
          .openingBalance = Money(0, eur),
          .openingDate = {2024, 1, 1}};
}

// The rows that entries and transactions refer to.
void insertReferencedRows(Connection& db, Timestamp now) {
  // Accounts, categories, payee and schedule go in before any transaction or entry, so that
  // references to them resolve. Tests that store broken references switch foreign_keys off first.
  AccountRecord::fromAccount(account(kCheckingId, "Checking"), now).insert(db);
  AccountRecord::fromAccount(account(kSavingsId, "Savings"), now).insert(db);
  const std::string created = storedTimestampText(now);
  // ?1 is bound once and used twice, so each category has its own id as its name, and ?2 fills
  // both time stamps in the same way.
  for (const Uuid& id : {kGroceriesId, kFeesId})
    db.prepare(
          "INSERT INTO category (id, name, kind, createdAt, updatedAt) "
          "VALUES (?1, ?1, 'expense', ?2, ?2)")
        .bindAll(id.uuidString(), created)
        .run();
  db.prepare("INSERT INTO payee (id, name, createdAt, updatedAt) VALUES (?1, 'Mercado', ?2, ?2)")
      .bindAll(kPayeeId.uuidString(), created)
      .run();
  // This row gives a later test something for scheduleId to point at. No test here reads its JSON
  // columns, so an empty object is enough to fill them.
  db.prepare(
        "INSERT INTO scheduledTransaction (id, name, startDate, recurrenceJSON, templateJSON, "
        "createdAt, updatedAt) VALUES (?1, 'Rent', '2024-01-01', '{}', '{}', ?2, ?2)")
      .bindAll(kScheduleId.uuidString(), created)
      .run();
}

// Every optional field set; three entries in two currencies.
LedgerTransaction fullTransaction() {
  const CurrencyCode eur = CurrencyCode::eur();
  const CurrencyCode usd = CurrencyCode::usd();
  // The values sit at edges: a leap day, a memo with an accent, quotes, a newline and SQL text
  // that must come back as plain data, and an entry without a category beside two that have one.
  // The last amount is the smallest 64-bit integer, written as -max - 1 because
  // 9223372036854775808 does not fit a long long literal before the minus sign is applied.
  return {.id = kTransactionId,
          .date = {2024, 2, 29},
          .payeeID = kPayeeId,
          .memo = "Café 'x'\nline two; DROP TABLE entry",
          .status = TransactionStatus::cleared,
          .entries = {{uuid("E0000000-0000-4000-8000-000000000001"), kCheckingId, std::nullopt,
                       Money(-4'250, eur)},
                      {uuid("E0000000-0000-4000-8000-000000000002"), kCheckingId, kGroceriesId,
                       Money(4'250, eur)},
                      {uuid("E0000000-0000-4000-8000-000000000003"), kSavingsId, kFeesId,
                       Money(-9'223'372'036'854'775'807LL - 1, usd)}},
          .refundsTransactionID = kRefundedId,
          .invoiceDate = CalendarDate{2023, 12, 31},
          .vatRate = 2'100};
}

// No optional field set.
LedgerTransaction refundedTransaction() {
  // The full transaction refers to this one through refundsTransactionID. Its date, 2024-01-05,
  // differs from the full one's, so the SQL in the tests uses the date to pick out this row.
  return {.id = kRefundedId, .date = {2024, 1, 5}, .status = TransactionStatus::pending};
}

// Writes a transaction row and its entry rows as the transaction writer does.
void writeTransaction(Connection& db, const LedgerTransaction& transaction, Timestamp now) {
  // A record built from the model knows nothing of the stored row. When one exists, keepingStored
  // carries over what the model lacks or must not change, such as createdAt and scheduleId; on a
  // first write there is nothing to fetch and the new record is saved as it is.
  TransactionRecord record = TransactionRecord::fromTransaction(transaction, now);
  if (auto stored = TransactionRecord::fetchOne(db, record.id))
    record = record.keepingStored(*stored);
  record.save(db);
  // Entries follow the transaction row because they refer to it. If save throws, as it does for
  // pending over an unknown status, this line is not reached and the old entries stay.
  EntryRecord::replaceAll(db, transaction, now);
}

// Reads both tables whole and joins them in memory. C++ does not fix which of the two fetches runs
// first, so a test that damages both tables needs values that pass the fetch and fail in
// assembleTransactions; otherwise the table named in the error could vary.
std::vector<LedgerTransaction> readAll(Connection& db) {
  return assembleTransactions(TransactionRecord::fetchAll(db), EntryRecord::fetchAll(db));
}

// GoogleTest builds a new fixture for each test, so every test starts with its own migrated
// in-memory database holding just the referenced rows. The two times differ, which lets a test
// tell a kept createdAt from a rewritten one, and their milliseconds are not zero, so losing them
// would show.
class LedgerRecordsTest : public ::testing::Test {
 protected:
  const Timestamp now = at("2024-03-05 14:07:09.250");
  const Timestamp later = at("2024-04-01 08:00:00.125");
  Connection db = migratedMemory();

  void SetUp() override { insertReferencedRows(db, now); }

  // Joining with || gives NULL as soon as one operand is NULL, which would turn a whole line into
  // "<null>". That is why the queries wrap nullable columns in ifnull.
  std::string column(const std::string& sql) { return db.queryText(sql).value_or("<null>"); }
  void writeBoth() {
    // The refunded transaction goes first because the full one refers to it. The order also fixes
    // positions: the tests expect it at index 0 of readAll and the full one at index 1.
    writeTransaction(db, refundedTransaction(), now);
    writeTransaction(db, fullTransaction(), now);
  }
};

// Reading back through the records alone would miss a mistake made alike in writing and reading,
// so the test also compares the stored texts through plain SQL.
TEST_F(LedgerRecordsTest, TransactionsAndEntriesRoundTripEveryField) {
  writeBoth();
  const LedgerTransaction full = fullTransaction();

  auto record = TransactionRecord::fetchOne(db, kTransactionId.uuidString());
  ASSERT_TRUE(record);
  EXPECT_EQ(*record, TransactionRecord::fromTransaction(full, now));
  EXPECT_EQ(readAll(db), (std::vector<LedgerTransaction>{refundedTransaction(), full}));
  EXPECT_EQ(EntryRecord::fetchForTransaction(db, kTransactionId.uuidString()),
            EntryRecord::fromTransaction(full, now));
  EXPECT_EQ(EntryRecord::fetchOne(db, "E0000000-0000-4000-8000-000000000003")->toModel(),
            full.entries[2]);

  // The texts the rows hold.
  EXPECT_EQ(column("SELECT id || '|' || date || '|' || payeeId || '|' || status || '|' || "
                   "ifnull(scheduleId, 'NULL') || '|' || refundsTransactionId || '|' || "
                   "invoiceDate || '|' || vatRate || '|' || createdAt || '|' || updatedAt || "
                   "'|' || ifnull(deletedAt, 'NULL') || '|' || ifnull(appImportId, 'NULL') "
                   "FROM ledgerTransaction WHERE id = '" +
                   kTransactionId.uuidString() + "'"),
            "A1B2C3D4-E5F6-4789-8ABC-DEF012345678|2024-02-29|"
            "55555555-5555-4555-8555-555555555555|cleared|NULL|"
            "77777777-7777-4777-8777-777777777777|2023-12-31|2100|2024-03-05 14:07:09.250|"
            "2024-03-05 14:07:09.250|NULL|NULL");
  EXPECT_EQ(column("SELECT ifnull(payeeId, 'NULL') || '|' || ifnull(memo, 'NULL') || '|' || "
                   "status || '|' || ifnull(refundsTransactionId, 'NULL') || '|' || "
                   "ifnull(invoiceDate, 'NULL') || '|' || ifnull(vatRate, 'NULL') "
                   "FROM ledgerTransaction WHERE date = '2024-01-05'"),
            "NULL|NULL|pending|NULL|NULL|NULL");
  // The subquery sorts by rowid so that the text lists the entries in the order they were
  // inserted. It also shows the smallest amount stored exactly, as an integer and not a rounded
  // real.
  EXPECT_EQ(column("SELECT group_concat(ifnull(categoryId, 'NULL') || ' ' || amountMinor || ' ' "
                   "|| currency, ', ') FROM (SELECT * FROM entry ORDER BY rowid)"),
            "NULL -4250 EUR, 33333333-3333-4333-8333-333333333333 4250 EUR, "
            "44444444-4444-4444-8444-444444444444 -9223372036854775808 USD");

  // Every status text reads back as its case.
  for (TransactionStatus status : transactionStatusAllCases) {
    LedgerTransaction t = refundedTransaction();
    t.status = status;
    // Each pass overwrites the status left by the pass before. That text is a known one, so saving
    // pending is accepted here as well.
    writeTransaction(db, t, later);
    EXPECT_EQ(readAll(db).at(0).status, status);
    EXPECT_EQ(column("SELECT status FROM ledgerTransaction WHERE date = '2024-01-05'"),
              toText(status));
  }
}

TEST_F(LedgerRecordsTest, TimeStampsAreCutToMillisecondsAndDeletionIsKept) {
  // 999 microseconds past .250 would become .251 if the time were rounded; the record must hold
  // .250, equal to now. Without the cut, a record just built would differ from the same record
  // read back from its millisecond text.
  TransactionRecord record = TransactionRecord::fromTransaction(
      refundedTransaction(), now + std::chrono::microseconds(999));
  EXPECT_EQ(record.createdAt, now);
  EXPECT_EQ(record.updatedAt, now);
  EXPECT_EQ(record.deletedAt, std::nullopt);
  record.insert(db);
  // The model gives no deletion time, so it is set on the record itself. The milliseconds of .999
  // would spill into the next day if the text were rounded to seconds.
  record.deletedAt = at("2025-01-02 23:59:59.999");
  ASSERT_TRUE(record.update(db));
  EXPECT_EQ(TransactionRecord::fetchOne(db, record.id), record);
  EXPECT_EQ(column("SELECT deletedAt FROM ledgerTransaction"), "2025-01-02 23:59:59.999");
}

TEST_F(LedgerRecordsTest, EntriesReadBackInTheOrderTheyWereLastWritten) {
  writeBoth();
  LedgerTransaction reordered = fullTransaction();
  // With the entries numbered 1, 2, 3, the first swap gives 3, 2, 1 and the second 3, 1, 2. That
  // is neither the original order, its reverse nor the order of the ids, so sorting by id could
  // not pass by chance.
  std::swap(reordered.entries[0], reordered.entries[2]);
  std::swap(reordered.entries[1], reordered.entries[2]);
  writeTransaction(db, reordered, later);
  EXPECT_EQ(readAll(db).at(1).entries, reordered.entries);
  // The count shows that the old rows were removed and not joined by three more. The single
  // createdAt below shows that the entries were inserted anew: unlike a transaction, an entry does
  // not keep its first creation time.
  EXPECT_EQ(column("SELECT COUNT(*) FROM entry"), "3");
  EXPECT_EQ(column("SELECT group_concat(DISTINCT createdAt) FROM entry"),
            storedTimestampText(later));

  // Fewer entries replace the old rows as a whole.
  reordered.entries.erase(reordered.entries.begin() + 1, reordered.entries.end());
  writeTransaction(db, reordered, later);
  EXPECT_EQ(readAll(db).at(1).entries, reordered.entries);

  // A transaction without entry rows reads with an empty list.
  db.exec("DELETE FROM entry");
  // The transactions must still be listed when no entry row matches them, so the join may not drop
  // a transaction that has no entries.
  EXPECT_EQ(readAll(db), (std::vector<LedgerTransaction>{refundedTransaction(), [] {
                                                           auto t = fullTransaction();
                                                           t.entries.clear();
                                                           return t;
                                                         }()}));
}

TEST_F(LedgerRecordsTest, SavingAgainKeepsCreatedAtScheduleAndImport) {
  writeBoth();
  const std::string id = kTransactionId.uuidString();
  // Neither value can come from the model: scheduleId is a field of the record alone, and
  // appImportId is not among the record's columns at all. Both are therefore set by SQL, as if
  // another writer had stored them.
  db.prepare("UPDATE ledgerTransaction SET scheduleId = ?1, appImportId = 'import-7' WHERE id = ?2")
      .bindAll(kScheduleId.uuidString(), id)
      .run();
  // The rowid tells an update in place from a delete followed by an insert. A replaced row would
  // also lose appImportId, since the record could not write it back.
  const std::string rowid = column("SELECT rowid FROM ledgerTransaction WHERE id = '" + id + "'");

  LedgerTransaction edited = fullTransaction();
  edited.memo.reset();
  edited.status = TransactionStatus::reconciled;
  writeTransaction(db, edited, later);

  // The expected record takes everything from the edit, with updatedAt at the later time, except
  // the two fields that keepingStored must bring over from the stored row.
  TransactionRecord expected = TransactionRecord::fromTransaction(edited, later);
  expected.createdAt = now;
  expected.scheduleId = kScheduleId.uuidString();
  EXPECT_EQ(TransactionRecord::fetchOne(db, id), expected);
  EXPECT_EQ(
      column("SELECT rowid || ' ' || appImportId FROM ledgerTransaction WHERE id = '" + id + "'"),
      rowid + " import-7");

  // A record built from the model alone has no schedule.
  EXPECT_EQ(TransactionRecord::fromTransaction(edited, later).scheduleId, std::nullopt);
  // A plain insert never replaces a row.
  EXPECT_THROW(expected.insert(db), CofferDBError);
  // An inserted row has no import.
  EXPECT_EQ(column("SELECT ifnull(appImportId, 'NULL') FROM ledgerTransaction WHERE date = "
                   "'2024-01-05'"),
            "NULL");
}

TEST_F(LedgerRecordsTest, ReadingIsLenientAboutStatusCurrencyCaseAndIdentifierCase) {
  writeBoth();
  const std::string id = kTransactionId.uuidString();
  // Status texts match exactly: another case, an unknown word, an empty text and a leading space
  // all count as unknown. hasKnownStatus is how a caller can tell such a row from one that really
  // says pending, since toModel gives pending for both.
  for (const char* stored : {"Cleared", "RECONCILED", "done", "", " cleared"}) {
    SCOPED_TRACE(stored);
    db.prepare("UPDATE ledgerTransaction SET status = ?1 WHERE id = ?2").bindAll(stored, id).run();
    auto record = TransactionRecord::fetchOne(db, id);
    EXPECT_FALSE(record->hasKnownStatus());
    // The status does not depend on the entries, so an empty list is passed here.
    EXPECT_EQ(record->toModel({}).status, TransactionStatus::pending);
  }

  db.prepare("UPDATE ledgerTransaction SET status = 'cleared' WHERE id = ?1").bind(1, id).run();
  db.exec("UPDATE entry SET currency = lower(currency)");
  // The model's currency is the same whether the row says EUR or eur, while the record below still
  // holds the text as stored. The lenience thus lies in the conversion to the model and not in
  // reading the row.
  EXPECT_EQ(readAll(db).at(1), fullTransaction());
  EXPECT_EQ(EntryRecord::fetchAll(db).at(0).currency, "eur");

  // Identifiers stored in lower case read as the same identifiers.
  db.exec("PRAGMA foreign_keys = OFF");
  // Keys and the columns that refer to them change in separate statements, so for a moment the
  // entries point at ids that no longer exist. Enforced foreign keys would refuse that.
  db.exec(
      "UPDATE ledgerTransaction SET id = lower(id), payeeId = lower(payeeId), "
      "refundsTransactionId = lower(refundsTransactionId)");
  db.exec(
      "UPDATE entry SET id = lower(id), transactionId = lower(transactionId), "
      "accountId = lower(accountId), categoryId = lower(categoryId)");
  // Transactions and their entries must still find each other and compare equal to models built
  // from upper-case ids.
  EXPECT_EQ(readAll(db),
            (std::vector<LedgerTransaction>{refundedTransaction(), fullTransaction()}));
  // The record built again writes the upper-case form.
  EXPECT_EQ(TransactionRecord::fromTransaction(readAll(db).at(1), now).payeeId,
            kPayeeId.uuidString());
}

// A status that read as pending only because its text is unknown must not be
// overwritten with "pending" by an edit that never chose it.
TEST_F(LedgerRecordsTest, SavingPendingOverAnUnknownStatusIsACorruptRow) {
  writeBoth();
  const std::string id = kTransactionId.uuidString();
  const std::string before = column("SELECT memo FROM ledgerTransaction WHERE id = '" + id + "'");
  // Each item is an SQL literal with its own quotes, because it is spliced into the statement.
  // X'07' is a blob, so the check on the stored status has to cope with a value that is not text
  // at all.
  for (const char* stored : {"'Cleared'", "'void'", "X'07'"}) {
    SCOPED_TRACE(stored);
    db.exec(std::string("UPDATE ledgerTransaction SET status = ") + stored);

    LedgerTransaction edited = fullTransaction();
    edited.status = TransactionStatus::pending;
    edited.memo = "edited";
    const TransactionRecord record = TransactionRecord::fromTransaction(edited, later);
    // The check belongs to update and save themselves, so a caller that skips fetchOne meets it
    // too. Through writeTransaction the unknown texts are refused by save, whereas the blob
    // already fails when fetchOne reads the row.
    expectCorruptRow([&] { (void)record.update(db); }, "ledgerTransaction", id, "status");
    expectCorruptRow([&] { record.save(db); }, "ledgerTransaction", id, "status");
    expectCorruptRow([&] { writeTransaction(db, edited, later); }, "ledgerTransaction", id,
                     "status");
    // The refused edit carried a new memo, so an unchanged memo shows that no part of the row was
    // written before the error.
    EXPECT_EQ(column("SELECT memo FROM ledgerTransaction WHERE id = '" + id + "'"), before);
  }

  // A status chosen by the edit replaces the unknown text.
  db.exec("UPDATE ledgerTransaction SET status = 'Cleared'");
  LedgerTransaction edited = fullTransaction();
  edited.status = TransactionStatus::reconciled;
  // Reconciled is a status that an unknown text can't read as, so it must come from the edit and
  // may replace the stored text.
  writeTransaction(db, edited, later);
  EXPECT_EQ(column("SELECT status FROM ledgerTransaction WHERE id = '" + id + "'"), "reconciled");

  // Known texts are overwritten with pending as usual.
  edited.status = TransactionStatus::pending;
  // The row now says "reconciled", a text that is known, and so the same pending that was refused
  // above is accepted.
  writeTransaction(db, edited, later);
  EXPECT_EQ(readAll(db).at(1), edited);
}

// One statement that damages a row, and the column the resulting error must name. A null storedId
// means that the row keeps its usual id. The entry test appends a WHERE clause to change, so
// statements for that test must not bring their own.
struct CorruptCase {
  const char* change;
  // The stored id when the change alters it.
  const char* storedId;
  const char* field;
};

TEST_F(LedgerRecordsTest, CorruptTransactionValuesNameTheirColumn) {
  // Cases that break two columns at once check which one is reported: a bad payeeId hides a bad
  // refundsTransactionId. Blobs are not converted by SQLite's column affinity, and 21.5 stays a
  // real in an integer column because it is not whole, so these reach the reader with the wrong
  // storage type. 2024-02-30 has the right form but names no day.
  const CorruptCase cases[] = {
      {"UPDATE ledgerTransaction SET id = 'not-a-uuid'", "not-a-uuid", "id"},
      // The identifier is tested first, then the others in column order.
      {"UPDATE ledgerTransaction SET id = 'x', date = 'y'", "x", "id"},
      {"UPDATE ledgerTransaction SET id = '', payeeId = ''", "", "id"},
      {"UPDATE ledgerTransaction SET date = '2024-02-30', payeeId = ''", nullptr, "date"},
      {"UPDATE ledgerTransaction SET date = '2024/02/29'", nullptr, "date"},
      {"UPDATE ledgerTransaction SET payeeId = '', refundsTransactionId = 'r'", nullptr, "payeeId"},
      {"UPDATE ledgerTransaction SET payeeId = '55555555555545558555555555555555'", nullptr,
       "payeeId"},
      {"UPDATE ledgerTransaction SET refundsTransactionId = 'r', invoiceDate = '2024-02-30'",
       nullptr, "refundsTransactionId"},
      {"UPDATE ledgerTransaction SET invoiceDate = '2024-02-30'", nullptr, "invoiceDate"},
      {"UPDATE ledgerTransaction SET invoiceDate = ''", nullptr, "invoiceDate"},
      // Storage types, NULLs and time stamps fail as the row is read.
      {"UPDATE ledgerTransaction SET date = 20240229", nullptr, "date"},
      {"UPDATE ledgerTransaction SET memo = X'00'", nullptr, "memo"},
      {"UPDATE ledgerTransaction SET status = X'01'", nullptr, "status"},
      {"UPDATE ledgerTransaction SET scheduleId = X'05'", nullptr, "scheduleId"},
      {"UPDATE ledgerTransaction SET vatRate = 21.5", nullptr, "vatRate"},
      {"UPDATE ledgerTransaction SET createdAt = 'yesterday'", nullptr, "createdAt"},
      {"UPDATE ledgerTransaction SET updatedAt = '2024-03-05'", nullptr, "updatedAt"},
      {"UPDATE ledgerTransaction SET deletedAt = '2024-13-01 00:00:00.000'", nullptr, "deletedAt"},
  };
  // The damaged ids and references would otherwise be refused when stored, before any read could
  // report them.
  db.exec("PRAGMA foreign_keys = OFF");
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.change);
    // Every case starts from one undamaged row, so damage does not add up from case to case. The
    // row is inserted without entries and without the refunded transaction; a change with no WHERE
    // clause thus hits exactly this row, and the entry table can't cause the error.
    db.exec("DELETE FROM ledgerTransaction");
    TransactionRecord::fromTransaction(fullTransaction(), now).insert(db);
    db.exec(c.change);
    expectCorruptRow([&] { readAll(db); }, "ledgerTransaction",
                     c.storedId ? c.storedId : kTransactionId.uuidString(), c.field);
  }
}

TEST_F(LedgerRecordsTest, CorruptEntryValuesNameTheirColumnAndFailTheWholeRead) {
  const std::string first = "E0000000-0000-4000-8000-000000000001";
  const CorruptCase cases[] = {
      {"UPDATE entry SET id = 'e1', accountId = 'a'", "e1", "id"},
      {"UPDATE entry SET accountId = 'a', categoryId = 'c'", nullptr, "accountId"},
      {"UPDATE entry SET categoryId = ''", nullptr, "categoryId"},
      {"UPDATE entry SET categoryId = '33333333-3333-4333-8333-33333333333G'", nullptr,
       "categoryId"},
      {"UPDATE entry SET transactionId = NULL", nullptr, "transactionId"},
      {"UPDATE entry SET amountMinor = 1.5", nullptr, "amountMinor"},
      {"UPDATE entry SET currency = X'455552'", nullptr, "currency"},
      {"UPDATE entry SET updatedAt = '2024-03-05T14:07:09Z'", nullptr, "updatedAt"},
  };
  db.exec("PRAGMA foreign_keys = OFF");
  db.exec("DROP TABLE entry");
  // This table has no NOT NULL, CHECK or foreign key clauses, so even a NULL transactionId can be
  // stored. Its column names must go on matching those that EntryRecord reads and writes.
  db.exec(
      "CREATE TABLE entry (id TEXT PRIMARY KEY, transactionId TEXT, accountId TEXT, "
      "categoryId TEXT, amountMinor INTEGER, currency TEXT, createdAt DATETIME, "
      "updatedAt DATETIME)");
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.change);
    db.exec("DELETE FROM ledgerTransaction");
    db.exec("DELETE FROM entry");
    writeBoth();
    // Only the first entry is damaged while the other rows stay readable, so the error must pick
    // out that row's id.
    db.exec(std::string(c.change) + " WHERE id = '" + first + "'");
    expectCorruptRow([&] { readAll(db); }, "entry", c.storedId ? c.storedId : first, c.field);
  }

  // One bad entry fails the read of every transaction fetched with it,
  // before any transaction is converted.
  db.exec("DELETE FROM ledgerTransaction");
  db.exec("DELETE FROM entry");
  writeBoth();
  // Both bad values are ordinary text and pass the fetch, so they fail only when converted. The
  // refunded transaction comes first and has a bad id of its own, yet the entry must be the one
  // reported: all entries are converted before the first transaction.
  db.exec("UPDATE entry SET categoryId = 'groceries' WHERE id = '" + first + "'");
  db.exec("UPDATE ledgerTransaction SET id = 'bad' WHERE date = '2024-01-05'");
  expectCorruptRow([&] { readAll(db); }, "entry", first, "categoryId");
}

// Column positions are found once per compiled statement and list: rows of
// statements that order the columns otherwise, each compiled statement used
// again from the connection's cache, read the same records, and their
// errors still come in the list's order.
TEST_F(LedgerRecordsTest, StatementsOfAnyColumnOrderReadTheSameRecords) {
  writeBoth();
  const std::vector<TransactionRecord> expected = TransactionRecord::fetchAll(db);
  // This stops the test if nothing was read, as empty lists would match each other in the
  // comparisons below.
  ASSERT_EQ(expected.size(), 2u);
  std::vector<std::string> names;
  for (const auto& column : TransactionRecord::columns) names.emplace_back(column.name);
  std::string reversed, rotated;
  // Builds two orders from one list. For names a, b, c, d, e, reversed is e, d, c, b, a and
  // rotated, which starts three places on and wraps round, is d, e, a, b, c.
  for (std::size_t at = 0; at < names.size(); ++at) {
    reversed += (at == 0 ? "" : ", ") + names[names.size() - 1 - at];
    rotated += (at == 0 ? "" : ", ") + names[(at + 3) % names.size()];
  }
  // The second statement moves every column one place along with an extra first column that no
  // field uses, and adds a second date holding a text that is no date. Taking the last match for a
  // name would read that text. The third checks that names qualified with a table alias are still
  // found.
  const std::string orders[] = {"SELECT " + reversed + " FROM ledgerTransaction ORDER BY rowid",
                                // A column named twice is read from its first place.
                                "SELECT 'x' AS extra, " + rotated +
                                    ", 'no date' AS date FROM ledgerTransaction ORDER BY rowid",
                                "SELECT " + qualifiedColumns<TransactionRecord>("t") +
                                    " FROM ledgerTransaction AS t ORDER BY t.rowid"};
  // The second round prepares the same texts again, which is when positions remembered from the
  // first round are put to use.
  for (int round = 0; round < 2; ++round)
    for (const std::string& sql : orders) {
      SCOPED_TRACE(sql);
      std::vector<TransactionRecord> read;
      Statement rows = db.prepare(sql);
      while (rows.step()) read.push_back(TransactionRecord::fromRow(rows));
      EXPECT_EQ(read, expected);
    }

  // Cutting at the last comma drops the final name of the rotated list. A statement that lacks a
  // column is the caller's mistake and not bad data, hence invalid_argument and not a corrupt row.
  Statement lacking =
      db.prepare("SELECT " + rotated.substr(0, rotated.rfind(',')) + " FROM ledgerTransaction");
  ASSERT_TRUE(lacking.step());
  EXPECT_THROW((void)TransactionRecord::fromRow(lacking), std::invalid_argument);

  db.exec("PRAGMA foreign_keys = OFF");
  // Both rows get two bad values. The reversed statement yields createdAt before memo, yet memo
  // must be reported because it comes first in the record's list. The id is the refunded
  // transaction's, as its row has the lowest rowid and is read first.
  db.exec("UPDATE ledgerTransaction SET memo = X'00', createdAt = 'never'");
  for (const std::string& sql : orders)
    expectCorruptRow(
        [&] {
          Statement rows = db.prepare(sql);
          while (rows.step()) (void)TransactionRecord::fromRow(rows);
        },
        "ledgerTransaction", kRefundedId.uuidString(), "memo");
}

TEST_F(LedgerRecordsTest, TagsRoundTripAndKeepTheirCreation) {
  // The negative index shows that colorIndex is stored and read back without being limited to a
  // range.
  const Tag tag{.id = kTagId, .name = "Viaje a Perú", .colorIndex = -3};
  TagRecord record = TagRecord::fromTag(tag, now);
  record.insert(db);
  EXPECT_EQ(TagRecord::fetchOne(db, kTagId.uuidString()), record);
  EXPECT_EQ(TagRecord::fetchAll(db).at(0).toModel(), tag);
  EXPECT_EQ(column("SELECT id || '|' || colorIndex || '|' || createdAt || '|' || "
                   "ifnull(deletedAt, 'NULL') FROM tag"),
            "9ABCDEF0-1234-4567-89AB-CDEF01234567|-3|2024-03-05 14:07:09.250|NULL");
  EXPECT_THROW(record.insert(db), CofferDBError);

  const Tag renamed{.id = kTagId, .name = "Trips", .colorIndex = 2};
  // createdAt comes from the first record while name, colorIndex and updatedAt come from the new
  // one. save then finds the id in place and changes that row, so the table still holds a single
  // tag.
  TagRecord again = TagRecord::fromTag(renamed, later).keepingStored(record);
  again.save(db);
  EXPECT_EQ(TagRecord::fetchAll(db), std::vector<TagRecord>{again});
  EXPECT_EQ(again.createdAt, now);
  EXPECT_EQ(again.updatedAt, later);

  db.exec("UPDATE tag SET id = lower(id)");
  EXPECT_EQ(TagRecord::fetchAll(db).at(0).toModel(), renamed);

  const CorruptCase cases[] = {
      {"UPDATE tag SET id = 'trips'", "trips", "id"},
      {"UPDATE tag SET name = NULL", nullptr, "name"},
      {"UPDATE tag SET colorIndex = 'red'", nullptr, "colorIndex"},
      {"UPDATE tag SET deletedAt = 'now'", nullptr, "deletedAt"},
  };
  db.exec("PRAGMA foreign_keys = OFF");
  // The table is made anew for each case without constraints, so that a NULL name can be stored
  // and no damage is left from the case before. 'now' is kept as plain text here, since SQLite
  // gives it a meaning only inside its date functions.
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.change);
    db.exec("DROP TABLE IF EXISTS tag");
    db.exec(
        "CREATE TABLE tag (id TEXT PRIMARY KEY, name TEXT, colorIndex INTEGER, createdAt "
        "DATETIME, updatedAt DATETIME, deletedAt DATETIME)");
    record.insert(db);
    db.exec(c.change);
    // The lambda both fetches and converts because the cases fail at different points: a wrong
    // type, a NULL or a bad time stamp while the row is read, a malformed id in toModel.
    expectCorruptRow([&] { TagRecord::fetchAll(db).at(0).toModel(); }, "tag",
                     c.storedId ? c.storedId : kTagId.uuidString(), c.field);
  }
}

// The whole path on a real encrypted file: written, edited with its entries
// reordered, closed, reopened and read back.
TEST(LedgerRecordsFile, ATransactionSurvivesReopeningTheEncryptedFile) {
  testing::TempFolder folder;
  const std::string path = folder.file("ledger.sqlite");
  const DatabaseKey key = DatabaseKey::fromBytes(testing::keyBytes(9));
  const Timestamp now = at("2024-03-05 14:07:09.250");

  LedgerTransaction edited = fullTransaction();
  std::reverse(edited.entries.begin(), edited.entries.end());
  edited.memo = "edited";
  {
    // The inner block destroys this AppDatabase before the file is opened again, so the later read
    // can't be served from the first connection's memory and has to decrypt the file with the same
    // key.
    AppDatabase db = AppDatabase::open(path, key);
    db.writer().write([&](Connection& c) {
      insertReferencedRows(c, now);
      writeTransaction(c, refundedTransaction(), now);
      writeTransaction(c, fullTransaction(), now);
    });
    // The edit is a write of its own, an hour later, on rows that the first write has finished. It
    // therefore takes the path through keepingStored and replaces the entries, now in reverse
    // order.
    db.writer().write(
        [&](Connection& c) { writeTransaction(c, edited, now + std::chrono::hours(1)); });
  }
  AppDatabase reopened = AppDatabase::open(path, key);
  // The record is fetched beside the models because LedgerTransaction has no time stamps;
  // createdAt and updatedAt can be checked on the record alone.
  auto read = reopened.writer().read([](Connection& c) {
    return std::make_pair(readAll(c), TransactionRecord::fetchOne(c, kTransactionId.uuidString()));
  });
  EXPECT_EQ(read.first, (std::vector<LedgerTransaction>{refundedTransaction(), edited}));
  ASSERT_TRUE(read.second);
  EXPECT_EQ(read.second->createdAt, now);
  EXPECT_EQ(read.second->updatedAt, now + std::chrono::hours(1));
}

}  // namespace
}  // namespace ledger_records_test
}  // namespace coffer
