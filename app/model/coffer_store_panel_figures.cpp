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
             cancel = std::move(cancel)](const QList<QFuture<void>>&) {
              parts->isLoaded = true;
              return QtConcurrent::run(
                         &pool_,
                         [reader = loader.reader(categories(), *parts), pieces, cancel] {
                           return reader.readings(pieces,
                                                  [&cancel] { return isCancelled(cancel); });
                         })
                  .then(this, [parts](std::unordered_map<Uuid, IndicatorReading> readings) {
                    OverviewPanelFigures figures = std::move(*parts);
                    figures.indicators = std::move(readings);
                    return figures;
                  });
            })
      .unwrap();
}

}  // namespace coffer
