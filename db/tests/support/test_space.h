// A real encrypted ledger in a folder of its own, for repository tests: the
// test keeps this handle on the database the repository under test uses,
// and reads and writes beside it. After each of its writes, and once more
// when it goes (after the repositories' own writes), the kept tables are
// checked against the ledger.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "db/access/app_database.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer::testing {

class TestSpace {
 public:
  explicit TestSpace(std::uint8_t keySeed = 23);
  ~TestSpace();
  TestSpace(const TestSpace&) = delete;
  TestSpace& operator=(const TestSpace&) = delete;

  template <class Body>
  auto write(Body&& body) {
    return database.writer().write([&](Connection& db) {
      if constexpr (std::is_void_v<std::invoke_result_t<Body&, Connection&>>) {
        body(db);
        if (checksThisWrite()) expectKeptTotals(db);
      } else {
        auto result = body(db);
        if (checksThisWrite()) expectKeptTotals(db);
        return result;
      }
    });
  }
  template <class Body>
  auto read(Body&& body) {
    return database.writer().read(std::forward<Body>(body));
  }
  // The first column of the first row; -1 (or "NULL") when there is none.
  std::int64_t count(const std::string& sql);
  std::string text(const std::string& sql);
  // canonicalIdsAgain on this ledger.
  void canonicalIdsAgain();
  // A failure of the test when a kept table differs from what the ledger
  // gives (checkKeptTotals), on `db` or in a write of its own.
  static void expectKeptTotals(Connection& db);
  void expectKeptTotals();

  // Whether writes and the end check the kept tables: off for a test that
  // damages one on purpose.
  bool checksKeptTotals = true;
  // Writes 1, 2, 4, 8 and 16 are checked as they end, the rest by the check
  // at the end: each check rebuilds every kept table, and a test that seeds
  // hundreds of rows a write at a time would otherwise check its growing
  // ledger hundreds of times.
  static constexpr int kWritesCheckedEach = 16;

  TempFolder folder;
  AppDatabase database;

 private:
  bool checksThisWrite() {
    ++writes_;
    return checksKeptTotals && writes_ <= kWritesCheckedEach && (writes_ & (writes_ - 1)) == 0;
  }
  int writes_ = 0;
};

}  // namespace coffer::testing
