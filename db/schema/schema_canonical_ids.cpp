// Every stored id in the form the code writes: upper-case hyphenated hex.
// Other writers stored some ids in lower case; this step rewrites them once,
// so every read may compare ids as stored text.
#include <string>

#include "db/schema/schema.h"

namespace coffer::schema {

namespace {

// The columns that hold record ids, in the order they are rewritten. A
// value that is not a UUID's text is left as it is.
struct IdColumn {
  const char* table;
  const char* column;
  bool searchRows = false;  // a full-text table: no unique key, no twins
};

constexpr IdColumn kIdColumns[] = {
    {"account", "id"},
    {"account", "customTypeId"},
    {"account", "type"},  // a custom type is named by its id
    {"accountType", "id"},
    {"appImport", "id"},
    {"appImportMade", "importId"},
    {"appImportMade", "rowId"},
    {"bankAccountLink", "connectionId"},
    {"bankAccountLink", "accountId"},
    {"bankConnection", "id"},
    {"bankConnection", "spendingCategoryId"},
    {"bankReference", "accountId"},
    {"bankReference", "transactionId"},
    {"budgetAssignment", "id"},
    {"budgetAssignment", "categoryId"},
    {"budgetMode", "id"},
    {"category", "id"},
    {"category", "parentId"},
    {"categoryCorrection", "id"},
    {"categoryCorrection", "payeeId"},
    {"categoryCorrection", "categoryId"},
    {"categoryCorrection", "transactionId"},
    {"categoryTarget", "id"},
    {"categoryTarget", "categoryId"},
    {"customCurrency", "id"},
    {"debtTerms", "accountId"},
    {"debtTerms", "interestCategoryId"},
    {"declinedSuggestion", "id"},
    {"exchangeRate", "id"},
    {"ledgerTransaction", "id"},
    {"ledgerTransaction", "payeeId"},
    {"ledgerTransaction", "scheduleId"},
    {"ledgerTransaction", "refundsTransactionId"},
    {"ledgerTransaction", "appImportId"},
    {"entry", "id"},
    {"entry", "transactionId"},
    {"entry", "accountId"},
    {"entry", "categoryId"},
    {"payee", "id"},
    {"payee", "defaultCategoryId"},
    {"payeeAlias", "id"},
    {"payeeAlias", "payeeId"},
    {"product", "id"},
    {"product", "defaultCategoryId"},
    {"productAlias", "id"},
    {"productAlias", "payeeId"},
    {"productAlias", "productId"},
    {"receipt", "id"},
    {"receipt", "transactionId"},
    {"receipt", "accountId"},
    {"receiptKindAlias", "id"},
    {"receiptKindAlias", "payeeId"},
    {"receiptLineItem", "id"},
    {"receiptLineItem", "transactionId"},
    {"receiptLineItem", "productId"},
    {"receiptLineItem", "categoryId"},
    {"receiptLineItem", "receiptId"},
    {"recentSearch", "id"},
    {"reconciliation", "id"},
    {"reconciliation", "accountId"},
    {"reconciliation", "adjustmentId"},
    {"reconciliationItem", "reconciliationId"},
    {"reconciliationItem", "transactionId"},
    {"rule", "id"},
    {"savedView", "id"},
    {"scheduledTransaction", "id"},
    {"security", "id"},
    {"securityPrice", "id"},
    {"securityPrice", "securityId"},
    {"sharingGroup", "id"},
    {"sharingGroupMember", "groupId"},
    {"sharingGroupMember", "personId"},
    {"statementImport", "id"},
    {"statementImport", "accountId"},
    {"statementImportItem", "importId"},
    {"statementImportItem", "transactionId"},
    {"tag", "id"},
    {"taxProfile", "categoryId"},
    {"trade", "id"},
    {"trade", "accountId"},
    {"trade", "securityId"},
    {"trade", "counterAccountId"},
    {"trade", "categoryId"},
    {"trade", "transactionId"},
    {"transactionAttachment", "id"},
    {"transactionAttachment", "transactionId"},
    {"transactionTag", "transactionId"},
    {"transactionTag", "tagId"},
    // The search rows, whose triggers do not follow an id that changes.
    {"transactionSearch", "transactionId", true},
    {"transactionSearchKey", "transactionId"},
    {"receiptLineSearch", "lineId", true},
    {"receiptLineSearch", "transactionId", true},
    {"receiptLineSearchKey", "lineId"},
    // Changes waiting to be sent or applied.
    {"syncOutbox", "recordID"},
    {"syncParked", "recordID"},
};

// The text of a UUID in upper case, for GLOB.
constexpr const char* kUuidPattern =
    "[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]-"
    "[0-9A-F][0-9A-F][0-9A-F][0-9A-F]-[0-9A-F][0-9A-F][0-9A-F][0-9A-F]-"
    "[0-9A-F][0-9A-F][0-9A-F][0-9A-F]-"
    "[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]"
    "[0-9A-F]";

// Whether the column holds a UUID's text with a lower-case letter.
std::string lowerUuid(const std::string& column) {
  return "typeof(" + column + ") = 'text' AND " + column + " GLOB '*[a-f]*' AND upper(" + column +
         ") GLOB '" + kUuidPattern + "'";
}

}  // namespace

// A row whose id, once upper-cased, meets a row already stored under that
// id is the lower-case twin that every read passed over for the canonical
// row: it goes, and what referred to it refers to the canonical row. The
// kept totals' triggers follow each change; the outbox records none of it,
// since every peer rewrites its own copy alike.
void v061_canonicalIds(Connection& db) {
  db.exec(
      "CREATE TEMP TABLE canonicalIdsApplying AS SELECT applying FROM syncControl WHERE id = 1;\n"
      "UPDATE syncControl SET applying = 1 WHERE id = 1;");
  for (const IdColumn& id : kIdColumns) {
    const std::string table = std::string("\"") + id.table + "\"";
    const std::string column = std::string("\"") + id.column + "\"";
    const std::string lower = lowerUuid(column);
    if (id.searchRows) {
      db.exec("UPDATE " + table + " SET " + column + " = upper(" + column + ") WHERE " + lower);
      continue;
    }
    db.exec("UPDATE OR IGNORE " + table + " SET " + column + " = upper(" + column + ") WHERE " +
            lower);
    db.exec("DELETE FROM " + table + " WHERE " + lower);
  }
  // The side totals keep a row at zero when its account's entries leave:
  // the one left under the lower-case id has nothing that refers to it.
  db.exec("DELETE FROM accountSideTotal WHERE " + lowerUuid("accountId") +
          " AND total = 0 AND magnitude = 0 AND odd = 0");
  db.exec(
      "UPDATE syncControl SET applying = (SELECT applying FROM canonicalIdsApplying) WHERE id = "
      "1;\n"
      "DROP TABLE canonicalIdsApplying;");
}

}  // namespace coffer::schema
