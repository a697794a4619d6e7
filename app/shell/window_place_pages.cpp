#include "app/shell/window_place_pages.h"

#include "app/budget/mac_budget.h"
#include "app/investments/investments_view.h"
#include "app/ledger/transactions_view.h"
#include "app/sharing/shared_expenses_view.h"

namespace coffer {

void windowPlacePages(PlacePages& pages, PlaceSettings settings, LibraryPlaceScreens screens) {
  addLibraryPlaces(pages, settings, std::move(screens));
  addSharingPlace(pages);
  addInvestmentsPlace(pages);
  addBudgetPlace(pages);
  addLedgerPlace(pages);
}

}  // namespace coffer
