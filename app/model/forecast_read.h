// The app model's read of the forecast of the months ahead, kept out of
// CofferStore's own header.
#pragma once

#include <QFuture>
#include <cstdint>

#include "app/model/read_result.h"
#include "core/dates/calendar_date.h"
#include "core/reports/forecast.h"

namespace coffer {

class CofferStore;

// The forecast of the everyday accounts over `horizon` months from today's,
// in the base currency, read on a worker; logs nothing (the caller logs a
// failure under its own name). Without an open space it gives
// NoOpenSpaceError; once `cancel` is set, ReadCancelledError.
QFuture<ReadResult<Forecast>> readForecast(CofferStore& store, CalendarDate today,
                                           std::int64_t horizon, ReadCancel cancel = nullptr);

}  // namespace coffer
