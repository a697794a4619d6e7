// The gallery's pages of the application's own windows: the overview's
// example notice, and the settings window on each of its three tabs (each
// an empty slot until the settings screen plugs in) over the desktop.
#include <QPainter>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/interface_text.h"
#include "app/kit/page_header.h"
#include "app/model/coffer_store.h"
#include "app/overview/example_notice.h"
#include "app/shell/settings_window.h"
#include "db/access/connection.h"
#include "platform/user_defaults.h"
#include "screen_gallery.h"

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
  SettingsWindow* window_;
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
  };
}

}  // namespace coffer::gallery
