/*
 * Runs the bank set-up sheet from the email address to the stored application ID, with the sign-in
 * service played by the local server. The sheet moves from the email step to waiting for the link,
 * then to registering, and closes itself when that succeeds. The link comes back either through a
 * real request to the sheet's own catcher port or pasted into a field, and a kept sign-in skips
 * both. Work in the pool ends on the event loop, so the tests spin until the sheet has settled
 * before they look at it.
 */
#include "app/banks/bank_setup_view.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>

#include "app/banks/bank_link_catcher.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/support/thread_handoff.h"
#include "app/tests/banks/bank_screen_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "core/support/json_support.h"
#include "db/keys/bank_panel_keychain.h"
#include "db/repositories/sql_bank_repository.h"

namespace coffer {
namespace bank_setup_view_test {
namespace {

using testing::openInBrowser;
using testing::spinUntil;
using Step = BankSetupView::Step;

// The query part of a sign-in link. Tests put "/" before it for the catcher, or a whole origin for
// a pasted link.
const std::string kCode = "?oobCode=CODE1234&lang=en";

// The sheet can close by itself in the middle of a test, so the host and the view are held by
// QPointer, which turns null if Qt deletes them.
class BankSetupViewTest : public testing::BankScreenTest {
 protected:
  // The cast is unchecked and relies on presentBankSetup() putting a BankSetupView in the host.
  // The raw pointer it returns should not be used once closed() is true.
  BankSetupView* open() {
    host = presentBankSetup(&window, s.store, std::nullopt, [this] { ++ready; });
    auto* sheet = static_cast<BankSetupView*>(host->content());
    view = sheet;
    return sheet;
  }
  // Answers for the whole way through: sending the link, signing in with it, renewing a kept
  // sign-in and registering the application. A later answer() for the same path replaces the one
  // set here, so a test that wants a refusal sets it after this call.
  void signInAnswers() {
    answer("POST /api/relyingparty/getOobConfirmationCode", {200, "{}"});
    answer("POST /api/relyingparty/emailLinkSignin",
           {200, R"({"email": "me@x.es", "idToken": "id-1", "refreshToken": "r-1"})"});
    answer("POST /api/token", {200, R"({"id_token": "id-2", "refresh_token": "r-2"})"});
    answer("POST /api/applications",
           {201, R"({"app_id": "3f2504e0-4f89-11d3-9a0c-0305e82c3301"})"});
  }
  // "Send me the link" for `typed`, until the sheet waits for the link.
  void askFor(BankSetupView& sheet, const QString& typed) {
    sheet.emailField()->setText(typed);
    ASSERT_TRUE(sheet.sendButton()->isEnabled());
    sheet.sendButton()->click();
    // isWorking() also turns false when sending fails, so the step is checked separately.
    ASSERT_TRUE(spinUntil([&] { return !sheet.isWorking(); }));
    ASSERT_EQ(sheet.step(), Step::waiting);
  }
  // A closed sheet may be deleted already or just hidden; both count.
  bool closed() const { return host.isNull() || !host->isVisible(); }
  std::optional<std::string> storedID() {
    return SqlBankRepository(s.space.database).applicationID();
  }

  QPointer<kit::SheetHost> host;
  QPointer<BankSetupView> view;
  int ready = 0;
};

TEST_F(BankSetupViewTest, SendIsOnlyOfferedForAUsableAddress) {
  BankSetupView* sheet = open();
  EXPECT_FALSE(sheet->continueAsSection()->isVisibleTo(sheet));
  // 250 letters and the five characters of "@x.es" make 255, which is too long although the form
  // is right.
  const std::string longAddress = std::string(250, 'a') + "@x.es";
  for (const std::string& typed :
       {std::string(), std::string("me.x.es"), std::string("a@b@x.es"), std::string("me@xes"),
        std::string("me@.x.es"), std::string("me@x.es."), std::string("m e@x.es"), longAddress}) {
    sheet->emailField()->setText(QString::fromStdString(typed));
    EXPECT_FALSE(sheet->sendButton()->isEnabled()) << typed;
  }
  sheet->emailField()->setText("  me@x.es ");
  EXPECT_TRUE(sheet->sendButton()->isEnabled());
}

TEST_F(BankSetupViewTest, ALinkOpenedInTheBrowserRegistersTheApplicationAndClosesTheSheet) {
  signInAnswers();
  BankSetupView* sheet = open();
  askFor(*sheet, "  me@x.es ");
  EXPECT_EQ(sheet->waitingAddress(), "me@x.es");
  EXPECT_EQ(sheet->sentText()->text(), "Enable Banking has sent a link to me@x.es.");
  // The last request is the one that asked for the link. It must carry the trimmed address and the
  // catcher's own port, or the browser would be sent back to a place where nothing listens.
  const auto sent = json::parse(server.requests().back().body);
  EXPECT_EQ(sent["email"], "me@x.es");
  // port() is optional, so it is tested before it is dereferenced.
  ASSERT_TRUE(sheet->catcher().port());
  const std::uint16_t port = *sheet->catcher().port();
  EXPECT_EQ(sent["continueUrl"], "http://localhost:" + std::to_string(port) + "/");
  EXPECT_FALSE(sheet->continueButton()->isEnabled());

  // openInBrowser() sends from another thread and spins the event loop here, so the catcher can
  // answer while the test waits.
  EXPECT_TRUE(openInBrowser(port, "/" + kCode).starts_with("HTTP/1.1 200 OK"));
  ASSERT_TRUE(spinUntil([&] { return closed(); }));
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(storedID(), "3f2504e0-4f89-11d3-9a0c-0305e82c3301");
  EXPECT_FALSE(s.store.writeFailure());
  // An empty text means that the connection was refused: the catcher stopped with the sheet.
  EXPECT_TRUE(openInBrowser(port, "/" + kCode).empty());
}

TEST_F(BankSetupViewTest, ARefusedLinkWaitsAgainForTheSameAddressAndAPastedOneCompletes) {
  signInAnswers();
  // Replaces the good answer from signInAnswers(), so it has to come after that call.
  answer("POST /api/relyingparty/emailLinkSignin",
         {400, R"({"error": {"message": "INVALID_OOB_CODE"}})"});
  BankSetupView* sheet = open();
  askFor(*sheet, "me@x.es");
  // "SHORT12" has seven characters and is not taken as a code, while the eight of "CODE1234" are.
  // The port in a pasted link does not matter: port 1 is accepted.
  sheet->linkField()->setText("http://localhost:1/?oobCode=SHORT12");
  EXPECT_FALSE(sheet->continueButton()->isEnabled());
  sheet->linkField()->setText(QString::fromStdString("http://localhost:1/" + kCode));
  ASSERT_TRUE(sheet->continueButton()->isEnabled());
  {
    // Without the hold the refusal could arrive before the registering step is looked at. Closing
    // must stay possible during that step.
    testing::PoolHold hold(s.store.pool());
    sheet->continueButton()->click();
    EXPECT_EQ(sheet->step(), Step::registering);
    EXPECT_EQ(sheet->pages()->currentIndex(), 2);
    EXPECT_TRUE(sheet->closeButton()->isEnabled());
  }
  ASSERT_TRUE(spinUntil([&] { return !sheet->isWorking(); }));
  EXPECT_EQ(sheet->step(), Step::waiting);
  EXPECT_EQ(sheet->waitingAddress(), "me@x.es");
  EXPECT_EQ(s.store.writeFailure(),
            "That link was used already, has expired or belongs to another email. Ask for a new "
            "one.");

  answer("POST /api/relyingparty/emailLinkSignin",
         {200, R"({"email": "me@x.es", "idToken": "id-1", "refreshToken": "r-1"})"});
  // The link field still holds the pasted link after the refusal, so a second click is enough.
  sheet->continueButton()->click();
  ASSERT_TRUE(spinUntil([&] { return closed(); }));
  EXPECT_EQ(ready, 1);
}

TEST_F(BankSetupViewTest, AnotherEmailGoesBackWithTheAddressTypedAndStopsCatching) {
  signInAnswers();
  BankSetupView* sheet = open();
  askFor(*sheet, "me@x.es");
  // Copied now, because the catcher is stopped by the next click.
  const std::uint16_t port = *sheet->catcher().port();
  sheet->anotherEmailButton()->click();
  EXPECT_EQ(sheet->step(), Step::email);
  EXPECT_EQ(sheet->emailField()->text(), "me@x.es");
  EXPECT_FALSE(sheet->catcher().isRunning());
  EXPECT_TRUE(openInBrowser(port, "/" + kCode).empty());
  // Lets unfinished work end and deliver its results, so a late one that moved the sheet on would
  // be caught by the checks below.
  waitForPool(s.store.pool());
  QCoreApplication::processEvents();
  EXPECT_EQ(sheet->step(), Step::email);
  EXPECT_EQ(ready, 0);
}

TEST_F(BankSetupViewTest, ClosingWhileWaitingStopsListeningAndTouchesNothing) {
  signInAnswers();
  BankSetupView* sheet = open();
  askFor(*sheet, "me@x.es");
  const std::uint16_t port = *sheet->catcher().port();
  // The count before closing. The same count at the end shows that neither closing nor the late
  // link sent anything.
  const std::size_t asked = server.requests().size();
  sheet->closeButton()->click();
  ASSERT_TRUE(spinUntil([&] { return closed(); }));
  EXPECT_TRUE(openInBrowser(port, "/" + kCode).empty());
  waitForPool(s.store.pool());
  QCoreApplication::processEvents();
  EXPECT_EQ(server.requests().size(), asked);
  EXPECT_EQ(ready, 0);
}

TEST_F(BankSetupViewTest, AKeptSignInIsOfferedAndAnEndedOneIsForgottenWithItsSection) {
  // Saved before the sheet opens, since the sheet looks for a kept sign-in by itself and shows it
  // a little later.
  BankPanelKeychain::save(secrets, {"kept@x.es", "old"});
  // This refusal means that the kept sign-in has ended. The sheet goes back to the email step and
  // stops offering it, so the user is not led into the same failure again.
  answer("POST /api/token", {400, R"({"error": "INVALID_REFRESH_TOKEN"})"});
  BankSetupView* sheet = open();
  ASSERT_TRUE(spinUntil([&] { return sheet->keptEmail().has_value(); }));
  EXPECT_TRUE(sheet->continueAsSection()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->continueAsButton()->text(), "Continue as kept@x.es");
  EXPECT_EQ(sheet->emailField()->text(), "kept@x.es");

  sheet->continueAsButton()->click();
  EXPECT_EQ(sheet->step(), Step::registering);
  ASSERT_TRUE(spinUntil([&] { return sheet->step() == Step::email; }));
  EXPECT_FALSE(sheet->keptEmail());
  EXPECT_FALSE(sheet->continueAsSection()->isVisibleTo(sheet));
  EXPECT_EQ(s.store.writeFailure(),
            "Your Enable Banking sign-in has ended. Enter your email again to continue.");
  EXPECT_EQ(ready, 0);
}

TEST_F(BankSetupViewTest, AKeptSignInThatWorksRegistersAndCloses) {
  BankPanelKeychain::save(secrets, {"kept@x.es", "old"});
  // Here the token call succeeds, so registration follows without a link or an email step.
  signInAnswers();
  BankSetupView* sheet = open();
  ASSERT_TRUE(spinUntil([&] { return sheet->keptEmail().has_value(); }));
  sheet->continueAsButton()->click();
  ASSERT_TRUE(spinUntil([&] { return closed(); }));
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(storedID(), "3f2504e0-4f89-11d3-9a0c-0305e82c3301");
}

TEST_F(BankSetupViewTest, TheByHandGroupIsMadeAnewEachTimeItOpens) {
  BankSetupView* sheet = open();
  EXPECT_FALSE(sheet->byHand());
  sheet->byHandToggle()->click();
  ASSERT_TRUE(sheet->byHand());
  // byHand() is null while the group is closed. Typing into the first panel and finding the field
  // empty in the next one shows that nothing is carried over.
  QPointer<BankSetupByHand> first = sheet->byHand();
  first->idField()->setText("typed");
  sheet->byHandToggle()->click();
  EXPECT_FALSE(sheet->byHand());
  sheet->byHandToggle()->click();
  ASSERT_TRUE(sheet->byHand());
  EXPECT_EQ(sheet->byHand()->applicationID(), "");
  EXPECT_TRUE(sheet->isByHandOpen());
}

}  // namespace
}  // namespace bank_setup_view_test
}  // namespace coffer
