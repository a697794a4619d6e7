// The texts the tax cards, the tax reminders and the bank screens share: a
// month's capitalised name, the months of a filing period, an amount that
// respects hidden amounts, and one VAT rate line. All in the interface
// language.
#pragma once

#include <cstdint>
#include <string>

#include "core/money/money.h"
#include "core/taxes/tax_year.h"

namespace coffer {

// The full name of the month, capitalised in the interface locale ("April",
// "Abril"); a month outside 1...12 carries into the year. The "%04d-%02d"
// text when no date can be made.
std::string monthTitle(std::int64_t month, std::int64_t year);

// One month's title, or the first and the last joined by " – " (an en dash).
std::string periodMonthsLabel(std::int64_t firstMonth, std::int64_t lastMonth, std::int64_t year);

// Currency text in the interface locale without a plus sign, or the
// currency's hidden-amount text while amounts are hidden.
std::string moneyText(const Money& amount, bool hidden);

// "21 % of 1,000.00 €": the rate with the interface language's decimal mark,
// then the base by moneyText.
std::string vatLineText(const TaxYear::VATLine& line, bool hidden);

}  // namespace coffer
