// Receipt amounts: printed amounts in their local forms («1.234,56»,
// «12,50-», «€12.50», «Rp 15.000») read as Money in the receipt's currency,
// the tax-class mark printed after an amount («12,50 A»), and the currency
// mark a receipt prints most often.
//
// Nothing here throws: text of another shape gives no result.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/money.h"

namespace coffer::ReceiptText {

// An amount read on a line, with the tax-class mark printed after it.
struct Figure {
  Money amount;
  std::optional<std::string> taxClass;

  friend bool operator==(const Figure&, const Figure&) = default;
};

// IDR, COP, HUF, …: thousands groups are read as whole units.
const std::vector<std::string>& largeUnitCurrencies();
// Unit words that are never tax-class marks: KG, G, GR, L, ML, CL, …
const std::vector<std::string>& taxClassUnitWords();

// A line's amount, or its amount followed by a tax-class mark.
std::optional<Figure> figure(std::string_view line, const CurrencyCode& currency);

// The text must hold the amount alone (signs, separators, blanks and the
// dropped characters "€$£¥₩₪•·" allowed).
std::optional<Money> amount(std::string_view text, const CurrencyCode& currency);

// Currency words next to numbers removed: «12,50 EUR» → «12,50»,
// «EUR 12,50» → «12,50», «Rp 15.000» → «15.000».
std::string strippingCurrencyWords(std::string_view text);

// "€", "$", "£", EUR, USD, GBP, CAD, MXN or CHF: the mark counted most often
// (the first seen among equals), or nothing.
std::optional<std::string> printedCurrency(const std::vector<std::string>& lines);

// Steps of the readers.
std::optional<Money> lastAmount(std::string_view text, const CurrencyCode& currency);
std::optional<Money> groupedWholeAmount(std::string_view run, const CurrencyCode& currency);
bool hasCurrencyDecimals(std::string_view run, const CurrencyCode& currency);
std::vector<std::string> numberRuns(std::string_view text);
bool isNumberText(std::string_view text);
bool isTaxClassMark(std::string_view token);
bool isGramTaxClass(std::string_view mark, const std::vector<std::string>& remainingTokens,
                    const CurrencyCode& currency);

}  // namespace coffer::ReceiptText

template <>
struct std::hash<coffer::ReceiptText::Figure> {
  std::size_t operator()(const coffer::ReceiptText::Figure& f) const noexcept {
    return coffer::hashing::of(f.amount.minorUnits, f.amount.currency, f.taxClass);
  }
};
