/*
 * Turns the investment records and their kinds into JSON and back, and checks a record against the
 * rules for storing it. A kind travels as a fixed lower-case text. The checks return the first
 * broken rule as a value, and the validate() methods throw that same value. Decoding runs none of
 * these checks, so a decoded record still has to go through validationError(), and a trade through
 * currencyError() as well.
 */
#include "core/investments/investment.h"

#include "core/support/closed_set.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

// These texts are the JSON form of a kind, so changing one makes records written with the old text
// fail to decode.
std::string_view toText(SecurityKind kind) {
  switch (kind) {
    case SecurityKind::stock:
      return "stock";
    case SecurityKind::fund:
      return "fund";
    case SecurityKind::etf:
      return "etf";
    case SecurityKind::bond:
      return "bond";
    case SecurityKind::crypto:
      return "crypto";
    case SecurityKind::other:
      return "other";
  }
  // Reached only by a value outside the enumerators, which a cast can produce; the text is then
  // empty.
  return {};
}

std::optional<SecurityKind> securityKindFromText(std::string_view text) {
  // The lookup works from securityKindAllCases, so a new kind has to be added there as well as in
  // toText.
  return caseFromText<SecurityKind>(securityKindAllCases, text);
}

void to_json(nlohmann::json& j, SecurityKind kind) { j = std::string(toText(kind)); }

void from_json(const nlohmann::json& j, SecurityKind& kind) {
  auto decoded = securityKindFromText(json::decodeString(j));
  // Throwing before the assignment leaves the caller's kind untouched when the text is unknown.
  if (!decoded) throw DecodingError("unknown security kind");
  kind = *decoded;
}

std::string_view toText(TradeKind kind) {
  switch (kind) {
    case TradeKind::buy:
      return "buy";
    case TradeKind::sell:
      return "sell";
    case TradeKind::dividend:
      return "dividend";
  }
  return {};
}

std::optional<TradeKind> tradeKindFromText(std::string_view text) {
  return caseFromText<TradeKind>(tradeKindAllCases, text);
}

void to_json(nlohmann::json& j, TradeKind kind) { j = std::string(toText(kind)); }

void from_json(const nlohmann::json& j, TradeKind& kind) {
  auto decoded = tradeKindFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown trade kind");
  kind = *decoded;
}

// ---- Security ---------------------------------------------------------------

std::optional<InvestmentError> Security::validationError() const {
  if (text::trimmed(name).empty()) return InvestmentError(InvestmentError::EmptyName{});
  return std::nullopt;
}

void Security::validate() const {
  if (auto error = validationError()) throw *error;
}

Security Security::normalised() const {
  // Works on a copy and validates nothing: a name of blanks becomes an empty name, which
  // validationError() reports both before and after.
  Security result = *this;
  result.name = std::string(text::trimmed(name));
  if (symbol) {
    // The view points into this object's symbol, not the copy's, so it stays valid while
    // result.symbol is overwritten.
    std::string_view kept = text::trimmed(*symbol);
    result.symbol = kept.empty() ? std::nullopt : std::optional<std::string>(kept);
  }
  return result;
}

nlohmann::json Security::toJson() const {
  nlohmann::json j = {{"id", id}, {"name", name}, {"kind", kind}, {"currency", currency}};
  json::putOptional(j, "symbol", symbol);
  return j;
}

Security Security::fromJson(const nlohmann::json& j) {
  // The values fill the fields by position, so their order must follow the declaration order in
  // Security.
  return {json::required<Uuid>(j, "id"), json::required<std::string>(j, "name"),
          json::optional<std::string>(j, "symbol"), json::required<SecurityKind>(j, "kind"),
          json::required<CurrencyCode>(j, "currency")};
}

// ---- SecurityPrice ----------------------------------------------------------

std::optional<InvestmentError> SecurityPrice::validationError(
    const std::optional<Security>& security) const {
  // The presence test comes first because the comparison after it dereferences security.
  if (!security || security->id != securityID)
    return InvestmentError(InvestmentError::UnknownSecurity{securityID});
  if (price.currency != security->currency)
    return InvestmentError(InvestmentError::PriceCurrencyMismatch{
        CurrencyCode(security->currency.code()), CurrencyCode(price.currency.code())});
  return std::nullopt;
}

nlohmann::json SecurityPrice::toJson() const {
  return {{"id", id}, {"securityID", securityID}, {"date", date}, {"price", price}};
}

SecurityPrice SecurityPrice::fromJson(const nlohmann::json& j) {
  // Filled by position: id and securityID share a type, so swapping them would still compile.
  return {json::required<Uuid>(j, "id"), json::required<Uuid>(j, "securityID"),
          json::required<CalendarDate>(j, "date"), json::required<UnitPrice>(j, "price")};
}

// ---- Trade ------------------------------------------------------------------

std::optional<InvestmentError> Trade::validationError() const {
  // Comes before the rules of the kind, so a dividend of 0 without a category reports
  // AmountNotPositive.
  if (amount.minorUnits < 1) return InvestmentError(InvestmentError::AmountNotPositive{});
  if (kind == TradeKind::dividend) {
    if (!quantity.isZero()) return InvestmentError(InvestmentError::QuantityDoesNotFit{kind});
    if (!categoryID) return InvestmentError(InvestmentError::DividendWithoutCategory{});
  } else if (!quantity.isPositive()) {
    // A buy of 0 units for 500 minor units passes the amount check and ends here.
    return InvestmentError(InvestmentError::QuantityDoesNotFit{kind});
  }
  return std::nullopt;
}

void Trade::validate() const {
  if (auto error = validationError()) throw *error;
}

std::optional<InvestmentError> Trade::currencyError(const CurrencyCode& accountCurrency,
                                                    const std::optional<Security>& security) const {
  if (!security || security->id != securityID)
    return InvestmentError(InvestmentError::UnknownSecurity{securityID});
  // The error carries the account's code, not the amount's, so when only the amount differs its
  // two codes are equal.
  if (accountCurrency != security->currency || amount.currency != security->currency)
    return InvestmentError(InvestmentError::CurrencyMismatch{
        CurrencyCode(accountCurrency.code()), CurrencyCode(security->currency.code())});
  return std::nullopt;
}

nlohmann::json Trade::toJson() const {
  nlohmann::json j = {{"id", id},        {"accountID", accountID}, {"securityID", securityID},
                      {"kind", kind},    {"date", date},           {"quantity", quantity},
                      {"amount", amount}};
  json::putOptional(j, "counterAccountID", counterAccountID);
  json::putOptional(j, "categoryID", categoryID);
  json::putOptional(j, "transactionID", transactionID);
  json::putOptional(j, "memo", memo);
  return j;
}

Trade Trade::fromJson(const nlohmann::json& j) {
  // Filled by position: the three optional identifiers share a type, so a mix-up among them would
  // compile and silently store one as another.
  return {json::required<Uuid>(j, "id"),           json::required<Uuid>(j, "accountID"),
          json::required<Uuid>(j, "securityID"),   json::required<TradeKind>(j, "kind"),
          json::required<CalendarDate>(j, "date"), json::required<Quantity>(j, "quantity"),
          json::required<Money>(j, "amount"),      json::optional<Uuid>(j, "counterAccountID"),
          json::optional<Uuid>(j, "categoryID"),   json::optional<Uuid>(j, "transactionID"),
          json::optional<std::string>(j, "memo")};
}

}  // namespace coffer
