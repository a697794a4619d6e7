/*
 * Answers a search query with groups of hits and the transactions behind them. The query is first
 * read against the catalogue; its terms then fill the named groups, a text match fills the
 * transaction group through matchingTransactions, and receipt lines fill the item group. Groups
 * gather in a map and leave it in display order at the end. The item step must follow the
 * transaction step, because it adds only transactions not already in the answer.
 */
#include "services/search/ledger_search.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "core/search/ledger_text_match.h"
#include "core/search/match_scores.h"
#include "core/search/search_hits.h"
#include "core/search/search_reading.h"
#include "core/search/transaction_filter.h"
#include "core/support/unicode_text.h"
#include "db/figures/sql_search_queries.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/search/search_catalogue_loader.h"

namespace coffer::LedgerSearch {

namespace {

// Up to this many matches the page is read from the text's candidates: each
// candidate is looked up, then sorted. Above it the ledger's own walk by date
// meets the limit soon.
constexpr std::int64_t kMostMatchesByCandidates = 2000;

using Groups = std::map<SearchKind, std::pair<std::vector<SearchHit>, std::int64_t>>;

// Best score first, equal scores by id; at most `limit` kept, all counted.
void storeGroup(Groups& groups, SearchKind kind, std::vector<SearchHit> hits, std::int64_t limit) {
  // Comparing ids makes the order of equal scores repeatable, so the cut below keeps the same hits
  // for the same input.
  std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.id < b.id;
  });
  // Counted before the cut: 12 hits with a limit of 5 keep 5 and report 12. A negative limit is
  // raised to 0, since it would otherwise become a huge size.
  const auto total = static_cast<std::int64_t>(hits.size());
  if (total > limit) hits.resize(static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
  groups[kind] = {std::move(hits), total};
}

// Tries the memo, then the payee, then the amount, and gives the first that explains the match.
// None of them fitting is a normal result and leaves the hit without a snippet.
std::optional<SearchSnippet> transactionSnippet(const LedgerTransaction& transaction,
                                                const std::vector<std::string>& terms,
                                                const SearchReading& reading,
                                                const SearchCatalogue& catalogue) {
  if (!terms.empty() && transaction.memo) {
    // Terms are looked for in the normalised memo, but the snippet shows the memo as stored, so
    // its ranges are worked out on the stored text. One missing term is enough to move on to the
    // payee.
    const std::string memo = text::normalizedSearchText(*transaction.memo);
    const bool holdsAll = std::all_of(terms.begin(), terms.end(), [&](const std::string& term) {
      return memo.find(term) != std::string::npos;
    });
    if (holdsAll) {
      return SearchSnippet{SearchField::memo, *transaction.memo,
                           matchedRanges(*transaction.memo, terms)};
    }
  }
  if (!terms.empty() && transaction.payeeID) {
    auto payee = std::find_if(catalogue.payees.begin(), catalogue.payees.end(),
                              [&](const auto& named) { return named.id == *transaction.payeeID; });
    // A payee that is not in the catalogue is passed over like one whose name does not match.
    if (payee != catalogue.payees.end() && matchScore(payee->name, terms)) {
      return SearchSnippet{SearchField::payee, payee->name, matchedRanges(payee->name, terms)};
    }
  }
  if (!reading.amounts.empty() && reading.amountText) {
    return SearchSnippet{SearchField::amount, *reading.amountText, {}};
  }
  return std::nullopt;
}

}  // namespace

const std::vector<SearchKind>& searchGroupOrder() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. The search function walks this list to build its answer, so a kind left out here would
  // never be shown.
  static const std::vector<SearchKind> order = {
      SearchKind::place,      SearchKind::payee, SearchKind::transaction, SearchKind::category,
      SearchKind::account,    SearchKind::tag,   SearchKind::product,     SearchKind::item,
      SearchKind::commitment, SearchKind::rule,  SearchKind::currency,    SearchKind::help,
      SearchKind::setting};
  return order;
}

MatchingTransactions matchingTransactions(const AppDatabase& database, TransactionFilter filter,
                                          const CalendarDate& today, std::int64_t limit) {
  MatchingTransactions matching;
  // The count must cover every match, so a limit set by the caller is removed first. The filter is
  // a copy, and the caller's own stays unchanged.
  filter.limit.reset();
  matching.total = SqlSearchQueries(database).countMatching(filter, today);
  // A limit of zero or less still gives the total, just without transactions.
  if (matching.total <= 0 || limit <= 0) return matching;
  SqlTransactionRepository transactions(database);
  // When the query gives no id list, control falls through to the walk by date below.
  if (matching.total <= kMostMatchesByCandidates)
    if (auto ids = SqlSearchQueries(database).newestMatchingIDs(filter, today, limit)) {
      // Keeps the order of the ids. An id whose transaction is not found is left out, so the page
      // can be shorter than the limit while the total stays the same.
      for (const Uuid& id : *ids)
        if (auto transaction = transactions.transaction(id))
          matching.newest.push_back(std::move(*transaction));
      return matching;
    }
  filter.limit = limit;
  matching.newest = transactions.filteredTransactionsAsOf(filter, today);
  return matching;
}

SearchAnswer search(const AppDatabase& database, std::string_view query, const SearchChoice& choice,
                    const CalendarDate& today, const std::vector<SearchLocalName>& localNames,
                    std::int64_t hitsPerGroup, std::int64_t transactionLimit) {
  return search(database, SearchCatalogueLoader::load(database), query, choice, today, localNames,
                hitsPerGroup, transactionLimit);
}

SearchAnswer search(const AppDatabase& database, const SearchCatalogue& catalogue,
                    std::string_view query, const SearchChoice& choice, const CalendarDate& today,
                    const std::vector<SearchLocalName>& localNames, std::int64_t hitsPerGroup,
                    std::int64_t transactionLimit) {
  SearchAnswer answer;
  // Stored in the answer before the content check, so a query that is too short still returns its
  // reading.
  answer.reading = SearchReading::read(query, catalogue.currencies, catalogue.foldedNames(), today);
  if (!answer.reading.hasContent()) {
    answer.outcome = SearchOutcome::tooShort;
    return answer;
  }
  const SearchReading& reading = answer.reading;
  // One list of terms serves the named groups, the snippets and the receipt lines. It can be empty
  // while the reading has content; the transaction match below is still tried then.
  const std::vector<std::string> terms =
      choice.words ? reading.terms : reading.termsWithoutAmountWords();

  Groups groups;
  SqlSearchQueries queries(database);
  if (!terms.empty()) {
    storeGroup(groups, SearchKind::place, placeHits(terms, localNames), hitsPerGroup);
    // Use counts are asked for in one call, for the matching payees only, and the set keeps each
    // id once.
    std::set<Uuid> matchedPayees;
    for (const auto& match : SearchCatalogue::matches(catalogue.payees, terms)) {
      matchedPayees.insert(match.entry.id);
    }
    storeGroup(groups, SearchKind::payee,
               payeeHits(catalogue, terms, queries.payeeUseCounts(matchedPayees)), hitsPerGroup);
    storeGroup(groups, SearchKind::category,
               namedHits(catalogue.categories, SearchKind::category, terms), hitsPerGroup);
    storeGroup(groups, SearchKind::account,
               namedHits(catalogue.accounts, SearchKind::account, terms), hitsPerGroup);
    storeGroup(groups, SearchKind::tag, namedHits(catalogue.tags, SearchKind::tag, terms),
               hitsPerGroup);
    storeGroup(groups, SearchKind::product,
               namedHits(catalogue.products, SearchKind::product, terms), hitsPerGroup);
    storeGroup(groups, SearchKind::commitment, commitmentHits(catalogue, terms), hitsPerGroup);
    storeGroup(groups, SearchKind::rule, ruleHits(catalogue, terms), hitsPerGroup);
    storeGroup(groups, SearchKind::currency, currencyHits(catalogue, terms, localNames),
               hitsPerGroup);
    storeGroup(groups, SearchKind::help, helpHits(terms, localNames), hitsPerGroup);
    storeGroup(groups, SearchKind::setting, localNameHits(SearchKind::setting, terms, localNames),
               hitsPerGroup);
  }

  SqlTransactionRepository transactions(database);
  const auto match = textMatch(reading, choice, catalogue);
  // Without a match, or with an empty one, no transactions are queried and their group is missing
  // from the answer.
  if (match && !match->isEmpty()) {
    TransactionFilter filter;
    filter.text = *match;
    MatchingTransactions matching = matchingTransactions(database, filter, today, transactionLimit);
    const std::int64_t total = matching.total;
    answer.transactions = std::move(matching.newest);
    std::vector<SearchHit> hits;
    for (const auto& transaction : answer.transactions) {
      SearchHit hit;
      hit.kind = SearchKind::transaction;
      hit.id = transaction.id.uuidString();
      hit.transactionID = transaction.id;
      hit.snippet = transactionSnippet(transaction, terms, reading, catalogue);
      hits.push_back(std::move(hit));
    }
    // Stored directly instead of through storeGroup: these hits are given no score, so sorting
    // would put them in id order and lose the order matchingTransactions returned. The total is
    // that of all matches, not of the page.
    groups[SearchKind::transaction] = {std::move(hits), total};
  }

  if (!terms.empty() && choice.words) {
    // The date window narrows the receipt lines only when the choice asks for it.
    const auto window = choice.window ? reading.window : std::nullopt;
    const auto lines = queries.receiptLineHits(terms, window, today, hitsPerGroup);
    std::vector<SearchHit> hits;
    std::set<Uuid> known;
    for (const auto& transaction : answer.transactions) known.insert(transaction.id);
    std::vector<Uuid> extra;
    for (const auto& line : lines.hits) {
      SearchHit hit;
      hit.kind = SearchKind::item;
      hit.id = line.lineID.uuidString();
      // Every item hit has the same score, and the hits keep the order in which the query gave
      // them.
      hit.score = 500;
      hit.snippet =
          SearchSnippet{SearchField::itemText, line.rawText, matchedRanges(line.rawText, terms)};
      hit.transactionID = line.transactionID;
      hit.amount = line.lineTotal;
      hits.push_back(std::move(hit));
      // The insertion succeeds only for an id not seen before. If two lines belong to a listed
      // transaction and two others to an unlisted one, only the unlisted one is added, and once.
      if (known.insert(line.transactionID).second) extra.push_back(line.transactionID);
    }
    groups[SearchKind::item] = {std::move(hits), lines.total};
    // These are appended after the matching page, so the answer can hold more transactions than
    // transactionLimit, and the transaction group has no hits for them.
    for (const auto& id : extra) {
      if (auto transaction = transactions.transaction(id)) {
        answer.transactions.push_back(std::move(*transaction));
      }
    }
  }

  for (auto kind : searchGroupOrder()) {
    auto found = groups.find(kind);
    // The total decides, not the hits kept: with hitsPerGroup at 0 a group that has matches still
    // appears, with its count and no hits.
    if (found == groups.end() || found->second.second <= 0) continue;
    answer.groups.push_back(SearchGroup{kind, found->second.first, found->second.second});
  }
  answer.outcome = answer.groups.empty() ? SearchOutcome::nothingFound : SearchOutcome::results;
  return answer;
}

}  // namespace coffer::LedgerSearch
