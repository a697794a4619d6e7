#include "db/tests/support/record_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

#include "db/access/app_database.h"
#include "db/access/coffer_db_error.h"

namespace coffer::testing {

Connection openMemory() {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) throw SQLiteError::fromConnection(raw, rc);
  db.exec("PRAGMA foreign_keys = ON");
  return db;
}

Connection migratedMemory() {
  Connection db = openMemory();
  AppDatabase::migrator().apply(db);
  return db;
}

void expectCorruptRow(const std::function<void()>& read, const std::string& table,
                      const std::string& id, const std::string& field) {
  try {
    read();
    ADD_FAILURE() << "read succeeded; expected corrupt " << field;
  } catch (const CofferDBError& error) {
    const auto* corrupt = error.get<CofferDBError::CorruptRow>();
    ASSERT_NE(corrupt, nullptr) << error.what();
    EXPECT_EQ((std::vector<std::string>{corrupt->table, corrupt->id, corrupt->field}),
              (std::vector<std::string>{table, id, field}));
  }
}

}  // namespace coffer::testing
