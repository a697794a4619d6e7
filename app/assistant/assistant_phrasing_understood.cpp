// How a question was understood, the titles of suggestions, the example
// questions and the short name of what a plan asks.
#include <string>
#include <utility>
#include <variant>

#include "app/assistant/assistant_phrasing.h"
#include "app/assistant/assistant_phrasing_internal.h"
#include "app/kit/unconvertible_notice.h"
#include "core/support/interface_texts.h"

namespace coffer {

using assistant_phrasing::joinedWith;
using assistant_phrasing::localized;

namespace {

// Whether the understood line names the period for this function and figure.
bool showsPeriod(AssistantFunction function, std::string_view figure, const DateWindow& window) {
  // There is no default case, so a compiler that checks enum switches can point out a function
  // added later and not handled here. The return after the switch covers values outside the
  // enumerators.
  switch (function) {
    case AssistantFunction::total:
    case AssistantFunction::breakdown:
    case AssistantFunction::shareOf:
    case AssistantFunction::compare:
    case AssistantFunction::whatChanged:
    case AssistantFunction::largestMovements:
    case AssistantFunction::budget:
    case AssistantFunction::rankProducts:
    case AssistantFunction::receipts:
      return true;
    case AssistantFunction::findMovements:
    case AssistantFunction::whenLast:
      // For a search or a last visit the period is named only if it narrows the question; a window
      // over all time adds nothing to the line.
      return !window.isAllTime();
    case AssistantFunction::balances:
      // Of the balance figures, only the one for a given day names a period; the others, such as
      // "cash" or "owed", leave it out.
      return figure == "onDate";
    case AssistantFunction::savings:
      // Savings figures name their period except "endOfMonth", whose own name already says which
      // moment is meant.
      return figure != "endOfMonth";
    case AssistantFunction::upcoming:
    case AssistantFunction::subscriptions:
    case AssistantFunction::price:
    case AssistantFunction::alerts:
    case AssistantFunction::ledgerFacts:
    case AssistantFunction::help:
      return false;
  }
  return false;
}

// No unit gives nullopt, not an empty string, so the caller can leave the part out instead of
// adding a blank one. The final return covers a value outside the three enumerators.
std::optional<std::string> unitMark(const std::optional<PackageUnit>& unit) {
  if (!unit) return std::nullopt;
  switch (*unit) {
    case PackageUnit::litre:
      return localized("Per liter");
    case PackageUnit::kilogram:
      return localized("Per kilo");
    case PackageUnit::unit:
      return localized("Per unit");
  }
  return std::nullopt;
}

}  // namespace

// The parts come in a fixed order: what was asked, the filters, the weekdays, the period and last
// the unit. Statistics answers take their opening parts from statisticsParts instead, and both
// paths share the unit at the end.
std::vector<std::string> AssistantPhrasing::understoodParts(const AssistantAnswer& answer) const {
  const AssistantPlan& plan = answer.plan;
  const AssistantInterpretation& interpretation = plan.interpretation;
  std::vector<std::string> parts;
  if (answer.facts.is<AssistantFacts::Statistics>()) {
    parts = statisticsParts(interpretation);
    // For statistics the figure's name is added for these two figures alone, after the parts
    // already collected. Other statistics figures get no askedName part here.
    if (plan.figure == "perVisit" || plan.figure == "perYear")
      parts.push_back(askedName(plan.function, plan.figure));
  } else {
    parts.push_back(askedName(plan.function, plan.figure));
    // The loop keeps the returned list alive until it ends, so its strings can be moved out
    // instead of copied.
    for (auto& part : filterParts(interpretation.filters)) parts.push_back(std::move(part));
    if (auto days = weekdaysPart(interpretation.weekdays)) parts.push_back(std::move(*days));
    // The period is asked about with the figure as well as the function, because balances and
    // savings decide by figure. The window is always read from the interpretation, not from the
    // query.
    if (showsPeriod(plan.function, plan.figure, interpretation.window))
      parts.push_back(periodText(interpretation.window));
  }
  if (auto mark = unitMark(interpretation.unit)) parts.push_back(std::move(*mark));
  return parts;
}

// Nullopt means nothing was assumed, so the caller can omit the whole line. Otherwise each
// assumption gives one clause, in the order they were made, joined by dots.
std::optional<std::string> AssistantPhrasing::assumptionsLine(
    const AssistantInterpretation& interpretation) const {
  if (interpretation.assumed.empty()) return std::nullopt;
  std::vector<std::string> parts;
  for (const auto& assumption : interpretation.assumed) {
    parts.push_back(localized("“{term}” taken as {name}",
                              {{"term", assumption.term}, {"name", assumption.name}}));
  }
  return joinedWith(parts, " · ");
}

// This words a suggestion as something already applied, where suggestionTitle words it as a choice
// to offer. A single name and a group of names quote the term; every other kind falls back to the
// title.
std::string AssistantPhrasing::takenLine(const AssistantSuggestion& suggestion) const {
  // A suggestion without a term gives an empty string here, which matters only to the two branches
  // that quote it.
  const std::string term = suggestion.term.value_or("");
  if (const auto* name = std::get_if<AssistantSuggestion::Name>(&suggestion.kind)) {
    return localized("“{term}” taken as {name}", {{"term", term}, {"name", name->candidate.name}});
  }
  if (const auto* all = std::get_if<AssistantSuggestion::AllOf>(&suggestion.kind)) {
    // The candidates are joined into one list so the sentence for a single name can be reused.
    // Parent names, which suggestionTitle shows, are not included.
    std::vector<std::string> names;
    for (const auto& candidate : all->candidates) names.push_back(candidate.name);
    return localized("“{term}” taken as {name}",
                     {{"term", term}, {"name", kit::conjunctiveList(names)}});
  }
  // Help and plan suggestions arrive here. One with neither a special kind nor a plan has an empty
  // title, so the sentence then ends after the colon.
  return localized("Answered as: {title}", {{"title", suggestionTitle(suggestion)}});
}

// The kinds with fixed wording are handled first and return early. What remains is described from
// its plan: what is asked, then the filters, then the period.
std::string AssistantPhrasing::suggestionTitle(const AssistantSuggestion& suggestion) const {
  if (const auto* name = std::get_if<AssistantSuggestion::Name>(&suggestion.kind)) {
    const auto& candidate = name->candidate;
    // The parent is put in front to tell apart candidates with the same name. With a parent "Home"
    // and a name "Repairs" the title shows both, separated by an angle mark.
    const std::string shown =
        candidate.parentName ? *candidate.parentName + " \u203a " + candidate.name : candidate.name;
    return localized("Did you mean {name}?", {{"name", shown}});
  }
  if (const auto* all = std::get_if<AssistantSuggestion::AllOf>(&suggestion.kind)) {
    const auto count = static_cast<std::int64_t>(all->candidates.size());
    // Two candidates read "Both"; three read "All 3". The text for other counts has no plural
    // forms, so it relies on a list of several candidates.
    if (count == 2) return localized("Both");
    return localized("All {count}", {{"count", count}});
  }
  if (std::holds_alternative<AssistantSuggestion::Help>(suggestion.kind))
    return localized("What can I ask?");
  // Without a plan there is nothing to describe, so the title is empty. This check must come
  // before the plan is dereferenced on the next line.
  if (!suggestion.plan) return {};
  const AssistantPlan& plan = *suggestion.plan;
  std::vector<std::string> parts;
  const GroupDimension dimension = plan.query.dimension;
  std::optional<std::string> label;
  // A weekday grouping gets its own label whatever the request type. Other groupings replace the
  // asked name only for statistics requests; for the rest the dimension is ignored and askedName
  // is used.
  if (dimension == GroupDimension::weekday) {
    label = localized("By day of the week");
  } else if (dimension != GroupDimension::none && plan.request.is<AssistantRequest::Statistics>()) {
    label = dimensionLabel(dimension);
  }
  parts.push_back(label ? *label : askedName(plan.function, plan.figure));
  for (auto& part : filterParts(plan.interpretation.filters)) parts.push_back(std::move(part));
  // The period is added for every function here, without the showsPeriod test that understoodParts
  // applies, so a price or balance suggestion also names its window.
  parts.push_back(periodText(plan.interpretation.window));
  return joinedWith(parts, " · ");
}

// Each question is a complete sentence passed to localized, so it can be translated as a whole.
// The order in the list is the order the caller receives.
std::vector<std::string> AssistantPhrasing::exampleQuestions() {
  return {
      localized("How much did I spend this month?"),
      localized("How much money do I have?"),
      localized("How much is left of my budget?"),
      localized("What bills are coming this week?"),
      localized("What subscriptions do I have?"),
      localized("How much has milk gone up?"),
      localized("What was my biggest expense this year?"),
      localized("What did I spend more on than last month?"),
      localized("How much will I have at the end of the month?"),
      localized("Which day of the week do I spend most?"),
  };
}

// Figures are compared as exact text within each function, and one that is not listed gets that
// function's last return. Under total, "median" gives "Typical amount" but an unknown figure gives
// "Total", so a new figure needs its own line here or it will be shown under the general name.
std::string AssistantPhrasing::askedName(AssistantFunction function, std::string_view figure) {
  switch (function) {
    case AssistantFunction::total:
      if (figure == "perDay") return localized("Daily spending");
      if (figure == "perVisit") return localized("Average per visit");
      if (figure == "perYear") return localized("A year");
      if (figure == "typicalMonth") return localized("Typical month");
      if (figure == "monthlyAverage") return localized("Average a month");
      if (figure == "count") return localized("Count");
      if (figure == "median") return localized("Typical amount");
      return localized("Total");
    case AssistantFunction::breakdown:
      return localized("Breakdown");
    case AssistantFunction::shareOf:
      if (figure == "ofIncome") return localized("Share of income");
      return localized("Share of spending");
    case AssistantFunction::compare:
      return localized("Compared");
    // The last return stands for rises, so "up" has no line of its own. The two place figures are
    // named here too, although their answers list places and not amounts.
    case AssistantFunction::whatChanged:
      if (figure == "down") return localized("What went down");
      if (figure == "aboveUsual") return localized("Above usual");
      if (figure == "newPlaces") return localized("New places");
      if (figure == "stoppedPlaces") return localized("Places not visited");
      return localized("What went up");
    case AssistantFunction::largestMovements:
      if (figure == "smallest") return localized("Smallest");
      return localized("Largest");
    case AssistantFunction::findMovements:
      return localized("Search");
    case AssistantFunction::whenLast:
      if (figure == "first") return localized("First time");
      return localized("Last time");
    // The general name "Balances" covers any figure not matched above it. "onDate" is also tested
    // in showsPeriod, so renaming that figure means changing both places.
    case AssistantFunction::balances:
      if (figure == "cash") return localized("Money to spend");
      if (figure == "netWorth") return localized("Net worth");
      if (figure == "netWorthChange") return localized("Net worth change");
      if (figure == "owed") return localized("Card debt");
      if (figure == "available") return localized("Credit left");
      if (figure == "utilization") return localized("Limit in use");
      if (figure == "dueDate") return localized("Card due date");
      if (figure == "minimumPayment") return localized("Minimum payment");
      if (figure == "statementDate") return localized("Statement date");
      if (figure == "pending") return localized("Pending");
      if (figure == "cleared") return localized("Confirmed balance");
      if (figure == "onDate") return localized("Balance on a day");
      if (figure == "lastReconciled") return localized("Last reconciled");
      return localized("Balances");
    case AssistantFunction::budget:
      if (figure == "spent") return localized("Budget spent");
      if (figure == "planned") return localized("Budget planned");
      if (figure == "toBeBudgeted") return localized("Left to assign");
      if (figure == "over") return localized("Over budget");
      if (figure == "unplanned") return localized("Spent with no budget");
      if (figure == "pace") return localized("At this pace");
      if (figure == "targets") return localized("Goals");
      return localized("Budget left");
    case AssistantFunction::upcoming:
      if (figure == "overdue") return localized("Overdue");
      if (figure == "committed") return localized("Committed a month");
      if (figure == "committedYearly") return localized("Committed a year");
      return localized("Coming up");
    case AssistantFunction::subscriptions:
      if (figure == "stopped") return localized("No longer charged");
      if (figure == "next") return localized("Next charge");
      if (figure == "priceChange") return localized("Price changes");
      return localized("Subscriptions");
    // The figures "change", "purchases" and "perPackage" are the same strings that price tests to
    // choose its headline. They must stay spelled alike, or the card and its name would describe
    // different things.
    case AssistantFunction::price:
      if (figure == "change") return localized("Price change");
      if (figure == "purchases") return localized("Purchases");
      if (figure == "perPackage") return localized("Price per liter or kilo");
      if (figure == "basket") return localized("Basket in two shops");
      if (figure == "cheapestShops") return localized("Cheapest shop");
      return localized("Last price paid");
    // Price rises are the default here, so only drops and quantities are tested. The alerts branch
    // uses the same wording for its "priceRise" figure.
    case AssistantFunction::rankProducts:
      if (figure == "priceDrop") return localized("Price drops");
      if (figure == "quantity") return localized("Quantity bought");
      return localized("Price rises");
    // "endOfMonth" is matched here for its name and in showsPeriod to leave out the period, so the
    // two tests must keep the same spelling.
    case AssistantFunction::savings:
      if (figure == "rate") return localized("Savings rate");
      if (figure == "income") return localized("Income");
      if (figure == "expense") return localized("Spending");
      if (figure == "monthlyFlow") return localized("Month by month");
      if (figure == "deficitMonths") return localized("Months in the red");
      if (figure == "surplusMonths") return localized("Months saving");
      if (figure == "endOfMonth") return localized("Month end");
      return localized("Income minus spending");
    case AssistantFunction::alerts:
      if (figure == "duplicate") return localized("Charged twice");
      if (figure == "unusual") return localized("Unusual charges");
      if (figure == "priceRise") return localized("Price rises");
      if (figure == "limit") return localized("Limits");
      if (figure == "isUsual") return localized("Is it usual?");
      return localized("Worth a look");
    case AssistantFunction::receipts:
      if (figure == "coveredShare") return localized("Payments with a receipt");
      if (figure == "discounts") return localized("Discounts");
      if (figure == "tax") return localized("Tax");
      return localized("Receipts scanned");
    case AssistantFunction::ledgerFacts:
      if (figure == "movementCount") return localized("Transactions");
      if (figure == "productCount") return localized("Products");
      if (figure == "uncategorizedCount") return localized("No category");
      if (figure == "unlinkedLines") return localized("Unlinked items");
      if (figure == "exchangeRate") return localized("Exchange rate");
      return localized("First transaction");
    case AssistantFunction::help:
      return localized("What you can ask");
  }
  // Every case above returns, so this is reached only by a value outside the enumerators. It gives
  // the function a result on every path.
  return localized("Total");
}

}  // namespace coffer
