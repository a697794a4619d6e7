/*
 * Checks which face a window's root view shows for three store flags, and that its sheets and its
 * write failure alert outlive a change of face. Each test sets the flags on the store, builds a
 * root over the fixture's shared objects, then changes flags, navigator, failure text or privacy
 * and reads the outcome from the live widgets. The root follows the store and the navigator by
 * itself, while a privacy change is passed on by calling amountPrivacyChanged(). A derived fixture
 * repeats the setting with a lock that starts locked, where the cover must hide whichever face is
 * chosen.
 */
#include "app/shell/root_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/kit/amount_text.h"
#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/shell/hosted_views.h"
#include "app/shell/lock_cover.h"
#include "app/shell/lock_gate.h"
#include "app/shell/root_sheets.h"
#include "app/shell/undo_toast.h"
#include "app/shell/write_failure_alert.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "platform/tests/private_pam.h"
#include "platform/user_defaults.h"
#include "services/settings/amount_privacy.h"

namespace coffer {
namespace root_view_test {
namespace {

namespace fs = std::filesystem;
using Face = RootView::Face;
using Slot = RootSheets::Slot;

// The root view of one window over an app model whose flags the test sets,
// with the program's sheet views and a lock that may start locked.
class RootViewTest : public ::testing::Test {
 protected:
  // The expected texts are English, so the language is published before a test builds its root.
  // The destructor sets it back to the system's, since the published language would otherwise
  // carry over to later tests in the same process.
  RootViewTest() {
    publishLanguage(AppLanguage::english);
    addHostedViews(views);
  }
  ~RootViewTest() override { publishLanguage(AppLanguage::system); }

  // Static and returning the path, so that it can run inside the initialiser of a UserDefaults
  // member: the file is then on disk before the settings are read. The unnamed stream is destroyed
  // at the end of its statement, which flushes and closes the file before the return.
  static fs::path settingsFile(const testing::TempFolder& in, bool locked) {
    const fs::path file = fs::path(in.file("config")) / "defaults.json";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << (locked ? R"({"lock.enabled":true})" : "{}");
    return file;
  }
  // The flags change one after another, so a live root can meet combinations in between. From
  // failed alone to loading and fresh, the store passes through all false (the shell) and then
  // loading alone (the blank face) before it reaches the welcome face.
  void setFlags(bool failed, bool loading, bool fresh) {
    store.sessionArea().setDidFailToLoad(failed);
    store.sessionArea().setIsLoading(loading);
    store.sessionArea().setIsFresh(fresh);
  }
  // The root works on members of the fixture, so it must be destroyed before them; a pointer local
  // to the test body does that. It comes back sized but not shown, and a test must call show()
  // before it checks visibility.
  std::unique_ptr<RootView> makeRoot() {
    WindowObjects objects{.store = &store, .navigator = &navigator, .privacy = &privacy};
    auto root =
        std::make_unique<RootView>(objects, scope, pages, views, gate, alerts, RootView::Window{});
    root->resize(1240, 820);
    return root;
  }
  // processEvents() alone leaves objects given to deleteLater() alive when no event loop is
  // running, so their deletion is requested explicitly. Three rounds let events posted by one
  // round be handled in the next.
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // The order of the members matters: the settings need the folder, the locks and the privacy need
  // the settings, and the gate needs both lock and PAM folder. Destruction runs the other way
  // round.
  testing::PrivatePam pam;
  testing::TempFolder folder;
  UserDefaults defaults{settingsFile(folder, false)};
  AppLock lock{defaults};
  LockGate gate{lock, std::make_shared<PamAuthenticator>("message", pam.folder())};
  AmountPrivacy privacy{defaults};
  // The clock stands still on 15 March 2026 and the budget scope below takes the same clock, so
  // the outcome does not depend on the day of the run.
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr};
  Navigator navigator;
  BudgetScope scope{store.clock()};
  PlacePages pages;
  SheetViews views;
  testing_support::RecordingFeedbackSink feedback;
  WriteFailureAlerts alerts{store, feedback};
};

TEST_F(RootViewTest, TheFlagsChooseOneFaceWhileTheSheetsAndTheAlertStay) {
  struct Case {
    bool failed, loading, fresh;
    Face face;
  };
  // The rows fix the precedence: failed beats the other two flags, fresh beats loading, and
  // loading alone gives the blank face. So all three set is a failure, loading with fresh is the
  // welcome face, and none set is the shell.
  const Case cases[] = {
      {false, true, false, Face::blank},   {true, true, true, Face::failure},
      {true, false, false, Face::failure}, {false, true, true, Face::welcome},
      {false, false, true, Face::welcome}, {false, false, false, Face::shell},
      {true, true, false, Face::failure},
  };
  // A single root goes through all the rows, so changes from one face to another are tested along
  // with the faces themselves.
  auto root = makeRoot();
  root->show();
  RootSheets* sheets = &root->sheets();
  WriteFailureAlert* alert = root->alert();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.failed << c.loading << c.fresh);
    setFlags(c.failed, c.loading, c.fresh);
    // The rule is checked twice, as a plain function of the flags and as the face the live root
    // has turned to.
    EXPECT_EQ(RootView::faceFor(c.failed, c.loading, c.fresh), c.face);
    ASSERT_EQ(root->face(), c.face);
    QWidget* face = root->faceWidget();
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->isVisible());
    // One face at a time.
    EXPECT_EQ(root->findChildren<Shell*>().size(), c.face == Face::shell ? 1u : 0u);
    // No events are processed between the change of flags and this count, so a replaced face must
    // already have left the root's tree of children. One merely waiting for deleteLater() would
    // still be counted.
    EXPECT_EQ(root->findChildren<WelcomeView*>().size(), c.face == Face::welcome ? 1u : 0u);
    EXPECT_EQ(root->undoToast() != nullptr, c.face == Face::shell);
    // The blank face keeps its word of a slow keyring hidden until it waits.
    std::vector<kit::EmptyState*> empties;
    for (kit::EmptyState* empty : root->findChildren<kit::EmptyState*>())
      if (empty->isVisible()) empties.push_back(empty);
    ASSERT_EQ(empties.size(), c.face == Face::failure ? 1u : 0u);
    if (c.face == Face::failure) {
      EXPECT_EQ(empties.front()->titleLabel()->text(),
                QStringLiteral("Tallyfern could not open your data"));
      EXPECT_EQ(empties.front()->messageLabel()->text(),
                QStringLiteral("Close the app completely and open it again. Nothing was changed."));
      // Plain text keeps the label from reading anything in the title as markup.
      EXPECT_EQ(empties.front()->titleLabel()->textFormat(), Qt::PlainText);
    }
    if (c.face == Face::blank) {
      // Nothing shows on it while the keyring does not keep it waiting.
      for (const QWidget* child : face->findChildren<QWidget*>()) EXPECT_FALSE(child->isVisible());
    }
    EXPECT_EQ(&root->sheets(), sheets);
    EXPECT_EQ(root->alert(), alert);
  }
  // An unchanged face is not built again.
  QWidget* failure = root->faceWidget();
  // The last row left failed and loading set. Adding fresh still gives the failure face, so the
  // widget must be the very same one.
  store.sessionArea().setIsFresh(true);
  EXPECT_EQ(root->faceWidget(), failure);
}

TEST_F(RootViewTest, ASheetAskedForOverTheWelcomeScreenOpensAndOutlivesTheFace) {
  setFlags(false, false, true);
  auto root = makeRoot();
  root->show();
  ASSERT_EQ(root->face(), Face::welcome);
  // The sheet follows the navigator's value: a topic opens it and, further down, clearing the
  // topic closes it.
  navigator.setHelpTopic(HelpTopicRequest{"budgets"});
  kit::SheetHost* sheet = root->sheets().sheet(Slot::helpTopic);
  ASSERT_NE(sheet, nullptr);
  // The ledger is started meanwhile: the face turns to the shell and the
  // sheet stays.
  setFlags(false, false, false);
  // Deferred deletions are run first, so a sheet that had been scheduled to go with the welcome
  // face would be gone by the time the slot is read.
  settle();
  EXPECT_EQ(root->face(), Face::shell);
  EXPECT_EQ(root->sheets().sheet(Slot::helpTopic), sheet);
  EXPECT_TRUE(sheet->isVisible());
  navigator.setHelpTopic(std::nullopt);
  settle();
  EXPECT_EQ(root->sheets().sheet(Slot::helpTopic), nullptr);
}

TEST_F(RootViewTest, AFailurePlaysTheErrorFeedbackOnceWhenItArises) {
  setFlags(false, false, false);
  auto root = makeRoot();
  root->show();
  store.writesArea().setWriteFailure("The transaction could not be saved.");
  // The second message replaces the first without a gap, so it is still the same failure: the
  // count goes from 0 to 1 and stays there. Only a step from no failure to a failure plays the
  // feedback, and clearing it is silent.
  store.writesArea().setWriteFailure("The account could not be saved.");
  ASSERT_EQ(feedback.played.size(), 1u);
  EXPECT_EQ(feedback.played.front(), kit::platformFeedback(kit::FeedbackKind::error));
  store.writesArea().setWriteFailure(std::nullopt);
  EXPECT_EQ(feedback.played.size(), 1u);
  // Loading again keeps the alert: the next failure plays again.
  setFlags(false, true, false);
  store.writesArea().setWriteFailure("The tag could not be saved.");
  EXPECT_EQ(feedback.played.size(), 2u);
}

TEST_F(RootViewTest, HiddenAmountsReachTheFaceShownAndTheNextOne) {
  setFlags(false, false, false);
  auto root = makeRoot();
  root->show();
  EXPECT_FALSE(kit::hidesAmounts(root->faceWidget()));
  privacy.setHidden(true);
  root->amountPrivacyChanged();
  EXPECT_TRUE(kit::hidesAmounts(root->shell()));
  // The welcome face is built after the privacy change and amountPrivacyChanged() is not called
  // again, so the new face must take over the hidden state when it is made.
  setFlags(false, false, true);
  EXPECT_TRUE(kit::hidesAmounts(root->faceWidget()));
  privacy.setHidden(false);
  root->amountPrivacyChanged();
  EXPECT_FALSE(kit::hidesAmounts(root->faceWidget()));
}

// A page shows its sheets over the window around the root, with the flag they
// were opened with.
TEST_F(RootViewTest, HiddenAmountsReachTheSheetsShownOverTheWindow) {
  setFlags(false, false, false);
  QWidget window;
  auto root = makeRoot();
  // The window is now the root's parent while the unique_ptr still owns it. This works because
  // `root` is declared after `window` and is destroyed first, which takes it off the window's list
  // of children before the window deletes those.
  root->setParent(&window);
  window.show();
  auto* figure =
      new kit::AmountText(Money(32000, CurrencyCode::eur()), kit::AmountText::Size::medium);
  // The sheet's parent is the window and not the root, so a change handed only to the root's own
  // children would miss it.
  auto* sheet = new kit::SheetHost(figure, &window);
  sheet->sheetChromeForwarding(false);
  privacy.setHidden(true);
  root->amountPrivacyChanged();
  EXPECT_TRUE(kit::hidesAmounts(figure));
  // The amount is held in pieces, which are joined before looking for the bullet (U+2022) that a
  // hidden amount shows.
  QString shown;
  for (const auto& piece : figure->pieces()) shown += piece.text;
  EXPECT_TRUE(shown.contains(QChar(0x2022))) << shown.toStdString();
  delete sheet;
}

// The same with a second set of settings in which the lock is on.
class LockedRootViewTest : public RootViewTest {
 protected:
  // The base fixture has already read settings with the lock off, so the locked case needs a file,
  // settings, lock and gate of its own. The store, the privacy and the PAM folder are still those
  // of the base.
  testing::TempFolder lockedFolder;
  UserDefaults lockedDefaults{settingsFile(lockedFolder, true)};
  AppLock lockedLock{lockedDefaults};
  LockGate lockedGate{lockedLock, std::make_shared<PamAuthenticator>("message", pam.folder())};
};

TEST_F(LockedRootViewTest, TheLockCoversTheFailureScreenAndTheBlankPageAsMuchAsTheShell) {
  ASSERT_FALSE(lockedLock.isUnlocked());
  WindowObjects objects{.store = &store, .navigator = &navigator, .privacy = &privacy};
  for (const Face face : {Face::failure, Face::blank, Face::shell}) {
    SCOPED_TRACE(static_cast<int>(face));
    // Failure becomes (true, false, false), blank (false, true, false) and shell all false. The
    // flags are set before the root exists, so the face under test is the first one it builds.
    setFlags(face == Face::failure, face == Face::blank, false);
    RootView root(objects, scope, pages, views, lockedGate, alerts, RootView::Window{});
    root.resize(1000, 700);
    root.show();
    ASSERT_EQ(root.face(), face);
    LockCover* cover = lockedGate.coverOf(&root);
    EXPECT_TRUE(cover->isShowingLockScreen());
    EXPECT_EQ(cover->geometry(), root.rect());
    // The chosen face exists and is reported by face(), but it is hidden outright and not just
    // painted over by the cover.
    EXPECT_FALSE(root.faceWidget()->isVisible());
  }
}

}  // namespace
}  // namespace root_view_test
}  // namespace coffer
