// The money-flow diagram of a period: income categories flow into one trunk
// that splits into the spending categories, each node with its share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/hashing.h"

namespace coffer {

struct SankeyNode {
  // "in-<category>", "out-<category>", "in-other", "out-other", "in-savings"
  // or "out-unspent".
  std::string id;
  std::string name;
  // None for the fixed nodes.
  std::optional<std::int64_t> colorIndex;
  Money value;
  // Part of the trunk; the nodes of one side add up to exactly 10000.
  std::int64_t shareBasisPoints = 0;

  friend bool operator==(const SankeyNode&, const SankeyNode&) = default;
};

struct SankeyFlow {
  // The most categories drawn on one side before the rest are gathered.
  static constexpr std::size_t categoriesPerSide = 6;

  std::vector<SankeyNode> sources;
  std::vector<SankeyNode> destinations;
  // The larger of total income and total spending.
  Money trunk;

  // Nothing when there is nothing to draw. Only rows above zero are drawn
  // and count in their side's total; the totals' currencies are not looked
  // at. Throws MoneyError AmountOutOfBounds when a side's total leaves the
  // int64 range.
  static std::optional<SankeyFlow> make(const std::vector<CategorySpend>& income,
                                        const std::vector<CategorySpend>& expense,
                                        const CurrencyCode& currency);

  friend bool operator==(const SankeyFlow&, const SankeyFlow&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::SankeyNode> {
  std::size_t operator()(const coffer::SankeyNode& n) const noexcept {
    return coffer::hashing::of(n.id, n.name, n.colorIndex, n.value, n.shareBasisPoints);
  }
};
