// Writing an import plan's selected movements into one account in a single
// database write: the payee of every distinct payee text is settled (linked,
// made, or none), the candidates become categorised transactions under the
// user's rules, they are stored as one statement import with the bank's
// references, and the linked texts are remembered as payee aliases. Either
// all of it is stored or, on any failure, none of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/categories/payee_matcher.h"
#include "core/categories/statement_payees.h"
#include "core/support/uuid.h"
#include "core/support/work_progress.h"
#include "db/access/app_database.h"
#include "services/importexport/import_records.h"
#include "services/importexport/import_sorting.h"

namespace coffer::StatementCommit {

struct Result {
  // The stored import; none when nothing was selected.
  std::optional<Uuid> importID;
  // Transactions written.
  std::int64_t imported = 0;

  friend bool operator==(const Result&, const Result&) = default;
};

// The matcher over the stored payees, aliases and declined suggestions, for
// receipt texts. Throws the first repository error.
PayeeMatcher matcher(const AppDatabase& database);

// Writes the selected candidates into `accountID`. `decisions` are the
// user's, keyed by the proposals' texts; a text without one takes its
// proposal's default. `references` maps a candidate's id to the bank's
// reference of the movement. `chooser` gives the category of a movement
// whose payee has no fitting usual category. Throws the first error of a
// repository or of a transaction's validation, and then nothing is stored.
// The candidates become transactions and go in a part at a time, so a long
// import holds one part's transactions in memory; `progress`, when given,
// counts the selected candidates written.
Result commit(const std::vector<ImportCandidate>& candidates, const Uuid& accountID,
              const AppDatabase& database, const StatementPayeeDecisions& decisions,
              const std::unordered_map<Uuid, std::string>& references,
              const ImportSorting::CategoryChooser& chooser, WorkProgress* progress = nullptr);

}  // namespace coffer::StatementCommit
