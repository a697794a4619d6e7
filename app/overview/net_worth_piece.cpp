/*
 * Wraps the net-worth chart in a card and keeps it current through two store signals, one bringing
 * new points and the other a new replay key.
 */
#include "app/overview/net_worth_piece.h"

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/model/coffer_store.h"
#include "app/reports/net_worth_chart.h"

namespace coffer {

NetWorthPiece::NetWorthPiece(CofferStore& store, Navigator&, QWidget* parent)
    : PieceCard(
          {.title = kit::interfaceText("Net worth, twelve months"), .tone = kit::GlassTone::clear},
          parent),
      store_(store),
      chart_(new NetWorthChart(store.accountsArea().netWorthTrend(),
                               QVariant::fromValue(store.sessionArea().revision()))) {
  chart_->setFillsHeight(true);
  setBody(chart_);
  setAccessibleName(titleLabel()->text());
  // Naming this piece as the context ends the connection when it is destroyed, so a later change
  // cannot reach a chart that is gone.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::netWorthTrend)
      chart_->setPoints(store_.accountsArea().netWorthTrend());
  });
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision)
      chart_->setReplayOn(QVariant::fromValue(store_.sessionArea().revision()));
  });
}

}  // namespace coffer
