// The band of four headline figures at the top of the overview: net worth
// (with how it moved over the trend: "▲ €1,200.00 in 11 months"), what was
// spent this month (against the usual so far), what came in this month
// (with the share kept), and what is left until the next income or the
// month's end (per day, with the days and what is available, or a warning
// when nothing is). One clear glass card, the cells split by hairlines;
// nothing in it is clickable.
//
// Net worth comes from the app model (drawn again after each change of it);
// the rest from the panel's figures, a busy indicator in their place until
// they are loaded and "could not be worked out" once they are loaded
// without them. Placed under the overview's heading while the panel is not
// being customised.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/support/coalesced_call.h"
#include "core/ledger/ledger_flow.h"
#include "core/reports/panel_figures.h"

namespace coffer {

class CofferStore;

namespace kit {
class KitLabel;
}

// How the net worth moved over the trend: last total − first total over
// points − 1 months. None with fewer than two points, ends in different
// currencies, or a difference beyond the int64 range.
struct NetWorthChange {
  Money difference;
  std::int64_t months = 0;
  bool operator==(const NetWorthChange&) const = default;
};
std::optional<NetWorthChange> netWorthChange(const std::vector<NetWorthPoint>& trend);

// The sentence under the month's income, in the interface language.
QString keptShareText(const Money& income, const Money& expense);

class OverviewStrip : public kit::GlassCard {
  Q_OBJECT

 public:
  static constexpr int kCells = 4;
  static constexpr int kHairlineInset = 12;
  static constexpr int kCellPaddingX = 20;
  static constexpr int kCellPaddingY = 16;
  static constexpr int kFigureMinimumHeight = 40;

  // `store` outlives the strip.
  OverviewStrip(CofferStore& store, OverviewPanelFigures figures, QWidget* parent = nullptr);

  const OverviewPanelFigures& figures() const noexcept { return figures_; }
  void setFigures(OverviewPanelFigures figures);

  // One cell as drawn: its label, its figure (an amount, a busy indicator,
  // a row of the amount per day, or the could-not text) and its detail
  // (null without one).
  struct Cell {
    kit::KitLabel* label = nullptr;
    QWidget* figure = nullptr;
    QWidget* detail = nullptr;
  };
  const Cell& cell(int index) const { return cells_.at(static_cast<std::size_t>(index)); }
  // The text of a cell's detail when it is a label; empty otherwise.
  QString detailText(int index) const;
  kit::ColorToken detailToken(int index) const;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();

  CofferStore& store_;
  OverviewPanelFigures figures_;
  std::array<Cell, kCells> cells_{};
  QWidget* row_ = nullptr;
  bool builtHidden_ = false;
  CoalescedCall rebuildCall_{this, [this] { rebuild(); }};
};

}  // namespace coffer
