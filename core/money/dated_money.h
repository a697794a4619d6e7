// Small dated-amount records and a figure with the currencies it left out.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/hashing.h"

namespace coffer {

// One observed amount on one day.
struct Sighting {
  Money amount;
  CalendarDate date;
  friend bool operator==(const Sighting&, const Sighting&) = default;
};

// An amount with the day it belongs to.
struct DatedMoney {
  Money amount;
  CalendarDate date;
  friend bool operator==(const DatedMoney&, const DatedMoney&) = default;
};

// A computed figure and the currencies left out of it for want of a
// conversion into the reporting currency.
template <class Value>
struct AggregateOutcome {
  Value value;
  CurrencyCodeSet unconvertible;

  bool isComplete() const { return unconvertible.empty(); }

  // The same outcome with a transformed value; whatever the transformation
  // throws passes through.
  template <class Transform>
  auto map(Transform&& transform) const
      -> AggregateOutcome<std::decay_t<std::invoke_result_t<Transform, const Value&>>> {
    return {std::invoke(std::forward<Transform>(transform), value), unconvertible};
  }

  friend bool operator==(const AggregateOutcome&, const AggregateOutcome&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::Sighting> {
  std::size_t operator()(const coffer::Sighting& s) const noexcept {
    std::size_t h = coffer::hashing::of(s.amount);
    coffer::hashing::mix(h, coffer::hashing::of(s.date));
    return h;
  }
};

template <>
struct std::hash<coffer::DatedMoney> {
  std::size_t operator()(const coffer::DatedMoney& d) const noexcept {
    std::size_t h = coffer::hashing::of(d.amount);
    coffer::hashing::mix(h, coffer::hashing::of(d.date));
    return h;
  }
};

template <class Value>
struct std::hash<coffer::AggregateOutcome<Value>> {
  std::size_t operator()(const coffer::AggregateOutcome<Value>& o) const {
    std::size_t h = coffer::hashing::of(o.value);
    coffer::hashing::mix(h, coffer::hashing::ofRange(o.unconvertible));
    return h;
  }
};
