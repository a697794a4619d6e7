// What reading the user's banks needs to remember between runs: the
// identifier of the user's own application at the bank service, one
// connection per authorised bank session with the bank's accounts and the
// app account each is read into, the connection's default spending
// category, when it was last read, and (read-only here) the bank references
// of the transactions already imported into each account.
//
// The signing key and the control-panel sign-in live in the key store, not
// here. A connection's session identifier is kept in the encrypted ledger
// only; no error or log carries it.
//
// Identifiers are written as the canonical upper-case UUID text.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/accounts/bank_connection.h"
#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

class SqlBankRepository {
 public:
  explicit SqlBankRepository(AppDatabase database) : database(std::move(database)) {}

  // The stored application identifier, as it was given.
  std::optional<std::string> applicationID();
  // BankConnectionError NotAnApplicationID, writing nothing, unless `text`
  // reads as a UUID; stored unchanged (its case kept). A later set keeps the
  // row's createdAt.
  void setApplicationID(const std::string& text, Timestamp now);
  // Forgets every connection with its links, and the application
  // identifier. Bank references stay.
  void removeAllConnections();

  // In the order of their first save. CofferDBError CorruptRow for a
  // connection whose id is no UUID.
  std::vector<BankConnection> connections();
  std::optional<BankConnection> connection(const Uuid& connectionID);

  // In one write: links without an account take the one of the stored link
  // with the same bank account id, else of the first stored link with the
  // same currency and number ending (both present); then the links are
  // checked (BankConnectionError AccountTaken or OtherCurrency, CofferDBError
  // UnknownAccount) and the connection with all its links is stored, keeping
  // the first createdAt of the connection. Returns what was written.
  BankConnection saveConnection(const BankConnection& connection, Timestamp now);
  // Sets or clears the app account of one bank account of the connection and
  // saves it as above, this link exactly as set. BankConnectionError Unknown
  // with the connection id when the connection or the bank account is not
  // there.
  void setLinkedAccount(const std::string& bankAccountID, const Uuid& connectionID,
                        const std::optional<Uuid>& accountID);
  // Every bank account of the connection reads into the account `links`
  // gives it, or into none when it has no entry, and the connection's
  // spending category becomes `categoryID`: all checked first, then stored
  // in one write, so a refusal leaves every stored link as it was.
  // BankConnectionError Unknown when the connection is not there or `links`
  // names a bank account it does not have.
  void setLinks(const Uuid& connectionID, const std::map<std::string, Uuid>& links,
                const std::optional<Uuid>& categoryID);
  // BankConnectionError Unknown when there is no such connection.
  void setSpendingCategory(const std::optional<Uuid>& categoryID, const Uuid& connectionID);
  // A missing connection is no error.
  void markRead(const Uuid& connectionID, Timestamp at);
  // A missing connection is no error; its bank references stay.
  void deleteConnection(const Uuid& connectionID);

  // The bank references already imported into the account.
  std::unordered_set<std::string> references(const Uuid& accountID);
  // The date and amount of the movement each of those references came with:
  // the transaction's date and the sum of its entries on the account without
  // a category, deleted transactions included. A movement in several
  // currencies, or beyond the 64-bit range, gives none.
  struct ReferencedMovement {
    CalendarDate date;
    Money amount{0, CurrencyCode::eur()};
    bool operator==(const ReferencedMovement&) const = default;
  };
  std::unordered_map<std::string, std::vector<ReferencedMovement>> referencedMovements(
      const Uuid& accountID);
  // The transactions imported into the account from the bank; stored ids
  // that are no UUID are skipped.
  std::unordered_set<Uuid> importedTransactionIDs(const Uuid& accountID);

 private:
  AppDatabase database;
};

}  // namespace coffer
