/*
 * Turns a question's reading into plans for totals and typical months, for shares of a whole, and
 * for what changed between two periods. Each builder copies the filter of the names found into a
 * draft, adds amount bounds, dates, flows and a request, then passes the draft to finishPlan.
 * Flows are set before universeFor is called, because it picks the universe from the filter. What
 * cannot be answered leaves by throwing Declined, so a returned outcome holds a finished plan. The
 * builders keep no state between calls.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "core/assistant/figure_cues.h"
#include "core/assistant/plan_builders.h"
#include "core/assistant/plan_steps.h"
#include "core/wording/period_reading.h"
#include "core/wording/period_windows.h"
#include "core/wording/period_words.h"

namespace coffer::AssistantResolver {

namespace {

// Used whenever the reading gives no month count that the typical-month branch accepts.
constexpr std::int64_t kDefaultTypicalMonths = 6;
// Bounds for a typical month: "last 2 months" is widened to 3 and "last 36 months" cut to 24. An
// average month has its own range, 1 to kMostAverageMonths.
constexpr std::int64_t kFewestTypicalMonths = 3;
constexpr std::int64_t kMostTypicalMonths = 24;
// Months before the first movement are left out by the loader.
constexpr std::int64_t kMostAverageMonths = 120;
constexpr std::int64_t kStoppedPlacesMonths = 3;
constexpr std::int64_t kUsualMonths = 6;

// Empty when the reading's period gives no windows; readingWindows turns that into a refusal.
std::optional<PeriodWindows> windowsOf(const Context& context) {
  return periodWindows(context.reading.period, context.today);
}

// For builders that cannot go on without a period: throws NotUnderstood instead of falling back to
// a default one.
PeriodWindows readingWindows(const Context& context) {
  auto windows = windowsOf(context);
  if (!windows) throw Declined(AssistantOutcome::NotUnderstood{});
  return std::move(*windows);
}

// Copies out of the names, so later changes to the draft's filter leave them as they were found.
PlanDraft draftOf(const Names& names) {
  PlanDraft draft;
  draft.filter = names.filter;
  draft.filters = names.named;
  draft.assumed = names.assumed;
  return draft;
}

}  // namespace

// The figure "typicalMonth" gives a window of whole past months; any other figure gives a per-day
// total over the period read.
AssistantOutcome planTotal(const Context& context) {
  const Names names = context.names();
  PlanDraft draft = draftOf(names);
  context.applyAmountBounds(draft.filter);
  draft.subject = builderSubject(context);
  if (context.figure == "typicalMonth") {
    const YearMonth current = YearMonth::of(context.today);
    const auto& period = context.reading.period;
    std::int64_t months = kDefaultTypicalMonths;
    if (context.words && AssistantCues::asksAverageMonth(context.words->text)) {
      // An average over the period's whole months, the current one left out.
      if (period && period->kind == "lastMonths" && period->months)
        months = std::clamp<std::int64_t>(*period->months, 1, kMostAverageMonths);
      else if (period && (period->kind == "yearToDate" ||
                          (period->kind == "year" && period->year == context.today.year)))
        months = std::max<std::int64_t>(current.month - 1, 1);
      else if (period && period->kind == "allTime")
        months = kMostAverageMonths;
    } else if (period && period->kind == "lastMonths" && period->months) {
      // Without the wording for an average, only a "lastMonths" period changes the count; any
      // other period keeps the default of 6.
      months = std::clamp(*period->months, kFewestTypicalMonths, kMostTypicalMonths);
    }
    // Ends with the previous month, so the unfinished current one never counts. With today 15 May
    // 2024 and 6 months, this runs from 1 November 2023 to 30 April 2024.
    draft.filter.dates =
        daysBetween(current.addingMonths(-months).firstDay(), current.previous().lastDay());
    applyFlowsBySubject(draft.filter, draft.subject);
    draft.universe = universeFor(draft.filter);
    draft.request = AssistantRequest::TypicalMonth{months};
    draft.dimension = GroupDimension::month;
    draft.statistic = GroupStatistic::median;
  } else {
    // A tag the question includes makes all time the fallback period. An excluded tag does not,
    // since it only takes movements away.
    const bool tagged = std::any_of(names.found.begin(), names.found.end(), [](const NameGroup& g) {
      return g.kind == AssistantNameKind::tag && !g.excluded;
    });
    std::optional<AssistantReadingPeriod> fallback;
    if (tagged) fallback = AssistantReadingPeriod{"allTime"};
    draft.filter.dates = context.windows(fallback).window;
    applyFlowsBySubject(draft.filter, draft.subject);
    draft.universe = universeFor(draft.filter);
    draft.request = AssistantRequest::PerDay{};
  }
  return planOutcome(finishPlan(context, std::move(draft)));
}

// Divides what was spent on the names by a whole that shares their dates and amount bounds. At
// least one name must be included: with exclusions alone there is no part to measure, and the
// question is declined.
AssistantOutcome planShareOf(const Context& context) {
  const Names names = context.names();
  if (std::none_of(names.found.begin(), names.found.end(),
                   [](const NameGroup& g) { return !g.excluded; }))
    throw Declined(AssistantOutcome::Unsupported{});
  const PeriodWindows windows = readingWindows(context);
  PlanDraft draft = draftOf(names);
  context.applyAmountBounds(draft.filter);
  draft.filter.dates = windows.window;
  const bool productNamed = !draft.filter.productIDs.empty();
  const bool ofIncome = context.figure == "ofIncome";
  // Copied after dates and bounds are set, so part and whole cover the same span. Only the ID
  // lists for accounts, categories, payees, tags and products are cleared; everything else in the
  // filter still narrows the whole.
  TransactionFilter whole = draft.filter;
  whole.accountIDs.clear();
  whole.categoryIDs.clear();
  whole.payeeIDs.clear();
  whole.tagIDs.clear();
  whole.productIDs.clear();
  if (ofIncome)
    whole.flows = {LedgerFlow::income};
  else
    whole.flows = {LedgerFlow::expense, LedgerFlow::refund};
  // When a product is named, the spending whole is counted in lines too. Income is counted in
  // movements even then.
  const StatisticsUniverse wholeUniverse =
      !ofIncome && productNamed ? StatisticsUniverse::lines : StatisticsUniverse::movements;
  draft.request =
      AssistantRequest::Share{GroupedQuery{wholeUniverse, std::move(whole), GroupDimension::none,
                                           GroupStatistic::total, context.currency, context.today},
                              ofIncome};
  // The part is spending even for "ofIncome", which asks how much of the income went on the names.
  // It must come after the copy above, which sets its own flows.
  applySpendingFlows(draft.filter);
  draft.universe = universeFor(draft.filter);
  draft.statistic = GroupStatistic::share;
  draft.subject = AssistantSubject::spending;
  return planOutcome(finishPlan(context, std::move(draft)));
}

// Handles three shapes: places that are new or stopped, categories above their usual level, and
// rises or falls between two windows. The first two return early, before a comparison window is
// needed.
AssistantOutcome planWhatChanged(const Context& context) {
  const Names names = context.names();
  PlanDraft draft = draftOf(names);
  context.applyAmountBounds(draft.filter);
  draft.subject = builderSubject(context);
  draft.statistic = GroupStatistic::total;

  if (context.figure == "newPlaces" || context.figure == "stoppedPlaces") {
    const bool isNew = context.figure == "newPlaces";
    std::optional<AssistantReadingPeriod> fallback;
    if (!isNew) {
      fallback = AssistantReadingPeriod{"lastMonths"};
      fallback->months = kStoppedPlacesMonths;
    }
    draft.filter.dates = context.windows(fallback).window;
    applyFlowsBySubject(draft.filter, draft.subject);
    draft.request = AssistantRequest::Places{isNew};
    draft.dimension = GroupDimension::payee;
    return planOutcome(finishPlan(context, std::move(draft)));
  }

  // The reading's grouping wins; the question's words are searched only when it has none.
  std::optional<std::string> grouping = context.reading.groupBy;
  if (!grouping && context.words) grouping = groupingNamed(context.words->text);
  GroupDimension dimension = GroupDimension::category;
  // An explicit payee grouping holds even when products are named. Otherwise a named product
  // groups by product, and a grouping not handled here falls back to category.
  if (grouping == "payee")
    dimension = GroupDimension::payee;
  else if (grouping == "product" || !draft.filter.productIDs.empty())
    dimension = GroupDimension::product;
  if (dimension == GroupDimension::product && draft.subject != AssistantSubject::spending)
    throw Declined(AssistantOutcome::Unsupported{});
  draft.universe = dimension == GroupDimension::product ? StatisticsUniverse::lines
                                                        : StatisticsUniverse::movements;
  applyFlowsBySubject(draft.filter, draft.subject);
  draft.dimension = dimension;

  if (context.figure == "aboveUsual") {
    // Covers the current month up to today, whatever period was read, and returns before
    // readingWindows could decline for lack of one.
    draft.filter.dates = daysBetween(YearMonth::of(context.today).firstDay(), context.today);
    draft.request =
        AssistantRequest::Changes{AssistantChangesKind::aboveUsual, std::nullopt, kUsualMonths};
    return planOutcome(finishPlan(context, std::move(draft)));
  }

  PeriodWindows windows = readingWindows(context);
  // Filled by the first that applies: a month named for comparison, the same time last year, the
  // previous window that came with the period, or the period before this one. Each path sets it or
  // throws, so it can be dereferenced below.
  std::optional<DateWindow> against;
  // "More than in January": the period read without that month, against it.
  const std::optional<std::int64_t> comparedMonth =
      context.words ? AssistantCues::monthComparedWith(context.words->words) : std::nullopt;
  if (comparedMonth) {
    const AssistantReadingPeriod period =
        readPeriodWords(std::nullopt, true, context.reading.groupBy, *context.words, context.today);
    // If the second reading gives no windows, those of the original period stay.
    if (auto read = periodWindows(period, context.today)) windows = std::move(*read);
    const CalendarDate& today = context.today;
    against = DateWindow::month(YearMonth{
        AssistantCues::recentYear(*comparedMonth, today.year, today.month), *comparedMonth});
  }
  // Must be set before the fallback below, whose query copies this filter to work out the period
  // before it.
  draft.filter.dates = windows.window;
  const bool yearAgo = context.words && asksSameTimeLastYear(context.words->text);
  if (against) {
    // Named above.
  } else if (yearAgo) {
    // Both ends are needed to move the range back, so an open-ended one is declined. 1 to 31 March
    // 2024 becomes 1 to 31 March 2023.
    const DateRange range = windows.window.range(context.today);
    if (!range.first || !range.last) throw Declined(AssistantOutcome::Unsupported{});
    against = daysBetween(range.first->addingMonths(-12), range.last->addingMonths(-12));
  } else if (windows.previous) {
    against = windows.previous;
  } else {
    // Built only to ask for its previous period; it is not part of the plan.
    const GroupedQuery plain{draft.universe,        draft.filter,     GroupDimension::none,
                             GroupStatistic::total, context.currency, context.today};
    const auto before = plain.previousPeriod();
    if (!before) throw Declined(AssistantOutcome::Unsupported{});
    against = before->filter.dates;
  }
  // Any figure other than "down" that reaches this point is treated as a rise.
  const AssistantChangesKind kind =
      context.figure == "down" ? AssistantChangesKind::down : AssistantChangesKind::up;
  draft.request = AssistantRequest::Changes{kind, against, 0};
  AssistantPlan plan = finishPlan(context, std::move(draft));
  // Copied from the finished query so that both sides differ in their dates alone. It has to
  // follow finishPlan, which makes the query.
  plan.previous = plan.query;
  plan.previous->filter.dates = *against;
  const DateRange before = against->range(context.today);
  plan.interpretation.previousEarliest = before.first;
  plan.interpretation.previousLatest = before.last;
  return planOutcome(std::move(plan));
}

}  // namespace coffer::AssistantResolver
