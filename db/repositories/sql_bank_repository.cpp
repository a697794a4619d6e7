/*
 * Keeps bank connections, their links from bank accounts to ledger accounts, and the application
 * id, and reads back which transactions came in under which bank reference. Saving and the changes
 * to links or spending category all pass through saveInside, which reads the stored connection,
 * fills in missing mappings where asked, has the links checked and then replaces the whole set of
 * links. The checks come before the first statement that writes, and the helpers work on the
 * caller's connection, so one save stays inside one write. Ids are looked up in canonical text but
 * written back in the spelling their rows already hold.
 */
#include "db/repositories/sql_bank_repository.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>

#include "core/money/currency_code.h"
#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/records/bank_records.h"
#include "db/repositories/sql_transaction_repository_internal.h"

namespace coffer {

namespace {

constexpr const char* kApplicationID = "SELECT applicationId FROM bankApplication WHERE id = 1";
// The fixed id 1 keeps the table to a single row: a later call takes the conflict branch, which
// renews applicationId and updatedAt and leaves createdAt as first written.
constexpr const char* kSetApplicationID =
    "INSERT INTO bankApplication (id, applicationId, createdAt, updatedAt) VALUES (1, ?1, ?2, ?2)\n"
    "ON CONFLICT (id) DO UPDATE SET applicationId = excluded.applicationId,\n"
    "    updatedAt = excluded.updatedAt";
constexpr const char* kDeleteConnections = "DELETE FROM bankConnection";
constexpr const char* kDeleteApplication = "DELETE FROM bankApplication";
constexpr const char* kConnectionWhere = " WHERE id = ?1";
// rowid settles the order of connections created at the same stored time.
constexpr const char* kConnectionsOrder = " ORDER BY createdAt, rowid";
// saveInside gives all links of a connection the same createdAt, so in practice bankAccountId sets
// the order. Links therefore read back sorted by bank account, not in the order the caller passed
// them.
constexpr const char* kLinks =
    "SELECT bankAccountId, name, currency, numberEnding, accountId FROM bankAccountLink\n"
    "WHERE connectionId = ? ORDER BY createdAt, bankAccountId";
constexpr const char* kAccount = "SELECT id, currency FROM account WHERE id = ?1";
constexpr const char* kCategoryText = "SELECT id FROM category WHERE id = ?1";
// Links of the connection being saved are left out by the second condition. They are still in the
// table while the checks run, and without it an unchanged mapping would count as a link elsewhere.
constexpr const char* kLinkedElsewhere =
    "SELECT EXISTS (SELECT 1 FROM bankAccountLink WHERE accountId = ?1\n"
    "    AND connectionId <> ?2)";
constexpr const char* kDeleteLinks = "DELETE FROM bankAccountLink WHERE connectionId = ?";
constexpr const char* kInsertLink =
    "INSERT INTO bankAccountLink (connectionId, bankAccountId, name, currency, numberEnding,\n"
    "    accountId, createdAt, updatedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)";
constexpr const char* kMarkRead =
    "UPDATE bankConnection SET lastReadAt = ?1, updatedAt = ?1 WHERE id = ?2";
constexpr const char* kDeleteConnection = "DELETE FROM bankConnection WHERE id = ?";
constexpr const char* kReferences = "SELECT reference FROM bankReference WHERE accountId = ?";
// Takes the account's own entries without a category, so a transaction with two such entries gives
// two rows. The order puts the rows of one reference and transaction next to each other, which
// referencedMovements needs to add them up in one pass. Nothing filters on deletedAt, so trashed
// transactions are included.
constexpr const char* kReferencedMovements =
    "SELECT r.reference, r.transactionId, t.date, e.amountMinor, e.currency\n"
    "FROM bankReference r JOIN ledgerTransaction t ON t.id = r.transactionId\n"
    "JOIN entry e ON e.transactionId = r.transactionId AND e.accountId = r.accountId\n"
    "WHERE r.accountId = ? AND e.categoryId IS NULL\n"
    "ORDER BY r.reference, r.transactionId";
constexpr const char* kImportedTransactions =
    "SELECT transactionId FROM bankReference WHERE accountId = ?";

// A stored connection with the id text its row and links carry.
struct StoredConnection {
  std::string idText;
  BankConnection connection;
};

// Reads a column that must hold text. The type is tested before the value is read because SQLite
// converts on reading: a NULL or a number would otherwise pass as text. The error carries the
// connection's id, not the link's.
std::string requiredLinkText(const Statement& row, int column, const std::string& connectionID,
                             const char* field) {
  if (sqlite3_column_type(row.handle(), column) != SQLITE_TEXT)
    throw CofferDBError(CofferDBError::CorruptRow{"bankAccountLink", connectionID, field});
  return row.text(column);
}

std::vector<BankAccountLink> readLinks(Connection& db, const std::string& connectionID) {
  std::vector<BankAccountLink> links;
  Statement rows = db.prepare(kLinks);
  rows.bind(1, connectionID);
  while (rows.step()) {
    BankAccountLink link{
        .bankAccountID = requiredLinkText(rows, 0, connectionID, "bankAccountId"),
        .name = rows.optionalText(1),
        .currency = CurrencyCode(requiredLinkText(rows, 2, connectionID, "currency")),
        .numberEnding = rows.optionalText(3)};
    // An account id that does not parse leaves the link without an account instead of failing the
    // read.
    if (auto account = rows.optionalText(4)) link.accountID = Uuid::parse(*account);
    links.push_back(std::move(link));
  }
  return links;
}

StoredConnection decodeConnection(Connection& db, const Statement& row) {
  BankConnectionRecord record = BankConnectionRecord::fromRow(row);
  BankConnection connection = record.toModel();
  connection.accounts = readLinks(db, record.id);
  return StoredConnection{record.id, std::move(connection)};
}

std::optional<StoredConnection> storedConnection(Connection& db, const Uuid& connectionID) {
  const std::string id = connectionID.uuidString();
  Statement row = db.prepare(BankConnectionRecord::selectAllSQL() + kConnectionWhere);
  row.bindAll(id);
  if (!row.step()) return std::nullopt;
  return decodeConnection(db, row);
}

// Links without an account take the stored mapping: the same bank account,
// else the first stored link of the same currency and number ending whose
// bank account is not among the incoming ones (a mapping that stays with
// its own bank account is not handed to a second one). The link named by
// `keepAsSet` is left as the caller set it.
void carryOver(BankConnection& incoming, const BankConnection& stored,
               const std::optional<std::string>& keepAsSet) {
  // Searches the incoming links as a whole, so a bank account listed later than the current link
  // counts too. The loop below changes only accountID, so the answer stays the same throughout.
  auto incomingHas = [&](const std::string& bankAccount) {
    return std::any_of(incoming.accounts.begin(), incoming.accounts.end(),
                       [&](const BankAccountLink& l) { return l.bankAccountID == bankAccount; });
  };
  for (BankAccountLink& link : incoming.accounts) {
    if (link.accountID || (keepAsSet && link.bankAccountID == *keepAsSet)) continue;
    const auto& old = stored.accounts;
    auto same = std::find_if(old.begin(), old.end(), [&](const BankAccountLink& s) {
      return s.bankAccountID == link.bankAccountID && s.accountID;
    });
    if (same != old.end()) {
      link.accountID = same->accountID;
      continue;
    }
    // Covers a bank account that returns under a new id. Stored: A, EUR, ending 1234, account X;
    // incoming: only B, EUR, ending 1234; B takes X. If A is also incoming, B stays unlinked. A
    // link without a number ending never matches, and if the first match has no account itself,
    // the search goes no further.
    auto alike = std::find_if(old.begin(), old.end(), [&](const BankAccountLink& s) {
      return s.currency == link.currency && s.numberEnding && link.numberEnding &&
             *s.numberEnding == *link.numberEnding && !incomingHas(s.bankAccountID);
    });
    if (alike != old.end()) link.accountID = alike->accountID;
  }
}

// The checks of the links, in order; the stored id text of each linked
// account by its id.
std::map<Uuid, std::string> checkLinks(Connection& db, const BankConnection& connection,
                                       const std::string& connectionText) {
  // Filled as a side effect of accountCurrency, so it holds just the accounts whose currency
  // linkRefusal asked for. saveInside reads it with at(), which throws for a linked account that
  // was never asked about.
  std::map<Uuid, std::string> accountTexts;
  auto accountCurrency = [&](const Uuid& account) {
    const std::string id = account.uuidString();
    Statement row = db.prepare(kAccount);
    row.bindAll(id);
    if (!row.step()) throw CofferDBError(CofferDBError::UnknownAccount{account});
    accountTexts[account] = row.text(0);
    return CurrencyCode(row.text(1));
  };
  auto linkedElsewhere = [&](const Uuid& account) {
    const std::string id = account.uuidString();
    Statement row = db.prepare(kLinkedElsewhere);
    row.bindAll(id, connectionText);
    return row.step() && row.int64(0) != 0;
  };
  if (auto refusal = connection.linkRefusal(accountCurrency, linkedElsewhere)) throw *refusal;
  return accountTexts;
}

// The stored text of the category when it has a row, else the canonical one.
std::string categoryText(Connection& db, const Uuid& category) {
  const std::string id = category.uuidString();
  Statement row = db.prepare(kCategoryText);
  row.bindAll(id);
  return row.step() ? row.text(0) : id;
}

// `carry`: links without an account take the stored mapping (carryOver).
BankConnection saveInside(Connection& db, BankConnection connection, Timestamp now,
                          const std::optional<std::string>& keepAsSet, bool carry = true) {
  // Must be read before the links are deleted further down: both the mapping to carry over and the
  // id text come from here.
  std::optional<StoredConnection> stored = storedConnection(db, connection.id);
  if (stored && carry) carryOver(connection, stored->connection, keepAsSet);
  BankConnectionRecord record = BankConnectionRecord::fromConnection(connection, now);
  // Set before checkLinks, which compares this text with the connectionId of stored links, and
  // before the upsert and the inserts, so that row and links share one spelling.
  if (stored) record.id = stored->idText;
  const std::map<Uuid, std::string> accountTexts = checkLinks(db, connection, record.id);
  if (connection.spendingCategoryID)
    record.spendingCategoryId = categoryText(db, *connection.spendingCategoryID);
  record.upsert(db);

  // Links are replaced, not merged: a stored link whose bank account is not among the incoming
  // ones is gone after the save.
  db.prepare(kDeleteLinks).bind(1, record.id).run();
  const std::string createdAt = storedTimestampText(record.createdAt);
  Statement insert = db.prepare(kInsertLink);
  for (const BankAccountLink& link : connection.accounts) {
    std::optional<std::string> account;
    if (link.accountID) account = accountTexts.at(*link.accountID);
    // One statement serves all links; SQLite refuses new bindings on a statement that has run
    // until it is reset.
    insert.reset();
    insert.bindAll(record.id, link.bankAccountID, link.name, link.currency.code(),
                   link.numberEnding, account, createdAt);
    insert.run();
  }
  // The caller gets these two as the record holds them after the upsert, and the links with any
  // carried-over accounts.
  connection.validUntil = record.validUntil;
  connection.lastReadAt = record.lastReadAt;
  return connection;
}

}  // namespace

std::optional<std::string> SqlBankRepository::applicationID() {
  return database.writer().read([](Connection& db) { return db.queryText(kApplicationID); });
}

// The text is checked before the write starts, then stored as given, not in canonical form.
void SqlBankRepository::setApplicationID(const std::string& text, Timestamp now) {
  if (!Uuid::parse(text)) throw BankConnectionError(BankConnectionError::NotAnApplicationID{});
  const std::string stamp = storedTimestampText(now);
  database.writer().write(
      [&](Connection& db) { db.prepare(kSetApplicationID).bindAll(text, stamp).run(); });
}

// Also removes the application id, in the same write, so a new one has to be set before
// applicationID() gives one again.
void SqlBankRepository::removeAllConnections() {
  database.writer().write([](Connection& db) {
    db.exec(kDeleteConnections);
    db.exec(kDeleteApplication);
  });
}

std::vector<BankConnection> SqlBankRepository::connections() {
  return database.writer().read([](Connection& db) {
    std::vector<BankConnection> all;
    Statement rows = db.prepare(BankConnectionRecord::selectAllSQL() + kConnectionsOrder);
    while (rows.step()) all.push_back(decodeConnection(db, rows).connection);
    return all;
  });
}

std::optional<BankConnection> SqlBankRepository::connection(const Uuid& connectionID) {
  return database.writer().read([&](Connection& db) -> std::optional<BankConnection> {
    auto stored = storedConnection(db, connectionID);
    if (!stored) return std::nullopt;
    return std::move(stored->connection);
  });
}

// A link passed without an account means "not known", not "unlink": carryOver fills it from the
// stored mapping. Unlinking goes through setLinkedAccount or setLinks.
BankConnection SqlBankRepository::saveConnection(const BankConnection& connection, Timestamp now) {
  return database.writer().write(
      [&](Connection& db) { return saveInside(db, connection, now, std::nullopt); });
}

// None for `accountID` unlinks. The old mapping is still stored when saveInside runs, so the bank
// account is passed as `keepAsSet`; otherwise carryOver would put the old account straight back.
// An unknown connection and an unknown bank account give the same error.
void SqlBankRepository::setLinkedAccount(const std::string& bankAccountID, const Uuid& connectionID,
                                         const std::optional<Uuid>& accountID) {
  std::optional<BankConnection> stored = connection(connectionID);
  if (!stored) throw BankConnectionError(BankConnectionError::Unknown{connectionID});
  auto link = std::find_if(
      stored->accounts.begin(), stored->accounts.end(),
      [&](const BankAccountLink& candidate) { return candidate.bankAccountID == bankAccountID; });
  if (link == stored->accounts.end())
    throw BankConnectionError(BankConnectionError::Unknown{connectionID});
  link->accountID = accountID;
  database.writer().write(
      [&](Connection& db) { saveInside(db, *stored, timestampNow(), bankAccountID); });
}

// Sets the whole mapping at once: a bank account missing from `links` is unlinked, and no
// `categoryID` clears the spending category. Read and save share one write.
void SqlBankRepository::setLinks(const Uuid& connectionID, const std::map<std::string, Uuid>& links,
                                 const std::optional<Uuid>& categoryID) {
  database.writer().write([&](Connection& db) {
    std::optional<StoredConnection> stored = storedConnection(db, connectionID);
    if (!stored) throw BankConnectionError(BankConnectionError::Unknown{connectionID});
    BankConnection connection = stored->connection;
    // Every key is checked before a link changes, so one unknown bank account refuses the whole
    // call.
    for (const auto& chosen : links) {
      const std::string& bankAccount = chosen.first;
      const bool known = std::any_of(
          connection.accounts.begin(), connection.accounts.end(),
          [&](const BankAccountLink& link) { return link.bankAccountID == bankAccount; });
      if (!known) throw BankConnectionError(BankConnectionError::Unknown{connectionID});
    }
    for (BankAccountLink& link : connection.accounts) {
      auto chosen = links.find(link.bankAccountID);
      link.accountID = chosen == links.end() ? std::nullopt : std::optional<Uuid>(chosen->second);
    }
    connection.spendingCategoryID = categoryID;
    // Carrying over is off because a link without an account is a choice here; with it on, each
    // unlinked account would get its stored mapping back.
    saveInside(db, connection, timestampNow(), std::nullopt, false);
  });
}

// The links go back as they were read. carryOver finds nothing to add, since every stored bank
// account is among the incoming ones.
void SqlBankRepository::setSpendingCategory(const std::optional<Uuid>& categoryID,
                                            const Uuid& connectionID) {
  std::optional<BankConnection> stored = connection(connectionID);
  if (!stored) throw BankConnectionError(BankConnectionError::Unknown{connectionID});
  stored->spendingCategoryID = categoryID;
  database.writer().write(
      [&](Connection& db) { saveInside(db, *stored, timestampNow(), std::nullopt); });
}

// An unknown id matches no row and is no error; deleteConnection behaves the same way.
void SqlBankRepository::markRead(const Uuid& connectionID, Timestamp at) {
  const std::string id = connectionID.uuidString();
  const std::string stamp = storedTimestampText(at);
  database.writer().write([&](Connection& db) { db.prepare(kMarkRead).bindAll(stamp, id).run(); });
}

void SqlBankRepository::deleteConnection(const Uuid& connectionID) {
  const std::string id = connectionID.uuidString();
  database.writer().write([&](Connection& db) { db.prepare(kDeleteConnection).bindAll(id).run(); });
}

// Reads bankReference alone, so it can hold references that referencedMovements leaves out, such
// as one whose transaction has no readable date.
std::unordered_set<std::string> SqlBankRepository::references(const Uuid& accountID) {
  const std::string id = accountID.uuidString();
  return database.writer().read([&](Connection& db) {
    std::unordered_set<std::string> found;
    Statement rows = db.prepare(kReferences);
    rows.bindAll(id);
    while (rows.step()) found.insert(rows.text(0));
    return found;
  });
}

// Folds the ordered rows into one movement per reference and transaction; a reference shared by
// two transactions gets two movements. A movement with an unreadable date, mixed currencies or a
// sum out of range is left out entirely, never given in part.
std::unordered_map<std::string, std::vector<SqlBankRepository::ReferencedMovement>>
SqlBankRepository::referencedMovements(const Uuid& accountID) {
  const std::string id = accountID.uuidString();
  return database.writer().read([&](Connection& db) {
    std::unordered_map<std::string, std::vector<ReferencedMovement>> found;
    Statement rows = db.prepare(kReferencedMovements);
    rows.bindAll(id);
    // Rows come grouped by reference and transaction; one movement each.
    std::string reference, transaction;
    ReferencedMovement movement;
    bool open = false, usable = false;
    // Stores the group under the previous `reference`, so it has to run before that is
    // overwritten, and once more after the loop for the last group.
    auto finish = [&] {
      if (open && usable) found[reference].push_back(movement);
      open = false;
    };
    while (rows.step()) {
      std::string rowReference = rows.text(0), rowTransaction = rows.text(1);
      const std::int64_t minor = rows.int64(3);
      const std::string currency = rows.text(4);
      if (!open || rowReference != reference || rowTransaction != transaction) {
        finish();
        reference = std::move(rowReference);
        transaction = std::move(rowTransaction);
        const auto date = CalendarDate::fromISOString(rows.text(2));
        usable = date.has_value();
        // The default date only fills the field: `usable` is already false then, so such a
        // movement is never stored.
        movement =
            ReferencedMovement{date.value_or(CalendarDate{}), Money(minor, CurrencyCode(currency))};
        open = true;
        continue;
      }
      // Further rows of the same group add up: -1200 and -300 in EUR become -1500. A USD row among
      // them makes the group unusable, and it stays so until the next group starts.
      const auto sum = checkedAdd(movement.amount.minorUnits, minor);
      if (movement.amount.currency.code() != currency || !sum) {
        usable = false;
      } else {
        movement.amount.minorUnits = *sum;
      }
    }
    finish();
    return found;
  });
}

// Ids that do not parse are skipped, and a transaction with several references appears once.
std::unordered_set<Uuid> SqlBankRepository::importedTransactionIDs(const Uuid& accountID) {
  const std::string id = accountID.uuidString();
  return database.writer().read([&](Connection& db) {
    std::unordered_set<Uuid> found;
    Statement rows = db.prepare(kImportedTransactions);
    rows.bindAll(id);
    while (rows.step())
      if (auto transaction = Uuid::parse(rows.text(0))) found.insert(*transaction);
    return found;
  });
}

}  // namespace coffer
