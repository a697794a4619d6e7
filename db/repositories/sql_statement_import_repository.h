// Bank-statement imports kept as units: each recorded import remembers its
// transactions, so the latest one can be shown with its counts and taken
// back whole.
//
// An import can be undone while its undoneAt is NULL and at least one of its
// transactions is neither trashed nor merged away. The latest undoable import
// is the one of those created last, ties going to the row inserted last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dates/timestamp.h"
#include "core/ledger/ledger_transaction.h"
#include "core/support/error.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

// One recorded import as the undo section shows it.
struct StatementImport {
  Uuid id;
  Uuid accountID;
  // createdAt of its row.
  Timestamp importedAt;
  // Its transactions that are neither trashed nor merged away.
  std::int64_t movementCount = 0;
  // Those of them that are reconciled.
  std::int64_t reconciledCount = 0;

  friend bool operator==(const StatementImport&, const StatementImport&) = default;
};

struct StatementImportErrorCases {
#define COFFER_IMPORT_ID_CASE(Name, text)            \
  struct Name {                                      \
    static constexpr const char* description = text; \
    Uuid id;                                         \
    bool operator==(const Name&) const = default;    \
  };
  COFFER_IMPORT_ID_CASE(Unknown, "unknown statement import")
  COFFER_IMPORT_ID_CASE(AlreadyUndone, "statement import already undone")
  COFFER_IMPORT_ID_CASE(NotTheLatest, "not the latest statement import")
#undef COFFER_IMPORT_ID_CASE
  // That many of the import's transactions are reconciled.
  struct Reconciled {
    static constexpr const char* description = "statement import has reconciled transactions";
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

class SqlStatementImportRepository {
 public:
  explicit SqlStatementImportRepository(AppDatabase database) : database(std::move(database)) {}

  // Validates every transaction first (the first failure is thrown, nothing
  // written). Then, in one write, the import row (a new random id, the
  // account, `now` as createdAt and updatedAt) and, per transaction in list
  // order: the transaction through LedgerWrites::upsert, its
  // item, its tags by name when the map has a non-empty list for it, and its
  // bank reference on the import's account when the map has one. Any failure
  // rolls the whole import back: a transaction the save refuses, an unknown
  // account, a reference the account already holds. The new import's id.
  Uuid recordImport(const std::vector<LedgerTransaction>& transactions,
                    const std::unordered_map<Uuid, std::vector<std::string>>& tagNames,
                    const std::unordered_map<Uuid, std::string>& bankReferences,
                    const Uuid& accountID, Timestamp now);
  // The same inside the caller's write, which any failure leaves to the
  // caller to roll back.
  static Uuid recordImport(Connection& db, const std::vector<LedgerTransaction>& transactions,
                           const std::unordered_map<Uuid, std::vector<std::string>>& tagNames,
                           const std::unordered_map<Uuid, std::string>& bankReferences,
                           const Uuid& accountID, Timestamp now);

  // An import too long to hold whole, written part by part inside the
  // caller's write: the import row at once, then each part as recordImport
  // writes a list (every transaction of the part validated first), the
  // derived rows' insert triggers set aside over the parts of a long import
  // and back in place by finish(). `expected` is about how many
  // transactions the parts hold. A failure leaves the caller's write to
  // roll back, which takes the parts written with it.
  class Writer {
   public:
    Writer(Connection& db, const Uuid& accountID, Timestamp now, std::size_t expected);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();

    const Uuid& importID() const;
    void add(const std::vector<LedgerTransaction>& transactions,
             const std::unordered_map<Uuid, std::vector<std::string>>& tagNames,
             const std::unordered_map<Uuid, std::string>& bankReferences);
    // The import's id; the writer adds nothing after it.
    Uuid finish();

   private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
  };

  // The latest undoable import with its counts; none when there is none. An
  // accountId that is not a UUID fails the read with CofferDBError
  // CorruptRow("statementImport", id, "accountId").
  std::optional<StatementImport> latestImport();

  // In one write, the first that applies: StatementImportError Unknown (no
  // such import), AlreadyUndone, NotTheLatest (another import, or none, is
  // the latest undoable one), Reconciled (with the count). Otherwise deletes
  // for good the import's transactions that are neither trashed nor merged
  // away (trashed ones stay in the trash) and carry no attachment or receipt
  // (those stay in the ledger), stamps undoneAt and gives the number of
  // transactions deleted.
  std::int64_t undoImport(const Uuid& importID);

 private:
  AppDatabase database;
};

}  // namespace coffer

template <>
struct std::hash<coffer::StatementImport> {
  std::size_t operator()(const coffer::StatementImport& s) const noexcept {
    return coffer::hashing::of(s.id, s.accountID, s.importedAt.time_since_epoch().count(),
                               s.movementCount, s.reconciledCount);
  }
};
