/*
 * Loads exchange rates around one base currency and adds amounts up in that base. `load` has
 * loadRates walk the stored pairs and PairReader check their rows, then hands the lists to a
 * RateTable. `add` looks a rate up in that table and leaves the sum to addAtRate, while
 * addAtConversion takes a conversion prepared beforehand. DayConversions prepares those,
 * remembering per currency and day which conversion applies, so repeated days skip the lookup. An
 * amount without a rate is noted by its currency and left out of the sum.
 */
#include "db/figures/currency_rollup.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/row_values_internal.h"
#include "db/records/reference_records.h"

namespace coffer {

namespace {

// Every query below is a seek or a range on idx_rate_pair_date (base, quote,
// date). The stored bases and the quotes of one base are walked one distinct
// value at a time, so a table of thousands of rates costs a few seeks per
// currency before its rows are read.
constexpr const char* kFirstBase =
    "SELECT base FROM exchangeRate WHERE base IS NOT NULL ORDER BY base LIMIT 1";
constexpr const char* kNextBase =
    "SELECT base FROM exchangeRate WHERE base > ?1 ORDER BY base LIMIT 1";
constexpr const char* kFirstQuote =
    "SELECT quote FROM exchangeRate WHERE base = ?1 AND quote IS NOT NULL ORDER BY quote LIMIT 1";
constexpr const char* kNextQuote =
    "SELECT quote FROM exchangeRate WHERE base = ?1 AND quote > ?2 ORDER BY quote LIMIT 1";
// Only the columns a conversion uses; the pair is known from the seek.
constexpr const char* kPairRates =
    "SELECT id, rateMinor, scale, date, source FROM exchangeRate WHERE base = ?1 AND quote = ?2";
// Both ends of the window are included. Rows dated outside it are not returned, so they are not
// checked either.
constexpr const char* kPairRatesBetween =
    "SELECT id, rateMinor, scale, date, source FROM exchangeRate "
    "WHERE base = ?1 AND quote = ?2 AND date BETWEEN ?3 AND ?4";

constexpr std::string_view kTable = ExchangeRateRecord::databaseTableName;

// A stored value of any type, kept to bind it again exactly as stored.
class StoredValue {
 public:
  // Takes a copy of its own, because a column's value lasts only until its statement is stepped or
  // reset, and the walk resets its statements between values.
  explicit StoredValue(sqlite3_value* value) : value_(sqlite3_value_dup(value)) {
    if (value_ == nullptr) throw typedFailure(SQLITE_NOMEM, "out of memory");
  }
  // The emptied source holds null, which sqlite3_value_free accepts.
  StoredValue(StoredValue&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  // Swapping leaves the old value with `other`, whose destructor frees it.
  StoredValue& operator=(StoredValue&& other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  StoredValue(const StoredValue&) = delete;
  StoredValue& operator=(const StoredValue&) = delete;
  ~StoredValue() { sqlite3_value_free(value_); }

  void bind(Statement& statement, int index) const {
    int rc = sqlite3_bind_value(statement.handle(), index, value_);
    if (rc != SQLITE_OK) throw typedFailure(rc, sqlite3_errstr(rc));
  }
  // The currency it names, or none when it is not text (a damaged row).
  std::optional<CurrencyCode> currency() const {
    if (sqlite3_value_type(value_) != SQLITE_TEXT) return std::nullopt;
    const auto* bytes = sqlite3_value_text(value_);
    return CurrencyCode(std::string_view(reinterpret_cast<const char*>(bytes),
                                         static_cast<std::size_t>(sqlite3_value_bytes(value_))));
  }
  // Compares type, length and bytes, without going through CurrencyCode, so a match means the
  // base's code finds the same rows when bound as text.
  bool isExactly(const std::string& text) const {
    return sqlite3_value_type(value_) == SQLITE_TEXT &&
           static_cast<std::size_t>(sqlite3_value_bytes(value_)) == text.size() &&
           text.compare(0, text.size(), reinterpret_cast<const char*>(sqlite3_value_text(value_)),
                        text.size()) == 0;
  }

 private:
  sqlite3_value* value_;
};

// The first row's single column of `statement` after binding, or none.
std::optional<StoredValue> firstValue(Statement& statement) {
  if (!statement.step()) return std::nullopt;
  // The copy has to be made before the reset below, which ends the column value's life.
  StoredValue value(sqlite3_column_value(statement.handle(), 0));
  statement.reset();
  return value;
}

// Reads the rates of one stored pair, as strictly as the record reader does
// for these columns and in its order of checks.
class PairReader {
 public:
  // `windowed` picks the query with two more parameters, so `read` must be given a window exactly
  // when it is true; loadRates derives both from the same optional.
  PairReader(Connection& db, bool windowed)
      : rows_(db.prepare(windowed ? kPairRatesBetween : kPairRates)) {}

  // `quote` is either a stored value or the base's code.
  template <class Quote>
  void read(const StoredValue& base, const Quote& quote,
            const std::optional<std::pair<std::string, std::string>>& window,
            std::vector<FXRate>& into) {
    base.bind(rows_, 1);
    std::optional<CurrencyCode> quoteCode;
    if constexpr (std::is_same_v<Quote, StoredValue>) {
      quote.bind(rows_, 2);
      quoteCode = quote.currency();
    } else {
      rows_.bind(2, quote.code());
      quoteCode = CurrencyCode(quote.code());
    }
    if (window) rows_.bind(3, window->first).bind(4, window->second);
    // Worked out once per pair. A side that is not text gives none here and fails in `rate` at the
    // pair's first row, so a pair without rows passes.
    std::optional<CurrencyCode> baseCode = base.currency();
    while (rows_.step()) into.push_back(rate(baseCode, quoteCode));
    rows_.reset();
  }

 private:
  // Turns the current row into a rate or throws CorruptRow naming the first field that fails.
  // Types are checked before contents: a row with a malformed id and a text scale reports "scale",
  // not "id". A source text other than the two known ones is read as legacy instead of failing.
  FXRate rate(const std::optional<CurrencyCode>& base, const std::optional<CurrencyCode>& quote) {
    const detail::RowValue idValue(rows_, 0), rateMinor(rows_, 1), scale(rows_, 2), date(rows_, 3),
        sourceValue(rows_, 4);
    std::string_view id = idValue.text();
    auto corrupt = [&](const char* field) {
      return CofferDBError(CofferDBError::CorruptRow{std::string(kTable), std::string(id), field});
    };
    if (idValue.type() != SQLITE_TEXT) throw corrupt("id");
    if (!base) throw corrupt("base");
    if (!quote) throw corrupt("quote");
    if (rateMinor.type() != SQLITE_INTEGER) throw corrupt("rateMinor");
    if (scale.type() != SQLITE_INTEGER) throw corrupt("scale");
    if (date.type() != SQLITE_TEXT) throw corrupt("date");
    if (sourceValue.type() != SQLITE_TEXT) throw corrupt("source");
    auto uuid = Uuid::parse(id);
    if (!uuid) throw corrupt("id");
    auto day = CalendarDate::fromISOString(date.text());
    if (!day) throw corrupt("date");
    std::string_view sourceText = sourceValue.text();
    FXRate::Source source = sourceText == "typed"       ? FXRate::Source::typed
                            : sourceText == "published" ? FXRate::Source::published
                                                        : FXRate::Source::legacy;
    return FXRate(*uuid, *base, *quote, rateMinor.int64(), scale.int64(), *day, source);
  }

  Statement rows_;
};

// The rates of every stored pair that links `base` (exactly as stored) with a
// currency `wanted` accepts, by that currency, each list by date, then id. A
// pair whose other side is not text is read, so that its rows fail as
// damaged.
template <class Wanted>
std::unordered_map<CurrencyCode, std::vector<FXRate>> loadRates(
    Connection& db, const CurrencyCode& base, Wanted wanted,
    const std::optional<std::pair<std::string, std::string>>& window) {
  std::unordered_map<CurrencyCode, std::vector<FXRate>> byCurrency;
  std::vector<FXRate> damaged;  // never filled: its pair's first row throws
  PairReader pairs(db, window.has_value());
  // The base itself is turned away, which also covers a stored base that equals `base` as a code
  // but not byte for byte.
  auto wants = [&](const StoredValue& other) {
    auto code = other.currency();
    return !code || (*code != base && wanted(*code));
  };
  auto listOf = [&](const StoredValue& other) -> std::vector<FXRate>& {
    auto code = other.currency();
    // Creates the currency's list on first use, so a pair with no rows in the window leaves an
    // empty list behind.
    return code ? byCurrency[*code] : damaged;
  };

  Statement nextBase = db.prepare(kNextBase);
  Statement firstQuote = db.prepare(kFirstQuote);
  Statement nextQuote = db.prepare(kNextQuote);
  Statement first = db.prepare(kFirstBase);
  std::optional<StoredValue> stored = firstValue(first);
  while (stored) {
    // Under the base's own entry the quotes are walked; under another stored base only its pair
    // with `base` is read. With base EUR and stored bases EUR, GBP and USD, this reads EUR to each
    // wanted quote, then GBP to EUR and USD to EUR, and both directions land in the other
    // currency's list.
    if (stored->isExactly(base.code())) {
      stored->bind(firstQuote, 1);
      for (auto quote = firstValue(firstQuote); quote;) {
        if (wants(*quote)) pairs.read(*stored, *quote, window, listOf(*quote));
        // The query asks for a quote strictly greater than the last, so each distinct value is
        // visited once however many rates it has, and the walk ends when none is greater.
        stored->bind(nextQuote, 1);
        quote->bind(nextQuote, 2);
        quote = firstValue(nextQuote);
      }
    } else if (wants(*stored)) {
      pairs.read(*stored, base, window, listOf(*stored));
    }
    stored->bind(nextBase, 1);
    stored = firstValue(nextBase);
  }

  // Each pair arrives by date, and mostly one pair a currency, so a sort is
  // rarely needed.
  auto byDateThenID = [](const FXRate& a, const FXRate& b) {
    if (a.date != b.date) return a.date < b.date;
    return a.id < b.id;
  };
  for (auto& entry : byCurrency) {
    std::vector<FXRate>& list = entry.second;
    // A currency stored in both directions has two date-ordered runs one after the other, and ids
    // within a date come in no set order; both cases need the sort.
    if (!std::is_sorted(list.begin(), list.end(), byDateThenID))
      std::stable_sort(list.begin(), list.end(), byDateThenID);
  }
  return byCurrency;
}

}  // namespace

// Widens one span shared by the currencies: USD on 5 March and GBP on 20 March give 5 to 20 March
// for both, so `load` may read more rates than needed but misses none of these days.
void CurrencyRollup::Reach::include(const CurrencyCode& currency, const CalendarDate& on) {
  currencies.insert(currency);
  if (!first || on < *first) first = on;
  if (!last || *last < on) last = on;
}

CurrencyRollup CurrencyRollup::load(Connection& db, const CurrencyCode& base) {
  auto rates = loadRates(
      db, base, [](const CurrencyCode&) { return true; }, std::nullopt);
  return CurrencyRollup(base, RateTable(base, std::move(rates)));
}

// Reads the rates for the reach's currencies, from kMaxRateAgeDays before its first day to its
// last. Lookups accept rates up to that age, so a later start could leave the first days without a
// rate that the full load finds. If the limit were 7 days, a first day of 2024-03-05 would open
// the window at 2024-02-27.
CurrencyRollup CurrencyRollup::load(Connection& db, const CurrencyCode& base, const Reach& reach) {
  bool foreign = std::any_of(reach.currencies.begin(), reach.currencies.end(),
                             [&](const CurrencyCode& c) { return c != base; });
  // With nothing foreign to convert, no query is run; amounts in the base need no rate.
  if (!foreign || !reach.first || !reach.last) return CurrencyRollup(base, RateTable({}, base));
  // Stored dates are "%04d-%02d-%02d" texts, which sort as the dates do.
  std::pair<std::string, std::string> window{reach.first->addingDays(-kMaxRateAgeDays).isoString(),
                                             reach.last->isoString()};
  auto rates = loadRates(
      db, base, [&](const CurrencyCode& c) { return reach.currencies.contains(c); }, window);
  return CurrencyRollup(base, RateTable(base, std::move(rates)));
}

// A foreign amount without a day gets no rate and ends up as unconvertible. The day is ignored for
// an amount in the base.
void CurrencyRollup::add(const Money& amount, const std::optional<CalendarDate>& on,
                         Accumulator& into) const {
  std::optional<FXRate> rate;
  if (amount.currency != base_ && on) rate = rates_.rate(amount.currency, *on, kMaxRateAgeDays);
  addAtRate(amount, rate, into);
}

void CurrencyRollup::addAtRate(const Money& amount, const std::optional<FXRate>& rate,
                               Accumulator& into) const {
  std::optional<Money> converted;
  if (amount.currency == base_) {
    converted = amount;
  } else if (rate) {
    converted = rate->convert(amount);
  }
  if (!converted) {
    into.unconvertible.insert(amount.currency);
    return;
  }
  // A sum beyond 64 bits throws before `into` changes; the error carries the sum reached so far,
  // not the amount that did not fit.
  auto sum = checkedAdd(into.minorUnits, converted->minorUnits);
  if (!sum) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(into.minorUnits)});
  into.minorUnits = *sum;
}

// Does what addAtRate does with a conversion already prepared. A null one means no rate, as
// DayConversions::of reports it; for the base it is not looked at. The caller has to pass the
// conversion of this very currency, which is not checked here.
void CurrencyRollup::addAtConversion(const CurrencyCode& currency, std::int64_t minorUnits,
                                     const RateConversion* conversion, Accumulator& into) const {
  std::int64_t converted = minorUnits;
  if (currency != base_) {
    if (!conversion) {
      into.unconvertible.insert(currency);
      return;
    }
    converted = (*conversion)(minorUnits).minorUnits;
  }
  auto sum = checkedAdd(into.minorUnits, converted);
  if (!sum) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(into.minorUnits)});
  into.minorUnits = *sum;
}

// Returns the index of the conversion for the day's rate, or kNone. Days in a row that share a
// rate share one conversion, since the last rate's id is remembered; returning to an earlier rate
// builds another.
std::int32_t DayConversions::lookUp(Days& days, const CalendarDate& on) {
  const FXRate* rate = rollup_.rates().find(days.currency, on, kMaxRateAgeDays);
  if (!rate) return kNone;
  if (days.lastRate != rate->id) {
    // A full chunk is followed by a new one and does not grow, because growing would move its
    // conversions and leave the pointers in `conversions_` dangling. Sizes double up to
    // kMostChunk.
    if (chunks_.empty() || chunks_.back().size() == chunks_.back().capacity()) {
      const std::size_t size =
          chunks_.empty() ? kFirstChunk : std::min(2 * chunks_.back().capacity(), kMostChunk);
      chunks_.emplace_back().reserve(size);
    }
    conversions_.push_back(&chunks_.back().emplace_back(*rate, days.currency));
    days.lastRate = rate->id;
    days.lastPlace = static_cast<std::int32_t>(conversions_.size() - 1);
  }
  return days.lastPlace;
}

// Finds the conversion for a currency and day, or null when there is no rate. Calls that repeat
// the last currency skip the search through `currencies_`.
const RateConversion* DayConversions::of(const CurrencyCode& currency, const CalendarDate& on) {
  if (last_ >= currencies_.size() || currencies_[last_].currency != currency) {
    last_ = 0;
    while (last_ < currencies_.size() && currencies_[last_].currency != currency) ++last_;
    if (last_ == currencies_.size()) currencies_.push_back({currency, on.daysSinceEpoch(), {}});
  }
  // Taken after the possible push_back above, which could have moved the entries.
  Days& days = currencies_[last_];
  const std::int64_t day = on.daysSinceEpoch();
  std::int32_t place = kUnknown;
  // The span the table would cover with this day in it. Holding days 100 to 109, day 120 makes it
  // 100 to 121, which is 21 places, and day 95 makes it 95 to 110, which is 15.
  const std::int64_t from = std::min(days.first, day);
  const std::int64_t to =
      std::max(days.first + static_cast<std::int64_t>(days.places.size()), day + 1);
  // A day that would stretch the table past kMostDays is looked up without being remembered, so
  // one far-off date does not claim memory for the gap.
  if (to - from > kMostDays) {
    place = lookUp(days, on);
  } else {
    if (day < days.first) {
      // Places shift to stay aligned with `first`: going from 100 to 95 puts five unknown ones in
      // front, and day 100 moves from index 0 to 5.
      days.places.insert(days.places.begin(), static_cast<std::size_t>(days.first - day), kUnknown);
      days.first = day;
    } else if (day - days.first >= static_cast<std::int64_t>(days.places.size())) {
      days.places.resize(static_cast<std::size_t>(day - days.first + 1), kUnknown);
    }
    std::int32_t& known = days.places[static_cast<std::size_t>(day - days.first)];
    // kNone is stored too, so a day without a rate is not looked up again; kUnknown marks days not
    // asked for yet.
    if (known == kUnknown) known = lookUp(days, on);
    place = known;
  }
  return place == kNone ? nullptr : conversions_[static_cast<std::size_t>(place)];
}

}  // namespace coffer
