// The ledger list's text filter: the query read against the catalogue of the
// open space.
#pragma once

#include <optional>
#include <string_view>

#include "core/dates/calendar_date.h"
#include "core/search/search_catalogue.h"
#include "core/search/search_results.h"
#include "core/search/text_match.h"
#include "db/access/app_database.h"

namespace coffer::LedgerSearch {

// Nothing when the reading has no content or gives no alternative and no
// window. Catalogue read errors pass through.
std::optional<TransactionTextMatch> filterText(const AppDatabase& database, std::string_view query,
                                               const SearchChoice& choice,
                                               const CalendarDate& today);
// The same against a catalogue already read.
std::optional<TransactionTextMatch> filterText(const SearchCatalogue& catalogue,
                                               std::string_view query, const SearchChoice& choice,
                                               const CalendarDate& today);

}  // namespace coffer::LedgerSearch
