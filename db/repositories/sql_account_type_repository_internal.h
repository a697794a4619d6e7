// The reading of account types on a connection that another read or write
// holds. No public header includes it.
#pragma once

#include <vector>

#include "core/accounts/account_type.h"
#include "db/access/connection.h"

namespace coffer::detail {

// By sortOrder, then name; archived types only when asked for. Throws
// CofferDBError CorruptRow("accountType", id, "id") for an unreadable id.
std::vector<AccountTypeDefinition> accountTypes(Connection& db, bool includeArchived);
// Every type, archived ones included.
AccountTypeCatalog accountTypeCatalog(Connection& db);

}  // namespace coffer::detail
