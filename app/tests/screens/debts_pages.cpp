// The gallery's debts pages: the debts page loading, failed, empty and
// full (debts in two currencies, so two payoff plans); a debt's page with
// and without terms; the terms editor with a missing field; and the payment
// sheet with its proposal. Each page has an app model of its own over an
// in-memory ledger.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <memory>

#include "app/debts/debt_detail_view.h"
#include "app/debts/debt_payment_sheet.h"
#include "app/debts/debt_terms_editor.h"
#include "app/debts/debts_view.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/tests/support/pool_hold.h"
#include "core/dates/clock.h"
#include "db/access/connection.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The app model over a ledger of its own, with a household's debts.
struct DebtsGalleryModel {
  // The store receives the environment while the ledger is still empty, which is why fill has to
  // end with a load.
  DebtsGalleryModel()
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    store.setEnvironment(environment);
  }

  // Saves an account that stands for a debt and returns its identifier. The opening balance is
  // signed and in minor units, with what is owed below zero: -1240000 in EUR is a debt of
  // 12,400.00 euros. The account and its balance take the same currency code, so they cannot
  // disagree.
  Uuid debt(const char* name, AccountType type, const char* currency, std::int64_t opening) {
    Account made{.id = Uuid::timeOrdered(),
                 .name = name,
                 .type = std::move(type),
                 .currency = CurrencyCode(currency),
                 .openingBalance = Money(opening, CurrencyCode(currency)),
                 .openingDate = CalendarDate{2026, 1, 1}};
    environment.accounts->save(made);
    return made.id;
  }

  // Accounts and the interest category are saved before the terms that name them, and the store is
  // reloaded last so that it sees them all. Without terms the accounts are still made, and car and
  // interest are still set.
  void fill(GalleryLanguage language, bool withTerms = true) {
    const bool spanish = language == GalleryLanguage::spanish;
    GalleryLedgerSeed seed(environment);
    seed.account(spanish ? "Cuenta corriente" : "Everyday");
    interest = seed.category(spanish ? "Intereses bancarios" : "Bank interest", "percent", 4);
    car = debt(spanish ? "Préstamo del coche" : "Car loan", AccountType::loan, "EUR", -1240000);
    const Uuid card =
        debt(spanish ? "Tarjeta" : "Credit card", AccountType::creditCard, "EUR", -185000);
    const Uuid studies =
        debt(spanish ? "Préstamo de estudios" : "Student loan", AccountType::loan, "USD", -820000);
    // A card with nothing owed. Its identifier is dropped because no terms are saved for it.
    debt(spanish ? "Tarjeta antigua" : "Old card", AccountType::creditCard, "EUR", 0);
    if (withTerms) {
      // The money in each set of terms is in its account's own currency: 250.00 euros for the car,
      // 150.00 dollars for the studies.
      environment.debts.saveTerms({car, 52500, Money(25000, CurrencyCode::eur()), 5, interest});
      environment.debts.saveTerms({card, 189000, Money(9000, CurrencyCode::eur()), 20, interest});
      environment.debts.saveTerms({studies, 41000, Money(15000, CurrencyCode("USD")), 1, interest});
    }
    load();
  }
  // The reload is settled before returning, so callers can read the store's balances straight
  // afterwards.
  void load() { settled(store.reload()); }

  AppEnvironment environment;
  CofferStore store;
  Uuid car;
  Uuid interest;
};

// A grounded page that owns its app model; its widgets go first.
class DebtsGalleryPage : public GroundedWindow {
 public:
  DebtsGalleryPage() : model_(std::make_unique<DebtsGalleryModel>()) {}
  // Three steps in a fixed order, all before model_ is destroyed: the widgets that read the store
  // go, the held reads are released, and the pool runs dry.
  ~DebtsGalleryPage() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // Released before the wait below, which could not end while reads were still held back.
    hold_.reset();
    // No read may still be running on the pool when the store and ledger are destroyed.
    model_->store.pool().waitForDone();
  }
  DebtsGalleryModel& model() { return *model_; }
  // Takes the load to run when the page is shown. A second call replaces the first, which the
  // detail sheet uses to put its own load after the page's.
  void awaitLoad(std::function<QFuture<void>()> load) { load_ = std::move(load); }
  // The app model's reads wait until the page is gone: it is drawn loading.
  void holdReads() { hold_ = std::make_unique<testing::PoolHold>(model_->store.pool()); }

 protected:
  // Without a load the page is drawn as it stands, which is how the loading state is shown.
  // Otherwise the load is settled first, and one round of events then delivers what it left
  // queued.
  void showEvent(QShowEvent* event) override {
    GroundedWindow::showEvent(event);
    if (!load_) return;
    settled(load_());
    QCoreApplication::processEvents();
  }

 private:
  std::unique_ptr<DebtsGalleryModel> model_;
  std::function<QFuture<void>()> load_;
  std::unique_ptr<testing::PoolHold> hold_;
};

enum class DebtsPageState { loading, failed, empty, full };

std::unique_ptr<QWidget> debtsScreenPage(GalleryLanguage language, DebtsPageState state) {
  auto page = std::make_unique<DebtsGalleryPage>();
  DebtsGalleryModel& model = page->model();
  if (state == DebtsPageState::full) model.fill(language);
  // Both states start from an empty ledger. They part at the end of the function, where loading
  // holds the reads back and empty waits for the view's load.
  if (state == DebtsPageState::empty || state == DebtsPageState::loading) model.load();
  if (state == DebtsPageState::failed) {
    // The store loads while the table still exists; the table is dropped after that, so it is the
    // view's own load that fails. The ledger belongs to this page alone, and no other page loses
    // its terms.
    model.load();
    model.environment.database.writer().write(
        [](Connection& db) { db.exec("DROP TABLE debtTerms"); });
  }
  auto* view = new DebtsView(model.store);
  kit::setScreenPresentation(view, kit::ScreenPresentation::place);
  if (state == DebtsPageState::full) view->setExtra(CurrencyCode::eur(), "150");
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(0, 16, 0, 0);
  column->addWidget(view);
  // The hold is taken last, because the reload in model.load() had to finish first. No load is
  // awaited in this state, as one whose reads are held would never settle.
  if (state == DebtsPageState::loading) {
    page->holdReads();
  } else {
    page->awaitLoad([view] { return view->load(); });
  }
  return page;
}

// The debts page dimmed behind one sheet.
class DebtSheetScene : public DebtsGalleryPage {
 public:
  // The ledger is filled before the view is built over its store. The view is a child of the
  // scene, so the base destructor deletes it before the model.
  DebtSheetScene(GalleryLanguage language, bool withTerms) : layers_(this) {
    model().fill(language, withTerms);
    view_ = new DebtsView(model().store, this);
    kit::setScreenPresentation(view_, kit::ScreenPresentation::place);
    layers_.setPage(view_);
    layers_.addScrim();
    awaitLoad([view = view_] { return view->load(); });
  }
  DebtsView* view() const { return view_; }
  void setSheet(QWidget* content, QSize minimum) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::hinted(minimum, 760), 40);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  GallerySheetLayers layers_;
  DebtsView* view_;
};

enum class DebtSheetState { detail, detailNoTerms, editor, editorMissing, payment };

std::unique_ptr<QWidget> debtSheetPage(GalleryLanguage language, DebtSheetState state) {
  // These two states leave the car without terms, so the detail sheet and the editor are opened
  // with none.
  auto scene = std::make_unique<DebtSheetScene>(
      language, state != DebtSheetState::detailNoTerms && state != DebtSheetState::editorMissing);
  DebtsGalleryModel& model = scene->model();
  CofferStore& store = model.store;
  std::optional<AccountBalance> car;
  // The payment and editor cases dereference car without a check. They count on fill having saved
  // the car's account and reloaded the store.
  for (const AccountBalance& each : store.balances())
    if (each.account.id == model.car) car = each;
  const std::vector<DebtTerms> all = model.environment.debts.allTerms();
  std::optional<DebtTerms> terms;
  for (const DebtTerms& each : all)
    if (each.accountID == model.car) terms = each;
  switch (state) {
    case DebtSheetState::detail:
    case DebtSheetState::detailNoTerms: {
      auto* detail = new DebtDetailView(store, model.car);
      // The page behind read too, then the sheet.
      scene->awaitLoad([detail, page = scene->view()] {
        settled(page->load());
        return detail->load();
      });
      scene->setSheet(detail, {520, 620});
      break;
    }
    case DebtSheetState::editor:
    case DebtSheetState::editorMissing: {
      auto* editor = new DebtTermsEditor(store, car->account, terms);
      scene->setSheet(editor, {440, 380});
      if (state == DebtSheetState::editorMissing) {
        // The category is cleared and the save tried at once, which leaves the editor showing the
        // missing field.
        editor->setCategoryID(std::nullopt);
        editor->save();
      }
      break;
    }
    case DebtSheetState::payment: {
      // The sign is turned because a debt's balance is negative and the projection takes the
      // amount owed. No transaction touches the car loan, so its balance is still -1240000 and the
      // projection starts from 1240000, on the store's fixed 15 March 2026.
      const std::optional<Amortization> schedule =
          terms
              ? std::optional<Amortization>(Amortization::project(
                    Money(-car->current.minorUnits, car->current.currency), *terms, store.today()))
              : std::nullopt;
      scene->setSheet(new DebtPaymentSheet(store, model.car, schedule), {420, 380});
      break;
    }
  }
  return scene;
}

}  // namespace

// The two helpers turn a name and a state into a gallery entry. The state is copied into the inner
// lambda, which outlives this call.
std::vector<GalleryPage> debtsPages() {
  const auto screen = [](const char* name, DebtsPageState state) {
    return GalleryPage{QString::fromUtf8(name), [state](GalleryLanguage language) {
                         return debtsScreenPage(language, state);
                       }};
  };
  const auto sheet = [](const char* name, DebtSheetState state) {
    return GalleryPage{QString::fromUtf8(name), [state](GalleryLanguage language) {
                         return debtSheetPage(language, state);
                       }};
  };
  return {screen("debts-loading", DebtsPageState::loading),
          screen("debts-failed", DebtsPageState::failed),
          screen("debts-empty", DebtsPageState::empty),
          screen("debts-full", DebtsPageState::full),
          sheet("debt-detail", DebtSheetState::detail),
          sheet("debt-detail-no-terms", DebtSheetState::detailNoTerms),
          sheet("debt-terms-editor", DebtSheetState::editor),
          sheet("debt-terms-editor-missing", DebtSheetState::editorMissing),
          sheet("debt-payment-sheet", DebtSheetState::payment)};
}

}  // namespace coffer::gallery
