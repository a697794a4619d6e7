// Writing rows of any synced table from row images, on a real encrypted
// ledger: only the columns the table has reach the statement, in name order.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "db/sync/sql_sync_store_internal.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sync_rows_test {
namespace {

// Used for both createdAt and updatedAt, since these tests do not depend on the two differing.
constexpr const char* kStamp = "2024-03-05 14:07:09.250";

// Records the text of every statement the connection runs.
class StatementLog {
 public:
  // SQLite keeps a raw pointer to this object for its callback, so the log must not outlive the
  // connection, and the destructor has to unregister it. Copying is deleted because the registered
  // pointer would still name the first object.
  explicit StatementLog(Connection& db) : db_(db) {
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, &StatementLog::note, this);
  }
  ~StatementLog() { sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr); }
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;
  std::vector<std::string> texts;

 private:
  // Only the statements of the code, not the schema reads or the
  // triggers' programs.
  static int note(unsigned, void* self, void*, void* sql) {
    const std::string text = static_cast<const char*>(sql);
    if (text.rfind("INSERT", 0) == 0) static_cast<StatementLog*>(self)->texts.push_back(text);
    return 0;
  }
  Connection& db_;
};

// Enough columns for a first insert into tag to succeed; tests add to the image or erase from it.
SyncRow tagRow(const std::string& id, const std::string& name) {
  return {{"id", SyncValue::text(id)},
          {"name", SyncValue::text(name)},
          {"createdAt", SyncValue::text(kStamp)},
          {"updatedAt", SyncValue::text(kStamp)}};
}

class SyncRowsTest : public ::testing::Test {
 protected:
  testing::TestSpace space;
  // Handed to each write so that the columns of a table can be remembered between calls. The
  // fixture is rebuilt for every test, so nothing cached carries over.
  detail::SyncColumnCache columns;
};

TEST_F(SyncRowsTest, UpsertWritesOnlyKnownColumnsInNameOrder) {
  space.write([&](Connection& db) {
    SyncRow row = tagRow("T1", "trip");
    row["colorIndex"] = SyncValue::integer(4);
    // Column names cannot be bound as parameters, so a name from an image must match a real column
    // before it is put in the SQL. This one holds a quote that would end the quoted identifier.
    row["\"; DROP TABLE tag; --"] = SyncValue::integer(1);  // not a column of tag
    {
      // The inner block ends the trace before the second upsert, so the log covers the first one
      // alone.
      StatementLog log(db);
      detail::upsertRow(row, "tag", "id", db, columns);
      ASSERT_EQ(log.texts.size(), 1u);
      // Six members went in and five columns come out, sorted by name. The key is inserted but is
      // missing from the SET list, since it is what the conflict matched on.
      EXPECT_EQ(log.texts[0],
                "INSERT INTO \"tag\" (\"colorIndex\", \"createdAt\", \"id\", \"name\", "
                "\"updatedAt\") VALUES (?, ?, ?, ?, ?)\nON CONFLICT (\"id\") DO UPDATE SET "
                "\"colorIndex\" = excluded.\"colorIndex\", \"createdAt\" = excluded.\"createdAt\", "
                "\"name\" = excluded.\"name\", \"updatedAt\" = excluded.\"updatedAt\"");
    }
    // A column the image lacks keeps its value on update; an empty blob
    // stays a blob rather than turning NULL.
    SyncRow update = tagRow("T1", "holiday");
    update["deletedAt"] = SyncValue::blob({});
    detail::upsertRow(update, "tag", "id", db, columns);
  });
  // The name comes from the second image, while the 4 was written by the first and left alone
  // because the second has no colorIndex.
  EXPECT_EQ(space.text("SELECT name || '/' || colorIndex || '/' || typeof(deletedAt) FROM tag"),
            "holiday/4/blob");
}

// With only the key known the statement does nothing on a conflict; the
// engine still checks the NOT NULL columns of the proposed row first, so on
// a table that has any the image is refused and the stored row stays.
TEST_F(SyncRowsTest, KeyOnlyImageEndsInDoNothing) {
  space.write([&](Connection& db) {
    // The row is stored before the log starts, so the one text recorded below belongs to the
    // key-only image.
    detail::upsertRow(tagRow("T1", "trip"), "tag", "id", db, columns);
    StatementLog log(db);
    EXPECT_THROW(detail::upsertRow({{"id", SyncValue::text("T1")}, {"unknown", SyncValue::null()}},
                                   "tag", "id", db, columns),
                 CofferDBError);
    // The trace fires when a statement starts to run, so the text is there although the statement
    // then failed.
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0],
              "INSERT INTO \"tag\" (\"id\") VALUES (?)\nON CONFLICT (\"id\") DO NOTHING");
  });
  EXPECT_EQ(space.text("SELECT name FROM tag WHERE id = 'T1'"), "trip");
}

TEST_F(SyncRowsTest, RefusesRowsItCannotWrite) {
  space.write([&](Connection& db) {
    SyncRow noKey = tagRow("T1", "trip");
    // The missing key is reported with a constraint kind, so a caller can handle it like a row the
    // engine itself refused.
    noKey.erase("id");
    try {
      detail::upsertRow(noKey, "tag", "id", db, columns);
      ADD_FAILURE() << "a row without its key was written";
    } catch (const CofferDBError& e) {
      EXPECT_TRUE(e.constraintKind());
    }
    // A child image with no column the table knows would be an INSERT with
    // no columns at all: refused as a constraint failure instead.
    try {
      detail::insertRow({{"gone", SyncValue::integer(1)}}, "entry", db, columns);
      ADD_FAILURE() << "an image without known columns was written";
    } catch (const CofferDBError& e) {
      EXPECT_TRUE(e.constraintKind());
    }
    // The table name also goes into the SQL as text, so both functions check it before running
    // anything. A real table that is not synced, a name in the wrong case and one containing a
    // quote all end in Failure, not in a database error.
    for (const char* table : {"syncControl", "bankConnection", "Tag", "tag\"--"}) {
      EXPECT_THROW(detail::upsertRow(tagRow("T2", "x"), table, "id", db, columns),
                   SqlSyncStore::Failure)
          << table;
      EXPECT_THROW(detail::deleteRecord("1", table, "id", db), SqlSyncStore::Failure) << table;
    }
  });
  EXPECT_EQ(space.count("SELECT count(*) FROM tag"), 0);
  // The row with key 1 that deleteRecord was asked to remove from syncControl is still there.
  EXPECT_EQ(space.count("SELECT count(*) FROM syncControl"), 1);
}

// A plain SET from excluded, as used for the tag columns, would write the incoming null over IMP1.
// This column is treated apart: a null leaves the stored value, and a real value such as IMP2
// replaces it.
TEST_F(SyncRowsTest, IncomingNullAppImportIdKeepsTheLocalOne) {
  auto transaction = [](SyncValue appImportId) {
    return SyncRow{{"id", SyncValue::text("TX")},          {"date", SyncValue::text("2024-03-01")},
                   {"status", SyncValue::text("cleared")}, {"createdAt", SyncValue::text(kStamp)},
                   {"updatedAt", SyncValue::text(kStamp)}, {"appImportId", std::move(appImportId)}};
  };
  space.write([&](Connection& db) {
    detail::upsertRow(transaction(SyncValue::text("IMP1")), "ledgerTransaction", "id", db, columns);
    detail::upsertRow(transaction(SyncValue::null()), "ledgerTransaction", "id", db, columns);
  });
  EXPECT_EQ(space.text("SELECT appImportId FROM ledgerTransaction"), "IMP1");
  space.write([&](Connection& db) {
    detail::upsertRow(transaction(SyncValue::text("IMP2")), "ledgerTransaction", "id", db, columns);
  });
  EXPECT_EQ(space.text("SELECT appImportId FROM ledgerTransaction"), "IMP2");
}

TEST_F(SyncRowsTest, InsertAndDeleteByKey) {
  space.write([&](Connection& db) {
    detail::insertRow(tagRow("T1", "trip"), "tag", db, columns);
    detail::insertRow(tagRow("T2", "work"), "tag", db, columns);
    detail::deleteRecord("T1", "tag", "id", db);
    // Deleting a key that has no row is no error, so a deletion can be applied twice.
    detail::deleteRecord("absent", "tag", "id", db);
  });
  EXPECT_EQ(space.text("SELECT group_concat(id) FROM tag"), "T2");
}

TEST_F(SyncRowsTest, RowImageMapsEveryStorageClass) {
  const SyncRow image = space.read([](Connection& db) {
    // SyncValue has no floating-point kind, so reals are carried as text, and 0.1 must come out in
    // its short form. The zero-length blob is here because SQLite returns a null pointer for its
    // data, which must not turn it into a null value.
    Statement row = db.prepare(
        "SELECT 7 AS i, 2.5 AS r, 0.1 AS small, 'x' AS t, x'00ff' AS b, x'' AS e, NULL AS n");
    // Column values can be read only once step has moved to the row.
    row.step();
    return detail::rowImage(row);
  });
  EXPECT_EQ(image, (SyncRow{{"i", SyncValue::integer(7)},
                            {"r", SyncValue::text("2.5")},
                            {"small", SyncValue::text("0.1")},
                            {"t", SyncValue::text("x")},
                            {"b", SyncValue::blob({0x00, 0xff})},
                            {"e", SyncValue::blob({})},
                            {"n", SyncValue::null()}}));
}

TEST_F(SyncRowsTest, ModifiedAtIsTheLaterStampWithDeletionWinningTies) {
  struct Case {
    const char* select;
    std::optional<std::string> expected;
  };
  // Stamps have one fixed-width form, so the later one is also the greater text. A null or missing
  // column leaves the other to decide, and with neither there is no stamp. The last query has none
  // of the columns, so they must be looked up by name without failing.
  const std::vector<Case> cases = {
      {"SELECT '2024-03-05 10:00:00.000' AS updatedAt, '2024-03-06 10:00:00.000' AS deletedAt",
       "2024-03-06 10:00:00.000"},
      {"SELECT '2024-03-07 10:00:00.000' AS updatedAt, '2024-03-06 10:00:00.000' AS deletedAt",
       "2024-03-07 10:00:00.000"},
      {"SELECT '2024-03-05 10:00:00.000' AS updatedAt, '2024-03-05 10:00:00.000' AS deletedAt",
       "2024-03-05 10:00:00.000"},
      {"SELECT NULL AS updatedAt, '2024-03-06 10:00:00.000' AS deletedAt",
       "2024-03-06 10:00:00.000"},
      {"SELECT '2024-03-05 10:00:00.000' AS updatedAt", "2024-03-05 10:00:00.000"},
      {"SELECT NULL AS updatedAt, NULL AS deletedAt", std::nullopt},
      {"SELECT 1 AS id", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto stamp = space.read([&](Connection& db) {
      Statement row = db.prepare(c.select);
      row.step();
      return detail::modifiedAt(row);
    });
    EXPECT_EQ(stamp, c.expected) << c.select;
  }
}

TEST_F(SyncRowsTest, FindsEveryForeignKeyPointingAtATable) {
  // The parent column of category points at its own table and must be listed like a reference from
  // elsewhere.
  const auto categoryReferences =
      space.read([](Connection& db) { return detail::references("category", "id", db); });
  auto has = [&](const std::vector<SqlSyncStore::Reference>& list, const char* table,
                 const char* column) {
    // Looks for the table and column pair anywhere in the list, so the order of the result is left
    // open.
    return std::find(list.begin(), list.end(), SqlSyncStore::Reference{table, column}) !=
           list.end();
  };
  EXPECT_TRUE(has(categoryReferences, "category", "parentId"));
  EXPECT_TRUE(has(categoryReferences, "entry", "categoryId"));
  // This column of entry is a foreign key too, but to another table.
  EXPECT_FALSE(has(categoryReferences, "entry", "transactionId"));
  // A key without a column points at the primary key, whatever the column
  // asked for; table names compare without letter case.
  const auto other = space.write([](Connection& db) {
    db.exec("CREATE TABLE scratch (categoryRef TEXT REFERENCES category)");
    return detail::references("CATEGORY", "other", db);
  });
  // Only the scratch column matches, because the keys found above name the column id and the
  // question here was about "other".
  EXPECT_EQ(other, (std::vector<SqlSyncStore::Reference>{{"scratch", "categoryRef"}}));
}

TEST_F(SyncRowsTest, QueueForSendingTurnsADeletionIntoAFreshUpsert) {
  space.write([](Connection& db) {
    // T1 already waits as an old deletion while T2 has no outbox row, so the two calls cover both
    // replacing an entry and adding one.
    db.exec(
        "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt) "
        "VALUES ('tag', 'T1', 1, '2000-01-01 00:00:00.000')");
    detail::queueForSending("tag", "T1", db);
    detail::queueForSending("tag", "T2", db);
  });
  // The count of 2 needs both rows to be upserts with a new time; had T1 kept its flag or its
  // stamp from 2000, it would be 1.
  EXPECT_EQ(space.count("SELECT count(*) FROM syncOutbox WHERE isDeletion = 0 AND changedAt > "
                        "'2020-01-01'"),
            2);
}

}  // namespace
}  // namespace sync_rows_test
}  // namespace coffer
