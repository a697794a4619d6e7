/*
 * Checks the search model from typing to answer, and its list of recent searches. A text starts a
 * pause timer; when the pause ends, one query runs and fills the answer and the rows. Answers
 * arrive through the event loop, so tests wait with `settle`, `spinUntil` or `waitFor` before they
 * look. Failures are brought about by giving the store a failing repository or by dropping a
 * table. The fixture seeds one transaction, "coffee with Ana", which the searches find.
 */
#include "app/search/search_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/model/store_search.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace search_model_test {
namespace {

using testing::LogRecorder;
using testing::spinUntil;
using testing::waitFor;

using State = SearchModel::State;

class SearchModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      coffee.memo = "coffee with Ana";
      testing::seedTransaction(db, coffee);
    });
    waitFor(s.store.reload());
  }

  // Waits for the search started to be answered or to fail.
  void settle() {
    // The timer is checked as well because an earlier search may have left the state at answered
    // while the new one is still in its pause. An idle model never meets the condition, so this
    // cannot be used after a blank text or without an environment.
    ASSERT_TRUE(spinUntil([&] {
      return !model.pauseTimer().isActive() &&
             (model.state() == State::answered || model.state() == State::failed);
    }));
  }

  // The order of these members matters: the defaults file lies in the folder of `s`, and the model
  // uses both the store and the defaults, so it is built last and destroyed first.
  testing::StoreSpace s;
  std::filesystem::path defaultsFile = s.space.folder.file("defaults.json");
  UserDefaults defaults{defaultsFile};
  SearchModel model{s.store, &defaults};
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
  LedgerTransaction coffee =
      testing::makeCategorised(account.id, food.id, -450, CalendarDate{2026, 3, 10});
};

// Each call replaces the one still waiting in its pause, so four texts lead to one query. The
// trailing space of the last is trimmed before it is asked.
TEST_F(SearchModelTest, ABurstOfTypingAsksOnceForTheLastTextAndBuildsTheRows) {
  model.search("c", {});
  model.search("co", {});
  model.search("cof", {});
  model.search("coffee ", {});
  settle();
  EXPECT_EQ(model.queriesAsked(), 1u);
  EXPECT_EQ(model.asked(), "coffee");
  ASSERT_TRUE(model.answer());
  EXPECT_EQ(model.answer()->reading.text, "coffee");
  ASSERT_EQ(model.rows().size(), 1u);
  EXPECT_EQ(model.rows().begin()->first, coffee.id);
  EXPECT_EQ(model.rows().begin()->second.memo, "coffee with Ana");
}

TEST_F(SearchModelTest, ClearingGoesIdleAndKeepsRowsAndChoice) {
  model.search("coffee", {});
  settle();
  model.toggle(&SearchChoice::window);
  const SearchChoice choice = model.choice();
  // Spaces and a line break count as no text: the answer goes and no pause starts, but the one row
  // and the switched-off reading stay.
  model.search("  \n", {});
  EXPECT_EQ(model.state(), State::idle);
  EXPECT_FALSE(model.answer());
  EXPECT_EQ(model.asked(), "");
  EXPECT_EQ(model.rows().size(), 1u);
  EXPECT_EQ(model.choice(), choice);
  EXPECT_FALSE(model.pauseTimer().isActive());
}

TEST_F(SearchModelTest, ANewTextTurnsEveryReadingBackOnWhileTheSameTextKeepsTheToggle) {
  int choiceChanges = 0;
  QObject::connect(&model, &SearchModel::changed, [&](SearchModelChange change) {
    if (change == SearchModelChange::choice) ++choiceChanges;
  });
  model.search("coffee", {});
  settle();
  model.toggle(&SearchChoice::window);
  EXPECT_FALSE(model.choice().window);
  // The same text searches again with the reading off.
  model.search("coffee", {});
  EXPECT_TRUE(model.pauseTimer().isActive());
  EXPECT_FALSE(model.choice().window);
  // A new text resets and does not search: the caller asks again on the change.
  model.search("coffee ana", {});
  EXPECT_TRUE(model.choice().amount && model.choice().words && model.choice().window);
  EXPECT_FALSE(model.pauseTimer().isActive());
  // One change from the toggle and one from the reset by the new text. Searching the same text
  // again adds none.
  EXPECT_EQ(choiceChanges, 2);
  model.search("coffee ana", {});
  EXPECT_TRUE(model.pauseTimer().isActive());
  // The answer for "coffee" may still be held here, so the wait is for the new text and not just
  // for an answer.
  ASSERT_TRUE(
      spinUntil([&] { return model.answer() && model.answer()->reading.text == "coffee ana"; }));
  EXPECT_EQ(model.state(), State::answered);
}

TEST_F(SearchModelTest, AFailedRefinementKeepsTheEarlierAnswerAndRows) {
  LogRecorder log;
  model.search("coffee", {});
  settle();
  // The first search has to succeed before the tags are made to fail, since its answer is what
  // must survive.
  AppEnvironment broken = s.environment;
  broken.tags = std::make_shared<testing::FailingTags>();
  s.store.setEnvironment(broken);
  // No reading was switched off, so there is nothing to reset and the new text searches on the
  // first call.
  model.search("coffee ana", {});
  ASSERT_TRUE(spinUntil([&] { return model.state() == State::failed; }));
  ASSERT_TRUE(model.answer());
  EXPECT_EQ(model.answer()->reading.text, "coffee");
  EXPECT_EQ(model.rows().size(), 1u);
  EXPECT_EQ(log.messages(SearchModel::kLogCategory), std::vector<std::string>{"search failed"});
}

TEST_F(SearchModelTest, ARenamedPayeeIsFoundUnderItsNewNameByTheNextSearch) {
  // Asks the store's search directly, with every reading on, so neither the pause nor the model's
  // state plays a part.
  const auto payeeHits = [&](const std::string& text) {
    const SearchFindings found =
        testing::readValue(s.store.search().find(text, SearchChoice{true, true, true}, {}));
    std::vector<std::string> ids;
    for (const SearchGroup& group : found.answer.groups)
      if (group.kind == SearchKind::payee)
        for (const SearchHit& hit : group.hits) ids.push_back(hit.id);
    return ids;
  };
  Payee shop{.id = Uuid::random(), .name = "Corner Bakery"};
  ASSERT_TRUE(waitFor(s.store.savePayee(shop)));
  const std::vector<std::string> theShop{shop.id.uuidString()};
  EXPECT_EQ(payeeHits("bakery"), theShop);
  // The repeat shows that a second search agrees with the first, before the rename tests that
  // nothing from them lingers.
  EXPECT_EQ(payeeHits("bakery"), theShop);

  shop.name = "Village Oven";
  // Saved under the same id, so this renames the shop and `theShop` remains the expected hit.
  ASSERT_TRUE(waitFor(s.store.savePayee(shop)));
  EXPECT_EQ(payeeHits("oven"), theShop);
  EXPECT_TRUE(payeeHits("bakery").empty());
}

TEST_F(SearchModelTest, WithoutASpaceASearchEndsAfterItsPauseWithNoChange) {
  s.store.setEnvironment(std::nullopt);
  model.search("coffee", {});
  ASSERT_TRUE(spinUntil([&] { return !model.pauseTimer().isActive(); }));
  // Lets work queued as the pause ended run first; otherwise the checks could pass before a late
  // change arrived.
  QCoreApplication::processEvents();
  EXPECT_EQ(model.state(), State::idle);
  EXPECT_EQ(model.queriesAsked(), 0u);
}

TEST_F(SearchModelTest, RememberingKeepsTrimmedFoldedTextsAndLeavesOutDigitsWhileHidden) {
  struct Case {
    std::string text;
    bool hidesAmounts;
    bool kept;
  };
  // The first is left out because it holds digits while amounts are hidden, and the second because
  // one character is too short. The third is kept without its outer spaces.
  const std::vector<Case> cases = {
      {"12 coffee", true, false}, {"x", false, false}, {" 12 coffee ", false, true}};
  for (const Case& c : cases) waitFor(model.remember(c.text, c.hidesAmounts));
  EXPECT_EQ(model.recent(), std::vector<std::string>{"12 coffee"});

  waitFor(model.remember("cafe", false));
  // Both spellings fold to the same text, so the later one replaces the earlier and moves to the
  // front.
  waitFor(model.remember("Café", false));
  EXPECT_EQ(model.recent(), (std::vector<std::string>{"Café", "12 coffee"}));

  // With the two already held this makes twelve, and the list keeps ten: the new searches push out
  // "Café" and "12 coffee".
  for (int i = 0; i < 10; ++i) waitFor(model.remember("search " + std::to_string(i), false));
  ASSERT_EQ(model.recent().size(), 10u);
  EXPECT_EQ(model.recent().front(), "search 9");
  EXPECT_EQ(model.recent().back(), "search 0");
}

TEST_F(SearchModelTest, ALegacyListIsAdoptedInOrderAndItsKeyRemoved) {
  defaults.setTexts(SearchModel::kLegacyRecentKey, {"rent", "tax"});
  waitFor(model.loadRecent());
  EXPECT_EQ(model.recent(), (std::vector<std::string>{"rent", "tax"}));
  EXPECT_TRUE(defaults.texts(SearchModel::kLegacyRecentKey).empty());

  // Neither entry is fit to keep, yet the key is still removed and the adopted list stays as it
  // was.
  defaults.setTexts(SearchModel::kLegacyRecentKey, {"x", " "});
  waitFor(model.loadRecent());
  EXPECT_TRUE(defaults.texts(SearchModel::kLegacyRecentKey).empty());
  EXPECT_EQ(model.recent(), (std::vector<std::string>{"rent", "tax"}));
}

TEST_F(SearchModelTest, ForgettingEmptiesTheListAtOnceEvenWhenTheDeletionFails) {
  waitFor(model.remember("coffee", false));
  ASSERT_EQ(model.recent().size(), 1u);
  // With its table gone, the deletion in the database must fail.
  s.space.write([](Connection& db) { db.exec("DROP TABLE recentSearch"); });
  LogRecorder log;
  QFuture<void> forgetting = model.forgetRecent();
  // Checked before the wait: the list is emptied by the call itself, not when the deletion ends.
  EXPECT_TRUE(model.recent().empty());
  waitFor(forgetting);
  EXPECT_TRUE(model.recent().empty());
  EXPECT_EQ(log.messages(SearchModel::kLogCategory),
            std::vector<std::string>{"recent searches could not be forgotten"});

  // A failed adoption keeps the key for the next load.
  defaults.setTexts(SearchModel::kLegacyRecentKey, {"rent"});
  // The table is still missing, so the old list cannot be stored and its key must stay.
  waitFor(model.loadRecent());
  EXPECT_EQ(defaults.texts(SearchModel::kLegacyRecentKey), std::vector<std::string>{"rent"});
}

}  // namespace
}  // namespace search_model_test
}  // namespace coffer
