// The one confirmation before transactions are deleted: a pending request
// naming them, and the alert a screen shows while its request is set.
// Confirming hands the request back to the screen, which deletes through the
// app model (the undo offer then brings them back for a few seconds);
// cancelling drops it. The transactions screen and the transaction editor
// both use it.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/kit/transaction_row_item.h"
#include "core/support/uuid.h"

class QWidget;

namespace coffer {

namespace kit {
class DestructiveConfirmation;
}

struct DeleteRequest {
  Uuid id;                // new for every request: its identity
  std::vector<Uuid> ids;  // in the caller's order
  // The ledger's current multiple selection (the selection bar); false for
  // one row's menu and for the editor.
  bool fromSelection = false;

  static DeleteRequest make(std::vector<Uuid> ids, bool fromSelection) {
    return {Uuid::random(), std::move(ids), fromSelection};
  }
  friend bool operator==(const DeleteRequest&, const DeleteRequest&) = default;
};

// "Delete this transaction?" for one id, "Delete the selected transactions?"
// for any other number; empty without a request. In the interface language.
std::string deleteConfirmationTitle(const std::optional<DeleteRequest>& request);
// The alert's text: the one transaction being deleted, as "{payee},
// {amount} on {date}." (its amount masked while amounts are hidden), on a
// line before "You can undo it for a few seconds."; that sentence alone
// without a named transaction.
std::string deleteConfirmationMessage(const std::optional<TransactionRowItem>& named = std::nullopt,
                                      bool hidesAmounts = false);

// The alert over `screen` while the bound request is set. Delete calls
// `perform` with the request it was shown for; either button clears the
// binding as the alert goes. A screen calls refresh() after it sets or
// clears its request; a new request replaces the one shown. `find` gives
// the row of a request's one id, which the alert names.
class DeleteConfirmation : public QObject {
  Q_OBJECT

 public:
  using Perform = std::function<void(DeleteRequest)>;
  using Find = std::function<std::optional<TransactionRowItem>(const Uuid&)>;

  DeleteConfirmation(QWidget* screen, kit::Binding<std::optional<DeleteRequest>> request,
                     Perform perform, Find find = {});
  ~DeleteConfirmation() override;

  void refresh();
  // The alert while one is shown.
  kit::DestructiveConfirmation* alert() const;
  const std::optional<DeleteRequest>& shownRequest() const noexcept { return shown_; }

 private:
  void close();
  void finished(bool confirmed);

  QWidget* screen_;
  kit::Binding<std::optional<DeleteRequest>> request_;
  Perform perform_;
  Find find_;
  QPointer<kit::DestructiveConfirmation> alert_;
  std::optional<DeleteRequest> shown_;
};

// Attaches the confirmation to `screen` (it lives as long as the screen).
DeleteConfirmation* deleteConfirmation(QWidget* screen,
                                       kit::Binding<std::optional<DeleteRequest>> request,
                                       DeleteConfirmation::Perform perform,
                                       DeleteConfirmation::Find find = {});

}  // namespace coffer
