// The gallery's Categories place: the month as cards with the income strip,
// the income kind, the list with a family unfolded, and a quiet month. Each
// page has an app model of its own over an in-memory ledger.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "app/kit/segmented_choice.h"
#include "app/lists/categories_page.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// Builds the Categories place over a ledger seeded with real entries, so that its figures are
// computed from spending and not handed in. The page's constructor fills the ledger, reloads the
// store and only then makes the CategoriesPage, switching it to the income kind or the list where
// the state asks for it. Showing the page waits for the pace figure and for an idle pool. The
// quiet state has the same account and categories but no entries.
enum class CategoriesState { cards, income, list, quiet };

class CategoriesGalleryPage : public GroundedWindow {
 public:
  CategoriesGalleryPage(GalleryLanguage language, CategoriesState state)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    store_.setEnvironment(environment_);
    fill(language, state != CategoriesState::quiet);
    // The ledger is filled before this reload and the page made after it, so the page starts from
    // a store that knows the categories.
    settled(store_.reload());
    page_ = new CategoriesPage(store_, navigator_);
    if (state == CategoriesState::income) page_->setKind(CategoryKind::income);
    if (state == CategoriesState::list) {
      page_->setAsList(true);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->addWidget(page_);
  }
  ~CategoriesGalleryPage() override {
    // The page goes first, so it can start no more work; the pool is then drained while the store
    // and the ledger still exist.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    store_.pool().waitForDone();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    GroundedWindow::showEvent(event);
    settleGalleryWork({[this] { return page_->pace().has_value(); },
                       [this] { return store_.pool().activeThreadCount() == 0; }});
    // Delivers what the last jobs posted to this thread just before the pool fell idle.
    QCoreApplication::processEvents();
  }

 private:
  void fill(GalleryLanguage language, bool spending) {
    // Returns a temporary string, so the c_str() pointers below are good only within the call they
    // are passed to.
    const auto text = [language](const char* english, const char* spanish) {
      return galleryText(language, english, spanish).toStdString();
    };
    GalleryLedgerSeed seed(environment_);
    const Uuid account = seed.account(text("Everyday", "Diario").c_str(), 900000);
    const Uuid food = seed.category(text("Food", "Comida").c_str(), "cart", 1);
    const Uuid home = seed.category(text("Home", "Hogar").c_str(), "house", 3);
    const Uuid travel = seed.category(text("Travel", "Viajes").c_str(), "airplane", 4);
    const Uuid leisure = seed.category(text("Leisure", "Ocio").c_str(), "theatermasks", 6);
    const Uuid salary =
        seed.category(text("Salary", "Nómina").c_str(), "banknote", 5, CategoryKind::income);
    const Uuid sales =
        seed.category(text("Sales", "Ventas").c_str(), "tag", 2, CategoryKind::income);
    std::vector<Uuid> foodChildren;
    for (auto [english, spanish] :
         {std::pair{"Groceries", "Supermercado"}, std::pair{"Eating out", "Restaurantes"},
          std::pair{"Coffee", "Café"}}) {
      Category child;
      child.id = Uuid::timeOrdered();
      child.parentID = food;
      child.name = text(english, spanish);
      child.symbolName = "tag";
      child.colorIndex = 1;
      // Coffee alone doesn't roll over. The string_view makes this a comparison of text and not of
      // pointers.
      child.rollsOver = std::string_view(english) != "Coffee";
      environment_.categories->save(child);
      foodChildren.push_back(child.id);
    }
    if (!spending) return;
    // Counts on past December to give six earlier months. Month 9 becomes 2025 + 8 / 12 = 2025 and
    // 8 % 12 + 1 = 9; month 13 becomes 2026 and 1; month 14 is February 2026, the last before the
    // clock's March.
    for (std::int64_t month = 9; month <= 14; ++month) {
      const CalendarDate day{2025 + (month - 1) / 12, (month - 1) % 12 + 1, 6};
      seed.spend(account, food, 32000, day, std::nullopt);
      seed.spend(account, home, 70000, day, std::nullopt);
      seed.spend(account, leisure, 9000, day, std::nullopt);
    }
    // Food's March spending sits on its children: 28450 + 9600 = 38050, or €380.50, against
    // €320.00 booked on Food itself in the earlier months.
    seed.spend(account, foodChildren[0], 28450, {2026, 3, 3}, std::nullopt);
    seed.spend(account, foodChildren[1], 9600, {2026, 3, 8}, std::nullopt);
    seed.spend(account, home, 70000, {2026, 3, 1}, std::nullopt);
    seed.spend(account, travel, 18900, {2026, 3, 11}, std::nullopt);
    seed.spend(account, leisure, 14300, {2026, 3, 12}, std::nullopt);
    // Income goes in through the same call with the sign turned: -240000 is €2,400.00 received.
    seed.spend(account, salary, -240000, {2026, 3, 1}, std::nullopt);
    seed.spend(account, sales, -6500, {2026, 3, 9}, std::nullopt);
  }

  AppEnvironment environment_;
  CofferStore store_;
  Navigator navigator_;
  CategoriesPage* page_ = nullptr;
};

GalleryPage categoriesGalleryPage(const char* name, CategoriesState state) {
  return {QString::fromLatin1(name), [state](GalleryLanguage language) {
            return std::make_unique<CategoriesGalleryPage>(language, state);
          }};
}

}  // namespace

std::vector<GalleryPage> categoriesPlacePages() {
  return {
      categoriesGalleryPage("categories-page-cards", CategoriesState::cards),
      categoriesGalleryPage("categories-page-income", CategoriesState::income),
      categoriesGalleryPage("categories-page-list", CategoriesState::list),
      categoriesGalleryPage("categories-page-quiet", CategoriesState::quiet),
  };
}

}  // namespace coffer::gallery
