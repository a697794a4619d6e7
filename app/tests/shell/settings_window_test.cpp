/*
 * Checks the settings window: its three tabs, the screen plugged into each, the tab it opens on,
 * its smallest size, a rebuild in another language and the lock over it. The window gets its
 * screens from a callback, which the fixture fills with labels while noting the pane asked for.
 * The chosen tab lives in the user defaults and not in the window, so tests close and reopen
 * windows over the same defaults to see it return.
 */
#include "app/shell/settings_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTabBar>

#include "app/shell/lock_cover.h"
#include "app/shell/lock_gate.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "platform/device_authenticator.h"
#include "platform/tests/private_pam.h"
#include "platform/user_defaults.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/app_lock.h"

namespace coffer {
namespace settings_window_test {
namespace {

namespace fs = std::filesystem;

class SettingsWindowTest : public ::testing::Test {
 protected:
  SettingsWindowTest() { publishLanguage(AppLanguage::english); }
  ~SettingsWindowTest() override { publishLanguage(AppLanguage::system); }

  // A window whose slots hold a label naming the pane each was built for.
  std::unique_ptr<SettingsWindow> open() {
    SettingsWindowObjects objects;
    objects.store = &s.store;
    objects.defaults = &defaults;
    objects.settings.lock = &lock;
    objects.settings.privacy = &privacy;
    // Called by the window for each tab it fills. It notes the pane in `built`, so that order and
    // number can be compared afterwards, and captures the fixture, which therefore has to outlive
    // the window.
    objects.screen = [this](const SettingsScreenObjects& o) -> QWidget* {
      EXPECT_EQ(o.store, &s.store);
      EXPECT_EQ(o.settings.privacy, &privacy);
      built.push_back(o.pane);
      auto* label = new QLabel(QString::fromUtf8(settingsPaneText(*o.pane).data()));
      label->setObjectName(QStringLiteral("screen"));
      return label;
    };
    auto window = std::make_unique<SettingsWindow>(objects);
    window->show();
    return window;
  }
  static QString screenText(const SettingsWindow& window, SettingsPane pane) {
    // The cast holds only for windows made by open(), whose screens are labels. In a window
    // without a screen callback the slot is null.
    return static_cast<QLabel*>(window.tabs()->screen(pane))->text();
  }

  testing::StoreSpace s;
  testing::TempFolder folder;
  // Kept as a member so that a test can read the same file again through a second UserDefaults.
  fs::path file = fs::path(folder.file("config")) / "defaults.json";
  UserDefaults defaults{file};
  AmountPrivacy privacy{defaults};
  AppLock lock{defaults};
  std::vector<std::optional<SettingsPane>> built;
};

TEST_F(SettingsWindowTest, ShowsTheThreeTabsInOrderEachWithTheScreenOfItsPane) {
  auto window = open();
  SettingsTabs* tabs = window->tabs();
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Notifications"));
  EXPECT_EQ(tabs->tabText(2), QStringLiteral("Your data"));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(tabs->tabIcon(i).isNull());
  // All three screens are built along with the window, in the order of the tabs, and not when a
  // tab is first chosen.
  EXPECT_EQ(built, (std::vector<std::optional<SettingsPane>>{
                       SettingsPane::general, SettingsPane::notifications, SettingsPane::data}));
  EXPECT_EQ(screenText(*window, SettingsPane::data), QStringLiteral("data"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Settings"));

  // Without a screen plugged in, each tab is an empty slot.
  SettingsWindowObjects bare;
  bare.store = &s.store;
  bare.defaults = &defaults;
  SettingsWindow empty(bare);
  EXPECT_EQ(empty.tabs()->count(), 3);
  EXPECT_EQ(empty.tabs()->screen(SettingsPane::general), nullptr);
}

TEST_F(SettingsWindowTest, OpensOnGeneralFirstAndOnTheTabChosenLastAfterwards) {
  {
    auto window = open();
    EXPECT_EQ(window->tabs()->pane(), SettingsPane::general);
    // Goes through the tab bar as a click would. Index 2 is "Your data", and the choice is stored
    // at once under the pane's own name, "data", which is not the translated title.
    window->tabs()->tabBar()->setCurrentIndex(2);
    EXPECT_EQ(defaults.text("settingsPane"), "data");
  }
  // Closing the window and a new start both come back on Your data.
  EXPECT_EQ(open()->tabs()->pane(), SettingsPane::data);
  // A new UserDefaults reads the file afresh, so this shows that the choice has reached the disk
  // and not just the object in memory.
  EXPECT_EQ(storedSettingsPane(UserDefaults(file)), SettingsPane::data);

  // Text that names no pane leads to General instead of failing. The match is exact, so "Data"
  // with a capital does not count as "data".
  for (const char* stored : {"appearance", "", "Data"}) {
    defaults.setText("settingsPane", stored);
    EXPECT_EQ(open()->tabs()->pane(), SettingsPane::general) << stored;
  }
}

TEST_F(SettingsWindowTest, StopsShrinkingAt560By560) {
  auto window = open();
  EXPECT_EQ(window->minimumSize(), QSize(560, 560));
  // Qt holds a resize to the minimum size, so asking for 300 by 200 gives 560 by 560.
  window->resize(300, 200);
  EXPECT_EQ(window->size(), QSize(560, 560));
}

TEST_F(SettingsWindowTest, ARebuildSpeaksTheNewLanguageOnTheSameTab) {
  auto window = open();
  // Away from General, so that a rebuild which lost the tab and fell back to the default would be
  // seen.
  window->tabs()->setPane(SettingsPane::notifications);
  publishLanguage(AppLanguage::spanish);
  window->rebuild();
  EXPECT_EQ(window->tabs()->pane(), SettingsPane::notifications);
  EXPECT_EQ(window->tabs()->tabText(1), QStringLiteral("Notificaciones"));
  EXPECT_EQ(window->tabs()->tabText(2), QStringLiteral("Tus datos"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Ajustes"));
  // Three screens from opening and three from the rebuild: each is made anew, so that it too can
  // speak the new language.
  EXPECT_EQ(built.size(), 6u);
}

TEST_F(SettingsWindowTest, TheLockCoversTheSettingsUntilUnlockedOnTheSameTab) {
  testing::PrivatePam pam;
  lock.setEnabled(true);
  lock.setState(AppLock::Locked{});
  LockGate gate(lock, std::make_shared<PamAuthenticator>("password", pam.folder()));
  // Attached to the application before the window opens, so that the gate can put its cover over a
  // window it was never handed directly.
  gate.attach(*qApp);
  defaults.setText("settingsPane", "notifications");
  auto window = open();
  LockCover* cover = gate.coverOf(window.get());
  EXPECT_TRUE(cover->isShowingLockScreen());
  // The tabs are hidden and not only covered, yet the window has already been built on the stored
  // tab, which must show after unlocking.
  EXPECT_FALSE(window->tabs()->isVisible());

  lock.setState(AppLock::Unlocked{});
  // Has the cover take in the new lock state before its visibility is read.
  cover->refresh();
  EXPECT_FALSE(cover->isVisible());
  EXPECT_TRUE(window->tabs()->isVisible());
  EXPECT_EQ(window->tabs()->pane(), SettingsPane::notifications);
}

}  // namespace
}  // namespace settings_window_test
}  // namespace coffer
