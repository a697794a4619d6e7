// The five orders of the ledger list and the days of a date-ordered list.
// The orders by date are shown grouped by day, the others as one flat list.
// Rows arrive loaded (newest first) and are reordered in memory; nothing here
// touches the database or Qt.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/ledger_listing.h"
#include "app/model/transaction_row_item.h"
#include "core/dates/calendar_date.h"

namespace coffer {

enum class LedgerSort { dateDescending, dateAscending, amountDescending, amountAscending, payee };

inline constexpr std::array<LedgerSort, 5> ledgerSortAllCases = {
    LedgerSort::dateDescending, LedgerSort::dateAscending, LedgerSort::amountDescending,
    LedgerSort::amountAscending, LedgerSort::payee};

// The raw value, also the order's identity: the case name.
std::string_view toText(LedgerSort sort);
// Exactly the five raw values, letter case included.
std::optional<LedgerSort> ledgerSortFromText(std::string_view text);

// The English title, the catalogue key of the title.
std::string_view titleKey(LedgerSort sort);
// The title in the interface language.
std::string title(LedgerSort sort);

// Whether the order is shown grouped by day (the two date orders).
bool groupsByDay(LedgerSort sort) noexcept;

// The same rows in the order. Date orders break ties by incoming position
// (the earlier first when newest first, the later first when oldest first,
// so a newest-first list reverses exactly); amount orders compare the
// magnitude of the minor units alone (sign and currency ignored) and payee
// order the payee text in the current locale's collation, case ignored;
// both keep the incoming order of ties.
std::vector<TransactionRowItem> ordered(LedgerSort sort, std::vector<TransactionRowItem> rows);

// The positions of a listing's rows (newest first, as read) in the order,
// by the same rules, from its lean rows.
std::vector<std::uint32_t> orderedPositions(LedgerSort sort, const LedgerListing& listing);

// One day of a date-ordered list; identified by its date.
struct LedgerDay {
  CalendarDate date;
  std::vector<TransactionRowItem> rows;

  // Neighbouring rows of one date form one day, in row order; a date that
  // comes back after another gives a day of its own.
  static std::vector<LedgerDay> group(const std::vector<TransactionRowItem>& rows);

  friend bool operator==(const LedgerDay&, const LedgerDay&) = default;
};

}  // namespace coffer
