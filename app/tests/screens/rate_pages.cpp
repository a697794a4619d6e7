// The gallery's exchange rate pages: the add-rate sheet typed and refused,
// the edit sheet, the pair page with its chart and history, gone and asking
// to delete the pair, the list of all pairs with one open and searched to
// nothing, and the Exchange rates screen full and empty. Each page has an
// app model of its own over an in-memory ledger.
#include <QCoreApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "app/currencies/rate_form.h"
#include "app/currencies/rate_pair_list.h"
#include "app/currencies/rate_pair_view.h"
#include "app/currencies/rates_view.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/number_field.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/model/rate_fetch_setting.h"
#include "core/dates/clock.h"
#include "core/support/interface_texts.h"
#include "gallery_scenes.h"
#include "platform/user_defaults.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// Builds the exchange rate screens over a small ledger made afresh for each page. RateGalleryModel
// saves rates made by this function and hands the store what the repositories then return;
// RatePage owns that model, and every screen takes its store from the page. Sheets go through
// RateSheetScene, which dims a headed page behind them, and whole screens through placePage(),
// which puts a header above them. A rate is a whole number with a count of decimals: 10712 with 4
// is 1.0712. Widgets have to be deleted before the model they read, which RatePage's destructor
// sees to.
FXRate galleryRate(const char* base, const char* quote, std::int64_t minor, std::int64_t scale,
                   CalendarDate date, FXRate::Source source = FXRate::Source::typed) {
  return FXRate(Uuid::timeOrdered(), CurrencyCode(base), CurrencyCode(quote), minor, scale, date,
                source);
}

// The app model over a ledger of its own with rates between five pairs, a
// currency of the user's own, and a download setting that is never stored.
struct RateGalleryModel {
  explicit RateGalleryModel(GalleryLanguage language, bool withRates)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        setting(defaults) {
    if (withRates) {
      const std::int64_t usd[] = {10712, 10788, 10745, 10830, 10902, 10871, 10825};
      for (int i = 0; i < 7; ++i) {
        // The seven rates lie nine days apart and end on the clock's day: i = 0 is 54 days back,
        // 20 January, and i = 6 is 15 March. Even steps are published and odd ones typed, so the
        // history mixes four of one with three of the other.
        environment.fx->save(
            galleryRate("EUR", "USD", usd[i], 4, CalendarDate{2026, 3, 15}.addingDays(-9 * (6 - i)),
                        i % 2 == 0 ? FXRate::Source::published : FXRate::Source::typed));
      }
      // The same pair the other way round, 0.9251 dollars to euros, dated before all seven rates
      // above.
      environment.fx->save(galleryRate("USD", "EUR", 9251, 4, {2026, 1, 2}));
      environment.fx->save(
          galleryRate("EUR", "GBP", 8412, 4, {2026, 3, 13}, FXRate::Source::published));
      // Two decimals here: 12000 is 120.00 and the next rate's 26000 is 260.00.
      environment.fx->save(galleryRate("USD", "CUP", 12000, 2, {2026, 3, 14}));
      environment.fx->save(galleryRate("MLC", "CUP", 26000, 2, {2026, 3, 10}));
      // Dated more than a year before the fixed clock, the oldest rate in the ledger.
      environment.fx->save(galleryRate("EUR", "CHF", 9410, 4, {2024, 11, 2}));
      environment.currencies->save(CustomCurrency{
          Uuid::timeOrdered(), CurrencyCode("MLC"),
          galleryText(language, "Freely convertible currency", "Moneda libremente convertible")
              .toStdString(),
          2});
    }
    store.setEnvironment(environment);
    // The store's lists are filled by hand from the repositories, with no reload. This has to
    // follow the saves, as a rate saved later would not reach the store. Without rates both lists
    // come from a ledger nothing was saved to.
    store.currenciesArea().setCustomCurrencies(environment.currencies->customCurrencies());
    store.currenciesArea().setRates(environment.fx->allRates());
  }

  // The order of these members matters: `setting` is built on `defaults`, so `defaults` is
  // declared before it and destroyed after it.
  AppEnvironment environment;
  CofferStore store;
  // The path lies in a directory that is not meant to exist, so a change to the setting stays in
  // memory and touches no real preferences.
  UserDefaults defaults{std::filesystem::path("/nonexistent/tallyfern-gallery/defaults.json")};
  RateFetchSetting setting;
};

// A page that owns its model and lets the work its screens started finish
// before it is drawn.
class RatePage : public QWidget {
 public:
  RatePage(GalleryLanguage language, bool withRates)
      : model_(std::make_unique<RateGalleryModel>(language, withRates)) {
    kit::sheetBackground(this);
  }
  ~RatePage() override {
    // The screens hold the store and the setting of model_, so they go here, while it is still
    // alive. Left to QWidget's destructor, they would outlive it.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
  RateGalleryModel& model() { return *model_; }
  CofferStore& store() { return model_->store; }
  // An alert laid centred over the page at every layout.
  void setAlert(kit::AlertBox* alert) { alert_ = alert; }

 protected:
  // setAlert() only remembers the alert; it gets its place here. Qt sends a resize before a widget
  // is first shown, so an alert set before then is placed in time.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (alert_ != nullptr) placeAlert(*alert_, rect());
  }

 private:
  std::unique_ptr<RateGalleryModel> model_;
  kit::AlertBox* alert_ = nullptr;
};

// A page with a sheet over it. Its resizeEvent() replaces RatePage's and lays out only the layers,
// so an alert here goes through setOver(), not setAlert().
class RateSheetScene : public RatePage {
 public:
  RateSheetScene(GalleryLanguage language, bool withRates)
      : RatePage(language, withRates), layers_(this) {
    layers_.setHeadedPage(galleryText(language, "Exchange rates", "Tipos de cambio"));
    layers_.addScrim();
  }
  void setSheet(QWidget* content, int maxHeight = 760) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::hinted({480, 520}, maxHeight), 48);
  }
  void setOver(kit::AlertBox* over) { layers_.setOver(over); }

 protected:
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  GallerySheetLayers layers_;
};

// A place of the window: its header over the screen.
std::unique_ptr<RatePage> placePage(GalleryLanguage language, bool withRates,
                                    const std::function<QWidget*(RatePage&)>& screen,
                                    const QString& title) {
  auto page = std::make_unique<RatePage>(language, withRates);
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(0, 24, 0, 0);
  column->addWidget(new kit::PageHeader(title));
  auto* holder = new QWidget;
  kit::setScreenPresentation(holder, kit::ScreenPresentation::place);
  auto* inside = new QVBoxLayout(holder);
  inside->setContentsMargins(0, 0, 0, 0);
  // The callback runs once, before placePage() returns, so callers may capture their locals by
  // reference and read what it assigned. The page and its model already exist by then.
  inside->addWidget(screen(*page));
  column->addWidget(holder, 1);
  return page;
}

// Stands in for the window's navigation. A page the view opens has no one to take it, so it is
// deleted, but only once control is back in the event loop, which lets the view finish with it.
// Going back does nothing.
RateNavigation noNavigation() {
  return RateNavigation{[](QWidget* page, const QString&) { page->deleteLater(); }, [] {}};
}

enum class AddState { typed, refused };

std::unique_ptr<QWidget> addSheetPage(GalleryLanguage language, AddState state) {
  auto scene = std::make_unique<RateSheetScene>(language, true);
  auto* sheet = new RateAddSheet(scene->store(), "EUR", "USD", &scene->model().setting);
  scene->setSheet(sheet);
  // The typed state leaves a valid rate unconfirmed, with a decimal comma in Spanish. The refused
  // one has two decimal points, which is no number, and confirms it so that the refusal shows.
  if (state == AddState::typed) {
    sheet->fields().rateField()->setText(galleryText(language, "1.0825", "1,0825"));
  } else {
    sheet->fields().rateField()->setText(QStringLiteral("1.0825.5"));
    sheet->confirm();
  }
  return scene;
}

std::unique_ptr<QWidget> editSheetPage(GalleryLanguage language) {
  auto scene = std::make_unique<RateSheetScene>(language, true);
  // front() needs at least one rate, so this scene has to be made with rates. The rate is copied,
  // and the sheet does not depend on the store's list staying as it is.
  const FXRate stored = scene->store().rates().front();
  scene->setSheet(new RateEditSheet(scene->store(), stored));
  return scene;
}

enum class PairState { full, gone, deleting };

std::unique_ptr<QWidget> pairPage(GalleryLanguage language, PairState state) {
  RatePairView* view = nullptr;
  auto page = placePage(
      language, true,
      [&](RatePage& p) {
        // No rate between EUR and JPY is saved, so that key leads to the gone state; EUR-USD has
        // the long history.
        view = new RatePairView(p.store(), state == PairState::gone ? "EUR-JPY" : "EUR-USD",
                                &p.model().setting, noNavigation());
        return view;
      },
      QStringLiteral("EUR / USD"));
  if (state == PairState::deleting) {
    // The question has to be asked before pairConfirmation() is read for the alert it opened.
    view->askToDeletePair();
    // The confirmation over the page, as the window shows it.
    kit::AlertBox* alert = view->pairConfirmation();
    // Qt::Widget turns the alert from a window of its own into a child of the page. setParent()
    // hides a widget, hence the show() after it, and setAlert() keeps it centred as the page is
    // resized.
    alert->setParent(page.get(), Qt::Widget);
    alert->show();
    page->setAlert(alert);
  }
  return page;
}

std::unique_ptr<QWidget> allRatesPage(GalleryLanguage language, const char* query) {
  AllRatePairsView* view = nullptr;
  auto page = placePage(
      language, true,
      [&](RatePage& p) {
        view = new AllRatePairsView(p.store(), &p.model().setting, noNavigation());
        return view;
      },
      AllRatePairsView::title());
  view->searchField()->setText(QString::fromUtf8(query));
  // An empty query lists every pair, and one is opened to show its contents. With "yen" nothing
  // matches and there is no pair to open. The query is dereferenced here, so it can't be null.
  if (*query == '\0') view->pairsList()->setOpen("EUR-USD", true);
  return page;
}

std::unique_ptr<QWidget> ratesScreenPage(GalleryLanguage language, bool withRates) {
  auto page = placePage(
      language, withRates,
      [withRates](RatePage& p) {
        if (withRates) {
          // Set by hand, since no accounts are loaded that could lead to these currencies.
          p.store().accountsArea().setUnconvertibleCurrencies(
              {CurrencyCode("ARS"), CurrencyCode("CUP")});
          // Storing the setting can throw because its file can't be written. The exception is
          // dropped so the page is still built.
          try {
            p.model().setting.setEnabled(true);
          } catch (const std::exception&) {
            // Never written: the value holds in memory.
          }
          // 08:00 UTC on the fixed clock's own day, so the last fetch reads the same on every run.
          p.model().setting.setLastFetch(
              Timestamp(std::chrono::sys_days{std::chrono::year{2026} / 3 / 15}) +
              std::chrono::hours(8));
          p.model().setting.setStatus(localizedInAppLanguage("Rates are up to date."));
        }
        // Built last, so the view finds the setting and the currencies already in place.
        return new RatesView(p.store(), &p.model().setting);
      },
      RatesView::title());
  return page;
}

}  // namespace

// Each entry builds a page with a model of its own, so no state passes between them. Only the last
// one starts without rates.
std::vector<GalleryPage> ratePages() {
  return {
      {QStringLiteral("rate-add-sheet"),
       [](GalleryLanguage language) { return addSheetPage(language, AddState::typed); }},
      {QStringLiteral("rate-add-sheet-refused"),
       [](GalleryLanguage language) { return addSheetPage(language, AddState::refused); }},
      {QStringLiteral("rate-edit-sheet"), editSheetPage},
      {QStringLiteral("rate-pair-page"),
       [](GalleryLanguage language) { return pairPage(language, PairState::full); }},
      {QStringLiteral("rate-pair-page-gone"),
       [](GalleryLanguage language) { return pairPage(language, PairState::gone); }},
      {QStringLiteral("rate-pair-delete-confirmation"),
       [](GalleryLanguage language) { return pairPage(language, PairState::deleting); }},
      {QStringLiteral("all-rates"),
       [](GalleryLanguage language) { return allRatesPage(language, ""); }},
      {QStringLiteral("all-rates-no-results"),
       [](GalleryLanguage language) { return allRatesPage(language, "yen"); }},
      {QStringLiteral("rates-screen"),
       [](GalleryLanguage language) { return ratesScreenPage(language, true); }},
      {QStringLiteral("rates-screen-empty"),
       [](GalleryLanguage language) { return ratesScreenPage(language, false); }},
  };
}

}  // namespace coffer::gallery
