/*
 * Lays out figures that were worked out elsewhere as the lines of a printable summary.
 * taxSummaryLines() appends to one list from top to bottom: title, rules, VAT, income tax, then
 * the categories behind the figures. Parts that do not apply are left out rather than shown empty.
 * No sums are made here, so a wrong figure has to be traced to the TaxYear passed in, while its
 * wording and place are decided here.
 */
#include "app/taxes/tax_summary_lines.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "app/model/display_labels.h"
#include "app/taxes/tax_texts.h"
#include "core/support/interface_texts.h"
#include "core/taxes/tax_texts.h"

namespace coffer {

namespace tax_summary_lines {
namespace {

std::string said(std::string_view key) { return localizedInAppLanguage(key); }
std::string amount(const Money& money) { return moneyText(money, false); }
// Marks a figure that is taken off, so a reader can follow the lines down to the payment. The
// minus is put before the finished text; the amount itself is not negated.
std::string less(const Money& money) { return "- " + amount(money); }

}  // namespace
}  // namespace tax_summary_lines

// Also serves as the title line in taxSummaryLines(), so the name and the title inside the
// document stay the same.
std::string taxSummaryName(const TaxYear& year, const TaxYear::Period& period) {
  using tax_summary_lines::said;
  return "Tallyfern \u00b7 " + said("Taxes") + " \u00b7 " +
         periodMonthsLabel(period.firstMonth, period.lastMonth, year.year) + " " +
         std::to_string(year.year);
}

std::vector<PlainPDF::Line> taxSummaryLines(
    const TaxYear& year, const TaxYear::Period& period, const CalendarDate& today,
    const std::function<std::string(const Uuid&)>& categoryName) {
  using Style = PlainPDF::Style;
  using tax_summary_lines::amount;
  using tax_summary_lines::less;
  using tax_summary_lines::said;
  std::vector<PlainPDF::Line> lines;
  // A line carries either text alone, with `std::nullopt` as its figure, or text with an amount.
  // The order of the calls is the order on the page.
  const auto add = [&lines](std::string line, std::optional<std::string> figure, Style style) {
    lines.push_back({std::move(line), std::move(figure), style});
  };
  const TaxRules& rules = year.rules;
  add(taxSummaryName(year, period), std::nullopt, Style::title);
  add(localizedInAppLanguage("Worked out by Tallyfern on {date}. A guide from your data and your "
                             "rules, not a tax return.",
                             {{"date", fullLabel(today)}}),
      std::nullopt, Style::caption);
  add(said("Your tax rules"), std::nullopt, Style::heading);
  add(said("How often you file") + ": " + periodText(rules.period), std::nullopt, Style::body);
  add(said("Payment on account") + ": " + instalmentText(rules), std::nullopt, Style::body);
  // deductionText() and dueText() give nothing when the rules have no such part, and the line is
  // then dropped. The `false` keeps the limit readable.
  if (const auto deduction = deductionText(rules, false)) {
    add(said("Flat deduction") + ": " + *deduction, std::nullopt, Style::body);
  }
  if (const auto due = dueText(rules)) {
    add(said("When it is due") + ": " + *due, std::nullopt, Style::body);
  }

  add(said("VAT"), std::nullopt, Style::heading);
  add(said("VAT charged"), amount(period.vatCharged), Style::body);
  // The lines per rate are indented and set as captions, to read as parts of the total above them.
  for (const TaxYear::VATLine& line : period.charged) {
    add("   " + vatLineText(line, false), amount(line.vat), Style::caption);
  }
  add(said("VAT deductible"), amount(period.vatDeductible), Style::body);
  for (const TaxYear::VATLine& line : period.deductible) {
    add("   " + vatLineText(line, false), amount(line.vat), Style::caption);
  }
  add(said("VAT of the period"), amount(period.vatResult()), Style::strong);

  add(said("Income tax"), std::nullopt, Style::heading);
  add(said("Income before VAT"), amount(period.incomeBase), Style::body);
  add(said("Deductible expenses"), amount(period.expenseBase), Style::body);
  add(said("Withheld"), amount(period.withheld), Style::body);
  // Period numbers start at 1 and the list at 0, so period 3 reads entry 2. A number of 0 would
  // wrap to a huge index and fail the size test below, like a period beyond the end of the list.
  const std::size_t index = static_cast<std::size_t>(period.number - 1);
  const TaxYear::Instalment* instalment =
      index < year.instalments.size() ? &year.instalments[index] : nullptr;
  // Without an entry for this period the payment lines are skipped, but the income, expenses and
  // amount withheld above still appear.
  if (instalment != nullptr) {
    const TaxYear::Instalment& i = *instalment;
    // The kind in the rules decides how many steps are shown: `netSoFar` counts from the start of
    // the year and so also lists what was paid earlier, while `periodIncome` looks at one period
    // alone.
    switch (rules.instalment) {
      case TaxRules::Instalment::netSoFar:
        add(said("Net income so far"), amount(i.base), Style::body);
        // A deduction of zero gets no line, so "the rest" in the next line is then the whole net
        // income.
        if (i.deduction.minorUnits > 0) {
          add(said("Flat deduction"), less(i.deduction), Style::body);
        }
        add(localizedInAppLanguage("{rate} of the rest", {{"rate", rateText(i.rate)}}),
            amount(i.due), Style::body);
        add(said("Withheld so far"), less(i.withheld), Style::body);
        add(said("Paid earlier this year"), less(i.paidBefore), Style::body);
        add(said("Payment on account"), amount(i.amount), Style::strong);
        break;
      case TaxRules::Instalment::periodIncome:
        add(localizedInAppLanguage("{rate} of it", {{"rate", rateText(i.rate)}}), amount(i.due),
            Style::body);
        add(said("Withheld in the period"), less(i.withheld), Style::body);
        add(said("Payment on account"), amount(i.amount), Style::strong);
        break;
      case TaxRules::Instalment::none:
        break;
    }
    // Stands outside the switch, so a recorded payment is shown even when the rules work out none.
    if (i.recorded) add(said("What you paid"), amount(*i.recorded), Style::strong);
  }

  if (!period.contributions.empty()) {
    add(said("Where it comes from"), std::nullopt, Style::heading);
    // Two lines for each contribution: the category with its base, then an indented caption with
    // the amount paid, the rate and the VAT. `isIncome` changes the wording, not the figures.
    for (const TaxYear::Contribution& c : period.contributions) {
      add(categoryName(c.categoryID), amount(c.base), Style::body);
      add("   " +
              localizedInAppLanguage(c.isIncome ? "Received {amount} \u00b7 VAT {rate}"
                                                : "Paid {amount} \u00b7 VAT {rate}",
                                     {{"amount", amount(c.paid)}, {"rate", rateText(c.vatRate)}}),
          amount(c.vat), Style::caption);
    }
  }
  add(said("The transactions are in the CSV file that comes with this summary."), std::nullopt,
      Style::caption);
  return lines;
}

// The column names are translated and added in the order listed, so moving a name in the list
// moves its heading.
TaxReport::Headings taxSummaryHeadings() {
  using tax_summary_lines::said;
  TaxReport::Headings headings;
  for (const char* column : {"Date", "Invoice date", "Payee", "Memo", "Category", "Kind", "Paid",
                             "VAT (%)", "Base", "VAT", "Withheld", "Currency"}) {
    headings.columns.push_back(said(column));
  }
  headings.income = said("Income");
  headings.expense = said("Expense");
  return headings;
}

}  // namespace coffer
