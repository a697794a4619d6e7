/*
 * Stores exchange rates and finds the one for a pair of currencies on a day. The SQL narrows the
 * rows to candidates and FXRate::preferred makes the choice, while ratesWithin hands the loading
 * of a whole table of rates to CurrencyRollup. Saving clears competing rates and writes the new
 * one in a single write.
 */
#include "db/repositories/sql_fx_repository.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/timestamp.h"
#include "db/records/reference_records.h"

namespace coffer {

namespace {

constexpr const char* kOrderedRates = " ORDER BY date DESC, base, quote";

// The pair is matched in its stored direction, so saving EUR to USD leaves a USD to EUR rate of
// that day alone. The id test spares the rate's own row, which save then updates.
constexpr const char* kDeleteSameFamily =
    "DELETE FROM exchangeRate WHERE date = ?1 AND id <> ?2 AND source = ?3 AND base = ?4 "
    "AND quote = ?5";

constexpr const char* kDeleteRate = "DELETE FROM exchangeRate WHERE id = ?1";

// Rates older than the age limit can never be in force, so the lookup reads
// only the window of the limit: one range of the pair index per direction.
constexpr const char* kPairInWindow =
    " WHERE date <= ?1 AND date >= ?6 AND ((base = ?2 AND quote = ?3) OR (base = ?4 AND quote = "
    "?5))";

// The sources a saved rate replaces on its date and pair.
std::vector<std::string_view> family(FXRate::Source source) {
  // A typed rate therefore replaces typed and legacy ones but leaves a published rate of the same
  // day in place, and the other way round.
  if (source == FXRate::Source::published) return {"published"};
  return {"typed", "legacy"};
}

std::vector<FXRate> readRates(Statement& rows) {
  std::vector<FXRate> rates;
  while (rows.step()) rates.push_back(ExchangeRateRecord::fromRow(rows).toModel());
  return rates;
}

}  // namespace

std::vector<FXRate> SqlFXRepository::allRates() {
  return database_.writer().read([](Connection& db) {
    Statement rows = db.prepare(ExchangeRateRecord::selectAllSQL() + kOrderedRates);
    return readRates(rows);
  });
}

void SqlFXRepository::save(const FXRate& rate) {
  database_.writer().write([&](Connection& db) {
    ExchangeRateRecord record = ExchangeRateRecord::fromRate(rate, timestampNow());
    for (std::string_view source : family(rate.source)) {
      Statement others = db.prepare(kDeleteSameFamily);
      others.bindAll(record.date, record.id, source, record.base, record.quote);
      others.run();
    }
    // Must come before the save, which would otherwise overwrite the stored creation time with the
    // current one.
    if (auto stored = ExchangeRateRecord::fetchOne(db, record.id))
      record.createdAt = stored->createdAt;
    record.save(db);
  });
}

bool SqlFXRepository::deleteRate(const Uuid& id) {
  return database_.writer().write([&](Connection& db) {
    Statement statement = db.prepare(kDeleteRate);
    statement.bind(1, id.uuidString());
    statement.run();
    // An id that matches no row deletes nothing and gives false, not an error.
    return db.changes() > 0;
  });
}

std::int64_t SqlFXRepository::deleteRates(const std::vector<Uuid>& ids) {
  return database_.writer().write([&](Connection& db) {
    std::int64_t deleted = 0;
    Statement statement = db.prepare(kDeleteRate);
    for (const Uuid& id : ids) {
      // The statement is prepared once and reused; SQLite takes new bindings on a statement that
      // has run after it is reset.
      statement.reset();
      statement.bind(1, id.uuidString());
      statement.run();
      // Counts the rows really removed: unknown ids add zero, and an id listed twice adds one in
      // total.
      deleted += db.changes();
    }
    return deleted;
  });
}

std::optional<FXRate> SqlFXRepository::rate(const CurrencyCode& from, const CurrencyCode& to,
                                            const CalendarDate& on) {
  // A currency needs no rate to itself, so the answer is nullopt without a read.
  if (from == to) return std::nullopt;
  auto candidates = database_.writer().read([&](Connection& db) {
    Statement rows = db.prepare(ExchangeRateRecord::selectAllSQL() + kPairInWindow);
    // The order follows the numbered parameters: the day, the pair, the pair reversed, then the
    // oldest day allowed. Both ends are included, so with a limit of 7 days, 10 May would look
    // from 3 May through 10 May.
    rows.bindAll(on.isoString(), from.code(), to.code(), to.code(), from.code(),
                 on.addingDays(-kMaxRateAgeDays).isoString());
    return readRates(rows);
  });
  // The candidates are plain values by now, so the choice is made after the read has ended.
  return FXRate::preferred(candidates, to, on, kMaxRateAgeDays);
}

RateTable SqlFXRepository::ratesWithin(const CurrencyCode& base,
                                       const CurrencyRollup::Reach& reach) {
  return database_.writer().read(
      [&](Connection& db) { return CurrencyRollup::load(db, base, reach).takeRates(); });
}

}  // namespace coffer
