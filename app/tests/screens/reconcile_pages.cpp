// The gallery's reconcile sheets over an in-memory ledger: loading; full,
// with a difference left and its category, over past reconciliations, one
// of them undoable; balanced; refused without a statement; nothing left to
// tick; the undo confirmation of the history; and amounts hidden.
#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "app/kit/amount_format.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/reconcile/reconcile_view.h"
#include "app/reconcile/reconciliation_history.h"
#include "app/tests/support/pool_hold.h"
#include "core/accounts/reconciliation_engine.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {
namespace {

// The state decides three things in reconcilePage(): the seed (empty gets no transactions), what
// is set before the page is shown (loading holds the pool, hidden sets the hide flag) and the step
// queued for after loading. loading and empty queue no step; hidden shares the step of full.
enum class ReconcileState { loading, full, balanced, refused, empty, undo, hidden };

class ReconcileScene : public QWidget {
 public:
  explicit ReconcileScene(GalleryLanguage language)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        layers_(this) {
    kit::sheetBackground(this);
    layers_.setHeadedPage(galleryText(language, "Transactions", "Movimientos"));
    layers_.addScrim();
  }
  // The hold is dropped before the pool is waited for, so that held work can run out. The direct
  // children are then deleted here, while store_ still exists: QWidget's own destructor would
  // delete them only after the members are gone, and the sheet was built on that store.
  ~ReconcileScene() override {
    hold_.reset();
    store_.pool().waitForDone();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  void open() {
    store_.setEnvironment(environment_);
    settled(store_.reload());
  }
  void setSheet(ReconcileView* sheet) {
    sheet_ = sheet;
    layers_.setSheet(sheet, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::fixed({620, 740}), 40);
  }
  void hold() { hold_ = std::make_unique<testing::PoolHold>(store_.pool()); }
  // Steps wait in order and run once, in showEvent(). They run after the function that queued them
  // has returned, so they must capture by value.
  void then(std::function<void(ReconcileScene&)> step) { steps_.push_back(std::move(step)); }
  ReconcileView* sheet() const { return sheet_; }
  GallerySheetLayers& layers() { return layers_; }

  AppEnvironment environment_;
  CofferStore store_;

 protected:
  // Waits until both the sheet and its history have loaded, since the queued steps read from both,
  // then runs the steps and lays the layers out again. Clearing the steps keeps a second show from
  // toggling the same row back.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // With the pool held the loads cannot finish, so waiting for them would never end; the loading
    // page leaves here and gets its layout from resizeEvent().
    if (sheet_ == nullptr || hold_) return;
    settleGalleryWork({[this] { return sheet_->hasLoaded() && sheet_->history()->hasLoaded(); }});
    for (auto& step : steps_) step(*this);
    steps_.clear();
    layers_.layOut();
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  GallerySheetLayers layers_;
  ReconcileView* sheet_ = nullptr;
  std::unique_ptr<testing::PoolHold> hold_;
  std::vector<std::function<void(ReconcileScene&)>> steps_;
};

std::unique_ptr<QWidget> reconcilePage(GalleryLanguage language, ReconcileState state) {
  auto scene = std::make_unique<ReconcileScene>(language);
  auto text = [language](const char* english, const char* spanish) {
    return galleryText(language, english, spanish);
  };
  GalleryLedgerSeed seed(scene->environment_);
  const Uuid everyday = seed.account(text("Everyday", "Diario").toStdString().c_str(), 250000);
  const Uuid groceries =
      seed.category(text("Groceries", "Supermercado").toStdString().c_str(), "cart.fill", 2);
  const Uuid rent = seed.category(text("Rent", "Alquiler").toStdString().c_str(), "house.fill", 5);
  const Uuid salary = seed.category(text("Salary", "Nómina").toStdString().c_str(),
                                    "briefcase.fill", 1, CategoryKind::income);
  const Uuid market = seed.payee("Mercado Central");
  const Uuid landlord = seed.payee("Fincas Ribera");
  const Uuid employer = seed.payee("Talleres Norte");
  if (state != ReconcileState::empty) {
    // Two months reconciled already, the second with an adjustment.
    const Uuid january = seed.spend(everyday, rent, 90000, {2026, 1, 3}, landlord);
    const Uuid februaryRent = seed.spend(everyday, rent, 90000, {2026, 2, 3}, landlord);
    const Uuid februaryShop = seed.spend(everyday, groceries, 6420, {2026, 2, 12}, market);
    // January closes with nothing left over: 250000 less the rent of 90000 is the 160000 of the
    // statement, so no adjustment is passed.
    scene->environment_.reconciliations->reconcile(
        Reconciliation{Uuid::timeOrdered(), everyday, {2026, 1, 31}, euros(160000), std::nullopt},
        {january}, std::nullopt);
    const auto adjustment = ReconciliationEngine::adjustment(
        everyday, groceries, euros(-350), {2026, 2, 28}, "Reconciliation adjustment");
    scene->environment_.reconciliations->reconcile(
        Reconciliation{Uuid::timeOrdered(), everyday, {2026, 2, 28}, euros(69230), adjustment->id},
        {februaryRent, februaryShop}, adjustment);
    // Spending is positive in this seed, so the salary goes in as a negative amount. These five
    // March entries are put into no reconciliation; two of them also have pending status.
    seed.spend(everyday, salary, -210000, {2026, 3, 1}, employer);
    seed.spend(everyday, rent, 90000, {2026, 3, 3}, landlord);
    seed.spend(everyday, groceries, 4215, {2026, 3, 7}, market);
    seed.spend(everyday, groceries, 1890, {2026, 3, 11}, market, TransactionStatus::pending);
    seed.spend(everyday, groceries, 2635, {2026, 3, 14}, market, TransactionStatus::pending);
  }
  scene->open();
  // The pool is held after the store has loaded and before the sheet is made. Held sooner, open()
  // would wait for a reload that cannot finish; held later, the sheet's own loading might already
  // be done.
  if (state == ReconcileState::loading) scene->hold();
  const std::vector<Account>& accounts = scene->store_.accounts();
  // The lookup relies on open() having reloaded the ledger: the seeded account must be in the
  // list, as the iterator is dereferenced directly below.
  const auto account = std::find_if(accounts.begin(), accounts.end(),
                                    [&](const Account& one) { return one.id == everyday; });
  auto* sheet = new ReconcileView(scene->store_, *account);
  if (state == ReconcileState::hidden) kit::setHidesAmounts(sheet, true);
  scene->setSheet(sheet);
  switch (state) {
    case ReconcileState::full:
    case ReconcileState::hidden:
      // Index 1 needs at least two rows in pending(), so the step depends on the March entries
      // above and on a finished load.
      scene->then([groceries](ReconcileScene& s) {
        s.sheet()->toggle(s.sheet()->pending()[1].id);
        // 176800 is 325 cents below the 177125 typed for the balanced page with the same row
        // toggled, so the two pages differ by that amount and by the category chosen here.
        s.sheet()->statementField()->setText(
            QString::fromStdString(kit::editableAmountText(Money(176800, CurrencyCode::eur()))));
        s.sheet()->chooseAdjustmentCategory(groceries);
      });
      break;
    case ReconcileState::balanced:
      scene->then([](ReconcileScene& s) {
        s.sheet()->toggle(s.sheet()->pending()[1].id);
        s.sheet()->statementField()->setText(
            QString::fromStdString(kit::editableAmountText(Money(177125, CurrencyCode::eur()))));
      });
      break;
    case ReconcileState::refused:
      scene->then([](ReconcileScene& s) { settled(s.sheet()->finish()); });
      break;
    case ReconcileState::undo:
      // The confirmation that askToUndo() leaves in the history is put over the sheet before it is
      // shown. The null test covers a history in which no summary was undoable.
      scene->then([](ReconcileScene& s) {
        ReconciliationHistory* history = s.sheet()->history();
        for (const ReconciliationSummary& summary : history->history()) {
          if (summary.isUndoable) history->askToUndo(summary);
        }
        if (kit::DestructiveConfirmation* asked = history->confirmation()) {
          s.layers().setOver(asked);
          asked->show();
        }
      });
      break;
    case ReconcileState::loading:
    case ReconcileState::empty:
      break;
  }
  return scene;
}

}  // namespace

std::vector<GalleryPage> reconcilePages() {
  auto page = [](const char* name, ReconcileState state) {
    return GalleryPage{QString::fromLatin1(name), [state](GalleryLanguage language) {
                         return reconcilePage(language, state);
                       }};
  };
  return {
      page("reconcile-loading", ReconcileState::loading),
      page("reconcile-full", ReconcileState::full),
      page("reconcile-balanced", ReconcileState::balanced),
      page("reconcile-refused", ReconcileState::refused),
      page("reconcile-empty", ReconcileState::empty),
      page("reconcile-undo", ReconcileState::undo),
      page("reconcile-hidden", ReconcileState::hidden),
  };
}

}  // namespace coffer::gallery
