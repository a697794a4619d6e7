/*
 * Checks and prices receipt lines, sums them per category, and moves lines, receipts and kind
 * aliases to and from JSON. Balancing rests on totalsByCategory: it returns just the categories
 * whose lines miss their amount, so isBalanced asks for an empty result. Sums that leave the int64
 * range end in a MoneyError, while expectedTotal turns that error into an absent value. Reading
 * JSON does not run validationError, so a caller that needs a storable line calls validate itself.
 */
#include "core/receipts/receipt.h"

#include <utility>

#include "core/support/checked_int.h"
#include "core/support/hashing.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// The range check comes before the cast: narrowing first would lose the high bits, and the error
// could no longer carry the true value.
std::int64_t checkedInt64(__int128 value) {
  if (!fitsInt64(value)) throw MoneyError(MoneyError::AmountOutOfBounds{decimalText(value)});
  return static_cast<std::int64_t>(value);
}

}  // namespace

void to_json(nlohmann::json& j, ReceiptLineKind kind) { j = std::string(toText(kind)); }

// Assigns after the text is recognised, so `kind` keeps its old value when an unknown text throws.
void from_json(const nlohmann::json& j, ReceiptLineKind& kind) {
  auto decoded = receiptLineKindFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown receipt line kind");
  kind = *decoded;
}

std::optional<ReceiptLineError> ReceiptLineItem::validationError() const {
  if (text::trimmed(rawText).empty()) return ReceiptLineError(ReceiptLineError::EmptyText{});
  if (quantityMilli <= 0) return ReceiptLineError(ReceiptLineError::InvalidQuantity{quantityMilli});
  return std::nullopt;
}

void ReceiptLineItem::validate() const {
  if (auto error = validationError()) throw *error;
}

bool ReceiptLineItem::isMeasured() const {
  return quantityUnit == PackageUnit::litre || quantityUnit == PackageUnit::kilogram;
}

Money ReceiptLineItem::itemPrice() const {
  // For pieces, 1500 is no whole count and returns the line total; 3000 with a total of 600 goes
  // on to 600 × 1000 ÷ 3000 = 200. Zero passes this test, because 0 % 1000 is 0, and reaches the
  // division.
  if (isMeasured() || quantityMilli == unitMilli || quantityMilli % unitMilli != 0)
    return lineTotal;
  return lineTotal.multiplied(unitMilli, quantityMilli);
}

std::optional<Money> ReceiptLineItem::expectedTotal() const {
  if (!unitPrice) return std::nullopt;
  try {
    // A unit price of 250 and 1500 thousandths give 250 × 1500 ÷ 1000 = 375.
    return unitPrice->multiplied(quantityMilli, unitMilli);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

bool ReceiptLineItem::disagreesWithUnitPrice() const {
  auto expected = expectedTotal();
  return expected && *expected != lineTotal;
}

CategoryAmounts ReceiptLineItem::totalsByCategory(const std::vector<ReceiptLineItem>& lines,
                                                  const CategoryAmounts& categoryAmounts) {
  // Exact sums; a category's sum is checked against the int64 range once all
  // lines have passed, so the outcome does not depend on the line order.
  std::map<Uuid, __int128> sums;
  for (const auto& line : lines) {
    auto amount = categoryAmounts.find(line.categoryID);
    if (amount == categoryAmounts.end())
      throw ReceiptLineError(ReceiptLineError::CategoryNotInTransaction{line.categoryID});
    if (line.lineTotal.currency != amount->second.currency)
      throw ReceiptLineError(
          ReceiptLineError::CurrencyMismatch{line.lineTotal.currency, amount->second.currency});
    // A category's sum starts at 0 with its first line. Categories without lines get no entry, so
    // they are not reported even when their amount is not zero.
    sums[line.categoryID] += line.lineTotal.minorUnits;
  }
  CategoryAmounts remainders;
  for (const auto& [category, sum] : sums) {
    const Money& amount = categoryAmounts.at(category);
    // Called for its throw alone: the remainder can fit although the sum does not, as with an
    // amount of 1 and a sum of 2^63.
    checkedInt64(sum);
    // Widened before subtracting, since the difference of two int64 values can overflow. An amount
    // of 1000 with lines of 700 and 400 leaves −100; lines of 700 and 300 leave 0 and no entry.
    std::int64_t remainder = checkedInt64(static_cast<__int128>(amount.minorUnits) - sum);
    if (remainder != 0) remainders.emplace(category, Money(remainder, amount.currency));
  }
  return remainders;
}

nlohmann::json ReceiptLineItem::toJson() const {
  nlohmann::json j = {
      {"id", id},           {"transactionID", transactionID}, {"categoryID", categoryID},
      {"rawText", rawText}, {"quantityMilli", quantityMilli}, {"lineTotal", lineTotal},
      {"kind", kind}};
  json::putOptional(j, "receiptID", receiptID);
  json::putOptional(j, "productID", productID);
  json::putOptional(j, "quantityUnit", quantityUnit);
  json::putOptional(j, "unitPrice", unitPrice);
  return j;
}

ReceiptLineItem ReceiptLineItem::fromJson(const nlohmann::json& j) {
  return {.id = json::required<Uuid>(j, "id"),
          .transactionID = json::required<Uuid>(j, "transactionID"),
          .receiptID = json::optional<Uuid>(j, "receiptID"),
          .productID = json::optional<Uuid>(j, "productID"),
          .categoryID = json::required<Uuid>(j, "categoryID"),
          .rawText = json::required<std::string>(j, "rawText"),
          .quantityMilli = json::required<std::int64_t>(j, "quantityMilli"),
          .quantityUnit = json::optional<PackageUnit>(j, "quantityUnit"),
          .unitPrice = json::optional<Money>(j, "unitPrice"),
          .lineTotal = json::required<Money>(j, "lineTotal"),
          .kind = json::required<ReceiptLineKind>(j, "kind")};
}

bool ReceiptBreakdown::isBalanced(const CategoryAmounts& categoryAmounts) const {
  return ReceiptLineItem::totalsByCategory(lines, categoryAmounts).empty();
}

std::set<Uuid> ReceiptBreakdown::categoryIDs() const {
  std::set<Uuid> ids;
  for (const auto& line : lines) ids.insert(line.categoryID);
  return ids;
}

Receipt::Receipt(Uuid id, Uuid transactionID, std::optional<std::string> merchantText,
                 Money printedTotal, std::optional<CalendarDate> printedDate,
                 std::optional<Uuid> accountID, std::optional<std::string> recognizedText)
    : id(id),
      transactionID(transactionID),
      printedTotal(std::move(printedTotal)),
      printedDate(printedDate),
      accountID(accountID),
      recognizedText(std::move(recognizedText)) {
  // The member starts absent and is set just when text remains, so a blank name and no name give
  // equal receipts. The parameter hides the member, hence `this->`.
  if (merchantText) {
    auto trimmedText = text::trimmed(*merchantText);
    if (!trimmedText.empty()) this->merchantText = std::string(trimmedText);
  }
}

nlohmann::json Receipt::toJson() const {
  nlohmann::json j = {{"id", id}, {"transactionID", transactionID}, {"printedTotal", printedTotal}};
  json::putOptional(j, "merchantText", merchantText);
  json::putOptional(j, "printedDate", printedDate);
  json::putOptional(j, "accountID", accountID);
  json::putOptional(j, "recognizedText", recognizedText);
  return j;
}

Receipt Receipt::fromJson(const nlohmann::json& j) {
  Receipt receipt(
      json::required<Uuid>(j, "id"), json::required<Uuid>(j, "transactionID"), std::nullopt,
      json::required<Money>(j, "printedTotal"), json::optional<CalendarDate>(j, "printedDate"),
      json::optional<Uuid>(j, "accountID"), json::optional<std::string>(j, "recognizedText"));
  // Set after construction, because the constructor would trim the stored text or drop a blank
  // one.
  receipt.merchantText = json::optional<std::string>(j, "merchantText");
  return receipt;
}

ReceiptKindAlias::ReceiptKindAlias(Uuid id, Uuid payeeID, std::string_view rawText,
                                   ReceiptLineKind kind)
    : id(id), payeeID(payeeID), rawText(text::trimmed(rawText)), kind(kind) {}

nlohmann::json ReceiptKindAlias::toJson() const {
  return {{"id", id}, {"payeeID", payeeID}, {"rawText", rawText}, {"kind", kind}};
}

ReceiptKindAlias ReceiptKindAlias::fromJson(const nlohmann::json& j) {
  ReceiptKindAlias alias(json::required<Uuid>(j, "id"), json::required<Uuid>(j, "payeeID"), "",
                         json::required<ReceiptLineKind>(j, "kind"));
  // The same detour around trimming: the constructor gets an empty text and the stored one
  // replaces it.
  alias.rawText = json::required<std::string>(j, "rawText");
  return alias;
}

}  // namespace coffer

// Covers each field the defaulted equality compares. Equal lines must hash alike, so a field taken
// out of the comparison has to go from here too; leaving out a compared field would merely cause
// more collisions.
std::size_t std::hash<coffer::ReceiptLineItem>::operator()(
    const coffer::ReceiptLineItem& line) const noexcept {
  return coffer::hashing::of(line.id, line.transactionID, line.receiptID, line.productID,
                             line.categoryID, line.rawText, line.quantityMilli, line.quantityUnit,
                             line.unitPrice, line.lineTotal, line.kind);
}

std::size_t std::hash<coffer::ReceiptBreakdown>::operator()(
    const coffer::ReceiptBreakdown& breakdown) const noexcept {
  return coffer::hashing::ofRange(breakdown.lines);
}

std::size_t std::hash<coffer::Receipt>::operator()(const coffer::Receipt& receipt) const noexcept {
  return coffer::hashing::of(receipt.id, receipt.transactionID, receipt.merchantText,
                             receipt.printedTotal, receipt.printedDate, receipt.accountID,
                             receipt.recognizedText);
}

std::size_t std::hash<coffer::ReceiptKindAlias>::operator()(
    const coffer::ReceiptKindAlias& alias) const noexcept {
  return coffer::hashing::of(alias.id, alias.payeeID, alias.rawText, alias.kind);
}
