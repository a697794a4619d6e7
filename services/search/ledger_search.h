// The search palette: a typed query read and answered with groups of hits
// (places, payees, transactions, names, receipt lines, commitments, rules,
// currencies, help topics, settings), each sorted, cut and counted.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/search/search_catalogue.h"
#include "core/search/search_results.h"
#include "db/access/app_database.h"

namespace coffer::LedgerSearch {

// The order of the groups in an answer; actions and report pages travel in
// the place group.
const std::vector<SearchKind>& searchGroupOrder();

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
