/*
 * Writes a reconciliation to JSON and reads it back under the same five keys, so a key renamed on
 * one side must be renamed on the other.
 */
#include "core/accounts/reconciliation.h"

#include "core/support/json_support.h"

namespace coffer {

nlohmann::json Reconciliation::toJson() const {
  nlohmann::json j{{"id", id.toJson()},
                   {"accountID", accountID.toJson()},
                   {"statementDate", statementDate.toJson()},
                   {"statementBalance", statementBalance.toJson()}};
  // Without an adjustment the key is left out, not written as null.
  if (adjustmentID) j["adjustmentID"] = adjustmentID->toJson();
  return j;
}

Reconciliation Reconciliation::fromJson(const nlohmann::json& j) {
  return {json::required<Uuid>(j, "id"), json::required<Uuid>(j, "accountID"),
          json::required<CalendarDate>(j, "statementDate"),
          json::required<Money>(j, "statementBalance"), json::optional<Uuid>(j, "adjustmentID")};
}

}  // namespace coffer
