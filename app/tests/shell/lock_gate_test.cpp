/*
 * Puts a real window behind a LockGate and checks what can be seen and typed as the lock changes
 * state. Passwords go through the cover's own field and button to a PAM service private to the
 * tests, so the whole path from click to lock state runs. Each kind of window is tried: the main
 * window, a dialog, a tool panel and a sheet. Hidden content is checked both by its visibility and
 * by key events sent straight to it.
 */
#include "app/shell/lock_gate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "app/kit/glass.h"
#include "app/kit/sheet_host.h"
#include "app/shell/lock_cover.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "platform/tests/private_pam.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace lock_gate_test {
namespace {

namespace fs = std::filesystem;
using testing::LogRecorder;
using testing::PrivatePam;
using testing::waitFor;

// A main window with a text field, behind the gate of a lock that starts
// locked, authenticated by the tests' own PAM service.
class LockGateTest : public ::testing::Test {
 protected:
  // The layout makes the window the parent, and so the owner, of the text field. The gate is
  // attached before the window is first shown.
  LockGateTest() {
    window.resize(800, 600);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(content);
    gate.attach(*qApp);
    window.show();
  }

  // Sends the key events directly to the widget, whatever has the focus. A character that fails to
  // arrive was therefore held back for another reason than missing focus.
  void type(QWidget* into, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(into, &press);
    }
  }
  // Waits for either outcome, since both success and failure leave the Authenticating state. The
  // events still queued are then run, so that callers see the covers as they end up.
  void unlockWith(const QString& password) {
    LockCover* cover = gate.coverOf(&window);
    cover->passwordField()->setText(password);
    cover->unlockButton()->click();
    EXPECT_TRUE(testing::spinUntil(
        [&] { return !std::holds_alternative<AppLock::Authenticating>(lock.state()); }));
    QCoreApplication::processEvents();
  }

  // Members are built in this order and each needs earlier ones: the settings file lies in the
  // folder, the lock reads the settings, and the gate takes the lock and the PAM folder.
  // Destruction runs backwards, so the window goes before the gate.
  PrivatePam pam;
  testing::TempFolder folder;
  // Written before the settings are read.
  static fs::path lockedSettings(const testing::TempFolder& in) {
    const fs::path file = fs::path(in.file("config")) / "defaults.json";
    // An ofstream creates the file but not its folder.
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(file) << R"({"lock.enabled":true,"lock.timeoutMinutes":5})";
    return file;
  }
  UserDefaults defaults{lockedSettings(folder)};
  AppLock lock{defaults};
  LockGate gate{lock, std::make_shared<PamAuthenticator>("message", pam.folder())};
  QWidget window;
  QLineEdit* content = new QLineEdit;
};

TEST_F(LockGateTest, TheLockScreenCoversTheWindowAndKeepsInputFromIt) {
  LockCover* cover = gate.coverOf(&window);
  EXPECT_TRUE(cover->isShowingLockScreen());
  EXPECT_EQ(cover->geometry(), window.rect());
  type(content, QStringLiteral("x"));
  EXPECT_TRUE(content->text().isEmpty());
  // Hidden under the cover: no assistive technology reads it.
  EXPECT_FALSE(content->isVisible());

  // A dialog shown later is covered as well.
  QWidget dialog(nullptr, Qt::Dialog);
  dialog.show();
  EXPECT_TRUE(gate.coverOf(&dialog)->isShowingLockScreen());

  // Started just before the wrong password, so the exact comparison below allows one line for that
  // attempt and no other.
  LogRecorder log;
  unlockWith(QStringLiteral("wrong"));
  EXPECT_EQ(lock.state(), AppLock::State(AppLock::Locked{}));
  EXPECT_TRUE(cover->isShowingLockScreen());
  EXPECT_TRUE(cover->passwordField()->text().isEmpty());
  EXPECT_EQ(cover->message(), QString::fromLatin1(PrivatePam::kMessage));
  EXPECT_EQ(log.messages("lock"), std::vector<std::string>{"authentication did not succeed"});

  unlockWith(QString::fromLatin1(PrivatePam::kPassword));
  EXPECT_TRUE(lock.isUnlocked());
  EXPECT_FALSE(cover->isVisible());
  EXPECT_TRUE(content->isVisible());
  // The password was given on the main window's cover, yet the dialog's cover goes too: there is
  // one lock for all windows.
  EXPECT_FALSE(gate.coverOf(&dialog)->isVisible());
  // The same key event that was dropped above now arrives, which shows that the lock was what
  // stopped it.
  type(content, QStringLiteral("x"));
  EXPECT_EQ(content->text(), QStringLiteral("x"));
}

TEST_F(LockGateTest, LeavingShowsThePrivacyCoverAndTurningTheLockOffRemovesEveryCover) {
  unlockWith(QString::fromLatin1(PrivatePam::kPassword));
  ASSERT_TRUE(lock.isUnlocked());
  LockCover* cover = gate.coverOf(&window);

  gate.applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_TRUE(cover->isShowingPrivacyCover());
  EXPECT_FALSE(content->isVisible());
  type(content, QStringLiteral("x"));
  EXPECT_TRUE(content->text().isEmpty());
  gate.applicationStateChanged(Qt::ApplicationActive);
  EXPECT_FALSE(cover->isVisible());
  EXPECT_TRUE(content->isVisible());
  // Leaving and returning brings the privacy cover and takes it away, but does not lock.
  EXPECT_TRUE(lock.isUnlocked());

  // Hiding the last document window counts as leaving, though a panel stays.
  QWidget panel(nullptr, Qt::Tool);
  panel.show();
  window.hide();
  EXPECT_TRUE(lock.isObscured());
  gate.applicationStateChanged(Qt::ApplicationActive);
  EXPECT_FALSE(lock.isObscured());

  // The state changes while the window is hidden, so its cover has to be right when the window
  // comes back.
  lock.setState(AppLock::Locked{});
  window.show();
  EXPECT_TRUE(cover->isShowingLockScreen());
  lock.setEnabled(false);
  EXPECT_FALSE(cover->isVisible());
  EXPECT_FALSE(gate.coverOf(&panel)->isVisible());
}

TEST_F(LockGateTest, ASheetWithoutTheChromeIsCoveredAndWhatItShowsLaterStaysHidden) {
  unlockWith(QString::fromLatin1(PrivatePam::kPassword));
  ASSERT_TRUE(lock.isUnlocked());
  auto* balance = new QLineEdit(QStringLiteral("1,234.56"));
  QPointer<kit::SheetHost> bare = new kit::SheetHost(balance, &window);
  bare->present();
  // The case rests on a sheet without chrome, so the test stops here if the host has one.
  ASSERT_FALSE(bare->hasChrome());
  EXPECT_TRUE(balance->isVisible());

  lock.setState(AppLock::Locked{});
  LockCover* cover = gate.coverOf(bare);
  EXPECT_TRUE(cover->isShowingLockScreen());
  EXPECT_EQ(cover->geometry(), bare->rect());
  EXPECT_FALSE(balance->isVisible());
  // The field already holds text, so a key that got through would show as a changed amount.
  type(balance, QStringLiteral("9"));
  EXPECT_EQ(balance->text(), QStringLiteral("1,234.56"));

  // Content the sheet puts on screen while locked (a load that finished)
  // goes under the cover as well.
  auto* late = new QLineEdit(QStringLiteral("Savings 9,870.00"), bare);
  late->show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(late->isVisible());
  EXPECT_TRUE(cover->isVisible());

  unlockWith(QString::fromLatin1(PrivatePam::kPassword));
  EXPECT_TRUE(lock.isUnlocked());
  EXPECT_TRUE(balance->isVisible());
  // This field was first shown under the cover, so unlocking has to bring back more than what was
  // visible at the moment of locking.
  EXPECT_TRUE(late->isVisible());
  bare->reject();
}

}  // namespace
}  // namespace lock_gate_test
}  // namespace coffer
