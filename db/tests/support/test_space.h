// A real encrypted ledger in a folder of its own, for repository tests: the
// test keeps this handle on the database the repository under test uses,
// and reads and writes beside it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "db/access/app_database.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer::testing {

class TestSpace {
 public:
  explicit TestSpace(std::uint8_t keySeed = 23);

  template <class Body>
  auto write(Body&& body) {
    return database.writer().write(std::forward<Body>(body));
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

  TempFolder folder;
  AppDatabase database;
};

}  // namespace coffer::testing
