/*
 * Lays out report and analysis figures as sheets of typed cells. For a report, the overload taking
 * the model and store gathers everything into a ReportsWorkbookFigures and hands it to the other
 * overload, which runs one builder per sheet and needs nothing but those plain figures. An
 * analysis goes from its model straight to one sheet, with analysisRow supplying each group's
 * cells. Tables pair a header row with data rows by position alone, so a column has to be added,
 * moved or removed in both.
 */
#include "app/reports/report_workbooks.h"

#include <algorithm>
#include <limits>

#include "app/model/coffer_store.h"
#include "app/reports/analysis_model.h"
#include "app/reports/analysis_vocabulary.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

using Cell = Spreadsheet::Cell;

// For fixed texts that get translated. Names of payees, products and categories go through
// Cell::text directly and stay as they are.
Cell keyText(std::string_view key) { return Cell::text(localizedInAppLanguage(key)); }

// The range is checked while the value is still 128 bits wide, since the cast itself would wrap
// silently: 2^63 − 1 passes, 2^63 gives none.
std::optional<std::int64_t> narrowed(__int128 value) {
  if (value > std::numeric_limits<std::int64_t>::max() ||
      value < std::numeric_limits<std::int64_t>::min()) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(value);
}

// a − b in a's currency when both share it and it fits; an empty cell else.
Cell difference(const Money& a, const Money& b) {
  if (a.currency != b.currency) return Cell::empty();
  // Widening one operand first makes the whole subtraction run in 128 bits.
  const std::optional<std::int64_t> left =
      narrowed(static_cast<__int128>(a.minorUnits) - b.minorUnits);
  if (!left) return Cell::empty();
  return Cell::money(Money(*left, a.currency));
}

// One figure per row, so a figure that is missing drops its row; the tables further down keep the
// row and leave the cell empty.
Spreadsheet::Sheet summarySheet(const ReportsWorkbookFigures& f) {
  Spreadsheet::Sheet sheet{localizedInAppLanguage("Summary"), {}};
  sheet.rows.push_back({keyText("Figure"), keyText("Value")});
  sheet.rows.push_back({keyText("Period"), Cell::text(title(f.preset))});
  sheet.rows.push_back({keyText("From"), Cell::date(f.range.first)});
  sheet.rows.push_back({keyText("Until"), Cell::date(f.range.last)});
  if (f.summary) {
    const Money& income = f.summary->income;
    const Money& expense = f.summary->expense;
    sheet.rows.push_back({keyText("Income"), Cell::money(income)});
    sheet.rows.push_back({keyText("Spending"), Cell::money(expense)});
    // savedShare receives bare minor units and cannot tell currencies apart, so they have to be
    // compared before it is called.
    if (income.currency == expense.currency) {
      const Cell saved = difference(income, expense);
      // The currencies match at this point, so an empty cell means that the difference did not fit
      // 64 bits.
      if (!std::holds_alternative<Cell::Empty>(saved.value)) {
        sheet.rows.push_back({keyText("Saved"), saved});
      }
      // Decided separately from the amount above: with income 0 and spending 50 the sheet shows
      // -50 saved and no share.
      if (const std::optional<std::int64_t> share =
              savedShare(income.minorUnits, expense.minorUnits)) {
        sheet.rows.push_back({keyText("Saved, of what came in"), Cell::percent(*share)});
      }
    }
  }
  if (f.previousSpending) {
    sheet.rows.push_back(
        {keyText("Spending in the period before"), Cell::money(*f.previousSpending)});
  }
  return sheet;
}

Spreadsheet::Sheet monthSheet(const ReportsWorkbookFigures& f) {
  Spreadsheet::Sheet sheet{localizedInAppLanguage("Month by month"), {}};
  sheet.rows.push_back({keyText("Month"), keyText("Income"), keyText("Spending"), keyText("Left")});
  for (const MonthFlow& month : f.flow) {
    // The month becomes a real date, its first day. The last cell stays empty when the two
    // currencies differ.
    sheet.rows.push_back({Cell::date(month.month.firstDay()), Cell::money(month.income),
                          Cell::money(month.expense), difference(month.income, month.expense)});
  }
  return sheet;
}

Spreadsheet::Sheet categorySheet(const ReportsWorkbookFigures& f) {
  Spreadsheet::Sheet sheet{localizedInAppLanguage("Categories"), {}};
  sheet.rows.push_back({keyText("Category"), keyText("Spending"), keyText("Share")});
  // 128 bits: the sum of many large totals cannot wrap.
  __int128 denominator = 0;
  // Needs its own pass, because the first row's share already depends on the sum of all rows.
  // Totals of 3000 and 1000 add up to 4000 and give shares of 7500 and 2500.
  for (const CategorySpend& row : f.spending) denominator += row.total.minorUnits;
  denominator = std::max<__int128>(denominator, 1);
  for (const CategorySpend& row : f.spending) {
    // The name from categoryNames wins; the row's own name is the fallback for a category not
    // found there.
    const auto name = f.categoryNames.find(row.categoryID);
    sheet.rows.push_back({Cell::text(name != f.categoryNames.end() ? name->second : row.name),
                          Cell::money(row.total),
                          Cell::percent(categoryShare(row.total.minorUnits, denominator))});
  }
  return sheet;
}

Spreadsheet::Sheet payeeSheet(const ReportsWorkbookFigures& f) {
  Spreadsheet::Sheet sheet{localizedInAppLanguage("Payees"), {}};
  sheet.rows.push_back({keyText("Payee"), keyText("Spending"), keyText("Transactions")});
  for (const MerchantSpend& row : f.merchants) {
    sheet.rows.push_back(
        {Cell::text(row.name), Cell::money(row.total), Cell::number(row.transactionCount)});
  }
  return sheet;
}

// Shared by the products sheet and analysisRow. A median that was not measured gives an empty
// cell, which cannot be mistaken for a price of zero.
Cell medianCell(const GroupedRow& row) {
  if (const auto median = row.median().measured()) return Cell::money(median->value);
  return Cell::empty();
}

Spreadsheet::Sheet productSheet(const ReportsWorkbookFigures& f) {
  Spreadsheet::Sheet sheet{localizedInAppLanguage("Products"), {}};
  sheet.rows.push_back(
      {keyText("Product"), keyText("Spending"), keyText("Purchases"), keyText("Usual price")});
  for (const ProductSpend& row : f.products) {
    sheet.rows.push_back({Cell::text(row.product.name), Cell::money(row.row.total.value),
                          Cell::number(row.row.count()), medianCell(row.row)});
  }
  return sheet;
}

Spreadsheet::Sheet netWorthSheet(const ReportsWorkbookFigures& f) {
  Spreadsheet::Sheet sheet{localizedInAppLanguage("Net worth"), {}};
  sheet.rows.push_back({keyText("Month"), keyText("Net worth")});
  // Dated by the month's last day, unlike the month-by-month sheet, as the total is the standing
  // at the end of the month.
  for (const NetWorthPoint& point : f.netWorth) {
    sheet.rows.push_back({Cell::date(point.month.lastDay()), Cell::money(point.total)});
  }
  return sheet;
}

}  // namespace

// Income 200000 with spending 150000 gives 2500, with spending 300000 it gives -5000. A result too
// large for 64 bits is dropped here, whereas PeriodStats::savedRate holds it at the limit.
std::optional<std::int64_t> savedShare(std::int64_t income, std::int64_t spending) {
  if (income <= 0) return std::nullopt;
  const __int128 saved = static_cast<__int128>(income) - spending;
  return narrowed(saved * 10'000 / income);
}

// Negative totals can push a raw share out of range: 500 and -100 sum to 400, so the raw shares
// are 12500 and -2500, held at 10000 and 0. Clamping before the cast also guarantees that the
// value fits. The denominator is raised to at least 1 so that a sum of zero or less cannot divide
// by zero or flip the sign.
std::int64_t categoryShare(std::int64_t total, __int128 denominator) {
  const __int128 share = static_cast<__int128>(total) * 10'000 / std::max<__int128>(denominator, 1);
  return static_cast<std::int64_t>(std::clamp<__int128>(share, 0, 10'000));
}

// The order of this list is the order of the sheets in the workbook.
Spreadsheet reportsWorkbook(const ReportsWorkbookFigures& figures) {
  return {{summarySheet(figures), monthSheet(figures), categorySheet(figures), payeeSheet(figures),
           productSheet(figures), netWorthSheet(figures)}};
}

Spreadsheet reportsWorkbook(const ReportsModel& model, const CofferStore& store) {
  // Designated initialisers have to follow the order in which the struct declares its fields.
  ReportsWorkbookFigures figures{.preset = model.preset(),
                                 .range = model.range(),
                                 .summary = model.summary(),
                                 .previousSpending = model.previousSpending(),
                                 .flow = model.flow(),
                                 .spending = model.spending(),
                                 .merchants = model.merchants(),
                                 .products = model.products(),
                                 .netWorth = model.netWorth(),
                                 .categoryNames = store.categoryNames()};
  return reportsWorkbook(figures);
}

// The cells must match the header in analysisWorkbook one for one: the label, then its eight keys
// in order. Anything not measured still adds an empty cell, because skipping it would shift the
// later values one column to the left.
std::vector<Cell> analysisRow(const GroupedRow& row) {
  std::string label = groupLabel(row.key.label, row.key.token);
  // A group nested within another gets both labels, its own first.
  if (row.key.withinID) label += " · " + groupLabel(row.key.withinLabel, row.key.withinToken);
  std::vector<Cell> cells;
  cells.push_back(Cell::text(std::move(label)));
  cells.push_back(Cell::money(row.total.value));
  cells.push_back(Cell::number(row.count()));
  cells.push_back(medianCell(row));
  cells.push_back(row.share ? Cell::percent(row.share->value) : Cell::empty());
  const auto change = row.change.measured();
  cells.push_back(change ? Cell::percent(change->value) : Cell::empty());
  const auto cadence = row.cadence().measured();
  cells.push_back(cadence ? Cell::number(cadence->value) : Cell::empty());
  const auto first = row.statistics.firstSeen();
  cells.push_back(first ? Cell::date(first->value) : Cell::empty());
  const auto last = row.statistics.lastSeen();
  cells.push_back(last ? Cell::date(last->value) : Cell::empty());
  return cells;
}

Spreadsheet analysisWorkbook(const AnalysisModel& model) {
  const std::string dimension = label(model.dimension());
  Spreadsheet::Sheet sheet{label(model.universe()) + " · " + dimension, {}};
  // The first column is headed by the dimension's own name, which is already a finished text and
  // so bypasses keyText.
  std::vector<Cell> header{Cell::text(dimension)};
  for (const char* key :
       {"Total", "Count", "Median", "Share", "Change", "Every (days)", "First seen", "Last seen"}) {
    header.push_back(keyText(key));
  }
  sheet.rows.push_back(std::move(header));
  for (const GroupedRow& row : model.rows()) sheet.rows.push_back(analysisRow(row));
  return {{std::move(sheet)}};
}

}  // namespace coffer
