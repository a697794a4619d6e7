/*
 * Builds the menu as closures that copy the actions and share one copy of the ids, so they do not
 * lean on the caller's set once the function has returned. Join and Delete ask for the listed ids
 * when they are chosen, while the plan of the category change is made here, as the menu is built.
 */
#include "app/ledger/ledger_selection_menu.h"

#include <memory>

#include "app/kit/interface_text.h"
#include "app/ledger/bulk_category_control.h"
#include "app/navigation/navigator.h"

namespace coffer {

std::vector<kit::MenuEntry> ledgerSelectionMenu(const LedgerActions& actions,
                                                const std::set<Uuid>& ids) {
  std::vector<kit::MenuEntry> menu;
  // Shared by the entries: a large selection is copied once.
  const auto set = std::make_shared<const std::set<Uuid>>(ids);
  menu.push_back(
      kit::MenuCommand{kit::interfaceText("Join"), "arrow.triangle.merge", [actions, set] {
                         if (actions.join) actions.join(JoinRequest::make(actions.listedIDs(*set)));
                       }});
  // The callback may run after the navigator is gone: the guarded pointer is null then and nothing
  // is cleared.
  const QPointer<Navigator> navigator(actions.navigator);
  for (kit::MenuEntry& entry : bulkCategoryEntries(
           *actions.store, actions.bulkPlan(ids),
           [navigator] {
             if (navigator) navigator->clearSelection();
           },
           actions.sheetParent)) {
    menu.push_back(std::move(entry));
  }
  menu.push_back(kit::MenuSeparator{});
  for (TransactionStatus status : offeredStatuses()) {
    menu.push_back(
        kit::MenuCommand{QString::fromStdString(markLabel(status)), "", [actions, status, set] {
                           // The marks get the ids in the set's ascending order, not in list
                           // order.
                           actions.mark(status, std::vector<Uuid>(set->begin(), set->end()));
                         }});
  }
  menu.push_back(kit::MenuSeparator{});
  menu.push_back(kit::MenuCommand{kit::interfaceText("Delete"), "", [actions, set] {
                                    if (actions.confirmDelete)
                                      actions.confirmDelete(
                                          DeleteRequest::make(actions.listedIDs(*set), true));
                                  }});
  return menu;
}

}  // namespace coffer
