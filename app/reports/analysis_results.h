// What the results of the Analyze screen say, worked out without a widget:
// the count line over the rows, the tag line, each row's name and
// observations, and the right column of a row for the chosen statistic
// (a figure, a text, or the note of a figure the evidence cannot give).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/reports/grouped_query.h"
#include "core/statistics/evidence.h"
#include "services/reports/grouped_statistics.h"

namespace coffer {

// "… transactions in … groups", or receipt items for questions over them;
// none without a universe total.
std::optional<std::string> analysisCountLine(StatisticsUniverse universe,
                                             const std::optional<Measured<Money>>& universeTotal,
                                             std::size_t groups);
// "… of these transactions carry a tag."; none without a coverage.
std::optional<std::string> analysisTagLine(const std::optional<Measured<std::int64_t>>& coverage);
// "1 observation", "… observations".
std::string observationsText(std::int64_t count);
// "At least … needed" for a figure short of evidence.
std::string shortfallNote(std::int64_t needed);
// "Every day", "Every … days".
std::string cadenceText(std::int64_t days);

// How a change reads: good news, bad news, or neither.
enum class ChangeTone { favourable, unfavourable, neutral };
// No change is neutral. A rise is good news when the question counts income
// only, a fall when it counts spending (expenses and refunds, and also when
// it names no flow: prices and spending are what is asked then); a question
// over both income and spending has no good direction.
ChangeTone changeTone(std::int64_t basisPoints, const std::set<LedgerFlow>& flows);

// The right column of a result row.
struct AnalysisRowValue {
  enum class Kind {
    // Nothing shown.
    none,
    // `money`, as a price per `unit` when there is one.
    amount,
    // `text` in the body style (counts in the amount style), tinted by `tone`.
    text,
    // `text` is a shortfall note, in the caption style.
    note,
  };
  Kind kind = Kind::none;
  std::optional<Money> money;
  std::optional<PackageUnit> unit;
  std::string text;
  ChangeTone tone = ChangeTone::neutral;
  // The caption line below: the share, the day of a lowest or highest
  // amount, "a year".
  std::optional<std::string> caption;

  friend bool operator==(const AnalysisRowValue&, const AnalysisRowValue&) = default;
};

// `flows` are the question's flows; `today` gives the year dates are shown
// without.
AnalysisRowValue analysisRowValue(const GroupedRow& row, GroupStatistic statistic,
                                  const std::set<LedgerFlow>& flows, const CalendarDate& today);

}  // namespace coffer
