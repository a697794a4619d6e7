#include <algorithm>
#include <array>
#include <utility>

#include "core/assistant/plan_builders.h"
#include "core/assistant/plan_steps.h"

namespace coffer::AssistantResolver {

namespace {

constexpr std::int64_t kQuantityMonths = 6;

constexpr std::array<std::string_view, 7> kPerMonthPhrases = {
    "al mes", "cada mes", "por mes", "a month", "per month", "each month", "mensual"};

using K = AssistantNameKind;

}  // namespace

AssistantOutcome planProducts(const Context& context) {
  const Names names = context.names();
  const std::set<Uuid> products = names.includedIDs(K::product);
  PlanDraft draft;
  draft.filter = names.filter;
  draft.filters = names.named;
  draft.assumed = names.assumed;
  draft.universe = StatisticsUniverse::lines;
  draft.subject = AssistantSubject::spending;
  const AssistantReadingPeriod allTime{"allTime"};

  if (context.function == AssistantFunction::price) {
    draft.function = AssistantFunction::price;
    if (context.figure == "basket") {
      std::vector<Uuid> shops;
      for (const NameGroup& group : names.found)
        if (group.kind == K::payee && !group.excluded)
          shops.insert(shops.end(), group.ids.begin(), group.ids.end());
      if (shops.size() != 2) throw Declined(AssistantOutcome::NotUnderstood{});
      draft.filter.dates = context.windows(allTime).window;
      draft.request = AssistantRequest::Basket{shops[0], shops[1]};
      draft.dimension = GroupDimension::product;
    } else {
      if (products.empty()) throw Declined(AssistantOutcome::NotUnderstood{});
      if (products.size() > 1) throw Declined(AssistantOutcome::Unsupported{});
      draft.request = AssistantRequest::Price{*products.begin(), names.includedIDs(K::payee)};
      draft.filter.dates = DateWindow::allTime();
    }
    draft.statistic = GroupStatistic::median;
  } else if (context.figure == "quantity") {
    const bool perMonth =
        std::any_of(kPerMonthPhrases.begin(), kPerMonthPhrases.end(),
                    [&](std::string_view p) { return questionHolds(context, p); });
    AssistantReadingPeriod fallback = allTime;
    if (perMonth) {
      fallback = AssistantReadingPeriod{"lastMonths"};
      fallback.months = kQuantityMonths;
    }
    draft.filter.dates = context.windows(fallback).window;
    const bool thisMonth = context.reading.period && context.reading.period->kind == "thisMonth";
    if (perMonth && (!context.mentionsPeriod() || thisMonth)) {
      const YearMonth current = YearMonth::of(context.today);
      draft.filter.dates = daysBetween(current.addingMonths(-kQuantityMonths).firstDay(),
                                       current.previous().lastDay());
    }
    draft.request = AssistantRequest::Quantity{perMonth};
    draft.dimension = GroupDimension::product;
  } else {
    draft.filter.dates = context.windows(allTime).window;
    draft.request = AssistantRequest::ProductChanges{context.figure != "priceDrop"};
    draft.dimension = GroupDimension::product;
    draft.statistic = GroupStatistic::median;
  }
  applySpendingFlows(draft.filter);
  return planOutcome(finishPlan(context, std::move(draft)));
}

}  // namespace coffer::AssistantResolver
