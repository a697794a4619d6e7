// The taxes screen's figures of one year read from the open space: the tax
// year worked out from the stored movements, rules, profiles and payments,
// and what the investments realised and paid out in the calendar year.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/taxes/tax.h"
#include "core/taxes/tax_outlook.h"
#include "core/taxes/tax_summary.h"
#include "db/access/app_database.h"
#include "services/reports/tax_report.h"

namespace coffer {

// A year's summary and, for the current year, what is due next, worked out
// from one reading of the rules, profiles and payments, with the year's tax
// year computed once for both.
struct TaxFigures {
  TaxSummary summary;
  // Only when the year is today's, and then none without tax rules.
  std::optional<TaxOutlook> outlook;

  friend bool operator==(const TaxFigures&, const TaxFigures&) = default;
};

struct TaxSummaryLoader {
  AppDatabase database;

  // The year's summary in `baseCurrency`; without tax rules (stored, or the
  // defaults a profile brings) it has no tax year, and the year's movements
  // are not read. Throws the reads' errors, the rules' TaxError, a
  // holding's MoneyError and MoneyError AmountOutOfBounds when the
  // investment sums leave the int64 range.
  TaxSummary load(std::int64_t year, const CurrencyCode& baseCurrency) const;

  // What is due next from last year's and this year's tax years (as `load`
  // gives them); none without tax rules. The investments, which take no
  // part, are not read.
  std::optional<TaxOutlook> outlook(const CalendarDate& today,
                                    const CurrencyCode& baseCurrency) const;

  // load(year) and, when `year` is today's, outlook(today) together, equal
  // to what each gives alone. Throws what they throw.
  TaxFigures figures(std::int64_t year, const CalendarDate& today,
                     const CurrencyCode& baseCurrency) const;

  // The taxable entries of months `firstMonth` through `lastMonth` of `year`
  // (a month beyond 12 carries into the next year) and the issues found in
  // them.
  std::pair<std::vector<TaxableEntry>, std::vector<TaxReviewIssue>> periodReview(
      std::int64_t year, std::int64_t firstMonth, std::int64_t lastMonth,
      const CurrencyCode& baseCurrency) const;

  // The issues of periodReview, from the kept monthly sums and only the
  // counted entries' marks while the sums can be trusted, else from the
  // entries.
  std::vector<TaxReviewIssue> review(std::int64_t year, std::int64_t firstMonth,
                                     std::int64_t lastMonth,
                                     const CurrencyCode& baseCurrency) const;

  // The tax report file of months `firstMonth` through `lastMonth` of
  // `year`, with the screen's headings (TaxReport::load on this space).
  std::string reportCSV(std::int64_t year, std::int64_t firstMonth, std::int64_t lastMonth,
                        const TaxReport::Headings& headings) const;
};

}  // namespace coffer
