/*
 * Registers the main window's screens in the given registry, one add call per place, after making
 * sure there is a factory for the rates screen.
 */
#include "app/shell/window_place_pages.h"

#include "app/analysis/reports_view.h"
#include "app/banks/banks_view.h"
#include "app/budget/budget_view.h"
#include "app/commitments/commitments_page.h"
#include "app/currencies/rates_view.h"
#include "app/debts/debts_view.h"
#include "app/details/transaction_detail_pane.h"
#include "app/documents/documents_view.h"
#include "app/investments/investments_view.h"
#include "app/ledger/transactions_view.h"
#include "app/lists/categories_page.h"
#include "app/lists/payees_page.h"
#include "app/lists/product_list_view.h"
#include "app/lists/tag_list_view.h"
#include "app/overview/overview_view.h"
#include "app/places/accounts_view.h"
#include "app/rules/rules_list_view.h"
#include "app/sharing/shared_expenses_view.h"
#include "app/taxes/taxes_view.h"

namespace coffer {

void windowPlacePages(PlacePages& pages, PlaceSettings settings, LibraryPlaceScreens screens) {
  // A factory passed by the caller is kept. The default has to be filled in before the next call,
  // because screens is moved away there.
  if (!screens.rates) {
    screens.rates = [](const RatesScreenObjects& objects) -> QWidget* {
      // The store is dereferenced, so it must be set when the screen is built; fetching is handed
      // on as it is. The caller of the factory receives a plain pointer to the new widget.
      return new RatesView(*objects.store, objects.fetching);
    };
  }
  addLibraryPlaces(pages, settings, std::move(screens));
  addBanksPlace(pages);
  addSharingPlace(pages);
  addDocumentsPlace(pages);
  addDebtsPlace(pages);
  addInvestmentsPlace(pages);
  addBudgetPlace(pages);
  addCommitmentsPlace(pages, settings.reminders);
  addLedgerPlace(pages);
  addLedgerDetailPane(pages);
  addCategoriesPlace(pages);
  addPayeesPlace(pages);
  addProductListPlace(pages);
  addTagListPlace(pages);
  addRulesPlace(pages);
  addTaxesPlace(pages);
  addOverviewPlace(pages);
  addReportsPlace(pages);
  addAccountsPlace(pages);
}

}  // namespace coffer
