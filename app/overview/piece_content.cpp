/*
 * Decides kind by kind whether a piece has anything to draw. Some kinds ask the store directly,
 * others look at the loaded figures, and several of these count as empty as long as
 * `figures.details` is absent. Nothing is cached, so the answer holds only for the store and
 * figures passed in.
 */
#include "app/overview/piece_content.h"

#include <algorithm>

#include "app/commitments/commitment_calendar.h"
#include "app/model/coffer_store.h"
#include "app/overview/against_usual_piece.h"
#include "app/overview/charges_piece.h"

namespace coffer {

bool pieceHasContent(PanelPieceKind kind, const CofferStore& store,
                     const OverviewPanelFigures& figures) {
  const std::optional<OverviewDetails>& details = figures.details;
  switch (kind) {
    case PanelPieceKind::leftThisMonth:
    case PanelPieceKind::untilPayday:
    case PanelPieceKind::indicator:
      return true;
    case PanelPieceKind::charges:
      return !ChargesPiece::charges(store).empty();
    case PanelPieceKind::accounts:
      return std::any_of(store.balances().begin(), store.balances().end(),
                         [](const AccountBalance& balance) { return !balance.account.isArchived; });
    case PanelPieceKind::againstUsual:
      return !AgainstUsualPiece::rows(details ? std::optional<CategoryPace>(details->pace)
                                              : std::nullopt)
                  .empty();
    case PanelPieceKind::attention:
      // Alerts suffice without the details; the stale flag counts only once they are there.
      return !store.alerts().empty() || (details && details->staleReconciliation);
    case PanelPieceKind::merchants:
      return details && !details->topMerchants.empty();
    case PanelPieceKind::netWorthTrend:
      // A single point gives no trend, so two are the minimum.
      return store.netWorthTrend().size() >= 2;
    case PanelPieceKind::dailyHeatmap:
      // Days totalling zero or less do not count: totals of 0 and -500 leave the heatmap empty.
      return std::any_of(figures.days.begin(), figures.days.end(),
                         [](const DaySpend& day) { return day.total.minorUnits > 0; });
    case PanelPieceKind::split:
      return details && !details->pace.lines.empty();
    case PanelPieceKind::calendar:
      return !CommitmentCalendar::occurrences(YearMonth::of(store.today()), store).empty();
    case PanelPieceKind::recentMovements:
      return !store.recent().empty();
  }
  // Reached only by a value without a case above, which is then shown.
  return true;
}

}  // namespace coffer
