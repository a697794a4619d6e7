// The tax year on display as a workbook of four sheets: the figures of each
// filing period, the VAT of each period by rate, the totals of the year and
// the categories that count. It only arranges what the tax model worked
// out; every name and label is in the interface language.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/support/uuid.h"
#include "core/taxes/tax.h"
#include "core/taxes/tax_summary.h"
#include "core/taxes/tax_year.h"
#include "services/importexport/spreadsheet.h"

namespace coffer {

// `profiles`: the stored ones, in the screen's order; `categoryName` gives
// the empty text for a category it does not know.
Spreadsheet taxWorkbook(const TaxSummary& summary, const TaxYear& year,
                        const std::vector<TaxProfile>& profiles,
                        const std::function<std::string(const Uuid&)>& categoryName);

}  // namespace coffer
