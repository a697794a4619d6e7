// The gallery's report pages: the week comparison of the Reports screen
// against a usual week (a rise and a fall), before a usual week is known,
// for a week with nothing recorded, and with amounts hidden; the results of
// an Analyze question (totals with their shares, typical amounts with the
// notes of groups short of evidence, and with amounts hidden), and the list
// of saved views in its sheet, alone, renaming one in the text-field alert
// and asking to delete one, each over an app model and in-memory ledger of
// its own.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <memory>

#include "app/analysis/analysis_view.h"
#include "app/analysis/reports_product_section.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/text_field_alert.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/reports/analysis_model.h"
#include "app/reports/analysis_results_section.h"
#include "app/reports/analysis_saved_views.h"
#include "app/reports/reports_model.h"
#include "app/reports/week_comparison.h"
#include "core/dates/clock.h"
#include "core/support/app_language.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

Money weekEuros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// A Wednesday. The summaries start on Monday 1 June, so their week ended on the 7th and is
// complete on this date.
const CalendarDate kWeekToday{2026, 6, 10};

// A dearer week than usual: 41250 against 32800 is 8450 more. Eating out rose from 6200 to 14500
// and transport fell from 4800 to 1200, so both directions are on the page.
WeeklySummary comparedReportWeek(GalleryLanguage language) {
  const bool spanish = language == GalleryLanguage::spanish;
  WeeklySummary summary{.start = {2026, 6, 1},
                        .spent = weekEuros(41250),
                        .isRecorded = true,
                        .usual = Evidence<Money>::enough({weekEuros(32800), 8})};
  summary.rose = WeeklySummary::CategoryMove{.categoryID = Uuid::timeOrdered(),
                                             .name = spanish ? "Restaurantes" : "Eating out",
                                             .spent = weekEuros(14500),
                                             .usual = {weekEuros(6200), 8}};
  summary.fell = WeeklySummary::CategoryMove{.categoryID = Uuid::timeOrdered(),
                                             .name = spanish ? "Transporte" : "Transport",
                                             .spent = weekEuros(1200),
                                             .usual = {weekEuros(4800), 8}};
  return summary;
}

// The language is published before the section is made, because the section gets no language
// argument. Hidden amounts are passed twice: to the section when it is built and to the window
// that holds it.
std::unique_ptr<QWidget> weekReportPage(GalleryLanguage language, WeeklySummary summary,
                                        bool hidesAmounts = false) {
  publishLanguage(language == GalleryLanguage::spanish ? AppLanguage::spanish
                                                       : AppLanguage::english);
  auto* content = new QVBoxLayout;
  content->addWidget(new WeekComparisonSection(std::move(summary), kWeekToday, hidesAmounts));
  content->addStretch(1);
  auto window = headedWindow(galleryText(language, "Reports", "Informes"), content);
  kit::setHidesAmounts(window.get(), hidesAmounts);
  return window;
}

bool inSpanish(GalleryLanguage language) { return language == GalleryLanguage::spanish; }

// The app model over a ledger of its own with a month of spending, and an
// analysis model over it.
struct AnalysisGalleryModel {
  // Order matters here. The language is published first, the ledger is seeded, and the store
  // reloads before the analysis model is built over it; a model built sooner would start on a
  // store without the seeded spending. The reload is waited for, so the constructor returns with
  // the data in place.
  explicit AnalysisGalleryModel(GalleryLanguage language)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    publishLanguage(inSpanish(language) ? AppLanguage::spanish : AppLanguage::english);
    store.setEnvironment(environment);
    GalleryLedgerSeed seed(environment);
    const bool spanish = inSpanish(language);
    const Uuid account = seed.account("Everyday");
    const Uuid groceries = seed.category(spanish ? "Supermercado" : "Groceries", "cart", 2);
    const Uuid rent = seed.category(spanish ? "Alquiler" : "Rent", "house", 3);
    const Uuid eating = seed.category(spanish ? "Restaurantes" : "Eating out", "fork.knife", 5);
    const Uuid transport = seed.category(spanish ? "Transporte" : "Transport", "bus", 7);
    const Uuid market = seed.payee("Lumen Market");
    seed.spend(account, rent, 95000, {2026, 3, 1}, std::nullopt);
    // Amounts vary with the day: 4460, 4850, 5370 and 5760, 20440 in all, with a median of 5110.
    // Four purchases give groceries the most evidence, next to two meals out and one entry each
    // for rent and transport.
    for (int day : {2, 5, 9, 12})
      seed.spend(account, groceries, 4200 + day * 130, {2026, 3, day}, market);
    seed.spend(account, eating, 3850, {2026, 3, 7}, std::nullopt);
    seed.spend(account, eating, 2400, {2026, 3, 13}, std::nullopt);
    seed.spend(account, transport, 1800, {2026, 3, 4}, std::nullopt);
    settled(store.reload());
    model = std::make_unique<AnalysisModel>(store);
  }

  // Runs the event loop in slices of up to 5 ms until the model has stopped loading, and returns
  // at once when nothing is loading. It has no time limit and needs a model, so it cannot be
  // called after AnalyzeScene has moved the model out.
  void settle() {
    while (model->isLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  // Members are destroyed in reverse, so the analysis model goes before the store it was built on,
  // and the store before its environment. Keep this order.
  AppEnvironment environment;
  CofferStore store;
  std::unique_ptr<AnalysisModel> model;
};

// A grounded page that owns its app model; its widgets go first.
class AnalysisGalleryPage : public GroundedWindow {
 public:
  explicit AnalysisGalleryPage(GalleryLanguage language)
      : model_(std::make_unique<AnalysisGalleryModel>(language)) {}
  // QWidget's destructor would delete the children only after model_ was gone, though they were
  // built on it. Members of derived classes are gone before this runs, so a class whose widgets
  // use its own members has to delete them itself, as ProductSectionScene does.
  ~AnalysisGalleryPage() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
  AnalysisGalleryModel& model() { return *model_; }

 private:
  std::unique_ptr<AnalysisGalleryModel> model_;
};

// Sets the statistic and waits for the answer before the results section is made, so the section
// starts with finished groups. The hide flag follows once the section is inside the page.
std::unique_ptr<QWidget> resultsPage(GalleryLanguage language, GroupStatistic statistic,
                                     bool hidesAmounts = false) {
  auto page = std::make_unique<AnalysisGalleryPage>(language);
  AnalysisModel& model = *page->model().model;
  model.setStatistic(statistic);
  page->model().settle();
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(32, 24, 32, 24);
  column->addWidget(new AnalysisResultsSection(model, {}, {}, kit::Density::comfortable));
  kit::setHidesAmounts(page.get(), hidesAmounts);
  return page;
}

enum class SavedViewsState { listed, renaming, deleting };

// The list of saved views in its sheet over a dimmed page.
class SavedViewsScene : public AnalysisGalleryPage {
 public:
  // Saves three views, the opening question and two variations, waiting for each new answer before
  // saving it, then shows them in the sheet. The local model hides the accessor of that name, so
  // the accessor is written this->model().
  SavedViewsScene(GalleryLanguage language, SavedViewsState state)
      : AnalysisGalleryPage(language), layers_(this) {
    AnalysisModel& model = *this->model().model;
    const bool spanish = inSpanish(language);
    settled(model.saveView(spanish ? "Gasto del mes" : "This month's spending"));
    model.setUniverse(StatisticsUniverse::payees);
    model.setStatistic(GroupStatistic::cadence);
    this->model().settle();
    settled(model.saveView(spanish ? "Cada cuánto compro" : "How often I shop"));
    model.setUniverse(StatisticsUniverse::lines);
    model.setStatistic(GroupStatistic::median);
    this->model().settle();
    settled(model.saveView(spanish ? "Precios habituales" : "Usual prices"));

    layers_.setHeadedPage(spanish ? QStringLiteral("Analizar") : QStringLiteral("Analyze"));
    layers_.addScrim();
    auto* list = new SavedViewsList(model);
    layers_.setSheet(list, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::hinted({SavedViewsList::kMinimumWidth, 420}, 560), 56);
    // The entry acted on is at index 1, the second one, so at least two views must have been saved
    // by now.
    const SavedView& first = list->rows()->views()[1];
    // listed takes neither branch. In the other two, the dialog returned by the list is handed to
    // the layers before it is shown.
    if (state == SavedViewsState::renaming) {
      kit::TextFieldAlert* alert = list->startRenaming(first);
      layers_.setOver(alert);
      alert->show();
    } else if (state == SavedViewsState::deleting) {
      kit::DestructiveConfirmation* confirmation = list->askToDelete(first);
      layers_.setOver(confirmation);
      confirmation->show();
    }
  }

 protected:
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  GallerySheetLayers layers_;
};

std::unique_ptr<QWidget> savedViewsPage(GalleryLanguage language, SavedViewsState state) {
  return std::make_unique<SavedViewsScene>(language, state);
}

// The Analyze screen in its sheet over a dimmed page: the default question
// answered, or a question that matches nothing.
class AnalyzeScene : public AnalysisGalleryPage {
 public:
  // Takes the model out of the page and gives it to the view, so the page's own model pointer is
  // null afterwards. The store stays with the page and must outlive the view.
  AnalyzeScene(GalleryLanguage language, bool matchesNothing)
      : AnalysisGalleryPage(language), layers_(this) {
    std::unique_ptr<AnalysisModel> model = std::move(this->model().model);
    if (matchesNothing) {
      // The opening filter is kept but for its dates. January 2020 lies years before the seeded
      // spending of March 2026, so no entry falls inside.
      TransactionFilter filter = AnalysisModel::openingFilter();
      filter.dates = DateWindow::between(CalendarDate{2020, 1, 1}, CalendarDate{2020, 1, 31});
      model->setFilter(filter);
    }
    AnalysisModel& asked = *model;
    // The question is answered before the view exists. settle() cannot do the waiting, as the page
    // no longer holds the model.
    asked.run();
    while (asked.isLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    layers_.setHeadedPage(inSpanish(language) ? QStringLiteral("Informes")
                                              : QStringLiteral("Reports"));
    layers_.addScrim();
    auto* view =
        new AnalysisView(std::move(model), this->model().store, nullptr, kit::Density::comfortable);
    layers_.setSheet(view, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::hinted({AnalysisView::kMinimumWidth, 640}, 720), 40);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  GallerySheetLayers layers_;
};

// "Spending by product" over a month of receipt items, or before any.
class ProductSectionScene : public AnalysisGalleryPage {
 public:
  // The base class has already seeded spending without receipt items, so the empty version still
  // has a ledger but no products to list.
  ProductSectionScene(GalleryLanguage language, bool empty) : AnalysisGalleryPage(language) {
    AnalysisGalleryModel& m = model();
    if (!empty) {
      GalleryLedgerSeed seed(m.environment);
      const Uuid account = seed.account("Wallet");
      const Uuid food = seed.category(inSpanish(language) ? "Comida" : "Food", "cart", 2);
      struct Item {
        const char* english;
        const char* spanish;
        std::int64_t cents;
        int times;
      };
      // Totals rank differently from unit prices: rye bread makes 1920, olive oil 1790, coffee
      // beans 1150 and oat milk 945. Coffee costs the most apiece yet comes third.
      const Item items[] = {{"Olive oil", "Aceite de oliva", 895, 2},
                            {"Rye bread", "Pan de centeno", 320, 6},
                            {"Coffee beans", "Café en grano", 1150, 1},
                            {"Oat milk", "Bebida de avena", 189, 5}};
      for (const Item& item : items) {
        const Product product{.id = Uuid::timeOrdered(),
                              .name = inSpanish(language) ? item.spanish : item.english};
        m.environment.products->saveProduct(product);
        for (int k = 0; k < item.times; ++k) {
          // Purchases are two days apart from 2 March, so the sixth rye bread falls on the 12th.
          // Eight of one item would reach the 16th, past the store's fixed date. Each purchase is
          // a transaction with one receipt line of the same amount, so lines and ledger agree.
          const Uuid spent =
              seed.spend(account, food, item.cents, {2026, 3, 2 + k * 2}, std::nullopt);
          m.environment.receiptLines->saveLines({ReceiptLineItem{.id = Uuid::timeOrdered(),
                                                                 .transactionID = spent,
                                                                 .productID = product.id,
                                                                 .categoryID = food,
                                                                 .rawText = product.name,
                                                                 .quantityMilli = 1000,
                                                                 .lineTotal = euros(item.cents)}},
                                                spent);
        }
      }
      // The base class reloaded before these entries were written, so the store has to load again
      // before the reports read it.
      settled(m.store.reload());
    }
    reports_ = std::make_unique<ReportsModel>(m.store);
    settled(reports_->load());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->addWidget(
        new ReportsProductSection(m.store, navigator_, *reports_, kit::Density::comfortable));
    column->addStretch(1);
  }
  // reports_ and navigator_ are destroyed before the base destructor runs, so the widgets built on
  // them are deleted here. The base then finds no direct children left.
  ~ProductSectionScene() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

 private:
  Navigator navigator_;
  std::unique_ptr<ReportsModel> reports_;
};

}  // namespace

std::vector<GalleryPage> reportPages() {
  return {
      {QStringLiteral("week-comparison"),
       [](GalleryLanguage l) { return weekReportPage(l, comparedReportWeek(l)); }},
      {QStringLiteral("week-comparison-waiting"),
       [](GalleryLanguage l) {
         // Starts from the compared week and takes away the comparison: two of the three needed,
         // and no category moves, while the 41250 spent stays.
         WeeklySummary summary = comparedReportWeek(l);
         summary.usual = Evidence<Money>::notEnough({.n = 2, .needed = 3});
         summary.rose.reset();
         summary.fell.reset();
         return weekReportPage(l, summary);
       }},
      {QStringLiteral("week-comparison-empty"),
       [](GalleryLanguage l) {
         // isRecorded and usual are left at their defaults; spent is given as zero.
         return weekReportPage(l, WeeklySummary{.start = {2026, 6, 1}, .spent = weekEuros(0)});
       }},
      {QStringLiteral("week-comparison-hidden"),
       [](GalleryLanguage l) { return weekReportPage(l, comparedReportWeek(l), true); }},
      {QStringLiteral("analysis-results"),
       [](GalleryLanguage l) { return resultsPage(l, GroupStatistic::total); }},
      {QStringLiteral("analysis-results-typical"),
       [](GalleryLanguage l) { return resultsPage(l, GroupStatistic::median); }},
      {QStringLiteral("analysis-results-hidden"),
       [](GalleryLanguage l) { return resultsPage(l, GroupStatistic::total, true); }},
      {QStringLiteral("analyze-screen"),
       [](GalleryLanguage l) { return std::make_unique<AnalyzeScene>(l, false); }},
      {QStringLiteral("analyze-screen-empty"),
       [](GalleryLanguage l) { return std::make_unique<AnalyzeScene>(l, true); }},
      {QStringLiteral("products-section"),
       [](GalleryLanguage l) { return std::make_unique<ProductSectionScene>(l, false); }},
      {QStringLiteral("products-section-empty"),
       [](GalleryLanguage l) { return std::make_unique<ProductSectionScene>(l, true); }},
      {QStringLiteral("analysis-saved-views"),
       [](GalleryLanguage l) { return savedViewsPage(l, SavedViewsState::listed); }},
      {QStringLiteral("analysis-saved-views-rename"),
       [](GalleryLanguage l) { return savedViewsPage(l, SavedViewsState::renaming); }},
      {QStringLiteral("analysis-saved-views-delete"),
       [](GalleryLanguage l) { return savedViewsPage(l, SavedViewsState::deleting); }},
  };
}

}  // namespace coffer::gallery
