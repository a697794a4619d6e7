/*
 * Reads the query against the names and currencies of a catalogue and turns the reading into a
 * text match for the ledger list. The overload taking a database loads the catalogue on each call
 * and passes it on to the other.
 */
#include "services/search/ledger_filter_text.h"

#include "core/search/ledger_text_match.h"
#include "core/search/search_reading.h"
#include "services/search/search_catalogue_loader.h"

namespace coffer::LedgerSearch {

std::optional<TransactionTextMatch> filterText(const AppDatabase& database, std::string_view query,
                                               const SearchChoice& choice,
                                               const CalendarDate& today) {
  return filterText(SearchCatalogueLoader::load(database), query, choice, today);
}

std::optional<TransactionTextMatch> filterText(const SearchCatalogue& catalogue,
                                               std::string_view query, const SearchChoice& choice,
                                               const CalendarDate& today) {
  const SearchReading reading =
      SearchReading::read(query, catalogue.currencies, catalogue.foldedNames(), today);
  // A query without content gives no filter, which callers must tell apart from a filter that
  // matches nothing.
  if (!reading.hasContent()) return std::nullopt;
  return textMatch(reading, choice, catalogue);
}

}  // namespace coffer::LedgerSearch
