/*
 * Turns each kind of assistant link into calls on the navigator by visiting the link's variant.
 * Kinds that navigate at once close the Ask window first and then move; the others queue a request
 * first and then close it. The store is only read, to find the row of a linked transaction.
 */
#include "app/navigation/assistant_links.h"

#include <algorithm>

#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"

namespace coffer {

namespace {

struct AssistantLinkFollowing {
  Navigator& navigator;
  const CofferStore& store;

  void operator()(const AssistantLink::Movements& link) const {
    navigator.setShowingAssistant(false);
    navigator.showTransactions(link.filter);
  }
  void operator()(const AssistantLink::Movement& link) const {
    navigator.setShowingAssistant(false);
    navigator.show(Destination::transactions);
    const auto& rows = store.allRows();
    auto found = std::find_if(rows.begin(), rows.end(), [&](const TransactionRowItem& row) {
      return row.id == link.transactionID;
    });
    // Set after show, which closes an open detail when the place changes. A transaction that is
    // not among the rows sets no detail, and the window just shows the list.
    if (found != rows.end()) navigator.setTransactionDetail(*found);
  }
  void operator()(const AssistantLink::Accounts&) const {
    navigator.setShowingAssistant(false);
    navigator.show(Destination::accounts);
  }
  void operator()(const AssistantLink::Budget&) const {
    navigator.setShowingAssistant(false);
    navigator.show(Destination::budget);
  }
  void operator()(const AssistantLink::Commitments&) const {
    // Queued before the window closes, so that whatever reacts to the closing already finds the
    // request waiting.
    navigator.queueNext(Navigator::PlaceRequest{Destination::commitments});
    navigator.setShowingAssistant(false);
  }
  void operator()(const AssistantLink::Product& link) const {
    navigator.queueNext(Navigator::SheetRequest{CategorySheet::product(link.productID)});
    navigator.setShowingAssistant(false);
  }
  void operator()(const AssistantLink::Place& link) const {
    if (link.place == Destination::settings) {
      navigator.queueNext(Navigator::SettingsRequest{});
    } else {
      navigator.queueNext(Navigator::PlaceRequest{link.place});
    }
    navigator.setShowingAssistant(false);
  }
};

}  // namespace

void followAssistantLink(Navigator& navigator, const CofferStore& store,
                         const AssistantLink& link) {
  std::visit(AssistantLinkFollowing{navigator, store}, link.value);
}

}  // namespace coffer
