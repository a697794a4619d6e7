// What the receipt line correction sheet decides without a widget: the
// values it opens with, the texts of its quantity, the checks of Done and of
// "Calculate amount" in their order, the amount worked out from quantity and
// price, and the item handed back.
//
// Amounts are read in the sheet's currency with no decimal separator given
// and not strict (more decimals than the currency has round half to even);
// amounts written back are plain amount text in the system locale.
#pragma once

#include <unicode/locid.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/receipts/staged_receipt.h"
#include "core/support/app_language.h"
#include "core/support/missing_field.h"

namespace coffer {

// The fields of the sheet: the keys of keyboard focus and of problems.
enum class ReceiptLineCorrectionField { name, quantity, unitPrice, total };

// The item the sheet hands back.
struct ReceiptLineCorrection {
  // The name trimmed of white space and line ends.
  std::string text;
  // 1 to 999,000 thousandths.
  std::int64_t quantityMilli = 1000;
  PackageUnit unit = PackageUnit::unit;
  // Present only when it reproduces the total exactly.
  std::optional<Money> unitPrice;
  Money total;

  friend bool operator==(const ReceiptLineCorrection&, const ReceiptLineCorrection&) = default;
};

namespace ReceiptLineCorrecting {

using Field = ReceiptLineCorrectionField;
using Problem = MissingField<Field>;

// What the sheet holds while it is shown.
struct Fields {
  std::string name;
  PackageUnit unit = PackageUnit::unit;
  std::string quantityText = "1";
  std::string unitPriceText;
  std::string totalText;

  friend bool operator==(const Fields&, const Fields&) = default;
};

// A new item: priced by units, quantity "1", the rest empty.
Fields newItem();
// The values of a staged line part: its text untrimmed; its unit, else
// kilograms for a fraction and units for a whole number; its quantity, unit
// price (else the price its amount and quantity imply) and total as text in
// `locale`.
Fields opening(const StagedReceiptLine::Part& part, const icu::Locale& locale = interfaceLocale());
// The price of one unit, kilogram or liter that `quantityMilli` thousandths
// of cost `total`, when one gives that total back exactly (3.20 for one
// item of 3.20, 2.00 for 1.5 kg of 3.00); none otherwise.
std::optional<Money> impliedUnitPrice(const Money& total, std::int64_t quantityMilli);
// The currency a part's sheet works in: its total's.
CurrencyCode currencyOf(const StagedReceiptLine::Part& part);

// The quantity of `quantityMilli` thousandths as typed text: whole numbers
// in plain digits, else the whole part, `locale`'s decimal separator and
// the thousandths without trailing zeros («1.5», «0.628», «2.05»).
std::string quantityEntryText(std::int64_t quantityMilli,
                              const icu::Locale& locale = interfaceLocale());
// The quantity a text reads as: 1 to 999,000 thousandths.
std::optional<std::int64_t> readQuantity(std::string_view text);
// The amount a text reads as in `currency`, none when it does not read.
std::optional<Money> readAmount(std::string_view text, const CurrencyCode& currency);

// The labels and the hint, following the unit (interface language).
std::string quantityLabel(PackageUnit unit);
std::string unitPriceLabel(PackageUnit unit);
std::string quantityHint(PackageUnit unit);
// The title of the sheet.
std::string title(bool isNew);

// Done's check: the name, the quantity, the amount; the unit price takes no
// part. The field found missing now, with its sentence.
std::optional<std::pair<Field, std::string>> entryProblem(const Fields& fields,
                                                          const CurrencyCode& currency);
// Calculate amount's check: the quantity, then the unit price.
std::optional<std::pair<Field, std::string>> calculationProblem(const Fields& fields,
                                                                const CurrencyCode& currency);

// Calculate amount: the price × the quantity ÷ 1000, half to even, as plain
// text in `locale`; none when the check fails or the result is out of range.
std::optional<std::string> calculatedTotal(const Fields& fields, const CurrencyCode& currency,
                                           const icu::Locale& locale = interfaceLocale());

// Done: the item when the entry check passes, else the problem found.
std::variant<ReceiptLineCorrection, std::pair<Field, std::string>> done(
    const Fields& fields, const CurrencyCode& currency);

}  // namespace ReceiptLineCorrecting

}  // namespace coffer
