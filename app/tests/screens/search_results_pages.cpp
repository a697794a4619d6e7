// The gallery's search results in the palette over an in-memory ledger:
// idle with recent searches, searching, answered, nothing found and failed;
// and the palette with a question typed, answered.
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>

#include "app/kit/card.h"
#include "app/kit/page_header.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/search/search_model.h"
#include "app/shell/search_palette.h"
#include "app/shell/search_results_host.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/pool_hold.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// Builds a palette window whose search has reached one chosen state. The constructor seeds a
// ledger, loads the store from it and fixes what decides the outcome (typed text, a failing
// repository, a held pool) before the palette exists. Showing the window then waits until the
// model reports the state the picture needs. The destructor ends the search before its objects go.
enum class SearchState { idle, searching, answered, nothing, failed, typed };

class SearchScene final : public GroundedWindow {
 public:
  // The clock stands still three days after the last seeded spend, so a picture does not change
  // with the day of the run.
  SearchScene(GalleryLanguage language, SearchState state)
      : state_(state),
        environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        model_(store_, nullptr) {
    GalleryLedgerSeed seed(environment_);
    const Uuid account = seed.account("Everyday");
    const Uuid food = seed.category(
        galleryText(language, "Groceries", "Supermercado").toStdString().c_str(), "cart", 2);
    const Uuid coffee = seed.category(galleryText(language, "Coffee", "Café").toStdString().c_str(),
                                      "cup.and.saucer", 4);
    const Uuid market = seed.payee("Mercado Central");
    const Uuid corner = seed.payee("Corner Coffee");
    // Groceries climb from 2460 on day 1 (2350 + 110) to 3670 on day 12, while coffee stays at
    // 340, so only the grocery rows differ in amount.
    for (int day = 1; day <= 12; ++day) {
      seed.spend(account, food, 2350 + day * 110, CalendarDate{2026, 3, day}, market);
      seed.spend(account, coffee, 340, CalendarDate{2026, 3, day}, corner);
    }
    // Swapped in after the seeding and before the store is given the environment.
    if (state == SearchState::failed) environment_.tags = std::make_shared<testing::FailingTags>();
    store_.setEnvironment(environment_);
    settled(store_.reload());
    if (state == SearchState::idle) {
      for (const char* text : {"rent", "Mercado", "coffee march"})
        settled(model_.remember(text, false));
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->addWidget(new kit::PageHeader(galleryText(language, "Overview", "Resumen")));
    column->addStretch(1);
    std::string typed;
    switch (state) {
      case SearchState::idle:
        break;
      case SearchState::searching:
      case SearchState::answered:
      case SearchState::failed:
        // Not translated: the payee "Corner Coffee" carries the word in both languages, though the
        // Spanish category is "Café".
        typed = "coffee";
        break;
      case SearchState::nothing:
        typed = "zzzz";
        break;
      case SearchState::typed:
        typed = galleryText(language, "groceries in march", "supermercado en marzo").toStdString();
        break;
    }
    // Taken once the reload has settled, which needs the store to work freely, and before the
    // palette is made, so that its search is still under way when drawn.
    if (state == SearchState::searching) hold_ = std::make_unique<testing::PoolHold>(store_.pool());
    navigator_.setSearchText(typed);
    navigator_.setSearching(true);
    new SearchPalette(navigator_, &store_, SearchResultsHost::builder(model_, nullptr), this);
  }
  // The hold goes first, or the wait for the pool could not end. The palette is deleted here by
  // hand because QWidget's own destructor would do so only after the navigator, model and store it
  // refers to were gone.
  ~SearchScene() override {
    hold_.reset();
    model_.cancel();
    store_.pool().waitForDone();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

 protected:
  void showEvent(QShowEvent* event) override {
    GroundedWindow::showEvent(event);
    switch (state_) {
      case SearchState::idle:
        break;
      case SearchState::searching:
        settleGalleryWork({[this] { return model_.state() == SearchModel::State::searching; }});
        break;
      case SearchState::failed:
        settleGalleryWork({[this] { return model_.state() == SearchModel::State::failed; }});
        break;
      // Finding nothing is also an answer, so "zzzz" waits for the same state as a search with
      // results.
      case SearchState::answered:
      case SearchState::nothing:
      case SearchState::typed:
        settleGalleryWork({[this] { return model_.state() == SearchModel::State::answered; }});
        break;
    }
  }

 private:
  SearchState state_;
  // Declaration order matters: the model is constructed from the store, so the store must come
  // before it.
  AppEnvironment environment_;
  CofferStore store_;
  SearchModel model_;
  Navigator navigator_;
  std::unique_ptr<testing::PoolHold> hold_;
};

}  // namespace

std::vector<GalleryPage> searchResultsPages() {
  auto page = [](const char* name, SearchState state) {
    // The state is captured by value, as this function runs long after the helper's parameter is
    // gone, and each call makes a new scene.
    return GalleryPage{QString::fromLatin1(name), [state](GalleryLanguage language) {
                         return std::unique_ptr<QWidget>(new SearchScene(language, state));
                       }};
  };
  return {
      page("search-results-idle", SearchState::idle),
      page("search-results-searching", SearchState::searching),
      page("search-results-answered", SearchState::answered),
      page("search-results-nothing", SearchState::nothing),
      page("search-results-failed", SearchState::failed),
      page("shell-search-palette-typed", SearchState::typed),
  };
}

}  // namespace coffer::gallery
