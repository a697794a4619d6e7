// One observation of a grouped question: one transaction's movement in one
// group and currency, or one product line of a receipt, already in the
// question's currency.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/reports/grouped_query.h"
#include "core/support/hashing.h"

namespace coffer {

struct GroupedObservation {
  GroupKey key;
  // The measured amount: a movement's signed sum, or a line's price (per
  // unit, or per item for the maximum of products).
  Money amount;
  // The money behind it: the movement again, or the line's total.
  Money total;
  // The transaction's date.
  CalendarDate date;
  // The unit of a per-unit line price; none for movements and per-item prices.
  std::optional<PackageUnit> unit;
  // The id text of the transaction or line observed; empty when unknown.
  std::string observation;

  friend bool operator==(const GroupedObservation&, const GroupedObservation&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::GroupedObservation> {
  std::size_t operator()(const coffer::GroupedObservation& o) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(o.key);
    mix(h, of(o.amount));
    mix(h, of(o.total));
    mix(h, of(o.date));
    mix(h, of(o.unit));
    mix(h, of(o.observation));
    return h;
  }
};
