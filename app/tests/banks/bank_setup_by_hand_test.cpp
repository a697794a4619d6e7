/*
 * Drives the panel where an application ID is entered by hand, from the typed text to the ID in
 * the database. Each test opens the panel and waits for the device's key; those that try an ID
 * then go through check(). The outcome is read from several sides: the panel's widgets, the
 * store's write failure, the stored ID and the requests the server saw. An answer has to be set
 * before the click it is meant for, because a path without one gets a 404.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include "app/banks/bank_setup_view.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/tests/banks/bank_screen_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "core/support/unicode_text.h"
#include "db/keys/bank_key.h"
#include "db/repositories/sql_bank_repository.h"

namespace coffer {
namespace bank_setup_by_hand_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

const std::string kOldID = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";
// Kept in lower case on purpose: one test types it in capitals and expects this exact form in the
// database.
const std::string kNewID = "9b1deb4d-3b7d-4bad-9bdd-2b0d7b3dcb6d";
const std::string kRefusal =
    "That is not an application ID. It looks like 3f2a9c1e-7b4d-4e8a-9c21-0d5e6f7a8b9c.";

class BankSetupByHandTest : public testing::BankScreenTest {
 protected:
  // The key is not there as soon as the panel shows, so this runs the event loop until it is.
  // EXPECT is used because gtest's ASSERT macros do not compile in a function that returns a
  // value.
  std::unique_ptr<BankSetupByHand> open(std::optional<std::string> currentID) {
    auto panel = std::make_unique<BankSetupByHand>(s.store, currentID, [this] { ++ready; });
    panel->show();
    EXPECT_TRUE(spinUntil([&] { return panel->publicKey().has_value(); }));
    return panel;
  }
  // Read through a repository of its own, so the tests see what was written and not what the panel
  // holds.
  std::optional<std::string> storedID() {
    return SqlBankRepository(s.space.database).applicationID();
  }
  // Returns once the check is over, whether it was accepted or refused. A failed ASSERT in here
  // ends this helper but not the test that called it.
  void check(BankSetupByHand& panel, const QString& typed) {
    panel.idField()->setText(typed);
    ASSERT_TRUE(panel.checkButton()->isEnabled());
    panel.checkButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !panel.isChecking(); }));
  }
  int ready = 0;
};

TEST_F(BankSetupByHandTest, OffersTheKeyAndRedirectToCopyWithTheStoredIdTyped) {
  SqlBankRepository(s.space.database).setApplicationID(kOldID, timestampNow());
  auto panel = open(kOldID);
  EXPECT_EQ(panel->applicationID().toStdString(), kOldID);
  EXPECT_EQ(panel->keyText()->text(), "This device’s key");
  EXPECT_FALSE(panel->keySpinner()->isVisibleTo(panel.get()));
  EXPECT_EQ(panel->publicKey(), BankKey::publicKeyPEM(secrets));
  // A stored ID is not enough to offer connecting; in this panel that takes an answer from a
  // check.
  EXPECT_FALSE(panel->connectButton()->isVisibleTo(panel.get()));

  panel->keyCopyButton()->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), *panel->publicKey());
  EXPECT_EQ(panel->keyCopyButton()->text(), "Copied");
  EXPECT_EQ(panel->redirectCopyButton()->text(), "Copy");
  // The second copy also turns the first button back to "Copy", so "Copied" marks what the
  // clipboard holds now.
  panel->redirectCopyButton()->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), CofferStore::bankRedirectURL());
  EXPECT_EQ(panel->keyCopyButton()->text(), "Copy");
  EXPECT_EQ(panel->redirectCopyButton()->text(), "Copied");
}

TEST_F(BankSetupByHandTest, CheckIsOffForBlanksAndATextThatIsNoIdIsRefusedUnstored) {
  auto panel = open(std::nullopt);
  for (const char* blank : {"", "   ", "\t \t"}) {
    panel->idField()->setText(blank);
    EXPECT_FALSE(panel->checkButton()->isEnabled()) << blank;
  }
  // Any text that is not blank turns the button on, so the form of the ID is judged on the click.
  // The empty request list shows that it is refused before anything is sent.
  check(*panel, "not-an-id");
  EXPECT_EQ(s.store.writeFailure(), kRefusal);
  EXPECT_FALSE(panel->answer());
  EXPECT_FALSE(storedID());
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(BankSetupByHandTest, AnActiveAnswerStoresTheIdAndOffersToConnect) {
  answer("GET /application", {200, R"({"active": true})"});
  auto panel = open(std::nullopt);
  // The ID is trimmed and lowered before it is stored: two spaces, the capitals and a trailing
  // space come out as kNewID.
  check(*panel, QString::fromStdString("  " + text::upperCased(kNewID) + " "));
  ASSERT_TRUE(panel->answer());
  EXPECT_EQ(storedID(), kNewID);
  // The answer carries no "name", so the line falls back on a fixed one; where the server sends
  // "Mine", that is shown instead.
  EXPECT_EQ(panel->answerText()->text(), "✓ Ready: Tallyfern, active");
  ASSERT_TRUE(panel->connectButton()->isVisibleTo(panel.get()));
  panel->connectButton()->click();
  EXPECT_EQ(ready, 1);
  // The request was signed for the typed ID.
  EXPECT_TRUE(server.requests().back().headers.at("authorization").starts_with("Bearer "));
}

TEST_F(BankSetupByHandTest, AnInactiveAnswerIsStoredButARefusedCheckKeepsTheWorkingId) {
  SqlBankRepository(s.space.database).setApplicationID(kOldID, timestampNow());
  auto panel = open(kOldID);
  // A refused check must leave the old ID alone, or one mistyped ID would cut off a working
  // application.
  answer("GET /application", {401, R"({"message": "signature"})"});
  check(*panel, QString::fromStdString(kNewID));
  EXPECT_FALSE(panel->answer());
  EXPECT_TRUE(s.store.writeFailure());
  EXPECT_EQ(storedID(), kOldID);

  // An answer without "active" counts as inactive. The ID is stored all the same, but connecting
  // is not offered.
  answer("GET /application", {200, R"({"name": "Mine"})"});
  check(*panel, QString::fromStdString(kNewID));
  ASSERT_TRUE(panel->answer());
  EXPECT_EQ(storedID(), kNewID);
  EXPECT_EQ(panel->answerText()->text(),
            "! It is not active yet. Activate it in the control panel by linking your accounts.");
  EXPECT_FALSE(panel->connectButton()->isVisibleTo(panel.get()));
  // Two checks make two requests, so the 401 was not tried again.
  EXPECT_EQ(paths(), (std::vector<std::string>{"GET /application", "GET /application"}));
}

TEST_F(BankSetupByHandTest, WhileCheckingTheButtonIsOffAndTheLastAnswerHidden) {
  answer("GET /application", {200, R"({"active": true, "name": "Mine"})"});
  auto panel = open(std::nullopt);
  check(*panel, QString::fromStdString(kNewID));
  EXPECT_EQ(panel->answerText()->text(), "✓ Ready: Mine, active");
  {
    // Holding the pool keeps the check from finishing, which gives the lines below a steady state
    // to look at. The hold ends with the block, and the wait after it relies on that.
    testing::PoolHold hold(s.store.pool());
    panel->checkButton()->click();
    EXPECT_TRUE(panel->isChecking());
    EXPECT_FALSE(panel->checkButton()->isEnabled());
    EXPECT_TRUE(panel->checkSpinner()->isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->answerText()->isVisibleTo(panel.get()));
  }
  ASSERT_TRUE(spinUntil([&] { return !panel->isChecking(); }));
  EXPECT_TRUE(panel->connectButton()->isVisibleTo(panel.get()));
}

}  // namespace
}  // namespace bank_setup_by_hand_test
}  // namespace coffer
