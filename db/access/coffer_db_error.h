// The database layer's own error: rows that cannot become model values and
// references to rows that do not exist.
#pragma once

#include <string>

#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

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
};

class CofferDBError final
    : public CaseError<
          CofferDBErrorCases::CorruptRow, CofferDBErrorCases::NotFound,
          CofferDBErrorCases::UnknownAccount, CofferDBErrorCases::UnknownCategory,
          CofferDBErrorCases::UnknownPayee, CofferDBErrorCases::UnknownProduct,
          CofferDBErrorCases::UnknownTransaction, CofferDBErrorCases::UnknownAttachment,
          CofferDBErrorCases::CannotReassignToSelf, CofferDBErrorCases::TransactionLocked,
          CofferDBErrorCases::AccountHasHistory, CofferDBErrorCases::EmptyPayeeAlias,
          CofferDBErrorCases::UnsuitableReplacement>,
      public CofferDBErrorCases {
 public:
  using CaseError::CaseError;
};

}  // namespace coffer
