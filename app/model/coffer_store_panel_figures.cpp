#include <QUnhandledException>
#include <exception>
#include <memory>
#include <unordered_map>
#include <utility>

#include "app/model/coffer_store_internal.h"
#include "services/reports/panel_figures_loader.h"

namespace coffer {

using store_internal::isCancelled;
using store_internal::ready;

QFuture<OverviewPanelFigures> CofferStore::panelFigures(std::vector<PanelPiece> pieces,
                                                        ReadCancel cancel) {
  if (!environment_) return ready(OverviewPanelFigures{});
  const PanelFiguresLoader loader{.database = environment_->database,
                                  .reports = environment_->reports,
                                  .currency = environment_->baseCurrency,
                                  .today = today_};
  // Each part writes its own field; the four are joined before any is read.
  auto parts = std::make_shared<OverviewPanelFigures>();
  QList<QFuture<void>> reads = {
      QtConcurrent::run(&pool_, [loader, parts] { parts->monthSoFar = loader.monthSoFar(); }),
      QtConcurrent::run(&pool_, [loader, parts] { parts->details = loader.details(); }),
      QtConcurrent::run(&pool_, [loader, parts] { parts->months = loader.months(); }),
      QtConcurrent::run(&pool_, [loader, parts] { parts->days = loader.days(); })};
  return QtFuture::whenAll(reads.begin(), reads.end())
      .then(this,
            [this, loader, parts, pieces = std::move(pieces),
             cancel = std::move(cancel)](const QList<QFuture<void>>& done) {
              // A part that threw stays missing; the first error is kept.
              for (QFuture<void> part : done) {
                std::exception_ptr failure;
                try {
                  part.waitForFinished();
                } catch (const QUnhandledException& thrown) {
                  // The pool's wrapping of what the part threw.
                  failure = thrown.exception();
                } catch (...) {
                  failure = std::current_exception();
                }
                if (!parts->failure) parts->failure = failure;
              }
              parts->isLoaded = true;
              return QtConcurrent::run(
                         &pool_,
                         [reader = loader.reader(categories(), *parts), pieces, cancel] {
                           return reader.readings(pieces,
                                                  [&cancel] { return isCancelled(cancel); });
                         })
                  .then(this, [parts](IndicatorReadings read) {
                    OverviewPanelFigures figures = std::move(*parts);
                    figures.indicators = std::move(read.readings);
                    if (!figures.failure) figures.failure = read.failure;
                    if (figures.failure) store_internal::logReadFailure(figures.failure);
                    return figures;
                  });
            })
      .unwrap();
}

}  // namespace coffer
