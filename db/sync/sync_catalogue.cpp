// The full list of synced record types: the tables of migration v030 and
// those that later migrations gave triggers of their own.
#include "db/schema/sync_catalogue.h"

namespace coffer {

// The list is built on the first call and never altered afterwards, so references to it and the
// pointers that recordType hands out stay valid while the program runs.
const std::vector<SyncCatalogue::RecordType>& SyncCatalogue::recordTypes() {
  static const std::vector<RecordType> types = [] {
    // Covers a type that is one table with no child rows; the key column is "id" unless a second
    // argument names another, as "accountId" does for debtTerms.
    auto plain = [](const char* table, const char* key = "id") {
      return RecordType{table, key, {}};
    };
    // The inner pairs name a child table and the column in it that holds the parent's key. For a
    // sharingGroup, buildPayload therefore also reads the sharingGroupMember rows whose groupId
    // equals the record id.
    return std::vector<RecordType>{
        plain("accountType"),
        plain("category"),
        plain("customCurrency"),
        plain("payee"),
        plain("product"),
        plain("tag"),
        plain("security"),
        plain("account"),
        {"sharingGroup", "id", {{"sharingGroupMember", "groupId"}}},
        plain("scheduledTransaction"),
        plain("rule"),
        plain("savedView"),
        plain("ledgerSetting", "key"),
        plain("exchangeRate"),
        plain("securityPrice"),
        plain("budgetMode"),
        plain("declinedSuggestion"),
        plain("budgetAssignment"),
        plain("categoryTarget"),
        plain("payeeAlias"),
        plain("productAlias"),
        plain("receiptKindAlias"),
        plain("debtTerms", "accountId"),
        plain("taxProfile", "categoryId"),
        {"ledgerTransaction",
         "id",
         {{"entry", "transactionId"},
          {"transactionTag", "transactionId"},
          {"receipt", "transactionId"},
          {"receiptLineItem", "transactionId"},
          {"transactionAttachment", "transactionId"},
          {"categoryCorrection", "transactionId"}}},
        plain("trade"),
        {"reconciliation", "id", {{"reconciliationItem", "reconciliationId"}}},
        {"statementImport", "id", {{"statementImportItem", "importId"}}},
        {"appImport", "id", {{"appImportMade", "importId"}}},
    };
  }();
  return types;
}

// Only main tables are found: "entry" gives nullptr because its rows travel inside a
// ledgerTransaction.
const SyncCatalogue::RecordType* SyncCatalogue::recordType(std::string_view name) {
  for (const auto& type : recordTypes())
    if (type.table == name) return &type;
  return nullptr;
}

}  // namespace coffer
