// The stored form of a day read by the kept tables' SQL and by C++ alike.
#include "db/kept/stored_day.h"

#include <gtest/gtest.h>

#include <string>

#include "db/access/app_database.h"

namespace coffer {
namespace stored_day_test {
namespace {

TEST(StoredDay, SqlAndCppAgreeOnEveryText) {
  AppDatabase database = AppDatabase::inMemory();
  struct Case {
    const char* text;
    bool stored;
  };
  const Case cases[] = {{"2024-02-29", true},       {"2023-02-29", false},  {"1900-02-29", false},
                        {"2000-02-29", true},       {"2024-04-31", false},  {"2024-12-31", true},
                        {"2024-13-01", false},      {"2024-00-10", false},  {"2024-01-00", false},
                        {"0001-01-01", true},       {"0000-12-31", false},  {"9999-12-31", true},
                        {"2024-1-01", false},       {"2024-01-01 ", false}, {" 2024-01-01", false},
                        {"2024/01/01", false},      {"+024-01-01", false},  {"", false},
                        {"2024-01-01T00:00", false}};
  database.writer().read([&](Connection& db) {
    Statement sql = db.prepare("SELECT coalesce((" + kept_sql::storedDay("?1") + "), 0)");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(detail::isStoredDay(c.text), c.stored);
      sql.reset();
      sql.bind(1, std::string(c.text));
      ASSERT_TRUE(sql.step());
      EXPECT_EQ(sql.int64(0) == 1, c.stored);
    }
    // A day stored as anything but a text is not in the stored form.
    EXPECT_EQ(db.queryInt64("SELECT coalesce((" + kept_sql::storedDay("20240101") + "), 0)"), 0);
  });
}

}  // namespace
}  // namespace stored_day_test
}  // namespace coffer
