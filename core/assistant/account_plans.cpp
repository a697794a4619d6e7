#include <algorithm>
#include <array>
#include <utility>

#include "core/assistant/plan_builders.h"
#include "core/assistant/plan_steps.h"
#include "core/assistant/question_amounts.h"

namespace coffer::AssistantResolver {

namespace {

constexpr std::size_t kMostFlowMonths = 120;
constexpr std::int64_t kMonthsBackWithoutStart = 11;

constexpr std::array<std::string_view, 4> kMonthWords = {"meses", "mes", "months", "month"};
constexpr std::array<std::string_view, 6> kPacePhrases = {
    "a este ritmo", "al ritmo", "at this rate", "at this pace", "si sigo asi", "if i keep"};

}  // namespace

AssistantOutcome planBalances(const Context& context) {
  const Names names = context.names(std::set<AssistantNameKind>{AssistantNameKind::account});
  std::optional<CalendarDate> on;
  std::optional<YearMonth> since;
  if (context.figure == "onDate") {
    const DateRange range =
        context.windows(AssistantReadingPeriod{"thisMonth"}).window.range(context.today);
    if (!range.last) throw Declined(AssistantOutcome::NotUnderstood{});
    on = std::min(context.today, *range.last);
  } else if (context.figure == "netWorthChange") {
    const DateRange range =
        context.windows(AssistantReadingPeriod{"yearToDate"}).window.range(context.today);
    since = YearMonth::of(range.first.value_or(context.today)).previous();
  }
  const std::set<Uuid> accounts = names.includedIDs(AssistantNameKind::account);
  PlanDraft draft;
  draft.request = AssistantRequest::Balances{accounts, on, since};
  draft.filter.accountIDs = accounts;
  draft.dimension = GroupDimension::account;
  draft.subject = AssistantSubject::balance;
  draft.filters = names.named;
  draft.assumed = names.assumed;
  return planOutcome(finishPlan(context, std::move(draft)));
}

AssistantOutcome planBudget(const Context& context) {
  const Names names = context.names(std::set<AssistantNameKind>{AssistantNameKind::category});
  const DateRange range =
      context.windows(AssistantReadingPeriod{"thisMonth"}).window.range(context.today);
  const YearMonth current = YearMonth::of(context.today);
  const YearMonth month = range.first ? YearMonth::of(*range.first) : current;
  if (current.months(month) > 0) throw Declined(AssistantOutcome::NotAboutLedger{});
  PlanDraft draft;
  draft.request = AssistantRequest::Budget{month, names.includedIDs(AssistantNameKind::category)};
  draft.filter = names.filter;
  draft.filter.dates = DateWindow::month(month);
  applySpendingFlows(draft.filter);
  draft.dimension = GroupDimension::category;
  draft.subject = AssistantSubject::spending;
  draft.filters = names.named;
  draft.assumed = names.assumed;
  return planOutcome(finishPlan(context, std::move(draft)));
}

AssistantOutcome planSavings(const Context& context) {
  PlanDraft draft;
  draft.subject = AssistantSubject::balance;
  const YearMonth current = YearMonth::of(context.today);
  if (context.figure == "endOfMonth") {
    const CalendarDate through =
        dayOfMonthNamed(context.today, context.words).value_or(current.lastDay());
    const bool pace = std::any_of(kPacePhrases.begin(), kPacePhrases.end(),
                                  [&](std::string_view p) { return questionHolds(context, p); });
    draft.request = AssistantRequest::Projection{through, pace, amountOfQuestion(context)};
    draft.filter.dates = daysBetween(current.firstDay(), context.today);
  } else if (context.figure == "monthlyFlow" || context.figure == "deficitMonths" ||
             context.figure == "surplusMonths") {
    draft.filter.dates = context.windows(AssistantReadingPeriod{"yearToDate"}, kMonthWords).window;
    const DateRange range = draft.filter.dates.range(context.today);
    const YearMonth first =
        range.first ? YearMonth::of(*range.first) : current.addingMonths(-kMonthsBackWithoutStart);
    const YearMonth last =
        YearMonth::of(range.last ? std::min(context.today, *range.last) : context.today);
    std::vector<YearMonth> months = first.monthsThrough(last);
    if (months.size() > kMostFlowMonths) months.resize(kMostFlowMonths);
    draft.request = AssistantRequest::Flow{std::move(months)};
    draft.dimension = GroupDimension::month;
  } else {
    const auto windows = periodWindows(context.reading.period, context.today);
    if (!windows) throw Declined(AssistantOutcome::NotUnderstood{});
    draft.filter.dates = windows->window;
    draft.request = AssistantRequest::Flow{};
  }
  return planOutcome(finishPlan(context, std::move(draft)));
}

}  // namespace coffer::AssistantResolver
