/*
 * Converts trash records and the data for undoing a merge to JSON and back. Each toJson is paired
 * with a fromJson that reads the same keys, so a key must be changed in both. The undo record
 * leans on the conversion of Moved for its attachments, receipts and lines.
 */
#include "core/ledger/trash.h"

#include "core/support/json_support.h"

namespace coffer {

nlohmann::json TrashedTransaction::toJson() const { return {{"id", id}, {"stamp", stamp}}; }

TrashedTransaction TrashedTransaction::fromJson(const nlohmann::json& j) {
  return {json::required<Uuid>(j, "id"), json::required<std::string>(j, "stamp")};
}

nlohmann::json TransactionMergeUndo::Moved::toJson() const {
  nlohmann::json j = {{"id", id}, {"from", from}};
  // An absent sort order stays distinct from a sort order of 0.
  json::putOptional(j, "sortOrder", sortOrder);
  return j;
}

TransactionMergeUndo::Moved TransactionMergeUndo::Moved::fromJson(const nlohmann::json& j) {
  return {json::required<Uuid>(j, "id"), json::required<Uuid>(j, "from"),
          json::optional<std::int64_t>(j, "sortOrder")};
}

nlohmann::json TransactionMergeUndo::toJson() const {
  return {{"survivor", survivor}, {"survivorTags", survivorTags},
          {"consumed", consumed}, {"attachments", attachments},
          {"receipts", receipts}, {"lines", lines},
          {"stamp", stamp},       {"survivorState", survivorState}};
}

TransactionMergeUndo TransactionMergeUndo::fromJson(const nlohmann::json& j) {
  // Filled by position. Neighbouring lists share a type, so swapping receipts and lines would
  // compile and mix them up.
  return {json::required<LedgerTransaction>(j, "survivor"),
          json::required<std::vector<Uuid>>(j, "survivorTags"),
          json::required<std::vector<Uuid>>(j, "consumed"),
          json::required<std::vector<Moved>>(j, "attachments"),
          json::required<std::vector<Moved>>(j, "receipts"),
          json::required<std::vector<Moved>>(j, "lines"),
          json::required<std::string>(j, "stamp"),
          json::required<std::string>(j, "survivorState")};
}

}  // namespace coffer
