// Securities, their dated prices and the trades of investment accounts in a
// space's database, and the valuation transactions that carry each
// investment account's ledger balance to the market value of what it holds.
//
// The readers and the valuation steps run inside a read or write that the
// caller holds and open nothing themselves; load() is one read of its own,
// and every write below is one write of its own that ends by revaluing the
// accounts it concerns. A trade's ledger transaction, and a valuation
// transaction, that is live and reconciled is never changed or removed:
// such a write fails with CofferDBError TransactionLocked.
// A transaction that a trade names, or that has an entry in a valuation
// category, is investment-owned: other writers refuse it through
// isInvestmentOwned() and checkNotInvestmentOwned().
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/investments/investment.h"
#include "core/ledger/ledger_transaction.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

struct InvestmentData {
  // By name ignoring the letters' case; marked-deleted securities left out.
  std::vector<Security> securities;
  // By date, then creation time.
  std::vector<Trade> trades;
  // By date; also those of marked-deleted securities.
  std::vector<SecurityPrice> prices;

  friend bool operator==(const InvestmentData&, const InvestmentData&) = default;
};

class SqlInvestmentRepository final {
 public:
  explicit SqlInvestmentRepository(AppDatabase database) : database(std::move(database)) {}

  // securities(), trades() and prices() in one read.
  InvestmentData load();

  // MARK: trades

  // Creates the trade or replaces the stored one with the same id, with
  // the ledger transaction it calls for: a transfer for a buy or sell with
  // a counter account other than its own account, income into its
  // category for a dividend, none otherwise. The trade's own transactionID
  // is ignored; the stored trade's transaction keeps its id, payee and
  // status while it is needed and goes when it is not.
  // Before the write: InvestmentError AmountNotPositive, QuantityDoesNotFit
  // or DividendWithoutCategory. In it: UnknownSecurity, CofferDBError
  // UnknownAccount, CurrencyMismatch (currencies compared upper-cased),
  // OwnedByInvestments when the stored transaction was marked deleted,
  // TransactionLocked when it is reconciled, the transaction's LedgerError
  // and the refusals of LedgerWrites::upsert, SellsMoreThanHeld
  // for the first sale anywhere that sells more than held, and the errors
  // of revalueAccount (for the trade's account and a previous one).
  void saveTrade(const Trade& trade, const std::string& valuationName);
  // Removes the trade and its ledger transaction; an id without a row
  // changes nothing. TransactionLocked for a reconciled transaction,
  // SellsMoreThanHeld when later sales relied on the trade.
  void deleteTrade(const Uuid& tradeID, const std::string& valuationName);

  // MARK: securities and prices

  // Creates or updates the security, stored trimmed (a blank symbol as
  // NULL); a stored row keeps its createdAt and deletedAt. Revalues
  // nothing. InvestmentError EmptyName before the write; CurrencyInUse when
  // a trade or price of it is in another currency.
  void saveSecurity(const Security& security);
  // Removes the security with its trades, their ledger transactions and its
  // prices, and revalues the accounts that traded it; an id without a row
  // changes nothing. TransactionLocked for a reconciled transaction.
  void deleteSecurity(const Uuid& securityID, const std::string& valuationName);
  // Stores the prices in order (a price replaces any other of its security
  // and date), then revalues every account trading one of their
  // securities, all in one write; an empty list opens none.
  // InvestmentError UnknownSecurity (a security marked deleted counts as
  // present) or CurrencyMismatch (the security's currency, then the
  // price's) for a price that does not fit its security.
  void savePrice(const SecurityPrice& price, const std::string& valuationName);
  void savePrices(const std::vector<SecurityPrice>& prices, const std::string& valuationName);
  // Removes the price and revalues the accounts trading its security; an
  // id without a row changes nothing.
  void deletePrice(const Uuid& priceID, const std::string& valuationName);

  // MARK: readers inside the caller's read or write. Rows whose
  // identifiers, kind or date do not parse are left out.

  static std::vector<Security> securities(Connection& db);
  static std::vector<SecurityPrice> prices(Connection& db);
  static std::vector<Trade> trades(Connection& db);
  // The trades whose stored account id text is exactly `accountID`.
  static std::vector<Trade> tradesOfAccount(Connection& db, std::string_view accountID);
  // None when there is no row or it does not decode.
  static std::optional<Trade> trade(Connection& db, const Uuid& tradeID);
  // The current row of a statement that selected every column of `trade`.
  static std::optional<Trade> tradeFromRow(const Statement& row);

  // MARK: valuation inside the caller's write

  // 00000000-0000-4000-8000-00000000A173: the id a created valuation
  // category gets.
  static const Uuid valuationCategoryID;

  // The same on every device for one account and date: a version-8 UUID from
  // two 64-bit FNV-1a style hashes of "valuation|ACCOUNT|YYYY-MM-DD".
  static Uuid valuationTransactionID(const Uuid& account, const CalendarDate& date);

  // Makes the account's stored valuation transactions those its trades and
  // prices call for, writing only what differs. Without a valuation name no
  // valuation category is created (and with none stored, only stale rows
  // are removed). An account id that is not a UUID or has no row is left
  // alone. CofferDBError TransactionLocked when a live reconciled valuation
  // transaction would have to change or go.
  static void revalueAccount(Connection& db, std::string_view accountID,
                             const std::optional<std::string>& valuationName);
  // Every account with a trade in the security; the first error ends it.
  static void revalueAccountsHolding(Connection& db, const Uuid& securityID,
                                     const std::string& valuationName);
  // Every account with a trade, without creating a valuation category. An
  // account refused with TransactionLocked is left exactly as it was and
  // the next one follows; any other error ends it.
  static void revalueAllAccounts(Connection& db);
  // The valuation category with the preferred id, else the oldest of kind
  // valuation (deleted and archived ones count); else, given a name, a new
  // one with the preferred id; else none.
  static std::optional<Uuid> valuationCategory(Connection& db,
                                               const std::optional<std::string>& valuationName);

  // MARK: ownership checks inside the caller's write

  // InvestmentError OwnedByInvestments at the first id text that a trade
  // names or whose stored entries use a valuation category.
  static void isInvestmentOwned(Connection& db, const std::vector<std::string>& transactionIDs);
  // The same for the stored transaction with this id, and also when one of
  // the given entries uses a valuation category.
  static void checkNotInvestmentOwned(Connection& db, const LedgerTransaction& transaction);

 private:
  AppDatabase database;
};

}  // namespace coffer
