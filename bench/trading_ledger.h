// The ten-year ledger with five investment accounts and 3,000 trades.
//
// tradingLedger() grows the shared ledger, once, by five EUR investment
// accounts trading four securities that have a price on every day of the
// ten years: in every month each account buys each security once (the
// first paid from the main checking account, so it has a transfer) and
// sells one unit of the first, 600 trades an account. No valuation
// transactions are written. Its own seeded generator keeps the shared
// ledger unchanged.
#pragma once

#include "bench/ledger_fixture.h"
#include "core/investments/investment.h"
#include "db/records/investment_records.h"

namespace coffer::bench {

struct TradingShape {
  static constexpr int accounts = 5;
  static constexpr int securities = 4;
  static constexpr int tradesPerMonth = securities + 1;  // per account
};

struct TradingLedger {
  Ledger* ledger = nullptr;
  std::vector<Account> accounts;
  std::vector<Security> securities;
  // The main checking account, which pays the transfer buys.
  Uuid checking;
  std::vector<Trade> trades;
  std::int64_t prices = 0;
};

namespace detail {

inline TradingLedger growTradingTables(Ledger& ledger) {
  Random random(20240915);
  const Timestamp now = timestampNow();
  TradingLedger grown{.ledger = &ledger, .checking = ledger.accounts.front().id};
  ledger.database->writer().write([&](Connection& db) {
    for (int a = 0; a < TradingShape::accounts; ++a) {
      grown.accounts.push_back(Account{.id = uuidFrom(random),
                                       .name = "Trading " + std::to_string(a),
                                       .type = AccountType::investment,
                                       .currency = ledger.base,
                                       .openingBalance = Money(0, ledger.base),
                                       .openingDate = ledger.firstDay});
      AccountRecord::fromAccount(grown.accounts.back(), now).insert(db);
    }
    std::vector<std::vector<std::int64_t>> micros(TradingShape::securities);
    for (int s = 0; s < TradingShape::securities; ++s) {
      grown.securities.push_back(Security{.id = uuidFrom(random),
                                          .name = "Share " + std::to_string(s),
                                          .kind = SecurityKind::stock,
                                          .currency = ledger.base});
      SecurityRecord::fromSecurity(grown.securities.back(), now).insert(db);
      // A random walk from 50.00 in steps of at most 1 %.
      std::int64_t price = 50 * 100 * 1'000'000LL;
      for (CalendarDate d = ledger.firstDay; d <= ledger.lastDay; d = d.addingDays(1)) {
        price += price * uniform(random, -100, 100) / 10000;
        micros[static_cast<std::size_t>(s)].push_back(price);
        SecurityPriceRecord::fromPrice(
            SecurityPrice{.id = uuidFrom(random),
                          .securityID = grown.securities.back().id,
                          .date = d,
                          .price = UnitPrice{.micros = price, .currency = ledger.base}},
            now)
            .insert(db);
        ++grown.prices;
      }
    }
    for (const Account& account : grown.accounts) {
      for (CalendarDate d = ledger.firstDay; d <= ledger.lastDay; d = d.addingDays(1)) {
        if (d.day < 2 || d.day > 1 + TradingShape::tradesPerMonth) continue;
        const int k = d.day - 2;
        const bool sells = k == TradingShape::securities;
        const std::size_t s = sells ? 0 : static_cast<std::size_t>(k);
        const std::int64_t units = sells ? 1 : 2;
        const auto dayIndex = static_cast<std::size_t>(ledger.firstDay.days(d));
        Trade trade{.id = uuidFrom(random),
                    .accountID = account.id,
                    .securityID = grown.securities[s].id,
                    .kind = sells ? TradeKind::sell : TradeKind::buy,
                    .date = d,
                    .quantity = Quantity{units * 100'000'000},
                    .amount = Money(micros[s][dayIndex] * units / 1'000'000, ledger.base)};
        if (k == 0) trade.counterAccountID = grown.checking;
        TradeRecord::fromTrade(trade, now).insert(db);
        grown.trades.push_back(trade);
      }
    }
  });
  return grown;
}

}  // namespace detail

inline TradingLedger& tradingLedger() {
  static TradingLedger grown = detail::growTradingTables(sharedLedger());
  return grown;
}

}  // namespace coffer::bench
