// Shared by the reads that need balances at the end of a day: they either
// add up what live transactions moved up to the day, or take what came after
// it (and what is in the trash) back from the whole; whichever reads fewer
// transactions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"
#include "db/access/connection.h"

namespace coffer::detail {

// Whether `day` lies in the later half of the span between the earliest and
// the latest stored transaction date, so that the transactions after it are
// likely the fewer. False when there are none, or a bound does not read as a
// date. Two seeks of the date index.
bool inLaterHalf(Connection& db, const CalendarDate& day);

// Calls `each(accountId, amountMinor)` for the account-side entries of the
// live transactions dated up to `dayText` (stored text order); with
// `afterDay`, for those of the live transactions dated after it and of every
// transaction in the trash instead.
void eachAccountSideEntry(Connection& db, std::string_view dayText, bool afterDay,
                          const std::function<void(std::string_view, std::int64_t)>& each);

// Called with the index of an account in the list read, and one kept sum of
// its account side: the stored currency, the day, the sum and the sum of its
// amounts' magnitudes.
using KeptAccountDayVisit =
    std::function<void(std::size_t account, std::string_view currency, std::string_view day,
                       std::int64_t total, std::int64_t magnitude)>;

// Visits the sums the schema's triggers keep of the account side of the live
// transactions (accountDayTotal) of each of `accounts`, in the list's order,
// for the days up to `dayText` (stored text order). False, part way through,
// when they cannot be trusted: some live account-side entry is not stored
// as a save stores it, or a sum left the 64-bit range; the caller then drops
// what it was given and reads the entries.
bool eachKeptAccountDay(Connection& db, const std::vector<std::string>& accounts,
                        std::string_view dayText, const KeptAccountDayVisit& each);
// The same visits, but those of each account's days before `fromDay` (stored
// text order) come first, added up into one visit per currency as stored,
// with an empty day.
bool eachKeptAccountDayFrom(Connection& db, const std::vector<std::string>& accounts,
                            std::string_view fromDay, std::string_view dayText,
                            const KeptAccountDayVisit& each);
// The visits of the days from `fromDay` to `dayText` alone, as
// eachKeptAccountDayFrom gives them.
bool eachKeptAccountDayBetween(Connection& db, const std::vector<std::string>& accounts,
                               std::string_view fromDay, std::string_view dayText,
                               const KeptAccountDayVisit& each);

}  // namespace coffer::detail
