// The card of an answer, by the kind of its facts.
#include <optional>
#include <utility>
#include <variant>

#include "app/assistant/assistant_phrasing.h"
#include "app/assistant/assistant_phrasing_internal.h"
#include "core/support/overloaded.h"

namespace coffer {

// Picks the phrasing method that fits the facts an answer holds and returns the card it builds.
// The facts are a variant, and a visitor with one handler for each kind passes on what that method
// needs: the facts alone, or also the whole answer, the figure, the period, the currency or the
// number of hidden rows. Plain statistics yield no card, and help is the one card put together in
// place. Whatever the handler returned, the hidden row count is written onto the card last, so the
// methods called need not set it.
std::optional<AssistantCardContent> AssistantPhrasing::content(
    const AssistantAnswer& answer) const {
  // The figure and the period are borrowed from the answer, not copied; both are used only during
  // this call, while the answer is alive.
  const std::string_view figure = answer.plan.figure;
  const DateWindow& window = answer.plan.interpretation.window;
  // A visitor must return the same type from each handler, so the optional is spelled out: without
  // it, one lambda would return a card and another an empty marker, and the visit would not
  // compile. There is no catch-all handler, so a new kind of facts needs its own here.
  std::optional<AssistantCardContent> card = std::visit(
      Overloaded{
          [&](const AssistantShare& facts) -> std::optional<AssistantCardContent> {
            return share(facts, answer);
          },
          [&](const AssistantRate& facts) -> std::optional<AssistantCardContent> {
            return perDay(facts, answer);
          },
          [&](const AssistantTypicalMonth& facts) -> std::optional<AssistantCardContent> {
            return typicalMonth(facts, answer);
          },
          [&](const AssistantChanges& facts) -> std::optional<AssistantCardContent> {
            return changes(facts, answer);
          },
          [&](const AssistantPlaces& facts) -> std::optional<AssistantCardContent> {
            // The hidden count has a default of 0, so leaving it out would still compile but count
            // only the places shown: with 5 shown and 3 hidden, 5 instead of 8.
            return places(facts, answer.hiddenRows);
          },
          [&](const AssistantMovements& facts) -> std::optional<AssistantCardContent> {
            return movements(facts);
          },
          [&](const AssistantWhen& facts) -> std::optional<AssistantCardContent> {
            return when(facts, answer);
          },
          [&](const AssistantBalances& facts) -> std::optional<AssistantCardContent> {
            // The query's currency serves as the base currency, so a total can be stated even when
            // there are no accounts to take one from.
            return balances(facts, figure, answer.query.currency);
          },
          [&](const AssistantBudget& facts) -> std::optional<AssistantCardContent> {
            return budget(facts, figure);
          },
          [&](const AssistantCommitments& facts) -> std::optional<AssistantCardContent> {
            return commitments(facts);
          },
          [&](const AssistantSubscriptions& facts) -> std::optional<AssistantCardContent> {
            return subscriptions(facts);
          },
          [&](const AssistantPrice& facts) -> std::optional<AssistantCardContent> {
            return price(facts, figure);
          },
          [&](const AssistantBasket& facts) -> std::optional<AssistantCardContent> {
            return basket(facts, answer.hiddenRows);
          },
          [&](const AssistantProductChanges& facts) -> std::optional<AssistantCardContent> {
            return productChanges(facts);
          },
          [&](const AssistantQuantities& facts) -> std::optional<AssistantCardContent> {
            return quantity(facts);
          },
          [&](const AssistantFlow& facts) -> std::optional<AssistantCardContent> {
            return flow(facts, figure, window);
          },
          [&](const AssistantProjection& facts) -> std::optional<AssistantCardContent> {
            return projection(facts);
          },
          [&](const AssistantAlerts& facts) -> std::optional<AssistantCardContent> {
            return alerts(facts);
          },
          [&](const AssistantUsual& facts) -> std::optional<AssistantCardContent> {
            return usual(facts);
          },
          [&](const AssistantReceipts& facts) -> std::optional<AssistantCardContent> {
            return receipts(facts, figure, window);
          },
          [&](const AssistantLedgerFacts& facts) -> std::optional<AssistantCardContent> {
            return ledger(facts, figure);
          },
          [](const AssistantFacts::Statistics&) -> std::optional<AssistantCardContent> {
            // No card at all rather than a blank one, so a caller can tell that there is nothing
            // to show from here.
            return std::nullopt;
          },
          [&](const AssistantShopRanking& facts) -> std::optional<AssistantCardContent> {
            return shopRanking(facts);
          },
          [](const AssistantFacts::Help&) -> std::optional<AssistantCardContent> {
            // Holds only the lead-in sentence; the questions themselves are not added to this card
            // here.
            AssistantCardContent help;
            help.basis = assistant_phrasing::localized("Some of what you can ask:");
            return help;
          },
      },
      answer.facts.factsCase());
  // The check is needed because statistics leave the optional empty, and writing through an empty
  // one is undefined. For any other kind this replaces whatever count the card came with.
  if (card) card->more = answer.hiddenRows;
  return card;
}

}  // namespace coffer
