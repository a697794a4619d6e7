// The figures of one report period as the app model reads them for the
// reports: the period of a preset and the period before it, which reads a
// load makes and the tables each depends on, and what they gave.
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/model/reload_scope.h"
#include "core/dates/calendar_date.h"
#include "core/dates/date_range_preset.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/money/dated_money.h"
#include "core/receipts/product.h"
#include "core/reports/weekly_summary.h"
#include "services/reports/grouped_statistics.h"

namespace coffer {

// A report's days, first and last included.
struct ReportPeriod {
  CalendarDate first;
  CalendarDate last;
  friend bool operator==(const ReportPeriod&, const ReportPeriod&) = default;
};

// The period of `preset` on `today`: last week Monday to Sunday, every
// other preset whole months ending with this month's last day (last month's
// for lastMonth).
ReportPeriod reportPeriod(DateRangePreset preset, const CalendarDate& today);
// The period before: the week before for lastWeek, else both days moved
// back by the number of months the period touches, each day clamped to its
// month's length.
ReportPeriod periodBefore(DateRangePreset preset, const ReportPeriod& period);
// The days of `period` up to `today`: a period under way ends today, one
// wholly past or ahead is whole.
ReportPeriod daysSoFar(const ReportPeriod& period, const CalendarDate& today);
// The 12 months ending with today's month, whatever the preset.
std::vector<YearMonth> netWorthMonths(const CalendarDate& today);

// The reads of a report load, in the order they are made.
enum class ReportRead : std::size_t {
  spending,
  flow,
  netWorth,
  merchants,
  summary,
  income,
  previousSummary,
  products,
  catalogue,
  weekly,
};
inline constexpr std::size_t kReportReadCount = static_cast<std::size_t>(ReportRead::weekly) + 1;

class ReportReads {
 public:
  ReportReads() = default;
  // Every read but the weekly summary, which only last week has.
  static ReportReads forPreset(DateRangePreset preset);
  // The reads of `all` whose tables the change of `scope` may have touched.
  static ReportReads touchedBy(const ReloadScope& scope, const ReportReads& all);
  // The observed tables the rows of `read` come from.
  static std::span<const std::string_view> tablesOf(ReportRead read);

  bool includes(ReportRead read) const { return reads_.test(static_cast<std::size_t>(read)); }
  bool isEmpty() const { return reads_.none(); }
  void add(ReportRead read) { reads_.set(static_cast<std::size_t>(read)); }
  void add(const ReportReads& other) { reads_ |= other.reads_; }
  std::size_t count() const { return reads_.count(); }

  friend bool operator==(const ReportReads&, const ReportReads&) = default;

 private:
  std::bitset<kReportReadCount> reads_;
};

// What one load asks for; every figure in `currency`.
struct ReportRequest {
  ReportPeriod period;
  // The months the period touches.
  std::vector<YearMonth> months;
  std::vector<YearMonth> netWorthMonths;
  // The period's days so far, which its summary counts, and the same days
  // of the period before.
  ReportPeriod counted;
  ReportPeriod previous;
  CalendarDate today;
  CurrencyCode currency;
  ReportReads reads;
  // The merchants asked for.
  static constexpr std::size_t kMerchantLimit = 8;

  // Everything `preset` reads on `today`.
  static ReportRequest make(DateRangePreset preset, const CalendarDate& today,
                            const CurrencyCode& currency);
};

// What the reads of a request gave; a read not asked for is none.
struct ReportFigures {
  std::optional<AggregateOutcome<std::vector<CategorySpend>>> spending;
  std::optional<AggregateOutcome<std::vector<MonthFlow>>> flow;
  std::optional<AggregateOutcome<std::vector<NetWorthPoint>>> netWorth;
  std::optional<AggregateOutcome<std::vector<MerchantSpend>>> merchants;
  std::optional<AggregateOutcome<PeriodSummary>> summary;
  std::optional<AggregateOutcome<std::vector<CategorySpend>>> income;
  std::optional<AggregateOutcome<PeriodSummary>> previousSummary;
  // Receipt lines of the period grouped by product, by total.
  std::optional<GroupedAnswer> products;
  std::optional<std::vector<Product>> catalogue;
  std::optional<WeeklySummary> weekly;
};

// The grouped question behind the products of a period: receipt lines by
// product, their total, over exactly the period's days.
GroupedQuery productSpendingQuery(const ReportPeriod& period, const CurrencyCode& currency,
                                  const CalendarDate& today);

}  // namespace coffer
