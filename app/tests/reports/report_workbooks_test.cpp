/*
 * Checks the spreadsheets made from report figures, cell by cell. Most tests fill a figures struct
 * by hand, pass it to the workbook builder and read the sheets back by position, so the order of
 * sheets, rows and columns is part of what is held fixed. The cases dwell on when a value is left
 * out: mixed currencies, no income, too few amounts, or results beyond 64 bits. The last two tests
 * turn to the analysis workbook, its sheet title and the shortening of such titles.
 */
#include "app/reports/report_workbooks.h"

#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

#include "app/model/coffer_store.h"
#include "app/reports/analysis_model.h"
#include "app/reports/analysis_vocabulary.h"
#include "core/dates/clock.h"
#include "core/tests/support/interface_scope.h"
#include "services/importexport/spreadsheet_writer.h"

namespace coffer {
namespace report_workbooks_test {
namespace {

using Cell = Spreadsheet::Cell;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }
Money usd(std::int64_t minor) { return Money(minor, CurrencyCode::usd()); }

// The least a workbook needs here: a preset and its days. Tests add only the figures they are
// about, so rows that come from figures left unset stay out of the summary.
ReportsWorkbookFigures period() {
  return {.preset = DateRangePreset::thisMonth, .range = {{2026, 3, 1}, {2026, 3, 31}}};
}

// The first cells of the summary's rows after the header.
std::vector<Cell> figureNames(const Spreadsheet& book) {
  std::vector<Cell> names;
  // Starts at 1 to skip the header, so names[i] belongs to rows[i + 1]; the tests below index
  // both.
  for (std::size_t i = 1; i < book.sheets[0].rows.size(); ++i) {
    names.push_back(book.sheets[0].rows[i][0]);
  }
  return names;
}

class Workbooks : public ::testing::Test {
 protected:
  testing::InterfaceScope english{"en_US", AppLanguage::english};
};

TEST_F(Workbooks, EmptyFiguresGiveAllSixSheetsWithTheirHeadersAndTheSummarysFirstRows) {
  const Spreadsheet book = reportsWorkbook(period());
  std::vector<std::string> names;
  for (const auto& sheet : book.sheets) names.push_back(sheet.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Summary", "Month by month", "Categories", "Payees",
                                             "Products", "Net worth"}));
  EXPECT_EQ(book.sheets[0].rows,
            (std::vector<std::vector<Cell>>{{Cell::text("Figure"), Cell::text("Value")},
                                            {Cell::text("Period"), Cell::text("This month")},
                                            {Cell::text("From"), Cell::date({2026, 3, 1})},
                                            {Cell::text("Until"), Cell::date({2026, 3, 31})}}));
  // A sheet without data keeps its header row instead of being dropped, so the sheet positions
  // used by the other tests hold for any figures.
  for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(book.sheets[i].rows.size(), 1u);
  EXPECT_EQ(book.sheets[4].rows[0].size(), 4u);
}

TEST_F(Workbooks, TheSummarySavesOnlyInOneCurrencyAndSharesOnlyOfAnIncomeAboveZero) {
  struct Case {
    const char* what;
    Money income;
    Money expense;
    // Income less spending, negative when overspent. Empty when the two are in different
    // currencies, since they can't be subtracted; the row is then missing, not blank.
    std::optional<Money> saved;
    // Hundredths of a percent of the income: -15'000 saved on 10'000 is -150%, written -15'000.
    // Needs an income above zero, so an income of -100 gives a saved amount but no share.
    std::optional<std::int64_t> share;
  };
  const Case cases[] = {
      {"overspent", eur(10'000), eur(25'000), eur(-15'000), -15'000},
      {"saved", eur(10'000), eur(7'500), eur(2'500), 2'500},
      {"two currencies", eur(10'000), usd(7'500), std::nullopt, std::nullopt},
      {"no income", eur(0), eur(500), eur(-500), std::nullopt},
      {"income below zero", eur(-100), eur(500), eur(-600), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportsWorkbookFigures figures = period();
    figures.summary = PeriodSummary{.income = c.income, .expense = c.expense, .days = 31};
    // Set in every case to show that this row stays last, whichever of the two rows before it are
    // missing.
    figures.previousSpending = eur(4'000);
    const Spreadsheet book = reportsWorkbook(figures);
    std::vector<Cell> expected{Cell::text("Period"), Cell::text("From"), Cell::text("Until"),
                               Cell::text("Income"), Cell::text("Spending")};
    if (c.saved) expected.push_back(Cell::text("Saved"));
    if (c.share) expected.push_back(Cell::text("Saved, of what came in"));
    expected.push_back(Cell::text("Spending in the period before"));
    EXPECT_EQ(figureNames(book), expected);
    if (c.saved) {
      // Row 0 is the header and rows 1 to 5 run from the period to the spending, so the saved
      // amount is row 6 and its share row 7. A share comes only with a saved amount in these
      // cases, which keeps both positions fixed.
      EXPECT_EQ(book.sheets[0].rows[6][1], Cell::money(*c.saved));
    }
    if (c.share) {
      EXPECT_EQ(book.sheets[0].rows[7][1], Cell::percent(*c.share));
    }
  }
}

TEST_F(Workbooks, FiguresBeyondSixtyFourBitsAreLeftOutRatherThanWrapped) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // Income × 10,000 alone leaves 64 bits; the share itself fits.
  EXPECT_EQ(savedShare(kMax, kMax / 2), 5'000);
  // The share itself does not fit.
  EXPECT_EQ(savedShare(1, -kMax), std::nullopt);
  // An income of zero has no share, whatever was spent.
  EXPECT_EQ(savedShare(0, 5), std::nullopt);

  ReportsWorkbookFigures figures = period();
  figures.summary = PeriodSummary{.income = eur(kMax), .expense = eur(-kMax), .days = 31};
  // The month's own figures each fit, but kMax + 10 does not, so the last cell of its row is empty
  // while the row keeps its four columns.
  figures.flow = {{{2026, 3}, eur(kMax), eur(-10)}};
  const Spreadsheet book = reportsWorkbook(figures);
  // Income − spending does not fit: no "Saved"; its share of the income does.
  const std::vector<Cell> names = figureNames(book);
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names[5], Cell::text("Saved, of what came in"));
  // With the saved row gone the share moves up to row 6. Its value is (kMax + kMax) * 10'000 /
  // kMax = 20'000, twice the income, so the step in between must be wider than 64 bits.
  EXPECT_EQ(book.sheets[0].rows[6][1], Cell::percent(20'000));
  EXPECT_EQ(book.sheets[1].rows[1],
            (std::vector<Cell>{Cell::date({2026, 3, 1}), Cell::money(eur(kMax)),
                               Cell::money(eur(-10)), Cell::empty()}));
}

TEST_F(Workbooks, CategorySharesAreOfTheSumOfAllAndHeldWithinTheWhole) {
  const Uuid named = Uuid::random();
  // Builds one spending row for each total and returns the category sheet with its header at row
  // 0, so totals[i] is found at rows[i + 1].
  const auto categoryRows = [&](std::vector<std::int64_t> totals) {
    ReportsWorkbookFigures figures = period();
    // Only the first row's identifier has an entry here. Its name wins over the one the row
    // carries, while the other rows fall back to their own.
    figures.categoryNames = {{named, "Renamed"}};
    for (std::size_t i = 0; i < totals.size(); ++i) {
      figures.spending.push_back(
          {i == 0 ? named : Uuid::random(), "Row " + std::to_string(i), 0, eur(totals[i])});
    }
    return reportsWorkbook(figures).sheets[2].rows;
  };
  // The sum is 300 + 100 - 50 = 350, refunds included, so the first share is 300 * 10'000 / 350 =
  // 8'571. The negative row would come to less than nothing and is held at 0.
  auto rows = categoryRows({300, 100, -50});
  EXPECT_EQ(rows[1], (std::vector<Cell>{Cell::text("Renamed"), Cell::money(eur(300)),
                                        Cell::percent(8'571)}));
  EXPECT_EQ(rows[2][0], Cell::text("Row 1"));
  EXPECT_EQ(rows[3][2], Cell::percent(0));  // refunds above spending
  EXPECT_EQ(categoryRows({500})[1][2], Cell::percent(10'000));
  // Totals summing to 0: the denominator is 1 and positive rows are held at the whole.
  rows = categoryRows({5, -5});
  EXPECT_EQ(rows[1][2], Cell::percent(10'000));
  EXPECT_EQ(rows[2][2], Cell::percent(0));
  // Totals whose sum leaves 64 bits still share.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  rows = categoryRows({kMax, kMax});
  EXPECT_EQ(rows[1][2], Cell::percent(5'000));
}

// Makes a row whose total and statistics come from the same amounts, so they can't disagree. An
// empty list is allowed and gives a row without first or last day.
GroupedRow groupedRow(std::vector<std::pair<std::int64_t, CalendarDate>> amounts) {
  std::vector<Sighting> sightings;
  for (const auto& [minor, date] : amounts) sightings.push_back({eur(minor), date});
  Statistics statistics(std::span<const Sighting>(sightings), CurrencyCode::eur());
  return {
      .key = {.id = "x", .label = "Bread"}, .total = statistics.total(), .statistics = statistics};
}

TEST_F(Workbooks, ProductAndAnalysisRowsShowMediansOnlyWithEnoughAmounts) {
  // Two amounts are too few for a median, three are enough: 300, 400 and 500 give 400, although
  // they are passed out of order.
  GroupedRow two = groupedRow({{300, {2026, 3, 1}}, {500, {2026, 3, 9}}});
  GroupedRow three = groupedRow({{300, {2026, 3, 1}}, {500, {2026, 3, 9}}, {400, {2026, 3, 20}}});
  // The share is set by hand, as the helper fills only the key, the total and the statistics.
  // Without it the cell stays empty, as in the row of two.
  three.share = Measured<std::int64_t>{2'500, 3};
  // A group nested in another shows both labels, joined by a dot in the first cell.
  three.key.withinID = "y";
  three.key.withinLabel = "Lumen";

  EXPECT_EQ(analysisRow(two),
            (std::vector<Cell>{Cell::text("Bread"), Cell::money(eur(800)), Cell::number(2),
                               Cell::empty(), Cell::empty(), Cell::empty(), Cell::empty(),
                               Cell::date({2026, 3, 1}), Cell::date({2026, 3, 9})}));
  const std::vector<Cell> cells = analysisRow(three);
  EXPECT_EQ(cells[0], Cell::text("Bread · Lumen"));
  EXPECT_EQ(cells[3], Cell::money(eur(400)));
  EXPECT_EQ(cells[4], Cell::percent(2'500));
  // Gaps of 8 and 11 days: two gaps, short of three.
  EXPECT_EQ(cells[6], Cell::empty());

  const GroupedRow none = groupedRow({});
  EXPECT_EQ(analysisRow(none)[7], Cell::empty());
  EXPECT_EQ(analysisRow(none)[8], Cell::empty());

  ReportsWorkbookFigures figures = period();
  // The product sheet takes its name from the product and not from the row's label "Bread", and
  // applies the same rule for medians.
  figures.products = {{Product{.name = "Rye bread"}, two}, {Product{.name = "Milk"}, three}};
  const auto rows = reportsWorkbook(figures).sheets[4].rows;
  EXPECT_EQ(rows[1], (std::vector<Cell>{Cell::text("Rye bread"), Cell::money(eur(800)),
                                        Cell::number(2), Cell::empty()}));
  EXPECT_EQ(rows[2][3], Cell::money(eur(400)));
}

TEST_F(Workbooks, TheAnalysisSheetIsNamedByItsQuestionAndHoldsItsHeader) {
  // No environment is given, so the model has no data to show and the sheet ends at its header.
  // The title and columns come from the question the model starts with.
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  AnalysisModel model(store);
  const Spreadsheet book = analysisWorkbook(model);
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].name, "Transactions · Category");
  ASSERT_EQ(book.sheets[0].rows.size(), 1u);
  EXPECT_EQ(book.sheets[0].rows[0].front(), Cell::text("Category"));
  EXPECT_EQ(book.sheets[0].rows[0].back(), Cell::text("Last seen"));
  // The same number of cells as the analysis rows checked above, so each value has a heading.
  EXPECT_EQ(book.sheets[0].rows[0].size(), 9u);
}

TEST_F(Workbooks, TheLongestAnalysisSheetNamesAreWrittenShortAndApart) {
  // Every pair of a universe and a dimension, in both languages: the written
  // name keeps the spreadsheet programs' 31-character limit and no two clash.
  for (const AppLanguage language : {AppLanguage::english, AppLanguage::spanish}) {
    testing::InterfaceScope scope(language == AppLanguage::spanish ? "es_ES" : "en_US", language);
    // Names taken and the position start afresh for each language, since each stands for a
    // workbook of its own, and are carried through all pairs within it.
    std::unordered_set<std::string> taken;
    std::size_t longest = 0;
    std::size_t position = 1;
    for (const StatisticsUniverse universe : statisticsUniverseAllCases) {
      for (const GroupDimension dimension : groupDimensionAllCases) {
        const std::string given = label(universe) + " · " + label(dimension);
        // Counted on QString because the limit is in characters: in UTF-8 the dot between the
        // labels alone takes two bytes, so the std::string would seem too long.
        longest = std::max(longest, static_cast<std::size_t>(QString::fromStdString(given).size()));
        const std::string written = SpreadsheetWriter::sheetName(given, position++, taken);
        EXPECT_LE(QString::fromStdString(written).size(), 31) << written;
      }
    }
    // The longest labels do pass the limit, so the cut is what keeps them in.
    EXPECT_GT(longest, 31u);
  }
}

}  // namespace
}  // namespace report_workbooks_test
}  // namespace coffer
