// The ledger query of a read search: the alternatives a query may mean (an
// amount with the other words, the words literally, the words without the
// amount's numbers) and the window, as the user's choice allows.
#pragma once

#include <optional>

#include "core/search/search_catalogue.h"
#include "core/search/search_reading.h"
#include "core/search/search_results.h"
#include "core/search/text_match.h"

namespace coffer::LedgerSearch {

// Nothing when no alternative and no window result.
std::optional<TransactionTextMatch> textMatch(const SearchReading& reading,
                                              const SearchChoice& choice,
                                              const SearchCatalogue& catalogue);

}  // namespace coffer::LedgerSearch
