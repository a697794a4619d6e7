/*
 * Checks a custom currency and converts it to and from JSON. validationError stops at its first
 * failing check and reports that one alone. fromJson runs none of these checks, so a decoded
 * currency may be one that validationError rejects.
 */
#include "core/money/custom_currency.h"

#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

bool CustomCurrency::isWellFormedCode(std::string_view text) {
  // Every accepted character is one ASCII byte, so bytes are characters here.
  if (text.size() < 3 || text.size() > 5) return false;
  for (char c : text) {
    bool upper = c >= 'A' && c <= 'Z';
    bool digit = c >= '0' && c <= '9';
    if (!upper && !digit) return false;
  }
  // The size check above guarantees that front() exists. "1AB" fails here, "A1B" passes.
  return text.front() >= 'A' && text.front() <= 'Z';
}

std::optional<CurrencyError> CustomCurrency::validationError() const {
  if (!isWellFormedCode(code.code()))
    return CurrencyError(CurrencyError::MalformedCode{code.code()});
  if (CurrencyCatalogue::isISOCode(code.code()))
    return CurrencyError(CurrencyError::IsoCode{code.code()});
  // Trimming serves the check only; the name keeps its outer blanks.
  if (text::trimmed(name).empty()) return CurrencyError(CurrencyError::EmptyName{});
  if (minorUnitScale < kMinScale || minorUnitScale > kMaxScale)
    return CurrencyError(CurrencyError::ScaleOutOfRange{minorUnitScale});
  return std::nullopt;
}

nlohmann::json CustomCurrency::toJson() const {
  return {{"id", id.toJson()},
          {"code", code.toJson()},
          {"name", name},
          {"minorUnitScale", minorUnitScale}};
}

CustomCurrency CustomCurrency::fromJson(const nlohmann::json& j) {
  // The values follow the order in which the struct declares its members.
  return {json::required<Uuid>(j, "id"), json::required<CurrencyCode>(j, "code"),
          json::required<std::string>(j, "name"),
          json::required<std::int64_t>(j, "minorUnitScale")};
}

}  // namespace coffer
