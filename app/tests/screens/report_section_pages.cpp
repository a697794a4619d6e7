// The gallery's pages of the report sections: the money-flow diagram with
// money left over and with spending beyond the income, in each density;
// "Where it went" with eleven categories and with none, beside "Where you
// spend most" with a payee-less row.
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>

#include "app/reports/chart_draw_in.h"
#include "app/reports/sankey_chart.h"
#include "app/reports/spending_breakdowns.h"
#include "app/reports/spending_donut.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace report_section_pages {
namespace {

// Takes minor units, so sectionEuros(95000) is 950.00 euros. The currency is the same one
// sampleFlow() hands to SankeyFlow::make().
Money sectionEuros(std::int64_t cents) { return Money(cents, CurrencyCode::eur()); }

struct Named {
  const char* english;
  const char* spanish;
  std::int64_t cents;
};

// Picks one of the two texts for each row and numbers the colours upwards from `firstColour` in
// row order, so moving a row changes its colour. Ids are made anew on each call, so a row cannot
// be matched by id between two calls.
std::vector<CategorySpend> named(GalleryLanguage language, std::initializer_list<Named> rows,
                                 std::int64_t firstColour) {
  std::vector<CategorySpend> result;
  std::int64_t colour = firstColour;
  for (const Named& row : rows) {
    result.push_back({Uuid::timeOrdered(),
                      galleryText(language, row.english, row.spanish).toStdString(), colour++,
                      sectionEuros(row.cents)});
  }
  return result;
}

// Income is 279000 cents and ordinary spending 223585, which leaves 55415 over. With `overspent`
// the spending rises to 383585, which is 104585 more than the income. A changed amount has to keep
// both cases on their own side of the income.
SankeyFlow sampleFlow(GalleryLanguage language, bool overspent) {
  const std::vector<CategorySpend> income =
      named(language, {{"Salary", "Nómina", 248000}, {"Side work", "Encargos", 31000}}, 4);
  std::vector<CategorySpend> spending = named(language,
                                              {{"Rent", "Alquiler", 95000},
                                               {"Groceries", "Supermercado", 41250},
                                               {"Eating out", "Restaurantes", 18640},
                                               {"Transport", "Transporte", 9320},
                                               {"Utilities", "Suministros", 12875},
                                               {"Holidays", "Vacaciones", 38000},
                                               {"Gifts", "Regalos", 6400},
                                               {"Books", "Libros", 2100}},
                                              0);
  // Index 5 is Holidays, raised from 38000 to 198000. The row is found by position, so a row added
  // or moved above it would change which one grows.
  if (overspent) spending[5].total = sectionEuros(198000);
  return *SankeyFlow::make(income, spending, CurrencyCode::eur());
}

std::unique_ptr<QWidget> sankeyPage(GalleryLanguage language, bool overspent,
                                    kit::Density density) {
  auto* content = new QVBoxLayout;
  auto* section = new SankeySection(sampleFlow(language, overspent), QVariant(1), density);
  // Asks for the drawn state before the page is handed over, so the picture does not depend on how
  // far a draw-in has come.
  section->drawIn()->showDrawn();
  content->addWidget(section);
  content->addStretch(1);
  // The layout ends up on a widget inside the window, which then owns the section as well, so
  // nothing made here needs deleting.
  return headedWindow(galleryText(language, "Reports", "Informes"), content);
}

// Both sections on a page take this one period, so they speak of the same month.
const ReportPeriod kSectionPeriod{{2026, 3, 1}, {2026, 3, 31}};

std::unique_ptr<QWidget> breakdownsPage(GalleryLanguage language, bool empty,
                                        kit::Density density) {
  std::vector<CategorySpend> spending;
  if (!empty) {
    spending = named(language,
                     {{"Rent", "Alquiler", 95000},
                      {"Groceries", "Supermercado", 41250},
                      {"Holidays", "Vacaciones", 38000},
                      {"Eating out", "Restaurantes", 18640},
                      {"Utilities", "Suministros", 12875},
                      {"Transport", "Transporte", 9320},
                      {"Gifts", "Regalos", 6400},
                      {"Books", "Libros", 2100},
                      {"Cinema", "Cine", 1800},
                      {"Haircut", "Peluquería", 1500},
                      {"Stamps", "Sellos", 300}},
                     0);
    // named() gave the rows the colours 0 to 10, so no two would be alike without this. Row 1 is
    // among the five kept below, so the shared colour shows in both densities.
    spending[1].colorIndex = 0;  // shares Rent's colour: drawn apart
    // The roomier density shows fewer, to stay within the page.
    if (density == kit::Density::comfortable) spending.erase(spending.begin() + 5, spending.end());
  }
  // Summed after the trimming, so the total agrees with the rows handed over: 205765 for the five
  // rows, 227185 for all eleven and 0 for none.
  std::int64_t total = 0;
  for (const CategorySpend& row : spending) total += row.total.minorUnits;
  auto* content = new QVBoxLayout;
  auto* row = new QHBoxLayout;
  row->setSpacing(24);
  auto* where = new CategoryBreakdownSection(spending, sectionEuros(total), kSectionPeriod,
                                             QVariant(1), {}, density);
  // donut() may give null, in which case there is nothing to bring to its drawn state.
  if (where->donut() != nullptr) where->donut()->drawIn()->showDrawn();
  row->addWidget(where, 0, Qt::AlignTop);
  if (!empty) {
    // The first two amounts repeat those of Groceries and Rent above. The last row has neither an
    // id nor a name, which makes it the payee-less one.
    const std::vector<MerchantSpend> merchants = {
        {Uuid::timeOrdered(), "Lumen Market", sectionEuros(41250), 14},
        {Uuid::timeOrdered(), galleryText(language, "City Flats", "Pisos Centro").toStdString(),
         sectionEuros(95000), 1},
        {std::nullopt, "", sectionEuros(12400), 3}};
    row->addWidget(new MerchantBreakdownSection(merchants, kSectionPeriod, {}, density), 1,
                   Qt::AlignTop);
  } else {
    // Takes up the width the merchants would have had, so the lone section stays at the left.
    row->addStretch(1);
  }
  content->addLayout(row);
  content->addStretch(1);
  return headedWindow(galleryText(language, "Reports", "Informes"), content);
}

}  // namespace
}  // namespace report_section_pages

// The builders run only when a page is asked for, and each call makes new widgets. Each money-flow
// case is shown in one density only: money left over in the comfortable one, overspending in the
// compact one.
std::vector<GalleryPage> reportSectionPages() {
  using namespace report_section_pages;
  return {
      {QStringLiteral("money-flow"),
       [](GalleryLanguage l) { return sankeyPage(l, false, kit::Density::comfortable); }},
      {QStringLiteral("money-flow-overspent"),
       [](GalleryLanguage l) { return sankeyPage(l, true, kit::Density::compact); }},
      {QStringLiteral("spending-breakdowns"),
       [](GalleryLanguage l) { return breakdownsPage(l, false, kit::Density::comfortable); }},
      {QStringLiteral("spending-breakdowns-compact"),
       [](GalleryLanguage l) { return breakdownsPage(l, false, kit::Density::compact); }},
      {QStringLiteral("spending-breakdowns-empty"),
       [](GalleryLanguage l) { return breakdownsPage(l, true, kit::Density::comfortable); }},
  };
}

}  // namespace coffer::gallery
