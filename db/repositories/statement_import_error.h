// The refusals of undoing an import, of a bank statement or of another
// app's ledger.
#pragma once

#include <cstdint>

#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

struct StatementImportErrorCases {
#define COFFER_IMPORT_ID_CASE(Name, text)            \
  struct Name {                                      \
    static constexpr const char* description = text; \
    Uuid id;                                         \
    bool operator==(const Name&) const = default;    \
  };
  COFFER_IMPORT_ID_CASE(Unknown, "unknown import")
  COFFER_IMPORT_ID_CASE(AlreadyUndone, "import already undone")
  COFFER_IMPORT_ID_CASE(NotTheLatest, "not the latest import")
#undef COFFER_IMPORT_ID_CASE
  // That many of the import's transactions are reconciled.
  struct Reconciled {
    static constexpr const char* description = "import has reconciled transactions";
    std::int64_t count = 0;
    bool operator==(const Reconciled&) const = default;
  };
};

class StatementImportError final
    : public CaseError<StatementImportErrorCases::Unknown, StatementImportErrorCases::AlreadyUndone,
                       StatementImportErrorCases::NotTheLatest,
                       StatementImportErrorCases::Reconciled>,
      public StatementImportErrorCases {
 public:
  using CaseError::CaseError;
};

}  // namespace coffer
