// Account and account-type rows against a database that ran every migration:
// the round trip of every field, what reading accepts, and the stored texts
// that must be refused as corrupt rows.
#include "db/records/account_record.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "core/money/money.h"
#include "db/access/app_database.h"
#include "db/access/coffer_db_error.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace account_record_test {
namespace {

using testing::at;
using testing::expectCorruptRow;
using testing::migratedMemory;
using testing::uuid;

const Uuid kCardId = uuid("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const Uuid kWalletId = uuid("0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9");
const Uuid kCustomTypeId = uuid("C0FFEE00-1234-4ABC-9DEF-0123456789AB");

// The flags are true, false, true and the sort order is negative, so a flag read from its
// neighbour's column or a lost sign shows up in the round trip.
AccountTypeDefinition wallets() {
  return {.id = kCustomTypeId,
          .name = "Crypto wallets",
          .symbolName = "bitcoinsign.circle",
          .colorIndex = 7,
          .isLiability = true,
          .isBudgetable = false,
          .sortOrder = -3,
          .isArchived = true};
}

// A credit card with every optional field set.
Account card() {
  // The amounts all use this currency, because the row keeps minor units beside a single currency
  // column. The negative balance and the leap day are there to survive the round trip as well.
  const CurrencyCode eur = CurrencyCode::eur();
  return {.id = kCardId,
          .name = "Visa Oro",
          .type = AccountType::creditCard,
          .currency = eur,
          .openingBalance = Money(-125'075, eur),
          .openingDate = {2024, 2, 29},
          .colorIndex = 4,
          .sortOrder = 12,
          .isArchived = true,
          .notes = "Línea 1\nLínea 2",
          .groupName = "Tarjetas",
          .cardTerms = CreditCardTerms{.creditLimit = Money(300'000, eur),
                                       .statementDay = 15,
                                       .paymentDueDay = 5,
                                       .minimumPayment = Money(2'500, eur)}};
}

// A custom type, no optional field set.
Account wallet() {
  // The fields left out here take their defaults, so this account covers NULL columns where card()
  // covers filled ones.
  const CurrencyCode jpy = CurrencyCode::jpy();
  return {.id = kWalletId,
          .name = "Wallet",
          .type = AccountType::custom(kCustomTypeId),
          .currency = jpy,
          .openingBalance = Money(0, jpy),
          .openingDate = {1999, 12, 31}};
}

// GoogleTest builds a new fixture object for every test, so each starts with its own migrated
// in-memory database and no rows from another test.
class AccountRecordTest : public ::testing::Test {
 protected:
  // A whole number of milliseconds, which is the precision of the stored text, so records built
  // from it read back equal.
  const Timestamp now = at("2024-03-05 14:07:09.250");
  Connection db = migratedMemory();

  // Tests that store wallet() unchanged call this first, since that account's customTypeId refers
  // to this type.
  void insertWalletType() { AccountTypeRecord::fromDefinition(wallets(), now).insert(db); }

  // A query without a value yields the text "<null>", so the expectation fails with a readable
  // message.
  std::string column(const char* sql) { return db.queryText(sql).value_or("<null>"); }
};

TEST_F(AccountRecordTest, AccountsRoundTripEveryField) {
  insertWalletType();
  for (const Account& account : {card(), wallet()}) {
    SCOPED_TRACE(account.name);
    AccountRecord record = AccountRecord::fromAccount(account, now);
    record.insert(db);
    auto fetched = AccountRecord::fetchOne(db, account.id.uuidString());
    ASSERT_TRUE(fetched);
    // Comparing records checks the columns; the model comparison below checks the conversion back
    // from them.
    EXPECT_EQ(*fetched, record);
    EXPECT_EQ(fetched->toModel(), account);
  }
  // The texts the rows hold.
  EXPECT_EQ(
      column("SELECT type || '|' || ifnull(customTypeId, 'NULL') || '|' || currency || '|' || "
             "openingDate || '|' || isArchived || '|' || createdAt || '|' || updatedAt "
             "FROM account WHERE name = 'Visa Oro'"),
      "creditCard|NULL|EUR|2024-02-29|1|2024-03-05 14:07:09.250|2024-03-05 14:07:09.250");
  // In SQL, joining NULL with || makes the whole result NULL, so columns that may be empty go
  // through ifnull. A custom type is stored twice, as the type text and as customTypeId.
  EXPECT_EQ(
      column("SELECT type || '|' || customTypeId || '|' || ifnull(notes, 'NULL') || '|' || "
             "ifnull(statementDay, 'NULL') || '|' || isArchived FROM account "
             "WHERE name = 'Wallet'"),
      "C0FFEE00-1234-4ABC-9DEF-0123456789AB|C0FFEE00-1234-4ABC-9DEF-0123456789AB|NULL|NULL|0");
  EXPECT_EQ(AccountRecord::fetchAll(db).size(), 2u);
}

TEST_F(AccountRecordTest, TimeStampsKeepMillisecondsAndDeletion) {
  // Microseconds are cut when the record is built, so it reads back equal.
  AccountRecord record = AccountRecord::fromAccount(card(), now + std::chrono::microseconds(999));
  // The added 999 microseconds must be dropped and not rounded up: .250999 stays .250 and does not
  // become .251.
  EXPECT_EQ(record.createdAt, now);
  record.insert(db);
  // The .001 here and the .999 below check zero padding and that the last millisecond of a day
  // does not roll over into the next.
  record.updatedAt = at("2025-01-01 00:00:00.001");
  record.deletedAt = at("2025-01-02 23:59:59.999");
  ASSERT_TRUE(record.update(db));
  EXPECT_EQ(AccountRecord::fetchOne(db, record.id), record);
  EXPECT_EQ(column("SELECT deletedAt FROM account"), "2025-01-02 23:59:59.999");
}

TEST_F(AccountRecordTest, AccountTypesRoundTripEveryField) {
  AccountTypeRecord record = AccountTypeRecord::fromDefinition(wallets(), now);
  record.insert(db);
  auto fetched = AccountTypeRecord::fetchOne(db, kCustomTypeId.uuidString());
  ASSERT_TRUE(fetched);
  EXPECT_EQ(*fetched, record);
  EXPECT_EQ(fetched->toModel(), wallets());
  // The flags are stored as 1 and 0 and joined in the order of the query: liability 1, budgetable
  // 0, archived 1.
  EXPECT_EQ(column("SELECT isLiability || isBudgetable || isArchived FROM accountType"), "101");
  EXPECT_EQ(AccountTypeRecord::fetchAll(db), std::vector<AccountTypeRecord>{record});
}

TEST_F(AccountRecordTest, InsertRefusesAnExistingIdAndSaveUpdatesInPlace) {
  AccountRecord record = AccountRecord::fromAccount(card(), now);
  record.insert(db);
  AccountRecord other = record;
  other.name = "Replaced";
  // A try block is used so that the caught error can be inspected: it must be a constraint
  // failure, not just any database error.
  try {
    other.insert(db);
    ADD_FAILURE() << "second insert succeeded";
  } catch (const CofferDBError& error) {
    EXPECT_TRUE(error.constraintKind());
  }
  // The refused insert must leave the first row as it was, with its old name.
  EXPECT_EQ(AccountRecord::fetchOne(db, record.id), record);

  // SQLite's REPLACE deletes the old row and inserts another, which normally gets a new rowid. An
  // unchanged rowid shows that save updated the row in place.
  const std::string rowid = column("SELECT rowid FROM account");
  other.save(db);
  EXPECT_EQ(AccountRecord::fetchOne(db, record.id), other);
  EXPECT_EQ(column("SELECT rowid FROM account"), rowid);

  AccountRecord missing = AccountRecord::fromAccount(wallet(), now);
  // This test has stored no account type yet, so the account drops its custom type before it is
  // saved.
  missing.type = "cash";
  missing.customTypeId.reset();
  // Updating an id that has no row returns false and inserts nothing; save is the call that adds
  // the row.
  EXPECT_FALSE(missing.update(db));
  missing.save(db);
  // The expected order follows insertion and not the id: 0A1B... sorts before 6F96... but comes
  // second.
  EXPECT_EQ(AccountRecord::fetchAll(db), (std::vector<AccountRecord>{other, missing}));

  AccountTypeRecord type = AccountTypeRecord::fromDefinition(wallets(), now);
  type.save(db);
  EXPECT_THROW(type.insert(db), CofferDBError);
  type.name = "Wallets";
  type.save(db);
  EXPECT_EQ(AccountTypeRecord::fetchAll(db), std::vector<AccountTypeRecord>{type});
}

TEST_F(AccountRecordTest, ReadingUpperCasesCurrencyAndBuildsTermsFromAnyColumn) {
  insertWalletType();
  AccountRecord::fromAccount(card(), now).insert(db);
  AccountRecord::fromAccount(wallet(), now).insert(db);
  // Fetches again on every call, so each check sees the UPDATE just before it. The result is
  // dereferenced unchecked, so the row must exist.
  auto read = [&](const Uuid& id) {
    return AccountRecord::fetchOne(db, id.uuidString())->toModel();
  };

  db.exec("UPDATE account SET currency = 'eur' WHERE name = 'Visa Oro'");
  EXPECT_EQ(read(kCardId), card());

  db.exec(
      "UPDATE account SET creditLimitMinor = NULL, paymentDueDay = NULL, "
      "minimumPaymentMinor = NULL WHERE name = 'Visa Oro'");
  // One filled column is enough to build the terms, and the cleared ones stay empty.
  EXPECT_EQ(read(kCardId).cardTerms, (CreditCardTerms{.statementDay = 15}));

  // The type text decides; customTypeId is not consulted.
  db.exec("UPDATE account SET type = lower(type), customTypeId = NULL WHERE name = 'Wallet'");
  // lower() also turned the identifier inside the type text to lower case, so it must be parsed
  // without regard to case.
  EXPECT_EQ(read(kWalletId).type, AccountType::custom(kCustomTypeId));
  // With no terms column filled there are no terms at all, not an empty CreditCardTerms.
  EXPECT_EQ(read(kWalletId).cardTerms, std::nullopt);
}

// An unknown type text is refused, not read as "other": a later save would
// write "other" over what is stored and sync would send it on.
TEST_F(AccountRecordTest, UnknownTypeTextIsACorruptRowNotOther) {
  AccountRecord::fromAccount(card(), now).insert(db);
  db.exec("UPDATE account SET type = 'brokerage'");
  // Fetching succeeds because the record holds the type as plain text; the refusal comes only from
  // toModel.
  auto record = AccountRecord::fetchOne(db, kCardId.uuidString());
  ASSERT_TRUE(record);
  expectCorruptRow([&] { record->toModel(); }, "account", kCardId.uuidString(), "type");
  EXPECT_EQ(column("SELECT type FROM account"), "brokerage");
}

TEST_F(AccountRecordTest, CorruptAccountValuesNameTheirColumn) {
  // storedId is set only where the change rewrites the id, since the error must name the row by
  // the id it now holds. A null stands for the card's own id.
  struct Case {
    const char* change;
    const char* storedId;
    const char* field;
  };
  const std::string id = kCardId.uuidString();
  // The dates 2024-02-30 and 2023-02-29 have the right shape but do not exist, so checking the
  // pattern alone would not be enough. SQLite lets a column hold a value of another storage type,
  // so 'ten' or 1.5 can sit in an integer column and must be caught on reading.
  const Case cases[] = {
      {"UPDATE account SET id = 'not-a-uuid'", "not-a-uuid", "id"},
      {"UPDATE account SET id = '6F9619FF-8B86-D011-B42D-00C04FC964F'",
       "6F9619FF-8B86-D011-B42D-00C04FC964F", "id"},
      // The identifier is tested first, then the type, then the date.
      {"UPDATE account SET id = 'x', type = '?', openingDate = '2024-02-30'", "x", "id"},
      {"UPDATE account SET type = '?', openingDate = '2024-02-30'", nullptr, "type"},
      {"UPDATE account SET type = 'Checking'", nullptr, "type"},
      {"UPDATE account SET type = ''", nullptr, "type"},
      {"UPDATE account SET openingDate = '2024-02-30'", nullptr, "openingDate"},
      {"UPDATE account SET openingDate = '2023-02-29'", nullptr, "openingDate"},
      {"UPDATE account SET openingDate = '05/03/2024'", nullptr, "openingDate"},
      // Time stamps and storage types fail as the row is read.
      {"UPDATE account SET createdAt = 'yesterday'", nullptr, "createdAt"},
      {"UPDATE account SET updatedAt = '2024-03-05'", nullptr, "updatedAt"},
      {"UPDATE account SET deletedAt = '2024-13-01 00:00:00.000'", nullptr, "deletedAt"},
      {"UPDATE account SET openingBalanceMinor = 'ten'", nullptr, "openingBalanceMinor"},
      {"UPDATE account SET creditLimitMinor = 1.5", nullptr, "creditLimitMinor"},
      {"UPDATE account SET statementDay = 'x'", nullptr, "statementDay"},
      {"UPDATE account SET isArchived = 'yes'", nullptr, "isArchived"},
      {"UPDATE account SET name = X'00'", nullptr, "name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Each case starts from one intact row, so damage does not carry over and at(0) is the row
    // that was changed.
    db.exec("DELETE FROM account");
    AccountRecord::fromAccount(card(), now).insert(db);
    db.exec(c.change);
    const std::string storedId = c.storedId ? c.storedId : id;
    // Some values fail while the row is read and others in toModel, so both run inside the checked
    // call and must report the same kind of error.
    expectCorruptRow([&] { AccountRecord::fetchAll(db).at(0).toModel(); }, "account", storedId,
                     c.field);
  }
}

TEST_F(AccountRecordTest, CorruptAccountTypeValuesNameTheirColumn) {
  struct Case {
    const char* change;
    const char* storedId;
    const char* field;
  };
  // The last time stamp is a valid ISO 8601 form, but its T and Z differ from the stored form
  // "2024-03-05 14:07:09.250", so it is refused.
  const Case cases[] = {
      {"UPDATE accountType SET id = 'wallets'", "wallets", "id"},
      {"UPDATE accountType SET isLiability = 'true'", nullptr, "isLiability"},
      {"UPDATE accountType SET sortOrder = 0.5", nullptr, "sortOrder"},
      {"UPDATE accountType SET updatedAt = '2024-03-05T14:07:09.250Z'", nullptr, "updatedAt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // The type is inserted again with the same id each time, which would fail if the earlier row
    // were still there.
    db.exec("DELETE FROM accountType");
    insertWalletType();
    db.exec(c.change);
    const std::string storedId = c.storedId ? c.storedId : kCustomTypeId.uuidString();
    expectCorruptRow([&] { AccountTypeRecord::fetchAll(db).at(0).toModel(); }, "accountType",
                     storedId, c.field);
  }
}

}  // namespace
}  // namespace account_record_test
}  // namespace coffer
