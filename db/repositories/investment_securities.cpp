// SqlInvestmentRepository: saving and deleting securities and their prices,
// each in one write that ends by revaluing the accounts concerned.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/records/investment_records.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/repositories/sql_investment_repository_internal.h"

namespace coffer {

namespace {

constexpr const char* kCurrencyInUse =
    "SELECT currency FROM trade WHERE securityId = ?1 "
    "UNION ALL SELECT currency FROM securityPrice WHERE securityId = ?1 LIMIT 1";
// createdAt is bound but missing from the update, so a security saved again keeps its first
// creation time.
constexpr const char* kStoreSecurity =
    "INSERT INTO security (id, name, symbol, kind, currency, createdAt, updatedAt) "
    "VALUES (?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (id) DO UPDATE SET name = excluded.name, symbol = excluded.symbol, "
    "kind = excluded.kind, currency = excluded.currency, updatedAt = excluded.updatedAt";
constexpr const char* kTradingAccounts =
    "SELECT DISTINCT accountId FROM trade WHERE securityId = ?";
constexpr const char* kTradeTransactions =
    "SELECT transactionId FROM trade WHERE securityId = ? AND transactionId IS NOT NULL";
constexpr const char* kDeleteTrades = "DELETE FROM trade WHERE securityId = ?";
constexpr const char* kDeleteSecurity = "DELETE FROM security WHERE id = ?";
constexpr const char* kSecurityCurrency = "SELECT currency FROM security WHERE id = ?";
// Removes another price of the same security and day but spares the row with this id, which the
// upsert then updates in place, keeping its createdAt.
constexpr const char* kGiveWay =
    "DELETE FROM securityPrice WHERE securityId = ? AND date = ? AND id != ?";
constexpr const char* kStorePrice =
    "INSERT INTO securityPrice (id, securityId, date, priceMicros, currency, createdAt, updatedAt) "
    "VALUES (?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (id) DO UPDATE SET securityId = excluded.securityId, date = excluded.date, "
    "priceMicros = excluded.priceMicros, currency = excluded.currency, "
    "updatedAt = excluded.updatedAt";
constexpr const char* kPriceSecurity = "SELECT securityId FROM securityPrice WHERE id = ?";
constexpr const char* kDeletePrice = "DELETE FROM securityPrice WHERE id = ?";

// Reads the first column of the rows to the end, in the order they come. The caller must have
// bound the statement; no rows give an empty list.
std::vector<std::string> investmentSecuritiesTexts(Statement& rows) {
  std::vector<std::string> found;
  while (rows.step()) found.push_back(rows.text(0));
  return found;
}

// Stores one price without revaluing anything; writePrices does that once for the whole batch.
// Both checks come before the first change to securityPrice.
void storePrice(Connection& db, const SecurityPrice& price, const std::string& now) {
  // The empty timestamp never reaches the table: `now` is bound for both time columns below.
  const SecurityPriceRecord row = SecurityPriceRecord::fromPrice(price, Timestamp{});
  Statement security = db.prepare(kSecurityCurrency);
  security.bind(1, row.securityId);
  if (!security.step()) {
    throw InvestmentError(InvestmentError::UnknownSecurity{price.securityID});
  }
  const std::string stored = security.text(0);
  if (!detail::sameCurrencyText(stored, row.currency)) {
    throw InvestmentError(
        InvestmentError::CurrencyMismatch{CurrencyCode(stored), price.price.currency});
  }
  // Within one batch the later price wins: with ids A and then B for the same security and day,
  // storing B deletes A and only B remains.
  db.prepare(kGiveWay).bindAll(row.securityId, row.date, row.id).run();
  db.prepare(kStorePrice)
      .bindAll(row.id, row.securityId, row.date, row.priceMicros, row.currency, now, now)
      .run();
}

// Works in three passes: store every price, collect the accounts that trade the securities, then
// revalue. Revaluing inside the first loop would work from a half-stored batch and repeat accounts
// that hold several of the securities.
void writePrices(Connection& db, const std::vector<SecurityPrice>& prices,
                 const std::string& valuationName) {
  const std::string now = storedTimestampNow();
  std::set<Uuid> securities;
  for (const SecurityPrice& price : prices) {
    storePrice(db, price, now);
    securities.insert(price.securityID);
  }
  // Every account holding one of the securities, each once: a second
  // revaluation of an account in the same write would find nothing to do.
  std::vector<std::string> accounts;
  std::set<std::string> seen;
  Statement holders = db.prepare(kTradingAccounts);
  for (const Uuid& security : securities) {
    // One prepared statement serves all securities. SQLite refuses a new binding on a statement
    // that has been stepped and not reset.
    holders.reset();
    holders.bind(1, security.uuidString());
    for (std::string& account : investmentSecuritiesTexts(holders)) {
      // insert copies the text into `seen`, so moving it into `accounts` afterwards loses nothing.
      if (seen.insert(account).second) accounts.push_back(std::move(account));
    }
  }
  for (const std::string& account : accounts) {
    SqlInvestmentRepository::revalueAccount(db, account, valuationName);
  }
}

}  // namespace

void SqlInvestmentRepository::saveSecurity(const Security& security) {
  security.validate();
  const SecurityRecord row = SecurityRecord::fromSecurity(security, timestampNow());
  database.writer().write([&](Connection& db) {
    Statement inUse = db.prepare(kCurrencyInUse);
    inUse.bind(1, row.id);
    // A security without trades or prices may change its currency freely. Once it has one, going
    // from USD to EUR is refused, since the stored amounts would stay in USD. One row is enough to
    // look at because trades and prices are checked against the security's currency when saved.
    if (inUse.step() && !detail::sameCurrencyText(inUse.text(0), row.currency)) {
      throw InvestmentError(InvestmentError::CurrencyInUse{});
    }
    // The same time is bound as createdAt and updatedAt; for a security already stored only the
    // second takes effect.
    const std::string now = storedTimestampText(row.createdAt);
    db.prepare(kStoreSecurity)
        .bindAll(row.id, row.name, row.symbol, row.kind, row.currency, now, now)
        .run();
  });
}

// The accounts and transactions are found through the trades, so both lists are read out in full
// before the trades are deleted.
void SqlInvestmentRepository::deleteSecurity(const Uuid& securityID,
                                             const std::string& valuationName) {
  const std::string id = securityID.uuidString();
  database.writer().write([&](Connection& db) {
    Statement accountRows = db.prepare(kTradingAccounts);
    accountRows.bind(1, id);
    const std::vector<std::string> accounts = investmentSecuritiesTexts(accountRows);
    Statement transactionRows = db.prepare(kTradeTransactions);
    transactionRows.bind(1, id);
    const std::vector<std::string> transactions = investmentSecuritiesTexts(transactionRows);

    // The trades go before their ledger transactions, as in deleteTrade: removing a transaction
    // that a trade still names would take the trade with it.
    db.prepare(kDeleteTrades).bind(1, id).run();
    for (const std::string& transaction : transactions) {
      detail::deleteInvestmentTransaction(db, transaction);
    }
    db.prepare(kDeleteSecurity).bind(1, id).run();
    // Comes last so that the new values no longer count the deleted trades. The query's DISTINCT
    // already names each account once.
    for (const std::string& account : accounts) revalueAccount(db, account, valuationName);
  });
}

void SqlInvestmentRepository::savePrice(const SecurityPrice& price,
                                        const std::string& valuationName) {
  savePrices({price}, valuationName);
}

void SqlInvestmentRepository::savePrices(const std::vector<SecurityPrice>& prices,
                                         const std::string& valuationName) {
  // An empty list returns before any write is opened.
  if (prices.empty()) return;
  database.writer().write([&](Connection& db) { writePrices(db, prices, valuationName); });
}

void SqlInvestmentRepository::deletePrice(const Uuid& priceID, const std::string& valuationName) {
  const std::string id = priceID.uuidString();
  database.writer().write([&](Connection& db) {
    Statement found = db.prepare(kPriceSecurity);
    found.bind(1, id);
    // An unknown price id leaves only this function body, so the call ends quietly with nothing
    // deleted or revalued.
    if (!found.step()) return;
    // Read before the deletion, because the price row is what tells which security, and so which
    // accounts, need a new value.
    const std::string security = found.text(0);
    db.prepare(kDeletePrice).bind(1, id).run();
    // A stored security id that does not parse skips only the revaluation; the price is deleted
    // all the same.
    if (const std::optional<Uuid> parsed = Uuid::parse(security)) {
      revalueAccountsHolding(db, *parsed, valuationName);
    }
  });
}

}  // namespace coffer
