// Products bought on receipts, the shop texts that stand for them, and what
// they cost on a day.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/calendar_date.h"
#include "core/error.h"
#include "core/money.h"
#include "core/uuid.h"

namespace coffer {

// The unit of package sizes and quantities, which count thousandths of it.
enum class PackageUnit { litre, kilogram, unit };

inline constexpr std::array<PackageUnit, 3> packageUnitAllCases = {
    PackageUnit::litre, PackageUnit::kilogram, PackageUnit::unit};

std::string_view toText(PackageUnit unit);
// Exact texts only, letter case included.
std::optional<PackageUnit> packageUnitFromText(std::string_view text);

struct Product {
  Uuid id;
  std::string name;
  std::optional<Uuid> defaultCategoryID;
  std::optional<std::int64_t> packageSizeMilli;
  std::optional<PackageUnit> packageUnit;

  friend bool operator==(const Product&, const Product&) = default;
};

// A line text as one shop (a payee) prints it, standing for a product.
struct ProductAlias {
  Uuid id;
  Uuid payeeID;
  std::string rawText;
  Uuid productID;

  friend bool operator==(const ProductAlias&, const ProductAlias&) = default;
};

// One purchase of one product.
struct ProductPricePoint {
  Uuid productID;
  std::optional<Uuid> payeeID;
  CalendarDate date;
  std::int64_t quantityMilli = 0;
  Money lineTotal;
  std::optional<PackageUnit> quantityUnit;

  friend bool operator==(const ProductPricePoint&, const ProductPricePoint&) = default;
};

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

}  // namespace coffer
