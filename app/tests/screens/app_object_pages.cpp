// The gallery's pages of the application's own windows: the overview's
// example notice, the settings window on each of its three tabs over the
// desktop, the settings screen scrolled to its lower sections, and the
// sheet that erases everything at each of its steps.
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/interface_text.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/model/backup_schedule.h"
#include "app/model/coffer_store.h"
#include "app/model/rate_fetch_setting.h"
#include "app/overview/example_notice.h"
#include "app/settings/erase_everything_section.h"
#include "app/settings/settings_view.h"
#include "app/shell/settings_window.h"
#include "db/access/connection.h"
#include "platform/user_defaults.h"
#include "screen_gallery.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/app_lock.h"
#include "services/settings/interface_settings.h"
#include "services/settings/reminder_settings.h"

namespace coffer::gallery {

namespace {

// An app model over an empty in-memory ledger, and defaults never written.
struct AppObjectModel {
  AppObjectModel()
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    store.setEnvironment(environment);
  }
  AppEnvironment environment;
  CofferStore store;
  UserDefaults defaults{std::filesystem::path("/nonexistent/tallyfern-gallery/defaults.json")};
};

// The app's settings objects over defaults never written; the language and
// tone the gallery published stay published.
struct GallerySettings {
  explicit GallerySettings(UserDefaults& defaults)
      : published(publishedLanguage()),
        tone(publishedDarkTone()),
        reminders(defaults, nullptr),
        privacy(defaults),
        lock(defaults),
        rateFetch(defaults),
        language(defaults),
        appearance(defaults),
        backups(defaults, AppPlaces{}) {
    publishLanguage(published);
    publishDarkTone(tone);
  }
  SettingsViewObjects objects(CofferStore& store) {
    SettingsViewObjects made{&store, &reminders, &privacy,  &backups,
                             &lock,  &rateFetch, &language, &appearance};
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
    body->addStretch(1);
    column->addLayout(body, 1);
  }

 private:
  std::unique_ptr<AppObjectModel> model_ = std::make_unique<AppObjectModel>();
};

// The window at its default size on a plain desktop.
class SettingsDesk : public QWidget {
 public:
  explicit SettingsDesk(SettingsPane pane) {
    try {
      model_->defaults.setText("settingsPane", settingsPaneText(pane));
    } catch (const UserDefaultsError&) {
      // Never written: the value holds in memory.
    }
    SettingsWindowObjects objects;
    objects.store = &model_->store;
    objects.defaults = &model_->defaults;
    objects.screen = [this](const SettingsScreenObjects& made) -> QWidget* {
      return new SettingsView(*made.store, settings_->objects(*made.store), made.pane);
    };
    window_ = new SettingsWindow(objects, this);
    window_->setWindowFlags(Qt::Widget);
    window_->setGeometry(300, 110, SettingsWindow::kDefaultWidth, SettingsWindow::kDefaultHeight);
  }
  ~SettingsDesk() override { delete window_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), QColor(0x6b, 0x72, 0x80));
  }

 private:
  std::unique_ptr<AppObjectModel> model_ = std::make_unique<AppObjectModel>();
  std::unique_ptr<GallerySettings> settings_ = std::make_unique<GallerySettings>(model_->defaults);
  SettingsWindow* window_;
};

// The whole settings screen, scrolled down to the lower sections of a tab.
class SettingsScrolled : public GroundedWindow {
 public:
  explicit SettingsScrolled(double fraction) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    view_ = new SettingsView(model_->store, settings_->objects(model_->store), SettingsPane::data);
    kit::setScreenPresentation(view_, kit::ScreenPresentation::place);
    column->addWidget(view_);
    fraction_ = fraction;
  }
  ~SettingsScrolled() override { delete view_; }

 protected:
  void showEvent(QShowEvent* event) override {
    GroundedWindow::showEvent(event);
    view_->widget()->adjustSize();
    QScrollBar* bar = view_->verticalScrollBar();
    bar->setValue(static_cast<int>(bar->maximum() * fraction_));
  }

 private:
  std::unique_ptr<AppObjectModel> model_ = std::make_unique<AppObjectModel>();
  std::unique_ptr<GallerySettings> settings_ = std::make_unique<GallerySettings>(model_->defaults);
  SettingsView* view_;
  double fraction_ = 1.0;
};

enum class EraseStep { reviewing, confirming, typed, failed };

// The erase sheet at one of its steps, drawn as its sheet frame shows it.
class EraseScene : public GroundedWindow {
 public:
  explicit EraseScene(EraseStep step) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    sheet_ = new EraseEverythingSheet(model_->store, nullptr);
    column->addWidget(sheet_);
    if (step != EraseStep::reviewing) sheet_->goOn();
    if (step == EraseStep::typed || step == EraseStep::failed) {
      sheet_->wordField()->setText(confirmationWord());
    }
    if (step == EraseStep::failed) {
      // The app model's sentence for an erase that stopped half-way.
      sheet_->showFailure(
          kit::interfaceText("Not everything could be deleted. Try again to delete the rest."));
    }
  }
  ~EraseScene() override { delete sheet_; }

 private:
  std::unique_ptr<AppObjectModel> model_ = std::make_unique<AppObjectModel>();
  EraseEverythingSheet* sheet_;
};

}  // namespace

std::vector<GalleryPage> appObjectPages() {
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
