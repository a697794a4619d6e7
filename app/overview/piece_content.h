// Whether a panel piece of a kind has anything to show now, from the app
// model and the figures the panel loaded: the panel leaves a piece that has
// not out while it is not being edited (and shows every piece while it is).
// Reads only.
#pragma once

#include "core/reports/panel_figures.h"
#include "core/reports/panel_layout.h"

namespace coffer {

class CofferStore;

bool pieceHasContent(PanelPieceKind kind, const CofferStore& store,
                     const OverviewPanelFigures& figures);

}  // namespace coffer
