// The gallery's budget pages: the month with its cards, notes, a folded and
// an unfolded group and goals; the list filtered to nothing; a past month
// with nothing to spend; and the page loading, failed and without a month.
// Each page has an app model of its own over an in-memory ledger.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <memory>

#include "app/budget/mac_budget.h"
#include "app/kit/sheet_frame.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

Money euro(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

enum class BudgetState { month, filteredOut, pastMonth, loading, failed, empty };

// A grounded page that owns its app model and scope; its widgets go first.
class BudgetGalleryPage : public GroundedWindow {
 public:
  BudgetGalleryPage()
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        clock_(CalendarDate{2026, 3, 15}),
        scope_(clock_) {}
  ~BudgetGalleryPage() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  Category category(const QString& name, std::optional<Uuid> parent = std::nullopt) {
    Category made;
    made.id = Uuid::random();
    made.name = name.toStdString();
    made.parentID = parent;
    environment_.categories->save(made);
    return made;
  }
  void open() {
    store_.setEnvironment(environment_);
    QFuture<void> loading = store_.reload();
    while (!loading.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  AppEnvironment environment_;
  CofferStore store_;
  FixedClock clock_;
  BudgetScope scope_;
};

BudgetCategoryState stateOf(const Category& category, std::int64_t carried, std::int64_t assigned,
                            std::int64_t spent) {
  return {category.id, category.name, 0, false, false, euro(carried), euro(assigned), euro(spent)};
}

std::unique_ptr<QWidget> budgetPage(GalleryLanguage language, BudgetState state) {
  auto page = std::make_unique<BudgetGalleryPage>();
  auto text = [language](const char* english, const char* spanish) {
    return galleryText(language, english, spanish);
  };
  if (state == BudgetState::loading || state == BudgetState::failed ||
      state == BudgetState::empty) {
    if (state == BudgetState::empty) page->store_.sessionArea().setIsLoading(false);
    if (state == BudgetState::failed) {
      page->store_.sessionArea().setIsLoading(false);
      page->store_.sessionArea().setDidFailToLoad(true);
    }
  } else {
    const Category home = page->category(text("Home", "Casa"));
    const Category rent = page->category(text("Rent", "Alquiler"), home.id);
    const Category power = page->category(text("Electricity", "Electricidad"), home.id);
    const Category food = page->category(text("Food", "Comida"));
    const Category groceries = page->category(text("Groceries", "Supermercado"), food.id);
    const Category eatingOut = page->category(text("Eating out", "Comer fuera"), food.id);
    const Category gifts = page->category(text("Gifts", "Regalos"));
    const CategoryTarget cap{Uuid::random(), groceries.id, CategoryTargetKind::spendingCap,
                             euro(40000), std::nullopt};
    const CategoryTarget monthly{Uuid::random(), gifts.id, CategoryTargetKind::monthlyContribution,
                                 euro(5000), std::nullopt};
    page->environment_.categoryTargets->save(cap);
    page->environment_.categoryTargets->save(monthly);
    page->open();
    const YearMonth month =
        state == BudgetState::pastMonth ? YearMonth{2026, 1} : YearMonth{2026, 3};
    page->scope_.setMonth(month);
    std::vector<BudgetCategoryState> states;
    if (state == BudgetState::pastMonth) {
      states = {stateOf(eatingOut, 0, 0, 0), stateOf(gifts, 0, 0, 0),
                stateOf(groceries, 0, 0, 1250)};
    } else {
      states = {stateOf(eatingOut, 0, 8000, 11250), stateOf(power, 2000, 6000, 4100),
                stateOf(gifts, 1500, 0, 0), stateOf(groceries, 0, 40000, 21780),
                stateOf(rent, 0, 95000, 95000)};
    }
    BudgetMonthSummary summary{
        month, CurrencyCode::eur(), states, euro(state == BudgetState::pastMonth ? 0 : 12500),
        state == BudgetState::month ? CurrencyCodeSet{CurrencyCode::usd()} : CurrencyCodeSet{}};
    page->scope_.setTargetProgress(
        summary.targetProgress(page->store_.categoryTargets(), YearMonth{2026, 3}));
    page->scope_.setBudget(std::move(summary));
    auto* view = new MacBudget(page->store_, page->scope_);
    if (state == BudgetState::month) view->toggleGroup(food.id.uuidString());
    if (state == BudgetState::filteredOut) {
      view->setShow(EnvelopeFilter::over);
      view->setQuery(text("Rent", "Alquiler").toStdString());
    }
    kit::setScreenPresentation(view, kit::ScreenPresentation::place);
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(0, 16, 0, 0);
    column->addWidget(view);
    return page;
  }
  auto* view = new MacBudget(page->store_, page->scope_);
  kit::setScreenPresentation(view, kit::ScreenPresentation::place);
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(0, 16, 0, 0);
  column->addWidget(view);
  return page;
}

}  // namespace

std::vector<GalleryPage> budgetPages() {
  auto page = [](const char* name, BudgetState state) {
    return GalleryPage{QString::fromLatin1(name),
                       [state](GalleryLanguage language) { return budgetPage(language, state); }};
  };
  return {
      page("budget-month", BudgetState::month),
      page("budget-filtered-out", BudgetState::filteredOut),
      page("budget-past-month", BudgetState::pastMonth),
      page("budget-loading", BudgetState::loading),
      page("budget-failed", BudgetState::failed),
      page("budget-empty", BudgetState::empty),
  };
}

}  // namespace coffer::gallery
