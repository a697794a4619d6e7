// What the summary of one filing period for a tax adviser says: the files'
// name, the PDF's lines (each figure of the period and how it was worked
// out) and the CSV's headings, all in the interface language. Amounts are
// always shown, whatever hides them on screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/support/uuid.h"
#include "core/taxes/tax_year.h"
#include "services/importexport/plain_pdf.h"
#include "services/reports/tax_report.h"

namespace coffer {

// "Tallyfern · Taxes · July – September 2025".
std::string taxSummaryName(const TaxYear& year, const TaxYear::Period& period);

// `period` is one of the year's; its instalment is the year's of the same
// number. `categoryName` gives the empty text for a category it does not
// know.
std::vector<PlainPDF::Line> taxSummaryLines(
    const TaxYear& year, const TaxYear::Period& period, const CalendarDate& today,
    const std::function<std::string(const Uuid&)>& categoryName);

TaxReport::Headings taxSummaryHeadings();

}  // namespace coffer
