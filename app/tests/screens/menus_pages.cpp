// The gallery's Library list and the tray summary: locked, loading,
// nothing recorded today, recorded (with a currency left out) and with
// amounts hidden.
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/glass.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/shell/library_places.h"
#include "app/shell/menu_bar_summary.h"
#include "core/support/app_language.h"
#include "platform/user_defaults.h"
#include "screen_gallery.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/app_lock.h"

namespace coffer::gallery {

namespace {

// What the pages are built over: the app model on an empty in-memory
// ledger, the settings in a defaults file of their own, a navigator.
struct MenusGalleryModel {
  MenusGalleryModel()
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    store.setEnvironment(environment);
  }
  // The order of these members matters. The defaults need the folder's path, and the privacy and
  // lock settings are built on the defaults. Destruction runs the other way, so the temporary
  // folder is removed after everything that uses it.
  QTemporaryDir folder;
  UserDefaults defaults{std::filesystem::path(folder.filePath("defaults.json").toStdString())};
  AmountPrivacy privacy{defaults};
  AppLock lock{defaults};
  Navigator navigator;
  AppEnvironment environment;
  CofferStore store;
};

class MenusPage : public GroundedWindow {
 public:
  explicit MenusPage(GalleryLanguage language) : model_(std::make_unique<MenusGalleryModel>()) {
    // The language is published before the page functions add their widgets, so texts made from
    // then on can follow it.
    publishLanguage(language == GalleryLanguage::spanish ? AppLanguage::spanish
                                                         : AppLanguage::english);
    // Every page starts unlocked; the locked summary sets the lock again afterwards, before its
    // widget is made.
    model_->lock.setState(AppLock::Unlocked{});
    column_ = new QVBoxLayout(this);
  }
  ~MenusPage() override {
    // The widgets must go while the model still exists, as the base class would delete them only
    // after model_ is gone.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
  MenusGalleryModel& model() { return *model_; }
  QVBoxLayout* column() { return column_; }

 private:
  std::unique_ptr<MenusGalleryModel> model_;
  QVBoxLayout* column_;
};

std::unique_ptr<QWidget> libraryList(GalleryLanguage language) {
  auto page = std::make_unique<MenusPage>(language);
  page->column()->setContentsMargins(0, 0, 0, 0);
  page->column()->addWidget(new MoreView(page->model().store, page->model().navigator));
  return page;
}

enum class SummaryState { locked, loading, nothing, recorded, hidden };

// Sets the model up for the state first and then builds the summary over it. Loading has no branch
// of its own: it is the unlocked model with no summary for today set.
std::unique_ptr<QWidget> summaryPage(GalleryLanguage language, SummaryState state) {
  auto page = std::make_unique<MenusPage>(language);
  MenusGalleryModel& model = page->model();
  const CurrencyCode eur = CurrencyCode::eur();
  if (state == SummaryState::locked) model.lock.setState(AppLock::Locked{});
  // A summary of zeros is not the same as no summary: this one says that today was read and holds
  // nothing, which tells the page from the loading one.
  if (state == SummaryState::nothing)
    model.store.budgetArea().setTodaySummary(PeriodSummary{Money(0, eur), Money(0, eur), 1});
  // The hidden page takes the same figures as the recorded one, so the two pictures differ only by
  // the privacy setting below.
  if (state == SummaryState::recorded || state == SummaryState::hidden) {
    model.store.budgetArea().setTodaySummary(PeriodSummary{Money(0, eur), Money(4235, eur), 1});
    // The ledger is in euros, and dollars are named here as the currency left out of today's
    // figures.
    model.store.budgetArea().setUnconvertibleToday({CurrencyCode::usd()});
  }
  if (state == SummaryState::hidden) model.privacy.setHidden(true);
  auto* card = new kit::GlassCard(kit::GlassTone::clear, 0);
  auto* inside = new QVBoxLayout;
  inside->addWidget(new MenuBarSummary(model.store, model.lock, model.privacy, {}));
  card->setContentLayout(inside);
  page->column()->setContentsMargins(40, 40, 40, 40);
  // With an alignment given, the card keeps its preferred size in the top right corner instead of
  // filling the cell. The stretch below takes the remaining height.
  page->column()->addWidget(card, 0, Qt::AlignTop | Qt::AlignRight);
  page->column()->addStretch(1);
  return page;
}

}  // namespace

std::vector<GalleryPage> menusPages() {
  return {
      {QStringLiteral("library-list"), libraryList},
      {QStringLiteral("summary-locked"),
       [](GalleryLanguage l) { return summaryPage(l, SummaryState::locked); }},
      {QStringLiteral("summary-loading"),
       [](GalleryLanguage l) { return summaryPage(l, SummaryState::loading); }},
      {QStringLiteral("summary-nothing-today"),
       [](GalleryLanguage l) { return summaryPage(l, SummaryState::nothing); }},
      {QStringLiteral("summary-recorded"),
       [](GalleryLanguage l) { return summaryPage(l, SummaryState::recorded); }},
      {QStringLiteral("summary-hidden"),
       [](GalleryLanguage l) { return summaryPage(l, SummaryState::hidden); }},
  };
}

}  // namespace coffer::gallery
