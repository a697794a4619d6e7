/*
 * Normalises currency code text and answers how many decimals a code has. Scales come from a
 * constant table built on first use, or from a map behind a mutex that registerScale and
 * replaceAll change at run time. Nothing is cached in a CurrencyCode, so an existing object gives
 * a new scale as soon as the map changes. Both writers refuse ISO codes, so the table lookup in
 * minorUnitScale never hides a registered entry.
 */
#include "core/money/currency_code.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// The sizes of these arrays must match their contents: with too few codes the rest are empty
// strings, which isoTable() would take in as a code.
constexpr std::array<std::string_view, 133> kScale2 = {
    "AED", "AFN", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM", "BBD", "BDT",
    "BGN", "BMD", "BND", "BOB", "BRL", "BSD", "BTN", "BWP", "BYN", "BZD", "CAD", "CDF", "CHF",
    "CNY", "COP", "CRC", "CUP", "CVE", "CZK", "DKK", "DOP", "DZD", "EGP", "ERN", "ETB", "EUR",
    "FJD", "FKP", "GBP", "GEL", "GHS", "GIP", "GMD", "GTQ", "GYD", "HKD", "HNL", "HTG", "HUF",
    "IDR", "ILS", "INR", "IRR", "JMD", "KES", "KGS", "KHR", "KPW", "KYD", "KZT", "LAK", "LBP",
    "LKR", "LRD", "LSL", "MAD", "MDL", "MGA", "MKD", "MMK", "MNT", "MOP", "MRU", "MUR", "MVR",
    "MWK", "MXN", "MYR", "MZN", "NAD", "NGN", "NIO", "NOK", "NPR", "NZD", "PAB", "PEN", "PGK",
    "PHP", "PKR", "PLN", "QAR", "RON", "RSD", "RUB", "SAR", "SBD", "SCR", "SDG", "SEK", "SGD",
    "SHP", "SLE", "SOS", "SRD", "SSP", "STN", "SVC", "SYP", "SZL", "THB", "TJS", "TMT", "TOP",
    "TRY", "TTD", "TWD", "TZS", "UAH", "USD", "UYU", "UZS", "VES", "WST", "XCD", "XCG", "YER",
    "ZAR", "ZMW", "ZWG"};
constexpr std::array<std::string_view, 16> kScale0 = {"BIF", "CLP", "DJF", "GNF", "ISK", "JPY",
                                                      "KMF", "KRW", "PYG", "RWF", "UGX", "VND",
                                                      "VUV", "XAF", "XOF", "XPF"};
constexpr std::array<std::string_view, 7> kScale3 = {"BHD", "IQD", "JOD", "KWD",
                                                     "LYD", "OMR", "TND"};

using ScaleTable = std::unordered_map<std::string_view, std::int64_t>;

// The keys are views of string literals, so they never dangle. After its one thread-safe
// initialisation the table is only read and needs no lock.
const ScaleTable& isoTable() {
  static const ScaleTable table = [] {
    ScaleTable t;
    // emplace keeps the first entry of a key, so a code listed in two arrays would keep the scale
    // of the array read first.
    for (auto c : kScale2) t.emplace(c, 2);
    for (auto c : kScale0) t.emplace(c, 0);
    for (auto c : kScale3) t.emplace(c, 3);
    return t;
  }();
  return table;
}

// `lock` guards `scales`; each function that touches the map holds it for the whole access.
struct Registry {
  std::mutex lock;
  std::unordered_map<std::string, std::int64_t> scales;
};

Registry& registry() {
  static Registry r;
  return r;
}

// 10^18 is the largest power of ten that fits in int64, so powerOfTen has 19 entries, 0 to 18.
constexpr std::int64_t kMaxScale = 18;

}  // namespace

std::int64_t powerOfTen(std::int64_t n) {
  static constexpr std::array<std::int64_t, 19> kPowers = [] {
    std::array<std::int64_t, 19> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  // Out-of-range exponents are clamped, not reported: -1 gives 1 and 25 gives 10^18.
  return kPowers[static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, kMaxScale))];
}

namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ASCII text is already in NFC and upper-cases letter by letter; only other
// text needs ICU.
std::string upperCasedCode(std::string_view text) {
  // Normalising comes last because upper-casing can itself leave text that is not in NFC.
  if (!isAscii(text)) return text::nfc(text::upperCased(text));
  std::string code(text);
  for (char& c : code) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return code;
}

}  // namespace

CurrencyCode::CurrencyCode(std::string_view text) : code_(upperCasedCode(text)) {}

CurrencyCode CurrencyCode::fromStored(std::string_view text) {
  // Lookups compare exact text, so letter case matters here: fromStored("jpy") misses the table
  // and gets 2 unless the registry knows "jpy", while CurrencyCode("jpy") becomes "JPY" and gets
  // 0.
  return CurrencyCode(Stored{}, isAscii(text) ? std::string(text) : text::nfc(text));
}

std::int64_t CurrencyCode::minorUnitScale() const {
  if (auto iso = CurrencyCatalogue::isoScale(code_)) return *iso;
  if (auto custom = CustomCurrencyScales::scale(code_)) return *custom;
  return 2;
}

std::int64_t CurrencyCode::minorUnitFactor() const { return powerOfTen(minorUnitScale()); }

// Each code is a static inside its function, built on first call, so static initialisers in other
// source files can use it whatever order they run in.
#define COFFER_NAMED_CODE(name, text)        \
  const CurrencyCode& CurrencyCode::name() { \
    static const CurrencyCode code(text);    \
    return code;                             \
  }
COFFER_NAMED_CODE(eur, "EUR")
COFFER_NAMED_CODE(usd, "USD")
COFFER_NAMED_CODE(gbp, "GBP")
COFFER_NAMED_CODE(chf, "CHF")
COFFER_NAMED_CODE(sek, "SEK")
COFFER_NAMED_CODE(jpy, "JPY")
COFFER_NAMED_CODE(kwd, "KWD")
#undef COFFER_NAMED_CODE

nlohmann::json CurrencyCode::toJson() const { return {{"code", code_}}; }

CurrencyCode CurrencyCode::fromJson(const nlohmann::json& j) {
  return fromStored(json::required<std::string>(j, "code"));
}

namespace CurrencyCatalogue {

const std::vector<CurrencyCode>& isoCodes() {
  static const std::vector<CurrencyCode> codes = [] {
    std::vector<std::string_view> texts;
    for (const auto& [code, scale] : isoTable()) texts.push_back(code);
    // The hash map iterates in no defined order; this sort gives the ascending order the header
    // promises.
    std::sort(texts.begin(), texts.end());
    std::vector<CurrencyCode> out;
    out.reserve(texts.size());
    for (auto t : texts) out.emplace_back(t);
    return out;
  }();
  return codes;
}

bool isISOCode(std::string_view code) { return isoTable().contains(code); }

std::optional<std::int64_t> isoScale(std::string_view code) {
  const auto& table = isoTable();
  auto it = table.find(code);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

}  // namespace CurrencyCatalogue

namespace CustomCurrencyScales {

void registerScale(const CurrencyCode& code, std::int64_t scale) {
  if (CurrencyCatalogue::isISOCode(code.code())) return;
  if (scale < 0 || scale > kMaxScale) return;
  auto& r = registry();
  std::lock_guard guard(r.lock);
  r.scales[code.code()] = scale;
}

void replaceAll(const std::vector<std::pair<CurrencyCode, std::int64_t>>& scales) {
  std::unordered_map<std::string, std::int64_t> fresh;
  for (const auto& [code, scale] : scales) {
    // A refused entry is skipped and the others still count. When a code comes twice, the later
    // scale wins.
    if (CurrencyCatalogue::isISOCode(code.code()) || scale < 0 || scale > kMaxScale) continue;
    fresh[code.code()] = scale;
  }
  auto& r = registry();
  // The new map is built before the lock is taken, so another thread sees either the old set or
  // the whole new one, never a mixture.
  std::lock_guard guard(r.lock);
  r.scales = std::move(fresh);
}

std::optional<std::int64_t> scale(std::string_view code) {
  auto& r = registry();
  std::lock_guard guard(r.lock);
  auto it = r.scales.find(std::string(code));
  if (it == r.scales.end()) return std::nullopt;
  // The scale is returned by value, so nothing points into the map once the lock is released.
  return it->second;
}

}  // namespace CustomCurrencyScales

}  // namespace coffer
