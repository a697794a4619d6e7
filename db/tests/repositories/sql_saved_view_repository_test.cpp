/*
 * Exercises SqlSavedViewRepository, which stores named statistics questions and lists them by
 * name. Tests go through save where its trimming, checks and stamps matter, and through insertRow
 * where a row must hold text that save would not produce. Listing takes a currency, which serves
 * amount bounds stored without one of their own. A row that cannot be read is dropped from the
 * list without an error, so those tests compare the names that remain.
 */
#include "db/repositories/sql_saved_view_repository.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/unicode_text.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_saved_view_repository_test {
namespace {

using testing::thrownFailure;

// Movements grouped by category with a total is a question save accepts, so a test can spoil one
// part and know which check answers.
SavedView view(std::string name) {
  return SavedView{Uuid::random(),           std::move(name),       StatisticsUniverse::movements,
                   GroupDimension::category, GroupStatistic::total, TransactionFilter{}};
}

struct Space : testing::TestSpace {
  SqlSavedViewRepository repository{database};

  Space() : TestSpace(47) {}

  std::vector<std::string> names() {
    std::vector<std::string> out;
    // The currency has no effect on the names; it matters to filters with amount bounds.
    for (const SavedView& v : repository.savedViews(CurrencyCode::eur())) out.push_back(v.name);
    return out;
  }
  // Takes id, statistic and filter as plain text, so they need not be valid. Both stamps get the
  // same value, which lets a test decide which row counts as saved first.
  void insertRow(const std::string& id, const std::string& name, const std::string& statistic,
                 const std::string& filter, const std::string& createdAt) {
    write([&](Connection& db) {
      db.prepare(
            "INSERT INTO savedView (id, name, universe, dimension, statistic, filter, "
            "createdAt, updatedAt) VALUES (?, ?, 'movements', 'category', ?, ?, ?, ?)")
          .bindAll(id, name, statistic, filter, createdAt, createdAt)
          .run();
    });
  }
};

TEST(SqlSavedViewRepository, StoresTheTrimmedNameCutTo80Characters) {
  Space space;
  SavedView blanks = view("  Groceries\n");
  space.repository.save(blanks);
  // 100 characters, some of them several bytes or code points long.
  std::string longName;
  // Each round adds two characters: an "e" with a combining accent, which is two code points, and
  // an emoji, which is one code point of four bytes.
  for (int i = 0; i < 50; ++i) longName += "e\u0301\U0001F600";
  SavedView long_ = view(longName);
  space.repository.save(long_);

  std::string cut;
  // Forty rounds make 80 characters, but 120 code points and 280 bytes. A limit counted in code
  // points or bytes would cut elsewhere, possibly between the "e" and its accent.
  for (int i = 0; i < 40; ++i) cut += "e\u0301\U0001F600";
  const auto views = space.repository.savedViews(CurrencyCode::eur());
  ASSERT_EQ(views.size(), 2u);
  // "e" sorts before "G".
  EXPECT_EQ(views[0].name, cut);
  EXPECT_EQ(text::characterCount(views[0].name), 80u);
  // Apart from the name, the view comes back as it was given, id and filter included.
  SavedView expected = blanks;
  expected.name = "Groceries";
  EXPECT_EQ(views[1], expected);
}

TEST(SqlSavedViewRepository, RefusesABlankNameFirstThenAnUnanswerableQuestion) {
  Space space;
  // Has both faults at once, so the error thrown tells which check runs first. The name holds
  // nothing but blanks and is empty after trimming.
  SavedView blankAndUnanswerable = view(" \n ");
  blankAndUnanswerable.dimension = GroupDimension::none;
  blankAndUnanswerable.statistic = GroupStatistic::annualized;
  // Guards the premise: if the catalogue came to offer this combination, the test would stop here
  // instead of failing later for a reason hard to see.
  ASSERT_FALSE(GroupingCatalogue::offers(StatisticsUniverse::movements, GroupDimension::none,
                                         GroupStatistic::annualized));
  EXPECT_EQ(thrownFailure<SavedViewError>([&] { space.repository.save(blankAndUnanswerable); }),
            SavedViewError(SavedViewError::EmptyName{}));
  // With the name put right, the same question reaches the second check.
  SavedView unanswerable = blankAndUnanswerable;
  unanswerable.name = "Yearly";
  EXPECT_EQ(thrownFailure<SavedViewError>([&] { space.repository.save(unanswerable); }),
            SavedViewError(SavedViewError::Unanswerable{}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM savedView"), 0);
}

TEST(SqlSavedViewRepository, SavingAgainKeepsOneRowAndTheFirstCreatedAt) {
  Space space;
  SavedView v = view("Food");
  space.repository.save(v);
  space.write([&](Connection& db) {
    // Moving both stamps into the past makes the next save's effect visible without a wait:
    // createdAt must stay there and updatedAt must leave it.
    db.exec(
        "UPDATE savedView SET createdAt = '2024-01-01 00:00:00.000', "
        "updatedAt = '2024-01-01 00:00:00.000'");
  });
  // Name, dimension and filter all change under the same id, so the list below proves that the row
  // was replaced and not added to.
  v.name = "Food by month";
  v.dimension = GroupDimension::month;
  v.filter.categoryIDs = {Uuid::random()};
  space.repository.save(v);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM savedView"), 1);
  EXPECT_EQ(space.text("SELECT createdAt FROM savedView"), "2024-01-01 00:00:00.000");
  // Comparing as text works because the stamps have a fixed width and run from year down to
  // millisecond, so text order is time order.
  EXPECT_GT(space.text("SELECT updatedAt FROM savedView"), "2024-01-01 00:00:00.000");
  EXPECT_EQ(space.repository.savedViews(CurrencyCode::eur()), std::vector<SavedView>{v});

  space.repository.deleteView(v.id);
  space.repository.deleteView(v.id);  // no longer stored: no error
  EXPECT_TRUE(space.repository.savedViews(CurrencyCode::eur()).empty());
}

TEST(SqlSavedViewRepository, ListsByNameIgnoringCaseThenByFirstSave) {
  Space space;
  // The ids fall while the createdAt values rise. "Alpha" and "alpha" tie when case is ignored,
  // and the earlier stamp puts "Alpha" first, whereas a tie broken by id would put "alpha" first.
  const char* const kIds[] = {"00000000-0000-4000-8000-000000000003",
                              "00000000-0000-4000-8000-000000000002",
                              "00000000-0000-4000-8000-000000000001"};
  space.insertRow(kIds[0], "beta", "total", "{}", "2024-01-01 00:00:00.001");
  space.insertRow(kIds[1], "Alpha", "total", "{}", "2024-01-01 00:00:00.002");
  space.insertRow(kIds[2], "alpha", "total", "{}", "2024-01-01 00:00:00.003");
  EXPECT_EQ(space.names(), (std::vector<std::string>{"Alpha", "alpha", "beta"}));
}

// The faulty rows break at different stages: an unknown statistic, JSON cut short, a string where
// a list belongs, an array in place of an object, an id that is no UUID, and a byte that is not
// valid UTF-8. None of them may keep "Good" from loading.
TEST(SqlSavedViewRepository, UnreadableRowsAreLeftOutAndTheOthersLoad) {
  Space space;
  const std::string at = "2024-01-01 00:00:00.000";
  space.insertRow("00000000-0000-4000-8000-000000000001", "Good", "total", "{}", at);
  space.insertRow("00000000-0000-4000-8000-000000000002", "Bad statistic", "mode", "{}", at);
  space.insertRow("00000000-0000-4000-8000-000000000003", "Bad JSON", "total", "{\"dates\":", at);
  space.insertRow("00000000-0000-4000-8000-000000000004", "Wrong type", "total",
                  R"({"weekdays":"monday"})", at);
  space.insertRow("00000000-0000-4000-8000-000000000005", "Not an object", "total", "[1]", at);
  space.insertRow("not-a-uuid", "Bad id", "total", "{}", at);
  space.insertRow("00000000-0000-4000-8000-000000000006", "Bad bytes", "total",
                  "{\"accountIDs\":[\"\xff\"]}", at);
  space.insertRow("00000000-0000-4000-8000-000000000007", "Lower id", "total", "{}", at);
  space.write([&](Connection& db) {
    db.exec("UPDATE savedView SET id = lower(id) WHERE name = 'Lower id'");
  });
  EXPECT_EQ(space.names(), (std::vector<std::string>{"Good", "Lower id"}));
}

// Amount bounds keep the currency they were saved in; rows written before
// the currency was kept take the currency passed to the list.
TEST(SqlSavedViewRepository, AmountBoundsKeepTheirCurrencyAcrossBaseChanges) {
  Space space;
  SavedView euros = view("Big euro spends");
  euros.filter.minimumAmount = Money(5000, CurrencyCode::eur());
  euros.filter.maximumAmount = Money(90000, CurrencyCode::eur());
  space.repository.save(euros);
  space.insertRow("00000000-0000-4000-8000-000000000009", "Old", "total",
                  R"({"minimumAmount":5000})", "2024-01-01 00:00:00.000");

  // Listing in dollars leaves the euro bounds as they were saved.
  const auto views = space.repository.savedViews(CurrencyCode::usd());
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0], euros);
  // The amount stays 5000 and merely takes on the currency passed in; nothing is converted.
  EXPECT_EQ(views[1].filter.minimumAmount, Money(5000, CurrencyCode::usd()));
}

}  // namespace
}  // namespace sql_saved_view_repository_test
}  // namespace coffer
