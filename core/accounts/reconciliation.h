// Reconciliations of an account against a bank statement, their summaries in
// the history, and the error of undoing one.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

struct Reconciliation {
  Uuid id;
  Uuid accountID;
  CalendarDate statementDate;
  Money statementBalance;
  std::optional<Uuid> adjustmentID;

  nlohmann::json toJson() const;
  static Reconciliation fromJson(const nlohmann::json& j);

  friend bool operator==(const Reconciliation&, const Reconciliation&) = default;
};

struct ReconciliationSummary {
  Reconciliation reconciliation;
  // How many transactions it marked reconciled.
  std::int64_t transactions = 0;
  // What the adjustment moved on the account, in the statement's currency.
  std::optional<Money> adjustment;
  // Whether it recorded the transactions it marked and their earlier statuses.
  bool isRecorded = false;
  // Recorded and the latest of its account.
  bool isUndoable = false;

  friend bool operator==(const ReconciliationSummary&, const ReconciliationSummary&) = default;
};

struct ReconciliationErrorCases {
  struct UnknownReconciliation {
    static constexpr const char* description = "unknown reconciliation";
    Uuid id;
    bool operator==(const UnknownReconciliation&) const = default;
  };
  struct NotLatest {
    static constexpr const char* description = "reconciliation is not the latest";
    bool operator==(const NotLatest&) const = default;
  };
  struct NotRecorded {
    static constexpr const char* description = "reconciliation was not recorded";
    bool operator==(const NotRecorded&) const = default;
  };
};

class ReconciliationError final
    : public CaseError<ReconciliationErrorCases::UnknownReconciliation,
                       ReconciliationErrorCases::NotLatest, ReconciliationErrorCases::NotRecorded>,
      public ReconciliationErrorCases {
 public:
  using CaseError::CaseError;
};

}  // namespace coffer
