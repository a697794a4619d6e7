// The application object: the process's long-lived models, each made on
// first read on the user-interface thread and kept until the end, and the
// windows it shows. The main windows (one at start, New Window opens
// another, each whole inside its screen and cascaded from the one in front:
// cascadeWithinScreen), the tray summary, the "How it works" window (at most one, not
// opened at start) and the settings window (at most one, opened by the
// settings command), each of these two opening inside the screen of the
// main window in front. Every window follows the language and look chosen in
// the app: a change of language or dark tone builds each window's content
// again, and Qt's own texts follow the interface language from the start.
// The notification router hears the scheduler's taps from the moment the
// object is made, before any window exists. It loads nothing itself: a
// main window's start-up opens the ledger.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/app_environment.h"
#include "app/navigation/place_pages.h"
#include "app/shell/library_places.h"
#include "app/shell/sheet_views.h"
#include "core/dates/clock.h"
#include "core/support/app_language.h"

class QApplication;
class QWidget;

namespace coffer {

class AmountPrivacy;
class AppLock;
class AppearanceSetting;
class BackupSchedule;
class CofferCommands;
class CofferStore;
class CofferWindow;
class DashboardLayout;
class DeviceAuthenticator;
class FocusedWindows;
class LanguageSetting;
class LinuxReminderScheduler;
class LockGate;
class MenuBarExtra;
class NotificationRouter;
class RateFetchSetting;
class ReminderSetting;
class SecretStore;
class SettingsWindow;
class SpaceBookModel;
class SyncController;
class SyncServerSetting;
class UserDefaults;
class WindowCloseFilter;
class WriteFailureAlerts;

namespace kit {
class DesktopAppearanceWatcher;
class FeedbackSink;
class QtTranslations;
class ThemeController;
}  // namespace kit

// What the program runs with; tests give their own folders, keyring and
// scheduler.
struct CofferAppSetup {
  // The user defaults file.
  std::filesystem::path defaultsFile;
  // The data folder, the key store and the private temporary folder; the
  // removal of planned notifications is the scheduler's.
  AppPlaces places;
  // Today's source; none: the system clock in the system's time zone.
  std::shared_ptr<const CofferClock> clock;
  // The app lock's authentication; none: PAM for the current user.
  std::shared_ptr<DeviceAuthenticator> authenticator;
  // The desktop's notifications; none: the session's notification server.
  std::shared_ptr<LinuxReminderScheduler> scheduler;
  // Whether to follow the desktop's appearance through its settings portal.
  bool followsDesktop = true;
};

// The standard setup: the user's folders, the Secret Service and the
// standard defaults file; none without a home folder.
std::optional<CofferAppSetup> standardAppSetup(SecretStore& secrets);

class CofferApp : public QObject {
  Q_OBJECT

 public:
  // The models in the order they are declared.
  enum class Model {
    store,
    lock,
    privacy,
    backups,
    rateFetch,
    dashboard,
    language,
    appearance,
    reminders,
    spaces,
    sync,
  };
  static constexpr const char* kMainWindow = "main";
  static constexpr const char* kHowItWorksWindow = "howItWorks";
  static constexpr const char* kSettingsWindow = "settings";
  static constexpr int kHowItWorksMinimumWidth = 520;
  static constexpr int kHowItWorksMinimumHeight = 560;
  static constexpr QSize kHowItWorksDefaultSize{600, 720};

  // Records how to make each model (none is made yet) and has the router
  // hear the scheduler's taps. On the user-interface thread, once.
  explicit CofferApp(CofferAppSetup setup, QObject* parent = nullptr);
  ~CofferApp() override;

  // The eleven models, each made the first time it is read.
  CofferStore& store();
  AppLock& lock();
  AmountPrivacy& privacy();
  BackupSchedule& backups();
  RateFetchSetting& rateFetch();
  DashboardLayout& dashboard();
  LanguageSetting& language();
  AppearanceSetting& appearance();
  ReminderSetting& reminders();
  SpaceBookModel& spaces();
  SyncController& sync();
  // The sync server the user set up, made with the sync controller.
  SyncServerSetting& syncServer();
  // The models made so far, in the order they were made.
  const std::vector<Model>& madeModels() const noexcept { return made_; }

  UserDefaults& defaults() noexcept { return *defaults_; }
  LinuxReminderScheduler& scheduler() noexcept { return *scheduler_; }
  NotificationRouter& router() noexcept;
  LockGate& lockGate();
  kit::ThemeController& theme() noexcept { return *theme_; }

  // Follows the application's state with the lock gate, puts the icon in
  // the tray and opens the first main window.
  void start(QApplication& application);

  // Opens a window by identifier: "main" always opens another main window,
  // "howItWorks" and "settings" bring theirs forward or open it.
  void openWindow(std::string_view identifier);
  CofferWindow* openMainWindow();
  QWidget* openHowItWorks();
  SettingsWindow* openSettings();
  // Closes every window, the pending undo offer settled and the writes
  // under way finished, then ends the event loop; a window that refuses to
  // close keeps the program running.
  void quit();
  // Quit's keys from every window: a sheet's and Settings' too, which the
  // menu's shortcut does not reach.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The close of a window that sheets are shown over: its sheets end as
  // Esc ends them, the upper ones first, then the window closes; while one
  // asks first (over typed changes) the window waits for the answer.
  void closeOverSheets(QWidget* window);

  // The main windows open now, in the order they were opened.
  std::vector<CofferWindow*> mainWindows() const;
  QWidget* howItWorksWindow() const;
  SettingsWindow* settingsWindow() const;
  // None until start, and while it is being made again.
  MenuBarExtra* menuBarExtra() const noexcept { return tray_.get(); }
  CofferCommands& commands();

  // Builds every window's content again in the language and look now; a
  // main window keeps its place, its navigator and its tasks.
  void rebuildWindows();

 signals:
  // Every window's content was built again.
  void windowsRebuilt();

 private:
  void made(Model model);
  // A main window with the menu commands, not shown yet.
  CofferWindow* makeMainWindow();
  void applyLook();
  void interfaceSettingsChanged();
  void privacyChanged();
  // The content of the "How it works" window, made again on a rebuild.
  void fillHowItWorks();
  // The settings screen over the app's long-lived objects, of one pane or whole.
  SettingsScreenBuilder settingsScreen();
  // The main window in front, else the last one opened; none without one.
  QWidget* frontMainWindow() const;
  // The failure alerts of every window, made with the first that shows one.
  WriteFailureAlerts& failureAlerts();
  // Ends every open sheet as Cancel would, the upper ones first: false while
  // one asks first (unsaved typing), and the quit goes on once it is
  // answered yes.
  bool endSheetsToQuit();

  CofferAppSetup setup_;
  std::unique_ptr<WindowCloseFilter> closeFilter_;
  std::unique_ptr<UserDefaults> defaults_;
  std::shared_ptr<LinuxReminderScheduler> scheduler_;
  std::unique_ptr<kit::ThemeController> theme_;
  std::unique_ptr<kit::DesktopAppearanceWatcher> desktop_;
  std::unique_ptr<kit::FeedbackSink> feedback_;
  std::unique_ptr<kit::QtTranslations> qtTexts_;
  std::vector<Model> made_;

  std::unique_ptr<CofferStore> store_;
  std::unique_ptr<AppLock> lock_;
  std::unique_ptr<AmountPrivacy> privacy_;
  std::unique_ptr<BackupSchedule> backups_;
  std::unique_ptr<RateFetchSetting> rateFetch_;
  std::unique_ptr<DashboardLayout> dashboard_;
  std::unique_ptr<LanguageSetting> language_;
  std::unique_ptr<AppearanceSetting> appearance_;
  std::unique_ptr<ReminderSetting> reminders_;
  std::unique_ptr<SpaceBookModel> spaces_;
  // Made before the controller and gone after it: the controller's backend
  // comes from it.
  std::unique_ptr<SyncServerSetting> syncServer_;
  std::unique_ptr<SyncController> sync_;

  std::unique_ptr<LockGate> gate_;
  std::unique_ptr<FocusedWindows> focused_;
  std::unique_ptr<CofferCommands> commands_;
  std::unique_ptr<WriteFailureAlerts> alerts_;
  PlacePages pages_;
  SheetViews views_;
  bool registered_ = false;

  std::vector<QPointer<CofferWindow>> windows_;
  QPointer<QWidget> howItWorks_;
  QPointer<SettingsWindow> settings_;
  std::unique_ptr<MenuBarExtra> tray_;
  AppLanguage shownLanguage_ = AppLanguage::system;
  std::optional<DarkTone> shownTone_;
};

}  // namespace coffer
