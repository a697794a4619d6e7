// The context menu of several selected rows, handed to the day list as its
// menu for several (`LedgerDayList::setMenus`): "Join", the category change
// (`bulkCategoryEntries`), a mark for each offered status, "Delete". Join,
// the category change and Delete take the listed ids of the set, in list
// order; the marks take the whole set and leave the selection as it is.
#pragma once

#include <set>
#include <vector>

#include "app/kit/popup_menu.h"
#include "app/ledger/ledger_actions.h"

namespace coffer {

std::vector<kit::MenuEntry> ledgerSelectionMenu(const LedgerActions& actions,
                                                const std::set<Uuid>& ids);

}  // namespace coffer
