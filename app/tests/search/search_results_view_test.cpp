/*
 * Checks how a search answer becomes rows on screen and what happens when those rows are used. Two
 * plain tests cover the free functions that build the rows and join a question to a draft; the
 * rest drive a shown view over a store seeded with seven transactions. Those tests hand a text to
 * the view, spin the event loop until the model has settled on it, then read the widgets. Clicks
 * and keys are judged by what they leave in the shared navigator and model. Reading rows before
 * the wait would see an earlier answer or none.
 */
#include "app/search/search_results_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/row_button.h"
#include "app/navigation/navigator.h"
#include "app/search/search_model.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace search_results_view_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

// The total is given apart from the ids, so a group can claim more matches than it lists: one id
// with a total of 23 stands for a group that was cut short. The ids come by value so that each
// string can be moved into its hit.
SearchGroup groupOf(SearchKind kind, std::vector<std::string> ids, std::int64_t total) {
  SearchGroup group{kind, {}, total};
  for (std::string& id : ids) {
    SearchHit hit;
    hit.kind = kind;
    hit.id = std::move(id);
    group.hits.push_back(std::move(hit));
  }
  return group;
}

// The place group has no id that can be opened, so its header goes with it. The setting group
// loses "wallpaper" and keeps one row out of a total of 2, yet gets no see-all row. The first
// transaction group lists 2 of 2 and needs none either; the second lists 1 of 23 and ends in one.
TEST(SearchResultRows, GroupsWithoutAnOpenableHitGoAndACutTransactionGroupOffersAll) {
  SearchAnswer answer;
  answer.outcome = SearchOutcome::results;
  answer.groups = {groupOf(SearchKind::place, {"receipts", "nowhere"}, 2),
                   groupOf(SearchKind::setting, {"backups", "wallpaper"}, 2),
                   groupOf(SearchKind::transaction, {"a", "b"}, 2),
                   groupOf(SearchKind::transaction, {"c"}, 23)};
  const std::vector<SearchResultRow> rows = searchResultRows(answer);
  using Kind = SearchResultRow::Kind;
  // Section and see-all rows carry an empty hit id, so pairs of kind and id are enough to pin down
  // both the order and the content of the rows.
  std::vector<std::pair<Kind, std::string>> seen;
  for (const SearchResultRow& row : rows) seen.emplace_back(row.kind, row.hit.id);
  EXPECT_EQ(seen, (std::vector<std::pair<Kind, std::string>>{{Kind::section, ""},
                                                             {Kind::hit, "backups"},
                                                             {Kind::section, ""},
                                                             {Kind::hit, "a"},
                                                             {Kind::hit, "b"},
                                                             {Kind::section, ""},
                                                             {Kind::hit, "c"},
                                                             {Kind::seeAll, ""}}));
  EXPECT_EQ(rows.back().total, 23);
  // The groups stay in the answer, so the empty result shows that the outcome alone can suppress
  // the rows.
  answer.outcome = SearchOutcome::nothingFound;
  EXPECT_TRUE(searchResultRows(answer).empty());
}

// The typed text is trimmed before it is used. It is joined to a draft with one space, is not
// repeated when the draft already equals it, and leaves the draft unchanged when it is blank.
TEST(SearchAskRow, AnUnsentDraftIsKeptAndTheQuestionFollowsIt) {
  struct Case {
    std::string draft;
    std::string typed;
    std::string result;
  };
  const std::vector<Case> cases = {{"", "  coffee in March ", "coffee in March"},
                                   {"coffee in March", "coffee in March", "coffee in March"},
                                   {"how much on rent?", "coffee", "how much on rent? coffee"},
                                   {"how much on rent?", "  ", "how much on rent?"}};
  for (const Case& c : cases) EXPECT_EQ(draftWithQuestion(c.draft, c.typed), c.result) << c.draft;
}

class SearchResultsViewTest : public ::testing::Test {
 protected:
  // The order matters: the language comes first because the tests compare English wording, and the
  // account and category are seeded before the transactions that refer to their ids.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      // Gives memos "coffee 1" to "coffee 7" on 1 to 7 March 2026, each with an amount of -450.
      // The tests below rely on the count of seven and on the number in the memo.
      for (int day = 1; day <= 7; ++day) {
        LedgerTransaction coffee =
            testing::makeCategorised(account.id, food.id, -450, CalendarDate{2026, 3, day});
        coffee.memo = "coffee " + std::to_string(day);
        testing::seedTransaction(db, coffee);
      }
    });
    // The rows were written straight to the database, so the store has to load them before the
    // view is built over it.
    waitFor(s.store.reload());
    // The callback receives the text of a recent search that was clicked. Here it is just
    // recorded, so such a click starts no new search through it.
    view = std::make_unique<SearchResultsView>(
        model, navigator, nullptr, [this](std::string text) { retyped.push_back(text); });
    // In fatal mode an inconsistent change to the row model aborts the test program at once, so
    // every fixture test also checks the model's signals and indexes.
    tester = std::make_unique<QAbstractItemModelTester>(
        view->rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    view->resize(640, 440);
    // A Qt widget reports itself visible only when its ancestors are shown too, so the visibility
    // checks below depend on this call.
    view->show();
  }
  ~SearchResultsViewTest() override { publishLanguage(AppLanguage::system); }

  // Hands over the whole text in one go, not letter by letter, and returns without waiting for the
  // answer.
  void type(const std::string& text) { view->showResultsFor(text); }
  // The text is compared as well as the state, because an answer to an earlier text may still be
  // held when a new one has been typed.
  bool answeredFor(const std::string& text) {
    return model.answer() && model.answer()->reading.text == text &&
           model.state() == SearchModel::State::answered;
  }

  // Members are destroyed in reverse order: the tester goes before the view whose rows it watches,
  // and the view before the navigator, model and store space it was built on.
  testing::StoreSpace s;
  SearchModel model{s.store, nullptr};
  Navigator navigator;
  std::unique_ptr<SearchResultsView> view;
  std::unique_ptr<QAbstractItemModelTester> tester;
  std::vector<std::string> retyped;
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
};

TEST_F(SearchResultsViewTest, TheStartViewOffersRecentSearchesOnlyWhenThereAreSome) {
  // Blank text counts as no search, so the start view stays up.
  type("   ");
  EXPECT_TRUE(view->startView()->isVisible());
  EXPECT_FALSE(view->clearButton()->isVisible());
  EXPECT_EQ(view->shortcutButtons().size(), 5u);

  waitFor(model.remember("coffee", false));
  ASSERT_EQ(view->recentButtons().size(), 1u);
  EXPECT_TRUE(view->clearButton()->isVisible());
  view->recentButtons().front()->click();
  EXPECT_EQ(retyped, std::vector<std::string>{"coffee"});

  // The click is checked without spinning the event loop, so the recent buttons must be gone by
  // the time it returns.
  view->clearButton()->click();
  EXPECT_TRUE(view->recentButtons().empty());
  EXPECT_FALSE(view->clearButton()->isVisible());

  // Search is switched on first so that the shortcut can be seen to end it. Index 4 is the last of
  // the five shortcuts and leads to the rates.
  navigator.setSearching(true);
  view->shortcutButtons().at(4)->click();
  EXPECT_FALSE(navigator.isSearching());
  EXPECT_EQ(navigator.destination(), Destination::rates);
}

TEST_F(SearchResultsViewTest, TypingShowsProgressThenGroupedHitsWithSeeAll) {
  type("coffee");
  EXPECT_FALSE(view->startView()->isVisible());
  // Checked before the event loop spins, while the search is still under way.
  EXPECT_TRUE(view->progress()->isVisible());
  ASSERT_TRUE(spinUntil([&] { return answeredFor("coffee"); }));
  EXPECT_FALSE(view->progress()->isVisible());
  EXPECT_TRUE(view->list()->isVisible());
  EXPECT_TRUE(view->askRow()->isVisible());
  const auto& rows = view->rows()->rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().kind, SearchResultRow::Kind::seeAll);
  // All seven seeded memos contain "coffee", so the total is 7, and the same number appears in the
  // row's text.
  EXPECT_EQ(rows.back().total, 7);
  EXPECT_EQ(view->rows()->index(static_cast<int>(rows.size()) - 1).data().toString(),
            "See all 7 transactions");

  // The see-all row does not open a hit: it passes the searched text to the transactions screen as
  // a pending query.
  view->openRow(static_cast<int>(rows.size()) - 1);
  EXPECT_EQ(navigator.pendingQuery(), "coffee");
  EXPECT_EQ(navigator.destination(), Destination::transactions);
  // Opening a row also remembers the text, but that may finish after openRow returns, so the
  // recent list is polled.
  ASSERT_TRUE(spinUntil([&] { return model.recent() == std::vector<std::string>{"coffee"}; }));
}

TEST_F(SearchResultsViewTest, OpeningATransactionHitOpensItsRowByKeyboard) {
  type("coffee 3");
  ASSERT_TRUE(spinUntil([&] { return answeredFor("coffee 3"); }));
  const auto& rows = view->rows()->rows();
  // The row is looked up because section headers, and possibly hits of other kinds, come before
  // it.
  const auto hit = std::find_if(rows.begin(), rows.end(), [](const SearchResultRow& row) {
    return row.kind == SearchResultRow::Kind::hit && row.group == SearchKind::transaction;
  });
  ASSERT_NE(hit, rows.end());
  navigator.setSearching(true);
  view->list()->setFocus();
  // The distance from the start of the rows serves as the model's row number, since both follow
  // the same order.
  view->list()->setCurrentIndex(view->rows()->index(static_cast<int>(hit - rows.begin())));
  QTest::keyClick(view->list(), Qt::Key_Return);
  EXPECT_FALSE(navigator.isSearching());
  ASSERT_TRUE(navigator.transactionDetail());
  EXPECT_EQ(navigator.transactionDetail()->memo, "coffee 3");
}

TEST_F(SearchResultsViewTest, NothingFoundAndTooShortSayWhy) {
  type("zzzz");
  ASSERT_TRUE(spinUntil([&] { return answeredFor("zzzz"); }));
  EXPECT_EQ(view->message()->text(), "Nothing matches \"zzzz\". Try a shorter word.");
  EXPECT_TRUE(view->askRow()->isVisible());
  EXPECT_FALSE(view->list()->isVisible());
  // A text that is too short also ends in the answered state, so the same wait works. It differs
  // from a search without matches in its message and in hiding the ask row.
  type("z");
  ASSERT_TRUE(spinUntil([&] { return answeredFor("z"); }));
  EXPECT_EQ(view->message()->text(), "Keep typing: two letters or a figure are enough.");
  EXPECT_FALSE(view->askRow()->isVisible());
}

TEST_F(SearchResultsViewTest, TakingAReadingAwaySearchesAgainForTheSameText) {
  type("coffee 4.50");
  ASSERT_TRUE(spinUntil([&] { return answeredFor("coffee 4.50"); }));
  ASSERT_TRUE(view->readingHeader()->isVisible());
  ASSERT_GE(view->readingChips().size(), 2u);
  QAbstractButton* amount = view->readingChips().front();
  EXPECT_TRUE(amount->text().startsWith("Amount "));
  EXPECT_EQ(amount->accessibleDescription(), "Leaves this reading out");
  // The text is the same before and after the click, so answeredFor alone would accept the old
  // answer. A count exactly one higher proves that one new search was asked.
  const std::uint64_t asked = model.queriesAsked();
  amount->click();
  EXPECT_FALSE(model.choice().amount);
  ASSERT_TRUE(
      spinUntil([&] { return model.queriesAsked() == asked + 1 && answeredFor("coffee 4.50"); }));
  // The chips are fetched anew on every turn instead of through the earlier pointer, and the check
  // for an empty list keeps front() valid. The reading left out stays as the first chip, now
  // offering to put itself back.
  ASSERT_TRUE(spinUntil([&] {
    return !view->readingChips().empty() &&
           view->readingChips().front()->accessibleDescription() == "Puts this reading back";
  }));
}

TEST_F(SearchResultsViewTest, AFailedRefinementKeepsTheEarlierGroupsAboveTheFailureLine) {
  type("coffee");
  ASSERT_TRUE(spinUntil([&] { return answeredFor("coffee"); }));
  // A copy is changed, so the fixture's own environment keeps its working tags. Replacing the tags
  // after the first answer makes just the second search fail.
  AppEnvironment broken = s.environment;
  broken.tags = std::make_shared<testing::FailingTags>();
  s.store.setEnvironment(broken);
  type("coffee 2");
  ASSERT_TRUE(spinUntil([&] { return model.state() == SearchModel::State::failed; }));
  EXPECT_TRUE(view->failureLine()->isVisible());
  // The rows still present come from the search for "coffee"; the failed one supplied none.
  EXPECT_TRUE(view->list()->isVisible());
  EXPECT_FALSE(view->rows()->rows().empty());
}

TEST_F(SearchResultsViewTest, TheAskRowKeepsAnUnsentDraftAndOpensTheAssistant) {
  // This draft stands for a question not yet sent. The click must append the searched text to it
  // by the joining rule tested above, not replace it.
  navigator.assistant().setDraft("how much on rent?");
  type("coffee");
  ASSERT_TRUE(spinUntil([&] { return answeredFor("coffee"); }));
  navigator.setSearching(true);
  view->askRow()->click();
  EXPECT_EQ(navigator.assistant().draft(), "how much on rent? coffee");
  EXPECT_TRUE(navigator.isShowingAssistant());
  EXPECT_FALSE(navigator.isSearching());
  EXPECT_EQ(navigator.searchText(), "");
}

}  // namespace
}  // namespace search_results_view_test
}  // namespace coffer
