/*
 * Settles which days, months and reads a report load covers. A request is built in steps: the
 * preset gives the period, the period is cut at today, and the cut period is moved back for the
 * comparison. The reads follow from the preset and, after a change, are narrowed to those whose
 * tables the reload scope touched. Today is passed in throughout, so equal arguments give equal
 * requests.
 */
#include "app/model/report_figures.h"

#include <array>

namespace coffer {

namespace {

using namespace std::string_view_literals;

// The tables each report read's rows come from, by the order of ReportRead.
// Every money figure converts with the stored and custom currencies' rates;
// names and colours come with categories and payees.
constexpr std::array kReportCategoryTotals{"ledgerTransaction"sv, "entry"sv,
                                           "category"sv,          "account"sv,
                                           "exchangeRate"sv,      "customCurrency"sv};
// The one list with the security and trade tables, so a change of "trade" alone repeats only the
// net worth.
constexpr std::array kReportNetWorth{
    "ledgerTransaction"sv, "entry"sv,          "account"sv,  "accountType"sv,   "category"sv,
    "exchangeRate"sv,      "customCurrency"sv, "security"sv, "securityPrice"sv, "trade"sv};
constexpr std::array kReportMerchants{"ledgerTransaction"sv, "entry"sv, "category"sv,
                                      "account"sv,           "payee"sv, "exchangeRate"sv,
                                      "customCurrency"sv};
constexpr std::array kReportProductLines{
    "ledgerTransaction"sv, "entry"sv,   "receiptLineItem"sv, "product"sv,
    "productAlias"sv,      "account"sv, "exchangeRate"sv,    "customCurrency"sv};
// Without the aliases: a changed printed name repeats the product lines but not this read, while a
// changed product repeats both.
constexpr std::array kReportCatalogue{"product"sv};

// Indexed by the value of ReportRead, so the order must match the enumerators.
constexpr std::array<std::span<const std::string_view>, kReportReadCount> kReportTables{
    kReportCategoryTotals,  // spending
    kReportCategoryTotals,  // flow
    kReportNetWorth,        // netWorth
    kReportMerchants,       // merchants
    kReportCategoryTotals,  // summary
    kReportCategoryTotals,  // income
    kReportCategoryTotals,  // previousSummary
    kReportProductLines,    // products
    kReportCatalogue,       // catalogue
    kReportCategoryTotals,  // weekly
};

// Counts both end months, across years too: November 2024 to January 2025 is 24301 - 24299 + 1 =
// 3.
std::int64_t monthsTouched(const ReportPeriod& period) {
  return (period.last.year * 12 + period.last.month) -
         (period.first.year * 12 + period.first.month) + 1;
}

}  // namespace

ReportPeriod reportPeriod(DateRangePreset preset, const CalendarDate& today) {
  const YearMonth thisMonth = YearMonth::of(today);
  switch (preset) {
    case DateRangePreset::lastWeek: {
      // On Wednesday 14 May 2025 the week starts on the 12th, which gives 5 to 11 May.
      const CalendarDate first = today.startOfWeek().addingDays(-7);
      return {first, first.addingDays(6)};
    }
    case DateRangePreset::thisMonth:
      return {thisMonth.firstDay(), thisMonth.lastDay()};
    case DateRangePreset::lastMonth:
      return {thisMonth.previous().firstDay(), thisMonth.previous().lastDay()};
    case DateRangePreset::last3Months:
      // Two months back, because the current month is the third: any day in May gives 1 March to
      // 31 May.
      return {thisMonth.addingMonths(-2).firstDay(), thisMonth.lastDay()};
    case DateRangePreset::yearToDate:
      return {YearMonth{today.year, 1}.firstDay(), thisMonth.lastDay()};
    case DateRangePreset::last12Months:
      return {thisMonth.addingMonths(-11).firstDay(), thisMonth.lastDay()};
  }
  // A preset without a case above gets the current month.
  return {thisMonth.firstDay(), thisMonth.lastDay()};
}

ReportPeriod periodBefore(DateRangePreset preset, const ReportPeriod& period) {
  // A week can touch two months, as 28 April to 4 May does; the month shift below would move it
  // back by two months instead of seven days.
  if (preset == DateRangePreset::lastWeek)
    return {period.first.addingDays(-7), period.last.addingDays(-7)};
  // Taken from the dates, so a period cut at today works as well: 1 March to 15 May 2025 touches 3
  // months and becomes 1 December to 15 February.
  const std::int64_t n = monthsTouched(period);
  return {period.first.addingMonths(-n), period.last.addingMonths(-n)};
}

ReportPeriod daysSoFar(const ReportPeriod& period, const CalendarDate& today) {
  // Without the first test a period still ahead would end before it starts. On 15 May the month of
  // May becomes 1 to 15 May; on 3 June it stays whole.
  if (today < period.first || today >= period.last) return period;
  return {period.first, today};
}

std::vector<YearMonth> netWorthMonths(const CalendarDate& today) {
  const YearMonth thisMonth = YearMonth::of(today);
  return thisMonth.addingMonths(-11).monthsThrough(thisMonth);
}

ReportReads ReportReads::forPreset(DateRangePreset preset) {
  ReportReads reads;
  reads.reads_.set();
  if (preset != DateRangePreset::lastWeek) reads.reads_.reset(std::size_t(ReportRead::weekly));
  return reads;
}

ReportReads ReportReads::touchedBy(const ReloadScope& scope, const ReportReads& all) {
  ReportReads touched;
  for (std::size_t read = 0; read < kReportReadCount; ++read) {
    // The reads in `all` are the upper limit, so no change can bring the weekly summary into a
    // monthly report.
    if (all.reads_.test(read) && scope.touchesAny(kReportTables[read])) touched.reads_.set(read);
  }
  return touched;
}

std::span<const std::string_view> ReportReads::tablesOf(ReportRead read) {
  return kReportTables[static_cast<std::size_t>(read)];
}

ReportRequest ReportRequest::make(DateRangePreset preset, const CalendarDate& today,
                                  const CurrencyCode& currency) {
  ReportRequest request{.currency = currency};
  request.period = reportPeriod(preset, today);
  // Qualified because the plain name would find the member of the same name inside this class.
  request.months = coffer::months(preset, today);
  request.netWorthMonths = coffer::netWorthMonths(today);
  request.counted = daysSoFar(request.period, today);
  // Made from the cut period, so it must follow the line above. On 15 May thisMonth compares 1 to
  // 15 May with 1 to 15 April, not with the whole of April.
  request.previous = periodBefore(preset, request.counted);
  request.today = today;
  request.currency = currency;
  request.reads = ReportReads::forPreset(preset);
  return request;
}

GroupedQuery productSpendingQuery(const ReportPeriod& period, const CurrencyCode& currency,
                                  const CalendarDate& today) {
  TransactionFilter filter;
  // The period is used as given and not cut at today; that choice is the caller's.
  filter.dates = DateWindow::between(period.first, period.last);
  return GroupedQuery{.universe = StatisticsUniverse::lines,
                      .filter = std::move(filter),
                      .dimension = GroupDimension::product,
                      .statistic = GroupStatistic::total,
                      .currency = currency,
                      .today = today};
}

}  // namespace coffer
