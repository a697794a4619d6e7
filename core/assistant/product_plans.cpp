/*
 * Turns a question about products into a plan over lines. planProducts copies the resolved names
 * into a draft, picks request, dates, dimension and statistic by function and figure, then adds
 * the spending flows and lets finishPlan complete it. The helpers edit the draft in place and must
 * keep its filter ids, named filters and assumptions in step, or the interpretation would tell of
 * a filter the query lacks. A question that cannot be planned leaves by a thrown Declined, which
 * the caller has to handle.
 */
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/assistant/plan_builders.h"
#include "core/assistant/plan_steps.h"
#include "core/assistant/product_cues.h"
#include "core/support/unicode_text.h"

namespace coffer::AssistantResolver {

namespace {

// Length of the window for a monthly quantity when the question sets none of its own.
constexpr std::int64_t kQuantityMonths = 6;

constexpr std::array<std::string_view, 7> kPerMonthPhrases = {
    "al mes", "cada mes", "por mes", "a month", "per month", "each month", "mensual"};

using K = AssistantNameKind;

// A price asked of a word that begins a product's name ("el café" for
// "Café molido"), read as a category of the same name: that product, shown
// as assumed; several products so begun are offered as choices.
std::set<Uuid> productOfFirstWord(const Context& context, PlanDraft& draft) {
  // Both the words and the catalogue are needed to look a product up; without either the question
  // is declined.
  if (!context.words || !context.catalogue) throw Declined(AssistantOutcome::NotUnderstood{});
  const auto found = AssistantCues::productsByFirstWord(context.words->words, *context.catalogue);
  if (found.empty()) throw Declined(AssistantOutcome::NotUnderstood{});
  // The word is cut from the product's name, so it keeps that spelling: "Café" from "Café molido".
  const std::string term = found.front()->name.substr(0, found.front()->name.find(' '));
  // "Café molido" and "Café en grano" both begin with the word, so both are offered. The throw
  // comes before the draft is touched.
  if (found.size() > 1) {
    std::vector<AssistantCandidate> candidates;
    for (const AssistantCatalogue::Entry* entry : found)
      candidates.push_back(context.catalogue->candidate(*entry, K::product));
    throw Declined(AssistantOutcome::AmbiguousName{K::product, term, std::move(candidates)});
  }
  const AssistantCatalogue::Entry& product = *found.front();
  // The word was read as a category, so its traces leave all three places; a category left in the
  // filter would narrow the product's lines further.
  draft.filter.categoryIDs.clear();
  std::erase_if(draft.filters, [](const AssistantNamedFilter& f) { return f.kind == K::category; });
  std::erase_if(draft.assumed, [](const AssistantAssumption& a) { return a.kind == K::category; });
  draft.filter.productIDs.insert(product.id);
  draft.filters.push_back(AssistantNamedFilter{K::product, {product.name}, false});
  draft.assumed.push_back(AssistantAssumption{term, product.name, K::product});
  return {product.id};
}

// Words of one's usual shopping that name a category too ("my usual
// shopping", "mi compra"): the basket itself, no category to narrow it to.
constexpr std::array<std::string_view, 6> kBasketWords = {"shopping", "compra", "compras",
                                                          "cesta",    "basket", "la compra"};

// Drops an included category group when every one of its names is a basket word; a group that also
// names another category stays whole. Excluded groups are kept, since they narrow the basket on
// purpose. The loop reads names while it edits the draft's own copies.
void withoutBasketCategories(const Names& names, PlanDraft& draft) {
  const auto basketWord = [](const std::string& name) {
    const std::string folded = text::normalizedSearchText(name);
    return std::find(kBasketWords.begin(), kBasketWords.end(), folded) != kBasketWords.end();
  };
  for (const NameGroup& group : names.found) {
    if (group.kind != K::category || group.excluded ||
        !std::all_of(group.names.begin(), group.names.end(), basketWord))
      continue;
    for (const Uuid& id : group.ids) draft.filter.categoryIDs.erase(id);
    std::erase_if(draft.filters, [&](const AssistantNamedFilter& f) {
      return f.kind == K::category && !f.excluded && f.names == group.names;
    });
    // Assumptions carry no group, so they are matched by their folded name alone.
    std::erase_if(draft.assumed, [&](const AssistantAssumption& a) {
      return a.kind == K::category && basketWord(a.name);
    });
  }
}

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
      // The order in which the shops were named is kept, as it decides which is first and which
      // second in the request.
      for (const NameGroup& group : names.found)
        if (group.kind == K::payee && !group.excluded)
          shops.insert(shops.end(), group.ids.begin(), group.ids.end());
      // The count is of shops, not of names: one name that resolves to two shops is enough, and
      // three shops are declined.
      if (shops.size() != 2) throw Declined(AssistantOutcome::NotUnderstood{});
      withoutBasketCategories(names, draft);
      draft.filter.dates = context.windows(allTime).window;
      draft.request = AssistantRequest::Basket{shops[0], shops[1]};
      draft.dimension = GroupDimension::product;
    } else if (context.figure == "cheapestShops") {
      withoutBasketCategories(names, draft);
      // A ranking compares shops with one another, so a shop named in the question must not narrow
      // it.
      draft.filter.payeeIDs.clear();
      draft.filter.dates = context.windows(allTime).window;
      draft.request = AssistantRequest::ShopRanking{};
      draft.dimension = GroupDimension::payee;
    } else {
      std::set<Uuid> asked = products;
      // Returns exactly one product or throws, so asked is not empty when its first element is
      // read below.
      if (asked.empty()) asked = productOfFirstWord(context, draft);
      if (asked.size() > 1) throw Declined(AssistantOutcome::Unsupported{});
      draft.request = AssistantRequest::Price{*asked.begin(), names.includedIDs(K::payee)};
      // Unlike the other figures, a single product's price covers all time even when the question
      // names a period.
      draft.filter.dates = DateWindow::allTime();
    }
    // Shared by the three price figures; the quantity branch leaves the draft's default, the
    // total.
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
    // A monthly figure without a period, or for the running month, uses the 6 full months before
    // it, as a month still under way would pull the average down. With today in July the window
    // runs from 1 January to 30 June.
    if (perMonth && (!context.mentionsPeriod() || thisMonth)) {
      const YearMonth current = YearMonth::of(context.today);
      draft.filter.dates = daysBetween(current.addingMonths(-kQuantityMonths).firstDay(),
                                       current.previous().lastDay());
    }
    draft.request = AssistantRequest::Quantity{perMonth};
    draft.dimension = GroupDimension::product;
  } else {
    draft.filter.dates = context.windows(allTime).window;
    // Anything but "priceDrop" is planned as a rise, so an unfamiliar figure ends here too.
    draft.request = AssistantRequest::ProductChanges{context.figure != "priceDrop"};
    draft.dimension = GroupDimension::product;
    draft.statistic = GroupStatistic::median;
  }
  // Comes after the branches and fills in flows only where the names gave none.
  applySpendingFlows(draft.filter);
  return planOutcome(finishPlan(context, std::move(draft)));
}

}  // namespace coffer::AssistantResolver
