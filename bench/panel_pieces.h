// The overview's pieces the panel benchmarks ask for: six pieces of the
// starting kinds and six indicators, three of them against the period
// before.
#pragma once

#include <optional>
#include <vector>

#include "bench/ledger_generator.h"
#include "core/reports/panel_layout.h"

namespace coffer::bench {

// `parent` a parent category, `leaf` one of its children.
inline std::vector<PanelPiece> twelvePanelPieces(Uuid parent, Uuid leaf) {
  using Figure = PanelIndicator::Figure;
  using Period = PanelIndicator::Period;
  using Comparison = PanelIndicator::Comparison;
  std::vector<PanelPiece> pieces;
  int n = 0;
  for (PanelPieceKind kind :
       {PanelPieceKind::netWorthTrend, PanelPieceKind::split, PanelPieceKind::charges,
        PanelPieceKind::recentMovements, PanelPieceKind::accounts, PanelPieceKind::attention})
    pieces.emplace_back(PanelLayout::fixedID(++n), kind, 1, 1);
  for (const PanelIndicator& indicator : {
           PanelIndicator{Figure::spending, std::nullopt, Period::thisMonth, Comparison::usual},
           PanelIndicator{Figure::spending, leaf, Period::thisMonth, Comparison::usual},
           PanelIndicator{Figure::left, std::nullopt, Period::thisYear, Comparison::none},
           PanelIndicator{Figure::spending, std::nullopt, Period::thisMonth,
                          Comparison::lastPeriod},
           PanelIndicator{Figure::income, std::nullopt, Period::lastMonth, Comparison::lastPeriod},
           PanelIndicator{Figure::spending, parent, Period::thisYear, Comparison::lastPeriod},
       })
    pieces.emplace_back(PanelLayout::fixedID(++n), PanelPieceKind::indicator, 1, 1, indicator);
  return pieces;
}

inline std::vector<PanelPiece> twelvePanelPieces(const Ledger& ledger) {
  return twelvePanelPieces(ledger.categories.at(0).id, ledger.categories.at(1).id);
}

}  // namespace coffer::bench
