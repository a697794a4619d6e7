/*
 * Runs the search history repository against a test database and checks which texts it stores, in
 * what order it returns them and which it drops. Tests build a Space of their own, feed it through
 * recordSearch or importSearches with times counted from kT, and read the result back newest first
 * through recentSearches. Raw SQL on the same database then confirms row counts and stored times,
 * which the returned texts alone cannot show.
 */
#include "db/repositories/sql_search_history_repository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "db/access/stored_time.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_search_history_repository_test {
namespace {

using Texts = std::vector<std::string>;
using std::chrono::seconds;

const Timestamp kT = *parseStoredTimestamp("2025-03-01 12:00:00.000");

struct Space : testing::TestSpace {
  SqlSearchHistoryRepository history{database};

  Space() : TestSpace(53) {}

  std::int64_t rows() { return count("SELECT COUNT(*) FROM recentSearch"); }
  // The text is pasted into the SQL unescaped, so it must not hold a single quote. The parameter
  // hides the base's text(), hence this->.
  std::string searchedAt(const std::string& text) {
    return this->text("SELECT searchedAt FROM recentSearch WHERE text = '" + text + "'");
  }
};

TEST(SqlSearchHistoryRepository, OneRowPerTextIgnoringCaseAndAccents) {
  Space space;
  space.history.recordSearch("Bakery", kT);
  space.history.recordSearch("bakery", kT + seconds(5));
  space.history.recordSearch("Café", kT + seconds(6));
  space.history.recordSearch("CAFE", kT + seconds(7));
  // Inner spaces and punctuation are kept: these are two more rows.
  space.history.recordSearch("ice  cream", kT + seconds(8));
  space.history.recordSearch("ice cream", kT + seconds(9));
  // Six records leave four rows: the later spelling of each folded pair replaces the earlier one
  // and brings its own time.
  EXPECT_EQ(space.history.recentSearches(), (Texts{"ice cream", "ice  cream", "CAFE", "bakery"}));
  EXPECT_EQ(space.searchedAt("bakery"), "2025-03-01 12:00:05.000");
}

TEST(SqlSearchHistoryRepository, TrimsAndRefusesTextsOfOneCharacter) {
  Space space;
  space.history.recordSearch("  coffee  \n", kT);
  // The emoji is four bytes and the last text is two code points, e plus a combining accent, so
  // neither count may decide the length.
  for (const char* shortText : {"a", "   ", "", " \xF0\x9F\x98\x80 ", "e\u0301"})
    space.history.recordSearch(shortText, kT + seconds(1));
  space.history.recordSearch("ab", kT + seconds(2));
  EXPECT_EQ(space.history.recentSearches(), (Texts{"ab", "coffee"}));
}

TEST(SqlSearchHistoryRepository, KeepsTheTenNewestEvenWhenARecordStoresNothing) {
  Space space;
  Texts expected;
  for (int i = 0; i < 12; ++i) {
    const std::string text = "search " + std::to_string(i);
    space.history.recordSearch(text, kT + seconds(i));
    if (i >= 2) expected.insert(expected.begin(), text);
  }
  EXPECT_EQ(space.history.recentSearches(), expected);
  EXPECT_EQ(space.rows(), 10);

  // Rows slipped in beside the repository are pruned by the next record,
  // even one too short to keep.
  space.write([](Connection& db) {
    // Dated 2020, this row is the oldest of the eleven and so the one to go.
    db.exec(
        "INSERT INTO recentSearch VALUES ('X1', 'old one', 'old one', '2020-01-01 00:00:00.000', "
        "'2020-01-01 00:00:00.000', '2020-01-01 00:00:00.000')");
  });
  EXPECT_EQ(space.rows(), 11);
  space.history.recordSearch("x", kT + seconds(60));
  EXPECT_EQ(space.rows(), 10);
  EXPECT_EQ(space.history.recentSearches(), expected);
}

TEST(SqlSearchHistoryRepository, ImportGivesEachEntryItsOwnEarlierSecond) {
  Space space;
  space.history.importSearches({"x1", "y1", "z1"}, kT);
  EXPECT_EQ(space.history.recentSearches(), (Texts{"x1", "y1", "z1"}));
  // Entry i is stored at kT minus i + 1 seconds, so the front entry is the newest and still older
  // than kT.
  EXPECT_EQ(space.searchedAt("x1"), "2025-03-01 11:59:59.000");
  EXPECT_EQ(space.searchedAt("y1"), "2025-03-01 11:59:58.000");
  EXPECT_EQ(space.searchedAt("z1"), "2025-03-01 11:59:57.000");

  // Entries that fold alike keep the text nearest the front.
  space.history.clearSearches();
  // "x" is too short to store and the last two fold to "Tea", so four entries leave one row.
  space.history.importSearches({"Tea", "x", "TÉA", "tea"}, kT);
  EXPECT_EQ(space.history.recentSearches(), Texts{"Tea"});
  EXPECT_EQ(space.searchedAt("Tea"), "2025-03-01 11:59:59.000");

  space.history.clearSearches();
  Texts many;
  for (int i = 0; i < 14; ++i) many.push_back("entry " + std::to_string(i));
  space.history.importSearches(many, kT);
  EXPECT_EQ(space.history.recentSearches(), Texts(many.begin(), many.begin() + 10));
  EXPECT_EQ(space.rows(), 10);
}

TEST(SqlSearchHistoryRepository, ClearingRemovesEveryRow) {
  Space space;
  space.history.recordSearch("rent", kT);
  space.history.recordSearch("salary", kT);
  space.history.clearSearches();
  EXPECT_TRUE(space.history.recentSearches().empty());
  EXPECT_EQ(space.rows(), 0);
}

}  // namespace
}  // namespace sql_search_history_repository_test
}  // namespace coffer
