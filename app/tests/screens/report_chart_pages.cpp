// The gallery's pages of the report charts and the net-worth piece: the
// cash-flow and net-worth charts drawn, scrubbed with their read-outs, empty
// and with amounts hidden; the spending donut with and without a selected
// category; and the net-worth piece on the panel grid, also customising.
#include <QGridLayout>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/net_worth_piece.h"
#include "app/overview/panel_grid_layout.h"
#include "app/reports/cash_flow_chart.h"
#include "app/reports/chart_draw_in.h"
#include "app/reports/net_worth_chart.h"
#include "app/reports/spending_donut.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace report_chart_pages {
namespace {

Money euros(std::int64_t cents) { return Money(cents, CurrencyCode::eur()); }

// Twelve months from April 2025 to March 2026, in cents. October, at index 6, is the one month
// that spends more than it earns: 250000 in and 301000 out, or 51000 short. It is the month
// chartsPage() scrubs, so keep the two in step.
std::vector<MonthFlow> sampleFlows() {
  const std::int64_t income[] = {248000, 251000, 249500, 262000, 250000, 311000,
                                 250000, 249000, 253000, 250000, 258000, 249000};
  const std::int64_t spent[] = {182000, 201500, 176000, 244000, 190500, 268000,
                                301000, 187000, 172500, 210000, 199000, 226500};
  std::vector<MonthFlow> flows;
  YearMonth month{2025, 4};
  for (int i = 0; i < 12; ++i) {
    flows.push_back({month, euros(income[i]), euros(spent[i])});
    month = month.next();
  }
  return flows;
}

// With dipsBelowZero each total drops by 2100000, which makes the line cross zero more than once:
// April becomes -279500, September 46300, October -2000 and November 101500. Without it all twelve
// totals stay positive.
std::vector<NetWorthPoint> samplePoints(bool dipsBelowZero) {
  const std::int64_t totals[] = {1820500, 1764200, 1903100, 2019750, 1982000, 2146300,
                                 2098000, 2201500, 2265000, 2232000, 2310400, 2388900};
  std::vector<NetWorthPoint> points;
  YearMonth month{2025, 4};
  for (int i = 0; i < 12; ++i) {
    const std::int64_t total = dipsBelowZero ? totals[i] - 2100000 : totals[i];
    points.push_back({month, euros(total), {}});
    month = month.next();
  }
  return points;
}

std::vector<CategorySpend> sampleSlices(GalleryLanguage language) {
  struct Slice {
    const char* english;
    const char* spanish;
    std::int64_t cents;
  };
  // Rent is the largest slice, 95000 of 177085 or about 54 percent, and not the first in the list.
  // donutPage() selects it by an offset, so a change of amounts or order here can move that
  // selection to another slice.
  const Slice slices[] = {{"Groceries", "Supermercado", 41250},
                          {"Rent", "Alquiler", 95000},
                          {"Eating out", "Restaurantes", 18640},
                          {"Transport", "Transporte", 9320},
                          {"Utilities", "Suministros", 12875}};
  std::vector<CategorySpend> result;
  // Colours are numbered 0 to 4 in list order. Ids are made anew on each call, so widgets that
  // should share ids must share one result, as the donuts do.
  std::int64_t colour = 0;
  for (const Slice& slice : slices) {
    result.push_back({Uuid::timeOrdered(),
                      galleryText(language, slice.english, slice.spanish).toStdString(), colour++,
                      euros(slice.cents)});
  }
  return result;
}

// Puts a caption above a chart in a holder without a parent. The layout makes both widgets
// children of the holder, so whoever places the holder in a layout takes over the chart too. The
// stretch takes up spare height when a neighbour in the grid row is taller.
QWidget* captioned(GalleryLanguage language, const char* english, const char* spanish,
                   QWidget* chart) {
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(new kit::KitLabel(galleryText(language, english, spanish),
                                      kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary));
  column->addWidget(chart);
  column->addStretch(1);
  return holder;
}

// Returns the same pointer with its own type, so the call can be nested inside captioned() or
// followed by setters of that chart. It works for a widget whose drawIn() offers showDrawn().
template <class Chart>
Chart* drawn(Chart* chart) {
  chart->drawIn()->showDrawn();
  return chart;
}

std::unique_ptr<QWidget> chartsPage(GalleryLanguage language, bool hidesAmounts) {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(12);
  auto* flow = drawn(new CashFlowChart(sampleFlows(), QVariant(1), kit::Density::compact));
  flow->setSelectedMonth(QStringLiteral("2025-10"));
  grid->addWidget(
      captioned(language, "Cash flow, October scrubbed", "Flujo de caja, octubre señalado", flow),
      0, 0);
  auto* worth =
      drawn(new NetWorthChart(samplePoints(false), QVariant(1), kit::Density::comfortable));
  // The key is year and month and has to match a sample point; 2026-03 is the last one, 2388900.
  worth->setSelectedMonth(QStringLiteral("2026-03"));
  grid->addWidget(captioned(language, "Net worth, the last month scrubbed",
                            "Patrimonio, el último mes señalado", worth),
                  0, 1);
  grid->addWidget(
      captioned(language, "Net worth below zero", "Patrimonio bajo cero",
                drawn(new NetWorthChart(samplePoints(true), QVariant(1), kit::Density::compact))),
      1, 0);
  // An empty list of months goes through drawn() as well, so a chart without data must still have
  // its drawIn().
  grid->addWidget(captioned(language, "No months", "Sin meses",
                            drawn(new CashFlowChart({}, QVariant(1), kit::Density::compact))),
                  1, 1);
  auto* content = new QVBoxLayout;
  content->addLayout(grid);
  content->addStretch(1);
  std::unique_ptr<QWidget> window =
      headedWindow(hidesAmounts ? galleryText(language, "Report charts, amounts hidden",
                                              "Gráficos de informes, importes ocultos")
                                : galleryText(language, "Report charts", "Gráficos de informes"),
                   content);
  // The flag is set on the whole window after the charts are inside it, and the figures are then
  // refreshed over the same window, so the charts are not given a flag one by one.
  kit::setHidesAmounts(window.get(), hidesAmounts);
  kit::refreshAmountFigures(window.get());
  return window;
}

std::unique_ptr<QWidget> donutPage(GalleryLanguage language) {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(12);
  const std::vector<CategorySpend> slices = sampleSlices(language);
  auto* selected = drawn(new SpendingDonut(
      slices, QVariant(1), [](const Uuid&) {}, kit::Density::comfortable));
  selected->setSelectedOffset(600);  // in Rent
  grid->addWidget(captioned(language, "Rent pointed at", "Alquiler señalado", selected), 0, 0);
  grid->addWidget(captioned(language, "Nothing pointed at", "Nada señalado",
                            drawn(new SpendingDonut(
                                slices, QVariant(1), [](const Uuid&) {}, kit::Density::compact))),
                  0, 1);
  grid->addWidget(captioned(language, "No spending", "Sin gastos",
                            drawn(new SpendingDonut(
                                {}, QVariant(1), [](const Uuid&) {}, kit::Density::compact))),
                  1, 0);
  auto* content = new QVBoxLayout;
  content->addLayout(grid);
  content->addStretch(1);
  return headedWindow(galleryText(language, "Spending donut", "Anillo de gastos"), content);
}

// Shows one piece as it stands and a second inside a customising wrapper, both over one store
// whose net-worth trend is set directly, before either piece is built and with no ledger behind
// it. The language argument lets the page be made like the others, but the pieces are not given
// it.
class NetWorthPiecePage : public GroundedWindow {
 public:
  explicit NetWorthPiecePage(GalleryLanguage) {
    store_.accountsArea().setNetWorthTrend(samplePoints(false));
    auto* grid = new PanelGridLayout(16, 272, this);
    grid->setContentsMargins(32, 24, 32, 24);
    auto* piece = new NetWorthPiece(store_, navigator_);
    piece->chart()->drawIn()->showDrawn();
    grid->addPiece(piece, {2, 1});
    auto* customising = new QWidget;
    auto* holder = new QVBoxLayout(customising);
    holder->setContentsMargins(0, 0, 0, 0);
    auto* edited = new NetWorthPiece(store_, navigator_);
    edited->chart()->drawIn()->showDrawn();
    edited->chart()->setSelectedMonth(QStringLiteral("2025-09"));
    holder->addWidget(edited);
    // The flag goes on the wrapper once the piece is in it, and not on the page, so the first
    // piece stays outside the customising panel.
    setCustomizingPanel(customising, true);
    grid->addPiece(customising, {2, 2});
  }

 private:
  // The fixed date falls in March 2026, the month of the last sample point.
  CofferStore store_{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr};
  Navigator navigator_;
};

}  // namespace
}  // namespace report_chart_pages

std::vector<GalleryPage> reportChartPages() {
  using namespace report_chart_pages;
  return {
      {QStringLiteral("report-charts"),
       [](GalleryLanguage language) { return chartsPage(language, false); }},
      {QStringLiteral("report-charts-hidden"),
       [](GalleryLanguage language) { return chartsPage(language, true); }},
      {QStringLiteral("spending-donut"),
       [](GalleryLanguage language) { return donutPage(language); }},
      {QStringLiteral("net-worth-piece"),
       [](GalleryLanguage language) { return std::make_unique<NetWorthPiecePage>(language); }},
  };
}

}  // namespace coffer::gallery
