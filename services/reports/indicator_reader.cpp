/*
 * Turns panel pieces into figures, each a value over a period with an optional amount to compare
 * it with. A batch first gathers the distinct day ranges its pieces need and asks the repository
 * for them in one call. Each piece then looks up its range in that result and falls back to a
 * repository read of its own when the range is not there. The single-indicator calls take the same
 * path with no shared result, so both ways compute a figure with the same code. An error of the
 * shared read ends the batch, while an error of one piece leaves the others to go on.
 */
#include "services/reports/indicator_reader.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <utility>

namespace coffer {

using Figure = PanelIndicator::Figure;
using Days = std::pair<CalendarDate, CalendarDate>;

// Keyed by first and last day only, so pieces over the same range share an entry: whole-ledger
// spending, income and what is left for one month all use a single summary.
struct IndicatorReader::ReadAhead {
  std::map<Days, PeriodSummary> summaries;
  std::map<Days, std::vector<CategorySpend>> spending;
};

namespace {

Days daysOf(const PanelIndicator::Range& range) { return {range.first, range.last}; }

// Whether the figure over a range is a summary's (else per category).
bool readsSummary(const PanelIndicator& indicator) {
  // What is left counts here even with a category set. A false answer therefore means that a
  // category is present, which valueWith() relies on when it dereferences it.
  return !indicator.category || indicator.figure == Figure::left;
}

// The summaries and spending the readings of `pieces` read, from one read
// of `reports` where it gives them so; none where it does not. Throws what
// that read throws.
std::optional<IndicatorReader::ReadAhead> readAheadOf(ReportRepository& reports,
                                                      const std::vector<PanelPiece>& pieces,
                                                      const CalendarDate& today,
                                                      const CurrencyCode& currency) {
  // Sets drop repeated ranges, so each range is asked for once however many pieces use it.
  std::set<Days> summaries, spending;
  for (const PanelPiece& piece : pieces) {
    if (!piece.indicator) continue;
    const PanelIndicator& indicator = *piece.indicator;
    std::vector<Days> periods{daysOf(PanelIndicator::range(indicator.period, today))};
    if (indicator.comparison == PanelIndicator::Comparison::lastPeriod)
      periods.push_back(daysOf(PanelIndicator::comparisonRange(indicator.period, today)));
    for (const Days& days : periods) {
      if (readsSummary(indicator)) {
        // Income of a category matches neither branch: it is not read ahead, and valueWith() reads
        // it on its own.
        summaries.insert(days);
      } else if (indicator.figure == Figure::spending) {
        spending.insert(days);
      }
    }
  }
  if (summaries.empty() && spending.empty()) return std::nullopt;
  const std::vector<Days> summaryDays(summaries.begin(), summaries.end());
  const std::vector<Days> spendingDays(spending.begin(), spending.end());
  auto read = reports.spendingAndSummaries(spendingDays, summaryDays, currency);
  if (!read) return std::nullopt;
  IndicatorReader::ReadAhead ahead;
  // Results are matched to ranges by position, so the vectors passed to the read must keep their
  // order until here. at() throws if fewer results came back than were asked for, and readAhead()
  // keeps that as the failure.
  for (std::size_t i = 0; i < summaryDays.size(); ++i)
    ahead.summaries.emplace(summaryDays[i], read->summaries.at(i).value);
  for (std::size_t i = 0; i < spendingDays.size(); ++i)
    ahead.spending.emplace(spendingDays[i], read->spending.at(i).value);
  return ahead;
}

}  // namespace

Money IndicatorReader::value(const PanelIndicator& indicator,
                             const PanelIndicator::Range& range) const {
  return valueWith(indicator, range, nullptr);
}

Money IndicatorReader::valueWith(const PanelIndicator& indicator,
                                 const PanelIndicator::Range& range, const ReadAhead* ahead) const {
  const Days days = daysOf(range);
  if (readsSummary(indicator)) {
    std::optional<PeriodSummary> summary;
    if (ahead) {
      if (auto found = ahead->summaries.find(days); found != ahead->summaries.end())
        summary = found->second;
    }
    if (!summary) summary = reports->periodSummary(range.first, range.last, currency).value;
    if (indicator.figure == Figure::income) return summary->income;
    if (indicator.figure == Figure::left) return summary->income.subtracting(summary->expense);
    return summary->expense;
  }
  std::optional<std::vector<CategorySpend>> rows;
  // The figure is checked because the map holds spending rows only; without the check, an income
  // indicator over the same days would pick them up.
  if (ahead && indicator.figure == Figure::spending) {
    if (auto found = ahead->spending.find(days); found != ahead->spending.end())
      rows = found->second;
  }
  if (!rows) {
    rows = indicator.figure == Figure::spending
               ? reports->spendingByCategory(range.first, range.last, currency).value
               : reports->incomeByCategory(range.first, range.last, currency).value;
  }
  const auto counted = categoryAndDescendants(*indicator.category);
  std::vector<Money> totals;
  for (const CategorySpend& row : *rows) {
    if (counted.contains(row.categoryID)) totals.push_back(row.total);
  }
  return Money::sum(totals, currency);
}

std::optional<Money> IndicatorReader::usual(const PanelIndicator& indicator) const {
  if (indicator.figure != Figure::spending ||
      indicator.period != PanelIndicator::Period::thisMonth) {
    return std::nullopt;
  }
  if (!indicator.category) {
    if (!monthSoFar) return std::nullopt;
    if (auto measured = monthSoFar->usualSoFar.measured()) return measured->value;
    return std::nullopt;
  }
  const Uuid& category = *indicator.category;
  const bool hasChildren = std::any_of(categories.begin(), categories.end(),
                                       [&](const Category& c) { return c.parentID == category; });
  // A category with children gets no usual amount even if the pace has a line for it, since
  // value() also counts its subcategories.
  if (hasChildren || !pace) return std::nullopt;
  const auto line =
      std::find_if(pace->lines.begin(), pace->lines.end(),
                   [&](const CategoryPace::Line& l) { return l.categoryID == category; });
  if (line == pace->lines.end()) return std::nullopt;
  if (auto measured = line->usual.measured()) return measured->value;
  return std::nullopt;
}

std::unordered_set<Uuid> IndicatorReader::categoryAndDescendants(const Uuid& category) const {
  // The set is both the result and the record of what was visited. A child is pushed only when
  // newly inserted, so a loop in the parent links still ends. With B under A and C under B,
  // starting at A visits A, B, then C. The starting category is included even if it is not in the
  // list.
  std::unordered_set<Uuid> found{category};
  std::vector<Uuid> stack{category};
  while (!stack.empty()) {
    const Uuid parent = stack.back();
    stack.pop_back();
    for (const Category& c : categories) {
      if (c.parentID == parent && found.insert(c.id).second) stack.push_back(c.id);
    }
  }
  return found;
}

IndicatorReading IndicatorReader::reading(const PanelIndicator& indicator) const {
  return readingWith(indicator, nullptr);
}

IndicatorReading IndicatorReader::readingWith(const PanelIndicator& indicator,
                                              const ReadAhead* ahead) const {
  // If this read or the comparison's throws, the piece has no reading at all, not one without a
  // comparison.
  IndicatorReading read{valueWith(indicator, PanelIndicator::range(indicator.period, today), ahead),
                        std::nullopt};
  switch (indicator.comparison) {
    case PanelIndicator::Comparison::usual:
      read.previous = usual(indicator);
      break;
    case PanelIndicator::Comparison::lastPeriod:
      read.previous =
          valueWith(indicator, PanelIndicator::comparisonRange(indicator.period, today), ahead);
      break;
    case PanelIndicator::Comparison::none:
      break;
  }
  return read;
}

IndicatorReader::Ahead IndicatorReader::readAhead(const std::vector<PanelPiece>& pieces) const {
  Ahead made;
  try {
    if (reports)
      if (std::optional<ReadAhead> read = readAheadOf(*reports, pieces, today, currency))
        made.read = std::make_shared<const ReadAhead>(std::move(*read));
  } catch (...) {
    // Kept, not thrown, so that a caller can make this read apart and pass its outcome to
    // readings() later.
    made.failure = std::current_exception();
  }
  return made;
}

IndicatorReadings IndicatorReader::readings(const std::vector<PanelPiece>& pieces,
                                            const std::function<bool()>& stop) const {
  // Asked before the shared read too, so a stop already due costs no read at all.
  if (stop && stop()) return {};
  return readings(pieces, readAhead(pieces), stop);
}

IndicatorReadings IndicatorReader::readings(const std::vector<PanelPiece>& pieces,
                                            const Ahead& made,
                                            const std::function<bool()>& stop) const {
  IndicatorReadings found;
  // What failed the one read fails every piece's own reads.
  if (made.failure) {
    found.failure = made.failure;
    return found;
  }
  // Null when nothing was read ahead; each piece then makes its own reads.
  const ReadAhead* ahead = made.read.get();
  for (const PanelPiece& piece : pieces) {
    if (!piece.indicator) continue;
    // Readings found before the stop are still returned.
    if (stop && stop()) break;
    try {
      // The reading is complete before the map changes, so when a later piece with the same
      // identifier fails, the earlier one's reading stays.
      found.readings.insert_or_assign(piece.id, readingWith(*piece.indicator, ahead));
    } catch (...) {
      if (!found.failure) found.failure = std::current_exception();
    }
  }
  return found;
}

}  // namespace coffer
