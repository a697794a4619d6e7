// The shared ledger with a long rate history in thirty more currencies.
//
// rateLedger() grows the shared ledger (bench/ledger_fixture.h), once, by two
// rates a day for ten years between EUR and each of 30 currencies the ledger
// does not otherwise use: a published one from EUR, and one stored the other
// way (typed every seventh day, else legacy). With the ledger's own daily
// rates that is about 237,000 rows. Its own seeded generator keeps the shared
// ledger unchanged.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"

namespace coffer::bench {

struct RateShape {
  static constexpr int currencies = 30;
};

namespace detail {

inline std::vector<CurrencyCode> rateCurrencies(const Ledger& ledger) {
  std::vector<CurrencyCode> codes;
  for (const CurrencyCode& code : CurrencyCatalogue::isoCodes()) {
    if (code == ledger.base ||
        std::find(ledger.foreign.begin(), ledger.foreign.end(), code) != ledger.foreign.end())
      continue;
    codes.push_back(code);
    if (static_cast<int>(codes.size()) == RateShape::currencies) break;
  }
  return codes;
}

inline void growRateHistory(Ledger& ledger, const std::vector<CurrencyCode>& codes) {
  Random random(20250303);
  const std::string now = "2025-01-01 00:00:00.000";
  ledger.database->writer().write([&](Connection& db) {
    Statement insert = db.prepare(
        "INSERT INTO exchangeRate (id, base, quote, rateMinor, scale, date, createdAt, updatedAt, "
        "source) VALUES (?1, ?2, ?3, ?4, 4, ?5, ?6, ?6, ?7)");
    auto store = [&](const CurrencyCode& base, const CurrencyCode& quote, std::int64_t rateMinor,
                     const std::string& date, const char* source) {
      insert.bindAll(uuidFrom(random).uuidString(), base.code(), quote.code(), rateMinor, date, now,
                     std::string(source));
      insert.run();
      insert.reset();
      ++ledger.rates;
    };
    for (const CurrencyCode& code : codes) {
      std::int64_t level = uniform(random, 5000, 500000);
      std::int64_t day = 0;
      for (CalendarDate d = ledger.firstDay; d <= ledger.lastDay; d = d.addingDays(1), ++day) {
        level = std::max<std::int64_t>(100, level + uniform(random, -level / 200, level / 200));
        const std::string date = d.isoString();
        store(ledger.base, code, level, date, "published");
        store(code, ledger.base, 100'000'000 / level, date, day % 7 == 0 ? "typed" : "legacy");
      }
    }
  });
}

}  // namespace detail

inline Ledger& rateLedger() {
  static Ledger& ledger = []() -> Ledger& {
    Ledger& shared = sharedLedger();
    detail::growRateHistory(shared, detail::rateCurrencies(shared));
    return shared;
  }();
  return ledger;
}

inline const std::vector<CurrencyCode>& rateLedgerCurrencies() {
  static const std::vector<CurrencyCode> codes = detail::rateCurrencies(rateLedger());
  return codes;
}

}  // namespace coffer::bench
