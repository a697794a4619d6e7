// Amount text from users and files: every reader answers or throws MoneyError,
// and what it reads survives a round trip through the plain text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/money/amount_text.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;

// Reads the whole input as an amount in four currencies, each with no separator given, with a full
// stop and with a comma, both loosely and strictly. parsed() turns a reading error into an empty
// optional, so fuzzMoney() can compare the two modes directly. The scaled decimal reader and the
// grouping checks then get the same bytes.
constexpr std::size_t kMaxInput = 4096;

using coffer::fuzzing::check;

const CurrencyCode& customCurrency() {
  static const CurrencyCode code = [] {
    CurrencyCode c("FUZZ8");
    CustomCurrencyScales::registerScale(c, 8);
    return c;
  }();
  return code;
}

std::optional<Money> parsed(std::string_view text, const CurrencyCode& currency,
                            std::optional<char> separator, bool strict) {
  try {
    return parsingMoney(text, currency, separator, strict);
  } catch (const MoneyError& e) {
    // Every reading error carries the text exactly as given.
    const std::string* payload = nullptr;
    if (auto c = e.get<MoneyError::InvalidAmountFormat>()) payload = &c->text;
    if (auto c = e.get<MoneyError::AmbiguousAmountFormat>()) payload = &c->text;
    if (auto c = e.get<MoneyError::AmountOutOfBounds>()) payload = &c->text;
    if (auto c = e.get<MoneyError::TooManyDecimals>()) payload = &c->text;
    // payload stays null for a MoneyError of a kind other than these four, so such an error fails
    // the check too.
    check(payload != nullptr && *payload == text);
    return std::nullopt;
  }
}

void fuzzMoney(std::string_view text, const CurrencyCode& currency) {
  for (std::optional<char> separator :
       {std::optional<char>(), std::optional<char>('.'), std::optional<char>(',')}) {
    auto loose = parsed(text, currency, separator, false);
    auto strict = parsed(text, currency, separator, true);
    // Strict reading only ever refuses more.
    if (strict) check(loose == strict);
    if (!loose) continue;
    check(loose->currency == currency);
    for (auto [locale, mark] : {std::pair{"en_US", '.'}, std::pair{"es_ES", ','}}) {
      std::string plain = plainAmountText(*loose, locale);
      // The written text must pass even the strict reader when it's told the mark paired with the
      // locale that wrote it.
      check(parsed(plain, currency, mark, true) == loose);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  for (const CurrencyCode* currency :
       {&CurrencyCode::eur(), &CurrencyCode::jpy(), &CurrencyCode::kwd(), &customCurrency()}) {
    fuzzMoney(text, *currency);
  }

  for (char separator : {'.', ','}) {
    // With 40 decimals even the text 1 would scale to 10^40, far beyond what 64 bits can hold.
    for (std::int64_t decimals : {0, 2, 8, 40}) {
      auto value = parseScaledDecimal(text, decimals, separator);
      if (value) check(*value >= 0);
    }
    // The answers of the grouping calls are dropped: they can only show a crash or an escaping
    // exception.
    DigitGrouping::isGrouped(text, separator);
    DigitGrouping::hasValidGroups(text, static_cast<char32_t>(separator));
  }
  DigitGrouping::isGrouped(text, std::nullopt);
  return 0;
}
