// The gallery's pages of the overview's indicator piece (loading, failed,
// alone, compared and against zero), the indicator editor, the strip of
// headline figures (loading, loaded, nothing left, amounts hidden) and the
// latest-transactions piece (empty and full).
#include <QVBoxLayout>
#include <memory>

#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/indicator_editor.h"
#include "app/overview/indicator_piece.h"
#include "app/overview/overview_strip.h"
#include "app/overview/panel_grid_layout.h"
#include "app/overview/recent_movements_piece.h"
#include "app/overview/recent_movements_table.h"
#include "core/dates/clock.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace overview_own_figure_pages {
namespace {

using Figure = PanelIndicator::Figure;
using Period = PanelIndicator::Period;
using Comparison = PanelIndicator::Comparison;

// Takes cents: eur(-4'500) is minus 45.00 euros, which the "left" indicator below uses.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The sample figures are tied to this date: the strip's pay day of 27 March is 12 days on, the
// number written in details().
std::shared_ptr<FixedClock> midMarch() {
  return std::make_shared<FixedClock>(CalendarDate{2026, 3, 15});
}

// Callers keep the result in a variable called layout, because a local named grid would hide this
// function in its own initialiser.
PanelGridLayout* grid(QWidget* window) {
  auto* layout = new PanelGridLayout(16, 272, window);
  layout->setContentsMargins(32, 24, 32, 24);
  return layout;
}

// Fields not set here keep the defaults of Category. The id is new on each call, so two categories
// with the same name stay distinct.
Category category(const QString& name, CategoryKind kind = CategoryKind::expense) {
  Category made;
  made.id = Uuid::timeOrdered();
  made.name = name.toStdString();
  made.kind = kind;
  return made;
}

// Groceries, Eating out and Salary, named in the app model.
void nameCategories(CofferStore& store, GalleryLanguage language, std::vector<Category>* made) {
  // The order is relied on by position: made[0] is Groceries, made[1] Eating out and made[2]
  // Salary. As this function appends, the caller must pass an empty vector for those positions to
  // hold.
  made->push_back(category(galleryText(language, "Groceries", "Supermercado")));
  made->push_back(category(galleryText(language, "Eating out with friends and family",
                                       "Comidas fuera con amigos y familia")));
  made->push_back(category(galleryText(language, "Salary", "Nómina"), CategoryKind::income));
  // The store takes the full categories and a separate map from id to name. Both are filled from
  // the same list, so a piece finds the same name by either route.
  CofferStore::NameMap names;
  for (const Category& c : *made) names[c.id] = c.name;
  store.categoriesArea().setCategories(*made);
  store.categoriesArea().setCategoryNames(names);
}

// No id in of means that the figure is not limited to one category. The 1, 1 here is the span kept
// in the piece itself, and the page repeats it when adding the piece to the grid.
PanelPiece indicator(Figure figure, std::optional<Uuid> of, Period period, Comparison comparison) {
  return PanelPiece(Uuid::timeOrdered(), PanelPieceKind::indicator, 1, 1,
                    PanelIndicator{figure, of, period, comparison});
}

// Readings are handed to the pieces ready made, so the store is needed just for the category
// names. A reading pairs the current amount with the one it is compared to.
class IndicatorPage : public GroundedWindow {
 public:
  IndicatorPage(GalleryLanguage language, bool hidden) {
    kit::setHidesAmounts(this, hidden);
    std::vector<Category> made;
    nameCategories(store_, language, &made);
    PanelGridLayout* layout = grid(this);
    // Above its comparison: 412.50 euros against a usual of 320.00 is 92.50 more. For spending,
    // more is the unwelcome direction.
    layout->addPiece(new IndicatorPiece(indicator(Figure::spending, made[0].id, Period::thisMonth,
                                                  Comparison::usual),
                                        store_, IndicatorReading{eur(41'250), eur(32'000)}, true),
                     {1, 1});
    // No category, and below its comparison: 12'400.00 euros against 13'100.00 is 700.00 less,
    // this time for income.
    layout->addPiece(
        new IndicatorPiece(
            indicator(Figure::income, std::nullopt, Period::thisYear, Comparison::lastPeriod),
            store_, IndicatorReading{eur(1'240'000), eur(1'310'000)}, true),
        {1, 1});
    // The comparison amount is zero, not absent. A percentage cannot be formed, since it would
    // divide by zero, yet there is still a difference of 189.00 euros.
    layout->addPiece(new IndicatorPiece(indicator(Figure::spending, made[1].id, Period::lastMonth,
                                                  Comparison::lastPeriod),
                                        store_, IndicatorReading{eur(18'900), eur(0)}, true),
                     {1, 1});
    // Comparison::none goes with a reading that has no second amount, and the figure itself is
    // negative.
    layout->addPiece(new IndicatorPiece(
                         indicator(Figure::left, std::nullopt, Period::thisMonth, Comparison::none),
                         store_, IndicatorReading{eur(-4'500), std::nullopt}, true),
                     {1, 1});
    // The category id is new, so the store has no name for it. With no reading and false, the
    // piece is still loading.
    layout->addPiece(new IndicatorPiece(indicator(Figure::spending, Uuid::timeOrdered(),
                                                  Period::thisMonth, Comparison::none),
                                        store_, std::nullopt, false),
                     {1, 1});
    // This piece carries no PanelIndicator at all, and it has finished loading without a reading.
    layout->addPiece(
        new IndicatorPiece(PanelPiece(Uuid::timeOrdered(), PanelPieceKind::indicator, 1, 1), store_,
                           std::nullopt, true),
        {1, 1});
  }

 private:
  CofferStore store_{midMarch(), std::nullopt, nullptr};
};

// The figure passed in decides the rest of the draft. Spending starts with Groceries and the
// usual, while "left" starts with no category and the last period.
class IndicatorEditorPage : public GroundedWindow {
 public:
  IndicatorEditorPage(GalleryLanguage language, Figure figure) {
    std::vector<Category> made;
    nameCategories(store_, language, &made);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // What is left belongs to no single category, so that figure gets no id. The optional is
    // written out because nullopt and a plain Uuid have no common type for the conditional.
    const std::optional<Uuid> of =
        figure == Figure::left ? std::nullopt : std::optional<Uuid>(made[0].id);
    // The draft replaces no existing piece, and the callback that receives a draft does nothing,
    // so nothing is stored from this page.
    column->addWidget(new IndicatorEditor(
        store_,
        IndicatorDraft{
            .id = Uuid::timeOrdered(),
            .replacing = std::nullopt,
            .indicator = {figure, of, Period::thisMonth,
                          figure == Figure::spending ? Comparison::usual : Comparison::lastPeriod}},
        [](IndicatorDraft) {}));
    // The stretch takes the spare height, which keeps the editor at the top instead of spread over
    // the window.
    column->addStretch(1);
  }

 private:
  CofferStore store_{midMarch(), std::nullopt, nullptr};
};

// The 12 days are fixed here, so the other arguments must fit them: available should be perDay
// times 12, as in 60'000 and 5'000, and a pay day should fall on 27 March.
OverviewDetails details(std::int64_t income, std::int64_t expense, std::int64_t available,
                        std::optional<std::int64_t> perDay, std::optional<CalendarDate> payday) {
  return OverviewDetails{
      .pace = {},
      .untilPayday = {.available = eur(available),
                      .committedOut = eur(0),
                      .days = 12,
                      .payday = payday,
                      .perDay = perDay ? std::optional<Money>(eur(*perDay)) : std::nullopt,
                      .unconvertible = {}},
      .flow = {.income = eur(income), .expense = eur(expense)},
      .topMerchants = {},
      .staleReconciliation = std::nullopt,
      .unconvertible = {}};
}

// Four strips from top to bottom: loaded, nothing left, loading and failed. They share one store,
// so the net worth and its trend are the same in all four, and only the panel figures change the
// state.
class StripPage : public GroundedWindow {
 public:
  explicit StripPage(bool hidden) {
    kit::setHidesAmounts(this, hidden);
    store_.accountsArea().setNetWorth(eur(4'825'010));
    std::vector<NetWorthPoint> trend;
    // Climbs by 250.00 euros a month through 2025, from 45'250.00 in January to 48'000.00 in
    // December. The net worth set above, 48'250.10, carries the climb on.
    for (std::int64_t month = 1; month <= 12; ++month) {
      trend.push_back({{2025, month}, eur(4'500'000 + 25'000 * month), {}});
    }
    store_.accountsArea().setNetWorthTrend(trend);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(16);

    OverviewPanelFigures loaded;
    loaded.isLoaded = true;
    // The 1'512.30 euros spent appear both here and in monthSoFar below, so change them together.
    // With a usual of 1'200.00 so far, the month is 312.30 over.
    loaded.details = details(240'000, 151'230, 60'000, 5'000, CalendarDate{2026, 3, 27});
    loaded.monthSoFar = MonthSoFar{.spent = eur(151'230),
                                   .month = {2026, 3},
                                   .day = 15,
                                   .daysInMonth = 31,
                                   .usualSoFar = Evidence<Money>::enough({eur(120'000), 5}),
                                   .usualMonth = Evidence<Money>::enough({eur(210'000), 5}),
                                   .unconvertible = {}};
    column->addWidget(new OverviewStrip(store_, loaded));

    // Starts as a copy of loaded and replaces the details alone, so it stays loaded and keeps
    // monthSoFar. With no income, a negative available amount, no daily amount and no pay day, it
    // covers the optional fields being empty. The trailing underscore is there because short is a
    // keyword.
    OverviewPanelFigures short_ = loaded;
    short_.details = details(0, 52'000, -12'500, std::nullopt, std::nullopt);
    column->addWidget(new OverviewStrip(store_, short_));
    // Default figures are not marked as loaded, so this strip is loading. The next one is marked
    // as loaded but has no details, which is how failure is told apart.
    column->addWidget(new OverviewStrip(store_, {}));
    OverviewPanelFigures failed;
    failed.isLoaded = true;
    column->addWidget(new OverviewStrip(store_, failed));
    column->addStretch(1);
  }

 private:
  CofferStore store_{midMarch(), std::nullopt, nullptr};
};

// The date label is ready-made text, so "Today" is not worked out from the clock. Only the name of
// the category is used, not its id. The amount and the account's movement are the same number,
// which is right for a row on one account; a transfer has to correct this afterwards.
TransactionRowItem row(const QString& date, const QString& payee, const Category& of,
                       std::int64_t palette, std::int64_t minor, const Account& account) {
  TransactionRowItem item;
  item.id = Uuid::timeOrdered();
  item.dateLabel = date.toStdString();
  item.payee = payee.toStdString();
  item.category = of.name;
  item.tint = KitColor::palette(palette);
  item.amount = eur(minor);
  item.accountIDs = {account.id};
  item.accountMovement = {{account.id, eur(minor)}};
  return item;
}

class RecentPage : public GroundedWindow {
 public:
  explicit RecentPage(GalleryLanguage language) {
    std::vector<Category> made;
    nameCategories(full_, language, &made);
    Account checking{.id = Uuid::timeOrdered(),
                     .name = galleryText(language, "Checking", "Cuenta corriente").toStdString(),
                     .type = AccountType::checking,
                     .currency = CurrencyCode::eur(),
                     .openingBalance = eur(0),
                     .openingDate = CalendarDate{2020, 1, 1}};
    // A copy, so the type, currency and opening stay those of checking. The id must be replaced,
    // or both accounts would be one to anything that looks them up.
    Account savings = checking;
    savings.id = Uuid::timeOrdered();
    savings.name = galleryText(language, "Savings", "Ahorro").toStdString();
    full_.accountsArea().setAccounts({checking, savings});
    // row() knows one account and an ordinary category, so the transfer is built with an empty
    // category and then completed. Its two movements, -200.00 and 200.00 euros, cancel out, while
    // the amount stays negative, as seen from checking.
    TransactionRowItem transfer =
        row(galleryText(language, "Mar 14", "14 mar"), galleryText(language, "Savings", "Ahorro"),
            Category{}, 3, -20'000, checking);
    transfer.category = galleryText(language, "Transfer", "Transferencia").toStdString();
    transfer.isTransfer = true;
    transfer.accountIDs = {checking.id, savings.id};
    transfer.accountMovement = {{checking.id, eur(-20'000)}, {savings.id, eur(20'000)}};
    // Seven rows, newest first by their labels. They mix an income, a transfer, a long payee name
    // and one row on savings; the last row's payee is "Hidden".
    full_.ledgerArea().setRecent({
        row(galleryText(language, "Today", "Hoy"),
            galleryText(language, "Corner market", "Mercado de la esquina"), made[0], 2, -4'215,
            checking),
        transfer,
        row(galleryText(language, "Mar 13", "13 mar"),
            galleryText(language, "The long-named neighbourhood bakery and coffee shop",
                        "La panadería y cafetería del barrio de nombre largo"),
            made[1], 5, -1'890, checking),
        row(galleryText(language, "Mar 12", "12 mar"), galleryText(language, "Employer", "Empresa"),
            made[2], 1, 240'000, checking),
        row(galleryText(language, "Mar 10", "10 mar"),
            galleryText(language, "Bookshop", "Librería"), made[1], 7, -2'450, savings),
        row(galleryText(language, "Mar 9", "9 mar"), galleryText(language, "Cinema", "Cine"),
            made[1], 5, -1'800, checking),
        row(galleryText(language, "Mar 8", "8 mar"), galleryText(language, "Hidden", "Oculta"),
            made[0], 2, -999, checking),
    });
    PanelGridLayout* layout = grid(this);
    // The piece and its table are given the same store. Passing full_ to one and empty_ to the
    // other would make them disagree about whether there are any rows.
    layout->addPiece(
        new RecentMovementsPiece(full_, navigator_, new RecentMovementsTable(full_, navigator_)),
        {2, 2});
    layout->addPiece(
        new RecentMovementsPiece(empty_, navigator_, new RecentMovementsTable(empty_, navigator_)),
        {2, 1});
  }

 private:
  CofferStore full_{midMarch(), std::nullopt, nullptr};
  CofferStore empty_{midMarch(), std::nullopt, nullptr};
  Navigator navigator_;
};

}  // namespace
}  // namespace overview_own_figure_pages

// The strip's functions ignore the language, because StripPage holds no sample names, just amounts
// and dates.
std::vector<GalleryPage> overviewOwnFigurePages() {
  using namespace overview_own_figure_pages;
  return {
      {QStringLiteral("indicator-piece"),
       [](GalleryLanguage language) { return std::make_unique<IndicatorPage>(language, false); }},
      {QStringLiteral("indicator-piece-hidden"),
       [](GalleryLanguage language) { return std::make_unique<IndicatorPage>(language, true); }},
      {QStringLiteral("indicator-editor"),
       [](GalleryLanguage language) {
         // Opens the editor with Groceries chosen and compared with the usual.
         return std::make_unique<IndicatorEditorPage>(language, Figure::spending);
       }},
      {QStringLiteral("indicator-editor-left"),
       [](GalleryLanguage language) {
         // Opens it with no category, the one case in which the draft's id is empty.
         return std::make_unique<IndicatorEditorPage>(language, Figure::left);
       }},
      {QStringLiteral("overview-strip"),
       [](GalleryLanguage) { return std::make_unique<StripPage>(false); }},
      {QStringLiteral("overview-strip-hidden"),
       [](GalleryLanguage) { return std::make_unique<StripPage>(true); }},
      {QStringLiteral("recent-movements-piece"),
       [](GalleryLanguage language) { return std::make_unique<RecentPage>(language); }},
  };
}

}  // namespace coffer::gallery
