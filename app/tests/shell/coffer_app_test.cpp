#include "app/shell/coffer_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <functional>

#include "app/accounts/account_screens_internal.h"
#include "app/assistant/assistant_view.h"
#include "app/editor/amount_section.h"
#include "app/editor/transaction_editor_view.h"
#include "app/help/how_it_works_view.h"
#include "app/importexport/portable_copy_sheets.h"
#include "app/kit/choice_menu.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/model/linux_reminder_scheduler.h"
#include "app/model/notification_router.h"
#include "app/model/space_book_model.h"
#include "app/model/window_tasks.h"
#include "app/settings/general_sections.h"
#include "app/settings/portable_copy_section.h"
#include "app/settings/settings_view.h"
#include "app/settings/spaces_section.h"
#include "app/shell/coffer_window.h"
#include "app/shell/lock_cover.h"
#include "app/shell/lock_gate.h"
#include "app/shell/menu_bar_summary.h"
#include "app/shell/menu_commands.h"
#include "app/shell/root_view.h"
#include "app/shell/settings_window.h"
#include "app/shell/write_failure_alert.h"
#include "app/tests/editor/menu_reader.h"
#include "app/tests/support/live_space_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/libsecret_store.h"
#include "platform/tests/private_pam.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/interface_settings.h"

namespace coffer {
namespace coffer_app_test {
namespace {

namespace fs = std::filesystem;
using Model = CofferApp::Model;
using testing::spinUntil;

// The program's application object over folders, a keyring and a
// notification scheduler of the test's own, the desktop's look not followed.
class CofferAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::privateKeyringRunning());
    places = testing::testPlaces(fs::path(folder.file("data")), secrets,
                                 fs::path(folder.file("tallyfern")));
    publishLanguage(AppLanguage::english);
  }
  void TearDown() override {
    if (app) {
      app->theme().setChoice({AppAppearance::light});
      qApp->setStyleSheet(QString());
      publishDarkTone(DarkTone::midnight);
      const bool started = !app->mainWindows().empty();
      for (CofferWindow* window : app->mainWindows()) window->close();
      // The start-up of a window may still be reading.
      if (started) spinUntil([&] { return !app->store().isLoading(); });
      app.reset();
    }
    testing::removeTestKey(places);
    NotificationRouter::shared().setOpensLastWeek(false);
    publishLanguage(AppLanguage::system);
  }

  void writeDefaults(const std::string& json) {
    fs::create_directories(defaultsFile.parent_path());
    std::ofstream(defaultsFile) << json;
  }
  CofferApp& make() {
    CofferAppSetup setup;
    setup.defaultsFile = defaultsFile;
    setup.places = places;
    setup.clock = std::make_shared<FixedClock>(CalendarDate{2026, 3, 15});
    setup.authenticator = std::make_shared<PamAuthenticator>("password", pam.folder());
    setup.scheduler = scheduler;
    setup.followsDesktop = false;
    app = std::make_unique<CofferApp>(std::move(setup));
    return *app;
  }
  // Started, with its first window's start-up finished.
  CofferApp& started() {
    make().start(*qApp);
    EXPECT_TRUE(spinUntil([&] { return !app->store().isLoading(); }));
    return *app;
  }

  // The window of `widget` in front with the keyboard focus on `widget`.
  static bool focusInFront(QWidget* widget) {
    QWidget* window = widget->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!spinUntil([&] { return QApplication::activeWindow() == window; })) return false;
    widget->setFocus(Qt::TabFocusReason);
    return spinUntil([&] { return QApplication::focusWidget() == widget; });
  }
  // The first control of `root` the keyboard can reach.
  static QWidget* focusable(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
      if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isVisible() && widget->isEnabled())
        return widget;
    }
    return nullptr;
  }
  // A second main window beside the first, both shown.
  void openSecondWindow() {
    app->commands().action(CofferCommands::Item::newWindow)->trigger();
    ASSERT_EQ(app->mainWindows().size(), 2u);
    ASSERT_TRUE(spinUntil([&] { return !app->store().isLoading(); }));
  }

  testing::PrivatePam pam;
  testing::TempFolder folder;
  LibsecretStore secrets;
  // Made once the keyring is known to run.
  AppPlaces places;
  fs::path defaultsFile = fs::path(folder.file("config")) / "defaults.json";
  std::shared_ptr<LinuxReminderScheduler> scheduler = std::make_shared<LinuxReminderScheduler>();
  std::unique_ptr<CofferApp> app;
};

TEST_F(CofferAppTest, EachModelIsMadeOnceWhenFirstRead) {
  CofferApp& made = make();
  EXPECT_TRUE(made.madeModels().empty());
  AmountPrivacy& privacy = made.privacy();
  EXPECT_EQ(&made.privacy(), &privacy);
  EXPECT_EQ(made.madeModels(), std::vector<Model>{Model::privacy});

  CofferStore& store = made.store();
  made.lock();
  made.backups();
  made.rateFetch();
  made.dashboard();
  made.language();
  made.appearance();
  made.reminders();
  made.spaces();
  made.sync();
  EXPECT_EQ(&made.store(), &store);
  EXPECT_EQ(made.madeModels(),
            (std::vector<Model>{Model::privacy, Model::store, Model::lock, Model::backups,
                                Model::rateFetch, Model::dashboard, Model::language,
                                Model::appearance, Model::reminders, Model::spaces, Model::sync}));
  // Nothing of this loads the ledger.
  EXPECT_FALSE(store.environment());
}

TEST_F(CofferAppTest, ATapIsHeardBeforeAnyWindowExists) {
  make();
  emit scheduler->activated(QStringLiteral("weekly-2026-03-09"));
  ASSERT_TRUE(spinUntil([] { return NotificationRouter::shared().opensLastWeek(); }));
  EXPECT_TRUE(app->mainWindows().empty());
}

TEST_F(CofferAppTest, StoredHiddenAmountsHideThemInEveryWindowFromTheStart) {
  writeDefaults(R"({"amountsHidden": true})");
  CofferApp& shown = started();
  EXPECT_TRUE(shown.privacy().isHidden());
  ASSERT_NE(shown.menuBarExtra(), nullptr);
  EXPECT_TRUE(kit::hidesAmounts(shown.menuBarExtra()->summary()));
  ASSERT_EQ(shown.mainWindows().size(), 1u);
  EXPECT_TRUE(kit::hidesAmounts(shown.mainWindows().front()->rootView().faceWidget()));

  // Without the key, amounts are shown.
  shown.privacy().setHidden(false);
  EXPECT_FALSE(kit::hidesAmounts(shown.menuBarExtra()->summary()));
}

TEST_F(CofferAppTest, TheScenesOpenByIdentifier) {
  CofferApp& shown = started();
  CofferWindow* first = shown.mainWindows().front();
  // The default size, or what the offscreen screen has room for.
  EXPECT_EQ(first->size(), CofferWindow::kDefaultSize.boundedTo(first->size()));
  EXPECT_TRUE(first->screen()->availableGeometry().contains(first->frameGeometry()));
  // New Window opens another; the other two exist at most once.
  shown.commands().action(CofferCommands::Item::newWindow)->trigger();
  EXPECT_EQ(shown.mainWindows().size(), 2u);
  EXPECT_NE(&shown.mainWindows().front()->navigator(), &shown.mainWindows().back()->navigator());
  EXPECT_EQ(shown.howItWorksWindow(), nullptr);
  shown.openWindow(CofferApp::kHowItWorksWindow);
  QWidget* help = shown.howItWorksWindow();
  ASSERT_NE(help, nullptr);
  shown.openWindow(CofferApp::kHowItWorksWindow);
  EXPECT_EQ(shown.howItWorksWindow(), help);
  EXPECT_EQ(help->minimumSize(), QSize(520, 560));
  EXPECT_EQ(help->windowTitle(), QStringLiteral("How it works"));

  shown.commands().action(CofferCommands::Item::settings)->trigger();
  SettingsWindow* settings = shown.settingsWindow();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->isVisible());
  EXPECT_EQ(shown.openSettings(), settings);

  // The lock covers each of them.
  shown.lock().setEnabled(true);
  shown.lock().setState(AppLock::Locked{});
  for (QWidget* window : {static_cast<QWidget*>(first), help, static_cast<QWidget*>(settings)})
    EXPECT_TRUE(shown.lockGate().coverOf(window)->isShowingLockScreen());
}

// The offscreen screen is smaller than the main window: the help and settings
// windows still open whole inside it, beside a main window pushed to its edge.
TEST_F(CofferAppTest, HelpAndSettingsOpenInsideTheScreen) {
  CofferApp& shown = started();
  CofferWindow* main = shown.mainWindows().front();
  const QRect area = main->screen()->availableGeometry();
  main->move(area.right() - 100, area.bottom() - 80);
  QWidget* help = shown.openHowItWorks();
  SettingsWindow* settings = shown.openSettings();
  for (QWidget* window : {help, static_cast<QWidget*>(settings)}) {
    SCOPED_TRACE(window->objectName().toStdString());
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " in "
        << area.width() << "x" << area.height();
    EXPECT_LE(window->minimumHeight(), area.height());
  }
  EXPECT_EQ(settings->width(), SettingsWindow::kDefaultWidth) << "no narrower than it must be";
}

// A new main window opens whole inside the screen, one step down and right
// of the window in front, or at the screen's corner where that step would
// take it out; the first one too, larger than the offscreen screen.
TEST_F(CofferAppTest, NewMainWindowsOpenCascadedInsideTheScreen) {
  CofferApp& shown = started();
  CofferWindow* first = shown.mainWindows().front();
  const QRect area = first->screen()->availableGeometry();
  const auto inside = [&](const QWidget* window) {
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " in "
        << area.width() << "x" << area.height();
  };
  inside(first);
  first->resize(area.width() / 2, area.height() / 2);
  first->move(area.topLeft() + QPoint(10, 10));
  ASSERT_TRUE(spinUntil([&] { return first->pos() == area.topLeft() + QPoint(10, 10); }));
  first->activateWindow();
  QApplication::setActiveWindow(first);
  ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == first; }));
  CofferWindow* second = shown.openMainWindow();
  inside(second);
  const int step = CofferWindow::kCascadeStep;
  EXPECT_EQ(second->frameGeometry().topLeft(),
            first->frameGeometry().topLeft() + QPoint(step, step));

  // Where the step leaves less than half the screen (the window in front
  // dragged to its far corner), the next one starts at the near corner.
  const QPoint far = area.bottomRight() - QPoint(100, 100);
  second->move(far);
  ASSERT_TRUE(spinUntil([&] { return second->pos() == far; }));
  second->activateWindow();
  QApplication::setActiveWindow(second);
  ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == second; }));
  CofferWindow* third = shown.openMainWindow();
  inside(third);
  EXPECT_EQ(third->frameGeometry().topLeft(), area.topLeft());
}

// Each tab holds the sections of its pane and only those.
TEST_F(CofferAppTest, TheSettingsTabsHoldTheSectionsOfTheirPane) {
  CofferApp& shown = started();
  SettingsTabs& tabs = *shown.openSettings()->tabs();
  auto* general = qobject_cast<SettingsView*>(tabs.screen(SettingsPane::general));
  ASSERT_NE(general, nullptr);
  EXPECT_NE(general->general(), nullptr);
  EXPECT_NE(general->version(), nullptr);
  EXPECT_EQ(general->notifications(), nullptr);
  EXPECT_EQ(general->data(), nullptr);
  EXPECT_EQ(general->encryption(), nullptr);
  auto* notifications = qobject_cast<SettingsView*>(tabs.screen(SettingsPane::notifications));
  ASSERT_NE(notifications, nullptr);
  EXPECT_NE(notifications->notifications(), nullptr);
  EXPECT_EQ(notifications->data(), nullptr);
  auto* data = qobject_cast<SettingsView*>(tabs.screen(SettingsPane::data));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->notifications(), nullptr);
  EXPECT_EQ(data->general(), nullptr);
  EXPECT_NE(data->encryption(), nullptr);
  EXPECT_NE(data->erase(), nullptr);
  EXPECT_NE(data->data(), nullptr);
  EXPECT_NE(data->backups(), nullptr);
  EXPECT_NE(data->assistant(), nullptr);
  // Every form plans the reminders, whatever it shows.
  EXPECT_NE(data->reminderHooks(), nullptr);
}

// The language chosen in the General tab rebuilds the window around the
// menu that chose it, in the new language, on the tab that was shown.
TEST_F(CofferAppTest, ALanguageChosenInTheWindowRebuildsItOnTheSameTab) {
  CofferApp& shown = started();
  SettingsWindow* window = shown.openSettings();
  auto* general = qobject_cast<SettingsView*>(window->tabs()->screen(SettingsPane::general));
  ASSERT_NE(general, nullptr);
  QPointer<QWidget> before = general;
  testing::openMenu(general->general()->languageMenu()->picker(), "Español");
  ASSERT_TRUE(spinUntil([&] { return before.isNull(); }));
  EXPECT_EQ(shown.language().language(), AppLanguage::spanish);
  EXPECT_EQ(window->tabs()->pane(), SettingsPane::general);
  EXPECT_EQ(window->tabs()->tabText(2), QStringLiteral("Tus datos"));
  EXPECT_NE(window->tabs()->screen(SettingsPane::general), nullptr);
  shown.language().setLanguage(AppLanguage::english);
}

// The menu that chose the language holds the keyboard focus while the
// rebuild destroys it, with two main windows open, back and forth.
TEST_F(CofferAppTest, TheLanguageChangesTwentyTimesFromItsFocusedMenu) {
  CofferApp& shown = started();
  openSecondWindow();
  SettingsWindow* window = shown.openSettings();
  window->tabs()->setPane(SettingsPane::general);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const bool spanish = round % 2 == 0;
    auto* general = qobject_cast<SettingsView*>(window->tabs()->screen(SettingsPane::general));
    ASSERT_NE(general, nullptr);
    kit::MenuPicker* picker = general->general()->languageMenu()->picker();
    ASSERT_TRUE(focusInFront(picker));
    QPointer<QWidget> before = general;
    testing::openMenu(picker, spanish ? "Español" : "English");
    ASSERT_TRUE(spinUntil([&] { return before.isNull(); }));
    EXPECT_EQ(shown.language().language(), spanish ? AppLanguage::spanish : AppLanguage::english);
    // The keyboard stays in the window, on its tabs.
    EXPECT_EQ(window->focusWidget(), window->tabs()->tabBar());
  }
  EXPECT_EQ(shown.mainWindows().size(), 2u);
}

// "Open" of the other space holds the focus while the list of spaces is
// made again without it, with two main windows open, back and forth.
TEST_F(CofferAppTest, AnotherSpaceOpensTwentyTimesFromItsFocusedButton) {
  CofferApp& shown = started();
  openSecondWindow();
  shown.spaces().add("Business");
  SettingsWindow* window = shown.openSettings();
  const auto section = [&]() -> SpacesSection* {
    for (const SettingsTab& tab : settingsTabs()) {
      auto* view = qobject_cast<SettingsView*>(window->tabs()->screen(tab.pane));
      if (view != nullptr && view->spaces() != nullptr) {
        window->tabs()->setPane(tab.pane);
        return view->spaces();
      }
    }
    return nullptr;
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    SpacesSection* spaces = section();
    ASSERT_NE(spaces, nullptr);
    const auto other = std::find_if(spaces->rows().begin(), spaces->rows().end(),
                                    [](const SpacesSection::Row& row) { return !row.isCurrent; });
    ASSERT_NE(other, spaces->rows().end());
    ASSERT_NE(other->open, nullptr);
    const Uuid target = other->space.id;
    ASSERT_TRUE(focusInFront(other->open));
    other->open->click();
    ASSERT_TRUE(spinUntil([&] {
      return shown.spaces().list().currentSpace().id == target && !shown.spaces().isSwitching() &&
             !shown.store().isLoading();
    }));
    // The rows made again go now, the focused button among them; the row of
    // the space opened keeps the focus.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto opened =
        std::find_if(spaces->rows().begin(), spaces->rows().end(),
                     [&](const SpacesSection::Row& row) { return row.space.id == target; });
    ASSERT_NE(opened, spaces->rows().end());
    EXPECT_TRUE(opened->isCurrent);
    EXPECT_EQ(window->focusWidget(), opened->menu);
  }
  EXPECT_EQ(shown.mainWindows().size(), 2u);
}

// Hide Amounts from the menu, over the example with every place visited in
// two main windows and the first one's ledger filtered by a tag, back and
// forth: the pages that make their figures again as they hear of it stay
// built in both.
TEST_F(CofferAppTest, AmountsHideTwentyTimesWithTwoWindowsOpen) {
  writeDefaults(R"({"exampleLedger": true})");
  CofferApp& shown = started();
  ASSERT_TRUE(shown.store().isShowingExample());
  openSecondWindow();
  for (CofferWindow* window : shown.mainWindows()) {
    for (Destination place : destinationAllCases) {
      window->navigator().go(place);
      QCoreApplication::processEvents();
    }
  }
  ASSERT_TRUE(spinUntil([&] { return !shown.store().isLoading(); }));
  ASSERT_GE(shown.store().recent().size(), 2u);
  for (std::size_t row = 0; row < 2; ++row)
    shown.store().setTags({"holiday"}, shown.store().recent().at(row).id);
  ASSERT_TRUE(spinUntil([&] { return !shown.store().tags().empty(); }));
  CofferWindow* first = shown.mainWindows().front();
  TransactionFilter filter;
  filter.tagIDs = {shown.store().tags().front().id};
  first->navigator().showTransactions(filter);
  ASSERT_TRUE(spinUntil([&] { return !shown.store().isLoading(); }));
  ASSERT_TRUE(focusInFront(first));
  QAction* hide = shown.commands().action(CofferCommands::Item::hideAmounts);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    hide->trigger();
    EXPECT_EQ(shown.privacy().isHidden(), round % 2 == 0);
    for (CofferWindow* window : shown.mainWindows())
      EXPECT_EQ(kit::hidesAmounts(window->rootView().faceWidget()), round % 2 == 0);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Every window-wide change (language, dark tone, appearance, hidden
// amounts) with two main windows and the settings window open, the focus in
// turn inside the content of each, where a change of language or dark tone
// builds it again.
TEST_F(CofferAppTest, EveryWindowWideChangeKeepsTwoWindowsWithTheFocusInTheirContent) {
  writeDefaults(R"({"exampleLedger": true})");
  CofferApp& shown = started();
  openSecondWindow();
  SettingsWindow* settings = shown.openSettings();
  settings->tabs()->setPane(SettingsPane::general);
  const std::vector<std::function<QWidget*()>> contents = {
      [&] { return shown.mainWindows().at(0)->rootView().faceWidget(); },
      [&] { return shown.mainWindows().at(1)->rootView().faceWidget(); },
      [&] { return settings->tabs()->screen(SettingsPane::general); },
  };
  const std::vector<std::function<void(int)>> changes = {
      [&](int round) {
        shown.language().setLanguage(round % 2 == 0 ? AppLanguage::spanish : AppLanguage::english);
      },
      [&](int round) {
        shown.appearance().setDarkTone(round % 2 == 0 ? DarkTone::night : DarkTone::midnight);
      },
      [&](int round) {
        shown.appearance().setAppearance(round % 2 == 0 ? AppAppearance::dark
                                                        : AppAppearance::light);
      },
      [&](int) { shown.privacy().toggle(); },
  };
  for (std::size_t change = 0; change < changes.size(); ++change) {
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE(::testing::Message() << "change " << change << ", round " << round);
      QWidget* content = contents.at(static_cast<std::size_t>(round) % contents.size())();
      ASSERT_NE(content, nullptr);
      QWidget* inside = focusable(content);
      ASSERT_NE(inside, nullptr);
      ASSERT_TRUE(focusInFront(inside));
      changes[change](round);
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      ASSERT_EQ(shown.mainWindows().size(), 2u);
      ASSERT_EQ(shown.settingsWindow(), settings);
    }
  }
}

TEST_F(CofferAppTest, QuitClosesEveryWindowAndSettlesTheUndoOffer) {
  CofferApp& shown = started();
  shown.commands().action(CofferCommands::Item::newWindow)->trigger();
  QPointer<QWidget> help = shown.openHowItWorks();
  QPointer<QWidget> settings = shown.openSettings();
  std::vector<QPointer<QWidget>> windows = {help, settings};
  for (CofferWindow* window : shown.mainWindows()) windows.emplace_back(window);
  ASSERT_EQ(windows.size(), 4u);
  shown.store().offerUndo(UndoOffer::Deleted{});
  ASSERT_TRUE(shown.store().undoOffer().has_value());

  QAction* quit = shown.commands().action(CofferCommands::Item::quit);
  EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  quit->trigger();
  for (const QPointer<QWidget>& window : windows) EXPECT_TRUE(!window || !window->isVisible());
  EXPECT_FALSE(shown.store().undoOffer().has_value());
  ASSERT_TRUE(spinUntil([&] { return shown.mainWindows().empty(); }));
}

// A failure in a sheet over Settings is told over that sheet, in front,
// not behind Settings in the main window.
TEST_F(CofferAppTest, ARestoreThatFailsOverSettingsIsToldOverSettings) {
  CofferApp& shown = started();
  SettingsWindow* settings = shown.openSettings();
  settings->tabs()->setPane(SettingsPane::data);
  auto* data = qobject_cast<SettingsView*>(settings->tabs()->screen(SettingsPane::data));
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(focusInFront(data->data()->restoreButton()));
  data->data()->restoreButton()->click();
  kit::SheetHost* host = data->data()->restoreSheet();
  ASSERT_NE(host, nullptr);
  auto* sheet = host->findChild<PortableRestoreSheet*>();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(focusInFront(sheet->passphraseField()));
  const fs::path notACopy = fs::path(folder.file("notes.txt"));
  std::ofstream(notACopy) << "shopping list, not a copy";
  sheet->choose(notACopy);
  sheet->passphraseField()->setText(QStringLiteral("walnut harbour lantern"));
  sheet->openButton()->click();
  WriteFailureAlert* alert = WriteFailureAlerts::alertOf(host);
  ASSERT_NE(alert, nullptr) << "the sheet has no alert of its own";
  ASSERT_TRUE(spinUntil([&] { return alert->isPresented(); }));
  EXPECT_EQ(alert->box()->message(), QStringLiteral("That file is not a Tallyfern copy."));
  EXPECT_EQ(alert->box()->parentWidget()->window(), host);
  EXPECT_FALSE(
      WriteFailureAlerts::alertOf(&shown.mainWindows().front()->rootView())->isPresented());
}

// Ctrl+Q from a sheet over Settings ends the sheet as Cancel would and
// quits; a sheet holding unsaved typing asks first, and quits on Discard.
TEST_F(CofferAppTest, CtrlQQuitsFromASheetOverSettingsAndAsksFirstOverTyping) {
  const auto pressQuit = [] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
  };
  {
    CofferApp& shown = started();
    SettingsWindow* settings = shown.openSettings();
    settings->tabs()->setPane(SettingsPane::data);
    auto* data = qobject_cast<SettingsView*>(settings->tabs()->screen(SettingsPane::data));
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(focusInFront(data->data()->restoreButton()));
    data->data()->restoreButton()->click();
    QPointer<kit::SheetHost> host = data->data()->restoreSheet();
    ASSERT_TRUE(host);
    auto* sheet = host->findChild<PortableRestoreSheet*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(focusInFront(sheet->passphraseField()));
    pressQuit();
    ASSERT_TRUE(spinUntil([&] { return shown.mainWindows().empty(); }));
    EXPECT_TRUE(!host || !host->isVisible());
    EXPECT_TRUE(!shown.settingsWindow() || !shown.settingsWindow()->isVisible());
  }

  CofferApp& shown = started();
  shown.commands().action(CofferCommands::Item::newTransaction)->trigger();
  TransactionEditorView* editor = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<kit::SheetHost*>(widget) != nullptr && widget->isVisible())
        editor = widget->findChild<TransactionEditorView*>();
    }
    return editor != nullptr;
  }));
  ASSERT_TRUE(focusInFront(editor->amountSection()->field()));
  QTest::keyClicks(editor->amountSection()->field(), QStringLiteral("5"));
  pressQuit();
  ASSERT_TRUE(spinUntil([&] { return editor->discardQuestion() != nullptr; }));
  EXPECT_EQ(shown.mainWindows().size(), 1u) << "nothing closes before the answer";
  EXPECT_TRUE(editor->window()->isVisible());
  editor->discardQuestion()->deleteButton()->click();
  ASSERT_TRUE(spinUntil([&] { return shown.mainWindows().empty(); }));
}

// The main window's close while a sheet is up over it (which Qt drops for
// the window under a sheet): the sheet ends as Esc ends it, asking first
// over typed changes, then the window closes.
TEST_F(CofferAppTest, ClosingAWindowUnderASheetEndsTheSheetFirstAndAsksOverTyping) {
  CofferApp& shown = started();
  const auto openEditor = [&](CofferWindow& over) -> TransactionEditorView* {
    over.navigator().newTransaction(shown.store(), TransactionDraft::Shape::expense);
    TransactionEditorView* editor = nullptr;
    spinUntil([&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<kit::SheetHost*>(widget) != nullptr && widget->isVisible())
          editor = widget->findChild<TransactionEditorView*>();
      }
      return editor != nullptr;
    });
    return editor;
  };
  openSecondWindow();
  QPointer<CofferWindow> first = shown.mainWindows().front();
  ASSERT_TRUE(focusInFront(first));
  QPointer<TransactionEditorView> editor = openEditor(*first);
  ASSERT_TRUE(editor);
  ASSERT_TRUE(focusInFront(editor->amountSection()->field()));
  QTest::keyClicks(editor->amountSection()->field(), QStringLiteral("5"));
  shown.closeOverSheets(first);
  ASSERT_TRUE(spinUntil([&] { return editor->discardQuestion() != nullptr; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(first && first->isVisible()) << "nothing closes before the answer";
  editor->discardQuestion()->deleteButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !first; }));
  ASSERT_EQ(shown.mainWindows().size(), 1u);

  // An untouched sheet ends at once, and its window with it.
  QPointer<CofferWindow> second = shown.mainWindows().front();
  ASSERT_TRUE(focusInFront(second));
  editor = openEditor(*second);
  ASSERT_TRUE(editor);
  shown.closeOverSheets(second);
  ASSERT_TRUE(spinUntil([&] { return !second; }));
  EXPECT_TRUE(!editor || !editor->window()->isVisible());
}

// Ctrl+Shift+H hides and shows the amounts whichever window is in front:
// the main window, the Ask window, the editor sheet or the settings.
TEST_F(CofferAppTest, HideAmountsAnswersItsKeysOverEveryWindow) {
  CofferApp& shown = started();
  CofferWindow* window = shown.mainWindows().front();
  const auto press = [&](QWidget* inFront) {
    EXPECT_TRUE(focusInFront(inFront));
    const bool before = shown.privacy().isHidden();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(spinUntil([&] { return shown.privacy().isHidden() != before; }));
    QCoreApplication::processEvents();
    EXPECT_NE(shown.privacy().isHidden(), before) << "toggled once";
  };
  const auto sheetWith = [](auto* found) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible())
        if (auto* inside = widget->findChild<decltype(found)>()) return inside;
    }
    return found;
  };
  {
    SCOPED_TRACE("the main window");
    press(focusable(window->rootView().faceWidget()));
  }
  {
    SCOPED_TRACE("the Ask window");
    window->navigator().setShowingAssistant(true);
    AssistantView* ask = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (ask = sheetWith(ask)) != nullptr; }));
    press(focusable(ask));
    window->navigator().setShowingAssistant(false);
    ASSERT_TRUE(spinUntil([&] { return !ask->isVisible(); }));
  }
  {
    SCOPED_TRACE("the editor sheet");
    window->navigator().newTransaction(shown.store(), TransactionDraft::Shape::expense);
    TransactionEditorView* editor = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (editor = sheetWith(editor)) != nullptr; }));
    press(editor->amountSection()->field());
    kit::dismissSheet(editor);
  }
  {
    SCOPED_TRACE("the settings");
    SettingsWindow* settings = shown.openSettings();
    press(focusable(settings->tabs()->screen(SettingsPane::general)));
  }
}

TEST_F(CofferAppTest, AChangeOfLanguageOrDarkToneBuildsEveryWindowAgain) {
  CofferApp& shown = started();
  shown.mainWindows().front()->navigator().go(Destination::more);
  SettingsWindow* settings = shown.openSettings();
  settings->tabs()->setPane(SettingsPane::data);
  QWidget* help = shown.openHowItWorks();
  CofferWindow* const first = shown.mainWindows().front();
  const WindowTasks* const tasks = first->tasks();
  QPointer<const QWidget> root(&first->rootView());
  // Guarded: a new widget may take the address of the one it replaced.
  QPointer<const QWidget> tabs(settings->tabs());
  QPointer<const QWidget> summary(shown.menuBarExtra()->summary());
  const auto replaced = [](const QPointer<const QWidget>& old, const QWidget* now) {
    return old.isNull() || old.data() != now;
  };

  shown.language().setLanguage(AppLanguage::spanish);
  ASSERT_EQ(shown.mainWindows().size(), 1u);
  CofferWindow* window = shown.mainWindows().front();
  // The same window with new content: its tasks did not start again.
  EXPECT_EQ(window, first);
  EXPECT_EQ(window->tasks(), tasks);
  EXPECT_TRUE(root.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->navigator().destination(), Destination::more);
  EXPECT_TRUE(replaced(tabs, settings->tabs()));
  EXPECT_EQ(settings->tabs()->pane(), SettingsPane::data);
  EXPECT_EQ(settings->tabs()->tabText(1), QStringLiteral("Notificaciones"));
  EXPECT_EQ(help->windowTitle(), QStringLiteral("Cómo funciona"));
  EXPECT_TRUE(replaced(summary, shown.menuBarExtra()->summary()));
  EXPECT_EQ(shown.commands().action(CofferCommands::Item::newWindow)->text(),
            QStringLiteral("Nueva ventana"));
  // Nothing of it closed the program's windows for good.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shown.settingsWindow(), settings);
  EXPECT_EQ(shown.howItWorksWindow(), help);

  root = &shown.mainWindows().front()->rootView();
  tabs = settings->tabs();
  shown.appearance().setDarkTone(DarkTone::night);
  EXPECT_TRUE(root.isNull());
  EXPECT_TRUE(replaced(tabs, settings->tabs()));

  // The appearance alone colours the windows again without building them.
  root = &shown.mainWindows().front()->rootView();
  shown.appearance().setAppearance(AppAppearance::dark);
  EXPECT_FALSE(root.isNull());
  EXPECT_TRUE(kit::currentLook().appearance.isDark());
}

// Rows read before a change of language are worded again in the new one.
TEST_F(CofferAppTest, AChangeOfLanguageWordsTheRowsReadBeforeItAgain) {
  CofferApp& shown = started();
  ASSERT_TRUE(shown.store().environment());
  const Account account = testing::makeAccount("Everyday");
  const Account savings = testing::makeAccount("Savings");
  shown.store().environment()->database.writer().write([&](Connection& db) {
    testing::seedAccount(db, account);
    testing::seedAccount(db, savings);
    testing::seedTransaction(
        db, testing::makeTransfer(account.id, savings.id, 500, CalendarDate{2026, 3, 2}));
  });
  testing::waitFor(shown.store().reload());
  ASSERT_EQ(shown.store().recent().size(), 1u);
  EXPECT_EQ(shown.store().recent().front().dateLabel, "Mar 02");
  EXPECT_EQ(shown.store().recent().front().category, "Transfer");

  shown.language().setLanguage(AppLanguage::spanish);
  EXPECT_TRUE(spinUntil([&] {
    return !shown.store().recent().empty() && shown.store().recent().front().dateLabel == "02 mar";
  })) << shown.store().recent().front().dateLabel;
  EXPECT_EQ(shown.store().recent().front().category, "Transferencia");
}

TEST_F(CofferAppTest, QtsOwnTextsFollowTheInterfaceLanguage) {
  CofferApp& shown = started();
  shown.language().setLanguage(AppLanguage::english);
  QLineEdit edit;
  const auto undoText = [&edit] {
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    return menu->actions().front()->text().section(QLatin1Char('\t'), 0, 0);
  };
  EXPECT_EQ(undoText(), QStringLiteral("&Undo"));
  shown.language().setLanguage(AppLanguage::spanish);
  EXPECT_EQ(undoText(), QStringLiteral("&Deshacer"));
  shown.language().setLanguage(AppLanguage::english);
  EXPECT_EQ(undoText(), QStringLiteral("&Undo"));
}

}  // namespace
}  // namespace coffer_app_test
}  // namespace coffer
