// The app model's write of a statement import, kept out of CofferStore's own
// header: the ticked candidates of a plan go into one account in a single
// write that also makes the payees the user asked for and remembers the
// linked statement texts, so that a failure leaves nothing behind.
#pragma once

#include <QFuture>
#include <memory>
#include <optional>
#include <vector>

#include "core/categories/statement_payees.h"
#include "core/support/uuid.h"
#include "core/support/work_progress.h"
#include "services/importexport/import_records.h"
#include "services/importexport/statement_commit.h"

namespace coffer {

class CofferStore;

struct StatementImportWrite {
  // The plan with its ticks as the import starts; only ticked candidates
  // are written.
  std::shared_ptr<const ImportPlan> plan;
  Uuid accountID;
  // The user's decisions by statement text; a text without one takes its
  // proposal's default.
  StatementPayeeDecisions decisions;
  // The category of a movement whose payee has no fitting usual one.
  Uuid categoryID;
  // Counts the candidates written while the write runs; may be null.
  std::shared_ptr<WorkProgress> progress;
};

// None without a space, or when the write failed (reported through
// writeFailure, nothing stored).
QFuture<std::optional<StatementCommit::Result>> importStatement(CofferStore& store,
                                                                StatementImportWrite write);

}  // namespace coffer
