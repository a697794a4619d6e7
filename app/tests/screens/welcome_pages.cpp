// The gallery's welcome screen: the first page as the program shows it (no
// sync server set up yet, the restore of a copy offered) and while a new
// ledger is made (with a sync server set up), the server step typed in,
// checking and refused, the bringing page after sync could not start, the
// three steps with values typed, and the account step after a refused
// finish, every value kept, under the alert that says so.
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <future>
#include <memory>
#include <thread>

#include "app/importexport/portable_copy_sheets.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/switch_style.h"
#include "app/model/coffer_store.h"
#include "app/model/sync_controller.h"
#include "app/model/sync_server_setting.h"
#include "app/shell/write_failure_alert.h"
#include "app/welcome/sync_server_form.h"
#include "app/welcome/welcome_view.h"
#include "core/support/app_language.h"
#include "db/access/connection.h"
#include "gallery_scenes.h"
#include "platform/memory_secret_store.h"
#include "platform/user_defaults.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The app model over an empty ledger of its own; not `ready`: still
// loading, as while a new ledger is made.
struct WelcomeGalleryModel {
  explicit WelcomeGalleryModel(bool ready)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    store.setEnvironment(environment);
    store.sessionArea().setIsLoading(!ready);
  }
  AppEnvironment environment;
  CofferStore store;
};

class WelcomePage : public QWidget {
 public:
  // `withSyncServer`: a sync server is set up (one that cannot start here);
  // without one, bringing data sets one up first.
  explicit WelcomePage(GalleryLanguage language, bool withSyncServer = false, bool ready = true)
      : model_(std::make_unique<WelcomeGalleryModel>(ready)) {
    publishLanguage(language == GalleryLanguage::spanish ? AppLanguage::spanish
                                                         : AppLanguage::english);
    kit::sheetBackground(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    defaults_ = std::make_unique<UserDefaults>(
        std::filesystem::path(folder_.filePath(QStringLiteral("defaults.json")).toStdString()));
    if (withSyncServer) {
      try {
        defaults_->setText(SyncServerSetting::kAddressKey, "https://example.org/dav/tallyfern/");
        defaults_->setText(SyncServerSetting::kUserKey, "ana");
      } catch (const std::exception&) {
      }
    }
    server_ = std::make_unique<SyncServerSetting>(defaults_.get(), &secrets_);
    sync_ = unstartableSync(*server_);
    // The restore sheet the program passes.
    CofferStore* store = &model_->store;
    view_ = new WelcomeView(model_->store, sync_.get(), server_.get(), {}, nullptr,
                            [store]() -> QWidget* { return new PortableRestoreSheet(*store); });
    column->addWidget(view_);
  }
  ~WelcomePage() override {
    delete view_;
    sync_.reset();
    server_.reset();
  }
  WelcomeView& view() { return *view_; }
  CofferStore& store() { return model_->store; }
  void waitFor(std::function<bool()> done) { pending_.push_back(std::move(done)); }
  // Once the work waited for is done, the window's alert of a failed write
  // over the page, as the program shows it.
  void alertFailedWrite() { alerting_ = true; }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    for (const auto& done : pending_) {
      while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (alerting_ && alert_ == nullptr) {
      scrim_ = new GalleryScrim(this);
      alert_ = new WriteFailureAlertBox(this);
      alert_->setWindowFlags(Qt::Widget);
      alert_->setMessage(QString::fromStdString(store().writeFailure().value_or("")));
      scrim_->show();
      alert_->show();
      placeFailure();
    }
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (alert_ != nullptr) placeFailure();
  }

 private:
  std::unique_ptr<WelcomeGalleryModel> model_;
  QTemporaryDir folder_;
  std::unique_ptr<UserDefaults> defaults_;
  MemorySecretStore secrets_;
  std::unique_ptr<SyncServerSetting> server_;
  std::unique_ptr<SyncController> sync_;
  void placeFailure() {
    scrim_->setGeometry(rect());
    scrim_->raise();
    placeAlert(*alert_, rect());
  }

  WelcomeView* view_;
  std::vector<std::function<bool()>> pending_;
  bool alerting_ = false;
  GalleryScrim* scrim_ = nullptr;
  WriteFailureAlertBox* alert_ = nullptr;
};

void typeAccount(WelcomeView& view, GalleryLanguage language) {
  view.startButton()->click();
  view.flow().next();
  view.flow().next();
  view.nameField()->setText(galleryText(language, "Everyday account", "Cuenta del día a día"));
  emit view.nameField()->textEdited(view.nameField()->text());
  view.balanceField()->setText(galleryText(language, "1,250.40", "1.250,40"));
}

std::unique_ptr<QWidget> firstPage(GalleryLanguage language) {
  return std::make_unique<WelcomePage>(language);
}

// On an empty home, while the new ledger is made: only "Start" can be
// pressed.
std::unique_ptr<QWidget> firstPageMaking(GalleryLanguage language) {
  return std::make_unique<WelcomePage>(language, true, false);
}

std::unique_ptr<QWidget> bringingFailed(GalleryLanguage language) {
  auto page = std::make_unique<WelcomePage>(language, true);
  page->view().bringButton()->click();
  WelcomeFlow* flow = &page->view().flow();
  page->waitFor([flow] { return !flow->isTurningOn(); });
  return page;
}

enum class ServerStepState { typed, checking, refused };

// Bringing data with no server set up: the server step, typed in.
std::unique_ptr<QWidget> serverStep(GalleryLanguage language, ServerStepState state) {
  auto page = std::make_unique<WelcomePage>(language);
  page->view().bringButton()->click();
  SyncServerFormRows& rows = *page->view().serverForm();
  rows.addressField()->setText(QStringLiteral("https://example.org/dav/tallyfern/"));
  rows.userField()->setText(QStringLiteral("ana"));
  rows.passwordField()->setText(QStringLiteral("open sesame"));
  rows.passphraseField()->setText(QStringLiteral("walnut harbour lantern"));
  if (state == ServerStepState::checking) rows.showChecking();
  if (state == ServerStepState::refused) rows.showOutcome(SyncServerRefusal::ignoresConditions);
  return page;
}

std::unique_ptr<QWidget> currencyStep(GalleryLanguage language) {
  auto page = std::make_unique<WelcomePage>(language);
  page->view().startButton()->click();
  page->view().flow().setCurrency("EUR");
  return page;
}

std::unique_ptr<QWidget> categoriesStep(GalleryLanguage language) {
  auto page = std::make_unique<WelcomePage>(language);
  page->view().startButton()->click();
  page->view().flow().next();
  page->view().categoryToggle(StarterCategory::fuel)->setChecked(false);
  page->view().categoryToggle(StarterCategory::freelance)->setChecked(false);
  return page;
}

std::unique_ptr<QWidget> accountTyping(GalleryLanguage language) {
  auto page = std::make_unique<WelcomePage>(language);
  typeAccount(page->view(), language);
  return page;
}

// "Start" pressed while the write waits for the database: Start and Skip
// are disabled until it ends.
class WorkingWelcomePage : public WelcomePage {
 public:
  explicit WorkingWelcomePage(GalleryLanguage language) : WelcomePage(language) {
    typeAccount(view(), language);
    std::promise<void> holding;
    std::future<void> held = holding.get_future();
    holder_ = std::thread([this, database = store().environment()->database, &holding] {
      database.writer().write([&](Connection&) {
        holding.set_value();
        release_.get_future().wait();
      });
    });
    held.wait();
    view().flow().finish(true);
  }
  ~WorkingWelcomePage() override {
    release_.set_value();
    holder_.join();
  }

 private:
  std::promise<void> release_;
  std::thread holder_;
};

std::unique_ptr<QWidget> accountWorking(GalleryLanguage language) {
  return std::make_unique<WorkingWelcomePage>(language);
}

// The ledger stopped being empty: the start is refused and every value stays.
std::unique_ptr<QWidget> accountFailed(GalleryLanguage language) {
  auto page = std::make_unique<WelcomePage>(language);
  typeAccount(page->view(), language);
  page->store().environment()->accounts->save(
      Account{.id = Uuid::timeOrdered(),
              .name = "Elsewhere",
              .type = AccountType::checking,
              .currency = CurrencyCode::eur(),
              .openingBalance = Money(0, CurrencyCode::eur()),
              .openingDate = CalendarDate{2026, 1, 1}});
  auto finished = std::make_shared<bool>(false);
  page->view().flow().finish(true).then([finished](bool) { *finished = true; });
  page->waitFor([finished] { return *finished; });
  page->alertFailedWrite();
  return page;
}

}  // namespace

std::vector<GalleryPage> welcomePages() {
  return {
      {QStringLiteral("welcome-first"), firstPage},
      {QStringLiteral("welcome-first-making"), firstPageMaking},
      {QStringLiteral("welcome-bringing-failed"), bringingFailed},
      {QStringLiteral("welcome-server"),
       [](GalleryLanguage language) { return serverStep(language, ServerStepState::typed); }},
      {QStringLiteral("welcome-server-checking"),
       [](GalleryLanguage language) { return serverStep(language, ServerStepState::checking); }},
      {QStringLiteral("welcome-server-refused"),
       [](GalleryLanguage language) { return serverStep(language, ServerStepState::refused); }},
      {QStringLiteral("welcome-currency"), currencyStep},
      {QStringLiteral("welcome-categories"), categoriesStep},
      {QStringLiteral("welcome-account-typing"), accountTyping},
      {QStringLiteral("welcome-account-working"), accountWorking},
      {QStringLiteral("welcome-account-failed"), accountFailed},
  };
}

}  // namespace coffer::gallery
