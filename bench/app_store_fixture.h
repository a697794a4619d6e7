// The app model over a generated ledger, for the screens' benchmarks.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <memory>
#include <optional>
#include <type_traits>

#include "app/model/app_environment.h"
#include "app/model/coffer_store.h"
#include "bench/ledger_fixture.h"
#include "core/dates/clock.h"

namespace coffer::bench {

// Runs the event loop until `future` ends; its result.
template <class T>
T settled(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  if constexpr (!std::is_void_v<T>) return future.result();
}

// An app model on `ledger` as the program opens it (its page cache, the last
// day of the ledger as today), loaded once and no longer observing, so a
// benchmark's own writes and reloads are the only ones.
inline CofferStore* openedStore(Ledger& ledger) {
  useProgramPageCache(ledger);
  auto* store = new CofferStore(std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}),
                                std::nullopt, nullptr);
  store->setEnvironment(AppEnvironment(ledger.db(), CurrencyCode::eur(), true, std::nullopt));
  settled(store->reload());
  store->stopObserving();
  return store;
}

}  // namespace coffer::bench
