/*
 * Converts ledger settings between their stored JSON text and typed values. Each reader first
 * parses without exceptions, then checks or decodes the shape, and turns decoding errors into an
 * absent value. Callers therefore cannot tell broken JSON from JSON of the wrong shape.
 */
#include "db/repositories/ledger_setting_values.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "core/support/json_support.h"

namespace coffer::ledger_setting_values {

namespace {

using Json = nlohmann::json;

// The last argument turns off parser exceptions, so bad text comes back as a discarded value. The
// text "null" is valid JSON and passes, which leaves the shape to the callers.
std::optional<Json> parsed(std::string_view text) {
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// The JSON type picks the form: 1250 becomes bare minor units, an object becomes Money. A number
// written as 12.0 is no integer to the library and is refused.
std::optional<StoredTaxPayment> payment(const Json& value) {
  if (value.is_number_integer()) {
    try {
      return json::decodeInt64(value);
    } catch (const DecodingError&) {
      return std::nullopt;
    }
  }
  if (!value.is_object()) return std::nullopt;
  auto minor = value.find("minorUnits");
  auto currency = value.find("currency");
  if (minor == value.end() || currency == value.end() || !minor->is_number_integer() ||
      !currency->is_object())
    return std::nullopt;
  auto code = currency->find("code");
  if (code == currency->end() || !code->is_string() || code->get_ref<const std::string&>().empty())
    return std::nullopt;
  try {
    return Money(json::decodeInt64(*minor), CurrencyCode(code->get_ref<const std::string&>()));
  } catch (const DecodingError&) {
    return std::nullopt;
  }
}

}  // namespace

// from_chars reads a leading "-" but not "+", so the plus is removed here; without the second
// check "+-5" would read as -5. "12a" fails because reading stops before the end, and a number
// beyond 64 bits fails with a range error.
std::optional<std::int64_t> paymentKey(std::string_view name) {
  if (!name.empty() && name.front() == '+') {
    name.remove_prefix(1);
    if (name.empty() || name.front() == '-') return std::nullopt;
  }
  std::int64_t key = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), key);
  if (error != std::errc() || end != name.data() + name.size() || name.empty()) return std::nullopt;
  return key;
}

std::optional<std::map<std::int64_t, StoredTaxPayment>> readTaxPayments(std::string_view text) {
  auto j = parsed(text);
  if (!j || !j->is_object()) return std::nullopt;
  std::map<std::int64_t, StoredTaxPayment> payments;
  // The amount is checked before the name, so a bad amount refuses the whole text even under a
  // name that is no key. "+5" and "5" are the same key; members come in name order, so the value
  // under "5" replaces the other.
  for (const auto& [name, value] : j->items()) {
    auto amount = payment(value);
    if (!amount) return std::nullopt;
    if (auto key = paymentKey(name)) payments.insert_or_assign(*key, std::move(*amount));
  }
  return payments;
}

std::string taxPaymentsText(const std::map<std::int64_t, StoredTaxPayment>& payments) {
  // Starting from an object makes an empty map "{}" rather than "null", which readTaxPayments
  // would refuse.
  Json j = Json::object();
  for (const auto& [key, amount] : payments) {
    if (const auto* money = std::get_if<Money>(&amount))
      j[std::to_string(key)] = money->toJson();
    else
      j[std::to_string(key)] = std::get<std::int64_t>(amount);
  }
  return j.dump();
}

std::optional<TaxRules> readTaxRules(std::string_view text, const CurrencyCode& bareCapCurrency) {
  auto j = parsed(text);
  if (!j) return std::nullopt;
  // Decoding can fail with the project's own error or the JSON library's; both mean absent, while
  // other exceptions pass through.
  try {
    return TaxRules::fromJson(*j, bareCapCurrency);
  } catch (const DecodingError&) {
    return std::nullopt;
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

std::string taxRulesText(const TaxRules& rules) { return rules.toJson().dump(); }

std::optional<PanelLayout> readPanelLayout(std::string_view text) {
  auto j = parsed(text);
  if (!j) return std::nullopt;
  try {
    return PanelLayout::fromJson(*j);
  } catch (const DecodingError&) {
    return std::nullopt;
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

std::string panelLayoutText(const PanelLayout& layout) { return layout.toJson().dump(); }

}  // namespace coffer::ledger_setting_values
