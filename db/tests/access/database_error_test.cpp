/*
 * Checks that engine failures reach callers as the right CofferDBError case. One test feeds result
 * codes straight to typedFailure; others provoke the failure on encrypted files, by refused
 * statements, a lock held through a second handle, a changed byte or a wrong key. Nearly all
 * compare error values, so the equality tested first carries the rest. The mapping of trigger
 * refusals to foreign keys depends on the schema having no RAISE, which a test of its own guards.
 */
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"

namespace coffer {
namespace database_error_test {
namespace {

using testing::TempFolder;

TEST(CofferDBError, ComparesByCaseAndEveryValue) {
  // One id for all comparisons, so two errors differ only by their case or by the other values.
  const Uuid id = Uuid::random();
  using E = CofferDBError;
  EXPECT_EQ(E(E::NotFound{"receipt", id}), E(E::NotFound{"receipt", id}));
  EXPECT_NE(E(E::NotFound{"receipt", id}), E(E::NotFound{"security", id}));
  // Equal contents under different cases must still differ.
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
std::optional<ConstraintKind> refusal(const AppDatabase& database, const std::string& sql) {
  // Each statement gets a write of its own, so a refusal cannot affect the next one. Failures of
  // other types pass through to the test.
  try {
    database.writer().write([&](Connection& db) { db.exec(sql); });
  } catch (const CofferDBError& error) {
    // The engine's message, which names tables and columns, stays inside.
    EXPECT_EQ(std::string(error.what()).find("category"), std::string::npos) << error.what();
    return error.constraintKind();
  }
  return std::nullopt;
}

TEST(CofferDBError, TellsConstraintRefusalsApartOnAnEncryptedLedger) {
  TempFolder folder;
  AppDatabase database =
      AppDatabase::open(folder.file("ledger.sqlite"), DatabaseKey::fromBytes(testing::keyBytes(7)));
  // C2 is a child of C1, which is what makes deleting C1 a refusal later; P1 and C1 are there to
  // collide with.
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
    std::optional<ConstraintKind> kind;
  };
  const Case cases[] = {
      {"same name ignoring case",
       "INSERT INTO product (id, name, createdAt, updatedAt) "
       "VALUES ('P2', 'milk', 't', 't')",
       ConstraintKind::unique},
      {"same key",
       "INSERT INTO category (id, name, kind, createdAt, updatedAt) "
       "VALUES ('C1', 'Rent', 'expense', 't', 't')",
       ConstraintKind::primaryKey},
      {"dangling reference",
       "INSERT INTO category (id, parentId, name, kind, createdAt, updatedAt) "
       "VALUES ('C3', 'missing', 'Rent', 'expense', 't', 't')",
       ConstraintKind::foreignKey},
      // ON DELETE RESTRICT: the engine reports it as a trigger's refusal.
      {"restricted delete", "DELETE FROM category WHERE id = 'C1'", ConstraintKind::foreignKey},
      {"missing value",
       "INSERT INTO category (id, name, kind, createdAt, updatedAt) "
       "VALUES ('C4', NULL, 'expense', 't', 't')",
       ConstraintKind::notNull},
      {"checked value",
       "INSERT INTO security (id, name, kind, currency, createdAt, updatedAt) "
       "VALUES ('S1', 'Fund', 'painting', 'EUR', 't', 't')",
       ConstraintKind::check},
      {"no constraint at all", "INSERT INTO missingTable VALUES (1)", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(database, c.sql), c.kind) << c.what;

  // Nothing of the refused writes was kept.
  auto counts = database.writer().read([](Connection& db) {
    // Packs two counts into one number: 2 categories and 1 product give 21. A category kept by
    // mistake would give 31, a product 22, and a deleted C1 11.
    return *db.queryInt64(
        "SELECT (SELECT COUNT(*) FROM category) * 10 + "
        "(SELECT COUNT(*) FROM product)");
  });
  EXPECT_EQ(counts, 21);
}

TEST(CofferDBError, EachResultCodeBecomesTheCaseOfWhatTheCallerDoesNext) {
  using E = CofferDBError;
  struct Case {
    int code;
    E expected;
  };
  // The mapping has to look at the extended code, not just its low byte: SQLITE_IOERR_SHORT_READ
  // (522) and SQLITE_IOERR_WRITE (778) both have the primary code 10, yet one means damage and the
  // other a storage failure.
  const Case cases[] = {
      {SQLITE_BUSY, E::Busy{}},
      {SQLITE_BUSY_SNAPSHOT, E::Busy{}},
      {SQLITE_LOCKED, E::Busy{}},
      {SQLITE_FULL, E::DiskFull{}},
      {SQLITE_NOMEM, E::OutOfMemory{}},
      {SQLITE_IOERR_NOMEM, E::OutOfMemory{}},
      // The cipher layer's two answers for a page that fails its check.
      {SQLITE_NOTADB, E::WrongKey{}},
      {SQLITE_CORRUPT, E::Damaged{}},
      {SQLITE_CORRUPT_INDEX, E::Damaged{}},
      {SQLITE_IOERR_SHORT_READ, E::Damaged{}},
      {SQLITE_FORMAT, E::Damaged{}},
      {SQLITE_READONLY, E::ReadOnly{}},
      {SQLITE_READONLY_DBMOVED, E::ReadOnly{}},
      {SQLITE_IOERR_WRITE, E::StorageFailure{}},
      {SQLITE_CANTOPEN, E::StorageFailure{}},
      {SQLITE_PERM, E::StorageFailure{}},
      {SQLITE_ERROR, E::StatementFailed{}},
      {SQLITE_MISUSE, E::StatementFailed{}},
      // The schema raises nothing from triggers of its own: a trigger's
      // refusal is the engine's ON DELETE RESTRICT check.
      {SQLITE_CONSTRAINT_TRIGGER, E::Constraint{ConstraintKind::foreignKey}},
      {SQLITE_CONSTRAINT_FOREIGNKEY, E::Constraint{ConstraintKind::foreignKey}},
      {SQLITE_CONSTRAINT_ROWID, E::Constraint{ConstraintKind::primaryKey}},
      {SQLITE_CONSTRAINT_DATATYPE, E::Constraint{ConstraintKind::other}},
      {SQLITE_CONSTRAINT, E::Constraint{ConstraintKind::other}},
      {SQLITE_MISMATCH, E::Constraint{ConstraintKind::other}},
  };
  for (const Case& c : cases) {
    const E typed = typedFailure(c.code, "engine text");
    EXPECT_EQ(typed, c.expected) << c.code << ": " << typed.what();
    // The engine's text can name tables and columns, so it must not become the message callers
    // see.
    EXPECT_STRNE(typed.what(), "engine text");
  }
}

TEST(CofferDBError, NoTriggerOfTheSchemaRaisesARefusalOfItsOwn) {
  AppDatabase database = AppDatabase::inMemory();
  // RAISE in a trigger yields the same SQLITE_CONSTRAINT_TRIGGER as a restricted delete, and
  // typedFailure would call it a foreign key refusal. A migration that adds such a trigger has to
  // change that mapping. LIKE ignores the case of ASCII letters, so a lowercase raise is found
  // too.
  auto raising = database.writer().read([](Connection& db) {
    return *db.queryInt64(
        "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND sql LIKE '%RAISE%'");
  });
  EXPECT_EQ(raising, 0);
}

// A write while another handle on the file holds its write lock waits for
// it, then fails as busy (try again later), and nothing of it is kept.
TEST(CofferDBError, AWriteThatCannotGetTheFileIsBusy) {
  TempFolder folder;
  const std::string path = folder.file("ledger.sqlite");
  const DatabaseKey key = DatabaseKey::fromBytes(testing::keyBytes(5));
  // Two databases on one file have separate writers, so they meet at the engine's file lock and
  // not in a queue they share.
  AppDatabase holder = AppDatabase::open(path, key);
  AppDatabase other = AppDatabase::open(path, key);
  // The first promise tells that the lock is held, the second lets the holder commit; together
  // they fix the order without sleeping.
  std::promise<void> holding;
  std::promise<void> release;
  std::thread writer([&] {
    holder.writer().write([&](Connection& db) {
      // The insert comes before the signal, so the write lock is surely taken when the other
      // handle tries.
      db.exec("INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('T1', 'a', 't', 't')");
      holding.set_value();
      release.get_future().wait();
    });
  });
  holding.get_future().wait();
  // Returns while the holder is still waiting, so the lock cannot have been freed in the meantime.
  const auto failure = testing::thrownFailure<CofferDBError>([&] {
    other.writer().write([](Connection& db) {
      db.exec("INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('T2', 'b', 't', 't')");
    });
  });
  // Must come before the join: the thread waits for this promise and would otherwise never end.
  // The expectations follow the join, so none of them runs while the holder is at work.
  release.set_value();
  writer.join();
  EXPECT_EQ(failure, CofferDBError(CofferDBError::Busy{}));
  // T1 shows that the holder's commit went through; a kept T2 would appear in the list.
  EXPECT_EQ(other.writer().read(
                [](Connection& db) { return *db.queryText("SELECT group_concat(id) FROM tag"); }),
            "T1");
}

// A ledger with a changed byte reads as damaged under its own key, and only
// a wrong key reads as one.
TEST(CofferDBError, ADamagedLedgerIsDamagedAndNeverAWrongKey) {
  using E = CofferDBError;
  const DatabaseKey key = DatabaseKey::fromBytes(testing::keyBytes(3));
  const DatabaseKey other = DatabaseKey::fromBytes(testing::keyBytes(4));
  enum class Damage { none, firstPage, migrationsPage };
  struct Case {
    const char* what;
    Damage damage;
    const DatabaseKey* key;
    E expected;
  };
  // The last case sets the precedence: with the wrong key, a damaged file still reports the key
  // and not the damage.
  const Case cases[] = {
      {"page 1 damaged", Damage::firstPage, &key, E::Damaged{}},
      {"the migrations' page damaged", Damage::migrationsPage, &key, E::Damaged{}},
      {"a wrong key", Damage::none, &other, E::WrongKey{}},
      {"a wrong key on a damaged file", Damage::migrationsPage, &other, E::WrongKey{}},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so the damage of one does not reach the next.
    TempFolder folder;
    const std::string path = folder.file("ledger.sqlite");
    std::int64_t migrationsPage = 0;
    {
      AppDatabase database = AppDatabase::open(path, key);
      // The checkpoint moves the log into the file and empties it; otherwise the next opening
      // could read a good copy of the page from the log and miss the changed byte. It needs
      // barrierWrite because the engine refuses a checkpoint inside a write transaction.
      migrationsPage = database.writer().barrierWrite([](Connection& db) {
        db.queryText("PRAGMA wal_checkpoint(TRUNCATE)");
        return *db.queryInt64("SELECT rootpage FROM sqlite_schema WHERE name = 'migration'");
      });
    }
    // Page 1 holds the start of the schema table, so a higher number ensures that the two kinds of
    // damage hit different pages.
    ASSERT_GT(migrationsPage, 1);
    std::vector<std::uint8_t> bytes = testing::fileBytes(path);
    if (c.damage != Damage::none) {
      // The engine counts pages from 1, file offsets start at 0: page 7 would begin at 6 * 4096 =
      // 24576, and the byte changed below would be 25576.
      const std::size_t page =
          c.damage == Damage::firstPage ? 0 : static_cast<std::size_t>(migrationsPage - 1);
      // XOR with a value other than zero is certain to change the byte, and at() throws if the
      // file is shorter than expected.
      bytes.at(page * 4096 + 1000) ^= 0x5a;
      testing::writeFileBytes(path, bytes);
    }
    try {
      AppDatabase::open(path, *c.key);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": opened";
    } catch (const CofferDBError& error) {
      EXPECT_EQ(error, c.expected) << c.what << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace database_error_test
}  // namespace coffer
