// The workbooks of what the Reports and Analyze screens show: the report's
// six sheets (summary, month by month, categories, payees, products, net
// worth) and an analysis's one sheet, as typed cells. Texts are in the
// interface language; every sheet's rows follow its figures' order. A figure
// whose arithmetic leaves 64 bits is left as an empty cell.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "app/model/report_figures.h"
#include "app/reports/reports_model.h"
#include "core/dates/date_range_preset.h"
#include "core/ledger/ledger_flow.h"
#include "services/importexport/spreadsheet.h"
#include "services/reports/grouped_statistics.h"

namespace coffer {

class AnalysisModel;
class CofferStore;

// What the report's workbook is laid out from.
struct ReportsWorkbookFigures {
  DateRangePreset preset = DateRangePreset::thisMonth;
  ReportPeriod range;
  std::optional<PeriodSummary> summary;
  std::optional<Money> previousSpending;
  std::vector<MonthFlow> flow;
  std::vector<CategorySpend> spending;
  std::vector<MerchantSpend> merchants;
  std::vector<ProductSpend> products;
  std::vector<NetWorthPoint> netWorth;
  // The app model's names of categories, before the rows' own.
  std::unordered_map<Uuid, std::string> categoryNames;
};

Spreadsheet reportsWorkbook(const ReportsWorkbookFigures& figures);
Spreadsheet reportsWorkbook(const ReportsModel& model, const CofferStore& store);

Spreadsheet analysisWorkbook(const AnalysisModel& model);
// The nine cells of one group.
std::vector<Spreadsheet::Cell> analysisRow(const GroupedRow& row);

// (income − spending) × 10,000 ÷ income, truncated; none when income is not
// above zero or the result leaves 64 bits.
std::optional<std::int64_t> savedShare(std::int64_t income, std::int64_t spending);
// A category's share of the sum of all, in basis points within 0...10,000.
std::int64_t categoryShare(std::int64_t total, __int128 denominator);

}  // namespace coffer
