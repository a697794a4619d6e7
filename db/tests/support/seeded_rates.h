// A seeded mix of stored exchange rates, and the rate table the roll-up once
// built from them, for tests that compare today's conversions with it.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/support/uuid.h"
#include "db/access/connection.h"
#include "db/records/reference_records.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer::testing {

inline Uuid seededUuid(std::mt19937_64& random) {
  Uuid id;
  std::uint64_t a = random(), b = random();
  for (int i = 0; i < 8; ++i) {
    id.bytes[i] = static_cast<std::uint8_t>(a >> (8 * i));
    id.bytes[8 + i] = static_cast<std::uint8_t>(b >> (8 * i));
  }
  return id;
}

// Rates between `base` and each of `others` from `first` over `days` days: on
// a random third of the days, in either direction, of any source, now and
// then two of one day (another source, or the other direction), with
// stretches longer than a year without any; and a few rates between two
// other currencies, which never count.
inline void seedRates(Connection& db, std::mt19937_64& random, const CurrencyCode& base,
                      const std::vector<CurrencyCode>& others, const CalendarDate& first,
                      std::int64_t days) {
  auto pick = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  const FXRate::Source sources[] = {FXRate::Source::typed, FXRate::Source::published,
                                    FXRate::Source::legacy};
  auto store = [&](const CurrencyCode& from, const CurrencyCode& to, CalendarDate on,
                   FXRate::Source source) {
    FXRate rate(seededUuid(random), from, to, pick(1, 2'000'000), pick(0, 6), on, source);
    ExchangeRateRecord::fromRate(rate, seedTime()).insert(db);
  };
  for (const CurrencyCode& other : others) {
    // A quiet stretch of 400 days somewhere in each currency's history.
    std::int64_t quietFrom = pick(0, days);
    for (std::int64_t d = 0; d < days; ++d) {
      if ((d >= quietFrom && d < quietFrom + 400) || pick(0, 2) != 0) continue;
      CalendarDate on = first.addingDays(d);
      bool outward = pick(0, 1) == 0;
      std::int64_t s = pick(0, 2);
      store(outward ? base : other, outward ? other : base, on, sources[s]);
      if (pick(0, 9) == 0)
        store(outward ? base : other, outward ? other : base, on, sources[(s + 1) % 3]);
      if (pick(0, 9) == 0) store(outward ? other : base, outward ? base : other, on, sources[s]);
    }
  }
  if (others.size() >= 2)
    for (int i = 0; i < 20; ++i)
      store(others[0], others[1], first.addingDays(i * days / 20), FXRate::Source::typed);
}

// Every rate linking `base` with another currency, read as the roll-up once
// read them: the whole table in one statement, each row through the record.
inline RateTable wholeTableRates(Connection& db, const CurrencyCode& base) {
  std::vector<FXRate> rates;
  Statement rows = db.prepare(ExchangeRateRecord::selectAllSQL() +
                              " WHERE base = ?1 OR quote = ?1 ORDER BY date, id");
  rows.bind(1, base.code());
  while (rows.step()) rates.push_back(ExchangeRateRecord::fromRow(rows).toModel());
  return RateTable(rates, base);
}

}  // namespace coffer::testing
