/*
 * Owns the program's models, windows, tray item and commands and carries them from start to quit.
 * Accessors make their model on first use, so asking for one also brings up those it is built
 * from. start() puts filters, language, look and lock gate in place before the first window.
 * Windows delete themselves on close, so the pointers to them are tested before use. Changed
 * settings come back through onChange callbacks that refresh or rebuild what is open, and quit()
 * ends sheets, windows and pending writes in that order before it stops the event loop.
 */
#include "app/shell/coffer_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cassert>

#include "app/help/how_it_works_view.h"
#include "app/importexport/portable_copy_sheets.h"
#include "app/kit/browser_opening.h"
#include "app/kit/desktop_appearance.h"
#include "app/kit/feedback.h"
#include "app/kit/layout_items.h"
#include "app/kit/qt_translations.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/model/backup_schedule.h"
#include "app/model/coffer_store.h"
#include "app/model/linux_reminder_scheduler.h"
#include "app/model/notification_router.h"
#include "app/model/rate_fetch_setting.h"
#include "app/model/scan_request.h"
#include "app/model/space_book_model.h"
#include "app/model/sync_controller.h"
#include "app/model/sync_server_setting.h"
#include "app/overview/dashboard_layout.h"
#include "app/settings/settings_view.h"
#include "app/shell/application_identity.h"
#include "app/shell/coffer_window.h"
#include "app/shell/hosted_views.h"
#include "app/shell/lock_gate.h"
#include "app/shell/menu_bar_summary.h"
#include "app/shell/menu_commands.h"
#include "app/shell/root_view.h"
#include "app/shell/settings_window.h"
#include "app/shell/undo_toast.h"
#include "app/shell/window_close_filter.h"
#include "app/shell/window_place_pages.h"
#include "app/shell/write_failure_alert.h"
#include "app/support/thread_handoff.h"
#include "app/sync/serial_executor.h"
#include "platform/device_authenticator.h"
#include "platform/user_defaults.h"
#include "platform/user_folders.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/app_lock.h"
#include "services/settings/interface_settings.h"
#include "services/settings/reminder_settings.h"
#include "services/spaces/space_book.h"

namespace coffer {

namespace {

// Each model is made on the user-interface thread.
void assertOnInterfaceThread() {
  // With no application object there is no interface thread to compare with, so the check passes.
  assert(QCoreApplication::instance() == nullptr ||
         QThread::currentThread() == QCoreApplication::instance()->thread());
}

}  // namespace

std::optional<CofferAppSetup> standardAppSetup(SecretStore& secrets) {
  const auto defaultsFile = UserDefaults::standardFile();
  const auto dataHome = user_folders::dataHome();
  // Both the settings file and the data folder are required; without either the caller gets no
  // setup and cannot make the app from it.
  if (!defaultsFile || !dataHome) return std::nullopt;
  CofferAppSetup setup;
  setup.defaultsFile = *defaultsFile;
  setup.places.dataHome = *dataHome;
  setup.places.secrets = &secrets;
  setup.places.temporaryFolder = user_folders::privateTemporaryFolder();
  return setup;
}

CofferApp::CofferApp(CofferAppSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
  assertOnInterfaceThread();
  defaults_ = std::make_unique<UserDefaults>(setup_.defaultsFile);
  // Whatever the setup leaves empty is filled with the real part from here on: scheduler, clock
  // and authenticator. A caller that sets its own keeps it.
  if (setup_.scheduler) {
    scheduler_ = setup_.scheduler;
  } else {
    NotificationIdentity identity;
    identity.applicationName = ApplicationIdentity::applicationName();
    identity.desktopEntry = ApplicationIdentity::desktopFileName();
    scheduler_ = std::make_shared<LinuxReminderScheduler>(NotificationBuses{}, identity);
  }
  if (!setup_.places.removeAllPendingNotifications) {
    // The callback holds the scheduler weakly, so copies of places do not keep it alive. Once the
    // scheduler is gone the call does nothing.
    setup_.places.removeAllPendingNotifications =
        [scheduler = std::weak_ptr<LinuxReminderScheduler>(scheduler_)] {
          if (const auto held = scheduler.lock()) held->removeAll();
        };
  }
  if (!setup_.clock) setup_.clock = std::make_shared<SystemClock>();
  if (!setup_.authenticator) setup_.authenticator = std::make_shared<PamAuthenticator>();
  theme_ = std::make_unique<kit::ThemeController>();
  feedback_ = std::make_unique<kit::NoFeedbackSink>();
  qtTexts_ = std::make_unique<kit::QtTranslations>();
  // Taps are heard from now on, before any window exists.
  router().listen(*scheduler_);
}

CofferApp::~CofferApp() {
  // The windows hold the models: they go first.
  for (const auto& window : windows_) delete window.data();
  delete settings_.data();
  delete howItWorks_.data();
  tray_.reset();
  commands_.reset();
  // These models are still alive here and go later with the other members. Without their
  // callbacks, a late change cannot call into an app that is half destroyed.
  if (privacy_) privacy_->onChange({});
  if (language_) language_->onChange({});
  if (appearance_) appearance_->onChange({});
}

// Called in an accessor's first-use branch just before the model is constructed, so made_ holds
// the models in the order they were first needed.
void CofferApp::made(Model model) {
  assertOnInterfaceThread();
  made_.push_back(model);
}

CofferStore& CofferApp::store() {
  if (!store_) {
    made(Model::store);
    store_ = std::make_unique<CofferStore>(setup_.clock, std::nullopt, defaults_.get());
    store_->setPlaces(setup_.places);
    // The bank screens keep their signing key and sign-in in the same store.
    BankService bank;
    bank.secrets = setup_.places.secrets;
    store_->setBankService(bank);
    // sync() and spaces() are called only when sync is turned off, so making the store does not
    // make them too.
    store_->setSyncTurnOff([this] { return sync().turnOff(spaces().sharedBook()); });
  }
  return *store_;
}

AppLock& CofferApp::lock() {
  if (!lock_) {
    made(Model::lock);
    lock_ = std::make_unique<AppLock>(*defaults_);
  }
  return *lock_;
}

AmountPrivacy& CofferApp::privacy() {
  if (!privacy_) {
    made(Model::privacy);
    privacy_ = std::make_unique<AmountPrivacy>(*defaults_);
    privacy_->onChange([this] { privacyChanged(); });
  }
  return *privacy_;
}

BackupSchedule& CofferApp::backups() {
  if (!backups_) {
    made(Model::backups);
    backups_ = std::make_unique<BackupSchedule>(*defaults_, setup_.places);
  }
  return *backups_;
}

RateFetchSetting& CofferApp::rateFetch() {
  if (!rateFetch_) {
    made(Model::rateFetch);
    rateFetch_ = std::make_unique<RateFetchSetting>(*defaults_);
  }
  return *rateFetch_;
}

DashboardLayout& CofferApp::dashboard() {
  if (!dashboard_) {
    made(Model::dashboard);
    dashboard_ = std::make_unique<DashboardLayout>(*defaults_);
  }
  return *dashboard_;
}

LanguageSetting& CofferApp::language() {
  if (!language_) {
    made(Model::language);
    language_ = std::make_unique<LanguageSetting>(*defaults_);
    language_->onChange([this] { interfaceSettingsChanged(); });
  }
  return *language_;
}

AppearanceSetting& CofferApp::appearance() {
  if (!appearance_) {
    made(Model::appearance);
    appearance_ = std::make_unique<AppearanceSetting>(*defaults_);
    appearance_->onChange([this] { interfaceSettingsChanged(); });
  }
  return *appearance_;
}

ReminderSetting& CofferApp::reminders() {
  if (!reminders_) {
    made(Model::reminders);
    // The same scheduler that the router was told to listen to in the constructor.
    reminders_ = std::make_unique<ReminderSetting>(*defaults_, scheduler_);
  }
  return *reminders_;
}

SpaceBookModel& CofferApp::spaces() {
  if (!spaces_) {
    made(Model::spaces);
    spaces_ = std::make_unique<SpaceBookModel>(std::make_shared<SpaceBook>(setup_.places.dataHome));
  }
  return *spaces_;
}

SyncController& CofferApp::sync() {
  if (!sync_) {
    made(Model::sync);
    // The server the user set up gives the backend, read afresh at each start.
    syncServer_ = std::make_unique<SyncServerSetting>(defaults_.get(), setup_.places.secrets);
    SyncControllerSetup setup;
    setup.defaults = defaults_.get();
    setup.places = setup_.places;
    setup.executor = std::make_shared<ThreadExecutor>();
    // The two callbacks keep this bare pointer, so syncServer_ must stay alive for as long as
    // sync_ can call them.
    SyncServerSetting* server = syncServer_.get();
    setup.makeBackend = [server] { return server->makeBackend(); };
    setup.backendSetUp = [server] { return server->isSetUp(); };
    sync_ = std::make_unique<SyncController>(std::move(setup));
    connect(server, &SyncServerSetting::changed, sync_.get(), &SyncController::noteBackendChanged);
  }
  return *sync_;
}

SyncServerSetting& CofferApp::syncServer() {
  // syncServer_ is made inside sync() and is null before that, so this call has to come first.
  sync();
  return *syncServer_;
}

NotificationRouter& CofferApp::router() noexcept { return NotificationRouter::shared(); }

LockGate& CofferApp::lockGate() {
  if (!gate_) gate_ = std::make_unique<LockGate>(lock(), setup_.authenticator);
  return *gate_;
}

CofferCommands& CofferApp::commands() {
  if (!commands_) {
    // The commands are built with *focused_, so it must exist before them. makeMainWindow() relies
    // on this too when it passes focused_ on.
    focused_ = std::make_unique<FocusedWindows>();
    CofferCommands::Actions actions;
    actions.openWindow = [this](const std::string& identifier) { openWindow(identifier); };
    actions.openURL = [](const QUrl& address) { kit::openInBrowser(address); };
    actions.quit = [this] { quit(); };
    commands_ = std::make_unique<CofferCommands>(store(), privacy(), *focused_, actions);
  }
  return *commands_;
}

void CofferApp::applyLook() { theme_->setChoice(kit::appearanceChoice(appearance())); }

void CofferApp::start(QApplication& application) {
  application.installEventFilter(this);
  closeFilter_ =
      WindowCloseFilter::forDisplay([this](QWidget* window) { closeOverSheets(window); });
  // forDisplay may give no filter, and then nothing is installed.
  if (closeFilter_) application.installNativeEventFilter(closeFilter_.get());
  // The interface language and look are in force before the first window.
  language();
  qtTexts_->follow();
  applyLook();
  // Remembers what the windows are about to show. interfaceSettingsChanged() compares against
  // these two values to decide whether a rebuild is needed.
  shownLanguage_ = language().language();
  shownTone_ = appearance().darkTone();
  if (setup_.followsDesktop) {
    desktop_ = std::make_unique<kit::DesktopAppearanceWatcher>();
    connect(desktop_.get(), &kit::DesktopAppearanceWatcher::changed, theme_.get(),
            &kit::ThemeController::setDesktop);
    desktop_->start();
  }
  theme_->apply();
  // Attached before the first window is made, so the gate is already in place when that window
  // opens.
  lockGate().attach(application);
  tray_ = std::make_unique<MenuBarExtra>(store(), lock(), privacy(), [this] { openMainWindow(); });
  tray_->followLockGate(lockGate());
  openMainWindow();
}

// An identifier that matches none of the three windows is ignored.
void CofferApp::openWindow(std::string_view identifier) {
  if (identifier == kMainWindow) {
    openMainWindow();
  } else if (identifier == kHowItWorksWindow) {
    openHowItWorks();
  } else if (identifier == kSettingsWindow) {
    openSettings();
  }
}

CofferWindow* CofferApp::makeMainWindow() {
  // The pages and views are shared by the main windows and filled once; opening a second window
  // finds them ready.
  if (!registered_) {
    registered_ = true;
    PlaceSettings settings{&lock(), &privacy(), &backups(), &rateFetch(), &reminders()};
    windowPlacePages(pages_, settings, LibraryPlaceScreens{settingsScreen(), {}});
    addHostedViews(views_);
  }
  CofferWindow::Models models{store(),     lockGate(),  privacy(),  backups(),
                              rateFetch(), dashboard(), reminders()};
  RootView::Window content;
  content.shell.openSettings = [this] { openSettings(); };
  content.shell.spaces = &spaces();
  content.shell.defaults = defaults_.get();
  content.sync = &sync();
  content.syncServer = &syncServer();
  content.spaces = spaces().sharedBook();
  content.restoreSheet = [this]() -> QWidget* { return new PortableRestoreSheet(store()); };
  // Makes commands_ and focused_ if they do not exist yet; the services and install() below use
  // both.
  commands();
  CofferWindow::Services services{
      pages_, views_, failureAlerts(), router(), ScanRequest::shared(), focused_.get(), content};
  auto* window = new CofferWindow(models, std::move(services));
  // The window frees itself on close. Its entry in windows_ stays and reads as null, which
  // mainWindows() passes over.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(ApplicationIdentity::applicationName());
  commands_->install(*window);
  return window;
}

CofferWindow* CofferApp::openMainWindow() {
  // Asked before the new window joins windows_. Afterwards, with no window active, the last entry
  // would be the new window itself, and it would be placed against its own position.
  QWidget* const before = frontMainWindow();
  CofferWindow* window = makeMainWindow();
  cascadeWithinScreen(*window, before);
  windows_.emplace_back(window);
  window->show();
  return window;
}

// Used for the first opening and again by rebuildWindows(): the old content is cleared and built
// anew in the current language, while the window keeps its place and size. howItWorks_ must not be
// null here.
void CofferApp::fillHowItWorks() {
  QLayout* column = howItWorks_->layout();
  kit::clearLayout(column);
  auto* stack = new kit::SheetStack(new HowItWorksView);
  stack->setTitle(HowItWorksView::title());
  column->addWidget(stack);
  howItWorks_->setWindowTitle(HowItWorksView::title());
}

QWidget* CofferApp::openHowItWorks() {
  // Null before the first opening and again after a close, since the window deletes itself. One
  // that is still open is only brought forward.
  if (!howItWorks_) {
    howItWorks_ = new QWidget(nullptr, Qt::Window);
    howItWorks_->setObjectName(QStringLiteral("howItWorksWindow"));
    howItWorks_->setAttribute(Qt::WA_DeleteOnClose);
    howItWorks_->setMinimumSize(kHowItWorksMinimumWidth, kHowItWorksMinimumHeight);
    howItWorks_->resize(kHowItWorksDefaultSize);
    howItWorks_->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(howItWorks_);
    column->setContentsMargins(0, 0, 0, 0);
    fillHowItWorks();
    placeWithinScreen(*howItWorks_, frontMainWindow());
  }
  howItWorks_->show();
  howItWorks_->raise();
  howItWorks_->activateWindow();
  return howItWorks_;
}

SettingsScreenBuilder CofferApp::settingsScreen() {
  // The language, appearance, space and sync models are asked for when a screen is built, not when
  // this builder is handed out, so passing it to the pages does not make them. The builder
  // captures this and must not be called after the app is gone.
  return [this](const SettingsScreenObjects& made) -> QWidget* {
    const PlaceSettings& s = made.settings;
    SettingsViewObjects objects{made.store, s.reminders, s.privacy,   s.backups,
                                s.lock,     s.rateFetch, &language(), &appearance()};
    objects.spaces = &spaces();
    objects.sync = &sync();
    objects.syncServer = &syncServer();
    return new SettingsView(*made.store, std::move(objects), made.pane);
  };
}

SettingsWindow* CofferApp::openSettings() {
  // As with the help window, there is at most one; placing it and attaching the failure alerts
  // happen once for each window made.
  if (!settings_) {
    SettingsWindowObjects objects;
    objects.store = &store();
    objects.defaults = defaults_.get();
    objects.settings = PlaceSettings{&lock(), &privacy(), &backups(), &rateFetch(), &reminders()};
    objects.screen = settingsScreen();
    settings_ = new SettingsWindow(std::move(objects));
    settings_->setAttribute(Qt::WA_DeleteOnClose);
    // Its own failures, and its sheets', show over it.
    failureAlerts().attachWindow(settings_);
    placeWithinScreen(*settings_, frontMainWindow());
  }
  settings_->show();
  settings_->raise();
  settings_->activateWindow();
  return settings_;
}

WriteFailureAlerts& CofferApp::failureAlerts() {
  if (!alerts_) alerts_ = std::make_unique<WriteFailureAlerts>(store(), *feedback_);
  return *alerts_;
}

QWidget* CofferApp::frontMainWindow() const {
  const std::vector<CofferWindow*> open = mainWindows();
  for (CofferWindow* window : open) {
    if (window->isActiveWindow()) return window;
  }
  // With no main window active, for instance while the settings are in front, the one opened last
  // stands in. Null means none is open.
  return open.empty() ? nullptr : open.back();
}

bool CofferApp::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  // The filter sits on the application and sees the events of every object, so all but two kinds
  // leave at once. For one stroke Qt sends ShortcutOverride before KeyPress; accepting the first
  // keeps the stroke from being matched as a shortcut, and the KeyPress that follows does the work
  // once.
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
    return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_Q)) {
    // The commands held over every window answer their keys here too, in
    // a window without the menus as in a main window.
    QAction* command =
        commands_ ? commands_->commandOverEveryWindow(key->keyCombination()) : nullptr;
    if (command == nullptr) return QObject::eventFilter(watched, event);
    event->accept();
    // Repeats of a held key are swallowed but trigger nothing. The command is queued so that it
    // runs after this key has been delivered, and the QPointer covers a command deleted in the
    // meantime.
    if (type == QEvent::KeyPress && !key->isAutoRepeat())
      QMetaObject::invokeMethod(
          this,
          [command = QPointer<QAction>(command)] {
            if (command) command->trigger();
          },
          Qt::QueuedConnection);
    return true;
  }
  // The key press itself comes here, whichever window is in front.
  event->accept();
  // Queued because quit() closes windows and runs the event loop itself, which should not happen
  // while a key is still being delivered to one of them.
  if (type == QEvent::KeyPress && !key->isAutoRepeat())
    QMetaObject::invokeMethod(
        this, [this] { quit(); }, Qt::QueuedConnection);
  return true;
}

// A false result makes quit() stop where it is. The callback posts a fresh quit(), which goes
// through all its steps from the beginning.
bool CofferApp::endSheetsToQuit() {
  return kit::endSheetsAsEscape(nullptr, [this] {
    QMetaObject::invokeMethod(
        this, [this] { quit(); }, Qt::QueuedConnection);
  });
}

void CofferApp::closeOverSheets(QWidget* window) {
  // Guarded, because the window may be deleted while the queued calls below are waiting.
  const QPointer<QWidget> closing(window);
  // The callback queues this whole function again for the same window, so the sheets are looked at
  // afresh before the window is closed.
  const bool ended = kit::endSheetsAsEscape(window, [this, closing] {
    QMetaObject::invokeMethod(
        this,
        [this, closing] {
          if (closing) closeOverSheets(closing);
        },
        Qt::QueuedConnection);
  });
  if (!ended) return;
  QMetaObject::invokeMethod(
      this,
      [closing] {
        // Tested on delivery and not when queued, so a window that was hidden or closed in between
        // is not closed a second time.
        if (closing && closing->isVisible()) closing->close();
      },
      Qt::QueuedConnection);
}

void CofferApp::quit() {
  if (!endSheetsToQuit()) return;
  if (tray_ != nullptr && tray_->summary() != nullptr) tray_->summary()->window()->hide();
  // Collected first as guarded pointers, since closing one window may delete others. settings_ and
  // howItWorks_ may be null here and are passed over in the loop.
  std::vector<QPointer<QWidget>> windows;
  for (CofferWindow* window : mainWindows()) windows.emplace_back(window);
  windows.emplace_back(settings_.data());
  windows.emplace_back(howItWorks_.data());
  for (const QPointer<QWidget>& window : windows) {
    // A window that refuses to close ends the quit there: the ones before it are closed, the ones
    // after it stay open and the program runs on.
    if (window && window->isVisible() && !window->close()) return;
  }
  // Tests store_ and not store(), which would make a store just to quit.
  if (store_) {
    // Each main window settled the offer as it closed; the settling and
    // every write under way end before the event loop does.
    const QFuture<void> settled = store_->dismissUndoOffer();
    QElapsedTimer waited;
    waited.start();
    // Events keep running during the wait, so work that the settling hands to this thread can
    // still finish. The limit keeps a settling that never ends from blocking the quit, and it
    // covers this loop only.
    while (!settled.isFinished() && waited.elapsed() < UndoSettling::kQuitWaitMilliseconds)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    waitForPool(store_->pool());
  }
  QCoreApplication::quit();
}

std::vector<CofferWindow*> CofferApp::mainWindows() const {
  std::vector<CofferWindow*> open;
  for (const auto& window : windows_) {
    if (window) open.push_back(window.data());
  }
  return open;
}

QWidget* CofferApp::howItWorksWindow() const { return howItWorks_.data(); }

SettingsWindow* CofferApp::settingsWindow() const { return settings_.data(); }

void CofferApp::interfaceSettingsChanged() {
  applyLook();
  // Tests the members and not the accessors: a setting nobody has asked for cannot have changed,
  // and asking would make it.
  const bool languageChanged = language_ && language_->language() != shownLanguage_;
  const bool toneChanged = appearance_ && appearance_->darkTone() != shownTone_;
  // Other changes of appearance are dealt with by applyLook() above; only another language or dark
  // tone builds the content again.
  if (languageChanged || toneChanged) rebuildWindows();
}

void CofferApp::rebuildWindows() {
  // Worked out before the next line overwrites shownLanguage_, because the reload near the end
  // depends on it.
  const bool languageChanged = language_ && language_->language() != shownLanguage_;
  if (language_) shownLanguage_ = language_->language();
  if (appearance_) shownTone_ = appearance_->darkTone();
  // Qt's own texts switch first, so content built below finds them in the new language.
  qtTexts_->follow();
  // Each window keeps its navigator, scope and tasks; only its content is
  // built again.
  for (auto& entry : windows_) {
    if (entry) entry->rebuildContent();
  }
  if (howItWorks_) fillHowItWorks();
  if (settings_) settings_->rebuild();
  if (tray_) {
    // The tray item is replaced as a whole, so the new one has to be tied to the lock gate again,
    // as in start().
    tray_ =
        std::make_unique<MenuBarExtra>(store(), lock(), privacy(), [this] { openMainWindow(); });
    tray_->followLockGate(lockGate());
  }
  if (commands_) commands_->refresh();
  // The kept rows' dates and names were worded in the language before.
  if (languageChanged && store_) store().reload();
  emit windowsRebuilt();
}

// Hiding or showing amounts only refreshes what is open; nothing is rebuilt and the store is not
// reloaded. A tray item or commands not made yet are skipped.
void CofferApp::privacyChanged() {
  for (CofferWindow* window : mainWindows()) window->amountPrivacyChanged();
  if (tray_) tray_->refresh();
  if (commands_) commands_->refresh();
}

}  // namespace coffer
