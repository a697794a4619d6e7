// The overview's figures kept current. The page that shows the panel owns
// one, hands it every piece of its layout (shown or not) with setPieces, and
// reads figures() when figuresChanged is signalled. A load runs when the
// pieces are first given and again whenever the key changes: today, the app
// model's revision (every committed change), its environment being built,
// opened or closed, or the indicator of any piece. A newer load supersedes the one under way, whose
// answer is then dropped; until the first load ends the figures are empty.
#pragma once

#include <QObject>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/model/coffer_store.h"
#include "app/support/keyed_task.h"
#include "core/dates/calendar_date.h"
#include "core/reports/panel_figures.h"
#include "core/reports/panel_layout.h"
#include "core/support/uuid.h"

namespace coffer {

class OverviewFiguresTask : public QObject {
  Q_OBJECT

 public:
  // What the figures depend on. Moving, resizing or adding pieces without
  // an indicator leaves it as it is.
  struct Key {
    CalendarDate today;
    std::int64_t revision = 0;
    std::int64_t generation = 0;
    bool spaceOpen = false;
    // In layout order.
    std::vector<std::pair<Uuid, PanelIndicator>> indicators;

    static Key of(const CofferStore& store, const std::vector<PanelPiece>& pieces);
    friend bool operator==(const Key&, const Key&) = default;
  };

  explicit OverviewFiguresTask(CofferStore& store, QObject* parent = nullptr);
  ~OverviewFiguresTask() override;

  // Every piece of the layout, in layout order.
  void setPieces(std::vector<PanelPiece> pieces);

  const OverviewPanelFigures& figures() const noexcept { return figures_; }
  const std::vector<PanelPiece>& pieces() const noexcept { return pieces_; }

 signals:
  // The figures were replaced by a different value.
  void figuresChanged();

 private:
  void refresh();
  void run(RunTicket ticket);
  void stopRunning();

  CofferStore& store_;
  std::vector<PanelPiece> pieces_;
  bool started_ = false;
  OverviewPanelFigures figures_;
  ReadCancel running_;
  KeyedTask<Key> task_;
};

}  // namespace coffer
