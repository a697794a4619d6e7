/*
 * Turns the counts of what deleting or moving an account does into JSON and back, and answers two
 * small questions about such records. Each toJson and its fromJson share their key strings, so a
 * key renamed in one must be renamed in the other or a written record no longer reads back.
 * Nothing here touches storage; the functions work only on the values they are given.
 */
#include "core/repositories/usage_records.h"

#include "core/support/json_support.h"

namespace coffer {

// reconciledAffected takes no part: an impact with reconciledAffected 2 and the six tested counts
// at 0 still counts as empty.
bool AccountDeletionImpact::isEmpty() const {
  return transactionsRemoved == 0 && transactionsTrimmed == 0 && attachmentsRemoved == 0 &&
         reconciliationsRemoved == 0 && schedulesRemoved == 0 && rulesRemoved == 0;
}

nlohmann::json AccountDeletionImpact::toJson() const {
  return {{"accountID", accountID},
          {"transactionsRemoved", transactionsRemoved},
          {"transactionsTrimmed", transactionsTrimmed},
          {"reconciledAffected", reconciledAffected},
          {"attachmentsRemoved", attachmentsRemoved},
          {"reconciliationsRemoved", reconciliationsRemoved},
          {"schedulesRemoved", schedulesRemoved},
          {"rulesRemoved", rulesRemoved}};
}

// Every key toJson writes is asked for through json::required, so a field added to one side needs
// its counterpart here.
AccountDeletionImpact AccountDeletionImpact::fromJson(const nlohmann::json& j) {
  AccountDeletionImpact impact;
  impact.accountID = json::required<Uuid>(j, "accountID");
  impact.transactionsRemoved = json::required<std::int64_t>(j, "transactionsRemoved");
  impact.transactionsTrimmed = json::required<std::int64_t>(j, "transactionsTrimmed");
  impact.reconciledAffected = json::required<std::int64_t>(j, "reconciledAffected");
  impact.attachmentsRemoved = json::required<std::int64_t>(j, "attachmentsRemoved");
  impact.reconciliationsRemoved = json::required<std::int64_t>(j, "reconciliationsRemoved");
  impact.schedulesRemoved = json::required<std::int64_t>(j, "schedulesRemoved");
  impact.rulesRemoved = json::required<std::int64_t>(j, "rulesRemoved");
  return impact;
}

nlohmann::json AccountMoveSummary::toJson() const {
  return {{"movedTransactions", movedTransactions},
          {"removedTransfers", removedTransfers},
          {"movedSchedules", movedSchedules},
          {"removedSchedules", removedSchedules},
          {"movedRules", movedRules}};
}

AccountMoveSummary AccountMoveSummary::fromJson(const nlohmann::json& j) {
  AccountMoveSummary summary;
  summary.movedTransactions = json::required<std::int64_t>(j, "movedTransactions");
  summary.removedTransfers = json::required<std::int64_t>(j, "removedTransfers");
  summary.movedSchedules = json::required<std::int64_t>(j, "movedSchedules");
  summary.removedSchedules = json::required<std::int64_t>(j, "removedSchedules");
  summary.movedRules = json::required<std::int64_t>(j, "movedRules");
  return summary;
}

// One shared instance, built on the first call and kept until the program ends, so callers may
// hold the reference without owning it.
const RecentlyUsed& RecentlyUsed::empty() {
  static const RecentlyUsed none;
  return none;
}

// Hands the refusal back as a value instead of throwing. Only equal identifiers are refused;
// whether either account exists is not looked at.
std::optional<AccountMoveError> accountMoveRefusal(const Uuid& source, const Uuid& destination) {
  if (source == destination) return AccountMoveError(AccountMoveError::SameAccount{source});
  return std::nullopt;
}

}  // namespace coffer
