/*
 * Loads the panel's figures again when the key built from the store and the pieces changes. New
 * pieces and session changes both lead to refresh, which passes the key to the keyed task; its run
 * cancels the load under way and starts another.
 */
#include "app/overview/overview_figures_task.h"

#include <atomic>
#include <memory>

#include "app/support/late_answer.h"

namespace coffer {

OverviewFiguresTask::Key OverviewFiguresTask::Key::of(const CofferStore& store,
                                                      const std::vector<PanelPiece>& pieces) {
  Key key{.today = store.today(),
          .revision = store.revision(),
          .generation = store.generation(),
          .spaceOpen = store.environment().has_value(),
          .indicators = {}};
  for (const PanelPiece& piece : pieces) {
    // Pieces without an indicator are left out, so moving them does not alter the key.
    if (piece.indicator) key.indicators.emplace_back(piece.id, *piece.indicator);
  }
  return key;
}

OverviewFiguresTask::OverviewFiguresTask(CofferStore& store, QObject* parent)
    : QObject(parent),
      store_(store),
      task_([this](const Key&, RunTicket ticket) { run(std::move(ticket)); }) {
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision || change == SessionChange::generation ||
        change == SessionChange::environment) {
      refresh();
    }
  });
}

OverviewFiguresTask::~OverviewFiguresTask() { stopRunning(); }

void OverviewFiguresTask::setPieces(std::vector<PanelPiece> pieces) {
  pieces_ = std::move(pieces);
  started_ = true;
  refresh();
}

void OverviewFiguresTask::refresh() {
  // Session changes that come before the first setPieces start no load.
  if (started_) task_.update(Key::of(store_, pieces_));
}

void OverviewFiguresTask::stopRunning() {
  // The flag is shared with the running load, so it is raised before this reference is dropped.
  if (running_) running_->store(true);
  running_.reset();
}

void OverviewFiguresTask::run(RunTicket ticket) {
  stopRunning();
  // Each load gets a flag of its own; reusing the raised one would cancel the new load too.
  running_ = std::make_shared<std::atomic<bool>>(false);
  deliverTo(this, store_.panelFigures(pieces_, running_), std::move(ticket),
            [this](OverviewPanelFigures figures) {
              running_.reset();
              if (figures == figures_) return;
              figures_ = std::move(figures);
              emit figuresChanged();
            });
}

}  // namespace coffer
