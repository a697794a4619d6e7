/*
 * Builds the menu of one row as plain values: rowMarks picks the statuses the row may take, and
 * ledgerRowMenu turns each into a command between the fixed ones. The commands run after this call
 * has returned, so each captures its own copy of the actions and of the id or row it needs.
 */
#include "app/ledger/ledger_row_menu.h"

#include "app/kit/interface_text.h"
#include "app/ledger/ledger_screens_internal.h"
#include "app/navigation/navigator.h"

namespace coffer {

std::vector<TransactionStatus> rowMarks(const TransactionRowItem& row) {
  std::vector<TransactionStatus> marks;
  if (row.status == TransactionStatus::reconciled) return marks;
  for (TransactionStatus status : offeredStatuses()) {
    if (status != row.status) marks.push_back(status);
  }
  return marks;
}

std::vector<kit::MenuEntry> ledgerRowMenu(const LedgerActions& actions,
                                          const TransactionRowItem& row) {
  const Uuid id = row.id;
  std::vector<kit::MenuEntry> menu;
  menu.push_back(kit::MenuCommand{kit::interfaceText("View details"), "", [actions, row] {
                                    actions.navigator->setTransactionDetail(row);
                                  }});
  menu.push_back(
      kit::MenuCommand{kit::interfaceText("Edit"), "pencil", [actions, id] { actions.edit(id); }});
  menu.push_back(kit::MenuCommand{kit::interfaceText("Duplicate"), "",
                                  [actions, id] { actions.duplicate(id); }});
  menu.push_back(
      kit::MenuCommand{kit::interfaceText("Join with another transaction"), "", [actions, id] {
                         // Without a pickPartner the entry is still listed, but choosing it does
                         // nothing.
                         if (actions.pickPartner) actions.pickPartner(JoinAnchor{id});
                       }});
  // Read once, at opening: it picks the title only, and the command calls toggleSelection either
  // way.
  const bool selected = actions.navigator->selection().contains(id);
  menu.push_back(
      kit::MenuCommand{selected ? kit::interfaceText("Deselect") : kit::interfaceText("Select"), "",
                       [actions, row] { actions.toggleSelection(row); }});
  menu.push_back(kit::MenuSeparator{});
  const std::vector<TransactionStatus> marks = rowMarks(row);
  for (TransactionStatus status : marks) {
    menu.push_back(kit::MenuCommand{QString::fromStdString(markLabel(status)), "",
                                    [actions, status, id] { actions.mark(status, {id}); }});
  }
  // With no marks this second separator would stand directly after the first.
  if (!marks.empty()) menu.push_back(kit::MenuSeparator{});
  menu.push_back(kit::MenuCommand{kit::interfaceText("Delete"), "", [actions, id] {
                                    // Asks for this row alone, even when others are selected; the
                                    // selection bar passes its listed ids with true instead.
                                    if (actions.confirmDelete)
                                      actions.confirmDelete(DeleteRequest::make({id}, false));
                                  }});
  return menu;
}

}  // namespace coffer
