// Products bought on receipts, the shop texts that stand for them, and what
// they cost on a day.
//
// Sizes and quantities count thousandths of their unit (1000 is one litre,
// one kilogram or one piece). These are plain values: making one checks
// nothing; validationError() says whether a product may be stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

// The unit of package sizes and quantities, which count thousandths of it.
enum class PackageUnit { litre, kilogram, unit };

// The order in which pickers and filters offer the units.
inline constexpr std::array<PackageUnit, 3> packageUnitAllCases = {
    PackageUnit::litre, PackageUnit::kilogram, PackageUnit::unit};

std::string_view toText(PackageUnit unit);
// Exact texts only, letter case included.
std::optional<PackageUnit> packageUnitFromText(std::string_view text);

// JSON as the unit text; any other text is a DecodingError.
void to_json(nlohmann::json& j, PackageUnit unit);
void from_json(const nlohmann::json& j, PackageUnit& unit);

struct ProductErrorCases {
  // The offending size in thousandths.
  struct InvalidPackageSize {
    static constexpr const char* description = "invalid package size";
    std::int64_t milli;
    bool operator==(const InvalidPackageSize&) const = default;
  };
  struct EmptyName {
    static constexpr const char* description = "empty name";
    bool operator==(const EmptyName&) const = default;
  };
};

class ProductError final
    : public CaseError<ProductErrorCases::InvalidPackageSize, ProductErrorCases::EmptyName>,
      public ProductErrorCases {
 public:
  using CaseError::CaseError;
};

struct Product {
  Uuid id;
  // Kept exactly as given; trimming is the store's decision.
  std::string name;
  std::optional<Uuid> defaultCategoryID;
  // The size of one package in thousandths of `packageUnit`.
  std::optional<std::int64_t> packageSizeMilli;
  std::optional<PackageUnit> packageUnit;

  // The first rule broken: EmptyName (nothing left after trimming white space
  // and line breaks), then InvalidPackageSize (a size present and not
  // positive). A size without a unit, or a unit without a size, is valid.
  std::optional<ProductError> validationError() const;
  bool isValid() const { return !validationError().has_value(); }
  // Throws validationError().
  void validate() const;

  // A positive size with a unit.
  bool hasPackage() const;

  // {"id", "name", "defaultCategoryID", "packageSizeMilli", "packageUnit"},
  // the last three left out when absent.
  nlohmann::json toJson() const;
  static Product fromJson(const nlohmann::json& j);

  friend bool operator==(const Product&, const Product&) = default;
};

// A line text as one shop (a payee) prints it, standing for a product. The
// text is kept as given: neither trimmed nor folded.
struct ProductAlias {
  Uuid id;
  Uuid payeeID;
  std::string rawText;
  Uuid productID;

  // {"id", "payeeID", "rawText", "productID"}, all required.
  nlohmann::json toJson() const;
  static ProductAlias fromJson(const nlohmann::json& j);

  friend bool operator==(const ProductAlias&, const ProductAlias&) = default;
};

// One purchase of one product: a receipt line of kind product with the date
// and payee of its transaction. Computed, never stored.
struct ProductPricePoint {
  Uuid productID;
  std::optional<Uuid> payeeID;
  CalendarDate date;
  // Thousandths of `quantityUnit`, or of one piece without a unit.
  std::int64_t quantityMilli = 0;
  Money lineTotal;
  std::optional<PackageUnit> quantityUnit;

  // "PRODUCT-UUID|YYYY-MM-DD|lineTotalMinor|quantityMilli": the key that
  // breaks ties between points of one date. Payee, currency and unit are not
  // part of it.
  std::string id() const;

  // What the unit price refers to: litre or kilogram for measured quantities
  // (a fractional count of pieces is taken as weighed), absent per piece.
  std::optional<PackageUnit> priceUnit() const;
  bool isMeasured() const { return priceUnit().has_value(); }

  // The line total for one whole unit (litre, kilogram or piece), half to
  // even; throws MoneyError AmountOutOfBounds for a quantity of 0 or a result
  // beyond the int64 range.
  Money unitPrice() const;

  friend bool operator==(const ProductPricePoint&, const ProductPricePoint&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::Product> {
  std::size_t operator()(const coffer::Product& p) const noexcept;
};
template <>
struct std::hash<coffer::ProductAlias> {
  std::size_t operator()(const coffer::ProductAlias& a) const noexcept;
};
template <>
struct std::hash<coffer::ProductPricePoint> {
  std::size_t operator()(const coffer::ProductPricePoint& p) const noexcept;
};
