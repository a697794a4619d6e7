/*
 * Builds alternatives that pair words with amounts, resolving words through the catalogue except
 * where the raw terms are searched.
 */
#include "core/search/ledger_text_match.h"

namespace coffer::LedgerSearch {

std::optional<TransactionTextMatch> textMatch(const SearchReading& reading,
                                              const SearchChoice& choice,
                                              const SearchCatalogue& catalogue) {
  TransactionTextMatch match;
  const auto plain = reading.termsWithoutAmountWords();
  if (choice.amount && !reading.amounts.empty()) {
    TransactionTextMatch::Alternative amount{std::nullopt, reading.amounts};
    // Stays nullopt when the query holds amounts alone.
    if (!plain.empty()) amount.words = catalogue.textMatchWords(plain);
    match.alternatives.push_back(std::move(amount));
  }
  if (choice.words && !reading.terms.empty()) {
    // For "coffee 12" with 12 read as an amount, all terms go in unresolved and lines are
    // searched; otherwise the catalogue resolves them.
    if (!reading.amounts.empty() && !plain.empty()) {
      TransactionTextMatch::Words literal;
      literal.terms = reading.terms;
      literal.searchesLines = true;
      match.alternatives.push_back({literal, {}});
    } else {
      match.alternatives.push_back({catalogue.textMatchWords(reading.terms), {}});
    }
  }
  // Runs only with words off and no amount read, when neither branch above added anything.
  if (!choice.words && reading.amounts.empty() && !plain.empty()) {
    match.alternatives.push_back({catalogue.textMatchWords(plain), {}});
  }
  if (choice.window) match.window = reading.window;
  if (match.alternatives.empty() && !match.window) return std::nullopt;
  return match;
}

}  // namespace coffer::LedgerSearch
