// Typed amount expressions: the calculator answers or throws its Failure for
// any text, and adding zero or negating the whole expression behaves.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/money/amount_expression.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;
using AmountExpression::Failure;
using AmountExpression::Result;

// Splits the input into an option byte and an expression, evaluates the expression, and then
// evaluates rewritten forms of it to compare with the first answer. Each evaluation goes through
// evaluated(), which checks whatever comes back and folds answer or failure into an Outcome. The
// rewritten forms are tried only when the first evaluation gave a result, because a failure leaves
// nothing to compare with.
constexpr std::size_t kMaxInput = 8192;

using coffer::fuzzing::check;

const CurrencyCode& customCurrency() {
  // The initialiser runs once, so the scale is registered before the code is first handed out, and
  // later inputs reuse it.
  static const CurrencyCode code = [] {
    CurrencyCode c("FUZZ8");
    CustomCurrencyScales::registerScale(c, 8);
    return c;
  }();
  return code;
}

bool isNumberRun(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == ',')) return false;
  return true;
}

struct Outcome {
  std::optional<Result> result;
  std::optional<Failure> failure;
};

// An exception of another type isn't caught here and would end the run as a crash. Exactly one
// member of the returned Outcome is set, which lets callers read failure as soon as result is
// empty.
Outcome evaluated(std::string_view text, const CurrencyCode& currency,
                  const std::optional<Money>& start, char32_t separator) {
  try {
    Result r = AmountExpression::evaluate(text, currency, start, separator);
    check(r.amount.currency == currency);
    if (r.shares) {
      check(!r.shares->empty() && r.shares->size() <= 1000);
      for (const auto& share : *r.shares) check(share.currency == currency);
    }
    return {r, std::nullopt};
  } catch (const Failure& f) {
    if (const auto* c = f.get<Failure::MalformedNumber>()) check(isNumberRun(c->text));
    if (const auto* c = f.get<Failure::UnexpectedInput>()) check(!c->text.empty());
    check(!f.code().empty());
    return {std::nullopt, f};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (size > kMaxInput) size = kMaxInput;
  // The first byte picks the separator, the currency and a starting amount.
  const std::uint8_t options = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  static constexpr char32_t kSeparators[] = {U'.', U',', U'\u066B', U'5'};
  // Bits 0 and 1 pick the separator, 2 and 3 the currency, 4 and 5 the start: 0x16 gives U+066B,
  // JPY and Money(5000). The last separator, '5', is also a digit.
  const char32_t separator = kSeparators[options & 3];
  const CurrencyCode* currencies[] = {&CurrencyCode::eur(), &CurrencyCode::jpy(),
                                      &CurrencyCode::kwd(), &customCurrency()};
  const CurrencyCode& currency = *currencies[(options >> 2) & 3];
  std::optional<Money> start;
  switch ((options >> 4) & 3) {
    case 1:
      start = Money(5000, currency);
      break;
    case 2:
      start = Money(std::numeric_limits<std::int64_t>::min(), currency);
      break;
    case 3:
      // USD isn't among the four currencies above, so this start always differs from the currency
      // being evaluated.
      start = Money(-7, CurrencyCode::usd());
      break;
    default:
      break;
  }

  Outcome plain = evaluated(text, currency, start, separator);
  if (!plain.result) return 0;

  // Adding zero changes nothing, unless it passes a size limit.
  Outcome plusZero = evaluated(text + " + 0", currency, start, separator);
  if (plusZero.result) {
    check(plusZero.result->amount == plain.result->amount);
    check(plusZero.result->isExact == plain.result->isExact);
  } else {
    check(plusZero.failure->is<Failure::TooComplex>());
  }

  // Rounding is symmetric about zero.
  if (!start) {
    Outcome negated = evaluated("-(" + text + ")", currency, start, separator);
    if (negated.result) {
      check(negated.result->amount.minorUnits == -plain.result->amount.minorUnits);
      check(negated.result->isExact == plain.result->isExact);
    } else if (negated.failure->is<Failure::Overflow>()) {
      // The int64 minimum is the one value whose negation doesn't fit: its positive counterpart is
      // one above the maximum.
      check(plain.result->amount.minorUnits == std::numeric_limits<std::int64_t>::min());
    } else {
      check(negated.failure->is<Failure::TooComplex>());
    }
  }
  return 0;
}
