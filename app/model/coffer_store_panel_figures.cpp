/*
 * Loads the figures shown on the overview panels, and reads and saves the panels' layout, with the
 * slow work on the store's pool. The figures take two rounds: five reads run side by side into
 * shared holders, then a reader built from the joined parts works out the indicators. The second
 * round must not start before the first has ended, because the holders carry no lock of their own.
 * Layout reads and saves use the settings of the environment they are given, and a save waits for
 * the one it is told to follow.
 */
#include <QUnhandledException>
#include <exception>
#include <memory>
#include <unordered_map>
#include <utility>

#include "app/model/coffer_store_internal.h"
#include "app/support/error_type_name.h"
#include "app/support/thread_handoff.h"
#include "app/support/while_alive.h"
#include "core/dates/timestamp.h"
#include "platform/system_log.h"
#include "services/reports/indicator_reader.h"
#include "services/reports/panel_figures_loader.h"

namespace coffer {

using store_internal::isCancelled;
using store_internal::ready;

namespace {

constexpr const char* kPanelLogCategory = "panels";

// Rethrowing is the way to reach the exception held by the pointer. The log gets the message and
// the error's type name; anything not derived from std::exception is logged as plain "Error".
void logPanelFailure(std::string_view message, const std::exception_ptr& error) {
  std::string type = "Error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    type = errorTypeName(e);
  } catch (...) {
  }
  SystemLog::write(SystemLog::Level::error, kPanelLogCategory, std::string(message) + ": " + type);
}

}  // namespace

// Without an environment the answer is a default set of figures and no read is started.
QFuture<OverviewPanelFigures> CofferStore::panelFigures(std::vector<PanelPiece> pieces,
                                                        ReadCancel cancel) {
  if (!environment_) return ready(OverviewPanelFigures{});
  const PanelFiguresLoader loader{.database = environment_->database,
                                  .reports = environment_->reports,
                                  .currency = environment_->baseCurrency,
                                  .today = today_};
  // Each part writes its own field; the four are joined before any is read.
  // The indicators' one read of their periods needs none of them and runs
  // beside them.
  auto parts = std::make_shared<OverviewPanelFigures>();
  // Written by one pool job and read only after the join. If that job throws, this keeps its
  // default value and the indicators are still worked out from it.
  auto ahead = std::make_shared<IndicatorReader::Ahead>();
  // Each job holds its own copy of the loader, so none leans on this function's stack. The last
  // one also copies the pieces, which has to happen before they are moved into the continuation
  // below.
  QList<QFuture<void>> reads = {
      onPool(pool_, [loader, parts] { parts->monthSoFar = loader.monthSoFar(); }),
      onPool(pool_, [loader, parts] { parts->details = loader.details(); }),
      onPool(pool_, [loader, parts] { parts->months = loader.months(); }),
      onPool(pool_, [loader, parts] { parts->days = loader.days(); }),
      onPool(pool_, [loader, ahead, pieces] {
        *ahead = loader.reader({}, OverviewPanelFigures{}).readAhead(pieces);
      })};
  // The joined future finishes when all five reads have, failed ones included, so one failure does
  // not hide the results of the others.
  return QtFuture::whenAll(reads.begin(), reads.end())
      .then(uiThread(),
            whileAlive(this,
                       [this, loader, parts, ahead, pieces = std::move(pieces),
                        cancel = std::move(cancel)](const QList<QFuture<void>>& done) {
                         // A part that threw stays missing; the first error is kept.
                         for (QFuture<void> part : done) {
                           std::exception_ptr failure;
                           try {
                             // The read has already finished, so this does not block; it is called
                             // because it rethrows what the read threw.
                             part.waitForFinished();
                           } catch (const QUnhandledException& thrown) {
                             // The pool's wrapping of what the part threw.
                             failure = thrown.exception();
                           } catch (...) {
                             failure = std::current_exception();
                           }
                           // First means first in the list, not in time: if details and days both
                           // fail, the error from details is kept even when days failed sooner.
                           if (!parts->failure) parts->failure = failure;
                         }
                         // Set even when a part failed: it says the reads have ended, while
                         // failure says whether they worked.
                         parts->isLoaded = true;
                         // categories() is called here on the interface thread, before the job
                         // goes to the pool; the job itself does not touch the store.
                         return onPool(pool_,
                                       [reader = loader.reader(categories(), *parts), pieces, ahead,
                                        cancel] {
                                         // Cancellation is passed as a question to ask, not as a
                                         // value, so a cancel that comes during the readings can
                                         // still be noticed.
                                         return reader.readings(pieces, *ahead, [&cancel] {
                                           return isCancelled(cancel);
                                         });
                                       })
                             .then(uiThread(), whileAlive(this, [parts](IndicatorReadings read) {
                                     OverviewPanelFigures figures = std::move(*parts);
                                     figures.indicators = std::move(read.readings);
                                     // An error from the first round is kept over one from the
                                     // indicators, so the earlier cause is the one logged and
                                     // returned.
                                     if (!figures.failure) figures.failure = read.failure;
                                     if (figures.failure)
                                       store_internal::logReadFailure(figures.failure);
                                     return figures;
                                   }));
                       }))
      .unwrap();
}

QFuture<PanelLayoutRead> CofferStore::panelLayout(const AppEnvironment& environment,
                                                  PanelPlace place) {
  // The job takes its own copy of the settings. A failure travels inside the result, next to a
  // default layout, so the future itself does not throw.
  return onPool(pool_, [settings = environment.settings, place]() mutable {
    PanelLayoutRead read;
    try {
      read.layout = settings.panelLayout(place);
    } catch (...) {
      read.error = std::current_exception();
      logPanelFailure("panel read failed", read.error);
    }
    return read;
  });
}

QFuture<bool> CofferStore::savePanelLayout(const AppEnvironment& environment, PanelPlace place,
                                           PanelLayout layout, QFuture<bool> after) {
  // Waiting for the earlier save keeps two layouts from being written out of order. Its bool is
  // ignored, so an earlier save that answered false does not stop this one.
  return after
      .then(uiThread(),
            whileAlive(this,
                       [this, settings = environment.settings, layout = std::move(layout),
                        place](bool) mutable {
                         return onPool(pool_, [settings = std::move(settings),
                                               layout = std::move(layout), place]() mutable {
                           try {
                             // The time is taken when the write runs, not when the save was asked
                             // for, so waiting for the earlier save is included.
                             settings.savePanelLayout(layout, place, timestampNow());
                             return true;
                           } catch (...) {
                             // Logged here, so a save that outlives its screen is still told.
                             logPanelFailure("panel write failed", std::current_exception());
                             return false;
                           }
                         });
                       }))
      .unwrap();
}

}  // namespace coffer
