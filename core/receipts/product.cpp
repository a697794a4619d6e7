/*
 * Gives products, aliases and price points their text, JSON, validation and hash forms. A package
 * unit travels through JSON as the text of toText and is read back by packageUnitFromText. Reading
 * a product from JSON does not validate it, so a caller that needs a valid one calls validate() or
 * validationError() afterwards.
 */
#include "core/receipts/product.h"

#include <fmt/format.h>

#include "core/support/closed_set.h"
#include "core/support/hashing.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

std::string_view toText(PackageUnit unit) {
  switch (unit) {
    case PackageUnit::litre:
      return "litre";
    case PackageUnit::kilogram:
      return "kilogram";
    case PackageUnit::unit:
      return "unit";
  }
  // Reached just for a value that is none of the enumerators; the text is then empty.
  return {};
}

std::optional<PackageUnit> packageUnitFromText(std::string_view text) {
  return caseFromText<PackageUnit>(packageUnitAllCases, text);
}

void to_json(nlohmann::json& j, PackageUnit unit) { j = std::string(toText(unit)); }

void from_json(const nlohmann::json& j, PackageUnit& unit) {
  auto decoded = packageUnitFromText(json::decodeString(j));
  // Thrown before the assignment, so `unit` keeps its old value when the text is unknown.
  if (!decoded) throw DecodingError("unknown package unit");
  unit = *decoded;
}

std::optional<ProductError> Product::validationError() const {
  if (text::trimmed(name).empty()) return ProductError(ProductError::EmptyName{});
  if (packageSizeMilli && *packageSizeMilli <= 0)
    return ProductError(ProductError::InvalidPackageSize{*packageSizeMilli});
  return std::nullopt;
}

void Product::validate() const {
  if (auto error = validationError()) throw *error;
}

bool Product::hasPackage() const {
  // Stricter than validation: a size without a unit passes validationError() but is no package
  // here.
  return packageSizeMilli && *packageSizeMilli >= 1 && packageUnit.has_value();
}

nlohmann::json Product::toJson() const {
  nlohmann::json j = {{"id", id}, {"name", name}};
  json::putOptional(j, "defaultCategoryID", defaultCategoryID);
  json::putOptional(j, "packageSizeMilli", packageSizeMilli);
  json::putOptional(j, "packageUnit", packageUnit);
  return j;
}

Product Product::fromJson(const nlohmann::json& j) {
  // The values fill the members by position, so this list must follow the order in which Product
  // declares them.
  return {json::required<Uuid>(j, "id"), json::required<std::string>(j, "name"),
          json::optional<Uuid>(j, "defaultCategoryID"),
          json::optional<std::int64_t>(j, "packageSizeMilli"),
          json::optional<PackageUnit>(j, "packageUnit")};
}

nlohmann::json ProductAlias::toJson() const {
  return {{"id", id}, {"payeeID", payeeID}, {"rawText", rawText}, {"productID", productID}};
}

ProductAlias ProductAlias::fromJson(const nlohmann::json& j) {
  return {json::required<Uuid>(j, "id"), json::required<Uuid>(j, "payeeID"),
          json::required<std::string>(j, "rawText"), json::required<Uuid>(j, "productID")};
}

std::string ProductPricePoint::id() const {
  // Zero padding gives month and day a fixed width, as in 2024-03-05. The two amounts are not
  // padded, so keys of one date do not sort by amount.
  return fmt::format("{}|{:04d}-{:02d}-{:02d}|{}|{}", productID.uuidString(), date.year, date.month,
                     date.day, lineTotal.minorUnits, quantityMilli);
}

std::optional<PackageUnit> ProductPricePoint::priceUnit() const {
  if (quantityUnit == PackageUnit::litre || quantityUnit == PackageUnit::kilogram)
    return quantityUnit;
  // Both a missing unit and PackageUnit::unit get here: 1500 is a fractional count and gives
  // kilogram, 2000 is two whole pieces and gives none.
  if (quantityMilli % 1000 != 0) return PackageUnit::kilogram;
  return std::nullopt;
}

// A total of 300 for 1500 thousandths gives 200; a total of 5 for 2000 gives 2.5, which rounds to
// the even 2.
Money ProductPricePoint::unitPrice() const { return lineTotal.multiplied(1000, quantityMilli); }

}  // namespace coffer

std::size_t std::hash<coffer::Product>::operator()(const coffer::Product& p) const noexcept {
  // Hashes the same members that the defaulted equality compares, so equal products get equal
  // hashes; a new member should join both.
  return coffer::hashing::of(p.id, p.name, p.defaultCategoryID, p.packageSizeMilli, p.packageUnit);
}

std::size_t std::hash<coffer::ProductAlias>::operator()(
    const coffer::ProductAlias& a) const noexcept {
  return coffer::hashing::of(a.id, a.payeeID, a.rawText, a.productID);
}

std::size_t std::hash<coffer::ProductPricePoint>::operator()(
    const coffer::ProductPricePoint& p) const noexcept {
  return coffer::hashing::of(p.productID, p.payeeID, p.date, p.quantityMilli, p.lineTotal,
                             p.quantityUnit);
}
