// An encrypted ledger with an EUR investment account, an EUR checking
// account, an income category and one EUR fund, for the tests of the
// investment writes; builders of trades and prices, and readers of what
// the writes left in the ledger.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/investments/investment.h"
#include "db/records/investment_records.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer::testing {

struct InvestmentSpace : TestSpace {
  static constexpr std::int64_t euroMicros = 1'000'000 * 100;  // micros of one euro
  static constexpr const char* valuationName = "Market change";

  SqlInvestmentRepository repository{database};
  Account broker = makeAccount("Broker", "EUR", AccountType::investment);
  Account checking = makeAccount("Checking");
  Category dividends = makeCategory("Dividends", CategoryKind::income);
  Security fund{.id = Uuid::random(),
                .name = "World fund",
                .kind = SecurityKind::fund,
                .currency = CurrencyCode("EUR")};

  InvestmentSpace() : TestSpace(47) {
    write([&](Connection& db) {
      seedAccount(db, broker);
      seedAccount(db, checking);
      seedCategory(db, dividends);
      SecurityRecord::fromSecurity(fund, seedTime()).insert(db);
    });
  }

  static CalendarDate day(int d) { return CalendarDate{2024, 3, d}; }

  // A trade of the fund in the broker account, in whole units and euros;
  // not stored.
  Trade trade(TradeKind kind, int d, std::int64_t units, std::int64_t euros,
              std::optional<Uuid> counter = std::nullopt) const {
    return Trade{.id = Uuid::random(),
                 .accountID = broker.id,
                 .securityID = fund.id,
                 .kind = kind,
                 .date = day(d),
                 .quantity = Quantity::fromWhole(units),
                 .amount = Money(euros * 100, CurrencyCode("EUR")),
                 .counterAccountID = counter};
  }

  SecurityPrice price(int d, std::int64_t euros, const Security& of) const {
    return SecurityPrice{.id = Uuid::random(),
                         .securityID = of.id,
                         .date = day(d),
                         .price = UnitPrice{.micros = euros * euroMicros, .currency = of.currency}};
  }
  SecurityPrice price(int d, std::int64_t euros) const { return price(d, euros, fund); }

  std::optional<TradeRecord> tradeRow(const Uuid& id) {
    return read([&](Connection& db) -> std::optional<TradeRecord> {
      Statement row = db.prepare(TradeRecord::selectAllSQL() + " WHERE id = ?");
      row.bind(1, id.uuidString());
      if (!row.step()) return std::nullopt;
      return TradeRecord::fromRow(row);
    });
  }

  // The stored transaction and its entries.
  std::optional<TransactionRecord> transactionRow(const Uuid& id) {
    return read([&](Connection& db) { return TransactionRecord::fetchOne(db, id.uuidString()); });
  }
  std::vector<EntryRecord> entryRows(const Uuid& transaction) {
    return read([&](Connection& db) {
      std::vector<EntryRecord> entries;
      Statement rows =
          db.prepare(EntryRecord::selectAllSQL() + " WHERE transactionId = ? ORDER BY rowid");
      rows.bind(1, transaction.uuidString());
      while (rows.step()) entries.push_back(EntryRecord::fromRow(rows));
      return entries;
    });
  }

  // The trade's stored transaction id, parsed.
  std::optional<Uuid> transactionOf(const Trade& t) {
    const auto row = tradeRow(t.id);
    if (!row || !row->transactionId) return std::nullopt;
    return Uuid::parse(*row->transactionId);
  }

  void setStatus(const Uuid& transaction, const char* status) {
    write([&](Connection& db) {
      db.prepare("UPDATE ledgerTransaction SET status = ? WHERE id = ?")
          .bindAll(status, transaction.uuidString())
          .run();
    });
  }

  // Date text → amount on the account, of the account's valuation
  // transactions.
  std::map<std::string, std::int64_t> valuations(const Account& of) {
    return read([&](Connection& db) {
      std::map<std::string, std::int64_t> found;
      Statement rows = db.prepare(
          "SELECT t.date, e.amountMinor FROM ledgerTransaction t JOIN entry e ON "
          "e.transactionId = t.id AND e.categoryId IS NULL AND e.accountId = ? WHERE EXISTS "
          "(SELECT 1 FROM entry v JOIN category c ON c.id = v.categoryId WHERE v.transactionId "
          "= t.id AND c.kind = 'valuation')");
      rows.bind(1, of.id.uuidString());
      while (rows.step()) found[rows.text(0)] = rows.int64(1);
      return found;
    });
  }
};

}  // namespace coffer::testing
