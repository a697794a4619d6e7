// The gallery's budget pages: the month with its cards, notes, a folded and
// an unfolded group and goals; the list filtered to nothing; a past month
// with nothing to spend; and the page loading, failed and without a month.
// Each page has an app model of its own over an in-memory ledger. Then the
// sheets over the page: assigning (and refused), moving, covering with the
// projection, a new goal refused and a stored dated goal.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <memory>

#include "app/budget/budget_sheets.h"
#include "app/budget/budget_view.h"
#include "app/budget/target_editor_sheet.h"
#include "app/kit/amount_format.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// Builds the budget pages in two families that share BudgetGalleryPage, which owns the ledger, the
// store and the budget scope. budgetPage shows the whole BudgetView, and budgetSheetPage lays one
// sheet over a headed page. Both save their categories and goals first, call open() to load them
// into the store, and then hand the scope a month summary written by hand, so the figures come
// from the stateOf rows and not from transactions. Amounts are in cents: euro(40000) is €400.00.
Money euro(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The first three states get a ledger and a summary. The last three differ only in the session
// flags, and their scope is never given a budget.
enum class BudgetState { month, filteredOut, pastMonth, loading, failed, empty };

// A grounded page that owns its app model and scope; its widgets go first.
class BudgetGalleryPage : public GroundedWindow {
 public:
  // The store and the scope have a clock each, both fixed on 15 March 2026. The two dates must
  // agree, or the page and its model would differ on which month is the current one.
  BudgetGalleryPage()
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        clock_(CalendarDate{2026, 3, 15}),
        scope_(clock_) {}
  ~BudgetGalleryPage() override {
    // Deletes the direct children, which take their own children with them, while the store and
    // the scope they refer to are still alive. The base class would delete them only after those
    // members had gone.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  // Writes to the ledger alone; the store learns of the category when open() reloads, so call this
  // first. The returned copy carries the new id, which children and goals refer to.
  Category category(const QString& name, std::optional<Uuid> parent = std::nullopt) {
    Category made;
    made.id = Uuid::timeOrdered();
    made.name = name.toStdString();
    made.parentID = parent;
    environment_.categories->save(made);
    return made;
  }
  void open() {
    store_.setEnvironment(environment_);
    // Waits by running events in slices of up to 5 ms instead of blocking, so that whatever the
    // reload posts to this thread can still be delivered.
    QFuture<void> loading = store_.reload();
    while (!loading.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  AppEnvironment environment_;
  CofferStore store_;
  // Declared before scope_, which is built from it.
  FixedClock clock_;
  BudgetScope scope_;
};

// Makes one row of the summary from what was carried in, assigned and spent, in that order. What
// is left is carried + assigned - spent: electricity below has 2000 + 6000 - 4100 = 3900, or
// €39.00, while eating out has 0 + 8000 - 11250 = -3250 and is €32.50 over.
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
    // Loading needs no branch of its own: it shows the store as it was constructed. Failed has to
    // end the loading as well as set its own flag.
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
    // The goals are saved before open(), because the progress worked out further down reads them
    // from the store and not from the ledger.
    const CategoryTarget cap{Uuid::timeOrdered(), groceries.id, CategoryTargetKind::spendingCap,
                             euro(40000), std::nullopt};
    const CategoryTarget monthly{Uuid::timeOrdered(), gifts.id,
                                 CategoryTargetKind::monthlyContribution, euro(5000), std::nullopt};
    page->environment_.categoryTargets->save(cap);
    page->environment_.categoryTargets->save(monthly);
    page->open();
    // January lies two months before the clock's March, which is what makes it a past month.
    const YearMonth month =
        state == BudgetState::pastMonth ? YearMonth{2026, 1} : YearMonth{2026, 3};
    page->scope_.setMonth(month);
    std::vector<BudgetCategoryState> states;
    // Nothing is carried or assigned here, so the €12.50 spent on groceries leaves that row below
    // zero.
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
    // Worked out before the summary is moved into the scope on the next statement, since a
    // moved-from summary can't be relied on. March is passed for the January page too, in line
    // with the clock.
    page->scope_.setTargetProgress(
        summary.targetProgress(page->store_.categoryTargets(), YearMonth{2026, 3}));
    page->scope_.setBudget(std::move(summary));
    auto* view = new BudgetView(page->store_, page->scope_);
    // Groups are keyed by the parent category's id. Toggling Food alone leaves Home in the
    // opposite state, so both looks appear on one page.
    if (state == BudgetState::month) view->toggleGroup(food.id.uuidString());
    // Either filter alone would leave something: eating out is over, and the query matches rent.
    // Rent has 95000 assigned and 95000 spent, so it isn't over, and the two together match
    // nothing.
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
  // Reached by the loading, failed and empty states, whose view stands over a scope with no budget
  // in it.
  auto* view = new BudgetView(page->store_, page->scope_);
  kit::setScreenPresentation(view, kit::ScreenPresentation::place);
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(0, 16, 0, 0);
  column->addWidget(view);
  return page;
}

enum class BudgetSheetState { assign, assignRefused, move, cover, goalRefused, goalDated };

// A budget sheet over a headed page, owning the app model it writes to.
class BudgetSheetScene : public BudgetGalleryPage {
 public:
  // The base class is complete by now, so a builder can add categories straight after construction
  // and set the sheet once the ledger is open.
  explicit BudgetSheetScene(GalleryLanguage language) : layers_(this) {
    kit::sheetBackground(this);
    layers_.setHeadedPage(galleryText(language, "Budget", "Presupuesto"));
    layers_.addScrim();
  }
  // The move sheet shows its whole projection at 620 high.
  void setSheet(QWidget* sheet, bool tall = false) {
    layers_.setSheet(sheet, GallerySheetLayers::Chrome::forwarding,
                     tall ? GallerySheetLayers::widthHinted(440, 620)
                          : GallerySheetLayers::hinted({440, 420}, 640),
                     60);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  // Belongs to the derived class, so it is gone by the time the base destructor deletes the
  // widgets.
  GallerySheetLayers layers_;
};

std::unique_ptr<QWidget> budgetSheetPage(GalleryLanguage language, BudgetSheetState state) {
  auto scene = std::make_unique<BudgetSheetScene>(language);
  auto text = [language](const char* english, const char* spanish) {
    return galleryText(language, english, spanish);
  };
  const Category groceries = scene->category(text("Groceries", "Supermercado"));
  const Category eatingOut = scene->category(text("Eating out", "Comer fuera"));
  const Category savings = scene->category(text("Holiday", "Vacaciones"));
  // The goal must be in the ledger before open(), or the editor would find none in the store. It
  // asks for €1,200.00 by September 2026.
  if (state == BudgetSheetState::goalDated) {
    scene->environment_.categoryTargets->save({Uuid::timeOrdered(), savings.id,
                                               CategoryTargetKind::byDate, euro(120000),
                                               YearMonth{2026, 9}});
  }
  scene->open();
  // The sheets below pick their rows by position: 0 is groceries, 1 eating out and 2 the holiday
  // savings.
  const std::vector<BudgetCategoryState> states = {stateOf(groceries, 0, 40000, 21780),
                                                   stateOf(eatingOut, 0, 8000, 11250),
                                                   stateOf(savings, 30000, 10000, 0)};
  scene->scope_.setBudget(
      BudgetMonthSummary{{2026, 3}, CurrencyCode::eur(), states, euro(12500), {}});
  switch (state) {
    case BudgetSheetState::assign:
    case BudgetSheetState::assignRefused: {
      auto* sheet = new AssignSheet(scene->store_, scene->scope_, states[0]);
      scene->setSheet(sheet);
      // A valid amount is typed and left unsaved, which shows the sheet in mid-edit. The refused
      // page types text that isn't a number and then submits it, so the sheet shows its refusal.
      if (state == BudgetSheetState::assign) {
        sheet->amountField()->setText(QStringLiteral("600"));
      } else {
        sheet->amountField()->setText(QStringLiteral("4x"));
        sheet->assign();
      }
      break;
    }
    case BudgetSheetState::move:
      scene->setSheet(new MoveMoneySheet(scene->store_, scene->scope_, std::nullopt), true);
      break;
    case BudgetSheetState::cover: {
      // Eating out is €32.50 over and groceries have 40000 - 21780 = 18220 left. Moving 3250
      // across brings eating out to zero and leaves groceries with €149.70.
      auto* sheet = new MoveMoneySheet(scene->store_, scene->scope_, eatingOut.id);
      scene->setSheet(sheet, true);
      sheet->setSourceID(groceries.id);
      // Typed as the interface's language writes it.
      sheet->amountField()->setText(
          QString::fromStdString(kit::editableAmountText(Money(3250, CurrencyCode::eur()))));
      break;
    }
    case BudgetSheetState::goalRefused: {
      // Eating out has no stored goal, and nothing is filled in before save(), so the save is
      // refused.
      auto* sheet = new TargetEditorSheet(scene->store_, scene->scope_, states[1]);
      scene->setSheet(sheet);
      sheet->save();
      break;
    }
    case BudgetSheetState::goalDated:
      scene->setSheet(new TargetEditorSheet(scene->store_, scene->scope_, states[2]));
      break;
  }
  return scene;
}

}  // namespace

// Both lambdas capture the state by value, because the builder they return runs long after this
// function has ended. No ledger exists until a page's builder is called.
std::vector<GalleryPage> budgetPages() {
  auto sheet = [](const char* name, BudgetSheetState state) {
    return GalleryPage{QString::fromLatin1(name), [state](GalleryLanguage language) {
                         return budgetSheetPage(language, state);
                       }};
  };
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
      sheet("budget-assign", BudgetSheetState::assign),
      sheet("budget-assign-refused", BudgetSheetState::assignRefused),
      sheet("budget-move", BudgetSheetState::move),
      sheet("budget-cover", BudgetSheetState::cover),
      sheet("budget-goal-refused", BudgetSheetState::goalRefused),
      sheet("budget-goal-dated", BudgetSheetState::goalDated),
  };
}

}  // namespace coffer::gallery
