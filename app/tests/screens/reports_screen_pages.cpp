// The gallery's pages of the Reports screen over an app model and in-memory
// ledger of its own: before its first load, with two months of income and
// spending (scrolled to the top and to the months ahead), and on a ledger
// with nothing recorded; the forecast section with its months, after a
// failed load, and with amounts hidden; and the period figures with money
// saved and with more spent than came in.
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <limits>
#include <memory>

#include "app/analysis/reports_view.h"
#include "app/importexport/excel_export_button.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/reports/forecast_section.h"
#include "app/reports/forecast_task.h"
#include "app/reports/period_stats.h"
#include "app/reports/reports_model.h"
#include "app/tests/support/pool_hold.h"
#include "core/dates/clock.h"
#include "core/support/app_language.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace reports_screen_pages {
namespace {

bool spanishPage(GalleryLanguage language) { return language == GalleryLanguage::spanish; }

enum class Ledger { empty, twoMonths, overflowing };

// A grounded page owning its app model over a ledger of its own; its
// widgets go first.
class ReportsGalleryPage : public GroundedWindow {
 public:
  ReportsGalleryPage(GalleryLanguage language, Ledger ledger)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    publishLanguage(spanishPage(language) ? AppLanguage::spanish : AppLanguage::english);
    store_.setEnvironment(environment_);
    const bool spanish = spanishPage(language);
    GalleryLedgerSeed seed(environment_);
    const Uuid account = seed.account(spanish ? "Cuenta diaria" : "Everyday", 420000);
    if (ledger == Ledger::twoMonths) {
      const Uuid salary =
          seed.category(spanish ? "Nómina" : "Salary", "briefcase", 4, CategoryKind::income);
      const Uuid rent = seed.category(spanish ? "Alquiler" : "Rent", "house", 3);
      const Uuid groceries = seed.category(spanish ? "Supermercado" : "Groceries", "cart", 2);
      const Uuid eating = seed.category(spanish ? "Restaurantes" : "Eating out", "fork.knife", 5);
      const Uuid market = seed.payee("Lumen Market");
      for (int month : {2, 3}) {
        seed.spend(account, salary, -248000, {2026, month, 1}, std::nullopt);
        seed.spend(account, rent, 95000, {2026, month, 2}, std::nullopt);
        for (int day : {3, 7, 11})
          seed.spend(account, groceries, 4200 + day * 130 + month * 90, {2026, month, day}, market);
        seed.spend(account, eating, 3850 * month, {2026, month, 9}, std::nullopt);
      }
    } else if (ledger == Ledger::overflowing) {
      const Uuid rent = seed.category(spanish ? "Alquiler" : "Rent", "house", 3);
      for (int day : {3, 4})
        seed.spend(account, rent, std::numeric_limits<std::int64_t>::max() / 2 + 1, {2026, 3, day},
                   std::nullopt);
    }
    settled(store_.reload());
  }
  ~ReportsGalleryPage() override {
    hold.reset();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    store_.pool().waitForDone();
  }

  // Keeps the page's reads waiting while it is drawn.
  std::unique_ptr<testing::PoolHold> hold;

  CofferStore& store() { return store_; }
  Navigator& navigator() { return navigator_; }

 private:
  AppEnvironment environment_;
  CofferStore store_;
  Navigator navigator_;
};

void settleForecast(ForecastSection& section) {
  while (section.task().isLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

enum class ScreenState { loading, shown, ahead, exportFailed };

std::unique_ptr<QWidget> screenPage(GalleryLanguage language, Ledger ledger, ScreenState state) {
  auto page = std::make_unique<ReportsGalleryPage>(language, ledger);
  auto* view = new ReportsView(page->store(), page->navigator(), kit::Density::comfortable);
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(view);
  if (state == ScreenState::loading) {
    // Drawn with its reads started and none answered: the months ahead start
    // theirs once the screen is shown.
    page->hold = std::make_unique<testing::PoolHold>(page->store().pool());
    page->resize(1240, 820);
    page->show();
    ForecastSection* forecast = view->forecastSection();
    settleGalleryWork({[forecast] { return forecast->task().isLoading(); }});
  } else {
    settled(view->model().load());
    settleForecast(*view->forecastSection());
    QCoreApplication::processEvents();
  }
  if (state == ScreenState::ahead) {
    // As the navigator's request for the months ahead leaves it.
    page->resize(1240, 820);
    page->show();
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    bar->setValue(std::min(bar->maximum(), view->forecastSection()->y()));
  }
  // As a workbook that could not be written leaves the screen.
  if (state == ScreenState::exportFailed) emit view->exportButton()->saveFailed();
  return page;
}

std::unique_ptr<QWidget> forecastPage(GalleryLanguage language, Ledger ledger, bool hidden) {
  auto page = std::make_unique<ReportsGalleryPage>(language, ledger);
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(32, 24, 32, 24);
  kit::setHidesAmounts(page.get(), hidden);
  auto* section = new ForecastSection(page->store(), kit::Density::comfortable);
  column->addWidget(section);
  column->addStretch(1);
  settleForecast(*section);
  return page;
}

std::unique_ptr<QWidget> periodStatsPage(GalleryLanguage language) {
  publishLanguage(spanishPage(language) ? AppLanguage::spanish : AppLanguage::english);
  auto* content = new QVBoxLayout;
  content->setSpacing(20);
  content->addWidget(
      new PeriodStats({.income = euros(248000), .expense = euros(181250), .days = 31}));
  content->addWidget(
      new PeriodStats({.income = euros(100000), .expense = euros(125000), .days = 0}));
  content->addWidget(new PeriodStats({.income = euros(0), .expense = euros(4200), .days = 7}));
  content->addStretch(1);
  return headedWindow(galleryText(language, "Reports", "Informes"), content);
}

}  // namespace
}  // namespace reports_screen_pages

std::vector<GalleryPage> reportsScreenPages() {
  using namespace reports_screen_pages;
  return {
      {QStringLiteral("reports-screen-loading"),
       [](GalleryLanguage l) { return screenPage(l, Ledger::twoMonths, ScreenState::loading); }},
      {QStringLiteral("reports-screen"),
       [](GalleryLanguage l) { return screenPage(l, Ledger::twoMonths, ScreenState::shown); }},
      {QStringLiteral("reports-screen-ahead"),
       [](GalleryLanguage l) { return screenPage(l, Ledger::twoMonths, ScreenState::ahead); }},
      {QStringLiteral("reports-screen-export-failed"),
       [](GalleryLanguage l) {
         return screenPage(l, Ledger::twoMonths, ScreenState::exportFailed);
       }},
      {QStringLiteral("reports-screen-empty"),
       [](GalleryLanguage l) { return screenPage(l, Ledger::empty, ScreenState::shown); }},
      {QStringLiteral("reports-forecast"),
       [](GalleryLanguage l) { return forecastPage(l, Ledger::twoMonths, false); }},
      {QStringLiteral("reports-forecast-hidden"),
       [](GalleryLanguage l) { return forecastPage(l, Ledger::twoMonths, true); }},
      {QStringLiteral("reports-forecast-failed"),
       [](GalleryLanguage l) { return forecastPage(l, Ledger::overflowing, false); }},
      {QStringLiteral("reports-period-stats"),
       [](GalleryLanguage l) { return periodStatsPage(l); }},
  };
}

}  // namespace coffer::gallery
