/*
 * Applies exchange rates to amounts and picks the rate that holds on a date. A conversion uses the
 * stored rate or its rounded inverse, works in 128 bits and divides once at the end. RateTable
 * keeps its rates in the order given, with positions sorted by date beside each list; its
 * constructors filter first and index last. The scan in preferred and the table's binary search
 * follow the same ranking, so a change to one needs the same change in the other.
 */
#include "core/money/exchange_rate.h"

#include <algorithm>
#include <type_traits>

#include "core/support/checked_int.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

// v × 10^n, or nothing when it leaves the 128-bit range.
std::optional<__int128> timesPowerOfTen(__int128 v, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) {
    // Checked before multiplying, since signed overflow is undefined. Starting from 1, the loop
    // reaches 10^38 and gives nothing for 10^39.
    if (v > kInt128Max / 10 || v < -(kInt128Max / 10)) return std::nullopt;
    v *= 10;
  }
  return v;
}

// Whether `a` beats `b` as the rate of one date, for the wanted quote.
bool beatsOnSameDate(const FXRate& a, const FXRate& b, const CurrencyCode& quote) {
  bool aQuoted = a.quote == quote, bQuoted = b.quote == quote;
  if (aQuoted != bQuoted) return aQuoted;
  return a.id > b.id;  // byte order is text order
}

bool beats(const FXRate& a, const FXRate& b, const CurrencyCode& quote) {
  if (a.date != b.date) return a.date > b.date;
  return beatsOnSameDate(a, b, quote);
}

// The best rate dated on or before `on` among positions sorted by date.
template <class ByDate>
const FXRate* latestOnOrBefore(const std::vector<FXRate>& rates, const ByDate& sorted,
                               const CalendarDate& on, const CurrencyCode& quote) {
  const std::vector<CalendarDate>& dates = sorted.dates;
  // The entry before the first date after `on` has the latest usable date. With dates 1, 3, 3 and
  // 7 March and `on` 5 March, `at` is 2, the second of the two rates of 3 March.
  auto end = std::upper_bound(dates.begin(), dates.end(), on);
  if (end == dates.begin()) return nullptr;
  auto at = static_cast<std::size_t>(end - dates.begin()) - 1;
  const FXRate* best = &rates[sorted.positions[at]];
  // Rates of that same date lie just before `at` in list order, not by rank, so each one has to be
  // compared.
  for (std::size_t it = at; it > 0 && dates[it - 1] == dates[at];) {
    --it;
    if (beatsOnSameDate(rates[sorted.positions[it]], *best, quote))
      best = &rates[sorted.positions[it]];
  }
  return best;
}

}  // namespace

std::string_view toText(FXRate::Source source) {
  switch (source) {
    case FXRate::Source::typed:
      return "typed";
    case FXRate::Source::published:
      return "published";
    case FXRate::Source::legacy:
      return "legacy";
  }
  return "typed";
}

std::optional<FXRate::Source> fxRateSourceFromText(std::string_view text) {
  // A new source has to be added to this list as well as to toText, or its stored text is not
  // recognised.
  for (auto s : {FXRate::Source::typed, FXRate::Source::published, FXRate::Source::legacy}) {
    if (toText(s) == text) return s;
  }
  return std::nullopt;
}

FXRate::FXRate(Uuid id, CurrencyCode base, CurrencyCode quote, std::int64_t rateMinor,
               std::int64_t scale, CalendarDate date, Source source)
    : id(id),
      base(std::move(base)),
      quote(std::move(quote)),
      rateMinor(rateMinor),
      scale(scale < 0 ? 0 : scale),
      date(date),
      source(source) {}

namespace {

struct ScaledRate {
  std::int64_t rateMinor, scale;
};

// 1 ÷ (rateMinor ÷ 10^scale) with as many decimals as fit.
ScaledRate inverse(std::int64_t rateMinor, std::int64_t scale) {
  // The decimal digits of rateMinor (1 below 2).
  std::int64_t digits = 1;
  for (std::int64_t rest = rateMinor / 10; rateMinor >= 2 && rest > 0; rest /= 10) ++digits;
  // The first bound keeps 10^(n + scale) within 10^38, the largest power of ten 128 bits hold. For
  // 1.0856, stored as 10856 with scale 4, digits is 5 and n is min(34, 17) = 17; 10^21 ÷ 10856 is
  // about 9.2 × 10^16 and fits at once.
  std::int64_t n = std::min<std::int64_t>(38 - scale, scale + digits + 8);
  if (n < 1) return {0, 0};
  // Each step down gives up one decimal until the quotient fits 64 bits: 1085600 with scale 6
  // starts at n = 21 and settles at 19.
  for (;; --n) {
    if (rateMinor == 0) return {0, n};
    auto numerator = timesPowerOfTen(1, n + scale);
    if (numerator) {
      __int128 q = roundedQuotient(*numerator, rateMinor);
      if (fitsInt64(q)) return {static_cast<std::int64_t>(q), n};
    }
    if (n == 1) return {0, 0};
  }
}

}  // namespace

Money FXRate::convert(const Money& amount) const {
  return RateConversion(*this, amount.currency)(amount.minorUnits);
}

// Does the work that does not depend on the amount. An unsuitable currency or too large a scale is
// not thrown here but recorded, and the call operator reports it.
RateConversion::RateConversion(const FXRate& rate, const CurrencyCode& from)
    : from_(from), target_(rate.quote) {
  ScaledRate r{rate.rateMinor, rate.scale};
  if (from == rate.base) {
  } else if (from == rate.quote) {
    r = inverse(rate.rateMinor, rate.scale);
    target_ = rate.base;
  } else {
    target_ = rate.base;
    mismatch_ = true;
    return;
  }
  rateMinor_ = r.rateMinor;
  targetScale_ = target_.minorUnitScale();
  // Dividing by this removes both the rate's decimals and those of the source currency. It stays
  // empty when the two scales add up to more than 38.
  divisor_ = timesPowerOfTen(1, r.scale + from.minorUnitScale());
}

Money RateConversion::operator()(std::int64_t minorUnits) const {
  if (mismatch_) throw MoneyError(MoneyError::CurrencyMismatch{from_, target_});
  // Two 64-bit factors always fit 128 bits; only the scaling after this can overflow. Between
  // currencies of two decimals, 1000 at 1.0856 gives 1000 × 10856 × 10^2 ÷ 10^6 = 1085.6, rounded
  // to 1086.
  __int128 product = static_cast<__int128>(minorUnits) * rateMinor_;
  auto scaled = timesPowerOfTen(product, targetScale_);
  if (!scaled || !divisor_) throw amountOutOfBounds(minorUnits);
  __int128 q = roundedQuotient(*scaled, *divisor_);
  if (!fitsInt64(q)) throw amountOutOfBounds(minorUnits);
  return {static_cast<std::int64_t>(q), target_};
}

// The inverse is rounded, so inverting twice need not restore the rate: 3 with scale 0 becomes
// 333333333 with scale 9.
FXRate FXRate::inverted() const {
  ScaledRate r = inverse(rateMinor, scale);
  return FXRate(Uuid::timeOrdered(), quote, base, r.rateMinor, r.scale, date, source);
}

FXRate FXRate::cross(const FXRate& a, const FXRate& b) {
  if (a.base != b.base || a.date != b.date)
    throw MoneyError(MoneyError::CurrencyMismatch{a.base, b.base});
  if (a.rateMinor == 0) throw MoneyError(MoneyError::AmountOutOfBounds{"0"});
  // This is b ÷ a with eight decimals, kept as one fraction so that it is rounded once. For a =
  // 1.25 and b = 0.95, both with scale 2, it is 95 × 10^10 ÷ (125 × 10^2) = 76000000, which is
  // 0.76.
  auto numerator = timesPowerOfTen(b.rateMinor, a.scale + 8);
  auto denominator = timesPowerOfTen(a.rateMinor, b.scale);
  if (!numerator || !denominator) throw amountOutOfBounds(b.rateMinor);
  __int128 q = roundedQuotient(*numerator, *denominator);
  if (!fitsInt64(q)) throw amountOutOfBounds(b.rateMinor);
  bool typed = a.source == Source::typed || b.source == Source::typed;
  return FXRate(Uuid::timeOrdered(), a.quote, b.quote, static_cast<std::int64_t>(q), 8, a.date,
                typed ? Source::typed : Source::published);
}

std::optional<FXRate> FXRate::preferred(const std::vector<FXRate>& rates, const CurrencyCode& quote,
                                        const CalendarDate& on,
                                        std::optional<std::int64_t> maxAgeDays) {
  std::int64_t window = maxAgeDays.value_or(kMaxRateAgeDays);
  const FXRate* bestTyped = nullptr;
  const FXRate* bestAny = nullptr;
  // Currencies are not filtered here: `quote` only settles ties within a date, so a rate of any
  // pair in `rates` can win.
  for (const auto& r : rates) {
    if (r.date > on) continue;
    if (!bestAny || beats(r, *bestAny, quote)) bestAny = &r;
    if (r.source == Source::typed && r.date.days(on) <= window &&
        (!bestTyped || beats(r, *bestTyped, quote)))
      bestTyped = &r;
  }
  const FXRate* winner = bestTyped ? bestTyped : bestAny;
  if (!winner) return std::nullopt;
  // Only an explicit limit turns an old winner away. Without one, a typed rate 400 days old has
  // lost its priority over other sources but is still given when nothing newer exists.
  if (maxAgeDays && winner->date.days(on) > *maxAgeDays) return std::nullopt;
  return *winner;
}

nlohmann::json FXRate::toJson() const {
  return {{"id", id.toJson()},       {"base", base.toJson()}, {"quote", quote.toJson()},
          {"rateMinor", rateMinor},  {"scale", scale},        {"date", date.toJson()},
          {"source", toText(source)}};
}

FXRate FXRate::fromJson(const nlohmann::json& j) {
  Source source = Source::typed;
  if (auto text = json::optional<std::string>(j, "source")) {
    auto parsed = fxRateSourceFromText(*text);
    if (!parsed) throw DecodingError("key \"source\": unknown rate source");
    source = *parsed;
  }
  return FXRate(
      json::required<Uuid>(j, "id"), json::required<CurrencyCode>(j, "base"),
      json::required<CurrencyCode>(j, "quote"), json::required<std::int64_t>(j, "rateMinor"),
      json::required<std::int64_t>(j, "scale"), json::required<CalendarDate>(j, "date"), source);
}

RateTable::RateTable(const std::vector<FXRate>& rates, CurrencyCode base) : base_(std::move(base)) {
  build(rates);
}

RateTable::RateTable(std::vector<FXRate>&& rates, CurrencyCode base) : base_(std::move(base)) {
  build(std::move(rates));
}

template <class Rates>
void RateTable::build(Rates&& rates) {
  constexpr bool owned = std::is_rvalue_reference_v<Rates&&>;
  for (auto& r : rates) {
    const CurrencyCode* other = nullptr;
    if (r.base == base_ && r.quote != base_) {
      other = &r.quote;
    } else if (r.quote == base_ && r.base != base_) {
      other = &r.base;
    } else {
      continue;
    }
    // `other` points into `r`, so the list must be looked up before `r` is moved from.
    std::vector<FXRate>& list = byCurrency_[*other];
    if constexpr (owned)
      list.push_back(std::move(r));
    else
      list.push_back(r);
  }
  index();
}

RateTable::RateTable(CurrencyCode base,
                     std::unordered_map<CurrencyCode, std::vector<FXRate>> byCurrency)
    : base_(std::move(base)), byCurrency_(std::move(byCurrency)) {
  for (auto it = byCurrency_.begin(); it != byCurrency_.end();) {
    const CurrencyCode& other = it->first;
    std::vector<FXRate>& list = it->second;
    if (other != base_)
      std::erase_if(list, [&](const FXRate& r) {
        return !((r.base == base_ && r.quote == other) || (r.quote == base_ && r.base == other));
      });
    // Lists left empty go too, so that only currencies with a rate get an index entry.
    if (other == base_ || list.empty())
      it = byCurrency_.erase(it);
    else
      ++it;
  }
  index();
}

// Must run once the lists are final: the index holds places in them, and a later insertion or
// removal would make it point at the wrong rates. Sorting positions instead of rates keeps the
// lists in the order given.
void RateTable::index() {
  for (const auto& entry : byCurrency_) {
    const std::vector<FXRate>& list = entry.second;
    std::vector<std::uint32_t> all, typed;
    all.reserve(list.size());
    for (std::uint32_t i = 0; i < list.size(); ++i) {
      all.push_back(i);
      if (list[i].source == FXRate::Source::typed) typed.push_back(i);
    }
    auto byDate = [&list](std::uint32_t a, std::uint32_t b) { return list[a].date < list[b].date; };
    auto sorted = [&](std::vector<std::uint32_t>& positions) {
      ByDate out;
      if (!std::is_sorted(positions.begin(), positions.end(), byDate))
        std::stable_sort(positions.begin(), positions.end(), byDate);
      out.dates.reserve(positions.size());
      for (std::uint32_t i : positions) out.dates.push_back(list[i].date);
      out.positions = std::move(positions);
      return out;
    };
    DatedIndex& dated = index_[entry.first];
    dated.all = sorted(all);
    dated.typed = sorted(typed);
  }
}

namespace {

// The rate rate() gives, in its table, or null.
template <class Rates, class Index>
const FXRate* winnerOf(const Rates& byCurrency, const Index& index, const CurrencyCode& base,
                       const CurrencyCode& currency, const CalendarDate& on,
                       std::int64_t maxAgeDays) {
  if (currency == base) return nullptr;
  auto it = index.find(currency);
  if (it == index.end()) return nullptr;
  const auto& rates = byCurrency.at(currency);
  // The latest typed rate is enough to look at: if it is too old, every earlier one is as well.
  // The same holds for the second search, over all sources.
  const FXRate* winner = latestOnOrBefore(rates, it->second.typed, on, base);
  if (!winner || winner->date.days(on) > maxAgeDays)
    winner = latestOnOrBefore(rates, it->second.all, on, base);
  if (!winner || winner->date.days(on) > maxAgeDays) return nullptr;
  return winner;
}

}  // namespace

std::optional<FXRate> RateTable::rate(const CurrencyCode& currency, const CalendarDate& on,
                                      std::int64_t maxAgeDays) const {
  const FXRate* winner = winnerOf(byCurrency_, index_, base_, currency, on, maxAgeDays);
  if (!winner) return std::nullopt;
  return *winner;
}

const FXRate* RateTable::find(const CurrencyCode& currency, const CalendarDate& on,
                              std::int64_t maxAgeDays) const {
  return winnerOf(byCurrency_, index_, base_, currency, on, maxAgeDays);
}

std::optional<Money> RateTable::converted(const Money& amount, const CalendarDate& on,
                                          std::int64_t maxAgeDays) const {
  if (amount.currency == base_) return amount;
  const FXRate* winner = winnerOf(byCurrency_, index_, base_, amount.currency, on, maxAgeDays);
  if (!winner) return std::nullopt;
  return winner->convert(amount);
}

}  // namespace coffer
