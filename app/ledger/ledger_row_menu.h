// The context menu of one row of the ledger, handed to the day list as its
// row menu (`LedgerDayList::setMenus`): "View details", "Edit",
// "Duplicate", "Join with another transaction", "Select" or "Deselect",
// the status marks, "Delete". Built afresh at each opening from the
// screen's `LedgerActions`.
//
// A reconciled row offers no status mark: its lock is opened in the editor
// (which asks to mark it confirmed again), not from a list.
#pragma once

#include <vector>

#include "app/kit/popup_menu.h"
#include "app/ledger/ledger_actions.h"

namespace coffer {

std::vector<kit::MenuEntry> ledgerRowMenu(const LedgerActions& actions,
                                          const TransactionRowItem& row);

// The status marks a row offers: pending and cleared without its own
// status; none for a reconciled row.
std::vector<TransactionStatus> rowMarks(const TransactionRowItem& row);

}  // namespace coffer
