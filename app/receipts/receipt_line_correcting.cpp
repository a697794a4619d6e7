/*
 * Turns a receipt line into editable text fields and turns the edited fields back into a
 * correction. Opening a part fills the fields, working out a unit price where the part has none.
 * On the way back, every entry goes through the same two readers, for quantities in thousandths
 * and for amounts in the given currency, and what they can't read becomes a field paired with a
 * message. The functions share no state, so the caller keeps the fields and passes them in on each
 * call.
 */
#include "app/receipts/receipt_line_correcting.h"

#include "core/money/amount_text.h"
#include "core/receipts/receipt_line_candidates.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer::ReceiptLineCorrecting {

namespace {

constexpr const char* kCorrectionNameMessage = "Give it a name.";
constexpr const char* kCorrectionQuantityMessage = "Type how many, or how much it weighs.";
constexpr const char* kCorrectionTotalMessage = "Type what the line costs.";
constexpr const char* kCorrectionUnitPriceMessage = "Type the price of one.";

// Localizes the message when the problem is found, so the constants above stay untranslated.
std::pair<Field, std::string> correctionProblem(Field field, const char* message) {
  return {field, localizedInAppLanguage(message)};
}

// price × quantity ÷ 1000, half to even; none out of range.
std::optional<Money> correctionPriced(const Money& price, std::int64_t quantityMilli) {
  // An amount out of range becomes an empty result here, so callers test an optional and need no
  // catch of their own.
  try {
    return price.multiplied(quantityMilli, 1000);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

}  // namespace

Fields newItem() { return Fields{}; }

CurrencyCode currencyOf(const StagedReceiptLine::Part& part) { return part.lineTotal.currency; }

Fields opening(const StagedReceiptLine::Part& part, const icu::Locale& locale) {
  Fields fields;
  fields.name = part.rawText;
  // Without a stored unit, a fractional quantity is taken as a weight: 628 thousandths opens as
  // kilograms, 2000 as two units.
  fields.unit = part.quantityUnit.value_or(part.quantityMilli % 1000 != 0 ? PackageUnit::kilogram
                                                                          : PackageUnit::unit);
  fields.quantityText = quantityEntryText(part.quantityMilli, locale);
  const std::optional<Money> unitPrice =
      part.unitPrice ? part.unitPrice : impliedUnitPrice(part.lineTotal, part.quantityMilli);
  // Stays blank when no price is stored and none can be worked out exactly, as for three items at
  // 1.00 in total.
  fields.unitPriceText = unitPrice ? plainAmountText(*unitPrice, locale.getName()) : "";
  fields.totalText = plainAmountText(part.lineTotal, locale.getName());
  return fields;
}

// Divides the total by the quantity, then multiplies back to check the rounding. With two-decimal
// money, 3.14 for 0.628 gives 5.00, which returns 3.14 and is kept; 1.00 for 3 gives 0.33, which
// returns 0.99 and is refused.
std::optional<Money> impliedUnitPrice(const Money& total, std::int64_t quantityMilli) {
  // The quantity is the divisor below, so zero must not get past this point.
  if (quantityMilli <= 0) return std::nullopt;
  try {
    const Money price = total.multiplied(1000, quantityMilli);
    // Only a price that gives the line's amount back stands for it.
    if (correctionPriced(price, quantityMilli) == total) return price;
  } catch (const MoneyError&) {
  }
  // Reached both when the price doesn't give the total back and when the arithmetic throws.
  return std::nullopt;
}

std::string quantityEntryText(std::int64_t quantityMilli, const icu::Locale& locale) {
  const std::int64_t whole = quantityMilli / 1000;
  std::int64_t fraction = quantityMilli % 1000;
  if (fraction == 0) return std::to_string(whole);
  // Thousandths are never negative here; a negative one keeps its digits.
  if (fraction < 0) fraction = -fraction;
  std::string digits = std::to_string(fraction);
  // Restores the leading zeros lost in the conversion to a number: 1050 leaves 50, padded to
  // "050", then cut to "05", so the text reads 1.05 and not 1.5.
  digits.insert(0, 3 - digits.size(), '0');
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return std::to_string(whole) + decimalSeparatorOf(locale) + digits;
}

std::optional<std::int64_t> readQuantity(std::string_view text) {
  return ReceiptLineArithmetic::parseQuantityMilli(text);
}

std::optional<Money> readAmount(std::string_view text, const CurrencyCode& currency) {
  try {
    return parsingMoney(text, currency, std::nullopt, false);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

std::string quantityLabel(PackageUnit unit) {
  switch (unit) {
    case PackageUnit::unit:
      return localizedInAppLanguage("Quantity");
    case PackageUnit::kilogram:
      return localizedInAppLanguage("Weight in kilos");
    case PackageUnit::litre:
      return localizedInAppLanguage("Volume in liters");
  }
  // Reached only by a value outside the listed enumerators, which is labelled like a plain count.
  return localizedInAppLanguage("Quantity");
}

std::string unitPriceLabel(PackageUnit unit) {
  switch (unit) {
    case PackageUnit::unit:
      return localizedInAppLanguage("Price each");
    case PackageUnit::kilogram:
      return localizedInAppLanguage("Price per kilo");
    case PackageUnit::litre:
      return localizedInAppLanguage("Price per liter");
  }
  return localizedInAppLanguage("Price each");
}

std::string quantityHint(PackageUnit unit) {
  return unit == PackageUnit::unit
             ? localizedInAppLanguage("How many, as a whole number or with decimals.")
             : localizedInAppLanguage(
                   "Weight or volume, up to three decimals (for example 0.628).");
}

std::string title(bool isNew) { return localizedInAppLanguage(isNew ? "New item" : "Edit item"); }

// Reports only the first problem, in the order name, quantity, total. The unit price isn't
// checked, because a line can be finished without one.
std::optional<std::pair<Field, std::string>> entryProblem(const Fields& fields,
                                                          const CurrencyCode& currency) {
  // Line ends count as blank too: a name of line ends alone would be handed
  // back empty.
  if (text::trimmed(fields.name).empty())
    return correctionProblem(Field::name, kCorrectionNameMessage);
  if (!readQuantity(fields.quantityText))
    return correctionProblem(Field::quantity, kCorrectionQuantityMessage);
  if (!readAmount(fields.totalText, currency))
    return correctionProblem(Field::total, kCorrectionTotalMessage);
  return std::nullopt;
}

// Asks only for what the multiplication needs, so a total can be worked out while the name and
// total are still blank.
std::optional<std::pair<Field, std::string>> calculationProblem(const Fields& fields,
                                                                const CurrencyCode& currency) {
  if (!readQuantity(fields.quantityText))
    return correctionProblem(Field::quantity, kCorrectionQuantityMessage);
  if (!readAmount(fields.unitPriceText, currency))
    return correctionProblem(Field::unitPrice, kCorrectionUnitPriceMessage);
  return std::nullopt;
}

std::optional<std::string> calculatedTotal(const Fields& fields, const CurrencyCode& currency,
                                           const icu::Locale& locale) {
  // This check has to come first: the reads below are dereferenced without a test of their own.
  if (calculationProblem(fields, currency)) return std::nullopt;
  const std::optional<Money> total = correctionPriced(*readAmount(fields.unitPriceText, currency),
                                                      *readQuantity(fields.quantityText));
  // Both entries can be readable and their product still out of range.
  if (!total) return std::nullopt;
  return plainAmountText(*total, locale.getName());
}

// Gives either the correction or the first entry problem; the total as typed is what counts, and
// the unit price has to agree with it.
std::variant<ReceiptLineCorrection, std::pair<Field, std::string>> done(
    const Fields& fields, const CurrencyCode& currency) {
  if (auto found = entryProblem(fields, currency)) return std::move(*found);
  ReceiptLineCorrection correction{.text = std::string(text::trimmed(fields.name)),
                                   .quantityMilli = *readQuantity(fields.quantityText),
                                   .unit = fields.unit,
                                   .unitPrice = std::nullopt,
                                   .total = *readAmount(fields.totalText, currency)};
  if (const std::optional<Money> price = readAmount(fields.unitPriceText, currency)) {
    const std::optional<Money> charged = correctionPriced(*price, correction.quantityMilli);
    // At 0.628, a price of 5.00 is kept beside a total of 3.14 but dropped beside 3.00. A blank or
    // unreadable price is dropped too, without a message.
    if (charged && charged->minorUnits == correction.total.minorUnits) correction.unitPrice = price;
  }
  return correction;
}

}  // namespace coffer::ReceiptLineCorrecting
