#include <optional>
#include <utility>

#include "app/model/coffer_store_internal.h"
#include "app/model/statement_import_writes.h"

namespace coffer {

QFuture<std::optional<StatementCommit::Result>> importStatement(CofferStore& store,
                                                                StatementImportWrite write) {
  if (!store.environment()) return store_internal::ready(std::optional<StatementCommit::Result>());
  return store_internal::reportedOrNone(
      store, [database = store.environment()->database, write = std::move(write)] {
        const Uuid category = write.categoryID;
        // A statement file carries no bank references the ledger keeps.
        return StatementCommit::commit(
            write.plan->candidates, write.accountID, database, write.decisions, {},
            [category](const ImportCandidate&) { return category; }, write.progress.get());
      });
}

}  // namespace coffer
