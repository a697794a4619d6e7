/*
 * Maps package units to their texts and back; the reverse lookup goes through toText, so each
 * spelling is written in one place only.
 */
#include "core/product.h"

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
  return {};
}

std::optional<PackageUnit> packageUnitFromText(std::string_view text) {
  for (PackageUnit unit : packageUnitAllCases)
    if (toText(unit) == text) return unit;
  return std::nullopt;
}

}  // namespace coffer
