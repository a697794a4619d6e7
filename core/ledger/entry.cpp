/*
 * Converts ledger entries and transaction statuses to JSON and back. A status is written as its
 * text and looked up among the listed cases when read.
 */
#include "core/ledger/entry.h"

#include "core/support/closed_set.h"
#include "core/support/json_support.h"

namespace coffer {

nlohmann::json Entry::toJson() const {
  nlohmann::json j = {{"id", id}, {"accountID", accountID}, {"amount", amount}};
  json::putOptional(j, "categoryID", categoryID);
  return j;
}

Entry Entry::fromJson(const nlohmann::json& j) {
  // Values are matched to fields by position, so this order must follow the declaration in Entry;
  // two swapped identifiers would still compile.
  return {json::required<Uuid>(j, "id"), json::required<Uuid>(j, "accountID"),
          json::optional<Uuid>(j, "categoryID"), json::required<Money>(j, "amount")};
}

std::string_view toText(TransactionStatus status) {
  switch (status) {
    case TransactionStatus::pending:
      return "pending";
    case TransactionStatus::cleared:
      return "cleared";
    case TransactionStatus::reconciled:
      return "reconciled";
  }
  // Reached only by a value outside the enumeration, which gives empty text.
  return {};
}

std::optional<TransactionStatus> transactionStatusFromText(std::string_view text) {
  return caseFromText<TransactionStatus>(transactionStatusAllCases, text);
}

bool isCleared(TransactionStatus status) { return status != TransactionStatus::pending; }

void to_json(nlohmann::json& j, TransactionStatus status) { j = std::string(toText(status)); }

void from_json(const nlohmann::json& j, TransactionStatus& status) {
  auto decoded = transactionStatusFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown transaction status");
  // Assigned only after the lookup succeeds, so a failed decode leaves the caller's status
  // unchanged.
  status = *decoded;
}

}  // namespace coffer
