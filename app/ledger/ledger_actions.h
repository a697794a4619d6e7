// What the transactions screen hands its row menu, its menu of several rows
// and its selection bar: the app model, the navigator, the rows it lists in
// their current order, and the three pieces of its own state the actions
// set (the partner picker's anchor, the join sheet's request, the delete
// confirmation's request). The screen wires it once:
//
//   LedgerActions actions{&store, &navigator,
//                         [this] { return &orderedRows(); },
//                         [this](JoinAnchor a) { joinAnchor = a; showPicker(); },
//                         [this](JoinRequest r) { joining = r; showJoin(); },
//                         [this](DeleteRequest r) { deleting = r; confirmation->refresh(); },
//                         this};
//   dayList->setMenus([actions](const TransactionRowItem& row) { return ledgerRowMenu(actions,
//   row); },
//                     [actions](const std::set<Uuid>& ids) { return ledgerSelectionMenu(actions,
//                     ids); });
//
// Every action either calls one of those, changes the navigator, or starts
// one app-model operation and returns before it ends; none reloads the list
// (the app model's reload after each commit does).
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/kit/destructive_confirmation.h"  // the alert the request is confirmed in
#include "app/ledger/bulk_category_control.h"
#include "app/ledger/delete_confirmation.h"
#include "app/model/transaction_row_item.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;
class Navigator;

// The transactions of the join sheet, in the list's order; a new id for
// every request.
struct JoinRequest {
  Uuid id;
  std::vector<Uuid> ids;

  static JoinRequest make(std::vector<Uuid> ids) { return {Uuid::random(), std::move(ids)}; }
  friend bool operator==(const JoinRequest&, const JoinRequest&) = default;
};

// The one transaction a join partner is picked for.
struct JoinAnchor {
  Uuid id;
  friend bool operator==(const JoinAnchor&, const JoinAnchor&) = default;
};

struct LedgerActions {
  CofferStore* store = nullptr;
  Navigator* navigator = nullptr;
  // The screen's loaded rows in its current order (none loaded: empty or
  // null), kept by the screen at least until the next call. A pointer, so a
  // callable that gives a copy does not compile (a reference would dangle).
  std::function<const std::vector<TransactionRowItem>*()> orderedRows;
  // Of a set of ids, those the screen lists, in its order; when given, it
  // answers for rows that are listed but not held (a long list's).
  std::function<std::vector<Uuid>(const std::set<Uuid>&)> listedOrder;

  // The rows `orderedRows` gives; empty without any.
  const std::vector<TransactionRowItem>& listed() const;
  std::function<void(JoinAnchor)> pickPartner;
  std::function<void(JoinRequest)> join;
  std::function<void(DeleteRequest)> confirmDelete;
  // The widget the category browser opens over (its window).
  QPointer<QWidget> sheetParent;

  // Of `ids`, the listed ones in list order; ids not among the rows are
  // dropped.
  std::vector<Uuid> listedIDs(const std::set<Uuid>& ids) const;
  std::vector<TransactionRowItem> listedRows(const std::set<Uuid>& ids) const;
  // What a category change of the listed rows of `ids` would do.
  BulkCategoryPlan bulkPlan(const std::set<Uuid>& ids) const;

  // Puts the row's id into the selection or takes it out, in one write.
  void toggleSelection(const TransactionRowItem& row) const;
  // Opens the editor on the saved transaction once its draft is made;
  // nothing when it cannot be loaded. Done once the editor has opened or not.
  QFuture<void> edit(const Uuid& id) const;
  void duplicate(const Uuid& id) const;
  // Starts marking the transactions in the given order.
  void mark(TransactionStatus status, std::vector<Uuid> ids) const;
  // Join the listed ids: one picks a partner, any other count joins them.
  void joinListed(const std::set<Uuid>& ids) const;
};

// The statuses a menu or the bar offers, in order: pending, then cleared.
// None marks a transaction reconciled.
const std::vector<TransactionStatus>& offeredStatuses();
// "Pending", "Confirmed", "Reconciled" in the interface language.
std::string statusWord(TransactionStatus status);
// "Mark pending", "Mark confirmed": the word translated, then lower-cased.
std::string markLabel(TransactionStatus status);

}  // namespace coffer
