// Reconciliations of accounts against bank statements in a space's
// database: recording one locks the ticked transactions (status reconciled)
// and remembers the status each had; undoing the latest gives it back.
//
// Each operation is one read or one write; a refused write changes nothing.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/accounts/reconciliation.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/repositories/reconciliation_repository.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

class SqlReconciliationRepository final : public ReconciliationRepository {
 public:
  explicit SqlReconciliationRepository(AppDatabase database) : database(std::move(database)) {}

  // Newest statement date first, then most recently created, then higher
  // id. CofferDBError CorruptRow for a row that does not read.
  std::vector<Reconciliation> reconciliations(const Uuid& accountID) override;
  // In the order of reconciliations(), each with the number of transactions
  // it locked and what its adjustment moved on the account's own side.
  std::vector<ReconciliationSummary> summaries(const Uuid& accountID) override;
  // Undoes the account's latest reconciliation as undo() does;
  // ReconciliationError NotLatest when the account has none.
  void undoLatest(const Uuid& accountID) override;
  // Stores `reconciliation` as record() stores a new one; the adjustment's
  // id, or none, is the adjustmentID stored.
  void reconcile(const Reconciliation& reconciliation, const std::vector<Uuid>& transactionIDs,
                 const std::optional<LedgerTransaction>& adjustment) override;
  // Whatever the present status; an unknown id changes nothing.
  void markCleared(const Uuid& transactionID) override;
  std::unordered_map<Uuid, CalendarDate> latestStatementDates() override;

  // Refused, in this order and before any change, with ReconciliationError
  // UnknownReconciliation, NotLatest (it is not the account's last recorded
  // one) and NotRecorded (stored before locked transactions were
  // remembered). Each locked transaction still reconciled gets its earlier
  // status back; the adjustment transaction is deleted outright.
  void undo(const Uuid& reconciliationID) override;
  // A new reconciliation. The adjustment is validated first (LedgerError);
  // in the write the account must have a row (CofferDBError
  // UnknownAccount), the adjustment is stored as the transaction save
  // stores it (its accounts and currencies checked first), and of the
  // listed transactions those live ones with an entry on the account are
  // locked, each once. The adjustment keeps its own status.
  Reconciliation record(const Uuid& accountID, const CalendarDate& statementDate,
                        const Money& statementBalance, const std::vector<Uuid>& transactionIDs,
                        const std::optional<LedgerTransaction>& adjustment);

  // Inside the caller's access: the id text of the account's most recently
  // created reconciliation, whatever its statement date.
  static std::optional<std::string> latestID(Connection& db, const Uuid& accountID);

 private:
  AppDatabase database;
};

}  // namespace coffer
