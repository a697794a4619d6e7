// The gallery's pages of the application's own windows: the overview's
// example notice, the settings window on each of its three tabs over the
// desktop, the settings screen scrolled to its lower sections, and the
// sheet that erases everything at each of its steps.
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/model/backup_schedule.h"
#include "app/model/coffer_store.h"
#include "app/model/rate_fetch_setting.h"
#include "app/model/space_book_model.h"
#include "app/model/sync_controller.h"
#include "app/model/sync_server_setting.h"
#include "app/overview/example_notice.h"
#include "app/settings/erase_everything_section.h"
#include "app/settings/settings_view.h"
#include "app/settings/spaces_section.h"
#include "app/settings/sync_section.h"
#include "app/shell/settings_window.h"
#include "app/welcome/sync_server_form.h"
#include "db/access/connection.h"
#include "gallery_scenes.h"
#include "platform/memory_secret_store.h"
#include "platform/user_defaults.h"
#include "screen_gallery.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/app_lock.h"
#include "services/settings/interface_settings.h"
#include "services/settings/reminder_settings.h"
#include "services/spaces/space_book.h"

namespace coffer::gallery {

namespace {

// An app model over an empty in-memory ledger, and defaults never written.
struct AppObjectModel {
  // The store is given its environment here, so a page holding this model can build its widgets
  // over the store at once.
  AppObjectModel()
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    store.setEnvironment(environment);
  }
  AppEnvironment environment;
  CofferStore store;
  // The folder does not exist, so a write to the file fails. Callers that set a value have to
  // expect UserDefaultsError, as SettingsDesk does.
  UserDefaults defaults{std::filesystem::path("/nonexistent/tallyfern-gallery/defaults.json")};
};

// The app's settings objects over defaults never written, the backups over
// a data folder of their own; the language and tone the gallery published
// stay published.
struct GallerySettings {
  // Members are initialised in the order they are declared: the published language and tone are
  // read first, before the language and appearance settings are constructed. The body then
  // publishes the two remembered values again, whatever those constructors did.
  explicit GallerySettings(UserDefaults& defaults)
      : published(publishedLanguage()),
        tone(publishedDarkTone()),
        reminders(defaults, nullptr),
        privacy(defaults),
        lock(defaults),
        rateFetch(defaults),
        language(defaults),
        appearance(defaults),
        backups(defaults, AppPlaces{.dataHome = dataHome.path().toStdString()}) {
    publishLanguage(published);
    publishDarkTone(tone);
  }
  // The view receives pointers into this object and to the store, so both have to outlive any view
  // made from them.
  SettingsViewObjects objects(CofferStore& store) {
    SettingsViewObjects made{&store, &reminders, &privacy,  &backups,
                             &lock,  &rateFetch, &language, &appearance};
    // A link pressed in the gallery opens nothing.
    made.openURL = [](const QUrl&) {};
    return made;
  }
  AppLanguage published;
  DarkTone tone;
  ReminderSetting reminders;
  AmountPrivacy privacy;
  AppLock lock;
  RateFetchSetting rateFetch;
  LanguageSetting language;
  AppearanceSetting appearance;
  // Declared ahead of the backups, whose initialiser takes this folder's path. Moving it below
  // them would read the path of an object not yet constructed.
  QTemporaryDir dataHome;
  BackupSchedule backups;
};

// The overview's head with the notice under it.
class NoticePage : public GroundedWindow {
 public:
  NoticePage() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(0);
    column->addWidget(new kit::PageHeader(kit::interfaceText("Overview")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(32, 0, 32, 0);
    body->addWidget(new ExampleNotice(model_->store, model_->defaults));
    // The stretch takes the spare height, which keeps the notice directly under the header.
    body->addStretch(1);
    column->addLayout(body, 1);
  }

 private:
  // The initialiser runs before the constructor's body, which already hands out references to the
  // store and the defaults.
  std::unique_ptr<AppObjectModel> model_ = std::make_unique<AppObjectModel>();
};

// The window at its default size on a plain desktop.
class SettingsDesk : public QWidget {
 public:
  explicit SettingsDesk(SettingsPane pane) {
    try {
      // The pane is passed on through the defaults alone, so it has to be set before the window
      // below is constructed.
      model_->defaults.setText("settingsPane", settingsPaneText(pane));
    } catch (const UserDefaultsError&) {
      // Never written: the value holds in memory.
    }
    SettingsWindowObjects objects;
    objects.store = &model_->store;
    objects.defaults = &model_->defaults;
    // The window calls this to get its content. It captures the desk and uses settings_, so the
    // window may not outlive either.
    objects.screen = [this](const SettingsScreenObjects& made) -> QWidget* {
      return new SettingsView(*made.store, settings_->objects(*made.store), made.pane);
    };
    window_ = new SettingsWindow(objects, this);
    // As a plain widget the window is drawn inside the desk instead of opening as a top-level
    // window of its own, and the geometry below counts from the desk's corner.
    window_->setWindowFlags(Qt::Widget);
    window_->setGeometry(300, 110, SettingsWindow::kDefaultWidth, SettingsWindow::kDefaultHeight);
  }
  // Left to the QWidget destructor, the window would go after model_ and settings_, which its
  // content points to. Deleting it here ends it while they still exist.
  ~SettingsDesk() override { delete window_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), QColor(0x6b, 0x72, 0x80));
  }

 private:
  std::unique_ptr<AppObjectModel> model_ = std::make_unique<AppObjectModel>();
  // Declared after model_ because it is built over the model's defaults. Destruction runs the
  // other way, settings first.
  std::unique_ptr<GallerySettings> settings_ = std::make_unique<GallerySettings>(model_->defaults);
  SettingsWindow* window_;
};

// The whole settings screen, scrolled down to the lower sections of a tab.
class SettingsScrolled : public GroundedWindow {
 public:
  // A fraction of 0.5 stops half-way down the data tab and 1.0 at its end. It is kept for
  // showEvent, because the scroll range is not settled while the page is being built.
  explicit SettingsScrolled(double fraction) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    view_ = new SettingsView(model_->store, settings_->objects(model_->store), SettingsPane::data);
    kit::setScreenPresentation(view_, kit::ScreenPresentation::place);
    column->addWidget(view_);
    fraction_ = fraction;
  }
  // The view points into settings_ and model_, so it is deleted before the members are destroyed.
  ~SettingsScrolled() override { delete view_; }

 protected:
  void showEvent(QShowEvent* event) override {
    GroundedWindow::showEvent(event);
    // Sizing the content first gives the bar its range; read earlier, the maximum could still be 0
    // and the page would stay at the top.
    view_->widget()->adjustSize();
    QScrollBar* bar = view_->verticalScrollBar();
    // The cast drops the fraction: a maximum of 901 at 0.5 scrolls to 450.
    bar->setValue(static_cast<int>(bar->maximum() * fraction_));
  }

 private:
  std::unique_ptr<AppObjectModel> model_ = std::make_unique<AppObjectModel>();
  std::unique_ptr<GallerySettings> settings_ = std::make_unique<GallerySettings>(model_->defaults);
  SettingsView* view_;
  double fraction_ = 1.0;
};

// The states of the sync section drawn: the server's form (empty, checking,
// refused), a server set up with sync off or on, sync stopped, the
// first sync's question (its first button focused from the keyboard) and
// the removal's question.
enum class SyncPageState {
  off,
  stopped,
  form,
  checking,
  refused,
  upToDate,
  asking,
  removing,
  // This state and the next have a server set up and sync switched on, and differ in the report
  // handed to the controller.
  passwordRefused,
  unread
};

// Three spaces (the second open) and the data pane's sync section over a
// ledger on disk, with the general pane's spaces section above it for a
// server set up and off or stopped.
class SpacesAndSyncPage : public GroundedWindow {
 public:
  // The files in the folder are written first, then the objects that read them are made, then the
  // controller gets its report, and the sections come last so that they are built over the
  // finished state.
  explicit SpacesAndSyncPage(SyncPageState state) {
    const std::filesystem::path home(folder_.path().toStdString());
    // The parsed ids are dereferenced without a check, so these literals have to stay well-formed
    // UUIDs.
    const Uuid shop = *Uuid::parse("5E4D3C2B-1A09-4F87-9E65-D4C3B2A19080");
    const Uuid club = *Uuid::parse("6C0D2B9F-1A3E-4F5D-8C7B-9E8D7C6B5A40");
    try {
      SpaceBook::write(home, SpaceList({{LedgerSpace::defaultID(), std::nullopt},
                                        {shop, std::string("Shop")},
                                        {club, std::string("Football club")}},
                                       shop));
    } catch (const std::exception&) {
      // The list stays the standard one.
    }
    // Opened after the write above, so that the book finds the three spaces.
    book_ = std::make_shared<SpaceBook>(home);
    spaces_ = std::make_unique<SpaceBookModel>(book_);
    defaults_ = std::make_unique<UserDefaults>(home / "defaults.json");
    // In these three states no server is saved in the defaults, which is what brings up the
    // server's form.
    const bool form = state == SyncPageState::form || state == SyncPageState::checking ||
                      state == SyncPageState::refused;
    try {
      if (!form) {
        defaults_->setText(SyncServerSetting::kAddressKey,
                           "https://cloud.example.org/dav/tallyfern/");
        defaults_->setText(SyncServerSetting::kUserKey, "ana");
      }
      // The stopped state is left out here: it gets its account-gone report with the sync flag
      // unset.
      if (state == SyncPageState::upToDate || state == SyncPageState::passwordRefused ||
          state == SyncPageState::unread)
        defaults_->setFlag(SyncController::kSyncKey, true);
    } catch (const std::exception&) {
      // The page shows the form instead.
    }
    server_ = std::make_unique<SyncServerSetting>(defaults_.get(), &secrets_);
    sync_ = unstartableSync(*server_, defaults_.get());
    // The states come from reports handed straight to the controller, not from a sync that ran.
    if (state == SyncPageState::stopped)
      sync_->handleReport(CloudSyncReport(CloudSyncReport::AccountGone{}));
    if (state == SyncPageState::upToDate)
      sync_->handleReport(CloudSyncReport(
          CloudSyncReport::UpToDate{std::chrono::system_clock::now() - std::chrono::minutes(5)}));
    if (state == SyncPageState::passwordRefused)
      sync_->handleReport(CloudSyncReport(CloudSyncReport::PasswordRefused{}));
    if (state == SyncPageState::unread)
      sync_->handleReport(CloudSyncReport(CloudSyncReport::Unread{4}));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    form_ = new kit::Form;
    // Made before the sync section so that it comes above it on the form.
    if (state == SyncPageState::off || state == SyncPageState::stopped)
      new SpacesSection(*form_, store_, *spaces_);
    section_ = new SyncSection(*form_, store_, *sync_, *spaces_, server_.get());
    kit::formChrome(form_);
    column->addWidget(form_);
    if (form) {
      // The server's form is asked for in the three form states alone. Each of them gets filled
      // fields, the plain form state included; checking and refused then add their own display on
      // top.
      SyncServerFormRows& rows = *section_->serverForm();
      rows.addressField()->setText(QStringLiteral("https://cloud.example.org/dav/tallyfern/"));
      rows.userField()->setText(QStringLiteral("ana"));
      rows.passwordField()->setText(QStringLiteral("open sesame"));
      rows.passphraseField()->setText(QStringLiteral("walnut harbour lantern"));
      if (state == SyncPageState::checking) rows.showChecking();
      if (state == SyncPageState::refused) rows.showOutcome(SyncServerRefusal::signInRefused);
    }
    // The questions are raised in showEvent, since they are laid over the page and need its size.
    removing_ = state == SyncPageState::removing;
    asking_ = state == SyncPageState::asking;
  }
  // The form goes first, while the objects its sections were given still exist. The controller
  // follows, and then the server setting it was built on.
  ~SpacesAndSyncPage() override {
    delete form_;
    sync_.reset();
    server_.reset();
  }

 protected:
  // The removal's question as the program shows it, laid over the page.
  void showEvent(QShowEvent* event) override {
    GroundedWindow::showEvent(event);
    // A page can be shown more than once; the check keeps a second show from raising a second
    // question.
    if (asking_ && shownAlert() == nullptr) {
      // Choosing to turn sync on is what raises the question. If none comes, laidIn() returns null
      // and no focus is set.
      section_->choose(true);
      if (kit::AlertBox* alert = laidIn(section_->question())) {
        // A zero timer waits until the show event has been handled. With the alert as its context,
        // the call is dropped if the alert is destroyed first.
        QTimer::singleShot(0, alert, [this, alert] {
          // Qt gives keyboard focus within the active window, so the page is activated before the
          // button is focused. The tab reason makes it count as focus from the keyboard.
          QApplication::setActiveWindow(this);
          const auto buttons = alert->findChildren<kit::PillButton*>();
          if (!buttons.isEmpty()) buttons.front()->setFocus(Qt::TabFocusReason);
        });
      }
    }
    // The same guard as for the first sync's question. The cast yields null if the question is not
    // an AlertBox, and laidIn() accepts that.
    if (removing_ && section_->removeQuestion() == nullptr) {
      section_->askToRemoveServer();
      laidIn(qobject_cast<kit::AlertBox*>(section_->removeQuestion()));
    }
  }
  void resizeEvent(QResizeEvent* event) override {
    GroundedWindow::resizeEvent(event);
    // Keeps an open question in place when the page changes size; with none open there is nothing
    // to move.
    if (kit::AlertBox* alert = shownAlert()) placeAlert(*alert, rect());
  }

 private:
  // Finds whichever question is open, looking at the first sync's before the removal's, and
  // returns null when there is neither.
  kit::AlertBox* shownAlert() const {
    if (section_->question() != nullptr) return section_->question();
    return qobject_cast<kit::AlertBox*>(section_->removeQuestion());
  }
  // The alert as the program shows it, laid over the page.
  kit::AlertBox* laidIn(kit::AlertBox* alert) {
    if (alert == nullptr) return nullptr;
    // Turns the alert from a window of its own into a child of the page. Reparenting hides a
    // widget in Qt, so show() has to follow.
    alert->setParent(this);
    alert->setWindowFlags(Qt::Widget);
    alert->show();
    placeAlert(*alert, rect());
    return alert;
  }

 private:
  // Declared first and so destroyed last: the folder remains until the book and the defaults kept
  // in it are gone.
  QTemporaryDir folder_;
  AppEnvironment environment_{AppDatabase::inMemory(), CurrencyCode::eur(), true, std::nullopt};
  CofferStore store_{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr};
  // The initialiser is here for its call: it runs after environment_ and store_ are constructed
  // and before the constructor's body builds sections over the store. It has to stay below both of
  // them.
  bool environmentSet_ = [this] {
    store_.setEnvironment(environment_);
    return true;
  }();
  std::shared_ptr<SpaceBook> book_;
  std::unique_ptr<SpaceBookModel> spaces_;
  std::unique_ptr<UserDefaults> defaults_;
  // Declared before server_, which holds a pointer to it, so the secrets outlive the setting.
  MemorySecretStore secrets_;
  std::unique_ptr<SyncServerSetting> server_;
  std::unique_ptr<SyncController> sync_;
  kit::Form* form_;
  SyncSection* section_;
  bool removing_ = false;
  bool asking_ = false;
};

// The spaces section over the example entered from a new space's welcome:
// no space is the open one, every row offers "Open", and a line says how to
// go back.
class SpacesOverExamplePage : public GroundedWindow {
 public:
  // Writes the space list and the example flag before the store gets its environment and the
  // section is built, so both are in place by then.
  SpacesOverExamplePage() {
    const std::filesystem::path home(folder_.path().toStdString());
    const Uuid work = *Uuid::parse("5E4D3C2B-1A09-4F87-9E65-D4C3B2A19080");
    try {
      SpaceBook::write(home, SpaceList({{LedgerSpace::defaultID(), std::string("Home")},
                                        {work, std::string("Work")}},
                                       work));
      // Shares the try with the list: if writing the list throws, the flag is not set either.
      defaults_.setFlag("exampleLedger", true);
    } catch (const std::exception&) {
      // The page shows the standard list.
    }
    book_ = std::make_shared<SpaceBook>(home);
    spaces_ = std::make_unique<SpaceBookModel>(book_);
    store_.setEnvironment(environment_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    form_ = new kit::Form;
    new SpacesSection(*form_, store_, *spaces_);
    kit::formChrome(form_);
    column->addWidget(form_);
  }
  // The section on the form was given store_ and spaces_, so the form is deleted before they go.
  ~SpacesOverExamplePage() override { delete form_; }

 private:
  QTemporaryDir folder_;
  // Takes its path from folder_ and is pointed to by store_, so it has to stay declared between
  // the two.
  UserDefaults defaults_{std::filesystem::path(folder_.path().toStdString()) / "defaults.json"};
  AppEnvironment environment_{AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt};
  // This store is given the defaults, where the other pages here pass null; that is its way to the
  // example flag.
  CofferStore store_{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     &defaults_};
  std::shared_ptr<SpaceBook> book_;
  std::unique_ptr<SpaceBookModel> spaces_;
  kit::Form* form_;
};

// Each step goes through the ones before it: failed has moved on from the review, typed the word
// and then met the failure.
enum class EraseStep { reviewing, confirming, typed, failed };

// The erase sheet at one of its steps, drawn as its sheet frame shows it.
class EraseScene : public GroundedWindow {
 public:
  explicit EraseScene(EraseStep step) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    sheet_ = new EraseEverythingSheet(model_->store, nullptr);
    column->addWidget(sheet_);
    // One step forward leads from the review to the confirmation, which the three later states
    // share.
    if (step != EraseStep::reviewing) sheet_->goOn();
    if (step == EraseStep::typed || step == EraseStep::failed) {
      // The word is asked for, not spelled out here, so the page follows if it changes.
      sheet_->wordField()->setText(confirmationWord());
    }
    // Nothing is erased for this page; the sheet is simply handed the message.
    if (step == EraseStep::failed) {
      // The app model's sentence for an erase that stopped half-way.
      sheet_->showFailure(
          kit::interfaceText("Not everything could be deleted. Try again to delete the rest."));
    }
  }
  // The sheet was given the model's store, so it is deleted while model_ still exists.
  ~EraseScene() override { delete sheet_; }

 private:
  std::unique_ptr<AppObjectModel> model_ = std::make_unique<AppObjectModel>();
  EraseEverythingSheet* sheet_;
};

}  // namespace

// The factories ignore the language they are handed, because these pages take their interface
// texts from the language already published.
std::vector<GalleryPage> appObjectPages() {
  // Each entry pairs a page's name with a function that builds it on call, so listing the pages
  // creates no window, ledger or folder. Pages do not share a model either: each one constructs
  // its own.
  return {
      {QStringLiteral("example-notice"),
       [](GalleryLanguage) { return std::make_unique<NoticePage>(); }},
      {QStringLiteral("settings-window-general"),
       [](GalleryLanguage) { return std::make_unique<SettingsDesk>(SettingsPane::general); }},
      {QStringLiteral("settings-window-notifications"),
       [](GalleryLanguage) { return std::make_unique<SettingsDesk>(SettingsPane::notifications); }},
      {QStringLiteral("settings-window-data"),
       [](GalleryLanguage) { return std::make_unique<SettingsDesk>(SettingsPane::data); }},
      {QStringLiteral("settings-data-middle"),
       [](GalleryLanguage) { return std::make_unique<SettingsScrolled>(0.5); }},
      {QStringLiteral("settings-data-end"),
       [](GalleryLanguage) { return std::make_unique<SettingsScrolled>(1.0); }},
      {QStringLiteral("settings-spaces-sync"),
       [](GalleryLanguage) { return std::make_unique<SpacesAndSyncPage>(SyncPageState::off); }},
      {QStringLiteral("settings-spaces-over-example"),
       [](GalleryLanguage) { return std::make_unique<SpacesOverExamplePage>(); }},
      {QStringLiteral("settings-spaces-sync-stopped"),
       [](GalleryLanguage) { return std::make_unique<SpacesAndSyncPage>(SyncPageState::stopped); }},
      {QStringLiteral("settings-sync-server-form"),
       [](GalleryLanguage) { return std::make_unique<SpacesAndSyncPage>(SyncPageState::form); }},
      {QStringLiteral("settings-sync-server-checking"),
       [](GalleryLanguage) {
         return std::make_unique<SpacesAndSyncPage>(SyncPageState::checking);
       }},
      {QStringLiteral("settings-sync-server-refused"),
       [](GalleryLanguage) { return std::make_unique<SpacesAndSyncPage>(SyncPageState::refused); }},
      {QStringLiteral("settings-sync-up-to-date"),
       [](GalleryLanguage) {
         return std::make_unique<SpacesAndSyncPage>(SyncPageState::upToDate);
       }},
      {QStringLiteral("settings-sync-password-refused"),
       [](GalleryLanguage) {
         return std::make_unique<SpacesAndSyncPage>(SyncPageState::passwordRefused);
       }},
      {QStringLiteral("settings-sync-unread"),
       [](GalleryLanguage) { return std::make_unique<SpacesAndSyncPage>(SyncPageState::unread); }},
      {QStringLiteral("settings-sync-first-question"),
       [](GalleryLanguage) { return std::make_unique<SpacesAndSyncPage>(SyncPageState::asking); }},
      {QStringLiteral("settings-sync-server-removing"),
       [](GalleryLanguage) {
         return std::make_unique<SpacesAndSyncPage>(SyncPageState::removing);
       }},
      {QStringLiteral("erase-everything-reviewing"),
       [](GalleryLanguage) { return std::make_unique<EraseScene>(EraseStep::reviewing); }},
      {QStringLiteral("erase-everything-confirming"),
       [](GalleryLanguage) { return std::make_unique<EraseScene>(EraseStep::confirming); }},
      {QStringLiteral("erase-everything-typed"),
       [](GalleryLanguage) { return std::make_unique<EraseScene>(EraseStep::typed); }},
      {QStringLiteral("erase-everything-failed"),
       [](GalleryLanguage) { return std::make_unique<EraseScene>(EraseStep::failed); }},
  };
}

}  // namespace coffer::gallery
