// The calculator behind amount fields.
//
// Reads a plain number or a small expression ("12.50 + 3 × 4", "80 - 25%",
// "100 / 3") and gives an amount in the field's currency. Everything is
// computed in exact fractions of 128-bit integers and rounded once, half to
// even, at the end; any intermediate value that does not fit is an overflow,
// never a wrapped number. It reads no locale and keeps no state.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/hashing.h"

namespace coffer::AmountExpression {

struct Result {
  // Rounded to the currency's minor units.
  Money amount;
  // The rounding changed nothing.
  bool isExact = true;
  // For "amount / n" (n a whole number 1...1000) whose amount is exact in
  // minor units: that amount split into n shares that add up to it.
  std::optional<std::vector<Money>> shares;

  friend bool operator==(const Result&, const Result&) = default;
};

struct FailureCases {
  struct UnexpectedInput {
    static constexpr const char* description = "unexpected input";
    static constexpr const char* code = "unexpectedInput";
    std::string text;
    bool operator==(const UnexpectedInput&) const = default;
  };
  struct MalformedNumber {
    static constexpr const char* description = "malformed number";
    static constexpr const char* code = "malformedNumber";
    std::string text;
    bool operator==(const MalformedNumber&) const = default;
  };
  struct CurrencyMismatch {
    static constexpr const char* description = "currency mismatch";
    static constexpr const char* code = "currencyMismatch";
    CurrencyCode expected, found;
    bool operator==(const CurrencyMismatch&) const = default;
  };
  struct Empty {
    static constexpr const char* description = "empty expression";
    static constexpr const char* code = "empty";
    bool operator==(const Empty&) const = default;
  };
  struct Incomplete {
    static constexpr const char* description = "incomplete expression";
    static constexpr const char* code = "incomplete";
    bool operator==(const Incomplete&) const = default;
  };
  struct UnbalancedParenthesis {
    static constexpr const char* description = "unbalanced parenthesis";
    static constexpr const char* code = "unbalancedParenthesis";
    bool operator==(const UnbalancedParenthesis&) const = default;
  };
  struct DivisionByZero {
    static constexpr const char* description = "division by zero";
    static constexpr const char* code = "divisionByZero";
    bool operator==(const DivisionByZero&) const = default;
  };
  struct Overflow {
    static constexpr const char* description = "overflow";
    static constexpr const char* code = "overflow";
    bool operator==(const Overflow&) const = default;
  };
  struct TooComplex {
    static constexpr const char* description = "expression too complex";
    static constexpr const char* code = "tooComplex";
    bool operator==(const TooComplex&) const = default;
  };
};

class Failure final
    : public CaseError<FailureCases::UnexpectedInput, FailureCases::MalformedNumber,
                       FailureCases::CurrencyMismatch, FailureCases::Empty,
                       FailureCases::Incomplete, FailureCases::UnbalancedParenthesis,
                       FailureCases::DivisionByZero, FailureCases::Overflow,
                       FailureCases::TooComplex>,
      public FailureCases {
 public:
  using CaseError::CaseError;

  // The case's name: "unexpectedInput", "malformedNumber", ...
  std::string code() const;
  // The text of UnexpectedInput and MalformedNumber, the starting amount's
  // currency code for CurrencyMismatch, nothing otherwise.
  std::optional<std::string> detail() const;
};

// Longest text in extended grapheme clusters, most tokens, deepest nesting of
// parentheses.
inline constexpr std::size_t maximumCharacters = 1024;
inline constexpr std::size_t maximumTokens = 512;
inline constexpr int maximumDepth = 32;

// Evaluates `text` (UTF-8) in `currency`. With a `startingAmount` the text
// continues it ("+ 5", "× 2") and an empty text gives it back; it must be in
// `currency`. `decimalSeparator` is the locale's decimal mark; of "." and ","
// the one that is not the separator is read as a grouping mark.
// Throws Failure for any text it cannot read or compute.
Result evaluate(std::string_view text, const CurrencyCode& currency,
                const std::optional<Money>& startingAmount, char32_t decimalSeparator);

}  // namespace coffer::AmountExpression

template <>
struct std::hash<coffer::AmountExpression::Result> {
  std::size_t operator()(const coffer::AmountExpression::Result& r) const noexcept {
    std::size_t h = coffer::hashing::of(r.amount, r.isExact);
    if (r.shares) coffer::hashing::mix(h, coffer::hashing::ofRange(*r.shares) + 1);
    return h;
  }
};
