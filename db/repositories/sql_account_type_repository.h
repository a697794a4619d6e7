// The user's custom account types, stored in table accountType.
#pragma once

#include <vector>

#include "core/accounts/account_type.h"
#include "core/repositories/account_repository.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlAccountTypeRepository final : public AccountTypeRepository {
 public:
  explicit SqlAccountTypeRepository(AppDatabase database) : database_(std::move(database)) {}

  // By sortOrder, then name; archived types only when asked for. Throws
  // CofferDBError CorruptRow("accountType", id, "id") for an unreadable id.
  std::vector<AccountTypeDefinition> types(bool includeArchived) override;
  // Every type, archived ones included, so accounts of an archived type keep
  // their liability and budget flags.
  AccountTypeCatalog catalog() override;
  // Validated first (AccountTypeError); the name is stored trimmed and a
  // stored row keeps its createdAt.
  void save(const AccountTypeDefinition& definition) override;
  // Refused with AccountTypeError TypeInUse while any account row names the
  // type, archived and soft-deleted ones included. No row is no error.
  void deleteType(const Uuid& typeID) override;

 private:
  AppDatabase database_;
};

}  // namespace coffer
