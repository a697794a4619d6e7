/*
 * Drives a LedgerLoader over a small seeded ledger and checks which reads it asks for, which rows
 * it ends up showing and what it reports when a load is replaced or fails. The fixture gives the
 * loader a source that records its reads and can make them fail, and a callback that returns the
 * current inputs. A test changes `inputs`, calls load() or take(), and lets settle() run the event
 * loop until loading ends. It then compares the recorded filters, texts and choices with the
 * loader's rows, history, listing and failure flag.
 */
#include "app/ledger/ledger_loader.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/model/newest_rows.h"
#include "app/support/thread_handoff.h"
#include "app/tests/ledger/counting_ledger_source.h"
#include "app/tests/ledger/ledger_fixture.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace ledger_loader_test {
namespace {

// Three expenses are on file, two on card and one on savings. An unfiltered load therefore shows 3
// rows, card alone 2, and a search for "coffee" 1, which is how the tests tell whose rows are
// showing.
class LedgerLoading : public testing::LedgerScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LedgerScreenTest::SetUp());
    s.space.write([&](Connection& db) {
      for (const Account* made : {&card, &savings}) testing::seedAccount(db, *made);
      testing::seedCategory(db, food);
    });
    const Payee coffee = payee("Corner Coffee");
    expense(card, food, 450, {2026, 3, 2}, coffee.id);
    expense(card, food, 8000, {2026, 3, 3});
    expense(savings, food, 1200, {2026, 3, 4});
    reload();
    // The callback copies `inputs` at each call, so a test that assigns to it affects the next
    // load without building a new loader.
    loader = std::make_unique<LedgerLoader>(
        counting.source(), [this] { return inputs; }, nullptr);
  }
  void TearDown() override {
    // The loader goes first, so that none is left reading while the base fixture tears down.
    loader.reset();
    LedgerScreenTest::TearDown();
  }

  // The search pause counts as loading, so this also waits through it. On a timeout the assertion
  // returns from this helper only; the calling test carries on with its own checks.
  void settle() {
    ASSERT_TRUE(testing::spinUntil([this] { return !loader->isLoading(); }));
  }
  // Gives 0 both for rows never loaded and for an empty list; a test that must tell them apart
  // looks at rows() itself.
  std::size_t shownCount() const { return loader->rows() ? loader->rows()->size() : 0; }
  static TransactionFilter onAccounts(std::set<Uuid> ids) {
    TransactionFilter filter;
    filter.accountIDs = std::move(ids);
    return filter;
  }

  Account card = testing::makeAccount("Card");
  Account savings = testing::makeAccount("Savings");
  Category food = testing::makeCategory("Food");
  // Declared before `loader`, so it is destroyed after it.
  testing::CountingLedgerSource counting{s.store};
  LedgerLoader::Inputs inputs;
  std::unique_ptr<LedgerLoader> loader;
};

TEST_F(LedgerLoading, TypingFastRunsOneTextMatchAndOneReadForTheFinalText) {
  for (const char* typed : {"c", "co", "cor", "corn", "corne"}) {
    inputs.query = typed;
    loader->load();
    EXPECT_TRUE(loader->isPausing());
    // Runs whatever is already due, so a load that did not wait out the pause would show up in the
    // counts below.
    QCoreApplication::processEvents();
  }
  settle();
  EXPECT_EQ(counting.texts, std::vector<std::string>{"corne"});
  ASSERT_EQ(counting.filters.size(), 1u);
  EXPECT_TRUE(counting.filters[0].text.has_value());
  // The first rows alone: the rest would come lean after as many.
  EXPECT_EQ(counting.filters[0].limit, static_cast<std::int64_t>(LedgerLoader::kFirstRows));
  ASSERT_EQ(shownCount(), 1u);
  EXPECT_EQ(loader->rows()->front().payee, "Corner Coffee");
}

TEST_F(LedgerLoading, WithNothingNarrowingItTheReadIsLimitedToTheMostRecentPage) {
  struct Case {
    const char* what;
    std::string query;
    TransactionFilter filter;
    std::optional<std::int64_t> limit;
  };
  TransactionFilter window;
  window.dates = DateWindow::thisMonth();
  const Case cases[] = {
      {"no filter, no search", "", {}, 400},
      {"a search of only spaces", " \n ", {}, 400},
      {"a date window: its first rows", "", window,
       static_cast<std::int64_t>(LedgerLoader::kFirstRows)},
  };
  for (const Case& c : cases) {
    // Only the filters are cleared for each case. The texts pile up over all three, so the check
    // after the loop covers every one of them.
    counting.filters.clear();
    inputs = {c.filter, c.query, std::nullopt};
    loader->load();
    settle();
    ASSERT_EQ(counting.filters.size(), 1u) << c.what;
    EXPECT_EQ(counting.filters[0].limit, c.limit) << c.what;
    EXPECT_EQ(counting.filters[0].text, std::nullopt) << c.what;
  }
  // Spaces never reach the search reader.
  EXPECT_TRUE(counting.texts.empty());
}

// Rows read elsewhere for the filter a load would read are written without
// a read, over the load in progress; for any other inputs a load reads.
TEST_F(LedgerLoading, TakenRowsAreWrittenOnlyForTheFilterTheyWereReadFor) {
  const TransactionFilter newest = newestRowsFilter();
  const std::vector<TransactionRowItem> taken = s.store.allRows();
  ASSERT_EQ(taken.size(), 3u);
  {
    testing::PoolHold hold(s.store.pool());
    loader->load();
    // One row is handed over where a read would give three, so the count shows who wrote last: 1
    // means take(), 3 would mean the replaced load.
    loader->take(newest, {taken.front()});
    EXPECT_FALSE(loader->isLoading());
    EXPECT_EQ(shownCount(), 1u);
  }
  // The superseded load writes nothing when its answer comes.
  testing::waitFor(s.store.reload());
  QCoreApplication::processEvents();
  EXPECT_EQ(shownCount(), 1u);
  // The one recorded filter is that of the replaced load; take() added none.
  EXPECT_EQ(counting.filters.size(), 1u);

  struct Case {
    const char* what;
    LedgerLoader::Inputs inputs;
    std::size_t rows;
  };
  const Case cases[] = {
      {"a search", {{}, "coffee", std::nullopt}, 1},
      {"one account", {onAccounts({card.id}), "", std::nullopt}, 2},
  };
  for (const Case& c : cases) {
    counting.filters.clear();
    inputs = c.inputs;
    // The rows offered are for the newest-rows filter, but the inputs now ask for something else.
    // They are refused and a read is made: 1 or 2 rows show, not the 3 offered.
    loader->take(newest, taken);
    settle();
    EXPECT_EQ(counting.filters.size(), 1u) << c.what;
    EXPECT_EQ(shownCount(), c.rows) << c.what;
  }
}

TEST_F(LedgerLoading, TheHandedOverChoiceHoldsWhileTheTextIsTheHandedOverOne) {
  const SearchChoice wordsOnly{.amount = false, .words = true, .window = false};
  // The adopted text is compared with the query as typed, trailing space included. "coffee" is
  // thus a different text from "coffee " although both are read as "coffee", and typing the space
  // again brings the adopted choice back.
  inputs.adopted = AdoptedQuery{"coffee ", wordsOnly};
  for (const char* typed : {"coffee ", "coffee", "coffee "}) {
    inputs.query = typed;
    loader->load();
    settle();
  }
  ASSERT_EQ(counting.choices.size(), 3u);
  EXPECT_EQ(counting.choices[0], wordsOnly);
  EXPECT_EQ(counting.choices[1], ledger_screen::kFullSearchChoice);
  EXPECT_EQ(counting.choices[2], wordsOnly);
  // The trimmed text is what is read.
  EXPECT_EQ(counting.texts[0], "coffee");
}

TEST_F(LedgerLoading, ANewerLoadWinsOverAnOlderOne) {
  // The account each write showed. The older load may still write before
  // the newer one starts (its reads can end before their answers are
  // awaited), never after it.
  std::vector<std::optional<Uuid>> writes;
  QObject::connect(loader.get(), &LedgerLoader::loaded, [&] {
    writes.push_back(loader->history() ? std::optional(loader->history()->accountID)
                                       : std::nullopt);
  });
  inputs.filter = onAccounts({savings.id});
  loader->load();
  inputs.filter = onAccounts({card.id});
  loader->load();
  settle();
  // What the older load left on its way is delivered now.
  waitForPool(s.store.pool());
  QCoreApplication::processEvents();
  ASSERT_FALSE(writes.empty());
  EXPECT_LE(writes.size(), 2u);
  EXPECT_EQ(writes.back(), card.id);
  ASSERT_EQ(shownCount(), 2u);
  for (const auto& row : *loader->rows()) EXPECT_TRUE(row.accountIDs.count(card.id));
  ASSERT_TRUE(loader->history().has_value());
  EXPECT_EQ(loader->history()->accountID, card.id);
  // Stands at 2 after two load() calls, whether or not the first one got to write.
  EXPECT_EQ(loader->generation(), 2u);
}

TEST_F(LedgerLoading, AFilterChangeDuringTheSearchPauseWaitsAgainWithTheNewFilter) {
  inputs.query = "food";
  loader->load();
  // Makes sure the filter change below falls inside the pause; after it, the first load could
  // already have run its own text match.
  ASSERT_TRUE(loader->isPausing());
  inputs.filter = onAccounts({savings.id});
  loader->load();
  settle();
  EXPECT_EQ(counting.texts.size(), 1u);
  ASSERT_EQ(counting.filters.size(), 1u);
  EXPECT_EQ(counting.filters[0].accountIDs, std::set<Uuid>{savings.id});
}

TEST_F(LedgerLoading, ALoadSupersededBeforeItsHistoryWritesNeitherRowsNorHistory) {
  inputs.filter = onAccounts({card.id});
  counting.onHistory = [this] {
    counting.onHistory = nullptr;
    inputs.filter = onAccounts({card.id, savings.id});
    loader->load();
  };
  loader->load();
  settle();
  // The first filter names one account and asks for a history; the second names two and asks for
  // none, so the count stays at 1.
  EXPECT_EQ(counting.histories, 1);
  // Only the second load wrote: both accounts' rows, and no history.
  EXPECT_EQ(shownCount(), 3u);
  EXPECT_EQ(loader->history(), std::nullopt);
}

TEST_F(LedgerLoading, AFailedLoadKeepsTheRowsOfTheLastOneAndSaysItFailed) {
  loader->load();
  settle();
  ASSERT_EQ(shownCount(), 3u);

  counting.failTextMatch = true;
  inputs.query = "coffee";
  loader->load();
  settle();
  EXPECT_TRUE(loader->hasFailed());
  // A search for "coffee" that worked would show 1 row, so 3 means the earlier rows were kept.
  EXPECT_EQ(shownCount(), 3u);

  AppEnvironment broken = s.environment;
  broken.tags = std::make_shared<testing::FailingTags>();
  s.store.setEnvironment(broken);
  // The text match is still set to fail, so the query is emptied to keep it out of this load. The
  // failure here comes from the tags repository instead.
  inputs.query.clear();
  loader->load();
  settle();
  EXPECT_TRUE(loader->hasFailed());
  EXPECT_EQ(shownCount(), 3u);

  s.store.setEnvironment(s.environment);
  loader->load();
  settle();
  EXPECT_FALSE(loader->hasFailed());
}

TEST_F(LedgerLoading, WithoutALedgerNothingIsWrittenAndNothingFailed) {
  s.store.setEnvironment(std::nullopt);
  loader->load();
  settle();
  // The rows stay absent, which is not the same as an empty list.
  EXPECT_EQ(loader->rows(), std::nullopt);
  EXPECT_FALSE(loader->hasFailed());
  s.store.setEnvironment(s.environment);
}

// A read that gives as many rows as it asked for is followed by the whole
// list, lean; a shorter one is the whole list; a listing that fails leaves
// the first rows as the list.
TEST_F(LedgerLoading, AsManyFirstRowsAsAskedAreFollowedByTheWholeListLean) {
  struct Case {
    const char* what;
    std::size_t firstRows;
    bool listingFails;
    std::size_t rows;
    std::optional<std::size_t> listed;
  };
  // Card has two expenses. Asking for 1 or 2 rows gets as many as asked, which cannot show whether
  // more exist, so the listing of 2 follows. Asking for 3 gets 2, which proves the list complete.
  const Case cases[] = {
      {"more than the first rows", 1, false, 1, 2},
      {"as many as the first rows", 2, false, 2, 2},
      {"fewer", 3, false, 2, std::nullopt},
      {"a listing that fails", 1, true, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    LedgerLoader::Source source = counting.source();
    source.firstRows = c.firstRows;
    if (c.listingFails) {
      // The empty outer optional stands for a listing that failed, as opposed to one that holds no
      // rows.
      source.listing = [](TransactionFilter, std::optional<Uuid>, ReadCancel) {
        return QtFuture::makeReadyFuture(std::optional<std::shared_ptr<const LedgerListing>>());
      };
    }
    inputs = {onAccounts({card.id}), "", std::nullopt};
    // The source is fixed when a loader is made, so each case needs a new one; the assignment
    // destroys the one before.
    loader = std::make_unique<LedgerLoader>(
        source, [this] { return inputs; }, nullptr);
    int listed = 0;
    QObject::connect(loader.get(), &LedgerLoader::listed, loader.get(), [&] { ++listed; });
    loader->load();
    settle();
    EXPECT_FALSE(loader->isListing()) << c.what;
    EXPECT_FALSE(loader->hasFailed()) << c.what;
    EXPECT_EQ(shownCount(), c.rows) << c.what;
    EXPECT_EQ(listed, c.listed ? 1 : 0) << c.what;
    ASSERT_EQ(loader->listing() != nullptr, c.listed.has_value()) << c.what;
    if (!c.listed) continue;
    EXPECT_EQ(loader->listing()->size(), *c.listed) << c.what;
    // Drawn with the movements on the one account listed, payees named.
    EXPECT_EQ(loader->listing()->shownAccount(), card.id) << c.what;
    // The newest comes first: index 0 is the 8000 expense of 3 March, index 1 the coffee of 2
    // March.
    EXPECT_EQ(loader->listing()->payeeOf((*loader->listing())[1]), "Corner Coffee") << c.what;
    EXPECT_EQ(loader->listing()->shownOf((*loader->listing())[0]).minorUnits, -8000) << c.what;
  }
}

}  // namespace
}  // namespace ledger_loader_test
}  // namespace coffer
