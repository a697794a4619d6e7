// A figure with the number of observations behind it, and a figure that may
// be withheld for want of observations or may not exist at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/money/money.h"
#include "core/support/hashing.h"

namespace coffer {

template <class T>
struct Measured {
  T value;
  // Observations behind the figure; each operation says what it counts.
  std::int64_t n = 0;

  // The same count with a transformed value; what the transformation throws
  // passes through.
  template <class Transform>
  auto map(Transform&& transform) const
      -> Measured<std::decay_t<std::invoke_result_t<Transform, const T&>>> {
    return {std::invoke(std::forward<Transform>(transform), value), n};
  }

  friend bool operator==(const Measured&, const Measured&) = default;
};

// Share of a measured part in a whole, in basis points (part × 10000 / whole,
// truncated towards zero), with the part's count. Nothing when the whole is
// 0. Throws MoneyError CurrencyMismatch(part's, whole's) when the currencies
// differ, AmountOutOfBounds when the share leaves the int64 range.
std::optional<Measured<std::int64_t>> share(const Measured<Money>& part, const Money& whole);

// Too few observations: how many there are and how many are needed.
struct EvidenceShortfall {
  std::int64_t n = 0;
  std::int64_t needed = 0;
  friend bool operator==(const EvidenceShortfall&, const EvidenceShortfall&) = default;
};

// A figure that is measured, withheld (too few observations) or undefined
// (it does not exist, as a change against a median of zero).
template <class T>
class Evidence {
 public:
  using Shortfall = EvidenceShortfall;

  static Evidence enough(Measured<T> measured) { return Evidence(std::move(measured)); }
  static Evidence notEnough(Shortfall shortfall) { return Evidence(shortfall); }
  static Evidence undefined() { return Evidence(Undefined{}); }

  // The payload of enough; nothing for the other cases.
  std::optional<Measured<T>> measured() const {
    if (const auto* m = std::get_if<Measured<T>>(&state_)) return *m;
    return std::nullopt;
  }
  // The payload of notEnough; nothing for the other cases.
  std::optional<Shortfall> shortfall() const {
    if (const auto* s = std::get_if<Shortfall>(&state_)) return *s;
    return std::nullopt;
  }
  bool isUndefined() const { return std::holds_alternative<Undefined>(state_); }

  friend bool operator==(const Evidence&, const Evidence&) = default;

 private:
  struct Undefined {
    friend bool operator==(const Undefined&, const Undefined&) = default;
  };
  template <class Payload>
  explicit Evidence(Payload payload) : state_(std::move(payload)) {}

  std::variant<Measured<T>, Shortfall, Undefined> state_;
};

}  // namespace coffer

template <class T>
struct std::hash<coffer::Measured<T>> {
  std::size_t operator()(const coffer::Measured<T>& m) const {
    return coffer::hashing::of(m.value, m.n);
  }
};

template <>
struct std::hash<coffer::EvidenceShortfall> {
  std::size_t operator()(const coffer::EvidenceShortfall& s) const noexcept {
    return coffer::hashing::of(s.n, s.needed);
  }
};
