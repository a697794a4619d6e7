/*
 * Checks the tax summary as a list of lines, each with a text, an optional figure and a style,
 * built from a tax year that is filled in by hand. One builder makes the year, the tests change
 * its rules, a contribution or a recorded payment, and small helpers then find lines by their full
 * text or by their neighbours. No ledger is read, so the expected figures follow straight from the
 * builder's numbers. An interface scope opens each test, because words, dates and amounts follow
 * its language and region.
 */
#include "app/taxes/tax_summary_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace tax_summary_lines_test {
namespace {

using Style = PlainPDF::Style;

// Amounts are in cents: euros(10000) is printed as €100.00.
Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// A quarterly 2025 with one period shown: the third, whose deductible VAT
// exceeds the charged.
TaxYear yearWith(TaxRules rules) {
  const Money zero = euros(0);
  TaxYear year{.year = 2025,
               .currency = CurrencyCode::eur(),
               .rules = std::move(rules),
               .periods = {},
               .instalments = {},
               .otherCurrencies = {}};
  // The four periods differ only in number and months: n = 3 gives months 7 to 9. Both vectors
  // grow in step, so one index means the same period in each, and a test that shows periods[2]
  // sets its payment in instalments[2].
  for (std::int64_t n = 1; n <= 4; ++n) {
    // The totals repeat the VAT lines by hand and are not added up from them, so change both
    // together. 21% of €100.00 is €21.00 charged and 21% of €200.00 is €42.00 deductible, which
    // leaves the period at minus €21.00.
    year.periods.push_back(TaxYear::Period{.number = n,
                                           .firstMonth = 3 * n - 2,
                                           .lastMonth = 3 * n,
                                           .charged = {{2100, euros(10000), euros(2100)}},
                                           .deductible = {{2100, euros(20000), euros(4200)}},
                                           .contributions = {},
                                           .incomeBase = euros(10000),
                                           .vatCharged = euros(2100),
                                           .withheld = euros(1500),
                                           .expenseBase = euros(20000),
                                           .vatDeductible = euros(4200)});
    // The figures agree with one another: 20% of €800.00 is €160.00, and taking off €30.00
    // withheld and €50.00 paid before leaves €80.00. Rates are in hundredths of a percent, so 2000
    // is 20%. They stay the same whatever rules the test passes in.
    year.instalments.push_back(TaxYear::Instalment{.base = euros(80000),
                                                   .deduction = zero,
                                                   .rate = 2000,
                                                   .due = euros(16000),
                                                   .withheld = euros(3000),
                                                   .paidBefore = euros(5000),
                                                   .amount = euros(8000),
                                                   .recorded = std::nullopt});
  }
  return year;
}

// Copies the strings, so the result may outlive a temporary vector of lines.
std::vector<std::string> texts(const std::vector<PlainPDF::Line>& lines) {
  std::vector<std::string> found;
  for (const auto& line : lines) found.push_back(line.text);
  return found;
}

// The pointer leads into the given vector, which has to stay alive and unchanged while it is used.
// It is null when no text matches in full, leading spaces included.
const PlainPDF::Line* lineOf(const std::vector<PlainPDF::Line>& lines, const std::string& text) {
  const auto found = std::find_if(lines.begin(), lines.end(),
                                  [&](const PlainPDF::Line& line) { return line.text == text; });
  return found == lines.end() ? nullptr : &*found;
}

std::string noName(const Uuid&) { return {}; }

TEST(TaxSummaryLines, NetSoFarWithAFlatDeductionRuleAndContributions) {
  testing::InterfaceScope scope{"en_US", AppLanguage::english};
  TaxYear year = yearWith(TaxRules(TaxRules::Period::quarterly, TaxRules::Instalment::netSoFar,
                                   2000, 500, euros(200000), 20, 1));
  const Uuid fees = Uuid::random();
  TaxYear::Period& p = year.periods[2];
  // One receipt of €121.00 splits into €100.00 of income and €21.00 of VAT; both lines checked
  // under "Where it comes from" are made from it.
  p.contributions = {{fees, true, 2100, euros(12100), euros(10000), euros(2100), euros(0)}};
  // Differs from the worked-out €80.00, so the two payment lines cannot be mistaken for each
  // other.
  year.instalments[2].recorded = euros(7000);

  EXPECT_EQ(taxSummaryName(year, p), "Tallyfern · Taxes · July – September 2025");
  const auto lines = taxSummaryLines(year, p, {2025, 10, 2}, [&](const Uuid& id) {
    return id == fees ? std::string("Fees") : std::string();
  });
  EXPECT_EQ(lines.front(), (PlainPDF::Line{"Tallyfern · Taxes · July – September 2025",
                                           std::nullopt, Style::title}));
  EXPECT_EQ(lines[1].style, Style::caption);
  EXPECT_TRUE(lines[1].text.starts_with("Worked out by Tallyfern on Thursday, October 2, 2025."))
      << lines[1].text;
  EXPECT_EQ(lines.back().text,
            "The transactions are in the CSV file that comes with this summary.");

  // The rules line of the flat deduction stays; the instalment has none of zero.
  const auto all = texts(lines);
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [](const std::string& t) { return t.starts_with("Flat deduction"); }),
            1);
  // With the count of one above, the colon tells that the single line found is the one about the
  // rules.
  EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                          [](const std::string& t) { return t.starts_with("Flat deduction: "); }));
  // A negative result carries U+2212 right before the euro sign, while the amounts taken off in
  // the instalment below have a plain hyphen and a space.
  ASSERT_NE(lineOf(lines, "VAT of the period"), nullptr);
  EXPECT_EQ(*lineOf(lines, "VAT of the period"),
            (PlainPDF::Line{"VAT of the period", "\u2212€21.00", Style::strong}));
  EXPECT_EQ(*lineOf(lines, "   21% of €100.00"),
            (PlainPDF::Line{"   21% of €100.00", "€21.00", Style::caption}));
  const std::vector<std::pair<std::string, std::string>> instalment = {
      {"Net income so far", "€800.00"}, {"20% of the rest", "€160.00"},
      {"Withheld so far", "- €30.00"},  {"Paid earlier this year", "- €50.00"},
      {"Payment on account", "€80.00"}, {"What you paid", "€70.00"},
  };
  for (const auto& [text, figure] : instalment) {
    SCOPED_TRACE(text);
    ASSERT_NE(lineOf(lines, text), nullptr);
    EXPECT_EQ(lineOf(lines, text)->figure, figure);
  }
  // The lines after the heading are checked by position, since a category's detail line has to
  // follow its own name.
  const auto where = std::find(all.begin(), all.end(), "Where it comes from");
  ASSERT_NE(where, all.end());
  const auto at = static_cast<std::size_t>(where - all.begin());
  EXPECT_EQ(lines[at + 1], (PlainPDF::Line{"Fees", "€100.00", Style::body}));
  EXPECT_EQ(lines[at + 2],
            (PlainPDF::Line{"   Received €121.00 · VAT 21%", "€21.00", Style::caption}));
}

TEST(TaxSummaryLines, WithoutAnInstalmentTheIncomeTaxEndsWithWithheld) {
  testing::InterfaceScope scope{"en_US", AppLanguage::english};
  // The year still holds an instalment of €80.00 for the period, so it is the rule "none" that
  // keeps its lines out.
  TaxYear year = yearWith(TaxRules(TaxRules::Period::quarterly, TaxRules::Instalment::none, 0,
                                   std::nullopt, std::nullopt, std::nullopt, 0));
  const TaxYear::Period& p = year.periods[0];
  auto all = texts(taxSummaryLines(year, p, {2025, 4, 1}, noName));
  const auto withheld = std::find(all.begin(), all.end(), "Withheld");
  ASSERT_NE(withheld, all.end());
  // The closing sentence right after "Withheld" shows that no instalment line stands between them.
  EXPECT_EQ(*(withheld + 1), "The transactions are in the CSV file that comes with this summary.");
  EXPECT_EQ(std::find(all.begin(), all.end(), "Where it comes from"), all.end());
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& t) {
    return t.starts_with("Payment on account: ");
  }));

  // A recorded payment is written whatever the rule.
  year.instalments[0].recorded = euros(100);
  // p refers into periods and only instalments was changed, so the reference still holds.
  all = texts(taxSummaryLines(year, p, {2025, 4, 1}, noName));
  EXPECT_EQ(*(std::find(all.begin(), all.end(), "Withheld") + 1), "What you paid");
}

TEST(TaxSummaryLines, PeriodIncomeAndTheSpanishHeadings) {
  testing::InterfaceScope scope{"es_ES", AppLanguage::spanish};
  // The rules say 15% while the builder's instalment says 20%. The line expected below has 20%, so
  // the printed rate is the instalment's own.
  TaxYear year = yearWith(TaxRules(TaxRules::Period::quarterly, TaxRules::Instalment::periodIncome,
                                   1500, std::nullopt, std::nullopt, std::nullopt, 0));
  const auto lines = taxSummaryLines(year, year.periods[1], {2025, 7, 1}, noName);
  EXPECT_EQ(lines.front().text, "Tallyfern · Impuestos · Abril – Junio 2025");
  // Spanish has a no-break space before the percent sign, and lineOf compares whole texts, so a
  // plain space would not match.
  ASSERT_NE(lineOf(lines, "20\u00A0% de ellos"), nullptr);
  EXPECT_NE(lineOf(lines, "Retenido en el periodo"), nullptr);
  EXPECT_EQ(lineOf(lines, "Rendimiento neto hasta la fecha"), nullptr);

  // The function takes no argument: the language reaches it through the scope, which must still be
  // alive here.
  const TaxReport::Headings headings = taxSummaryHeadings();
  ASSERT_EQ(headings.columns.size(), 12u);
  EXPECT_EQ(headings.columns.front(), "Fecha");
  EXPECT_EQ(headings.columns[7], "IVA (%)");
  EXPECT_EQ(headings.income, "Ingresos");
}

}  // namespace
}  // namespace tax_summary_lines_test
}  // namespace coffer
