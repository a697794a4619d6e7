/*
 * Reads the question's text against the search catalogue, turns it into a text match and lays that
 * over the plan's own filter. The ledger search returns the total number of matches together with
 * the newest transactions, which are then reduced to one amount and one payee name each. The same
 * catalogue serves both ends: its names help to read the text, and its payees name the resulting
 * movements.
 */
#include "services/assistant/search_facts.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/search/ledger_text_match.h"
#include "core/search/search_reading.h"
#include "core/search/search_results.h"
#include "services/assistant/facts_internal.h"
#include "services/search/ledger_search.h"
#include "services/search/search_catalogue_loader.h"

namespace coffer {

std::optional<TransactionTextMatch> searchTextMatch(const SearchCatalogue& catalogue,
                                                    std::string_view text,
                                                    const CalendarDate& today) {
  const SearchReading reading =
      SearchReading::read(text, catalogue.currencies, catalogue.foldedNames(), today);
  if (!reading.hasContent()) return std::nullopt;
  return LedgerSearch::textMatch(reading, SearchChoice{.amount = false, .words = true}, catalogue);
}

AssistantMovement movementFromTransaction(const LedgerTransaction& transaction,
                                          const std::unordered_map<Uuid, std::string>& names,
                                          const CurrencyCode& fallback) {
  // The first entry fixes the currency for the whole movement; entries in any other currency are
  // skipped below rather than converted.
  const CurrencyCode currency =
      transaction.entries.empty() ? fallback : transaction.entries.front().amount.currency;
  std::vector<Money> categorised, incoming;
  for (const Entry& entry : transaction.entries) {
    if (entry.amount.currency != currency) continue;
    // Categorised entries count with either sign, the others only when positive. A transfer of -50
    // and +50 without categories thus shows 50, where adding both would give 0.
    if (entry.categoryID)
      categorised.push_back(entry.amount);
    else if (entry.amount.minorUnits > 0)
      incoming.push_back(entry.amount);
  }
  // What decides is whether a categorised entry exists, not what it adds up to: categorised
  // entries of -20 and +20 give 0, and the incoming ones are still ignored.
  AssistantMovement movement{
      .id = transaction.id,
      .date = transaction.date,
      .payeeID = transaction.payeeID,
      .amount = Money::sum(categorised.empty() ? incoming : categorised, currency)};
  if (transaction.payeeID)
    if (auto name = names.find(*transaction.payeeID); name != names.end())
      movement.payeeName = name->second;
  return movement;
}

AssistantAnswer searchFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            const std::string& text) {
  const CalendarDate& today = plan.query.today;
  // Holding a share of the catalogue keeps it alive to the end of the function, where its payees
  // are still needed for the names.
  const std::shared_ptr<const SearchCatalogue> catalogue =
      answerer.searchCatalogue
          ? answerer.searchCatalogue->catalogue()
          : std::make_shared<const SearchCatalogue>(SearchCatalogueLoader::load(answerer.database));
  const auto match = searchTextMatch(*catalogue, text, today);

  const std::int64_t top = std::max<std::int64_t>(plan.top, 0);
  AssistantMovements facts{.text = text};
  std::vector<LedgerTransaction> transactions;
  // Text with nothing to search for leaves the answer empty. Running the filter without a match
  // would instead return movements that have nothing to do with the question.
  if (match) {
    TransactionFilter filter = plan.query.filter;
    filter.text = match;
    LedgerSearch::MatchingTransactions matching =
        LedgerSearch::matchingTransactions(answerer.database, std::move(filter), today, top);
    facts.n = matching.total;
    transactions = std::move(matching.newest);
  }
  // The catalogue's payees are the live ones, by their names.
  std::unordered_map<Uuid, std::string> names;
  for (const SearchCatalogue::Named& payee : catalogue->payees) names.emplace(payee.id, payee.name);

  for (const LedgerTransaction& transaction : transactions)
    facts.movements.push_back(movementFromTransaction(transaction, names, plan.query.currency));
  // Settles movements of the same day by id text, so their order does not depend on the read.
  std::stable_sort(facts.movements.begin(), facts.movements.end(),
                   [](const AssistantMovement& a, const AssistantMovement& b) {
                     if (a.date != b.date) return b.date < a.date;
                     return a.id.uuidString() < b.id.uuidString();
                   });
  detail::cutToLimit(facts.movements, top);
  // Worked out from the total and not from the rows, as the read was already limited to top: 40
  // matches with a top of 10 hide 30. It is taken before facts is moved away.
  const std::int64_t hidden = std::max<std::int64_t>(facts.n - top, 0);

  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(facts));
  answer.hiddenRows = hidden;
  return answer;
}

}  // namespace coffer
