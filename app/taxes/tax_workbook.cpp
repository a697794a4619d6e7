/*
 * Turns a worked-out tax year into sheets of typed cells, one block of code for each sheet. A
 * sheet is built as a local value, filled row by row and moved into the book once complete, so the
 * order of these blocks is the order of the sheets. Titles and labels are looked up in the
 * interface language, while amounts and rates go in as money and percent cells, not as text.
 * Nothing is kept between calls: the figures come from the arguments and the category names from
 * the callback.
 */
#include "app/taxes/tax_workbook.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>

#include "core/support/interface_texts.h"
#include "core/taxes/tax_texts.h"

namespace coffer {

namespace tax_workbook {
namespace {

using Cell = Spreadsheet::Cell;

// Nothing but its position ties a cell to its title, so the data rows under a header must push
// their cells in the order of the keys given here.
std::vector<Cell> header(std::initializer_list<const char*> keys) {
  std::vector<Cell> row;
  for (const char* key : keys) row.push_back(Cell::text(localizedInAppLanguage(key)));
  return row;
}

std::string periodName(const TaxYear::Period& period, std::int64_t year) {
  return periodMonthsLabel(period.firstMonth, period.lastMonth, year);
}

// Null when no line has exactly this rate. Otherwise the pointer leads into `lines` itself, so it
// holds only while that vector is neither changed nor destroyed.
const TaxYear::VATLine* lineAt(const std::vector<TaxYear::VATLine>& lines, std::int64_t rate) {
  const auto found = std::find_if(lines.begin(), lines.end(), [rate](const TaxYear::VATLine& line) {
    return line.rate == rate;
  });
  return found == lines.end() ? nullptr : &*found;
}

}  // namespace
}  // namespace tax_workbook

Spreadsheet taxWorkbook(const TaxSummary& summary, const TaxYear& year,
                        const std::vector<TaxProfile>& profiles,
                        const std::function<std::string(const Uuid&)>& categoryName) {
  using tax_workbook::Cell;
  using tax_workbook::header;
  Spreadsheet book;

  Spreadsheet::Sheet periods{localizedInAppLanguage("Periods"), {}};
  periods.rows.push_back(
      header({"Period", "VAT charged", "VAT deductible", "VAT of the period", "Income before VAT",
              "Deductible expenses", "Withheld", "Payment on account"}));
  for (std::size_t i = 0; i < year.periods.size(); ++i) {
    const TaxYear::Period& p = year.periods[i];
    // The list of instalments may be shorter than that of the periods. With four periods and three
    // instalments, the fourth row shows zero in the year's currency.
    const Money instalment =
        i < year.instalments.size() ? year.instalments[i].amount : Money::zero(year.currency);
    periods.rows.push_back(
        {Cell::text(tax_workbook::periodName(p, year.year)), Cell::money(p.vatCharged),
         Cell::money(p.vatDeductible), Cell::money(p.vatResult()), Cell::money(p.incomeBase),
         Cell::money(p.expenseBase), Cell::money(p.withheld), Cell::money(instalment)});
  }
  book.sheets.push_back(std::move(periods));

  Spreadsheet::Sheet rates{localizedInAppLanguage("VAT by rate"), {}};
  rates.rows.push_back(header(
      {"Period", "VAT (%)", "Base charged", "VAT charged", "Base deductible", "VAT deductible"}));
  const Money zero = Money::zero(year.currency);
  for (const TaxYear::Period& p : year.periods) {
    // Joins the rates of both sides, so that one found on a single side still gets its row. The
    // set drops duplicates and sorts from the highest: 2100 and 1000 charged with 2100 and 400
    // deductible give the rows 2100, 1000, 400.
    std::set<std::int64_t, std::greater<>> found;
    for (const auto& line : p.charged) found.insert(line.rate);
    for (const auto& line : p.deductible) found.insert(line.rate);
    for (const std::int64_t rate : found) {
      // At least one of the two is found, since the rate came from one of these lists; the side
      // without it shows zero as base and as VAT.
      const TaxYear::VATLine* charged = tax_workbook::lineAt(p.charged, rate);
      const TaxYear::VATLine* deductible = tax_workbook::lineAt(p.deductible, rate);
      rates.rows.push_back({Cell::text(tax_workbook::periodName(p, year.year)), Cell::percent(rate),
                            Cell::money(charged ? charged->base : zero),
                            Cell::money(charged ? charged->vat : zero),
                            Cell::money(deductible ? deductible->base : zero),
                            Cell::money(deductible ? deductible->vat : zero)});
    }
  }
  book.sheets.push_back(std::move(rates));

  Spreadsheet::Sheet totals{localizedInAppLanguage("The year"), {}};
  const std::pair<const char*, Money> lines[] = {
      {"Income before VAT", year.incomeBase()},
      {"Deductible expenses", year.expenseBase()},
      {"Net income", year.net()},
      {"VAT charged", year.vatCharged()},
      {"VAT deductible", year.vatDeductible()},
      {"Withheld", year.withheld()},
      {"Flat deduction", year.deduction()},
      {"Payments on account", year.instalmentsTotal()},
      {"Gains from investment sales", summary.investmentGains},
      {"Dividends", summary.dividends},
  };
  for (const auto& [key, money] : lines) {
    totals.rows.push_back({Cell::text(localizedInAppLanguage(key)), Cell::money(money)});
  }
  book.sheets.push_back(std::move(totals));

  Spreadsheet::Sheet counting{localizedInAppLanguage("Categories that count"), {}};
  counting.rows.push_back(header({"Category", "VAT (%)", "Withheld (%)", "Deductible (%)"}));
  for (const TaxProfile& profile : profiles) {
    // The two rates are in basis points but the deductible share is in whole percent, so it is
    // multiplied by 100 to fit the same cell type: 50 becomes 5000.
    counting.rows.push_back({Cell::text(categoryName(profile.categoryID)),
                             Cell::percent(profile.vatRate), Cell::percent(profile.withholdingRate),
                             Cell::percent(profile.deductiblePercent * 100)});
  }
  book.sheets.push_back(std::move(counting));
  return book;
}

}  // namespace coffer
