// The app model's write of a statement import, kept out of CofferStore's own
// header: the ticked candidates of a plan go into one account in a single
// write that also makes the payees the user asked for and remembers the
// linked statement texts, so that a failure leaves nothing behind.
#pragma once

#include <QFuture>
#include <optional>
#include <vector>

#include "core/categories/statement_payees.h"
#include "core/support/uuid.h"
#include "services/importexport/import_records.h"
#include "services/importexport/statement_commit.h"

namespace coffer {

class CofferStore;

struct StatementImportWrite {
  // The plan's candidates with their ticks; only ticked ones are written.
  std::vector<ImportCandidate> candidates;
  Uuid accountID;
  // The user's decisions by statement text; a text without one takes its
  // proposal's default.
  StatementPayeeDecisions decisions;
  // The category of a movement whose payee has no fitting usual one.
  Uuid categoryID;
};

// None without a space, or when the write failed (reported through
// writeFailure, nothing stored).
QFuture<std::optional<StatementCommit::Result>> importStatement(CofferStore& store,
                                                                StatementImportWrite write);

}  // namespace coffer
