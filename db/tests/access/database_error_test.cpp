#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/coffer_db_error.h"
#include "db/access/sqlite_error.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace database_error_test {
namespace {

using testing::TempFolder;

TEST(CofferDBError, ComparesByCaseAndEveryValue) {
  const Uuid id = Uuid::random();
  using E = CofferDBError;
  EXPECT_EQ(E(E::NotFound{"receipt", id}), E(E::NotFound{"receipt", id}));
  EXPECT_NE(E(E::NotFound{"receipt", id}), E(E::NotFound{"security", id}));
  EXPECT_NE(E(E::UnknownAccount{id}), E(E::UnknownCategory{id}));
  EXPECT_NE(E(E::CorruptRow{"payee", "x", "id"}), E(E::CorruptRow{"payee", "x", "name"}));
  EXPECT_EQ(E(E::EmptyPayeeAlias{}), E(E::EmptyPayeeAlias{}));
  EXPECT_NE(E(E::EmptyPayeeAlias{}), E(E::CannotReassignToSelf{id}));
  // The stored text is kept, even when it is no UUID.
  E corrupt(E::CorruptRow{"account", "not a uuid", "id"});
  EXPECT_EQ(corrupt.get<E::CorruptRow>()->id, "not a uuid");
}

// Runs the statement on the writer; the kind of constraint it was refused
// for, or none when it ran or failed otherwise.
std::optional<SQLiteConstraint> refusal(const AppDatabase& database, const std::string& sql) {
  try {
    database.writer().write([&](Connection& db) { db.exec(sql); });
  } catch (const SQLiteError& error) {
    return error.constraintKind();
  }
  return std::nullopt;
}

TEST(SQLiteError, TellsConstraintRefusalsApartOnAnEncryptedLedger) {
  TempFolder folder;
  AppDatabase database =
      AppDatabase::open(folder.file("ledger.sqlite"), DatabaseKey::fromBytes(testing::keyBytes(7)));
  database.writer().write([](Connection& db) {
    db.exec(R"sql(
INSERT INTO account (id, name, type, currency, openingDate, createdAt, updatedAt)
  VALUES ('A1', 'Current', 'checking', 'EUR', '2024-01-01', 't', 't');
INSERT INTO category (id, name, kind, createdAt, updatedAt)
  VALUES ('C1', 'Food', 'expense', 't', 't');
INSERT INTO category (id, parentId, name, kind, createdAt, updatedAt)
  VALUES ('C2', 'C1', 'Bakery', 'expense', 't', 't');
INSERT INTO product (id, name, createdAt, updatedAt) VALUES ('P1', 'Milk', 't', 't');
)sql");
  });

  struct Case {
    const char* what;
    const char* sql;
    std::optional<SQLiteConstraint> kind;
  };
  const Case cases[] = {
      {"same name ignoring case",
       "INSERT INTO product (id, name, createdAt, updatedAt) "
       "VALUES ('P2', 'milk', 't', 't')",
       SQLiteConstraint::unique},
      {"same key",
       "INSERT INTO category (id, name, kind, createdAt, updatedAt) "
       "VALUES ('C1', 'Rent', 'expense', 't', 't')",
       SQLiteConstraint::primaryKey},
      {"dangling reference",
       "INSERT INTO category (id, parentId, name, kind, createdAt, updatedAt) "
       "VALUES ('C3', 'missing', 'Rent', 'expense', 't', 't')",
       SQLiteConstraint::foreignKey},
      // ON DELETE RESTRICT: the engine reports it as a trigger's refusal.
      {"restricted delete", "DELETE FROM category WHERE id = 'C1'", SQLiteConstraint::foreignKey},
      {"missing value",
       "INSERT INTO category (id, name, kind, createdAt, updatedAt) "
       "VALUES ('C4', NULL, 'expense', 't', 't')",
       SQLiteConstraint::notNull},
      {"checked value",
       "INSERT INTO security (id, name, kind, currency, createdAt, updatedAt) "
       "VALUES ('S1', 'Fund', 'painting', 'EUR', 't', 't')",
       SQLiteConstraint::check},
      {"no constraint at all", "INSERT INTO missingTable VALUES (1)", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(database, c.sql), c.kind) << c.what;

  // Nothing of the refused writes was kept.
  auto counts = database.writer().read([](Connection& db) {
    return *db.queryInt64(
        "SELECT (SELECT COUNT(*) FROM category) * 10 + "
        "(SELECT COUNT(*) FROM product)");
  });
  EXPECT_EQ(counts, 21);
}

TEST(SQLiteError, TheRawRestrictCodeIsTheTriggerOneAndNoSchemaTriggerRaises) {
  // The classification above counts every trigger refusal as a foreign key:
  // that holds only while no trigger of the schema raises one of its own.
  AppDatabase database = AppDatabase::inMemory();
  auto raising = database.writer().read([](Connection& db) {
    return *db.queryInt64(
        "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND sql LIKE '%RAISE%'");
  });
  EXPECT_EQ(raising, 0);
  EXPECT_EQ(SQLiteError(SQLITE_CONSTRAINT_TRIGGER, "").constraintKind(),
            SQLiteConstraint::foreignKey);
  EXPECT_EQ(SQLiteError(SQLITE_CONSTRAINT_ROWID, "").constraintKind(),
            SQLiteConstraint::primaryKey);
  EXPECT_EQ(SQLiteError(SQLITE_CONSTRAINT_DATATYPE, "").constraintKind(), SQLiteConstraint::other);
  EXPECT_EQ(SQLiteError(SQLITE_BUSY, "").constraintKind(), std::nullopt);
}

}  // namespace
}  // namespace database_error_test
}  // namespace coffer
