// The gallery's main window content in each of its faces: the failure
// screen (in general, with no keyring running and with a new ledger that
// could not be made, the last two offering Try again), the
// blank page while loading (and with the word that the keyring keeps it
// waiting), the welcome screen of a fresh
// ledger and the shell (on the Library).
#include <QMainWindow>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "app/importexport/portable_copy_sheets.h"
#include "app/kit/feedback.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/model/sync_controller.h"
#include "app/model/sync_server_setting.h"
#include "app/shell/hosted_views.h"
#include "app/shell/lock_gate.h"
#include "app/shell/root_view.h"
#include "app/shell/window_place_pages.h"
#include "app/shell/write_failure_alert.h"
#include "core/support/app_language.h"
#include "db/access/connection.h"
#include "gallery_scenes.h"
#include "platform/memory_secret_store.h"
#include "platform/user_defaults.h"
#include "screen_gallery.h"
#include "services/settings/amount_privacy.h"

namespace coffer::gallery {

namespace root_view_pages {
namespace {

using Face = RootView::Face;

// A main window over an empty ledger of its own whose flags choose `face`,
// with the lock off.
class RootWindow final : public QMainWindow {
 public:
  RootWindow(GalleryLanguage language, Face face, LoadFailure failure, bool waitingForKeyring)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        scope_(store_.clock()) {
    publishLanguage(language == GalleryLanguage::spanish ? AppLanguage::spanish
                                                         : AppLanguage::english);
    store_.setEnvironment(environment_);
    if (face == Face::failure) store_.sessionArea().setLoadFailure(failure);
    store_.sessionArea().setDidFailToLoad(face == Face::failure);
    store_.sessionArea().setIsLoading(face == Face::blank);
    store_.sessionArea().setIsWaitingForKeyring(waitingForKeyring);
    store_.sessionArea().setIsFresh(face == Face::welcome);
    defaults_ = std::make_unique<UserDefaults>(std::filesystem::path(folder_.path().toStdString()) /
                                               "defaults.json");
    lock_ = std::make_unique<AppLock>(*defaults_);
    gate_ = std::make_unique<LockGate>(*lock_, std::make_shared<PamAuthenticator>());
    privacy_ = std::make_unique<AmountPrivacy>(*defaults_);
    alerts_ = std::make_unique<WriteFailureAlerts>(store_, feedback_);
    windowPlacePages(pages_, {lock_.get(), privacy_.get()});
    addHostedViews(views_);
    navigator_.go(Destination::more);
    WindowObjects objects{.store = &store_, .navigator = &navigator_, .privacy = privacy_.get()};
    // What the program hands the welcome screen: sync with the server
    // setting (none set up yet) and the restore sheet.
    server_ = std::make_unique<SyncServerSetting>(defaults_.get(), &secrets_);
    sync_ = unstartableSync(*server_);
    RootView::Window window;
    window.sync = sync_.get();
    window.syncServer = server_.get();
    window.restoreSheet = [this]() -> QWidget* { return new PortableRestoreSheet(store_); };
    root_ = new RootView(objects, scope_, pages_, views_, *gate_, *alerts_, std::move(window));
    setCentralWidget(root_);
  }
  // The content goes before the models it stands on.
  ~RootWindow() override {
    delete takeCentralWidget();
    sync_.reset();
    server_.reset();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMainWindow::showEvent(event);
    if (root_->shell() != nullptr) root_->shell()->settleMotion();
  }

 private:
  QTemporaryDir folder_;
  AppEnvironment environment_;
  CofferStore store_;
  BudgetScope scope_;
  Navigator navigator_;
  std::unique_ptr<UserDefaults> defaults_;
  std::unique_ptr<AppLock> lock_;
  std::unique_ptr<LockGate> gate_;
  std::unique_ptr<AmountPrivacy> privacy_;
  kit::NoFeedbackSink feedback_;
  std::unique_ptr<WriteFailureAlerts> alerts_;
  MemorySecretStore secrets_;
  std::unique_ptr<SyncServerSetting> server_;
  std::unique_ptr<SyncController> sync_;
  PlacePages pages_;
  SheetViews views_;
  RootView* root_;
};

GalleryPage facePage(const char* name, Face face, LoadFailure failure = LoadFailure::other,
                     bool waitingForKeyring = false) {
  return {
      QString::fromUtf8(name), [face, failure, waitingForKeyring](GalleryLanguage language) {
        return std::unique_ptr<QWidget>(new RootWindow(language, face, failure, waitingForKeyring));
      }};
}

}  // namespace
}  // namespace root_view_pages

std::vector<GalleryPage> rootViewPages() {
  using namespace root_view_pages;
  return {
      facePage("root-failure", Face::failure),
      facePage("root-failure-no-keyring", Face::failure, LoadFailure::noKeyring),
      facePage("root-failure-not-made", Face::failure, LoadFailure::couldNotMake),
      facePage("root-blank", Face::blank),
      facePage("root-waiting-for-keyring", Face::blank, LoadFailure::other, true),
      facePage("root-welcome", Face::welcome),
      facePage("root-shell", Face::shell),
  };
}

}  // namespace coffer::gallery
