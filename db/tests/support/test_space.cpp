/*
 * Opens the encrypted ledger for a test and compares its kept tables with the ledger. Queries and
 * checks alike go through the database's writer, and a difference is reported with ADD_FAILURE, so
 * the test body runs on.
 */
#include "db/tests/support/test_space.h"

#include <gtest/gtest.h>

#include <exception>
#include <optional>

#include "db/kept/kept_totals.h"
#include "db/keys/database_key.h"
#include "db/tests/support/record_test_support.h"

namespace coffer::testing {

// The folder member is declared before the database, so it exists when the path is taken and
// outlives the open file.
TestSpace::TestSpace(std::uint8_t keySeed)
    : database(AppDatabase::open(folder.file("ledger.sqlite"),
                                 DatabaseKey::fromBytes(keyBytes(keySeed)))) {}

// An exception escaping a destructor would end the whole run, so it becomes a test failure
// instead.
TestSpace::~TestSpace() {
  if (!checksKeptTotals) return;
  try {
    expectKeptTotals();
  } catch (const std::exception& error) {
    ADD_FAILURE() << "kept totals not checked: " << error.what();
  }
}

void TestSpace::expectKeptTotals() {
  database.writer().write([](Connection& db) { expectKeptTotals(db); });
}

void TestSpace::expectKeptTotals(Connection& db) {
  if (const std::optional<KeptTotalsDifference> difference = checkKeptTotals(db))
    ADD_FAILURE() << "a kept table differs from the ledger: " << describe(*difference);
}

std::int64_t TestSpace::count(const std::string& sql) {
  return read([&](Connection& db) { return db.queryInt64(sql).value_or(-1); });
}

std::string TestSpace::text(const std::string& sql) {
  return read([&](Connection& db) { return db.queryText(sql).value_or("NULL"); });
}

void TestSpace::canonicalIdsAgain() {
  database.writer().barrierWrite([](Connection& db) { testing::canonicalIdsAgain(db); });
}

}  // namespace coffer::testing
