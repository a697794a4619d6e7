// The gallery's transactions screen pages: the whole ledger, one account
// with its day balances, a search, the screen before the ledger is open
// and after its rows could not be read. Each page has an app model of its
// own over an in-memory ledger.
#include <QCoreApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/ledger/transactions_view.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/tests/support/failing_repositories.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// Only `loading` leaves the store with no environment. `failed` gives it one whose tags repository
// fails, and the other three read the same seeded rows and differ in the filter or query handed
// over.
enum class ScreenPage { full, oneAccount, searching, loading, failed };

// Three weeks of spending over three accounts.
struct ScreenGalleryModel {
  // Seeds the rows into `environment` but does not hand it to `store`; the scene does that, or
  // holds it back, depending on the page. The clock stands at 15 March 2026, so the dates below
  // keep the same distance from today on every run.
  explicit ScreenGalleryModel(GalleryLanguage language)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    const bool es = language == GalleryLanguage::spanish;
    GalleryLedgerSeed seed(environment);
    card = seed.account(es ? "Cuenta corriente" : "Everyday checking", 180000);
    cash = seed.account(es ? "Efectivo" : "Cash", 20000);
    savings = seed.account(es ? "Ahorro" : "Savings", 500000);
    const Uuid food = seed.category(es ? "Supermercado" : "Groceries", "cart.fill", 2);
    const Uuid fun = seed.category(es ? "Ocio" : "Going out", "gamecontroller.fill", 5);
    const Uuid transport = seed.category(es ? "Transporte" : "Transport", "car", 7);
    const Uuid pay =
        seed.category(es ? "Nómina" : "Salary", "banknote.fill", 3, CategoryKind::income);
    const Uuid market = seed.payee(es ? "Mercado Central" : "Central Market");
    const Uuid cafe = seed.payee("Café Sol");
    const Uuid cinema = seed.payee(es ? "Cine Rex" : "Rex Cinema");
    const Uuid fuel = seed.payee(es ? "Gasolinera Norte" : "North Fuel Station");
    const Uuid work = seed.payee(es ? "Estudio Lumen S.L." : "Lumen Studio Ltd");
    // `spend` takes money going out as a positive number, so 4260 lowers the account and the
    // salary further down is passed as -215000.
    seed.spend(card, food, 4260, {2026, 3, 14}, market, TransactionStatus::pending);
    seed.spend(cash, fun, 350, {2026, 3, 14}, cafe, TransactionStatus::pending);
    seed.spend(card, fun, 1700, {2026, 3, 13}, cinema);
    seed.spend(card, transport, 5400, {2026, 3, 12}, fuel);
    seed.spend(cash, food, 1825, {2026, 3, 12}, market);
    seed.spend(card, pay, -215000, {2026, 3, 10}, work, TransactionStatus::reconciled);
    // A transfer is saved as one transaction with two signed entries: -40000 leaves checking and
    // 40000 enters savings, so they add up to zero.
    seed.save({2026, 3, 10}, std::nullopt, TransactionStatus::cleared,
              {seed.entry(card, -40000, std::nullopt), seed.entry(savings, 40000, std::nullopt)});
    seed.spend(card, food, 2990, {2026, 3, 9}, market);
    seed.spend(cash, fun, 1200, {2026, 3, 8}, cafe);
    seed.spend(card, transport, 4800, {2026, 3, 6}, fuel);
    seed.spend(card, food, 3615, {2026, 3, 5}, market);
    seed.spend(card, fun, 2250, {2026, 3, 3}, cinema);
    // The one row in February, which makes the ledger cross a month boundary.
    seed.spend(card, food, 5120, {2026, 2, 28}, market);
  }

  AppEnvironment environment;
  CofferStore store;
  Navigator navigator;
  Uuid card, cash, savings;
};

class ScreenScene : public GroundedWindow {
 public:
  // The order matters: the environment and any pending filter are in place before the view is
  // built, and the view takes the filter before it loads.
  ScreenScene(GalleryLanguage language, ScreenPage page)
      : model_(std::make_unique<ScreenGalleryModel>(language)) {
    CofferStore& store = model_->store;
    if (page == ScreenPage::failed) {
      // A copy, so only the store sees the failing tags and the model's own environment keeps its
      // working repositories.
      AppEnvironment broken = model_->environment;
      broken.tags = std::make_shared<testing::FailingTags>();
      store.setEnvironment(broken);
    } else if (page != ScreenPage::loading) {
      store.setEnvironment(model_->environment);
      settled(store.reload());
    }
    // Handed over as another screen would: the screen takes it when shown.
    Navigator& navigator = model_->navigator;
    if (page == ScreenPage::oneAccount) {
      TransactionFilter filter;
      filter.accountIDs = {model_->card};
      navigator.setPendingFilter(filter);
    }
    // The query follows the language because the seeded payee does: Mercado Central or Central
    // Market. An empty filter goes with it, so the view is handed one that narrows nothing.
    if (page == ScreenPage::searching) {
      navigator.setPendingFilter(TransactionFilter{});
      navigator.setPendingQuery(language == GalleryLanguage::spanish ? "mercado" : "market");
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    view_ = new TransactionsView(store, navigator, nullptr, this);
    column->addWidget(view_);
    view_->adoptPendingFilter(navigator.pendingFilter());
    if (page != ScreenPage::loading) {
      view_->load();
      // The load finishes through the event loop, so events are run in slices of at most 5 ms
      // until it ends. There is no time limit: a failed load must also clear `isLoading`, or the
      // failed page would never be built.
      while (view_->loader().isLoading()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      }
    }
    view_->refresh();
    if (page == ScreenPage::searching) view_->header()->searchField()->edit()->setFocus();
  }
  // Qt would delete the children in the base destructor, which runs after `model_` is gone.
  // Deleting them here keeps the store and navigator alive for as long as the view.
  ~ScreenScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

 private:
  std::unique_ptr<ScreenGalleryModel> model_;
  TransactionsView* view_;
};

// `page` is captured by value because the builder runs after this function has returned. Each call
// makes a new scene with its own ledger.
GalleryPage screenPage(const char* name, ScreenPage page) {
  return {QString::fromLatin1(name),
          [page](GalleryLanguage l) { return std::make_unique<ScreenScene>(l, page); }};
}

}  // namespace

std::vector<GalleryPage> transactionsViewPages() {
  return {
      screenPage("transactions-full", ScreenPage::full),
      screenPage("transactions-one-account", ScreenPage::oneAccount),
      screenPage("transactions-searching", ScreenPage::searching),
      screenPage("transactions-loading", ScreenPage::loading),
      screenPage("transactions-failed", ScreenPage::failed),
  };
}

}  // namespace coffer::gallery
