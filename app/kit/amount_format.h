// The one road of the interface's amounts and percentages: shown,
// pre-filled and read in one locale, the system locale adjusted to the
// interface language (interfaceLocale), so a Spanish interface on an English
// system writes "1234,50 €" everywhere and "32,50" in every field it fills.
// A widget that stands under a written locale (sheet_frame.h) formats with
// that one instead; the chrome writes the same interface locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/money/amount_text.h"
#include "core/money/money.h"

namespace coffer::kit {

// The locale's ICU id.
std::string amountLocaleID();

// Currency text to show ("€1,234.50", "−1234,50 €"); with `explicitPlus`, a
// "+" before a positive amount.
std::string amountText(const Money& money, bool explicitPlus = false);
// The same, or the masked text of its currency while amounts are hidden.
std::string shownAmountText(const Money& money, bool hidden, bool explicitPlus = false);
// The masked text of a currency: "€••••", "•••• €".
std::string hiddenText(const CurrencyCode& currency);
// The text an amount field opens with: the locale's decimal separator, no
// grouping, no currency ("1234,50").
std::string editableAmountText(const Money& money);

// How a percentage is written (core/money/amount_text.h).
using coffer::PercentStyle;
// `basisPoints` / 100 percent in the locale's percent form: "86%" in
// English, "86 %" in Spanish.
std::string percentText(std::int64_t basisPoints, PercentStyle style = {});
// `value` / 10^`decimals` percent (0...18 decimals) in the same form.
std::string percentText(std::int64_t value, int decimals, PercentStyle style);
// A whole percentage.
std::string wholePercentText(std::int64_t percent, bool explicitPlus = false);

}  // namespace coffer::kit
