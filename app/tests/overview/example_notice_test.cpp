/*
 * Checks the notice shown over the example ledger against a live store. The fixture seeds one
 * account, closes that store, sets the example flag and opens a second store, so the tests begin
 * on the example with the user's ledger waiting behind it. Pressing the start button must then
 * clear the flag and reopen on that ledger.
 */
#include "app/overview/example_notice.h"

#include <gtest/gtest.h>

#include "app/kit/button_styles.h"
#include "app/kit/kit_label.h"
#include "app/tests/support/live_space_fixture.h"

namespace coffer {
namespace example_notice_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

class ExampleNoticeTest : public testing::LiveStoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    // The user's own ledger holds one account before the example is chosen.
    waitFor(store->bootstrap());
    seedLedger();
    settleAndClose();
    // Set between the two stores: the seeding went to the user's ledger, and the next bootstrap
    // finds the flag.
    defaults.setFlag("exampleLedger", true);
    store = makeStore();
    waitFor(store->bootstrap());
    ASSERT_TRUE(store->isShowingExample());
  }
};

TEST_F(ExampleNoticeTest, ShowsItsTextsAsPlainText) {
  ExampleNotice notice(*store, defaults);
  EXPECT_EQ(notice.titleLabel()->text(), QStringLiteral("This is an example"));
  EXPECT_EQ(notice.titleLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(notice.messageLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(notice.startButton()->text(), QStringLiteral("Start my own"));
  EXPECT_GE(notice.startButton()->minimumHeight(), ExampleNotice::kButtonMinimumHeight);
}

TEST_F(ExampleNoticeTest, StartMyOwnTurnsTheExampleOffAndOpensTheOwnLedger) {
  ExampleNotice notice(*store, defaults);
  const auto exampleGeneration = store->generation();
  notice.startButton()->click();
  // A second press while the reopen runs does nothing.
  EXPECT_FALSE(notice.startButton()->isEnabled());
  EXPECT_FALSE(defaults.flag("exampleLedger"));
  // A second reader of the same file shows that the cleared flag was written out, not just changed
  // in memory.
  EXPECT_FALSE(UserDefaults(defaults.file()).flag("exampleLedger"));

  ASSERT_TRUE(spinUntil([&] { return notice.startButton()->isEnabled(); }));
  EXPECT_FALSE(store->isShowingExample());
  ASSERT_TRUE(store->environment());
  EXPECT_TRUE(environment().isOnDisk);
  // One press means one reopen, so the generation rises by exactly one.
  EXPECT_EQ(store->generation(), exampleGeneration + 1);
  const auto accounts = environment().accounts->accounts(true);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts.front().id, account.id);
}

}  // namespace
}  // namespace example_notice_test
}  // namespace coffer
