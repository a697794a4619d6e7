/*
 * Reads and writes the rows of accountType, each public method as a single read or write on the
 * database's writer. The detail functions take a connection that is already open, so upsertAccount
 * can check an account's custom type inside its own write; the public reads only wrap them. Saving
 * and deleting look at the stored rows first and act on what they find within the same write.
 */
#include "db/repositories/sql_account_type_repository.h"

#include <chrono>
#include <string>

#include "core/dates/timestamp.h"
#include "core/support/unicode_text.h"
#include "db/records/account_record.h"
#include "db/records/row_reader.h"
#include "db/repositories/sql_account_type_repository_internal.h"

namespace coffer {

namespace {

constexpr const char* kAllTypes =
    "SELECT id, name, symbolName, colorIndex, isLiability, isBudgetable, sortOrder, isArchived, "
    "createdAt, updatedAt FROM accountType ORDER BY sortOrder, name";
constexpr const char* kLiveTypes =
    "SELECT id, name, symbolName, colorIndex, isLiability, isBudgetable, sortOrder, isArchived, "
    "createdAt, updatedAt FROM accountType WHERE isArchived = 0 ORDER BY sortOrder, name";
constexpr const char* kAccountsNamingType = "SELECT COUNT(*) FROM account WHERE customTypeId = ?";
constexpr const char* kDeleteType = "DELETE FROM accountType WHERE id = ?";

}  // namespace

std::vector<AccountTypeDefinition> detail::accountTypes(Connection& db, bool includeArchived) {
  std::vector<AccountTypeDefinition> definitions;
  Statement rows = db.prepare(includeArchived ? kAllTypes : kLiveTypes);
  while (rows.step()) definitions.push_back(AccountTypeRecord::fromRow(rows).toModel());
  return definitions;
}

AccountTypeCatalog detail::accountTypeCatalog(Connection& db) {
  // Archived types must stay in: upsertAccount refuses a custom type this catalog lacks, so an
  // account of an archived type could no longer be saved.
  return AccountTypeCatalog(accountTypes(db, true));
}

std::vector<AccountTypeDefinition> SqlAccountTypeRepository::types(bool includeArchived) {
  return database_.writer().read(
      [&](Connection& db) { return detail::accountTypes(db, includeArchived); });
}

AccountTypeCatalog SqlAccountTypeRepository::catalog() {
  return database_.writer().read([](Connection& db) { return detail::accountTypeCatalog(db); });
}

void SqlAccountTypeRepository::save(const AccountTypeDefinition& definition) {
  // Runs before the write opens, so a refused definition never starts one.
  definition.validate();
  database_.writer().write([&](Connection& db) {
    AccountTypeRecord record = AccountTypeRecord::fromDefinition(definition, timestampNow());
    record.name = std::string(text::trimmed(definition.name));
    // For a new identifier nothing is found and the record keeps the createdAt it was built with.
    if (auto stored = AccountTypeRecord::fetchOne(db, record.id))
      record.createdAt = stored->createdAt;
    record.updatedAt = toStoredPrecision(timestampNow());
    record.save(db);
  });
}

void SqlAccountTypeRepository::deleteType(const Uuid& typeID) {
  std::string id = typeID.uuidString();
  database_.writer().write([&](Connection& db) {
    // Counted in the same write as the delete, so no account can take the type in between. With
    // two accounts naming it, this throws TypeInUse with 2 and the delete is not reached.
    Statement count = db.prepare(kAccountsNamingType);
    count.bind(1, id);
    std::int64_t accounts = count.step() ? count.int64(0) : 0;
    if (accounts > 0) throw AccountTypeError(AccountTypeError::TypeInUse{accounts});
    db.prepare(kDeleteType).bind(1, id).run();
  });
}

}  // namespace coffer
