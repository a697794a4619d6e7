// Stored reconciliations.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "core/accounts/reconciliation.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/support/uuid.h"

namespace coffer {

class ReconciliationRepository {
 public:
  virtual ~ReconciliationRepository() = default;

  // Newest statement date first, then newest created.
  virtual std::vector<Reconciliation> reconciliations(const Uuid& accountID) = 0;
  virtual std::vector<ReconciliationSummary> summaries(const Uuid& accountID) = 0;
  // Throws ReconciliationError; restores the earlier statuses and deletes the
  // adjustment transaction.
  virtual void undoLatest(const Uuid& accountID) = 0;
  // The same for one reconciliation, refused unless it is its account's
  // latest recorded one (ReconciliationError).
  virtual void undo(const Uuid& reconciliationID) = 0;
  // Stores the reconciliation with each transaction's earlier status and
  // marks the transactions reconciled, with the adjustment when there is one.
  virtual void reconcile(const Reconciliation& reconciliation,
                         const std::vector<Uuid>& transactionIDs,
                         const std::optional<LedgerTransaction>& adjustment) = 0;
  virtual void markCleared(const Uuid& transactionID) = 0;
  // Per account with at least one reconciliation, its latest statement
  // date, in one read.
  virtual std::unordered_map<Uuid, CalendarDate> latestStatementDates() = 0;
};

}  // namespace coffer
