// The gallery's payee sheets: the shop browser empty, full and searched;
// the delete sheet reading, failed, unused and used with a shop chosen; the
// payee editor new, editing with printed names and refusing a clash. Each
// page has an app model of its own over an in-memory ledger.
#include <QCoreApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "app/categories/delete_payee_sheet.h"
#include "app/categories/payee_browser.h"
#include "app/categories/payee_editor.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "db/access/coffer_db_error.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The ledger's payees, whose usage read waits until the page goes or fails.
class GalleryPayees final : public PayeeRepository {
 public:
  // waits holds the read at the gate, fails throws a storage failure, and counted answers with
  // fixed numbers without asking the ledger.
  enum class Usage { waits, fails, counted };
  // Members are set up in the order they are declared, so release_ must stay above gate_, which
  // takes its future from it.
  GalleryPayees(std::shared_ptr<PayeeRepository> real, Usage usage)
      : real_(std::move(real)), usage_(usage), gate_(release_.get_future().share()) {}
  ~GalleryPayees() override { release(); }
  // Apart from usage(), the overrides pass straight on to the real repository, so changes made
  // through this object reach the ledger.
  std::vector<Payee> payees() override { return real_->payees(); }
  void save(const Payee& payee) override { real_->save(payee); }
  std::optional<Payee> payee(std::string_view named) override { return real_->payee(named); }
  void mergeAll(const std::vector<Uuid>& ids, const Uuid& into) override {
    real_->mergeAll(ids, into);
  }
  PayeeUsage usage(const Uuid& id) override {
    // Blocks the calling thread until release(). After that the call falls through to the real
    // repository at the end, and later calls no longer wait.
    if (usage_ == Usage::waits) gate_.wait();
    if (usage_ == Usage::fails) throw CofferDBError(CofferDBErrorCases::StorageFailure{});
    if (usage_ == Usage::counted) return PayeeUsage{.transactions = 12, .schedules = 1, .rules = 0};
    return real_->usage(id);
  }
  void merge(const Uuid& id, const Uuid& into) override { real_->merge(id, into); }
  void deletePayee(const Uuid& id, const std::optional<Uuid>& replacement) override {
    real_->deletePayee(id, replacement);
  }
  std::vector<PayeeAlias> aliases() override { return real_->aliases(); }
  void saveAlias(const PayeeAlias& alias) override { real_->saveAlias(alias); }
  void removeAlias(std::string_view text) override { real_->removeAlias(text); }
  void deleteAlias(const Uuid& id) override { real_->deleteAlias(id); }
  // Runs from the scene's destructor and again from this object's own. Setting a promise twice
  // throws, so the flag lets only the first call through.
  void release() {
    if (!released_) {
      released_ = true;
      release_.set_value();
    }
  }

 private:
  std::shared_ptr<PayeeRepository> real_;
  Usage usage_;
  std::promise<void> release_;
  std::shared_future<void> gate_;
  bool released_ = false;
};

// The window dimmed under one sheet, owning the app model the sheet reads.
class PayeeScene : public QWidget {
 public:
  PayeeScene(GalleryLanguage language, bool withPayees)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        layers_(this) {
    kit::sheetBackground(this);
    // The pages pick payees by index in the order the ledger returns them, so adding or renaming
    // one here can change which payee a page shows.
    if (withPayees) {
      for (const char* name : {"Bakery Ortiz", "Café Luna", "Corner Shop", "Mercado Central",
                               "Panadería Sol", "Pharmacy 24h", "Station Kiosk"}) {
        const Payee payee{Uuid::timeOrdered(), name, std::nullopt};
        environment_.payees->save(payee);
      }
    }
    store_.setEnvironment(environment_);
    // Copies the saved payees into the store, where payee() looks them up.
    publish();
    layers_.setHeadedPage(galleryText(language, "Payees", "Beneficiarios"));
    layers_.addScrim();
  }
  // The order matters. The gate opens first, because waitForDone has no time limit and would never
  // return while a task stood at it. The sheets go next, while the store they refer to still
  // exists; left to QWidget's destructor, they would be deleted after the members. The wait comes
  // last, so that no pool task still runs when store_ goes.
  ~PayeeScene() override {
    if (held_) held_->release();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    store_.pool().waitForDone();
  }

  CofferStore& store() { return store_; }
  AppEnvironment& environment() { return environment_; }
  // at() checks the index, so asking the scene without payees throws instead of reading past the
  // end.
  const Payee& payee(std::size_t index) const { return store_.payees().at(index); }
  // Must be called again after a change written straight to the repository, as the store's lists
  // are not refreshed by the save itself here.
  void publish() {
    store_.categoriesArea().setPayees(environment_.payees->payees());
    store_.categoriesArea().setPayeeAliases(environment_.payees->aliases());
  }
  // Replaces the payees in a copy of the environment, so the store sees the wrapper while
  // environment_ keeps the real repository. Call it before a sheet reads its usage.
  void holdUsage(GalleryPayees::Usage usage) {
    held_ = std::make_shared<GalleryPayees>(environment_.payees, usage);
    AppEnvironment environment = environment_;
    environment.payees = held_;
    store_.setEnvironment(environment);
  }
  void setSheet(QWidget* content) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::full,
                     GallerySheetLayers::hinted({460, 500}, 700), 60);
  }
  // Registers work the page should wait for. The waiting happens in showEvent, so this has to be
  // called before the scene is shown.
  void settleOn(QFuture<void> work) {
    pending_.push_back([work] { return work.isFinished(); });
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    settleGalleryWork(pending_);
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  AppEnvironment environment_;
  CofferStore store_;
  std::shared_ptr<GalleryPayees> held_;
  GallerySheetLayers layers_;
  std::vector<std::function<bool()>> pending_;
};

// One value for each page; payeePage builds the scene that belongs to it.
enum class PayeeState {
  browserEmpty,
  browserFull,
  browserSearch,
  deleteReading,
  deleteFailed,
  deleteUnused,
  deleteUsed,
  editorNew,
  editorEdit,
  editorClash,
};

std::unique_ptr<QWidget> payeePage(GalleryLanguage language, PayeeState state) {
  // Only the empty browser starts without payees. The other states may therefore use indexes up to
  // 6.
  auto scene = std::make_unique<PayeeScene>(language, state != PayeeState::browserEmpty);
  CofferStore& store = scene->store();
  switch (state) {
    case PayeeState::browserEmpty:
      scene->setSheet(new PayeeBrowser(store, std::nullopt, std::nullopt, [](const Uuid&) {}));
      break;
    case PayeeState::browserFull:
      scene->setSheet(
          new PayeeBrowser(store, scene->payee(1).id, scene->payee(3).id, [](const Uuid&) {}));
      break;
    case PayeeState::browserSearch: {
      auto* browser = new PayeeBrowser(store, scene->payee(1).id, std::nullopt, [](const Uuid&) {});
      // Lower-case letters found in just one of the saved names, "Café Luna", and stopping before
      // its accent.
      browser->searchField()->setText(QStringLiteral("caf"));
      scene->setSheet(browser);
      break;
    }
    case PayeeState::deleteReading:
    case PayeeState::deleteFailed: {
      const Payee shown = scene->payee(2);
      // Done before the sheet exists, so that its read already meets the wrapper.
      scene->holdUsage(state == PayeeState::deleteReading ? GalleryPayees::Usage::waits
                                                          : GalleryPayees::Usage::fails);
      auto* sheet = new DeletePayeeSheet(store, shown, [] {});
      QFuture<void> read = sheet->readUsage();
      // Only the failing read is waited for. The other one stands at the gate until the scene is
      // destroyed, so it can't be registered as work to settle.
      if (state == PayeeState::deleteFailed) scene->settleOn(read);
      scene->setSheet(sheet);
      break;
    }
    case PayeeState::deleteUnused:
    case PayeeState::deleteUsed: {
      const Payee shown = scene->payee(2);
      // The unused state keeps the real repository, where this scene has saved payees and nothing
      // that uses them. The used state reports 12 transactions and 1 schedule.
      if (state == PayeeState::deleteUsed) scene->holdUsage(GalleryPayees::Usage::counted);
      auto* sheet = new DeletePayeeSheet(store, shown, [] {});
      if (state == PayeeState::deleteUsed) {
        // The replacement is payee 1, not payee 2, which is the one being deleted.
        sheet->setReplacement(scene->payee(1).id);
      }
      scene->settleOn(sheet->readUsage());
      scene->setSheet(sheet);
      break;
    }
    case PayeeState::editorNew: {
      // This payee has a new id and an empty name and is not saved in the ledger. The name is then
      // put into the field, as if typed.
      auto* editor =
          new PayeeEditor(store, Payee{Uuid::timeOrdered(), std::string(), std::nullopt}, {});
      editor->nameField()->setText(galleryText(language, "Garden Centre", "Vivero Flores"));
      scene->setSheet(editor);
      break;
    }
    case PayeeState::editorEdit: {
      // A copy, so it stays valid when publish() below replaces the store's list.
      const Payee shown = scene->payee(3);
      for (const char* printed : {"MERCADO CENTRAL 0412", "MCDO CENTRAL SL"}) {
        scene->environment().payees->saveAlias(PayeeAlias{Uuid::timeOrdered(), printed, shown.id});
      }
      // The printed names were saved to the ledger only, so the store needs them published before
      // the editor is built on it.
      scene->publish();
      scene->setSheet(new PayeeEditor(store, shown, {}));
      break;
    }
    case PayeeState::editorClash: {
      auto* editor = new PayeeEditor(store, scene->payee(2), {});
      // Differs from "Café Luna" only in capitals and the accent, and the payee being edited is
      // another one, so this tries a clash that isn't letter for letter.
      editor->nameField()->setText(QStringLiteral("cafe luna"));
      // The save is registered as work to settle, so the page is shown with its result and not
      // halfway through.
      scene->settleOn(editor->save());
      scene->setSheet(editor);
      break;
    }
  }
  return scene;
}

// The state is captured by value, so the function can still be called after this one has returned.
GalleryPage payeeGalleryPage(const char* name, PayeeState state) {
  return {QString::fromLatin1(name),
          [state](GalleryLanguage language) { return payeePage(language, state); }};
}

}  // namespace

std::vector<GalleryPage> payeePages() {
  return {
      payeeGalleryPage("payee-browser-empty", PayeeState::browserEmpty),
      payeeGalleryPage("payee-browser-full", PayeeState::browserFull),
      payeeGalleryPage("payee-browser-search", PayeeState::browserSearch),
      payeeGalleryPage("delete-payee-reading", PayeeState::deleteReading),
      payeeGalleryPage("delete-payee-failed", PayeeState::deleteFailed),
      payeeGalleryPage("delete-payee-unused", PayeeState::deleteUnused),
      payeeGalleryPage("delete-payee-used", PayeeState::deleteUsed),
      payeeGalleryPage("payee-editor-new", PayeeState::editorNew),
      payeeGalleryPage("payee-editor-edit", PayeeState::editorEdit),
      payeeGalleryPage("payee-editor-clash", PayeeState::editorClash),
  };
}

}  // namespace coffer::gallery
