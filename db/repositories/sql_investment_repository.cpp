/*
 * Reads securities, prices and trades by adding a filter or an order to a record's select and
 * passing the rows through fromRow() and toModel(). load() runs three of these readers on one
 * connection inside one read, while the other readers use the connection the caller hands in. Two
 * helpers in detail compare currency texts and remove a ledger transaction unless it is live and
 * reconciled.
 */
#include "db/repositories/sql_investment_repository.h"

#include "core/money/currency_code.h"
#include "db/access/coffer_db_error.h"
#include "db/records/investment_records.h"
#include "db/repositories/sql_investment_repository_internal.h"

namespace coffer {

namespace detail {

bool sameCurrencyText(std::string_view a, std::string_view b) {
  return CurrencyCode(a) == CurrencyCode(b);
}

// An id without a row is a no-op. A reconciled row throws while deletedAt is NULL; once marked
// deleted, it is removed like any other.
void deleteInvestmentTransaction(Connection& db, std::string_view idText) {
  {
    Statement row = db.prepare("SELECT status, deletedAt FROM ledgerTransaction WHERE id = ?1");
    row.bind(1, idText);
    if (!row.step()) return;
    if (row.text(0) == "reconciled" && row.isNull(1)) {
      throw CofferDBError(CofferDBError::TransactionLocked{Uuid::parse(idText).value_or(Uuid())});
    }
  }
  // The inner block has ended, so the select statement is destroyed before the delete runs.
  db.prepare("DELETE FROM ledgerTransaction WHERE id = ?1").bind(1, idText).run();
}

}  // namespace detail

namespace {

template <class Record, class Model>
std::vector<Model> decodedRows(Statement& rows) {
  std::vector<Model> models;
  while (rows.step()) {
    // A row that yields no model is skipped without an error, so the result can be shorter than
    // the row count.
    if (auto model = Record::fromRow(rows).toModel()) models.push_back(std::move(*model));
  }
  return models;
}

}  // namespace

InvestmentData SqlInvestmentRepository::load() {
  return database.writer().read([](Connection& db) {
    InvestmentData data;
    data.securities = securities(db);
    data.trades = trades(db);
    data.prices = prices(db);
    return data;
  });
}

std::vector<Security> SqlInvestmentRepository::securities(Connection& db) {
  Statement rows = db.prepare(SecurityRecord::selectAllSQL() +
                              " WHERE deletedAt IS NULL ORDER BY name COLLATE NOCASE");
  return decodedRows<SecurityRecord, Security>(rows);
}

std::vector<SecurityPrice> SqlInvestmentRepository::prices(Connection& db) {
  Statement rows = db.prepare(SecurityPriceRecord::selectAllSQL() + " ORDER BY date");
  return decodedRows<SecurityPriceRecord, SecurityPrice>(rows);
}

std::vector<Trade> SqlInvestmentRepository::trades(Connection& db) {
  // createdAt settles the order of trades that share a date.
  Statement rows = db.prepare(TradeRecord::selectAllSQL() + " ORDER BY date, createdAt");
  return decodedRows<TradeRecord, Trade>(rows);
}

std::vector<Trade> SqlInvestmentRepository::tradesOfAccount(Connection& db,
                                                            std::string_view accountID) {
  Statement rows =
      db.prepare(TradeRecord::selectAllSQL() + " WHERE accountId = ? ORDER BY date, createdAt");
  rows.bind(1, accountID);
  return decodedRows<TradeRecord, Trade>(rows);
}

std::optional<Trade> SqlInvestmentRepository::trade(Connection& db, const Uuid& tradeID) {
  Statement row = db.prepare(TradeRecord::selectAllSQL() + " WHERE id = ?");
  row.bind(1, tradeID.uuidString());
  if (!row.step()) return std::nullopt;
  return tradeFromRow(row);
}

// The statement must already stand on a row, as in trade(), which calls this only after step()
// succeeds.
std::optional<Trade> SqlInvestmentRepository::tradeFromRow(const Statement& row) {
  return TradeRecord::fromRow(row).toModel();
}

}  // namespace coffer
