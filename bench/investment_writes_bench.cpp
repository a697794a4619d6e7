// Investment writes on the generated ledger grown by five investment
// accounts with 3,000 trades and a daily price of four securities over ten
// years (bench/ledger_fixture.h, tradingLedger()), every account revalued
// once before timing:
//
// - BM_SaveTradeEdit: an edit of a buy paid from checking (its transfer is
//   rebuilt), with the oversold check over all trades and the revaluation
//   of its account;
// - BM_SaveTradeNew: a new buy at the end of the history (removed again
//   outside the timing);
// - BM_SavePrices: a sheet of 20 prices (the four securities on the last
//   five days), alternating between two sets of values so each write
//   changes prices and valuations; every account holds every security;
// - BM_RevalueUnchanged: one revaluation that finds nothing to change.
//
// Measured (Release, shared machine, load average 8 to 16 on 8 cores;
// medians of 3 repetitions):
//   BM_SaveTradeEdit     77 ms
//   BM_SaveTradeNew      97 ms
//   BM_SavePrices       373 ms (5 accounts revalued once each)
//   BM_RevalueUnchanged  70 to 110 ms
// The revaluation of one account is most of every write: it decodes all
// 14,600 prices and the account's 600 trades, values about 3,650 dates and
// reads back the account's 3,650 valuation transactions (their query is
// served by the entry indexes).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "bench/trading_ledger.h"
#include "db/repositories/sql_investment_repository.h"

namespace {

using namespace coffer;
using bench::tradingLedger;

const std::string kValuationName = "Market change";

bench::TradingLedger& revaluedTradingLedger() {
  static bench::TradingLedger& grown = [&]() -> bench::TradingLedger& {
    bench::TradingLedger& trading = tradingLedger();
    trading.ledger->db().writer().write([&](Connection& db) {
      for (const Account& account : trading.accounts) {
        SqlInvestmentRepository::revalueAccount(db, account.id.uuidString(), kValuationName);
      }
    });
    return trading;
  }();
  return grown;
}

void BM_SaveTradeEdit(benchmark::State& state) {
  auto& grown = revaluedTradingLedger();
  SqlInvestmentRepository repository(grown.ledger->db());
  // A buy paid from checking in the middle of the first account's history.
  std::size_t index = grown.trades.size() / grown.accounts.size() / 2;
  while (!grown.trades[index].counterAccountID) ++index;
  Trade trade = grown.trades[index];
  const std::int64_t paid = trade.amount.minorUnits;
  std::int64_t round = 0;
  for (auto _ : state) {
    trade.amount.minorUnits = paid + (round++ % 2);
    repository.saveTrade(trade, kValuationName);
  }
  state.counters["trades"] = static_cast<double>(grown.trades.size());
}
BENCHMARK(BM_SaveTradeEdit)->Unit(benchmark::kMillisecond);

void BM_SaveTradeNew(benchmark::State& state) {
  auto& grown = revaluedTradingLedger();
  SqlInvestmentRepository repository(grown.ledger->db());
  Trade trade = grown.trades.back();
  trade.kind = TradeKind::buy;
  trade.counterAccountID = grown.checking;
  for (auto _ : state) {
    trade.id = Uuid::timeOrdered();
    repository.saveTrade(trade, kValuationName);
    state.PauseTiming();
    repository.deleteTrade(trade.id, kValuationName);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveTradeNew)->Unit(benchmark::kMillisecond);

void BM_SavePrices(benchmark::State& state) {
  auto& grown = revaluedTradingLedger();
  SqlInvestmentRepository repository(grown.ledger->db());
  std::vector<SecurityPrice> sheet;
  for (int d = 0; d < 5; ++d) {
    for (const Security& security : grown.securities) {
      sheet.push_back(
          SecurityPrice{.id = Uuid::timeOrdered(),
                        .securityID = security.id,
                        .date = grown.ledger->lastDay.addingDays(-d),
                        .price = UnitPrice{.micros = 0, .currency = security.currency}});
    }
  }
  std::int64_t round = 0;
  for (auto _ : state) {
    const std::int64_t base = (round++ % 2 == 0 ? 60 : 61) * 100 * 1'000'000LL;
    for (std::size_t i = 0; i < sheet.size(); ++i) {
      sheet[i].price.micros = base + static_cast<std::int64_t>(i) * 1'000'000;
    }
    repository.savePrices(sheet, kValuationName);
  }
  state.counters["rows"] = static_cast<double>(sheet.size());
}
BENCHMARK(BM_SavePrices)->Unit(benchmark::kMillisecond);

// The floor under every write above: one revaluation of an account whose
// valuation transactions are already as wanted.
void BM_RevalueUnchanged(benchmark::State& state) {
  auto& grown = revaluedTradingLedger();
  const std::string account = grown.accounts.front().id.uuidString();
  for (auto _ : state) {
    grown.ledger->db().writer().write([&](Connection& db) {
      SqlInvestmentRepository::revalueAccount(db, account, kValuationName);
    });
  }
}
BENCHMARK(BM_RevalueUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace
