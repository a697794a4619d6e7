// The database layer's own error: rows that cannot become model values,
// references to rows that do not exist, and the engine's failures, each
// case chosen by what the caller does next. No engine code or message is
// part of a case; a `detail` holds the engine's message in debug builds
// only, is never compared and is never shown to the user.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

// Which kind of constraint refused a write.
enum class ConstraintKind {
  unique,
  primaryKey,
  // A dangling reference, or a delete that an ON DELETE RESTRICT key refuses.
  foreignKey,
  notNull,
  check,
  other,
};

// The engine's message, kept in debug builds only; never compared.
struct EngineDetail {
  EngineDetail() = default;
  explicit EngineDetail(std::string_view message);
  std::string text;
  bool operator==(const EngineDetail&) const { return true; }
};

struct CofferDBErrorCases {
  struct CorruptRow {
    static constexpr const char* description = "corrupt row";
    std::string table;
    // The row's identifier as stored.
    std::string id;
    std::string field;
    bool operator==(const CorruptRow&) const = default;
  };
  struct NotFound {
    static constexpr const char* description = "row not found";
    std::string table;
    Uuid id;
    bool operator==(const NotFound&) const = default;
  };
#define COFFER_DB_ID_CASE(Name, text)                \
  struct Name {                                      \
    static constexpr const char* description = text; \
    Uuid id;                                         \
    bool operator==(const Name&) const = default;    \
  };
  COFFER_DB_ID_CASE(UnknownAccount, "unknown account")
  COFFER_DB_ID_CASE(UnknownCategory, "unknown category")
  COFFER_DB_ID_CASE(UnknownPayee, "unknown payee")
  COFFER_DB_ID_CASE(UnknownProduct, "unknown product")
  COFFER_DB_ID_CASE(UnknownTransaction, "unknown transaction")
  COFFER_DB_ID_CASE(UnknownAttachment, "unknown attachment")
  COFFER_DB_ID_CASE(CannotReassignToSelf, "cannot reassign to itself")
  COFFER_DB_ID_CASE(TransactionLocked, "transaction is locked")
  COFFER_DB_ID_CASE(AccountHasHistory, "account has history")
  // A category's history may only move to another category of its kind,
  // and never between valuation categories. Carries the replacement.
  COFFER_DB_ID_CASE(UnsuitableReplacement, "unsuitable replacement category")
#undef COFFER_DB_ID_CASE
  struct EmptyPayeeAlias {
    static constexpr const char* description = "empty payee alias";
    bool operator==(const EmptyPayeeAlias&) const = default;
  };

#define COFFER_DB_ENGINE_CASE(Name, text)            \
  struct Name {                                      \
    static constexpr const char* description = text; \
    EngineDetail detail;                             \
    bool operator==(const Name&) const = default;    \
  };
  // Another connection or process holds the file: try again later.
  COFFER_DB_ENGINE_CASE(Busy, "the database is busy")
  // The disk or the file system's quota is full: free some space.
  COFFER_DB_ENGINE_CASE(DiskFull, "not enough disk space")
  COFFER_DB_ENGINE_CASE(OutOfMemory, "out of memory")
  // The file's first page fails its check under the key given.
  COFFER_DB_ENGINE_CASE(WrongKey, "the database does not open with this key")
  // The file opened under its key (or is plain) but is malformed, cut short
  // or fails a page's check.
  COFFER_DB_ENGINE_CASE(Damaged, "the database file is damaged")
  // The file, its folder or the connection does not allow writing.
  COFFER_DB_ENGINE_CASE(ReadOnly, "the database is read-only")
  // The file system refused: an I/O error, a file or folder that cannot be
  // opened or is not allowed.
  COFFER_DB_ENGINE_CASE(StorageFailure, "the database could not be read or written")
  // The engine could not run a statement: the file's schema is not the one
  // it expects (a file of another program), a sum beyond 64 bits, or a fault
  // of the program.
  COFFER_DB_ENGINE_CASE(StatementFailed, "the database could not run a statement")
#undef COFFER_DB_ENGINE_CASE
  // The handle was closed: nothing was read or written.
  struct Closed {
    static constexpr const char* description = "the database was closed";
    bool operator==(const Closed&) const = default;
  };
  // A constraint of the schema refused the write; nothing of it was kept.
  struct Constraint {
    static constexpr const char* description = "a constraint refused the write";
    ConstraintKind kind = ConstraintKind::other;
    EngineDetail detail;
    bool operator==(const Constraint&) const = default;
  };
};

class CofferDBError final
    : public CaseError<
          CofferDBErrorCases::CorruptRow, CofferDBErrorCases::NotFound,
          CofferDBErrorCases::UnknownAccount, CofferDBErrorCases::UnknownCategory,
          CofferDBErrorCases::UnknownPayee, CofferDBErrorCases::UnknownProduct,
          CofferDBErrorCases::UnknownTransaction, CofferDBErrorCases::UnknownAttachment,
          CofferDBErrorCases::CannotReassignToSelf, CofferDBErrorCases::TransactionLocked,
          CofferDBErrorCases::AccountHasHistory, CofferDBErrorCases::EmptyPayeeAlias,
          CofferDBErrorCases::UnsuitableReplacement, CofferDBErrorCases::Busy,
          CofferDBErrorCases::DiskFull, CofferDBErrorCases::OutOfMemory,
          CofferDBErrorCases::WrongKey, CofferDBErrorCases::Damaged, CofferDBErrorCases::ReadOnly,
          CofferDBErrorCases::StorageFailure, CofferDBErrorCases::StatementFailed,
          CofferDBErrorCases::Constraint, CofferDBErrorCases::Closed>,
      public CofferDBErrorCases {
 public:
  using CaseError::CaseError;

  // The kind of constraint refused; none when this is no constraint failure.
  std::optional<ConstraintKind> constraintKind() const noexcept {
    const auto* refused = get<Constraint>();
    return refused ? std::optional(refused->kind) : std::nullopt;
  }
  bool isConstraint(ConstraintKind kind) const noexcept { return constraintKind() == kind; }

  // A failure of the file or the engine rather than of the rows and values
  // read or written: busy, disk full, out of memory, wrong key, damaged,
  // read-only, storage failure. Reading or writing another way mends none of
  // them, so no fallback takes their place.
  bool isOutsideFailure() const noexcept {
    return is<Busy>() || is<DiskFull>() || is<OutOfMemory>() || is<WrongKey>() || is<Damaged>() ||
           is<ReadOnly>() || is<StorageFailure>();
  }
};

// Inside a catch block of a fallback: rethrows the exception in flight when
// it is an outside failure (CofferDBError::isOutsideFailure), else returns.
inline void rethrowOutsideFailure() {
  try {
    throw;
  } catch (const CofferDBError& error) {
    if (error.isOutsideFailure()) throw;
  } catch (...) {
  }
}

}  // namespace coffer
