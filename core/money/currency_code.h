// Currency codes and their minor-unit scales.
//
// A CurrencyCode names the currency of every amount. Its scale (decimals:
// 2 for EUR, 0 for JPY, 3 for KWD) comes from the built-in ISO 4217 table,
// else from the process-wide registry of custom currencies, else 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace coffer {

class CurrencyCode {
 public:
  // Upper-cases the text (full Unicode mapping); validates nothing.
  explicit CurrencyCode(std::string_view text);
  // Keeps the text as stored (decoding): not upper-cased, not validated.
  static CurrencyCode fromStored(std::string_view text);

  const std::string& code() const noexcept { return code_; }

  // {"code": text}; decoding keeps the text as stored.
  nlohmann::json toJson() const;
  static CurrencyCode fromJson(const nlohmann::json& j);

  std::int64_t minorUnitScale() const;
  // 10^scale; scales are kept within 0...18.
  std::int64_t minorUnitFactor() const;

  static const CurrencyCode& eur();
  static const CurrencyCode& usd();
  static const CurrencyCode& gbp();
  static const CurrencyCode& chf();
  static const CurrencyCode& sek();
  static const CurrencyCode& jpy();
  static const CurrencyCode& kwd();

  friend bool operator==(const CurrencyCode&, const CurrencyCode&) = default;

 private:
  struct Stored {};
  CurrencyCode(Stored, std::string text) : code_(std::move(text)) {}
  std::string code_;
};

// The built-in ISO 4217 table.
namespace CurrencyCatalogue {
// Every code of the table, sorted ascending by text.
const std::vector<CurrencyCode>& isoCodes();
bool isISOCode(std::string_view code);
// The table's scale for an exact ISO code.
std::optional<std::int64_t> isoScale(std::string_view code);
}  // namespace CurrencyCatalogue

// Scales of the user's own currencies, shared by the whole process.
namespace CustomCurrencyScales {
// Ignored for ISO codes. Scales outside 0...18 cannot be computed with and are
// not registered.
void registerScale(const CurrencyCode& code, std::int64_t scale);
// Makes the registry hold exactly these scales (an opened space's own
// currencies), with the same refusals as registerScale.
void replaceAll(const std::vector<std::pair<CurrencyCode, std::int64_t>>& scales);
std::optional<std::int64_t> scale(std::string_view code);
}  // namespace CustomCurrencyScales

// Currency codes ordered by their text, for sets of currencies.
struct CurrencyCodeOrder {
  bool operator()(const CurrencyCode& a, const CurrencyCode& b) const {
    return a.code() < b.code();
  }
};
using CurrencyCodeSet = std::set<CurrencyCode, CurrencyCodeOrder>;

// 10^n for n in 0...18.
std::int64_t powerOfTen(std::int64_t n);

}  // namespace coffer

template <>
struct std::hash<coffer::CurrencyCode> {
  std::size_t operator()(const coffer::CurrencyCode& c) const noexcept {
    return std::hash<std::string>{}(c.code());
  }
};
