// The gallery's Payees place: the payees where most is spent above the
// list, and an empty ledger with the list alone; the price movers' cards
// drawn from rows of their own. Each page has an app model of its own over
// an in-memory ledger.
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "app/lists/payee_card.h"
#include "app/lists/payees_page.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// Draws the payees page over an in-memory ledger, seeded or left bare, and three price cards that
// need no ledger. The constructor hands the environment to the store, seeds the ledger, settles
// the reload and only then builds the page, so the page starts from a store that has read the
// rows. Showing the window settles the gallery's work on the page's own answer. The clock stands
// at 15 March 2026, and the seeded spending runs from January to March of that year.
class PayeesGalleryPage : public GroundedWindow {
 public:
  PayeesGalleryPage(GalleryLanguage language, bool filled)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    store_.setEnvironment(environment_);
    if (filled) fill(language);
    settled(store_.reload());
    page_ = new PayeesPage(store_, navigator_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->addWidget(page_);
  }
  ~PayeesGalleryPage() override {
    // The page is built on store_ and navigator_, so it goes here while both exist; QWidget's own
    // destructor would delete it only after the members are gone. Work left in the store's pool
    // then ends before the store and the environment go.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    store_.pool().waitForDone();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    GroundedWindow::showEvent(event);
    PayeesPage* page = page_;
    settleGalleryWork({[page] { return page->isAnswered(); }});
  }

 private:
  void fill(GalleryLanguage language) {
    GalleryLedgerSeed seed(environment_);
    const Uuid account = seed.account("Everyday", 900000);
    const Uuid food =
        seed.category(galleryText(language, "Food", "Comida").toStdString().c_str(), "cart", 1);
    const Uuid market = seed.payee("Green Market");
    const Uuid bakery = seed.payee("Bakery Ortiz");
    const Uuid cafe = seed.payee("Café Luna");
    seed.payee("Corner Shop");
    // The market gets 42.20, 42.90, 43.60 and 44.30 in February and 45.00 twice in March, 263.00
    // in all, ahead of the bakery's 19.20 and the café's 3.80. Corner Shop has no spending.
    for (std::int64_t day : {2, 9, 16, 23})
      seed.spend(account, food, 4200 + day * 10, {2026, 2, day}, market);
    for (std::int64_t day : {1, 8}) seed.spend(account, food, 4500, {2026, 3, day}, market);
    for (std::int64_t day : {3, 6, 12}) seed.spend(account, food, 640, {2026, 3, day}, bakery);
    seed.spend(account, food, 380, {2026, 1, 20}, cafe);
  }

  AppEnvironment environment_;
  CofferStore store_;
  Navigator navigator_;
  PayeesPage* page_ = nullptr;
};

// Price movers side by side: a rise, a fall, one within a percent.
std::unique_ptr<QWidget> moversPage(GalleryLanguage language) {
  auto page = std::make_unique<GroundedWindow>();
  auto* row = new QHBoxLayout(page.get());
  row->setContentsMargins(32, 32, 32, 32);
  row->setSpacing(16);
  const auto mover = [&](const char* english, const char* spanish, std::int64_t change,
                         std::int64_t minor) {
    std::vector<Sighting> sightings;
    for (std::int64_t day : {2, 9, 16}) sightings.push_back({euros(minor), {2026, 3, day}});
    GroupedRow made{
        .key = GroupKey{.id = Uuid::timeOrdered().uuidString(),
                        .label = galleryText(language, english, spanish).toStdString()},
        .total = {euros(minor * 3), 3},
        .statistics = Statistics(std::span<const Sighting>(sightings), CurrencyCode::eur())};
    // The three sightings share one price, so the change can't come from them and is set by hand.
    // Whole milk totals 3 x 1.29 = 3.87.
    made.change = Evidence<std::int64_t>::enough({change, 3});
    // Equal stretch gives the cards the same claim to the row's width; the top alignment keeps
    // each at its own height.
    row->addWidget(new PriceMover(std::move(made)), 1, Qt::AlignTop);
  };
  mover("Whole milk", "Leche entera", 1250, 129);
  mover("Rye bread", "Pan de centeno", -840, 245);
  mover("Eggs", "Huevos", 40, 310);
  return page;
}

}  // namespace

std::vector<GalleryPage> payeesPlacePages() {
  return {
      {QStringLiteral("payees-page-full"),
       [](GalleryLanguage language) {
         return std::make_unique<PayeesGalleryPage>(language, true);
       }},
      {QStringLiteral("payees-page-empty"),
       [](GalleryLanguage language) {
         return std::make_unique<PayeesGalleryPage>(language, false);
       }},
      {QStringLiteral("price-movers"), moversPage},
  };
}

}  // namespace coffer::gallery
