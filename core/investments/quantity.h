// Fixed-point numbers of investments: how many units of a security are held,
// and what one whole unit costs.
//
// A Quantity counts hundred-millionths of a unit; a UnitPrice counts millionths
// of a minor unit of its currency per whole unit. Both are plain int64 values
// worked on with exact 128-bit intermediates; nothing here is floating point
// and nothing reads the locale (the caller passes the decimal separator).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/hashing.h"

namespace coffer {

struct Quantity {
  // Hundred-millionths of one whole unit.
  std::int64_t units = 0;

  static constexpr std::int64_t unitsPerWhole = 100'000'000;
  static constexpr std::int64_t decimals = 8;
  static const Quantity zero;

  // whole × 100,000,000; throws MoneyError AmountOutOfBounds (the text of
  // `whole`) beyond the int64 range.
  static Quantity fromWhole(std::int64_t whole);

  bool isZero() const { return units == 0; }
  bool isPositive() const { return units > 0; }

  // A non-negative decimal with at most 8 decimals; `decimalSeparator` is '.'
  // or ',' and the other one groups digits. Nothing for anything else.
  static std::optional<Quantity> parse(std::string_view text, char decimalSeparator);
  // "3", "2,5", "0.00000001": no grouping, no trailing zeros. A negative
  // quantity is written with a leading "-".
  std::string formatted(char decimalSeparator) const;

  // {"units": integer}.
  nlohmann::json toJson() const;
  static Quantity fromJson(const nlohmann::json& j);

  // Throw MoneyError AmountOutOfBounds (the text of the left operand) rather
  // than leave the int64 range.
  friend Quantity operator+(Quantity a, Quantity b);
  friend Quantity operator-(Quantity a, Quantity b);

  friend auto operator<=>(const Quantity&, const Quantity&) = default;
  friend bool operator==(const Quantity&, const Quantity&) = default;
};

inline constexpr Quantity Quantity::zero{0};

struct UnitPrice {
  // Millionths of a minor unit of `currency`, for one whole unit.
  std::int64_t micros = 0;
  CurrencyCode currency;

  // Decimals beyond the currency's own scale.
  static constexpr std::int64_t extraDecimals = 6;

  // A non-negative decimal with at most scale + 6 decimals, read as for
  // Quantity::parse.
  static std::optional<UnitPrice> parse(std::string_view text, const CurrencyCode& currency,
                                        char decimalSeparator);
  // The price per whole unit implied by paying `amount` for `quantity`,
  // rounded half to even; nothing for a quantity of 0 or below, or beyond int64.
  static std::optional<UnitPrice> fromAmount(const Money& amount, Quantity quantity);

  // quantity × price, rounded half to even, in the price's currency. Throws
  // MoneyError AmountOutOfBounds carrying the price's micros as text when the
  // result leaves the int64 range.
  Money value(Quantity quantity) const;

  // At least the currency's own decimals, at most 6 more, no grouping:
  // "12,50", "0,00123456", "1500". A negative price gets a leading "-".
  std::string formatted(char decimalSeparator) const;

  // {"micros": integer, "currency": {"code": text}}.
  nlohmann::json toJson() const;
  static UnitPrice fromJson(const nlohmann::json& j);

  friend bool operator==(const UnitPrice&, const UnitPrice&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::Quantity> {
  std::size_t operator()(const coffer::Quantity& q) const noexcept {
    return std::hash<std::int64_t>{}(q.units);
  }
};

template <>
struct std::hash<coffer::UnitPrice> {
  std::size_t operator()(const coffer::UnitPrice& p) const noexcept {
    return coffer::hashing::of(p.currency, p.micros);
  }
};
