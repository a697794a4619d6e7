// An exact amount of one currency.
//
// Money counts minor units (cents, pence, yen) in an int64_t beside its
// CurrencyCode; nothing here is floating point. Operations that would mix
// currencies or leave the int64 range throw MoneyError before producing
// anything, and never change their operands. Amount text in and out lives in
// core/amount_text.h.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/money/currency_code.h"
#include "core/support/error.h"
#include "core/support/hashing.h"

namespace coffer {

struct MoneyErrorCases {
  struct CurrencyMismatch {
    static constexpr const char* description = "currency mismatch";
    CurrencyCode left, right;
    bool operator==(const CurrencyMismatch&) const = default;
  };
  struct InvalidAmountFormat {
    static constexpr const char* description = "invalid amount format";
    std::string text;
    bool operator==(const InvalidAmountFormat&) const = default;
  };
  struct AmbiguousAmountFormat {
    static constexpr const char* description = "ambiguous amount format";
    std::string text;
    bool operator==(const AmbiguousAmountFormat&) const = default;
  };
  struct AmountOutOfBounds {
    static constexpr const char* description = "amount out of bounds";
    std::string text;
    bool operator==(const AmountOutOfBounds&) const = default;
  };
  struct TooManyDecimals {
    static constexpr const char* description = "too many decimals";
    std::string text;
    bool operator==(const TooManyDecimals&) const = default;
  };
  struct InvalidSplitCount {
    static constexpr const char* description = "invalid split count";
    std::int64_t count;
    bool operator==(const InvalidSplitCount&) const = default;
  };
  struct EmptySum {
    static constexpr const char* description = "empty sum";
    bool operator==(const EmptySum&) const = default;
  };
  struct InvalidAllocationWeights {
    static constexpr const char* description = "invalid allocation weights";
    bool operator==(const InvalidAllocationWeights&) const = default;
  };
};

class MoneyError final
    : public CaseError<MoneyErrorCases::CurrencyMismatch, MoneyErrorCases::InvalidAmountFormat,
                       MoneyErrorCases::AmbiguousAmountFormat, MoneyErrorCases::AmountOutOfBounds,
                       MoneyErrorCases::TooManyDecimals, MoneyErrorCases::InvalidSplitCount,
                       MoneyErrorCases::EmptySum, MoneyErrorCases::InvalidAllocationWeights>,
      public MoneyErrorCases {
 public:
  using CaseError::CaseError;
};

// Division of 128-bit integers rounded half to even, symmetric in sign.
// The denominator must not be 0.
__int128 roundedQuotient(__int128 numerator, __int128 denominator);

// Decimal text of a 128-bit integer.
std::string decimalText(__int128 value);

// Minor units checked at the int64 limits: each throws AmountOutOfBounds
// naming the operand (the first one of a sum or difference) when the exact
// result does not fit.
MoneyError amountOutOfBounds(__int128 operand);
std::int64_t fittedMinorUnits(__int128 value);
std::int64_t addedMinorUnits(std::int64_t a, std::int64_t b);
std::int64_t subtractedMinorUnits(std::int64_t a, std::int64_t b);

struct Money {
  std::int64_t minorUnits = 0;
  CurrencyCode currency;

  Money(std::int64_t minorUnits, CurrencyCode currency)
      : minorUnits(minorUnits), currency(std::move(currency)) {}
  static Money zero(CurrencyCode currency) { return {0, std::move(currency)}; }

  // Throw CurrencyMismatch(left, right).
  [[nodiscard]] Money adding(const Money& right) const;
  [[nodiscard]] Money subtracting(const Money& right) const;
  // Zero for no amounts; throws CurrencyMismatch(expected, found) at the first
  // amount of another currency.
  [[nodiscard]] static Money sum(const std::vector<Money>& amounts, const CurrencyCode& expected);

  // The same value in the target's minor units, or nothing when it cannot be
  // expressed exactly or does not fit.
  [[nodiscard]] std::optional<Money> rescaled(const CurrencyCode& target) const;
  // minorUnits × numerator ÷ denominator, half to even; throws AmountOutOfBounds.
  [[nodiscard]] Money multiplied(std::int64_t numerator, std::int64_t denominator) const;
  // n amounts summing to this one; the first carry the extra units.
  [[nodiscard]] std::vector<Money> split(std::int64_t count) const;
  // One amount per weight by largest remainder, summing to this one.
  [[nodiscard]] std::vector<Money> allocated(const std::vector<std::int64_t>& weights) const;

  // "1234 EUR": the general description, not the display text.
  std::string description() const;

  nlohmann::json toJson() const;
  static Money fromJson(const nlohmann::json& j);

  friend bool operator==(const Money&, const Money&) = default;
  // By currency code text, then by amount.
  friend std::strong_ordering operator<=>(const Money& a, const Money& b) {
    if (auto c = a.currency.code() <=> b.currency.code(); c != 0) return c;
    return a.minorUnits <=> b.minorUnits;
  }
};

}  // namespace coffer

template <>
struct std::hash<coffer::Money> {
  std::size_t operator()(const coffer::Money& m) const noexcept {
    return coffer::hashing::of(m.currency, m.minorUnits);
  }
};
