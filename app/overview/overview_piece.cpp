/*
 * Builds the one child view that a panel piece's kind calls for and keeps it supplied with
 * figures. The constructor chooses the view by kind, while setFigures recognises the view already
 * built by its class, so a kind that shows figures needs a branch in both. Small helpers cut the
 * panel's figures down to the optionals the views take. Views built from the store and the
 * navigator alone have no branch in setFigures and are left as they are when new figures come.
 */
#include "app/overview/overview_piece.h"

#include <QVBoxLayout>
#include <utility>

#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/accounts_piece.h"
#include "app/overview/against_usual_piece.h"
#include "app/overview/attention_piece.h"
#include "app/overview/calendar_pieces.h"
#include "app/overview/charges_piece.h"
#include "app/overview/indicator_piece.h"
#include "app/overview/left_this_month_piece.h"
#include "app/overview/merchants_piece.h"
#include "app/overview/net_worth_piece.h"
#include "app/overview/recent_movements_piece.h"
#include "app/overview/recent_movements_table.h"
#include "app/overview/split_piece.h"
#include "app/overview/until_payday_piece.h"
#include "core/search/transaction_filter.h"

namespace coffer {

namespace {

// An empty result means the details are not there, which differs from an UntilPayday that is there
// but holds no pay day.
std::optional<UntilPayday> untilPaydayOf(const OverviewPanelFigures& figures) {
  if (!figures.details) return std::nullopt;
  return figures.details->untilPayday;
}

std::optional<CategoryPace> paceOf(const OverviewPanelFigures& figures) {
  if (!figures.details) return std::nullopt;
  return figures.details->pace;
}

std::optional<std::vector<MerchantSpend>> merchantsOf(const OverviewPanelFigures& figures) {
  if (!figures.details) return std::nullopt;
  return figures.details->topMerchants;
}

std::optional<OverviewDetails::StaleReconciliation> staleOf(const OverviewPanelFigures& figures) {
  if (!figures.details) return std::nullopt;
  return figures.details->staleReconciliation;
}

bool readFailed(const OverviewPanelFigures& figures) { return figures.failure != nullptr; }

// An identifier without an entry gives nullopt, so the indicator's view is told there is no
// reading instead of being given a default one.
std::optional<IndicatorReading> readingOf(const OverviewPanelFigures& figures, const Uuid& id) {
  const auto found = figures.indicators.find(id);
  if (found == figures.indicators.end()) return std::nullopt;
  return found->second;
}

}  // namespace

OverviewPiece::OverviewPiece(PanelPiece piece, CofferStore& store, Navigator& navigator,
                             OverviewPanelFigures figures, QWidget* parent)
    : QWidget(parent), piece_(std::move(piece)), figures_(std::move(figures)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The switch and the cases read piece_ and figures_, because the parameters of the same meaning
  // have already been moved from. There is no default case: a value outside the cases leaves view_
  // null, and nothing is added to the layout.
  switch (piece_.kind) {
    case PanelPieceKind::recentMovements:
      view_ =
          new RecentMovementsPiece(store, navigator, new RecentMovementsTable(store, navigator));
      break;
    case PanelPieceKind::netWorthTrend:
      view_ = new NetWorthPiece(store, navigator);
      break;
    case PanelPieceKind::leftThisMonth:
      view_ = new LeftThisMonthPiece(LeftThisMonthPiece::Figures::of(figures_));
      break;
    case PanelPieceKind::untilPayday:
      view_ = new UntilPaydayPiece(untilPaydayOf(figures_), figures_.isLoaded, store.today(),
                                   navigator);
      break;
    case PanelPieceKind::charges:
      view_ = new ChargesPiece(store, navigator);
      break;
    case PanelPieceKind::accounts:
      view_ = new AccountsPiece(store, navigator);
      break;
    case PanelPieceKind::againstUsual:
      view_ = new AgainstUsualPiece(store, navigator, paceOf(figures_), figures_.isLoaded);
      break;
    case PanelPieceKind::attention:
      view_ = new AttentionPiece(store, navigator, staleOf(figures_));
      break;
    case PanelPieceKind::merchants:
      view_ = new MerchantsPiece(merchantsOf(figures_), figures_.isLoaded, navigator);
      break;
    case PanelPieceKind::dailyHeatmap:
      // The click handler keeps a reference to the navigator, which therefore has to outlive this
      // view. The chosen day is both ends of the window, so a click on 5 March filters from 5
      // March to 5 March.
      view_ = new HeatmapPiece(figures_.days, figures_.isLoaded, readFailed(figures_),
                               store.today(), [&navigator](CalendarDate day) {
                                 TransactionFilter filter;
                                 filter.dates = DateWindow::between(day, day);
                                 navigator.showTransactions(std::move(filter));
                               });
      break;
    case PanelPieceKind::split:
      view_ = new SplitPiece(paceOf(figures_), figures_.isLoaded, store, navigator);
      break;
    case PanelPieceKind::calendar:
      view_ = new CalendarPiece(store, navigator);
      break;
    case PanelPieceKind::indicator:
      view_ = new IndicatorPiece(piece_, store, readingOf(figures_, piece_.id), figures_.isLoaded);
      break;
  }
  // The views are created without a parent; adding one to the layout makes this piece its parent,
  // and Qt then deletes it with the piece.
  if (view_) layout->addWidget(view_);
}

// Stores the figures before anything else, since the helpers below are called on figures_. The
// existing view is updated in place and never replaced, so view() returns the same pointer for the
// life of the piece.
void OverviewPiece::setFigures(OverviewPanelFigures figures) {
  figures_ = std::move(figures);
  // qobject_cast gives null both for another class and for a null view_, so a piece without a view
  // falls through the whole chain unharmed.
  if (auto* left = qobject_cast<LeftThisMonthPiece*>(view_)) {
    left->setFigures(LeftThisMonthPiece::Figures::of(figures_));
  } else if (auto* payday = qobject_cast<UntilPaydayPiece*>(view_)) {
    payday->setFigures(untilPaydayOf(figures_), figures_.isLoaded);
  } else if (auto* usual = qobject_cast<AgainstUsualPiece*>(view_)) {
    usual->setFigures(paceOf(figures_), figures_.isLoaded);
  } else if (auto* attention = qobject_cast<AttentionPiece*>(view_)) {
    attention->setStale(staleOf(figures_));
  } else if (auto* merchants = qobject_cast<MerchantsPiece*>(view_)) {
    merchants->setFigures(merchantsOf(figures_), figures_.isLoaded);
  } else if (auto* heatmap = qobject_cast<HeatmapPiece*>(view_)) {
    heatmap->setFigures(figures_.days, figures_.isLoaded, readFailed(figures_));
  } else if (auto* split = qobject_cast<SplitPiece*>(view_)) {
    split->setFigures(paceOf(figures_), figures_.isLoaded);
  } else if (auto* indicator = qobject_cast<IndicatorPiece*>(view_)) {
    indicator->setFigures(readingOf(figures_, piece_.id), figures_.isLoaded);
  }
}

}  // namespace coffer
