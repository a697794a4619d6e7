/*
 * Checks the workbook of a tax year cell by cell: its four sheets, their order, their row counts
 * and the amounts in them. The year is built by hand with one busy and one empty period, so the
 * tests can tell a row of zeros from a row that is left out. Category names come from a lookup
 * passed in by the caller, while sheet and month names follow the interface language.
 */
#include "app/taxes/tax_workbook.h"

#include <gtest/gtest.h>

#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace tax_workbook_test {
namespace {

using Cell = Spreadsheet::Cell;

Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// A period with no VAT lines and zero in every amount; year() fills in the first one and leaves
// the second as it is.
TaxYear::Period period(std::int64_t number, std::int64_t first, std::int64_t last) {
  return {.number = number,
          .firstMonth = first,
          .lastMonth = last,
          .charged = {},
          .deductible = {},
          .contributions = {},
          .incomeBase = euros(0),
          .vatCharged = euros(0),
          .withheld = euros(0),
          .expenseBase = euros(0),
          .vatDeductible = euros(0)};
}

// The values are given by position: base, deduction, rate, due, withheld, paid before, amount,
// recorded. Only the last two vary, as the sheets tell the worked-out payment from the recorded
// one.
TaxYear::Instalment instalment(std::int64_t amount, std::optional<std::int64_t> recorded) {
  const Money zero = euros(0);
  return {
      zero, zero, 2000,          zero,
      zero, zero, euros(amount), recorded ? std::optional<Money>(euros(*recorded)) : std::nullopt};
}

TaxYear year() {
  TaxYear::Period first = period(1, 1, 3);
  // Three charged rates against one deductible, so two rates have an empty side. The totals below
  // are typed in and must match these lines: 21000 + 1000 + 200 is 22200 of VAT on a base of
  // 115000.
  first.charged = {{2100, euros(100000), euros(21000)},
                   {1000, euros(10000), euros(1000)},
                   {400, euros(5000), euros(200)}};
  first.deductible = {{2100, euros(200000), euros(42000)}};
  first.vatCharged = euros(22200);
  first.vatDeductible = euros(42000);
  first.incomeBase = euros(115000);
  first.expenseBase = euros(200000);
  // The first instalment is worked out at €30.00 but recorded as €25.00; the second has €40.00 and
  // no record.
  return TaxYear{.year = 2026,
                 .currency = CurrencyCode::eur(),
                 .rules = TaxRules(TaxRules::Period::quarterly, TaxRules::Instalment::periodIncome,
                                   2000, std::nullopt, std::nullopt, std::nullopt, 0),
                 .periods = {first, period(2, 4, 6)},
                 .instalments = {instalment(3000, 2500), instalment(4000, std::nullopt)},
                 .otherCurrencies = {}};
}

std::string named(const Uuid& id, const Uuid& known) { return id == known ? "Fees" : ""; }

TEST(TaxWorkbook, LaysTheYearOutInFourSheets) {
  testing::InterfaceScope scope{"en_US", AppLanguage::english};
  const Uuid fees = Uuid::random();
  // The 700 comes back as "Dividends" in the last row of the third sheet.
  const TaxSummary summary{year(), euros(500), euros(700), {}};
  const std::vector<TaxProfile> profiles = {{fees, 50, 2100, 1500}, {Uuid::random(), 100, 0, 0}};
  const Spreadsheet book = taxWorkbook(summary, *summary.year, profiles,
                                       [&](const Uuid& id) { return named(id, fees); });
  ASSERT_EQ(book.sheets.size(), 4u);
  EXPECT_EQ(book.sheets[0].name, "Periods");
  EXPECT_EQ(book.sheets[1].name, "VAT by rate");
  EXPECT_EQ(book.sheets[2].name, "The year");
  EXPECT_EQ(book.sheets[3].name, "Categories that count");

  const auto& periods = book.sheets[0].rows;
  // A heading row and one row for each period, the empty one included.
  ASSERT_EQ(periods.size(), 3u);
  EXPECT_EQ(periods[0].size(), 8u);
  // The worked-out payment, negative VAT where more is deductible.
  EXPECT_EQ(periods[1],
            (std::vector<Cell>{Cell::text("January \u2013 March"), Cell::money(euros(22200)),
                               Cell::money(euros(42000)), Cell::money(euros(-19800)),
                               Cell::money(euros(115000)), Cell::money(euros(200000)),
                               Cell::money(euros(0)), Cell::money(euros(3000))}));
  // The second period keeps its row here although it has no VAT lines.
  EXPECT_EQ(periods[2][0], Cell::text("April \u2013 June"));

  // Rates highest first; a side without a rate holds zeros; a period
  // without VAT lines has no row.
  const auto& rates = book.sheets[1].rows;
  // A heading row and the three rates of the first period. Charged and deductible lines of the
  // same rate share a row, so 21% fills both sides.
  ASSERT_EQ(rates.size(), 4u);
  EXPECT_EQ(rates[1], (std::vector<Cell>{Cell::text("January \u2013 March"), Cell::percent(2100),
                                         Cell::money(euros(100000)), Cell::money(euros(21000)),
                                         Cell::money(euros(200000)), Cell::money(euros(42000))}));
  EXPECT_EQ(rates[2][1], Cell::percent(1000));
  EXPECT_EQ(rates[3][1], Cell::percent(400));
  // 4% was only charged, so the deductible base and VAT are zero.
  EXPECT_EQ(rates[3][4], Cell::money(euros(0)));
  EXPECT_EQ(rates[3][5], Cell::money(euros(0)));

  // Net income is 115000 less 200000, which is -85000. Payments on account take the recorded 2500
  // and, where none is recorded, the worked-out 4000: 6500 together.
  const auto& totals = book.sheets[2].rows;
  ASSERT_EQ(totals.size(), 10u);
  EXPECT_EQ(totals[2], (std::vector<Cell>{Cell::text("Net income"), Cell::money(euros(-85000))}));
  // Payments on account count the recorded payment.
  EXPECT_EQ(totals[7],
            (std::vector<Cell>{Cell::text("Payments on account"), Cell::money(euros(6500))}));
  EXPECT_EQ(totals[9], (std::vector<Cell>{Cell::text("Dividends"), Cell::money(euros(700))}));

  const auto& counting = book.sheets[3].rows;
  ASSERT_EQ(counting.size(), 3u);
  // The cells are VAT, withholding and share, while the profile lists the share first. The share
  // is held in whole percent, so 50 becomes 5000 to match the hundredths the percent cells use.
  EXPECT_EQ(counting[1], (std::vector<Cell>{Cell::text("Fees"), Cell::percent(2100),
                                            Cell::percent(1500), Cell::percent(5000)}));
  // The lookup does not know the second category, yet its row is kept.
  EXPECT_EQ(counting[2][0], Cell::text(""));

  // With no profiles the fourth sheet still exists and holds its headings alone.
  const Spreadsheet empty =
      taxWorkbook(summary, *summary.year, {}, [](const Uuid&) { return std::string(); });
  EXPECT_EQ(empty.sheets[3].rows.size(), 1u);
}

TEST(TaxWorkbook, NamesAndMonthsFollowTheInterfaceLanguage) {
  testing::InterfaceScope scope{"es_ES", AppLanguage::spanish};
  const TaxSummary summary{year(), euros(0), euros(0), {}};
  const Spreadsheet book =
      taxWorkbook(summary, *summary.year, {}, [](const Uuid&) { return std::string(); });
  EXPECT_EQ(book.sheets[0].name, "Periodos");
  EXPECT_EQ(book.sheets[0].rows[1][0], Cell::text("Enero \u2013 Marzo"));
  EXPECT_EQ(book.sheets[2].name, "El año");
}

}  // namespace
}  // namespace tax_workbook_test
}  // namespace coffer
