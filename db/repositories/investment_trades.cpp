// SqlInvestmentRepository: saving and deleting trades with the ledger
// transactions they call for, the oversold check and the revaluation of the
// accounts concerned, each in one write.
#include <optional>
#include <string>
#include <vector>

#include "core/investments/portfolio.h"
#include "core/ledger/entry.h"
#include "core/ledger/ledger_transaction.h"
#include "core/support/unicode_text.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/ledger/ledger_writes.h"
#include "db/records/investment_records.h"
#include "db/records/ledger_records.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/repositories/sql_investment_repository_internal.h"
#include "db/repositories/sql_transaction_repository.h"

namespace coffer {

namespace {

constexpr const char* kTradeSecurityCurrency = "SELECT currency FROM security WHERE id = ?";
constexpr const char* kAccountCurrency = "SELECT currency FROM account WHERE id = ?";
constexpr const char* kSecurityName = "SELECT name FROM security WHERE id = ?";
constexpr const char* kStoredTransaction =
    "SELECT id, payeeId, status, deletedAt FROM ledgerTransaction WHERE id = ?1";
constexpr const char* kStoreTrade =
    "INSERT INTO trade (id, accountId, securityId, kind, date, quantityUnits, amountMinor, "
    "currency, counterAccountId, categoryId, transactionId, memo, createdAt, updatedAt) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (id) DO UPDATE SET accountId = excluded.accountId, "
    "securityId = excluded.securityId, kind = excluded.kind, date = excluded.date, "
    "quantityUnits = excluded.quantityUnits, amountMinor = excluded.amountMinor, "
    "currency = excluded.currency, counterAccountId = excluded.counterAccountId, "
    "categoryId = excluded.categoryId, transactionId = excluded.transactionId, "
    "memo = excluded.memo, updatedAt = excluded.updatedAt";
constexpr const char* kDeleteTrade = "DELETE FROM trade WHERE id = ?";

// The stored row of a trade's ledger transaction, as this write needs it.
struct StoredTransaction {
  std::string id;
  std::optional<std::string> payeeID;
  std::string status;
  bool deleted = false;
};

std::optional<StoredTransaction> storedTransaction(Connection& db, const Uuid& id) {
  Statement row = db.prepare(kStoredTransaction);
  row.bind(1, id.uuidString());
  if (!row.step()) return std::nullopt;
  return StoredTransaction{.id = row.text(0),
                           .payeeID = row.optionalText(1),
                           .status = row.text(2),
                           .deleted = !row.isNull(3)};
}

// The security's and the account's currency must be the trade's.
void checkTradeCurrencies(Connection& db, const Trade& trade) {
  Statement security = db.prepare(kTradeSecurityCurrency);
  security.bind(1, trade.securityID.uuidString());
  if (!security.step()) {
    throw InvestmentError(InvestmentError::UnknownSecurity{trade.securityID});
  }
  const std::string securityCurrency = security.text(0);

  Statement account = db.prepare(kAccountCurrency);
  account.bind(1, trade.accountID.uuidString());
  if (!account.step()) throw CofferDBError(CofferDBError::UnknownAccount{trade.accountID});
  const std::string accountCurrency = account.text(0);

  if (!detail::sameCurrencyText(accountCurrency, securityCurrency) ||
      !detail::sameCurrencyText(trade.amount.currency.code(), securityCurrency)) {
    throw InvestmentError(InvestmentError::CurrencyMismatch{CurrencyCode(accountCurrency),
                                                            CurrencyCode(securityCurrency)});
  }
}

// The trade's memo trimmed; when blank, the security's name.
std::optional<std::string> transactionMemo(Connection& db, const Trade& trade) {
  if (trade.memo) {
    const std::string_view memo = text::trimmed(*trade.memo);
    if (!memo.empty()) return std::string(memo);
  }
  Statement name = db.prepare(kSecurityName);
  name.bind(1, trade.securityID.uuidString());
  if (!name.step()) return std::nullopt;
  return name.text(0);
}

// The two entries of the trade's transaction; none when a buy or sell is
// settled in the investment account's own money.
std::optional<std::vector<Entry>> tradeEntries(const Trade& trade) {
  const Uuid& account = trade.accountID;
  const Money paid = trade.amount;
  const Money back(-paid.minorUnits, paid.currency);
  const auto entry = [](const Uuid& in, std::optional<Uuid> category, Money amount) {
    return Entry{.id = Uuid::timeOrdered(),
                 .accountID = in,
                 .categoryID = category,
                 .amount = std::move(amount)};
  };
  if (trade.kind == TradeKind::dividend) {
    if (!trade.categoryID) throw InvestmentError(InvestmentError::DividendWithoutCategory{});
    return std::vector<Entry>{entry(account, std::nullopt, paid),
                              entry(account, trade.categoryID, back)};
  }
  if (!trade.counterAccountID || *trade.counterAccountID == account) return std::nullopt;
  const Uuid& counter = *trade.counterAccountID;
  if (trade.kind == TradeKind::buy) {
    return std::vector<Entry>{entry(counter, std::nullopt, back),
                              entry(account, std::nullopt, paid)};
  }
  return std::vector<Entry>{entry(account, std::nullopt, back), entry(counter, std::nullopt, paid)};
}

// Writes the ledger transaction the trade calls for under the stored
// trade's transaction id (or a new one) and gives the id text the trade
// row keeps; none when the trade needs no transaction.
std::optional<std::string> writeTradeTransaction(Connection& db, const Trade& trade,
                                                 const std::optional<Uuid>& storedID) {
  std::optional<std::string> memo = transactionMemo(db, trade);
  std::optional<std::vector<Entry>> entries = tradeEntries(trade);
  if (!entries) return std::nullopt;

  const std::optional<StoredTransaction> stored =
      storedID ? storedTransaction(db, *storedID) : std::nullopt;
  if (stored && stored->deleted) {
    throw InvestmentError(InvestmentError::OwnedByInvestments{});
  }
  // Its entries get new ids at every save, so a reconciled transaction
  // could never stay as it was reconciled.
  if (stored && stored->status == toText(TransactionStatus::reconciled)) {
    throw CofferDBError(CofferDBError::TransactionLocked{*storedID});
  }

  LedgerTransaction transaction;
  transaction.id = storedID.value_or(Uuid::timeOrdered());
  transaction.date = trade.date;
  if (stored && stored->payeeID) transaction.payeeID = Uuid::parse(*stored->payeeID);
  transaction.memo = std::move(memo);
  transaction.status =
      stored ? transactionStatusFromText(stored->status).value_or(TransactionStatus::pending)
             : TransactionStatus::pending;
  transaction.entries = std::move(*entries);
  transaction.validate();
  LedgerWrites::upsert(db, transaction);
  return stored ? stored->id : transaction.id.uuidString();
}

void storeTrade(Connection& db, const Trade& trade, const std::optional<std::string>& transaction) {
  TradeRecord row = TradeRecord::fromTrade(trade, timestampNow());
  row.transactionId = transaction;
  const std::string kind(toText(trade.kind));
  Statement store = db.prepare(kStoreTrade);
  store.bindAll(row.id, row.accountId, row.securityId, kind, row.date, row.quantityUnits,
                row.amountMinor, row.currency, row.counterAccountId, row.categoryId,
                row.transactionId, row.memo, storedTimestampText(row.createdAt),
                storedTimestampText(row.updatedAt));
  store.run();
}

// No account may ever have sold more units of a security than it held.
void refuseOversold(Connection& db) {
  if (std::optional<Trade> sale = Portfolio::firstOversell(SqlInvestmentRepository::trades(db))) {
    throw InvestmentError(InvestmentError::SellsMoreThanHeld{sale->securityID, sale->date});
  }
}

}  // namespace

void SqlInvestmentRepository::saveTrade(const Trade& trade, const std::string& valuationName) {
  trade.validate();
  database.writer().write([&](Connection& db) {
    const std::optional<Trade> old = SqlInvestmentRepository::trade(db, trade.id);
    checkTradeCurrencies(db, trade);
    const std::optional<Uuid> oldTransaction = old ? old->transactionID : std::nullopt;
    const std::optional<std::string> kept = writeTradeTransaction(db, trade, oldTransaction);
    storeTrade(db, trade, kept);
    // Only now: while the trade named the old transaction, removing it would
    // have removed the trade with it.
    if (oldTransaction && !kept)
      detail::deleteInvestmentTransaction(db, oldTransaction->uuidString());
    refuseOversold(db);
    revalueAccount(db, trade.accountID.uuidString(), valuationName);
    if (old && old->accountID != trade.accountID) {
      revalueAccount(db, old->accountID.uuidString(), valuationName);
    }
  });
}

void SqlInvestmentRepository::deleteTrade(const Uuid& tradeID, const std::string& valuationName) {
  database.writer().write([&](Connection& db) {
    const std::optional<Trade> stored = trade(db, tradeID);
    if (!stored) return;
    db.prepare(kDeleteTrade).bind(1, tradeID.uuidString()).run();
    if (stored->transactionID) {
      detail::deleteInvestmentTransaction(db, stored->transactionID->uuidString());
    }
    refuseOversold(db);
    revalueAccount(db, stored->accountID.uuidString(), valuationName);
  });
}

}  // namespace coffer
