/*
 * Turns an assistant plan into an answer by visiting its request: Dispatch picks the overload for
 * the request case, which calls the matching loader with the answerer and the plan. Statistics,
 * shares and projections are worked out here, and help needs no loading at all. A statistics
 * answer runs the grouped query, orders and cuts its rows, adds the previous period if the plan
 * has one, and may scale the result to a year. The order of those steps matters, because some
 * figures must be taken before the rows are cut.
 */
#include "services/assistant/assistant_answerer.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/statistics/statistics.h"
#include "db/figures/sql_report_repository.h"
#include "services/assistant/alerts_facts.h"
#include "services/assistant/balances_facts.h"
#include "services/assistant/basket_facts.h"
#include "services/assistant/budget_facts.h"
#include "services/assistant/changes_facts.h"
#include "services/assistant/commitments_facts.h"
#include "services/assistant/fact_loading_internal.h"
#include "services/assistant/flow_facts.h"
#include "services/assistant/ledger_facts.h"
#include "services/assistant/movements_facts.h"
#include "services/assistant/per_day_facts.h"
#include "services/assistant/places_facts.h"
#include "services/assistant/price_facts.h"
#include "services/assistant/product_changes_facts.h"
#include "services/assistant/quantity_facts.h"
#include "services/assistant/receipts_facts.h"
#include "services/assistant/search_facts.h"
#include "services/assistant/shop_ranking_facts.h"
#include "services/assistant/span_run_internal.h"
#include "services/assistant/subscriptions_facts.h"
#include "services/assistant/typical_month_facts.h"
#include "services/assistant/usual_facts.h"
#include "services/assistant/when_facts.h"
#include "services/reports/month_so_far_loader.h"
#include "services/rules/recurrent_payees.h"

namespace coffer {

namespace {

using R = AssistantRequest;

// Takes the first set by value, so a caller can move its own set in and get it back extended.
CurrencyCodeSet unionOf(CurrencyCodeSet a, const CurrencyCodeSet& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Runs two queries, the plan's own for the part and the request's for the whole, and relates their
// totals. The part's statistic is forced to total, whatever the plan asked for. If no share can be
// formed, basisPoints stays empty and the two totals are still given.
AssistantAnswer answerShare(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            const AssistantRequest::Share& request) {
  const GroupedStatistics& statistics = answerer.statistics;
  GroupedQuery partQuery = plan.query;
  partQuery.statistic = GroupStatistic::total;
  const GroupedAnswer part = statistics.answer(partQuery);
  const GroupedAnswer whole = statistics.answer(request.whole);

  Measured<Money> wholeTotal = whole.universeTotal;
  // For a share of income the whole's sign is turned, so -200000 minor units become 200000. A
  // value whose negation does not fit raises an error instead of overflowing.
  if (request.ofIncome) {
    const auto negated = checkedNegate(wholeTotal.value.minorUnits);
    if (!negated) throw MoneyError(MoneyError::AmountOutOfBounds{wholeTotal.value.description()});
    wholeTotal.value.minorUnits = *negated;
  }
  // The two queries carry their currencies separately, so they are compared before the amounts are
  // related to each other.
  if (part.universeTotal.value.currency != wholeTotal.value.currency) {
    throw MoneyError(
        MoneyError::CurrencyMismatch{part.universeTotal.value.currency, wholeTotal.value.currency});
  }
  std::optional<std::int64_t> basisPoints;
  if (const auto s = coffer::share(part.universeTotal, wholeTotal.value)) basisPoints = s->value;

  AssistantAnswer answer = AssistantAnswer::of(plan, AssistantShare{.part = part.universeTotal,
                                                                    .whole = wholeTotal,
                                                                    .basisPoints = basisPoints,
                                                                    .ofIncome = request.ofIncome});
  // The answer's own whole is the part, the total of the plan's query; the whole it is measured
  // against stays in the facts. Currencies left out of either total are listed, since both affect
  // the share.
  answer.whole = part.universeTotal;
  answer.unconvertible = unionOf(part.unconvertible, whole.unconvertible);
  return answer;
}

// A total asked per year over the last 365 days whose first movement came a
// month or more into them: scaled to twelve months from the months since
// that movement (a monthly charge begun in April, asked in late September,
// counts six months and reads as twelve charges).
void scaleToYear(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                 AssistantAnswer& answer) {
  const GroupedQuery& query = plan.query;
  const DateRange range = query.filter.dates.range(query.today);
  // An open-ended range has no start to measure from, and a total with no amounts behind it has
  // nothing to scale.
  if (!range.first || answer.whole.n == 0) return;
  const detail::SpanRun run = detail::spanRun(answerer, plan, std::nullopt, GroupDimension::none);
  // The earliest first movement over all the groups; it stays unset when the run has none, and the
  // total is then left alone.
  std::optional<CalendarDate> first;
  for (const GroupedSpan& group : run.groups)
    if (!first || group.first < *first) first = group.first;
  // For a range starting on 1 January, a first movement on 1 February still leaves the total
  // unscaled, while one on 2 February scales it.
  if (!first || *first <= range.first->addingDays(31)) return;
  // A first movement dated after today would give a negative count, so it is held at 0, which
  // makes one month below.
  const std::int64_t elapsed = std::max<std::int64_t>(first->days(query.today), 0);
  // The started month counts as a whole one: from 10 April to 25 September is 168 days, 168 * 12 /
  // 365 is 5, and adding 1 gives 6. The cap matters at 365 days, where the sum would be 13.
  const std::int64_t months = std::min<std::int64_t>(12, elapsed * 12 / 365 + 1);
  // A total of 60.00 over six months becomes 120.00. The rows are scaled by the same ratio so they
  // still agree with the whole, while n keeps counting the real amounts.
  answer.whole.value = answer.whole.value.multiplied(12, months);
  for (GroupedRow& row : answer.rows) row.total.value = row.total.value.multiplied(12, months);
  answer.yearFromMonths = months;
}

// The median of every amount behind the rows.
std::optional<Measured<Money>> medianOfRows(const std::vector<GroupedRow>& rows,
                                            const CurrencyCode& currency) {
  // Pools the single amounts instead of combining the rows' medians: leaving the minimum count
  // aside, rows of {100, 200} and {900} give 200, not a figure between 150 and 900.
  std::vector<std::int64_t> amounts;
  for (const GroupedRow& row : rows)
    amounts.insert(amounts.end(), row.statistics.sortedAmounts().begin(),
                   row.statistics.sortedAmounts().end());
  if (static_cast<std::int64_t>(amounts.size()) < GroupedRow::kNeeded) return std::nullopt;
  // Each row's amounts come sorted, but joined end to end they are not, and the median is read
  // from a sorted list.
  std::sort(amounts.begin(), amounts.end());
  const auto median = Statistics::sortedMedian(amounts);
  if (!median) return std::nullopt;
  return Measured<Money>{Money(*median, currency), static_cast<std::int64_t>(amounts.size())};
}

// Works on copies of the plan's query and previous query, because a grouping by recurrence has to
// add the recurrent payees to their filters first.
AssistantAnswer answerStatistics(const AssistantAnswerer& answerer, const AssistantPlan& plan) {
  const GroupedStatistics& statistics = answerer.statistics;
  GroupedQuery query = plan.query;
  std::optional<GroupedQuery> previous = plan.previous;
  if (query.dimension == GroupDimension::recurrence) {
    SqlReportRepository reports(answerer.database);
    // Loaded once as of today and given to both periods, so a payee falls in the same group in
    // each and the comparison holds.
    const auto recurrent = RecurrentPayees::load(reports, query.today, query.currency);
    query.filter.recurrentPayeeIDs = recurrent.value;
    if (previous) previous->filter.recurrentPayeeIDs = recurrent.value;
  }

  const GroupedAnswer current = statistics.answer(query);
  AssistantAnswer answer = AssistantAnswer::of(plan, AssistantFacts::Statistics{});
  answer.rows = current.rows;
  // Reversed before the cut: of rows 90, 50, 10 with a top of 2, this keeps 10 and 50, where
  // cutting first would leave 90 and 50.
  if (plan.smallestFirst) std::reverse(answer.rows.begin(), answer.rows.end());
  // Taken while all the rows are still there, as the cut below would drop amounts from it.
  if (query.statistic == GroupStatistic::median)
    answer.wholeMedian = medianOfRows(answer.rows, query.currency);
  answer.hiddenRows = detail::cutTo(answer.rows, plan.top);
  // Comes from the query's result and not from the rows left, so the rows cut off still count in
  // it.
  answer.whole = current.universeTotal;
  answer.unconvertible = current.unconvertible;
  if (previous) {
    // The earlier rows are not cut here, so a row shown now can find its previous total even if it
    // ranked low then.
    const GroupedAnswer before = statistics.answer(*previous);
    answer.previousWhole = before.universeTotal;
    // Row ids are distinct within one answer; should two ever meet, the
    // first row's total stays.
    for (const GroupedRow& row : before.rows)
      answer.previousTotals.emplace(row.key.id, row.total.value);
    answer.unconvertible = unionOf(std::move(answer.unconvertible), before.unconvertible);
  }
  // Runs only without a previous period, whose totals would otherwise stay unscaled beside scaled
  // ones. scaleToYear reads plan.query, which matches the local copy here, since that copy changes
  // only for recurrence.
  if (plan.figure == "perYear" && !previous && query.dimension == GroupDimension::none)
    scaleToYear(answerer, plan, answer);
  // Stores the query as it was run, so the filters the answer hands out include the recurrent
  // payees. It is moved last because the steps above still read it.
  answer.query = std::move(query);
  return answer;
}

// Moves the projection into the facts and sets no whole, so the answer's own total stays at zero
// with n 0.
AssistantAnswer answerProjection(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                                 const AssistantRequest::Projection& request) {
  const MonthEndProjection projection{answerer.database};
  auto outcome = projection.project(plan.query.today, request.through, plan.query.currency,
                                    request.asked, request.pace);
  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(outcome.value));
  // The balances of currencies without a rate are not in the money now.
  answer.unconvertible = std::move(outcome.unconvertible);
  return answer;
}

// One line per request case: the loader that answers it, or `unwired` while
// none does.
struct Dispatch {
  // Both members are references, so a Dispatch must not outlive the call that builds it. The visit
  // needs a match for every request case, so a new case does not compile until it has an overload
  // here.
  const AssistantAnswerer& answerer;
  const AssistantPlan& plan;

  [[noreturn]] static AssistantAnswer unwired(const char* request) {
    throw AssistantAnswerError(AssistantAnswerError::Unsupported{request});
  }

  // clang-format off
  AssistantAnswer operator()(const R::Statistics&) const { return answerStatistics(answerer, plan); }
  // The overloads pass on the request fields their loader needs; dates, currency and filter travel
  // in the plan.
  AssistantAnswer operator()(const R::Share& r) const { return answerShare(answerer, plan, r); }
  AssistantAnswer operator()(const R::PerDay&) const { return perDayFacts(answerer, plan); }
  AssistantAnswer operator()(const R::TypicalMonth& r) const { return typicalMonthFacts(answerer, plan, r.months); }
  AssistantAnswer operator()(const R::Changes& r) const { return changesFacts(answerer, plan, r.kind, r.against, r.months); }
  AssistantAnswer operator()(const R::Places& r) const { return placesFacts(answerer, plan, r.isNew); }
  AssistantAnswer operator()(const R::Movements& r) const { return movementsFacts(answerer, plan, r.largest); }
  AssistantAnswer operator()(const R::Search& r) const { return searchFacts(answerer, plan, r.text); }
  AssistantAnswer operator()(const R::When& r) const { return whenFacts(answerer, plan, r.first); }
  AssistantAnswer operator()(const R::Balances& r) const { return balancesFacts(answerer, plan, r.accounts, r.on, r.since); }
  AssistantAnswer operator()(const R::Budget& r) const { return budgetFacts(answerer, plan, r.month, r.categories); }
  AssistantAnswer operator()(const R::Commitments& r) const { return commitmentsFacts(answerer, plan, r.kind, r.through, r.narrowedTo); }
  AssistantAnswer operator()(const R::Subscriptions& r) const { return subscriptionsFacts(answerer, plan, r.kind, r.narrowedTo); }
  AssistantAnswer operator()(const R::Price& r) const { return priceFacts(answerer, plan, r.product, r.payees); }
  AssistantAnswer operator()(const R::Basket& r) const { return basketFacts(answerer, plan, r.first, r.second); }
  AssistantAnswer operator()(const R::ProductChanges& r) const { return productChangesFacts(answerer, plan, r.rise); }
  AssistantAnswer operator()(const R::Quantity& r) const { return quantityFacts(answerer, plan, r.perMonth); }
  AssistantAnswer operator()(const R::Flow& r) const { return flowFacts(answerer, plan, r.months); }
  AssistantAnswer operator()(const R::Alerts& r) const { return alertsFacts(answerer, plan, r.kind, r.payees); }
  AssistantAnswer operator()(const R::Usual& r) const { return usualFacts(answerer, plan, r.payee, r.amount, r.categories); }
  AssistantAnswer operator()(const R::Ledger& r) const { return ledgerFacts(answerer, plan, r.rateFor); }
  AssistantAnswer operator()(const R::Projection& r) const { return answerProjection(answerer, plan, r); }
  AssistantAnswer operator()(const R::Receipts&) const { return receiptsFacts(answerer, plan); }
  // Touches no data: the answer is just the plan with an empty Help fact.
  AssistantAnswer operator()(const R::Help&) const { return AssistantAnswer::of(plan, AssistantFacts::Help{}); }
  AssistantAnswer operator()(const R::ShopRanking&) const { return shopRankingFacts(answerer, plan); }
  // clang-format on
};

}  // namespace

// The parameter is copied into the first member and then moved into the second. Members are
// initialised in the order of their declaration, so database has to stay declared before
// statistics, or the copy would be made from a moved-from value.
AssistantAnswerer::AssistantAnswerer(AppDatabase database)
    : database(database), statistics(std::move(database)) {}

// The caller must pass statistics over the same database, because some answers read through one
// and some through the other, and statistics answers can use both.
AssistantAnswerer::AssistantAnswerer(AppDatabase database, GroupedStatistics statistics,
                                     std::shared_ptr<SearchCatalogueCache> searchCatalogue)
    : database(std::move(database)),
      statistics(std::move(statistics)),
      searchCatalogue(std::move(searchCatalogue)) {}

// Errors thrown by a loader or by a query pass through to the caller unchanged.
AssistantAnswer AssistantAnswerer::answer(const AssistantPlan& plan) const {
  return std::visit(Dispatch{*this, plan}, plan.request.requestCase());
}

// Reuses the plan's query with its dates and other filters, but replaces any payees it names with
// the given one, then groups by product and asks for medians. The result maps each row's key id to
// its full row, not just the median.
std::map<std::string, GroupedRow> AssistantAnswerer::productMedians(
    const Uuid& payee, const AssistantPlan& plan) const {
  GroupedQuery query = plan.query;
  query.filter.payeeIDs = {payee};
  query.dimension = GroupDimension::product;
  query.statistic = GroupStatistic::median;
  GroupedAnswer answer = statistics.answer(query);
  std::map<std::string, GroupedRow> rows;
  for (GroupedRow& row : answer.rows) {
    // The id is copied out before the row is moved, so the key does not depend on a row that may
    // already be emptied. Should an id come twice, emplace keeps the first row.
    std::string id = row.key.id;
    rows.emplace(std::move(id), std::move(row));
  }
  return rows;
}

}  // namespace coffer
