// The ten-year ledger with an investment account and ten years of daily
// prices.
//
// investmentLedger() grows the shared ledger, once, by one EUR investment
// account holding three securities: a buy of each every month and a sale
// every quarter from 2015 to 2024, and a price of each security for every
// day of the ten years. Its own seeded generator keeps the shared ledger
// unchanged.
#pragma once

#include "bench/ledger_fixture.h"
#include "core/investments/investment.h"
#include "db/records/investment_records.h"

namespace coffer::bench {

struct InvestmentShape {
  static constexpr int securities = 3;
};

struct InvestmentLedger {
  Ledger* ledger = nullptr;
  Account account;
  std::int64_t trades = 0;
  std::int64_t prices = 0;
};

namespace detail {

inline InvestmentLedger growInvestmentTables(Ledger& ledger) {
  Random random(20240601);
  const Timestamp now = timestampNow();
  InvestmentLedger grown{.ledger = &ledger,
                         .account = Account{.id = uuidFrom(random),
                                            .name = "Broker",
                                            .type = AccountType::investment,
                                            .currency = ledger.base,
                                            .openingBalance = Money(0, ledger.base),
                                            .openingDate = ledger.firstDay}};
  ledger.database->writer().write([&](Connection& db) {
    AccountRecord::fromAccount(grown.account, now).insert(db);
    for (int s = 0; s < InvestmentShape::securities; ++s) {
      Security security{.id = uuidFrom(random),
                        .name = "Fund " + std::to_string(s),
                        .kind = SecurityKind::fund,
                        .currency = ledger.base};
      SecurityRecord::fromSecurity(security, now).insert(db);
      // A random walk from 100.00 in steps of at most 1 %.
      std::int64_t micros = 100 * 100 * 1'000'000LL;
      for (CalendarDate d = ledger.firstDay; d <= ledger.lastDay; d = d.addingDays(1)) {
        micros += micros * uniform(random, -100, 100) / 10000;
        SecurityPrice price{.id = uuidFrom(random),
                            .securityID = security.id,
                            .date = d,
                            .price = UnitPrice{.micros = micros, .currency = ledger.base}};
        SecurityPriceRecord::fromPrice(price, now).insert(db);
        ++grown.prices;
        if (d.day != 3) continue;
        const bool sells = d.month % 3 == 0;
        Trade trade{.id = uuidFrom(random),
                    .accountID = grown.account.id,
                    .securityID = security.id,
                    .kind = sells ? TradeKind::sell : TradeKind::buy,
                    .date = d,
                    .quantity = Quantity{sells ? 100'000'000 : 300'000'000},
                    .amount = Money(micros * (sells ? 1 : 3) / 1'000'000, ledger.base)};
        TradeRecord::fromTrade(trade, now).insert(db);
        ++grown.trades;
      }
    }
  });
  return grown;
}

}  // namespace detail

inline InvestmentLedger& investmentLedger() {
  static InvestmentLedger grown = detail::growInvestmentTables(sharedLedger());
  return grown;
}

}  // namespace coffer::bench
