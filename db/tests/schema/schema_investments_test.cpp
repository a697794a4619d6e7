// Migrations 31 to 39: securities and trades, debt terms, tax profiles,
// attachment documents, app imports and their reshaping for sync, the tax
// columns of transactions, sharing groups and the bank tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace schema_investments_test {
namespace {

// A count for migrateUpTo, not an index: 33 applies migrations 1 to 33, and a later migrateAll
// goes on with 34.
constexpr std::size_t kBeforeDocuments = 33;
// At this count appImportItem and appImportAccount still exist and can be filled; migration 36
// replaces them.
constexpr std::size_t kBeforeAppImportsSync = 35;

// Fixed, so stored times can be compared exactly. The fields run from year to millisecond at
// constant width, so comparing two such texts also compares the times.
constexpr const char* kNow = "2024-03-05 14:07:09.250";

// Ids used across the fixture's rows.
constexpr const char* kAccount = "A0000000-0000-4000-8000-000000000001";
// Differs from kAccount in the last digit and sorts after it, which fixes the row order in queries
// sorted by id.
constexpr const char* kOtherAccount = "A0000000-0000-4000-8000-000000000002";
constexpr const char* kCategory = "C0000000-0000-4000-8000-000000000001";
constexpr const char* kTransaction = "70000000-0000-4000-8000-000000000001";
constexpr const char* kOtherTransaction = "70000000-0000-4000-8000-000000000002";
constexpr const char* kSecurity = "5E000000-0000-4000-8000-000000000001";

// A test must migrate before it adds rows, since the tables come from the migrations: migrateAll
// for the current shape, or migrateUpTo first to write rows in an older one. The helpers built on
// run are for setup that has to succeed, while addTrade and addPrice return a result code so that
// a refusal can be expected.
class SchemaInvestmentsTest : public ::testing::Test {
 protected:
  SchemaInvestmentsTest() : db_(testing::openMemory()) {}

  // Brings the database to the first `count` migrations, as a file of that version.
  void migrateUpTo(std::size_t count) { AppDatabase::migrator().apply(db_, count); }
  // After migrateUpTo this applies the remaining migrations, which is how the upgrade tests carry
  // old rows forward.
  void migrateAll() { AppDatabase::migrator().apply(db_); }

  // Runs one statement with text parameters; returns the engine's primary
  // result code (SQLITE_OK on success).
  template <class... Args>
  int tryRun(std::string_view sql, const Args&... args) {
    try {
      db_.prepare(sql).bindAll(args...).run();
      return SQLITE_OK;
    } catch (const CofferDBError& error) {
      // Failures come back as one of two codes. An error with a constraint kind gives
      // SQLITE_CONSTRAINT and any other CofferDBError gives SQLITE_ERROR, so a misspelt column in
      // a test cannot pass for a row refused by the schema.
      return error.constraintKind() ? SQLITE_CONSTRAINT : SQLITE_ERROR;
    }
  }
  template <class... Args>
  void run(std::string_view sql, const Args&... args) {
    // Nothing is caught here, so a failing setup statement ends the test instead of letting later
    // checks run on missing rows.
    db_.prepare(sql).bindAll(args...).run();
  }

  // Reads the first result column alone, so queries join several values with ||. A NULL joined
  // that way makes the whole text NULL, hence the COALESCE calls in those queries.
  std::vector<std::string> column(std::string_view sql) {
    std::vector<std::string> out;
    auto statement = db_.prepare(sql);
    while (statement.step()) out.push_back(statement.isNull(0) ? "NULL" : statement.text(0));
    return out;
  }
  // COUNT(*) is never negative, so -1 marks a query that gave no value and cannot be mistaken for
  // an empty table.
  std::int64_t count(std::string_view sql) { return db_.queryInt64(sql).value_or(-1); }

  // Placeholders are bound from left to right, so the arguments must keep the order of the
  // question marks: id, type, then the two times.
  void addAccount(const char* id, const char* type = "checking") {
    run("INSERT INTO account (id, name, type, currency, openingDate, createdAt, updatedAt) "
        "VALUES (?, 'Account', ?, 'EUR', '2024-01-01', ?, ?)",
        id, type, kNow, kNow);
  }
  void addCategory(const char* id, const char* kind = "expense") {
    run("INSERT INTO category (id, name, kind, createdAt, updatedAt) VALUES (?, 'Category', ?, ?, "
        "?)",
        id, kind, kNow, kNow);
  }
  void addTransaction(const char* id) {
    run("INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) "
        "VALUES (?, '2024-03-01', 'cleared', ?, ?)",
        id, kNow, kNow);
  }
  void addSecurity(const char* id, const char* kind = "etf") {
    run("INSERT INTO security (id, name, kind, currency, createdAt, updatedAt) VALUES (?, 'World', "
        "?, 'EUR', ?, ?)",
        id, kind, kNow, kNow);
  }
  // Needs kAccount, kOtherAccount, kCategory and kSecurity to be stored first. If one were
  // missing, its foreign key would also give SQLITE_CONSTRAINT, and a test of the kind would pass
  // for the wrong reason.
  int addTrade(const char* id, const char* kind, const char* transactionId = nullptr) {
    std::optional<std::string> transaction;
    // Left empty when no transaction is given, so the column is stored as NULL and the trade does
    // not depend on a ledger transaction.
    if (transactionId) transaction = transactionId;
    return tryRun(
        "INSERT INTO trade (id, accountId, securityId, kind, date, quantityUnits, amountMinor, "
        "currency, "
        "counterAccountId, categoryId, transactionId, createdAt, updatedAt) "
        "VALUES (?, ?, ?, ?, '2024-03-01', 150000000, -10000, 'EUR', ?, ?, ?, ?, ?)",
        id, kAccount, kSecurity, kind, kOtherAccount, kCategory, transaction, kNow, kNow);
  }
  // The security is the same for all prices, so whether two of them collide depends on their id
  // and date. kSecurity must exist first.
  int addPrice(const char* id, const char* date) {
    return tryRun(
        "INSERT INTO securityPrice (id, securityId, date, priceMicros, currency, createdAt, "
        "updatedAt) "
        "VALUES (?, ?, ?, 101250000, 'EUR', ?, ?)",
        id, kSecurity, date, kNow, kNow);
  }
  // Works on the existing control row, so the migration that creates it must have run. Changes
  // made before this call are not queued.
  void enableSync() { db_.exec("UPDATE syncControl SET enabled = 1, applying = 0 WHERE id = 1"); }
  // Gives texts of the form type, key, flag, where the flag is 1 for a deletion and 0 otherwise.
  // Sorting by type and key makes the result independent of the order in which the rows were
  // written.
  std::vector<std::string> outbox() {
    return column(
        "SELECT recordType || ' ' || recordID || ' ' || isDeletion FROM syncOutbox "
        "ORDER BY recordType, recordID");
  }

  Connection db_;
};

TEST_F(SchemaInvestmentsTest, SecurityAndTradeKindsAreChecked) {
  migrateAll();
  addAccount(kAccount, "investment");
  addAccount(kOtherAccount);
  addCategory(kCategory, "income");
  struct Case {
    const char* kind;
    bool valid;
  };
  // 'Stock' differs from an accepted kind only in its capital, which shows that the check respects
  // case.
  const Case securityKinds[] = {{"stock", true},  {"fund", true},   {"etf", true},
                                {"bond", true},   {"crypto", true}, {"other", true},
                                {"Stock", false}, {"share", false}};
  // Counting from 10 keeps the suffix at two digits, so the 34-character prefix always gives an id
  // of 36 characters; these eight kinds use 10 to 17. With a new id for each case, a refusal comes
  // from the kind and not from a repeated key.
  int n = 0;
  for (const auto& c : securityKinds) {
    std::string id = "5E000000-0000-4000-8000-1000000000" + std::to_string(10 + n++);
    int rc = tryRun(
        "INSERT INTO security (id, name, kind, currency, createdAt, updatedAt) "
        "VALUES (?, 'S', ?, 'EUR', ?, ?)",
        id, c.kind, kNow, kNow);
    EXPECT_EQ(rc, c.valid ? SQLITE_OK : SQLITE_CONSTRAINT) << c.kind;
  }
  // Stored for addTrade, which refers to this security and not to those made in the loop.
  addSecurity(kSecurity);
  const Case tradeKinds[] = {
      {"buy", true}, {"sell", true}, {"dividend", true}, {"split", false}, {"BUY", false}};
  // The count can start at 10 again because trades are another table and their ids have another
  // prefix.
  n = 0;
  for (const auto& c : tradeKinds) {
    std::string id = "7D000000-0000-4000-8000-1000000000" + std::to_string(10 + n++);
    EXPECT_EQ(addTrade(id.c_str(), c.kind), c.valid ? SQLITE_OK : SQLITE_CONSTRAINT) << c.kind;
  }
}

TEST_F(SchemaInvestmentsTest, OnePricePerSecurityAndDay) {
  migrateAll();
  addSecurity(kSecurity);
  struct Case {
    const char* id;
    const char* date;
    int code;
  };
  // The order matters. The third price has a new id but repeats the day of the first, so the pair
  // of security and date is what refuses it; the second shows that another day is accepted.
  for (const Case& c :
       {Case{"9A000000-0000-4000-8000-000000000001", "2024-03-01", SQLITE_OK},
        Case{"9A000000-0000-4000-8000-000000000002", "2024-03-02", SQLITE_OK},
        Case{"9A000000-0000-4000-8000-000000000003", "2024-03-01", SQLITE_CONSTRAINT}}) {
    EXPECT_EQ(addPrice(c.id, c.date), c.code) << c.id;
  }
}

TEST_F(SchemaInvestmentsTest, TradeReferencesFollowTheirActions) {
  migrateAll();
  addAccount(kAccount, "investment");
  addAccount(kOtherAccount);
  addCategory(kCategory, "income");
  addSecurity(kSecurity);
  addTransaction(kTransaction);
  // ASSERT rather than EXPECT, because the deletions below prove nothing if these rows were never
  // stored.
  ASSERT_EQ(addPrice("9A000000-0000-4000-8000-000000000001", "2024-03-01"), SQLITE_OK);
  // Only this trade names a ledger transaction. The dividend has none, which tells the two apart
  // once the transaction is deleted.
  ASSERT_EQ(addTrade("7D000000-0000-4000-8000-000000000001", "buy", kTransaction), SQLITE_OK);
  ASSERT_EQ(addTrade("7D000000-0000-4000-8000-000000000002", "dividend"), SQLITE_OK);

  // The counter account and the category are cleared, not the trade.
  run("DELETE FROM account WHERE id = ?", kOtherAccount);
  run("DELETE FROM category WHERE id = ?", kCategory);
  // Two rows of 'NULLNULL' show both things at once: the two trades are still there, and each has
  // lost its counter account and its category.
  EXPECT_EQ(
      column(
          "SELECT COALESCE(counterAccountId, 'NULL') || COALESCE(categoryId, 'NULL') FROM trade"),
      (std::vector<std::string>{"NULLNULL", "NULLNULL"}));

  // Removing the ledger transaction removes the trade that it records.
  run("DELETE FROM ledgerTransaction WHERE id = ?", kTransaction);
  // The buy went with kTransaction; the dividend stays because its transactionId is NULL.
  EXPECT_EQ(column("SELECT kind FROM trade"), std::vector<std::string>{"dividend"});

  // Removing the security removes its prices and trades.
  run("DELETE FROM security WHERE id = ?", kSecurity);
  EXPECT_EQ(count("SELECT COUNT(*) FROM trade"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM securityPrice"), 0);

  // And the investment account takes its trades with it.
  addSecurity(kSecurity);
  // This account and the category were deleted above, and addTrade refers to both, so they have to
  // be stored again.
  addAccount(kOtherAccount);
  addCategory(kCategory, "income");
  ASSERT_EQ(addTrade("7D000000-0000-4000-8000-000000000003", "sell"), SQLITE_OK);
  // kAccount is the trade's accountId, and deleting it deletes the trade. Deleting kOtherAccount,
  // the counterAccountId, only cleared the column above.
  run("DELETE FROM account WHERE id = ?", kAccount);
  EXPECT_EQ(count("SELECT COUNT(*) FROM trade"), 0);
}

TEST_F(SchemaInvestmentsTest, DebtTermsAndTaxProfilesGoWithTheirOwners) {
  migrateAll();
  addAccount(kAccount, "loan");
  addCategory(kCategory);
  // A category of its own for the interest, so that deleting it tests the debt terms without
  // touching the tax profile kept under kCategory.
  const char* interest = "C0000000-0000-4000-8000-000000000002";
  addCategory(interest);
  // There is no id column among the inserted ones: the account identifies the terms, and the sync
  // test below expects that same key in the outbox.
  run("INSERT INTO debtTerms (accountId, annualRate, paymentMinor, currency, paymentDay, "
      "interestCategoryId, "
      "createdAt, updatedAt) VALUES (?, 45000, 25000, 'EUR', 5, ?, ?, ?)",
      kAccount, interest, kNow, kNow);
  run("INSERT INTO taxProfile (categoryId, deductiblePercent, vatRate, withholdingRate, createdAt, "
      "updatedAt) "
      "VALUES (?, 100, 2100, 1500, ?, ?)",
      kCategory, kNow, kNow);
  // The values differ from the stored profile and only the category repeats, so the refusal shows
  // that a category has at most one profile.
  EXPECT_EQ(tryRun("INSERT INTO taxProfile (categoryId, deductiblePercent, vatRate, "
                   "withholdingRate, createdAt, "
                   "updatedAt) VALUES (?, 50, 0, 0, ?, ?)",
                   kCategory, kNow, kNow),
            SQLITE_CONSTRAINT);

  // The reference is cleared and the terms stay, since they belong to the account. Deleting the
  // account next removes the row itself.
  run("DELETE FROM category WHERE id = ?", interest);
  EXPECT_EQ(column("SELECT interestCategoryId FROM debtTerms"), std::vector<std::string>{"NULL"});
  run("DELETE FROM account WHERE id = ?", kAccount);
  EXPECT_EQ(count("SELECT COUNT(*) FROM debtTerms"), 0);
  run("DELETE FROM category WHERE id = ?", kCategory);
  EXPECT_EQ(count("SELECT COUNT(*) FROM taxProfile"), 0);
}

TEST_F(SchemaInvestmentsTest, NewRecordTypesHaveTheirChangeTriggers) {
  migrateAll();
  // The whole list is compared, so an extra trigger fails as well as a missing one. The three-part
  // pattern of insert, update and delete gains a move trigger on appImportMade and
  // sharingGroupMember, the two tables whose changes are queued under a parent's key. The bank
  // tables are in the query but add no name, which shows that they have no triggers. Names sort by
  // byte, so 'appImportMade' comes before 'appImport_delete': 'M' is lower than the underscore.
  EXPECT_EQ(column("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name IN ("
                   "'security', 'securityPrice', 'trade', 'debtTerms', 'taxProfile', 'appImport', "
                   "'appImportMade', 'sharingGroup', 'sharingGroupMember', 'bankApplication', "
                   "'bankConnection', "
                   "'bankAccountLink', 'bankReference') ORDER BY name"),
            (std::vector<std::string>{"sync_appImportMade_delete",
                                      "sync_appImportMade_insert",
                                      "sync_appImportMade_move",
                                      "sync_appImportMade_update",
                                      "sync_appImport_delete",
                                      "sync_appImport_insert",
                                      "sync_appImport_update",
                                      "sync_debtTerms_delete",
                                      "sync_debtTerms_insert",
                                      "sync_debtTerms_update",
                                      "sync_securityPrice_delete",
                                      "sync_securityPrice_insert",
                                      "sync_securityPrice_update",
                                      "sync_security_delete",
                                      "sync_security_insert",
                                      "sync_security_update",
                                      "sync_sharingGroupMember_delete",
                                      "sync_sharingGroupMember_insert",
                                      "sync_sharingGroupMember_move",
                                      "sync_sharingGroupMember_update",
                                      "sync_sharingGroup_delete",
                                      "sync_sharingGroup_insert",
                                      "sync_sharingGroup_update",
                                      "sync_taxProfile_delete",
                                      "sync_taxProfile_insert",
                                      "sync_taxProfile_update",
                                      "sync_trade_delete",
                                      "sync_trade_insert",
                                      "sync_trade_update"}));
}

TEST_F(SchemaInvestmentsTest, SyncedRowsQueueTheirRecordByItsKey) {
  migrateAll();
  addAccount(kAccount, "loan");
  addAccount(kOtherAccount, "person");
  addCategory(kCategory);
  addTransaction(kTransaction);
  // Comes after the accounts, category and transaction, which are only there to be referred to.
  enableSync();
  const char* group = "60000000-0000-4000-8000-000000000001";
  const char* import = "1A000000-0000-4000-8000-000000000001";
  addSecurity(kSecurity);
  ASSERT_EQ(addPrice("9A000000-0000-4000-8000-000000000001", "2024-03-01"), SQLITE_OK);
  run("INSERT INTO debtTerms (accountId, annualRate, paymentMinor, currency, paymentDay, "
      "createdAt, updatedAt) "
      "VALUES (?, 45000, 25000, 'EUR', 5, ?, ?)",
      kAccount, kNow, kNow);
  run("INSERT INTO taxProfile (categoryId, deductiblePercent, vatRate, withholdingRate, createdAt, "
      "updatedAt) "
      "VALUES (?, 100, 2100, 0, ?, ?)",
      kCategory, kNow, kNow);
  run("INSERT INTO sharingGroup (id, name, createdAt, updatedAt) VALUES (?, 'Flat', ?, ?)", group,
      kNow, kNow);
  run("INSERT INTO appImport (id, source, createdAt, updatedAt) VALUES (?, 'other', ?, ?)", import,
      kNow, kNow);
  // Removes the entries queued by the inserts above. Otherwise the group and the import would
  // already be waiting, and the children's effect could not be seen.
  db_.exec("DELETE FROM syncOutbox");

  // Children mark their parent record; the bank tables never sync.
  run("INSERT INTO sharingGroupMember (groupId, personId, createdAt, updatedAt) VALUES (?, ?, ?, "
      "?)",
      group, kOtherAccount, kNow, kNow);
  run("INSERT INTO appImportMade (importId, kind, rowId, createdAt, updatedAt) VALUES (?, "
      "'account', ?, ?, ?)",
      import, kOtherAccount, kNow, kNow);
  // This and the next two inserts must leave no trace in the outbox; the exact comparison below
  // would show any entry they made.
  run("INSERT INTO bankConnection (id, bankName, country, sessionId, validUntil, createdAt, "
      "updatedAt) "
      "VALUES ('B0000000-0000-4000-8000-000000000001', 'Bank', 'ES', 'S', ?, ?, ?)",
      kNow, kNow, kNow);
  run("INSERT INTO bankApplication (id, applicationId, createdAt, updatedAt) VALUES (1, 'app', ?, "
      "?)",
      kNow, kNow);
  run("INSERT INTO bankReference (accountId, reference, transactionId, createdAt, updatedAt) "
      "VALUES (?, 'ref', ?, ?, ?)",
      kAccount, kTransaction, kNow, kNow);
  // Five inserts give two entries, both with a parent's key and the flag 0: a new child counts as
  // a change to its parent.
  EXPECT_EQ(outbox(), (std::vector<std::string>{std::string("appImport ") + import + " 0",
                                                std::string("sharingGroup ") + group + " 0"}));

  // Starts again from an empty outbox, so the next comparison covers just the four statements that
  // follow.
  db_.exec("DELETE FROM syncOutbox");
  db_.exec("UPDATE security SET name = 'World All'");
  db_.exec("DELETE FROM securityPrice");
  db_.exec("DELETE FROM debtTerms");
  db_.exec("UPDATE taxProfile SET vatRate = 1000");
  // The two updates give the flag 0 and the two deletions give 1. Debt terms are queued under
  // their account's id and the tax profile under its category's id, while securities and prices
  // use their own.
  EXPECT_EQ(outbox(),
            (std::vector<std::string>{std::string("debtTerms ") + kAccount + " 1",
                                      std::string("security ") + kSecurity + " 0",
                                      "securityPrice 9A000000-0000-4000-8000-000000000001 1",
                                      std::string("taxProfile ") + kCategory + " 0"}));
}

TEST_F(SchemaInvestmentsTest, DocumentsUpgradeMarksOldDocumentsAsOther) {
  // Stops before the document columns exist, so both attachments are written as an older database
  // would hold them.
  migrateUpTo(kBeforeDocuments);
  addTransaction(kTransaction);
  run("INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, updatedAt) "
      "VALUES "
      "('AF000000-0000-4000-8000-000000000001', ?, 'a.jpg', 'receipt', ?, ?), "
      "('AF000000-0000-4000-8000-000000000002', ?, 'b.pdf', 'document', ?, ?)",
      kTransaction, kNow, kNow, kTransaction, kNow, kNow);
  migrateAll();
  // The row of kind 'document' gets the documentKind 'other' and the receipt keeps NULL. Title and
  // expiry stay NULL on both, since the old rows had nothing to fill them with.
  EXPECT_EQ(
      column("SELECT fileName || ' ' || COALESCE(documentKind, 'NULL') || ' ' || COALESCE(title, "
             "'NULL') || "
             "' ' || COALESCE(expiresOn, 'NULL') FROM transactionAttachment ORDER BY fileName"),
      (std::vector<std::string>{"a.jpg NULL NULL NULL", "b.pdf other NULL NULL"}));
}

// Rows written in the shape of migration 35, then reshaped by 36.
class AppImportsUpgradeTest : public SchemaInvestmentsTest {
 protected:
  static constexpr const char* kImport = "1A000000-0000-4000-8000-000000000001";
  static constexpr const char* kOtherImport = "1A000000-0000-4000-8000-000000000002";
  // Listed in no appImportItem row, so the upgrade must leave its import empty.
  static constexpr const char* kUnlisted = "70000000-0000-4000-8000-000000000003";
  // Differs from kNow so that a copied createdAt can be told from a copied updatedAt, and from a
  // time stamped during the upgrade.
  static constexpr const char* kEarlier = "2024-01-02 03:04:05.006";

  // Runs before each test body and leaves the database at migration 35, so the body can still add
  // rows or triggers in the old shape before it calls migrateAll. Accounts, transactions and
  // imports go in before the rows that refer to them.
  void SetUp() override {
    migrateUpTo(kBeforeAppImportsSync);
    addAccount(kAccount);
    addAccount(kOtherAccount);
    addTransaction(kTransaction);
    addTransaction(kOtherTransaction);
    addTransaction(kUnlisted);
    // The first import writes undoneAt as a literal NULL and takes three values; the second takes
    // four. One import therefore stands and the other is undone.
    run("INSERT INTO appImport (id, source, undoneAt, createdAt, updatedAt) VALUES (?, 'first', "
        "NULL, ?, ?), "
        "(?, 'second', ?, ?, ?)",
        kImport, kEarlier, kEarlier, kOtherImport, kNow, kNow, kNow);
    run("INSERT INTO appImportItem (importId, transactionId, createdAt, updatedAt) VALUES (?, ?, "
        "?, ?), "
        "(?, ?, ?, ?)",
        kImport, kTransaction, kNow, kNow, kOtherImport, kOtherTransaction, kNow, kNow);
    // The first link has different created and updated times, which lets a test see that each is
    // carried into its own column.
    run("INSERT INTO appImportAccount (importId, accountId, createdAt, updatedAt) VALUES (?, ?, ?, "
        "?), "
        "(?, ?, ?, ?)",
        kImport, kAccount, kEarlier, kNow, kOtherImport, kOtherAccount, kNow, kNow);
  }
};

TEST_F(AppImportsUpgradeTest, ItemsMoveOntoTransactionsAndAccountsIntoMadeRows) {
  migrateAll();
  // Each old item row becomes a value on its transaction: kTransaction gets kImport,
  // kOtherTransaction gets kOtherImport, and the unlisted one gets none.
  EXPECT_EQ(
      column(
          "SELECT id || ' ' || COALESCE(appImportId, 'NULL') FROM ledgerTransaction ORDER BY id"),
      (std::vector<std::string>{std::string(kTransaction) + " " + kImport,
                                std::string(kOtherTransaction) + " " + kOtherImport,
                                std::string(kUnlisted) + " NULL"}));
  // Both times must come through unchanged: the first row still reads kEarlier then kNow, not the
  // moment of the upgrade.
  EXPECT_EQ(
      column(
          "SELECT importId || ' ' || kind || ' ' || rowId || ' ' || createdAt || ' ' || updatedAt "
          "FROM appImportMade ORDER BY importId"),
      (std::vector<std::string>{
          std::string(kImport) + " account " + kAccount + " " + kEarlier + " " + kNow,
          std::string(kOtherImport) + " account " + kOtherAccount + " " + kNow + " " + kNow}));
  // Looks for the old tables and their indexes by name, so 0 means that all four are gone.
  EXPECT_EQ(
      count(
          "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('appImportItem', 'appImportAccount', "
          "'idx_appImportItem_transaction', 'idx_appImportAccount_account')"),
      0);
  // Sync was off: nothing is queued.
  EXPECT_EQ(count("SELECT COUNT(*) FROM syncOutbox"), 0);

  // The reshaped tables keep their rules.
  EXPECT_EQ(tryRun("INSERT INTO appImportMade (importId, kind, rowId, createdAt, updatedAt) "
                   "VALUES (?, 'tag', 'x', ?, ?)",
                   kImport, kNow, kNow),
            SQLITE_CONSTRAINT);
  // Two made rows came out of the upgrade and the refused insert added none. Deleting one import
  // takes its own row and leaves the other's.
  run("DELETE FROM appImport WHERE id = ?", kImport);
  EXPECT_EQ(count("SELECT COUNT(*) FROM appImportMade"), 1);
}

TEST_F(AppImportsUpgradeTest, WithSyncOnEveryImportIsQueuedOnce) {
  // Has to come before migrateAll, because the upgrade itself must find sync on. The rows from
  // SetUp were written earlier and are not queued yet.
  enableSync();
  // An entry already waiting is left as it is.
  run("INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt) VALUES ('appImport', "
      "?, 1, ?)",
      kOtherImport, kEarlier);
  migrateAll();
  // kImport is queued as a change. kOtherImport keeps its single waiting entry with the flag 1, so
  // the upgrade neither adds a second one nor turns the deletion into a change.
  EXPECT_EQ(
      column("SELECT recordID || ' ' || isDeletion FROM syncOutbox WHERE recordType = 'appImport' "
             "ORDER BY recordID"),
      (std::vector<std::string>{std::string(kImport) + " 0", std::string(kOtherImport) + " 1"}));
  EXPECT_EQ(column("SELECT changedAt FROM syncOutbox WHERE recordID = '" +
                   std::string(kOtherImport) + "'"),
            std::vector<std::string>{kEarlier});
  // The new entry carries the time of the upgrade, which is later than kNow. at(0) throws if the
  // entry is missing instead of reading past an empty list.
  EXPECT_GT(
      column("SELECT changedAt FROM syncOutbox WHERE recordID = '" + std::string(kImport) + "'")
          .at(0),
      std::string(kNow));
}

TEST_F(AppImportsUpgradeTest, EarlierImportTriggersAreReplaced) {
  // Triggers under the generated names from an earlier build must not block the reshaping.
  for (const char* suffix : {"insert", "update", "delete"}) {
    // The lower-case suffix goes into the trigger's name and the upper-case copy into its event,
    // so 'insert' gives sync_appImport_insert AFTER INSERT.
    std::string event = suffix;
    std::transform(event.begin(), event.end(), event.begin(), ::toupper);
    // The body only selects a constant and queues nothing, so an entry in the outbox later proves
    // that the real trigger took its place.
    db_.exec("CREATE TRIGGER sync_appImport_" + std::string(suffix) + " AFTER " + event +
             " ON appImport BEGIN SELECT 1; END");
  }
  migrateAll();
  // Switched on after the upgrade, so that the outbox holds only what the update below queues.
  enableSync();
  run("UPDATE appImport SET undoneAt = ? WHERE id = ?", kNow, kImport);
  EXPECT_EQ(outbox(), std::vector<std::string>{std::string("appImport ") + kImport + " 0"});
}

TEST_F(SchemaInvestmentsTest, TransactionVatRateIsBasisPoints) {
  migrateAll();
  addTransaction(kTransaction);
  struct Case {
    std::optional<std::int64_t> rate;
    bool valid;
  };
  // Covers both edges of the accepted range, 0 to 9999, with the first value outside on either
  // side. In basis points 2100 is 21 % and 9999 is 99.99 %, so a full 100 % is refused. No rate at
  // all is allowed.
  const Case cases[] = {{std::nullopt, true}, {0, true},      {2100, true},
                        {9999, true},         {10000, false}, {-1, false}};
  for (const auto& c : cases) {
    // All cases update the same row. A refused update leaves the previous value in place, so no
    // case depends on the one before it.
    EXPECT_EQ(tryRun("UPDATE ledgerTransaction SET vatRate = ? WHERE id = ?", c.rate, kTransaction),
              c.valid ? SQLITE_OK : SQLITE_CONSTRAINT)
        << (c.rate ? std::to_string(*c.rate) : "null");
  }
  // The tax date index serves lookups on the date that counts for taxes.
  auto plan = db_.prepare(
      "EXPLAIN QUERY PLAN SELECT id FROM ledgerTransaction "
      "WHERE COALESCE(invoiceDate, date) BETWEEN '2024-01-01' AND '2024-03-31'");
  // The plan can be read without running the query, so the table needs no matching rows. Its
  // fourth column, index 3, is the text that names the index. SQLite uses an index on an
  // expression only when the query has the same expression, so COALESCE(invoiceDate, date) must be
  // written alike in both.
  ASSERT_TRUE(plan.step());
  EXPECT_NE(plan.text(3).find("idx_ledgerTransaction_taxDate"), std::string::npos) << plan.text(3);
}

TEST_F(SchemaInvestmentsTest, SharingGroupMembersGoWithGroupOrPerson) {
  migrateAll();
  addAccount(kAccount, "person");
  addAccount(kOtherAccount, "person");
  const char* group = "60000000-0000-4000-8000-000000000001";
  run("INSERT INTO sharingGroup (id, name, createdAt, updatedAt) VALUES (?, 'Flat', ?, ?)", group,
      kNow, kNow);
  run("INSERT INTO sharingGroupMember (groupId, personId, createdAt, updatedAt) VALUES (?, ?, ?, "
      "?), (?, ?, ?, ?)",
      group, kAccount, kNow, kNow, group, kOtherAccount, kNow, kNow);
  // The insert names no position, so both members get the default 0; members of one group may
  // share a position.
  EXPECT_EQ(column("SELECT position FROM sharingGroupMember"),
            (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(tryRun("INSERT INTO sharingGroupMember (groupId, personId, createdAt, updatedAt) "
                   "VALUES (?, ?, ?, ?)",
                   group, kAccount, kNow, kNow),
            SQLITE_CONSTRAINT);
  // Deleting the person removes that one membership, and the group keeps the other. Deleting the
  // group then removes what is left.
  run("DELETE FROM account WHERE id = ?", kAccount);
  EXPECT_EQ(column("SELECT personId FROM sharingGroupMember"),
            std::vector<std::string>{kOtherAccount});
  run("DELETE FROM sharingGroup WHERE id = ?", group);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sharingGroupMember"), 0);
}

TEST_F(SchemaInvestmentsTest, BankTablesFollowTheirReferences) {
  migrateAll();
  addAccount(kAccount);
  addAccount(kOtherAccount);
  addCategory(kCategory);
  addTransaction(kTransaction);
  addTransaction(kOtherTransaction);

  EXPECT_EQ(tryRun("INSERT INTO bankApplication (id, applicationId, createdAt, updatedAt) VALUES "
                   "(1, 'a', ?, ?)",
                   kNow, kNow),
            SQLITE_OK);
  // The id 2 collides with nothing, so the refusal comes from a rule on the id itself: the table
  // holds at most the row with id 1.
  EXPECT_EQ(tryRun("INSERT INTO bankApplication (id, applicationId, createdAt, updatedAt) VALUES "
                   "(2, 'b', ?, ?)",
                   kNow, kNow),
            SQLITE_CONSTRAINT);

  const char* connection = "B0000000-0000-4000-8000-000000000001";
  run("INSERT INTO bankConnection (id, bankName, country, sessionId, validUntil, "
      "spendingCategoryId, createdAt, "
      "updatedAt) VALUES (?, 'Bank', 'ES', 'session', ?, ?, ?, ?)",
      connection, kNow, kCategory, kNow, kNow);
  run("INSERT INTO bankAccountLink (connectionId, bankAccountId, currency, accountId, createdAt, "
      "updatedAt) "
      "VALUES (?, 'b1', 'EUR', ?, ?, ?), (?, 'b2', 'EUR', ?, ?, ?)",
      connection, kAccount, kNow, kNow, connection, kOtherAccount, kNow, kNow);
  // The reference 'r1' is stored for both accounts, so it need not be unique by itself.
  // kOtherTransaction is used twice, so one transaction may have several references.
  run("INSERT INTO bankReference (accountId, reference, transactionId, createdAt, updatedAt) "
      "VALUES (?, 'r1', ?, ?, ?), (?, 'r2', ?, ?, ?), (?, 'r1', ?, ?, ?)",
      kAccount, kTransaction, kNow, kNow, kAccount, kOtherTransaction, kNow, kNow, kOtherAccount,
      kOtherTransaction, kNow, kNow);
  // Another transaction, but the same account and reference as a stored row: that pair is the key.
  EXPECT_EQ(
      tryRun(
          "INSERT INTO bankReference (accountId, reference, transactionId, createdAt, updatedAt) "
          "VALUES (?, 'r1', ?, ?, ?)",
          kAccount, kOtherTransaction, kNow, kNow),
      SQLITE_CONSTRAINT);

  run("DELETE FROM category WHERE id = ?", kCategory);
  EXPECT_EQ(column("SELECT spendingCategoryId FROM bankConnection"),
            std::vector<std::string>{"NULL"});

  // A ledger account leaves its links unlinked and takes its references.
  run("DELETE FROM account WHERE id = ?", kAccount);
  EXPECT_EQ(
      column("SELECT bankAccountId || ' ' || COALESCE(accountId, 'NULL') FROM bankAccountLink "
             "ORDER BY bankAccountId"),
      (std::vector<std::string>{"b1 NULL", std::string("b2 ") + kOtherAccount}));
  // Both references of kAccount are gone, 'r1' and 'r2'. The 'r1' that remains belongs to
  // kOtherAccount.
  EXPECT_EQ(column("SELECT reference FROM bankReference"), std::vector<std::string>{"r1"});

  // A ledger transaction takes its references.
  run("DELETE FROM ledgerTransaction WHERE id = ?", kOtherTransaction);
  // The last reference named kOtherTransaction, so it goes although its account still exists.
  EXPECT_EQ(count("SELECT COUNT(*) FROM bankReference"), 0);

  // Takes both links with it, the unlinked b1 as well as b2, which still has an account.
  run("DELETE FROM bankConnection WHERE id = ?", connection);
  EXPECT_EQ(count("SELECT COUNT(*) FROM bankAccountLink"), 0);
}

}  // namespace
}  // namespace schema_investments_test
}  // namespace coffer
