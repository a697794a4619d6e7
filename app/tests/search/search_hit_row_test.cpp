/*
 * Checks how a search hit becomes the text of its row: which parts of a snippet are bold, and
 * which title, subtitle, memo and symbol each kind of hit gets. The highlight test needs no
 * ledger. The others build hits by hand and pass them to `searchHitContent`, which looks names up
 * through a model over a small seeded ledger. The model holds transaction rows only after a
 * search, so a test that needs one calls `findCoffee` first. Expected texts are English, which the
 * fixture publishes before each test.
 */
#include "app/search/search_hit_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/search/search_model.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace search_hit_row_test {
namespace {

using testing::waitFor;

// The id is a string because some kinds are keyed by a code or page name, such as "ZZZ" or "data",
// and not by a uuid.
SearchHit hitOf(SearchKind kind, std::string id) {
  SearchHit hit;
  hit.kind = kind;
  hit.id = std::move(id);
  return hit;
}

TEST(SearchHitHighlight, RangesThatLeaveTheTextOrCutACharacterAreSkipped) {
  struct Case {
    const char* name;
    std::string text;
    // Pairs of start and length, counted in the UTF-16 units of a QString and not in the bytes of
    // `text`.
    std::vector<SearchRange> ranges;
    std::vector<std::pair<int, int>> bold;
  };
  // A bad range is dropped whole, not shortened: {3, 4} in "coffee" would end at 7, past the
  // length of 6. The cup fills units 1 and 2, so {2, 1} starts in its middle while {1, 2} covers
  // it. The accent after "cafe" is unit 4, so {0, 4} would part it from its letter and {0, 5}
  // keeps both.
  const std::vector<Case> cases = {
      {"two good ranges", "coffee shop", {{0, 3}, {7, 4}}, {{0, 3}, {7, 4}}},
      {"one unit past the end", "coffee", {{0, 2}, {3, 4}}, {{0, 2}}},
      {"negative start, empty, negative length", "coffee", {{-1, 2}, {2, 0}, {1, -1}}, {}},
      // "☕" outside the basic plane takes two units; a cut through it is skipped.
      {"inside a surrogate pair", "a\xF0\x9F\x8D\xB5 tea", {{2, 1}, {1, 2}}, {{1, 2}}},
      {"between a letter and its accent", "cafe\xCC\x81", {{0, 4}, {0, 5}}, {{0, 5}}},
  };
  for (const Case& c : cases) {
    const HighlightedText highlighted =
        highlightedSnippet(SearchSnippet{SearchField::name, c.text, c.ranges});
    // The text must come through unchanged even when its ranges are dropped.
    EXPECT_EQ(highlighted.text, QString::fromStdString(c.text)) << c.name;
    EXPECT_EQ(highlighted.bold, c.bold) << c.name;
  }
}

class SearchHitContentTest : public ::testing::Test {
 protected:
  // The rows are written straight to the database, so the store knows nothing of them until the
  // reload. Changes to `archived` and `coffee` must come before their seeding to reach the ledger.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    archived.isArchived = true;
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedCategory(db, archived);
      testing::seedPayee(db, payee);
      coffee.memo = "coffee with Ana";
      coffee.payeeID = payee.id;
      testing::seedTransaction(db, coffee);
    });
    waitFor(s.store.reload());
  }
  // The published language outlives the fixture, so it is set back for the tests that follow.
  ~SearchHitContentTest() override { publishLanguage(AppLanguage::system); }

  // Holds the coffee transaction among the model's rows.
  void findCoffee() {
    // The search answers later, through the event loop. If the wait fails, the assertion returns
    // from this helper only, not from the test that called it.
    model.search("coffee", {});
    ASSERT_TRUE(testing::spinUntil([&] { return !model.rows().empty(); }));
  }

  testing::StoreSpace s;
  // Declared after `s` because it is built on the store inside it and must be destroyed first.
  SearchModel model{s.store, nullptr};
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
  Category archived = testing::makeCategory("Old hobbies");
  Payee payee{.id = Uuid::random(), .name = "Corner Café", .defaultCategoryID = std::nullopt};
  LedgerTransaction coffee =
      testing::makeCategorised(account.id, food.id, -450, CalendarDate{2026, 3, 10});
};

TEST_F(SearchHitContentTest, ATransactionIsItsLedgerRowWhenHeldAndAnEmptyGeneralRowOtherwise) {
  // A random id matches no held row, so the hit falls back to a general row with an empty title.
  SearchHit missing = hitOf(SearchKind::transaction, Uuid::random().uuidString());
  SearchHitContent content = searchHitContent(missing, model);
  EXPECT_FALSE(content.row);
  EXPECT_TRUE(content.title.text.isEmpty());
  EXPECT_EQ(content.symbol, "list.bullet");

  findCoffee();
  SearchHit byPayee = hitOf(SearchKind::transaction, coffee.id.uuidString());
  byPayee.snippet = SearchSnippet{SearchField::payee, "Corner Café", {{0, 6}}};
  content = searchHitContent(byPayee, model);
  ASSERT_TRUE(content.row);
  EXPECT_FALSE(content.memo);

  SearchHit byMemo = byPayee;
  // Same transaction, but matched in its memo: only then does the content carry a highlighted
  // memo, with the snippet's range unchanged.
  byMemo.snippet = SearchSnippet{SearchField::memo, "coffee with Ana", {{0, 6}}};
  content = searchHitContent(byMemo, model);
  ASSERT_TRUE(content.memo);
  EXPECT_EQ(content.memo->text, "coffee with Ana");
  EXPECT_EQ(content.memo->bold, (std::vector<std::pair<int, int>>{{0, 6}}));
}

TEST_F(SearchHitContentTest, TitlesAndSubtitlesByKind) {
  SearchHit printed = hitOf(SearchKind::payee, payee.id.uuidString());
  // The title is the payee's saved name, and the printed name goes into the subtitle. The words
  // and the opening quote before it take 12 units, so the range {0, 6} becomes {12, 6}.
  printed.snippet = SearchSnippet{SearchField::printedName, "CORNER CAFE 22", {{0, 6}}};
  printed.count = 3;
  SearchHitContent content = searchHitContent(printed, model);
  EXPECT_EQ(content.title.text, "Corner Café");
  ASSERT_TRUE(content.subtitle);
  EXPECT_EQ(content.subtitle->text, "Printed as “CORNER CAFE 22” · 3 transactions");
  // The bold follows the snippet into the phrase, after "Printed as “".
  EXPECT_EQ(content.subtitle->bold, (std::vector<std::pair<int, int>>{{12, 6}}));

  SearchHit old = hitOf(SearchKind::category, archived.id.uuidString());
  old.isArchived = true;
  content = searchHitContent(old, model);
  EXPECT_EQ(content.title.text, "Old hobbies");
  EXPECT_EQ(content.subtitle->text, "Archived");

  // No product with this id was seeded, so the title comes from the hit's own name. With no count
  // set, the subtitle ends after the quoted name.
  SearchHit product = hitOf(SearchKind::product, Uuid::random().uuidString());
  product.name = "Oat milk";
  product.snippet = SearchSnippet{SearchField::printedName, "OAT DRINK", {{0, 3}}};
  content = searchHitContent(product, model);
  EXPECT_EQ(content.title.text, "Oat milk");
  EXPECT_EQ(content.subtitle->text, "Printed as “OAT DRINK”");

  // With no name to show for the code, the code stands on both sides of the dot.
  content = searchHitContent(hitOf(SearchKind::currency, "ZZZ"), model);
  EXPECT_EQ(content.title.text, "ZZZ · ZZZ");

  content = searchHitContent(hitOf(SearchKind::help, "gone"), model);
  EXPECT_EQ(content.title.text, "gone");
  EXPECT_FALSE(content.subtitle);

  content = searchHitContent(hitOf(SearchKind::reportsPage, "weekly"), model);
  EXPECT_EQ(content.title.text, "weekly");
  content = searchHitContent(hitOf(SearchKind::place, "data"), model);
  EXPECT_EQ(content.title.text, "Import a statement");
  EXPECT_EQ(content.symbol, "square.and.arrow.up.on.square");
}

TEST_F(SearchHitContentTest, AReceiptLineNamesItsTransactionAndTheAmountHidesWithAmounts) {
  findCoffee();
  SearchHit item = hitOf(SearchKind::item, Uuid::random().uuidString());
  // This link leads to the coffee row, whose payee gives the subtitle its "Corner Café".
  item.transactionID = coffee.id;
  item.snippet = SearchSnippet{SearchField::itemText, "Flat white", {{0, 4}}};
  item.amount = Money(320, CurrencyCode::eur());
  const SearchHitContent content = searchHitContent(item, model);
  EXPECT_EQ(content.title.text, "Flat white");
  ASSERT_TRUE(content.subtitle);
  EXPECT_TRUE(content.subtitle->text.startsWith("Receipt from Corner Café, "));
  // The flag is true when amounts are hidden. 320 is in cents, so the text to look for is "3.20".
  EXPECT_FALSE(searchHitAccessibleText(content, true).contains("3.20"));
  EXPECT_TRUE(searchHitAccessibleText(content, false).contains("3.20"));
}

}  // namespace
}  // namespace search_hit_row_test
}  // namespace coffer
