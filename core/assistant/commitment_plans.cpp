/*
 * Builds the plans for commitments, subscriptions, alerts and whether an amount is usual. Each
 * builder resolves the names in the question, fills a PlanDraft and moves it into finishPlan, so
 * the draft must be complete by then. planCommitments carries on when names are declined, whereas
 * planAlerts throws Declined if a usual question lacks a payee, category or amount.
 */
#include <utility>

#include "core/assistant/names_written.h"
#include "core/assistant/plan_builders.h"
#include "core/assistant/plan_steps.h"
#include "core/assistant/question_amounts.h"

namespace coffer::AssistantResolver {

namespace {

constexpr std::int64_t kAlertDays = 730;

using K = AssistantNameKind;

}  // namespace

AssistantOutcome planCommitments(const Context& context) {
  // A declined name may still be that of a commitment, which is looked up separately below. The
  // fallback drops all payees and categories, not just the one that failed.
  Names names;
  try {
    names = context.names(std::set<K>{K::payee, K::category});
  } catch (const Declined&) {
    names = Names{};
  }
  // Gathers the names from three lists, since a commitment may have been read as any of these;
  // absent lists are skipped.
  std::vector<std::string> terms;
  for (const auto* list :
       {&context.reading.categories, &context.reading.payees, &context.reading.products})
    if (*list) terms.insert(terms.end(), (*list)->begin(), (*list)->end());
  const std::string text = context.words ? context.words->text : std::string();
  const std::vector<AssistantCatalogue::Entry> commitments =
      AssistantCues::commitmentsNamed(text, terms, context.userNames().commitments);

  // Mixes payee, commitment and category IDs in one set for the request. The draft's filter gets
  // the payees alone.
  std::set<Uuid> narrowedTo = names.includedIDs(K::payee);
  for (const AssistantCatalogue::Entry& commitment : commitments) narrowedTo.insert(commitment.id);
  const std::set<Uuid> categories = names.includedIDs(K::category);
  narrowedTo.insert(categories.begin(), categories.end());

  PlanDraft draft;
  draft.filter.payeeIDs = names.includedIDs(K::payee);
  if (context.function == AssistantFunction::subscriptions) {
    const auto kind = assistantSubscriptionsKindFromText(context.figure)
                          .value_or(AssistantSubscriptionsKind::list);
    draft.request = AssistantRequest::Subscriptions{kind, std::move(narrowedTo)};
    applySpendingFlows(draft.filter);
    draft.subject = AssistantSubject::spending;
  } else {
    const auto kind = assistantCommitmentsKindFromText(context.figure)
                          .value_or(AssistantCommitmentsKind::upcoming);
    const CalendarDate through =
        upcomingThrough(context.today, context.reading.period, context.words);
    draft.request = AssistantRequest::Commitments{kind, through, std::move(narrowedTo)};
    draft.filter.dates = daysBetween(context.today, through);
    draft.subject = AssistantSubject::balance;
  }
  draft.dimension = GroupDimension::payee;
  // Named commitments are listed under the category kind and replace the other names in `filters`;
  // the IDs of those names still narrow the request.
  if (!commitments.empty()) {
    AssistantNamedFilter named{K::category, {}, false};
    for (const AssistantCatalogue::Entry& commitment : commitments)
      named.names.push_back(commitment.name);
    draft.filters = {std::move(named)};
  } else {
    draft.filters = names.named;
  }
  return planOutcome(finishPlan(context, std::move(draft)));
}

AssistantOutcome planAlerts(const Context& context) {
  const bool isUsual = context.figure == "isUsual";
  const Names names = context.namesDroppingUnknown(std::set<K>{K::payee, K::category}, !isUsual);
  PlanDraft draft;
  draft.filter = names.filter;
  // Set after the names' filter is copied, so this window replaces any dates in it.
  draft.filter.dates = DateWindow::lastDays(kAlertDays);
  applySpendingFlows(draft.filter);
  draft.filters = names.named;
  draft.assumed = names.assumed;
  const std::set<Uuid> payees = names.includedIDs(K::payee);
  if (isUsual) {
    // Of one payee, or of the categories named with no payee ("the gas bill").
    const std::set<Uuid> categories = payees.empty() ? names.filter.categoryIDs : std::set<Uuid>{};
    // One payee passes, and so do categories without a payee. Two payees decline even if a
    // category is named, because `categories` is then empty.
    if (payees.size() != 1 && categories.empty()) throw Declined(AssistantOutcome::NotUnderstood{});
    std::optional<Money> amount = amountOfQuestion(context);
    // A missing, zero or negative amount leaves nothing to compare, so the question is declined.
    if (!amount || amount->minorUnits <= 0) throw Declined(AssistantOutcome::NotUnderstood{});
    draft.request = AssistantRequest::Usual{payees.empty() ? Uuid{} : *payees.begin(),
                                            std::move(*amount), categories};
  } else {
    draft.request = AssistantRequest::Alerts{assistantAlertKindFromText(context.figure), payees};
    draft.dimension = GroupDimension::payee;
  }
  draft.subject = AssistantSubject::spending;
  return planOutcome(finishPlan(context, std::move(draft)));
}

}  // namespace coffer::AssistantResolver
