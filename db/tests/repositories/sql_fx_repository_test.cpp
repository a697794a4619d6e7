/*
 * Tests how exchange rates are stored, replaced, deleted and chosen for a day. Rows get in by two
 * ways: `store` inserts records directly, so rates that would replace each other can lie side by
 * side, while the repository's `save` applies the rules of replacement. A typed or legacy rate
 * replaces those two kinds for its day and pair, and a published one replaces only published ones.
 * Reading back through the repository then shows which rows remain or which one is chosen.
 */
#include "db/repositories/sql_fx_repository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "db/access/app_database.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/records/reference_records.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace sql_fx_repository_test {
namespace {

using testing::TempFolder;
using Source = FXRate::Source;

// The same key each time, so a file closed by a test can be opened again.
DatabaseKey fileKey() { return DatabaseKey::fromBytes(testing::keyBytes(43)); }

// Dereferenced without a check, so the text must be a valid date.
CalendarDate day(const char* text) { return *CalendarDate::fromISOString(text); }

// The rate is a whole number with four decimals: 10800 means 1.0800. Each call makes a new id, so
// two equal-looking rates are still different rows.
FXRate rate(const char* base, const char* quote, const char* date, Source source,
            std::int64_t rateMinor = 10800) {
  return FXRate(Uuid::random(), CurrencyCode(base), CurrencyCode(quote), rateMinor, 4, day(date),
                source);
}

// Writes the rows through the record, beside whatever the repository keeps.
void store(const AppDatabase& db, const std::vector<FXRate>& rates) {
  // All rows go in with one write and an old, fixed timestamp, which a later save is sure to
  // exceed.
  db.writer().write([&](Connection& c) {
    for (const auto& r : rates)
      ExchangeRateRecord::fromRate(r, *parseStoredTimestamp("2024-01-01 00:00:00.000")).insert(c);
  });
}

// The sizes are compared first because this form of is_permutation reads as many elements from `b`
// as `a` has.
bool sameRates(const std::vector<FXRate>& a, const std::vector<FXRate>& b) {
  return a.size() == b.size() && std::is_permutation(a.begin(), a.end(), b.begin());
}

// Gives the record itself, for its createdAt and updatedAt, which an FXRate is not built with.
std::optional<ExchangeRateRecord> storedRow(const AppDatabase& db, const Uuid& id) {
  return db.writer().read(
      [&](Connection& c) { return ExchangeRateRecord::fetchOne(c, id.uuidString()); });
}

TEST(SqlFXRepository, ATypedRateReplacesTypedAndLegacyRatesOfItsDayAndPairInAFile) {
  TempFolder folder;
  const std::string path = folder.file("ledger.sqlite");
  FXRate typed = rate("EUR", "USD", "2024-05-10", Source::typed, 10700);
  FXRate legacy = rate("EUR", "USD", "2024-05-10", Source::legacy, 10750);
  FXRate published = rate("EUR", "USD", "2024-05-10", Source::published, 10790);
  FXRate reversed = rate("USD", "EUR", "2024-05-10", Source::typed, 9300);
  FXRate dayBefore = rate("EUR", "USD", "2024-05-09", Source::typed, 10600);
  FXRate francs = rate("EUR", "CHF", "2024-05-10", Source::published, 9700);
  FXRate newTyped = rate("EUR", "USD", "2024-05-10", Source::typed, 10810);
  {
    // The inner block ends the life of this database before the file is opened again, so the list
    // below comes from what was written to disk.
    AppDatabase database = AppDatabase::open(path, fileKey());
    SqlFXRepository repository(database);
    store(database, {typed, legacy, published, reversed, dayBefore, francs});
    // Takes the place of both `typed` and `legacy`. The published rate, the reversed pair and the
    // day before stay.
    repository.save(newTyped);
  }
  SqlFXRepository repository(AppDatabase::open(path, fileKey()));
  std::vector<FXRate> listed = repository.allRates();
  // Six stored, two replaced and one new make five.
  ASSERT_EQ(listed.size(), 5u);
  // Newest date first, then base, then quote; the two kept rates of one day
  // and pair come in either order.
  EXPECT_EQ(listed[0], francs);
  // Both are EUR to USD on 10 May. They follow the francs because CHF sorts before USD, and
  // precede the reversed pair because base EUR sorts before USD.
  EXPECT_TRUE(sameRates({listed[1], listed[2]}, {newTyped, published}));
  EXPECT_EQ(listed[3], reversed);
  EXPECT_EQ(listed[4], dayBefore);
}

TEST(SqlFXRepository, APublishedRateReplacesOnlyThePublishedRateOfItsDayAndPair) {
  AppDatabase database = AppDatabase::inMemory();
  SqlFXRepository repository(database);
  FXRate typed = rate("EUR", "GBP", "2024-05-10", Source::typed);
  FXRate legacy = rate("EUR", "GBP", "2024-05-11", Source::legacy);
  FXRate published = rate("EUR", "GBP", "2024-05-10", Source::published);
  FXRate otherPair = rate("EUR", "CHF", "2024-05-10", Source::published);
  store(database, {typed, legacy, published, otherPair});

  FXRate fresh = rate("EUR", "GBP", "2024-05-10", Source::published, 8600);
  // Only `published` goes: the typed rate shares its day and pair but not its kind, and the legacy
  // one is of the next day.
  repository.save(fresh);
  EXPECT_TRUE(sameRates(repository.allRates(), {legacy, otherPair, fresh, typed}));

  // A legacy rate belongs to the typed family.
  FXRate old = rate("EUR", "GBP", "2024-05-10", Source::legacy, 8500);
  // Replaces the typed rate of 10 May although it is a legacy one. The published rate of that day
  // and the legacy rate of 11 May are untouched.
  repository.save(old);
  EXPECT_TRUE(sameRates(repository.allRates(), {legacy, otherPair, fresh, old}));
}

TEST(SqlFXRepository, SavingUnderTheSameIdChangesTheRowInPlace) {
  AppDatabase database = AppDatabase::inMemory();
  SqlFXRepository repository(database);
  FXRate first = rate("EUR", "USD", "2024-05-10", Source::typed, 10700);
  // Stored with the fixed timestamp of 2024, so the save below must show a later updatedAt.
  store(database, {first});
  const auto before = storedRow(database, first.id);

  // The copy keeps the id. Since the date changes too, the row can only be found again by that id,
  // not by its day and pair.
  FXRate changed = first;
  changed.rateMinor = 10900;
  changed.date = day("2024-05-12");
  repository.save(changed);
  const auto after = storedRow(database, first.id);
  EXPECT_EQ(repository.allRates(), std::vector<FXRate>{changed});
  // Keeping createdAt shows that the row was updated, not deleted and inserted anew.
  EXPECT_EQ(after->createdAt, before->createdAt);
  EXPECT_GT(after->updatedAt, before->updatedAt);
}

TEST(SqlFXRepository, DeletingAnswersWhetherARowWent) {
  SqlFXRepository repository(AppDatabase::inMemory());
  FXRate kept = rate("EUR", "USD", "2024-05-10", Source::typed);
  FXRate gone = rate("EUR", "USD", "2024-05-11", Source::typed);
  repository.save(kept);
  repository.save(gone);
  EXPECT_TRUE(repository.deleteRate(gone.id));
  // The row is already gone, so deleting it again answers false without failing, just as for an id
  // that never existed.
  EXPECT_FALSE(repository.deleteRate(gone.id));
  EXPECT_FALSE(repository.deleteRate(Uuid::random()));
  EXPECT_EQ(repository.allRates(), std::vector<FXRate>{kept});
}

TEST(SqlFXRepository, DeletingSeveralRatesIsOneWriteThatKeepsAllOnAFailure) {
  const AppDatabase database = AppDatabase::inMemory();
  SqlFXRepository repository(database);
  FXRate kept = rate("EUR", "USD", "2024-05-10", Source::typed);
  FXRate first = rate("EUR", "USD", "2024-05-11", Source::typed);
  FXRate second = rate("USD", "EUR", "2024-05-11", Source::published);
  for (const FXRate& r : {kept, first, second}) repository.save(r);

  // A refusal at the second row leaves the first in place too.
  database.writer().write([&](Connection& db) {
    // The trigger refuses one given row only. ABORT undoes just the statement that failed, so the
    // first rate survives only if the deletions share a transaction that is rolled back.
    db.exec("CREATE TRIGGER refuseRate BEFORE DELETE ON exchangeRate WHEN old.id = '" +
            second.id.uuidString() + "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  });
  EXPECT_THROW(repository.deleteRates({first.id, second.id}), CofferDBError);
  EXPECT_TRUE(sameRates(repository.allRates(), {kept, first, second}));

  database.writer().write([](Connection& db) { db.exec("DROP TRIGGER refuseRate"); });
  // Four ids, but one is unknown and one is repeated: the answer counts the rows that went, which
  // is 2.
  EXPECT_EQ(repository.deleteRates({first.id, Uuid::random(), second.id, first.id}), 2);
  EXPECT_EQ(repository.allRates(), std::vector<FXRate>{kept});
  EXPECT_EQ(repository.deleteRates({}), 0);
}

TEST(SqlFXRepository, ChoosesTheStoredRateToUseOnADay) {
  const CurrencyCode eur = CurrencyCode::eur();
  const CurrencyCode usd = CurrencyCode::usd();
  const CalendarDate on = day("2024-06-15");
  // `chosen` is an index into `stored`, and empty means that no rate may be used.
  struct Case {
    const char* name;
    std::vector<FXRate> stored;
    std::optional<std::size_t> chosen;
  };
  // The year is measured back from 15 June 2024: 16 June 2023 is 365 days before and still counts,
  // while 15 June 2023 is 366 days before, because of the leap day, and does not.
  const std::vector<Case> cases = {
      {"only a rate of the next day", {rate("EUR", "USD", "2024-06-16", Source::published)}, {}},
      {"the reversed pair as stored", {rate("USD", "EUR", "2024-06-14", Source::published)}, 0},
      {"a typed rate a month before beats a published one of the day",
       {rate("EUR", "USD", "2024-06-15", Source::published),
        rate("EUR", "USD", "2024-05-15", Source::typed)},
       1},
      {"the latest date wins",
       {rate("EUR", "USD", "2024-06-01", Source::published),
        rate("USD", "EUR", "2024-06-10", Source::published)},
       1},
      {"on one date the rate quoted in the target wins",
       {rate("EUR", "USD", "2024-06-10", Source::published),
        rate("USD", "EUR", "2024-06-10", Source::published)},
       0},
      {"a year old is still usable", {rate("EUR", "USD", "2023-06-16", Source::published)}, 0},
      {"older than a year gives nothing", {rate("EUR", "USD", "2023-06-15", Source::typed)}, {}},
      {"other pairs do not count",
       {rate("EUR", "GBP", "2024-06-10", Source::typed),
        rate("GBP", "USD", "2024-06-10", Source::typed)},
       {}},
  };
  for (const auto& c : cases) {
    // A new database for each case, so that rates of earlier cases cannot be chosen.
    AppDatabase database = AppDatabase::inMemory();
    SqlFXRepository repository(database);
    store(database, c.stored);
    std::optional<FXRate> expected;
    if (c.chosen) expected = c.stored[*c.chosen];
    EXPECT_EQ(repository.rate(eur, usd, on), expected) << c.name;
  }

  AppDatabase database = AppDatabase::inMemory();
  SqlFXRepository repository(database);
  // Even a stored rate from a currency to itself is not handed out.
  store(database, {rate("EUR", "EUR", "2024-06-10", Source::typed)});
  EXPECT_EQ(repository.rate(eur, eur, on), std::nullopt);
}

TEST(SqlFXRepository, AnUnreadableRowFailsTheListAndTheChoice) {
  AppDatabase database = AppDatabase::inMemory();
  SqlFXRepository repository(database);
  database.writer().write([](Connection& c) {
    // "R1" is no UUID, so the row cannot become an FXRate. The error names the table, the stored
    // id and the column at fault.
    c.exec(
        "INSERT INTO exchangeRate (id, base, quote, rateMinor, scale, date, source, createdAt, "
        "updatedAt) VALUES ('R1', 'EUR', 'USD', 10800, 4, '2024-05-01', 'typed', "
        "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')");
  });
  const CofferDBError expected(CofferDBError::CorruptRow{"exchangeRate", "R1", "id"});
  // The plus sign turns each lambda into a plain function pointer. Without it the two would have
  // different types and could not share one list.
  for (auto read : {+[](SqlFXRepository& r) { r.allRates(); },
                    +[](SqlFXRepository& r) {
                      // Asks for the reverse of the stored pair, so the unreadable row is met in
                      // that direction too.
                      r.rate(CurrencyCode::usd(), CurrencyCode::eur(), day("2024-06-01"));
                    }}) {
    try {
      read(repository);
      ADD_FAILURE() << "an unreadable row was read";
    } catch (const CofferDBError& e) {
      EXPECT_EQ(e, expected);
    }
  }
  // Saving and deleting other rates still work.
  FXRate other = rate("EUR", "GBP", "2024-05-10", Source::typed);
  // A different pair from the broken row, which stays in the table and must not get in the way.
  repository.save(other);
  EXPECT_TRUE(repository.deleteRate(other.id));
}

}  // namespace
}  // namespace sql_fx_repository_test
}  // namespace coffer
