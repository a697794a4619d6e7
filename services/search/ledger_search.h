// The search palette: a typed query read and answered with groups of hits
// (places, payees, transactions, names, receipt lines, commitments, rules,
// currencies, help topics, settings), each sorted, cut and counted.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/search/search_catalogue.h"
#include "core/search/search_results.h"
#include "core/search/transaction_filter.h"
#include "db/access/app_database.h"

namespace coffer::LedgerSearch {

// The order of the groups in an answer; actions and report pages travel in
// the place group.
const std::vector<SearchKind>& searchGroupOrder();

struct MatchingTransactions {
  std::int64_t total = 0;
  // Newest first, as the ledger orders them; at most the limit.
  std::vector<LedgerTransaction> newest;
};

// The transactions `filter` selects (its own limit aside): how many, and the
// newest `limit`. Few matches are read by id from the candidates of the
// filter's text; many through a walk of the ledger that stops at the limit.
// Throws the first database error.
MatchingTransactions matchingTransactions(const AppDatabase& database, TransactionFilter filter,
                                          const CalendarDate& today, std::int64_t limit);

// Reads one after another: the catalogue, payee counts, the transaction
// count and page, the receipt lines and their transactions. The first
// database error is thrown; no partial answer is returned.
SearchAnswer search(const AppDatabase& database, std::string_view query, const SearchChoice& choice,
                    const CalendarDate& today, const std::vector<SearchLocalName>& localNames,
                    std::int64_t hitsPerGroup, std::int64_t transactionLimit);
// The same over a catalogue already read (SearchCatalogueCache).
SearchAnswer search(const AppDatabase& database, const SearchCatalogue& catalogue,
                    std::string_view query, const SearchChoice& choice, const CalendarDate& today,
                    const std::vector<SearchLocalName>& localNames, std::int64_t hitsPerGroup,
                    std::int64_t transactionLimit);

}  // namespace coffer::LedgerSearch
