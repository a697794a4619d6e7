// The gallery's report pages: the week comparison of the Reports screen
// against a usual week (a rise and a fall), before a usual week is known,
// for a week with nothing recorded, and with amounts hidden.
#include <QVBoxLayout>
#include <memory>

#include "app/kit/sheet_frame.h"
#include "app/reports/week_comparison.h"
#include "core/support/app_language.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

Money weekEuros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

const CalendarDate kWeekToday{2026, 6, 10};

WeeklySummary comparedReportWeek(GalleryLanguage language) {
  const bool spanish = language == GalleryLanguage::spanish;
  WeeklySummary summary{.start = {2026, 6, 1},
                        .spent = weekEuros(41250),
                        .isRecorded = true,
                        .usual = Evidence<Money>::enough({weekEuros(32800), 8})};
  summary.rose = WeeklySummary::CategoryMove{.categoryID = Uuid::random(),
                                             .name = spanish ? "Restaurantes" : "Eating out",
                                             .spent = weekEuros(14500),
                                             .usual = {weekEuros(6200), 8}};
  summary.fell = WeeklySummary::CategoryMove{.categoryID = Uuid::random(),
                                             .name = spanish ? "Transporte" : "Transport",
                                             .spent = weekEuros(1200),
                                             .usual = {weekEuros(4800), 8}};
  return summary;
}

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

}  // namespace

std::vector<GalleryPage> reportPages() {
  return {
      {QStringLiteral("week-comparison"),
       [](GalleryLanguage l) { return weekReportPage(l, comparedReportWeek(l)); }},
      {QStringLiteral("week-comparison-waiting"),
       [](GalleryLanguage l) {
         WeeklySummary summary = comparedReportWeek(l);
         summary.usual = Evidence<Money>::notEnough({.n = 2, .needed = 3});
         summary.rose.reset();
         summary.fell.reset();
         return weekReportPage(l, summary);
       }},
      {QStringLiteral("week-comparison-empty"),
       [](GalleryLanguage l) {
         return weekReportPage(l, WeeklySummary{.start = {2026, 6, 1}, .spent = weekEuros(0)});
       }},
      {QStringLiteral("week-comparison-hidden"),
       [](GalleryLanguage l) { return weekReportPage(l, comparedReportWeek(l), true); }},
  };
}

}  // namespace coffer::gallery
