/*
 * Copies the store's environment on the calling thread, loads the forecast from that copy in the
 * background and turns the outcome into a value or an error on the UI thread.
 */
#include "app/model/forecast_read.h"

#include <exception>
#include <utility>

#include "app/model/coffer_store_internal.h"
#include "app/support/no_open_space.h"
#include "app/support/while_alive.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::isCancelled;
using store_internal::ready;

QFuture<ReadResult<Forecast>> readForecast(CofferStore& store, CalendarDate today,
                                           std::int64_t horizon, ReadCancel cancel) {
  // Must come before the capture below, which dereferences the environment.
  if (!store.environment())
    return ready(ReadResult<Forecast>(std::make_exception_ptr(NoOpenSpaceError())));
  return inBackground(store,
                      [environment = *store.environment(), today, horizon, cancel] {
                        // Looked at once, before the load: a cancel set later does not stop it
                        // here.
                        if (isCancelled(cancel)) throw ReadCancelledError();
                        return environment.forecasts.load(today, horizon, environment.baseCurrency);
                      })
      .then(uiThread(), whileAlive(&store, [](Attempt<Forecast> outcome) -> ReadResult<Forecast> {
              // The error goes first, as the value is dereferenced only without one.
              if (outcome.error) return outcome.error;
              return std::move(*outcome.value);
            }));
}

}  // namespace coffer
