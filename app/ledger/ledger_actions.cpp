/*
 * Turns menu and selection-bar actions into calls on the store, the navigator or the screen's
 * callbacks. Actions on several rows first reduce a set of ids, which has no list order, to the
 * rows the screen lists, in the order it shows them. The struct keeps no copy of the rows: each
 * call asks the screen again, so it works on the order of that moment.
 */
#include "app/ledger/ledger_actions.h"

#include <unicode/unistr.h>

#include "app/kit/transaction_row.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/support/late_answer.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

const std::vector<TransactionRowItem>& LedgerActions::listed() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<TransactionRowItem> none;
  const std::vector<TransactionRowItem>* rows = orderedRows ? orderedRows() : nullptr;
  return rows != nullptr ? *rows : none;
}

std::vector<Uuid> LedgerActions::listedIDs(const std::set<Uuid>& ids) const {
  // This shortcut covers ids only. listedRows() and bulkPlan() read the held rows, so for a long
  // list they can cover fewer transactions than this does.
  if (listedOrder) return listedOrder(ids);
  std::vector<Uuid> listed;
  if (ids.empty()) return listed;
  std::set<Uuid> taken;
  for (const TransactionRowItem& row : this->listed()) {
    // The insert fails for an id already taken, so a row listed twice counts once, at its first
    // place: rows A, B, A with ids {A, B} give A, B.
    if (ids.contains(row.id) && taken.insert(row.id).second) listed.push_back(row.id);
  }
  return listed;
}

std::vector<TransactionRowItem> LedgerActions::listedRows(const std::set<Uuid>& ids) const {
  std::vector<TransactionRowItem> listed;
  if (ids.empty()) return listed;
  std::set<Uuid> taken;
  for (const TransactionRowItem& row : this->listed()) {
    if (ids.contains(row.id) && taken.insert(row.id).second) listed.push_back(row);
  }
  return listed;
}

BulkCategoryPlan LedgerActions::bulkPlan(const std::set<Uuid>& ids) const {
  return BulkCategoryPlan::of(listed(), store->categories(), store->valuationCategoryIDs(), &ids);
}

void LedgerActions::toggleSelection(const TransactionRowItem& row) const {
  std::set<Uuid> selection = navigator->selection();
  // erase() returns how many ids it removed; 0 means the row was not selected, so it is added.
  if (!selection.erase(row.id)) selection.insert(row.id);
  navigator->setSelection(std::move(selection));
}

QFuture<void> LedgerActions::edit(const Uuid& id) const {
  return deliverTo(navigator, Navigator::editTransaction(id, *store),
                   [shown = navigator](Navigator::DraftPointer draft) {
                     if (draft) shown->setEditorDraft(std::move(draft));
                   });
}

void LedgerActions::duplicate(const Uuid& id) const { store->duplicateTransaction(id); }

void LedgerActions::mark(TransactionStatus status, std::vector<Uuid> ids) const {
  store->markStatus(status, std::move(ids));
}

void LedgerActions::joinListed(const std::set<Uuid>& ids) const {
  std::vector<Uuid> listed = listedIDs(ids);
  // The count is of listed ids, not of those passed in: three selected ids with one still listed
  // open the partner picker. With none listed, `join` gets a request without ids.
  if (listed.size() == 1) {
    if (pickPartner) pickPartner(JoinAnchor{listed.front()});
    return;
  }
  if (join) join(JoinRequest::make(std::move(listed)));
}

const std::vector<TransactionStatus>& offeredStatuses() {
  static const std::vector<TransactionStatus> statuses = {TransactionStatus::pending,
                                                          TransactionStatus::cleared};
  return statuses;
}

std::string statusWord(TransactionStatus status) { return kit::StatusDot::label(status); }

std::string markLabel(TransactionStatus status) {
  std::string lower;
  icu::UnicodeString::fromUTF8(statusWord(status)).toLower(interfaceLocale()).toUTF8String(lower);
  return localizedInAppLanguage("Mark {status}", {{"status", lower}});
}

}  // namespace coffer
