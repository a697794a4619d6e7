// The gallery's pages of the overview place over a small ledger of its own:
// as it opens, and while it is being customised with the piece catalogue
// beside the panel.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/overview_view.h"
#include "core/dates/clock.h"
#include "db/access/app_database.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace overview_page_pages {
namespace {

// Both accounts open on 1 January 2025 with 2'500.00 euros, well before the first spending in
// March 2026.
Account account(const QString& name, AccountType type) {
  return Account{.id = Uuid::timeOrdered(),
                 .name = name.toStdString(),
                 .type = type,
                 .currency = CurrencyCode::eur(),
                 .openingBalance = Money(250000, CurrencyCode::eur()),
                 .openingDate = CalendarDate{2025, 1, 1}};
}

// Runs the real path from database to screen: rows are saved in an in-memory database, the store
// reloads from it, and the view then loads its own figures. The constructor returns once those
// figures are in.
class OverviewScene : public GroundedWindow {
 public:
  OverviewScene(GalleryLanguage language, bool customising)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    const Account checking =
        account(galleryText(language, "Everyday", "Diario"), AccountType::checking);
    environment_.accounts->save(checking);
    environment_.accounts->save(
        account(galleryText(language, "Savings", "Ahorro"), AccountType::savings));
    Category food;
    food.id = Uuid::timeOrdered();
    food.name = galleryText(language, "Groceries", "Súper").toStdString();
    food.kind = CategoryKind::expense;
    environment_.categories->save(food);
    // Twelve days of spending, 1 to 12 March, growing by 3.10 euros a day from 18.50 to 52.60. The
    // two entries of a transaction cancel out (-18.50 and 18.50), and only the second carries the
    // category.
    for (int i = 0; i < 12; ++i) {
      LedgerTransaction spent;
      spent.id = Uuid::timeOrdered();
      spent.date = CalendarDate{2026, 3, 1 + i};
      spent.status = TransactionStatus::cleared;
      spent.entries = {Entry{.id = Uuid::timeOrdered(),
                             .accountID = checking.id,
                             .amount = Money(-1850 - 310 * i, CurrencyCode::eur())},
                       Entry{.id = Uuid::timeOrdered(),
                             .accountID = checking.id,
                             .categoryID = food.id,
                             .amount = Money(1850 + 310 * i, CurrencyCode::eur())}};
      environment_.transactions->save(spent);
    }
    // Comes after the saves, so that the reload below finds the accounts, the category and the
    // spending.
    store_.setEnvironment(environment_);
    spin([&] { return store_.reload(); });
    // Created without a parent; adding it to the layout below makes it a child of this window, so
    // page_ does not own it.
    page_ = new OverviewView(store_, navigator_, nullptr);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
    while (!page_->figures().isLoaded) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Done after the wait, so customising starts on a panel that already has its figures.
    if (customising) page_->model().setEditing(true);
  }

 private:
  template <class Start>
  static void spin(Start start) {
    // Handles events while it waits, so work that reports back to this thread can finish. It has
    // no time limit.
    QFuture<void> done = start();
    while (!done.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  // Declared before store_, so it is built first and destroyed after it.
  AppEnvironment environment_;
  CofferStore store_;
  Navigator navigator_;
  OverviewView* page_ = nullptr;
};

}  // namespace
}  // namespace overview_page_pages

// Each call of a function builds a new scene with its own database.
std::vector<GalleryPage> overviewPagePages() {
  using overview_page_pages::OverviewScene;
  return {
      {QStringLiteral("overview-page"),
       [](GalleryLanguage language) { return std::make_unique<OverviewScene>(language, false); }},
      {QStringLiteral("overview-page-customising"),
       [](GalleryLanguage language) { return std::make_unique<OverviewScene>(language, true); }},
  };
}

}  // namespace coffer::gallery
