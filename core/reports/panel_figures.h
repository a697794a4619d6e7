// What the pieces of one panel show, loaded together: the month so far, the
// overview details, six months of money in and out, the spending of each
// day of this month and the reading of every indicator piece. A part that
// could not be read is missing, and the error that stopped it is kept.
#pragma once

#include <exception>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/ledger/ledger_flow.h"
#include "core/money/money.h"
#include "core/reports/month_figures.h"
#include "core/support/uuid.h"

namespace coffer {

// The figure of one indicator piece, in the space's base currency.
struct IndicatorReading {
  // Over the indicator's period.
  Money value;
  // What it is set against: the usual amount or the period before; none
  // when the indicator compares with nothing or no comparison could be made.
  std::optional<Money> previous;

  friend bool operator==(const IndicatorReading&, const IndicatorReading&) = default;
};

struct OverviewPanelFigures {
  // The months of money in and out: today's and the five before it.
  static constexpr int kMonths = 6;

  std::optional<MonthSoFar> monthSoFar;
  std::optional<OverviewDetails> details;
  // By piece identifier; a piece whose figure could not be read has none.
  std::unordered_map<Uuid, IndicatorReading> indicators;
  // Oldest first.
  std::vector<MonthFlow> months;
  // From the first of today's month through today.
  std::vector<DaySpend> days;
  // A load over an open space finished; false in the empty value.
  bool isLoaded = false;
  // The first error a part or a piece met; null when every read succeeded.
  std::exception_ptr failure;

  friend bool operator==(const OverviewPanelFigures&, const OverviewPanelFigures&) = default;
};

}  // namespace coffer
