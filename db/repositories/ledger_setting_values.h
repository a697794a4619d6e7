// The stored texts of a ledger's settings and how they read back. Reading
// never fails: a text that cannot be read is reported as absent, as the
// settings treat it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/reports/panel_layout.h"
#include "core/taxes/tax_rule.h"

namespace coffer::ledger_setting_values {

// One recorded tax payment: the amount with its currency, or, in the form
// written before amounts kept their currency, bare minor units.
using StoredTaxPayment = std::variant<Money, std::int64_t>;

// A payment key as a member name: a whole decimal number with an optional
// leading "+" or "-" that fits 64 bits.
std::optional<std::int64_t> paymentKey(std::string_view name);

// The payments of one year's object by key. None when the text is not a JSON
// object whose every member holds an amount (an integer, or an object
// {"minorUnits": integer, "currency": {"code": text}} with a non-empty
// code, read upper-cased); members whose name is no key are left out.
std::optional<std::map<std::int64_t, StoredTaxPayment>> readTaxPayments(std::string_view text);
// The object of the payments, keys in decimal; bare minor units stay bare.
std::string taxPaymentsText(const std::map<std::int64_t, StoredTaxPayment>& payments);

// The stored form of tax rules; none when the text does not decode. A cap
// stored without its currency reads in `bareCapCurrency`.
std::optional<TaxRules> readTaxRules(std::string_view text, const CurrencyCode& bareCapCurrency);
std::string taxRulesText(const TaxRules& rules);

// A panel layout; none when the text is not JSON or holds no "pieces" array.
std::optional<PanelLayout> readPanelLayout(std::string_view text);
std::string panelLayoutText(const PanelLayout& layout);

}  // namespace coffer::ledger_setting_values
