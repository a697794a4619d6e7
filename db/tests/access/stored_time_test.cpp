/*
 * Checks that timestamps are stored as UTC text with milliseconds, that parsing accepts only that
 * form, and that the current time agrees with SQLite's own strftime.
 */
#include "db/access/stored_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "db/access/database_pool.h"

namespace coffer {
namespace stored_time_test {
namespace {

TEST(StoredTime, TextMatchesSQLiteAndRoundTrips) {
  Timestamp at = Timestamp(std::chrono::microseconds(1709647629250123));  // 2024-03-05 14:07:09.250
  EXPECT_EQ(storedTimestampText(at), "2024-03-05 14:07:09.250");
  EXPECT_EQ(parseStoredTimestamp("2024-03-05 14:07:09.250"),
            Timestamp(std::chrono::microseconds(1709647629250000)));
  // One microsecond before the epoch must round down to the previous millisecond; cutting toward
  // zero would give 1970-01-01 00:00:00.000.
  EXPECT_EQ(storedTimestampText(Timestamp(std::chrono::microseconds(-1))),
            "1969-12-31 23:59:59.999");
  // In turn: no fraction, a T separator, a day that does not exist, hour 24 and empty text.
  for (const char* bad : {"2024-03-05 14:07:09", "2024-03-05T14:07:09.250",
                          "2024-02-30 14:07:09.250", "2024-03-05 24:07:09.250", ""}) {
    EXPECT_EQ(parseStoredTimestamp(bad), std::nullopt) << bad;
  }
  auto pool = DatabasePool::inMemory({});
  std::string sqliteNow = pool->read(
      [](Connection& db) { return *db.queryText("SELECT strftime('%Y-%m-%d %H:%M:%f', 'now')"); });
  auto ours = parseStoredTimestamp(storedTimestampNow());
  auto theirs = parseStoredTimestamp(sqliteNow);
  ASSERT_TRUE(ours && theirs);
  EXPECT_LT(std::chrono::abs(*ours - *theirs), std::chrono::seconds(5));
}

}  // namespace
}  // namespace stored_time_test
}  // namespace coffer
