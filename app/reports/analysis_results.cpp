/*
 * Turns the figures of a grouped answer into the wording, tones and captions of the results list,
 * keeping no state between calls. The central step picks the figure of a row for the chosen
 * statistic and passes it to a small builder for an amount, a text or a shortfall note, so that
 * the kind and the filled fields agree. Sentences are message patterns with named arguments, which
 * leaves plural forms to the language rather than to branches here. Absent input gives an absent
 * line or an empty value instead of a placeholder.
 */
#include "app/reports/analysis_results.h"

#include "app/reports/analysis_vocabulary.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

// A universe other than lines still counts receipt items when its basis starts from lines. One
// without a basis gives false and is worded as transactions.
bool countsReceiptItems(StatisticsUniverse universe) {
  if (universe == StatisticsUniverse::lines) return true;
  const auto base = basis(universe);
  return base && base->first == StatisticsUniverse::lines;
}

std::string dateText(const CalendarDate& date, const CalendarDate& today) {
  return shortLabel(date, interfaceLocale(), today.year);
}

// Totals and yearly amounts leave the unit out, being sums; the median, lowest and highest amounts
// pass the row's unit and so read as prices.
AnalysisRowValue amountValue(const Money& money, std::optional<PackageUnit> unit = std::nullopt) {
  AnalysisRowValue value;
  value.kind = AnalysisRowValue::Kind::amount;
  value.money = money;
  value.unit = unit;
  return value;
}

AnalysisRowValue textValue(std::string text, ChangeTone tone = ChangeTone::neutral) {
  AnalysisRowValue value;
  value.kind = AnalysisRowValue::Kind::text;
  value.text = std::move(text);
  value.tone = tone;
  return value;
}

// The note of a withheld figure; nothing for one that does not apply.
template <class T>
AnalysisRowValue missingValue(const Evidence<T>& evidence) {
  AnalysisRowValue value;
  if (auto shortfall = evidence.shortfall()) {
    value.kind = AnalysisRowValue::Kind::note;
    value.text = shortfallNote(shortfall->needed);
  }
  return value;
}

}  // namespace

// The item count is the n of the universe total, not a sum over the rows. With n = 1 and one group
// the line reads "1 transaction in 1 group".
std::optional<std::string> analysisCountLine(StatisticsUniverse universe,
                                             const std::optional<Measured<Money>>& universeTotal,
                                             std::size_t groups) {
  if (!universeTotal) return std::nullopt;
  const std::int64_t count = universeTotal->n;
  const auto groupCount = static_cast<std::int64_t>(groups);
  if (countsReceiptItems(universe)) {
    return localizedInAppLanguage(
        "{items, plural, one {# receipt item} other {# receipt items}} in "
        "{groups, plural, one {# group} other {# groups}}",
        {{"items", count}, {"groups", groupCount}});
  }
  return localizedInAppLanguage(
      "{items, plural, one {# transaction} other {# transactions}} in "
      "{groups, plural, one {# group} other {# groups}}",
      {{"items", count}, {"groups", groupCount}});
}

std::optional<std::string> analysisTagLine(const std::optional<Measured<std::int64_t>>& coverage) {
  if (!coverage) return std::nullopt;
  return localizedInAppLanguage("{share} of these transactions carry a tag.",
                                {{"share", percentText(coverage->value)}});
}

std::string observationsText(std::int64_t count) {
  return localizedInAppLanguage("{count, plural, =1 {1 observation} other {# observations}}",
                                {{"count", count}});
}

std::string shortfallNote(std::int64_t needed) {
  return localizedInAppLanguage("At least {needed, number, integer} needed", {{"needed", needed}});
}

// "Every day" names no number, so its branch must match exactly 1. A plural category "one" would
// not do: in some languages it also covers 21.
std::string cadenceText(std::int64_t days) {
  return localizedInAppLanguage("{days, plural, =1 {Every day} other {Every # days}}",
                                {{"days", days}});
}

// An empty set leaves both flags false and reaches the last line, so +250 is unfavourable and -250
// favourable, as for spending. With income alone +250 is favourable; income with refund is
// neutral, since a refund counts as spending here.
ChangeTone changeTone(std::int64_t basisPoints, const std::set<LedgerFlow>& flows) {
  if (basisPoints == 0) return ChangeTone::neutral;
  const bool income = flows.contains(LedgerFlow::income);
  const bool spending = flows.contains(LedgerFlow::expense) || flows.contains(LedgerFlow::refund);
  if (income && spending) return ChangeTone::neutral;
  const bool rose = basisPoints > 0;
  if (income) return rose ? ChangeTone::favourable : ChangeTone::unfavourable;
  return rose ? ChangeTone::unfavourable : ChangeTone::favourable;
}

// The median, cadence and change carry evidence, so a missing figure can still say how much more
// is needed. The other optional figures are only present or absent, and an absent one returns the
// default value, which shows nothing.
AnalysisRowValue analysisRowValue(const GroupedRow& row, GroupStatistic statistic,
                                  const std::set<LedgerFlow>& flows, const CalendarDate& today) {
  switch (statistic) {
    case GroupStatistic::total:
    // Both statistics give the same column: the total as the figure and the share, when the row
    // has one, as its caption.
    case GroupStatistic::share: {
      AnalysisRowValue value = amountValue(row.total.value);
      if (row.share) value.caption = percentText(row.share->value);
      return value;
    }
    // A count is a text without money; the list gives it the amount style through the line's
    // isCount.
    case GroupStatistic::count:
      return textValue(
          localizedInAppLanguage("{count, number, integer}", {{"count", row.count()}}));
    case GroupStatistic::median: {
      const Evidence<Money> median = row.median();
      if (auto measured = median.measured()) return amountValue(measured->value, row.unit);
      return missingValue(median);
    }
    case GroupStatistic::minimum:
    case GroupStatistic::maximum: {
      const auto sighting = statistic == GroupStatistic::minimum ? row.statistics.minimum()
                                                                 : row.statistics.maximum();
      if (!sighting) return {};
      AnalysisRowValue value = amountValue(sighting->value.amount, row.unit);
      value.caption = dateText(sighting->value.date, today);
      return value;
    }
    case GroupStatistic::cadence: {
      const Evidence<std::int64_t> cadence = row.cadence();
      if (auto measured = cadence.measured()) return textValue(cadenceText(measured->value));
      return missingValue(cadence);
    }
    case GroupStatistic::change: {
      if (auto measured = row.change.measured())
        return textValue(percentText(measured->value), changeTone(measured->value, flows));
      return missingValue(row.change);
    }
    case GroupStatistic::firstSeen:
    case GroupStatistic::lastSeen: {
      const auto seen = statistic == GroupStatistic::firstSeen ? row.statistics.firstSeen()
                                                               : row.statistics.lastSeen();
      if (!seen) return {};
      return textValue(dateText(seen->value, today));
    }
    case GroupStatistic::annualized: {
      if (!row.annualized) return {};
      AnalysisRowValue value = amountValue(*row.annualized);
      value.caption = localizedInAppLanguage("a year");
      return value;
    }
  }
  // The switch has no default, so a compiler can warn about a statistic added without a case. Such
  // a value would end here and show nothing.
  return {};
}

}  // namespace coffer
