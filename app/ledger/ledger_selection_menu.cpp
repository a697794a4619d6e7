#include "app/ledger/ledger_selection_menu.h"

#include "app/ledger/bulk_category_control.h"
#include "app/navigation/navigator.h"
#include "core/support/interface_texts.h"

namespace coffer {

std::vector<kit::MenuEntry> ledgerSelectionMenu(const LedgerActions& actions,
                                                const std::set<Uuid>& ids) {
  std::vector<kit::MenuEntry> menu;
  menu.push_back(kit::MenuCommand{QString::fromStdString(localizedInAppLanguage("Join")),
                                  "arrow.triangle.merge", [actions, ids] {
                                    if (actions.join)
                                      actions.join(JoinRequest::make(actions.listedIDs(ids)));
                                  }});
  const QPointer<Navigator> navigator(actions.navigator);
  for (kit::MenuEntry& entry : bulkCategoryEntries(
           *actions.store, actions.listedRows(ids),
           [navigator] {
             if (navigator) navigator->clearSelection();
           },
           actions.sheetParent)) {
    menu.push_back(std::move(entry));
  }
  menu.push_back(kit::MenuSeparator{});
  const std::vector<Uuid> all(ids.begin(), ids.end());
  for (TransactionStatus status : offeredStatuses()) {
    menu.push_back(kit::MenuCommand{QString::fromStdString(markLabel(status)), "",
                                    [actions, status, all] { actions.mark(status, all); }});
  }
  menu.push_back(kit::MenuSeparator{});
  menu.push_back(kit::MenuCommand{
      QString::fromStdString(localizedInAppLanguage("Delete")), "", [actions, ids] {
        if (actions.confirmDelete)
          actions.confirmDelete(DeleteRequest::make(actions.listedIDs(ids), true));
      }});
  return menu;
}

}  // namespace coffer
