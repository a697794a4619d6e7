/*
 * Checks how dated amounts in several currencies are summed in one base currency from stored
 * exchange rates. CurrencyRollup::load reads the rates that link a currency with the base, and
 * add() converts an amount into an Accumulator owned by the caller, or lists its currency as
 * unconvertible. A Reach, filled before the load, narrows the rates to the currencies and days
 * that will be asked for; the sums must not change by it. DayConversions sits on a loaded rollup
 * and hands out one conversion per currency and day, which has to agree with the rate table.
 */
#include "db/figures/currency_rollup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "db/access/app_database.h"
#include "db/access/coffer_db_error.h"
#include "db/records/reference_records.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/seeded_rates.h"

namespace coffer {
namespace currency_rollup_test {
namespace {

const CurrencyCode kEUR = CurrencyCode::eur();
const CurrencyCode kUSD = CurrencyCode::usd();
const CurrencyCode kGBP = CurrencyCode::gbp();
const CurrencyCode kJPY = CurrencyCode::jpy();
const CurrencyCode kCHF = CurrencyCode::chf();

// "00000000-0000-0000-0000-0000000000NN"
std::string rateID(int n) {
  // Pads n with zeros to twelve digits, so 7 ends in 000000000007. The fixed width makes ids sort
  // as their numbers do, which the ordering test relies on. n must not be negative.
  std::string digits = std::to_string(n);
  return "00000000-0000-0000-0000-" + std::string(12 - digits.size(), '0') + digits;
}

// Plain texts and integers instead of FXRate, so that a row can hold a scale of -2 or a code in
// lower case. The field order is the one the initialisers below use.
struct StoredRate {
  std::string id;
  std::string base;
  std::string quote;
  std::int64_t rateMinor;
  std::int64_t scale;
  std::string date;
  std::string source = "published";
};

// Writes rows as they are, bypassing the record, so that any stored value can be read.
void store(Connection& db, const std::vector<StoredRate>& rates) {
  Statement insert = db.prepare(
      "INSERT INTO exchangeRate (id, base, quote, rateMinor, scale, date, source, createdAt, "
      "updatedAt) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')");
  for (const auto& r : rates) {
    insert.bindAll(r.id, r.base, r.quote, r.rateMinor, r.scale, r.date, r.source).run();
    // The statement is prepared once for the whole list; SQLite takes new bindings only after a
    // reset.
    insert.reset();
  }
}

// The database is closed when this returns, while the tests go on using the rollup, so the rollup
// has to hold its rates itself.
CurrencyRollup loadWith(const std::vector<StoredRate>& rates, const CurrencyCode& base = kEUR) {
  AppDatabase db = AppDatabase::inMemory();
  db.writer().write([&](Connection& c) { store(c, rates); });
  return db.writer().read([&](Connection& c) { return CurrencyRollup::load(c, base); });
}

// For literals that are real dates: the parsed value is dereferenced at once.
CalendarDate day(const char* text) { return *CalendarDate::fromISOString(text); }

std::vector<std::string> idsOf(const std::vector<FXRate>& rates) {
  std::vector<std::string> ids;
  for (const auto& r : rates) ids.push_back(r.id.uuidString());
  return ids;
}

// 1250 - 250 = 1000. An amount in the base needs neither a rate nor a date. The dollars come
// twice, on different days, and are listed once; what cannot be converted leaves the sum alone.
TEST(CurrencyRollup, WithoutRatesOnlyBaseAmountsAddAndEachOtherCurrencyIsListedOnce) {
  CurrencyRollup rollup = loadWith({});
  CurrencyRollup::Accumulator sum;
  rollup.add(Money(1250, kEUR), day("2024-03-10"), sum);
  rollup.add(Money(-250, kEUR), std::nullopt, sum);
  rollup.add(Money(999'999'999, kUSD), day("2024-03-10"), sum);
  rollup.add(Money(5, kUSD), day("2024-04-10"), sum);
  rollup.add(Money(700, kGBP), std::nullopt, sum);
  EXPECT_EQ(rollup.total(sum), Money(1000, kEUR));
  EXPECT_EQ(sum.unconvertible, (CurrencyCodeSet{kGBP, kUSD}));
}

TEST(CurrencyRollup, AppliesRatesIntoTheBaseDirectlyAndRatesOutOfItInverted) {
  CurrencyRollup rollup = loadWith({
      {rateID(1), "USD", "EUR", 9000, 4, "2024-03-01"},  // 1 USD = 0.9 EUR
      {rateID(2), "EUR", "GBP", 8000, 4, "2024-03-01"},  // 1 EUR = 0.8 GBP
      {rateID(3), "EUR", "JPY", 160, 0, "2024-03-01"},   // 1 EUR = 160 JPY
      {rateID(4), "USD", "CHF", 9000, 4, "2024-03-01"},  // links neither with the base
  });
  CurrencyRollup::Accumulator sum;
  rollup.add(Money(10000, kUSD), day("2024-03-05"), sum);  // 90.00 EUR
  rollup.add(Money(8000, kGBP), day("2024-03-05"), sum);   // 100.00 EUR
  // The yen has no minor unit: 16000 stands for 16000 yen, which at 160 make 100 euros, or 10000
  // cents. The conversion must therefore allow for the decimals of both currencies.
  rollup.add(Money(16000, kJPY), day("2024-03-05"), sum);  // 100.00 EUR
  rollup.add(Money(10000, kCHF), day("2024-03-05"), sum);  // no rate with the base
  // The dollars were converted above and fail here, so a currency can be part of the sum and be
  // listed as unconvertible as well.
  rollup.add(Money(10000, kUSD), std::nullopt, sum);       // no date, no rate
  EXPECT_EQ(sum.minorUnits, 9000 + 10000 + 10000);
  EXPECT_EQ(sum.unconvertible, (CurrencyCodeSet{kCHF, kUSD}));
  // The francs have a rate to the dollar, and the dollar one to the euro, but rates are not
  // chained through a third currency.
  EXPECT_FALSE(rollup.rates().byCurrency().contains(kCHF));
}

TEST(CurrencyRollup, UsesTheLatestRateOnOrBeforeTheDateWithinAYear) {
  struct Case {
    const char* name;
    std::vector<const char*> rateDates;
    const char* amountDate;
    std::optional<std::int64_t> euros;  // of 100.00 USD; none when unconvertible
  };
  // The age limit counts days, not calendar years. 2024 has a 29 February, so from 2023-03-10 to
  // 2024-03-10 it is 366 days and the rate is too old; one day later it is 365 and still serves.
  const std::vector<Case> cases = {
      {"the earlier of two around the date", {"2024-03-01", "2024-03-20"}, "2024-03-10", 9001},
      {"only a later rate", {"2024-03-20"}, "2024-03-10", std::nullopt},
      {"a rate of the same day", {"2024-03-01", "2024-03-10"}, "2024-03-10", 9002},
      {"366 days old", {"2023-03-10"}, "2024-03-10", std::nullopt},
      {"365 days old", {"2023-03-11"}, "2024-03-10", 9001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<StoredRate> rates;
    // The rates rise by one step, 0.9001 then 0.9002, so 100.00 USD gives 9001 or 9002 cents and
    // the result tells which rate was used.
    for (std::size_t i = 0; i < c.rateDates.size(); ++i)
      rates.push_back({rateID(static_cast<int>(i) + 1), "USD", "EUR",
                       9001 + static_cast<std::int64_t>(i), 4, c.rateDates[i]});
    CurrencyRollup rollup = loadWith(rates);
    CurrencyRollup::Accumulator sum;
    rollup.add(Money(10000, kUSD), day(c.amountDate), sum);
    if (c.euros) {
      EXPECT_EQ(sum.minorUnits, *c.euros);
      EXPECT_TRUE(sum.unconvertible.empty());
    } else {
      EXPECT_EQ(sum.minorUnits, 0);
      EXPECT_EQ(sum.unconvertible, CurrencyCodeSet{kUSD});
    }
  }
}

// The rows go in out of order and come back by date, with the id deciding between the two of 2
// March: 3, 4, 5, 2. Rates into and out of the base share one list. Row 1 does not touch the base
// and row 6 links it with itself, so neither makes an entry.
TEST(CurrencyRollup, LoadsOnlyTheBasesRatesByDateThenID) {
  CurrencyRollup rollup = loadWith({
      {rateID(5), "USD", "EUR", 9100, 4, "2024-03-02"},
      {rateID(4), "EUR", "USD", 11000, 4, "2024-03-02"},
      {rateID(3), "USD", "EUR", 9000, 4, "2024-03-01", "typed"},
      {rateID(2), "USD", "EUR", 9200, 4, "2024-03-03"},
      {rateID(1), "USD", "GBP", 8000, 4, "2024-03-01"},
      {rateID(6), "EUR", "EUR", 10000, 4, "2024-03-01"},
  });
  EXPECT_EQ(rollup.base(), kEUR);
  EXPECT_EQ(rollup.rates().base(), kEUR);
  ASSERT_EQ(rollup.rates().byCurrency().size(), 1U);
  EXPECT_EQ(idsOf(rollup.rates().byCurrency().at(kUSD)),
            (std::vector<std::string>{rateID(3), rateID(4), rateID(5), rateID(2)}));
  EXPECT_EQ(rollup.rates().byCurrency().at(kUSD)[0],
            FXRate(*Uuid::parse(rateID(3)), kUSD, kEUR, 9000, 4, day("2024-03-01"),
                   FXRate::Source::typed));
}

TEST(CurrencyRollup, AnUnreadableRateRowOfTheBaseFailsTheLoadWithItsField) {
  struct Case {
    const char* name;
    const char* update;
    const char* id;
    const char* field;
  };
  // The cases keep pointers into this string, so it has to outlive them.
  const std::string good = rateID(1);
  // The error names the row by its id as stored, which is why the first case expects the altered
  // text. SQLite keeps a text that is no number as text even in an integer column, so such values
  // can reach the reader.
  const std::vector<Case> cases = {
      {"id not a UUID", "UPDATE exchangeRate SET id = 'rate-one'", "rate-one", "id"},
      {"no such day", "UPDATE exchangeRate SET date = '2024-02-30'", good.c_str(), "date"},
      {"date not a date", "UPDATE exchangeRate SET date = 'March'", good.c_str(), "date"},
      {"rate stored as text", "UPDATE exchangeRate SET rateMinor = 'lots'", good.c_str(),
       "rateMinor"},
      {"scale stored as text", "UPDATE exchangeRate SET scale = 'four'", good.c_str(), "scale"},
      {"quote stored as bytes", "UPDATE exchangeRate SET quote = x'555344'", good.c_str(), "quote"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppDatabase db = AppDatabase::inMemory();
    db.writer().write([&](Connection& conn) {
      store(conn, {{good, "EUR", "USD", 11000, 4, "2024-03-01"}});
      // The update has no WHERE clause, so it must run while the bad row is the only one; after
      // the second store it would alter both.
      conn.exec(c.update);
      // One sound row beside the bad one does not save the load.
      store(conn, {{rateID(2), "EUR", "GBP", 8000, 4, "2024-03-02"}});
    });
    try {
      db.writer().read([](Connection& conn) { return CurrencyRollup::load(conn, kEUR); });
      ADD_FAILURE() << "loaded";
    } catch (const CofferDBError& e) {
      EXPECT_EQ(e, CofferDBError(CofferDBError::CorruptRow{"exchangeRate", c.id, c.field}));
    }
  }
}

TEST(CurrencyRollup, RowsNotLinkedWithTheBaseAreNotRead) {
  AppDatabase db = AppDatabase::inMemory();
  db.writer().write([](Connection& c) {
    store(c, {{rateID(1), "USD", "GBP", 8000, 4, "2024-03-01"},
              {rateID(2), "USD", "EUR", 9000, 4, "2024-03-01"}});
    // A date that cannot be read would fail the load if this row were looked at, as the test above
    // shows for rows of the base.
    c.exec("UPDATE exchangeRate SET date = 'never' WHERE base = 'USD' AND quote = 'GBP'");
  });
  auto rollup = db.writer().read([](Connection& c) { return CurrencyRollup::load(c, kEUR); });
  EXPECT_EQ(idsOf(rollup.rates().byCurrency().at(kUSD)), std::vector<std::string>{rateID(2)});
}

TEST(CurrencyRollup, LenientlyReadRatesAreStillUsed) {
  AppDatabase db = AppDatabase::inMemory();
  db.writer().write([](Connection& c) {
    // A negative scale is read as 0, so 1 USD = 1 EUR, and 1 EUR = 1 GBP. The amounts then pass
    // unchanged: 300 + 400 = 700.
    store(c, {{rateID(1), "USD", "EUR", 1, -2, "2024-03-01"},
              {rateID(2), "EUR", "GBP", 1, 0, "2024-03-01"}});
    // Texts the schema refuses can still be met in a damaged file.
    c.exec("PRAGMA ignore_check_constraints = ON");
    c.exec("UPDATE exchangeRate SET source = 'guessed' WHERE id = '" + rateID(2) + "'");
    // The setting belongs to the connection and would otherwise outlast this write.
    c.exec("PRAGMA ignore_check_constraints = OFF");
  });
  auto rollup = db.writer().read([](Connection& c) { return CurrencyRollup::load(c, kEUR); });
  const FXRate& usd = rollup.rates().byCurrency().at(kUSD).at(0);
  const FXRate& gbp = rollup.rates().byCurrency().at(kGBP).at(0);
  EXPECT_EQ(usd.scale, 0);
  EXPECT_EQ(gbp.source, FXRate::Source::legacy);
  CurrencyRollup::Accumulator sum;
  rollup.add(Money(300, kUSD), day("2024-03-02"), sum);
  rollup.add(Money(400, kGBP), day("2024-03-02"), sum);
  EXPECT_EQ(sum, (CurrencyRollup::Accumulator{700, {}}));
}

TEST(CurrencyRollup, OverflowFailsAndLeavesTheAccumulatorAsItWas) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // At this rate 10000 dollar cents leave the 64-bit range during conversion, before there is
  // anything to add. The accumulator must keep its 10 and must not list the dollar: it has a rate,
  // and an overflow is not a missing one.
  CurrencyRollup rollup = loadWith({{rateID(1), "USD", "EUR", kMax, 0, "2024-03-01"}});

  CurrencyRollup::Accumulator sum;
  rollup.add(Money(10, kEUR), std::nullopt, sum);
  EXPECT_THROW(rollup.add(Money(10000, kUSD), day("2024-03-02"), sum), MoneyError);
  EXPECT_EQ(sum, (CurrencyRollup::Accumulator{10, {}}));

  // Fills the sum to exactly the largest value, which is still allowed; one cent more has to
  // throw. Taking kMax off again brings it to 0, so the accumulator stays usable after a failure.
  rollup.add(Money(kMax - 10, kEUR), std::nullopt, sum);
  try {
    rollup.add(Money(1, kEUR), std::nullopt, sum);
    ADD_FAILURE() << "the sum wrapped";
  } catch (const MoneyError& e) {
    EXPECT_TRUE(e.is<MoneyError::AmountOutOfBounds>());
  }
  EXPECT_EQ(sum, (CurrencyRollup::Accumulator{kMax, {}}));
  rollup.add(Money(-kMax, kEUR), std::nullopt, sum);
  EXPECT_EQ(sum.minorUnits, 0);
}

TEST(CurrencyRollup, TotalsInOneReadOfAnEncryptedLedger) {
  testing::TempFolder folder;
  const std::string path = folder.file("coffer.sqlite");
  auto keyBytes = testing::keyBytes(4);
  const auto now =
      std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
  {
    // The first handle is closed at the end of this block, so the rates read below come from the
    // reopened file.
    AppDatabase db = AppDatabase::open(path, DatabaseKey::fromBytes(keyBytes));
    db.writer().write([&](Connection& c) {
      ExchangeRateRecord::fromRate(FXRate(Uuid::random(), kUSD, kEUR, 9000, 4, day("2024-01-01")),
                                   now)
          .insert(c);
      ExchangeRateRecord::fromRate(
          FXRate(Uuid::random(), kEUR, kGBP, 8000, 4, day("2024-01-01"), FXRate::Source::published),
          now)
          .insert(c);
    });
  }
  AppDatabase db = AppDatabase::open(path, DatabaseKey::fromBytes(keyBytes));
  auto accumulated = db.writer().read([](Connection& c) {
    CurrencyRollup rollup = CurrencyRollup::load(c, kEUR);
    CurrencyRollup::Accumulator sum;
    rollup.add(Money(5000, kEUR), day("2024-06-01"), sum);
    rollup.add(Money(2000, kUSD), day("2024-06-01"), sum);  // 18.00 EUR
    rollup.add(Money(-800, kGBP), day("2024-06-01"), sum);  // -10.00 EUR
    rollup.add(Money(100, kJPY), day("2024-06-01"), sum);
    return sum;
  });
  // 2000 x 0.9 = 1800 and -800 / 0.8 = -1000, so a negative amount keeps its sign, and the sum is
  // 5800. The yen have no rate and are listed.
  EXPECT_EQ(accumulated, (CurrencyRollup::Accumulator{5000 + 1800 - 1000, {kJPY}}));
}

TEST(CurrencyRollup, LoadsWithinAReachConvertAsTheWholeTableDid) {
  AppDatabase db = AppDatabase::inMemory();
  std::mt19937_64 random(17);
  const std::vector<CurrencyCode> others{kUSD, kGBP, kJPY, kCHF, CurrencyCode("SEK")};
  const CalendarDate first{2018, 1, 1};
  db.writer().write(
      [&](Connection& c) { testing::seedRates(c, random, kEUR, others, first, 6 * 365); });

  // Amounts of every currency (and one without rates) from before the first
  // rate to after the last.
  std::vector<std::pair<Money, CalendarDate>> amounts;
  std::vector<CurrencyCode> currencies = others;
  currencies.push_back(kEUR);
  currencies.push_back(CurrencyCode("NOK"));
  for (int i = 0; i < 3000; ++i) {
    const CurrencyCode& currency = currencies[random() % currencies.size()];
    // The engine gives unsigned numbers, so the cast has to come before the subtraction: 50 - 200
    // would otherwise wrap around. The days run from 200 before the first rate to some months past
    // the last.
    CalendarDate on = first.addingDays(static_cast<std::int64_t>(random() % (7 * 365)) - 200);
    amounts.emplace_back(
        Money(static_cast<std::int64_t>(random() % 2'000'000) - 1'000'000, currency), on);
  }
  // By date, so that each slice below reaches a span of days.
  std::stable_sort(amounts.begin(), amounts.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });

  db.writer().read([&](Connection& c) {
    // whole is built on a table read without load() and serves as the reference; full goes through
    // load() without a reach. Their rate lists must match in order too, since the lookup works on
    // sorted rates.
    const CurrencyRollup whole(kEUR, testing::wholeTableRates(c, kEUR));
    const CurrencyRollup full = CurrencyRollup::load(c, kEUR);
    ASSERT_EQ(full.rates().byCurrency().size(), others.size());
    for (const auto& [currency, rates] : whole.rates().byCurrency())
      EXPECT_EQ(idsOf(full.rates().byCurrency().at(currency)), idsOf(rates)) << currency.code();

    // Reaches of one day, a month, a quarter and all of them.
    for (std::size_t span : {std::size_t{1}, std::size_t{30}, std::size_t{250}, amounts.size()}) {
      // The span counts amounts, not days: 3000 amounts lie over about 2555 days, so 30 of them
      // cover roughly 26 days. The last slice may be shorter, hence the min above its end.
      for (std::size_t from = 0; from < amounts.size(); from += span) {
        std::vector<std::pair<Money, CalendarDate>> part(
            amounts.begin() + static_cast<std::ptrdiff_t>(from),
            amounts.begin() + static_cast<std::ptrdiff_t>(std::min(from + span, amounts.size())));
        CurrencyRollup::Reach reach;
        // The reach has to know the currency and day of an amount before the load, because the
        // windowed rollup is asked for precisely these amounts afterwards.
        for (const auto& [amount, on] : part) reach.include(amount.currency, on);
        const CurrencyRollup windowed = CurrencyRollup::load(c, kEUR, reach);
        // Separate accumulators, compared whole: the sum and the set of unconvertible currencies
        // both have to agree.
        CurrencyRollup::Accumulator expected, fromFull, fromWindow;
        for (const auto& [amount, on] : part) {
          whole.add(amount, on, expected);
          full.add(amount, on, fromFull);
          windowed.add(amount, on, fromWindow);
        }
        ASSERT_EQ(fromFull, expected) << "span " << span << " from " << from;
        ASSERT_EQ(fromWindow, expected) << "span " << span << " from " << from;
      }
    }
  });
}

// Each currency's conversion on each day, looked up once and shared, is the
// one the rate table gives that day, whichever order the days come in:
// before the first rate, in quiet stretches, past the age limit, far away
// from the rest, and in a currency without rates.
TEST(DayConversions, EachDayConvertsAsItsRateConverts) {
  AppDatabase db = AppDatabase::inMemory();
  std::mt19937_64 random(29);
  const std::vector<CurrencyCode> others{kUSD, kJPY, CurrencyCode("SEK")};
  const CalendarDate first{2019, 1, 1};
  db.writer().write(
      [&](Connection& c) { testing::seedRates(c, random, kEUR, others, first, 4 * 365); });
  std::vector<CurrencyCode> currencies = others;
  currencies.push_back(CurrencyCode("NOK"));
  std::vector<std::pair<CurrencyCode, CalendarDate>> days;
  for (int i = 0; i < 4000; ++i)
    days.emplace_back(currencies[random() % currencies.size()],
                      first.addingDays(static_cast<std::int64_t>(random() % (6 * 365)) - 300));
  // Two days centuries apart from the rest, then an ordinary one again, so that a far day must not
  // upset what is kept for the near ones.
  days.emplace_back(kUSD, CalendarDate{1990, 6, 1});
  days.emplace_back(kUSD, CalendarDate{2200, 6, 1});
  days.emplace_back(kUSD, first.addingDays(100));

  db.writer().read([&](Connection& c) {
    const CurrencyRollup rollup = CurrencyRollup::load(c, kEUR);
    DayConversions conversions(rollup);
    std::vector<const RateConversion*> given;
    // The first round records the pointer for each day, the second asks again and expects the same
    // address. Conversions already given out must therefore stay where they are while thousands of
    // others are looked up.
    for (int round = 0; round < 2; ++round)
      for (std::size_t at = 0; at < days.size(); ++at) {
        const auto& [currency, on] = days[at];
        SCOPED_TRACE(currency.code() + " " + on.isoString());
        const RateConversion* conversion = conversions.of(currency, on);
        // Asked again, a day gives the same conversion, still in place.
        if (round == 0)
          given.push_back(conversion);
        else
          ASSERT_EQ(conversion, given[at]);
        auto rate = rollup.rates().rate(currency, on, kMaxRateAgeDays);
        // No usable rate means a null pointer, not a conversion that yields zero.
        ASSERT_EQ(conversion != nullptr, rate.has_value());
        if (!rate) continue;
        for (std::int64_t minor : {std::int64_t{1}, std::int64_t{-12345}, std::int64_t{987654321}})
          ASSERT_EQ((*conversion)(minor), rate->convert(Money(minor, currency))) << minor;
      }
  });
}

TEST(CurrencyRollup, ACodeStoredInLowerCaseCountsInEveryLoad) {
  AppDatabase db = AppDatabase::inMemory();
  db.writer().write([&](Connection& c) {
    // 1 EUR = 2 usd gives 2000 / 2 = 1000, and 1 gbp = 1.2 EUR gives 1000 x 1.2 = 1200. The load
    // with a reach must match codes regardless of case just as the full one does.
    store(c, {{rateID(1), "EUR", "usd", 20000, 4, "2024-03-01"},
              {rateID(2), "gbp", "EUR", 12000, 4, "2024-03-01"}});
  });
  CurrencyRollup::Reach reach;
  reach.include(kUSD, day("2024-03-05"));
  reach.include(kGBP, day("2024-03-05"));
  db.writer().read([&](Connection& c) {
    for (const CurrencyRollup& rollup :
         {CurrencyRollup::load(c, kEUR), CurrencyRollup::load(c, kEUR, reach)}) {
      CurrencyRollup::Accumulator sum;
      rollup.add(Money(2000, kUSD), day("2024-03-05"), sum);  // 10.00 EUR
      rollup.add(Money(1000, kGBP), day("2024-03-05"), sum);  // 12.00 EUR
      EXPECT_EQ(sum, (CurrencyRollup::Accumulator{2200, {}}));
    }
  });
}

TEST(CurrencyRollup, AnEmptyReachOrOneOfTheBaseAloneLoadsNothing) {
  AppDatabase db = AppDatabase::inMemory();
  db.writer().write([&](Connection& c) {
    store(c, {{rateID(1), "USD", "EUR", 9000, 4, "2024-03-01"}});
  });
  CurrencyRollup::Reach onlyBase;
  onlyBase.include(kEUR, day("2024-03-02"));
  // An empty reach is not the same as none: load() without one reads the base's rates in full,
  // with an empty one it reads nothing. The base needs no rate, so including it adds nothing to
  // fetch.
  for (const auto& reach : {CurrencyRollup::Reach{}, onlyBase}) {
    auto rollup =
        db.writer().read([&](Connection& c) { return CurrencyRollup::load(c, kEUR, reach); });
    EXPECT_TRUE(rollup.rates().byCurrency().empty());
  }
}

}  // namespace
}  // namespace currency_rollup_test
}  // namespace coffer
