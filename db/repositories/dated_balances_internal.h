// Shared by the reads that need balances at the end of a day: they either
// add up what live transactions moved up to the day, or take what came after
// it (and what is in the trash) back from the whole; whichever reads fewer
// transactions.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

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

}  // namespace coffer::detail
