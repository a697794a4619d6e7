/*
 * Derives medians, quartiles, spread, rhythm, change and extremes from sightings in one currency.
 * Both constructors first check currencies and sort the bare amounts, then arrange the sightings
 * by date. Figures about typical size read the sorted amounts, while cadence, first and last dates
 * and the extremes rely on the date order. The overloads that take a needed count wrap the plain
 * figure in Evidence and withhold it when there are too few observations.
 */
#include "core/statistics/statistics.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>

#include "core/support/checked_int.h"

namespace coffer {

namespace {

constexpr std::int64_t kBasisPoints = 10000;

// Asking for 0 or 1 observations still requires 2.
std::int64_t raisedThreshold(std::int64_t needed) { return std::max<std::int64_t>(needed, 2); }

std::int64_t fittedOrThrow(__int128 value) {
  if (!fitsInt64(value)) throw MoneyError(MoneyError::AmountOutOfBounds{decimalText(value)});
  return static_cast<std::int64_t>(value);
}

}  // namespace

// Checks every currency before storing an amount, so a mismatch throws with nothing taken. The
// sort is what the medians and quartiles depend on.
void Statistics::takeAmounts(std::span<const Sighting> sightings) {
  for (const Sighting& s : sightings) {
    if (s.amount.currency != currency_)
      throw MoneyError(MoneyError::CurrencyMismatch{currency_, s.amount.currency});
  }
  sortedAmounts_.reserve(sightings.size());
  for (const Sighting& s : sightings) sortedAmounts_.push_back(s.amount.minorUnits);
  std::sort(sortedAmounts_.begin(), sortedAmounts_.end());
}

namespace {

// A sighting's place by date, then amount, then where it came.
struct DateKey {
  std::int64_t day;
  std::int64_t amount;
  std::size_t index;
};

// The index leads back to the original sighting, so sorting moves small keys instead of whole
// sightings.
std::vector<DateKey> dateKeys(std::span<const Sighting> sightings) {
  std::vector<DateKey> keys;
  keys.reserve(sightings.size());
  for (std::size_t i = 0; i < sightings.size(); ++i)
    keys.push_back({sightings[i].date.daysSinceEpoch(), sightings[i].amount.minorUnits, i});
  return keys;
}

// The index settles full ties. This keeps equal sightings in input order although std::sort is not
// stable.
bool dateKeyBefore(const DateKey& a, const DateKey& b) {
  return std::tie(a.day, a.amount, a.index) < std::tie(b.day, b.amount, b.index);
}

}  // namespace

Statistics::Statistics(std::span<const Sighting> sightings, CurrencyCode currency)
    : currency_(std::move(currency)) {
  takeAmounts(sightings);
  // Sort compact keys, then copy the sightings once in their order.
  std::vector<DateKey> keys = dateKeys(sightings);
  std::sort(keys.begin(), keys.end(), dateKeyBefore);
  byDate_.reserve(sightings.size());
  for (const DateKey& key : keys) byDate_.push_back(sightings[key.index]);
}

// Takes over the caller's vector. Input already in order is adopted whole without sorting;
// otherwise its sightings are moved one by one into the sorted order.
Statistics::Statistics(std::vector<Sighting>&& sightings, CurrencyCode currency)
    : currency_(std::move(currency)) {
  takeAmounts(sightings);
  // In order when by date and amount nothing comes before the one before.
  bool inOrder = true;
  std::int64_t lastDay = 0, lastAmount = 0;
  for (std::size_t i = 0; i < sightings.size() && inOrder; ++i) {
    const std::int64_t day = sightings[i].date.daysSinceEpoch();
    const std::int64_t amount = sightings[i].amount.minorUnits;
    // Equal neighbours count as in order, which agrees with the index tie-break in
    // `dateKeyBefore`. The first element passes untested because nothing precedes it yet.
    inOrder = i == 0 || std::tie(lastDay, lastAmount) <= std::tie(day, amount);
    lastDay = day;
    lastAmount = amount;
  }
  if (inOrder) {
    // The amounts were copied out by `takeAmounts` beforehand, so the vector can be given up here.
    byDate_ = std::move(sightings);
    return;
  }
  std::vector<DateKey> keys = dateKeys(sightings);
  std::sort(keys.begin(), keys.end(), dateKeyBefore);
  byDate_.reserve(sightings.size());
  // Each index occurs in exactly one key, so no sighting is moved from twice.
  for (const DateKey& key : keys) byDate_.push_back(std::move(sightings[key.index]));
}

// Expects ascending input. 3, 5, 9 gives 5, and 10, 20, 40, 50 gives (20 + 40) / 2 = 30.
std::optional<std::int64_t> Statistics::sortedMedian(std::span<const std::int64_t> sorted) {
  if (sorted.empty()) return std::nullopt;
  const std::size_t middle = sorted.size() / 2;
  if (sorted.size() % 2 == 1) return sorted[middle];
  const __int128 sum = static_cast<__int128>(sorted[middle - 1]) + sorted[middle];
  // The mean of two int64 values always fits.
  return static_cast<std::int64_t>(roundedQuotient(sum, 2));
}

// Yields one gap fewer than there are sightings, and zero for two on the same day. The input must
// be in date order.
std::vector<std::int64_t> Statistics::gaps(std::span<const Sighting> byDate) {
  std::vector<std::int64_t> result;
  if (byDate.size() < 2) return result;
  result.reserve(byDate.size() - 1);
  for (std::size_t i = 1; i < byDate.size(); ++i)
    result.push_back(byDate[i - 1].date.days(byDate[i].date));
  return result;
}

Measured<Money> Statistics::total() const {
  const auto sum = checkedSum(sortedAmounts_);
  if (!sum) {
    // The sum is repeated in 128 bits only to quote the exact figure in the error.
    __int128 exact = 0;
    for (std::int64_t amount : sortedAmounts_) exact += amount;
    throw MoneyError(MoneyError::AmountOutOfBounds{decimalText(exact)});
  }
  return {Money(*sum, currency_), n()};
}

// The count attached is `n()`, not the length of the span, so a quartile reports the whole sample
// rather than its half.
std::optional<Measured<Money>> Statistics::medianOf(std::span<const std::int64_t> sorted) const {
  const auto median = sortedMedian(sorted);
  if (!median) return std::nullopt;
  return Measured<Money>{Money(*median, currency_), n()};
}

std::optional<Measured<Money>> Statistics::median() const { return medianOf(sortedAmounts_); }

Evidence<Money> Statistics::median(std::int64_t needed) const {
  const std::int64_t threshold = raisedThreshold(needed);
  // The shortfall carries the raised threshold: one sighting with 1 needed reports 1 of 2.
  if (n() < threshold) return Evidence<Money>::notEnough({n(), threshold});
  if (auto m = median()) return Evidence<Money>::enough(*m);
  return Evidence<Money>::undefined();
}

// Median of the lower half, leaving out the middle amount when the count is odd: 10, 20, 30, 40,
// 50 uses 10 and 20 and gives 15. A single amount has an empty half, so it stands for itself.
std::optional<Measured<Money>> Statistics::lowerQuartile() const {
  if (sortedAmounts_.size() == 1) return median();
  return medianOf(std::span(sortedAmounts_).first(sortedAmounts_.size() / 2));
}

// Mirrors the lower quartile: the same five amounts use 40 and 50 and give 45.
std::optional<Measured<Money>> Statistics::upperQuartile() const {
  if (sortedAmounts_.size() == 1) return median();
  return medianOf(std::span(sortedAmounts_).last(sortedAmounts_.size() / 2));
}

std::optional<Measured<Money>> Statistics::interquartileRange() const {
  const auto lower = lowerQuartile();
  const auto upper = upperQuartile();
  if (!lower || !upper) return std::nullopt;
  // Widened because a negative lower quartile can push the difference past int64. The five amounts
  // above give 45 - 15 = 30, and a single one gives 0.
  const __int128 range = static_cast<__int128>(upper->value.minorUnits) - lower->value.minorUnits;
  return Measured<Money>{Money(fittedOrThrow(range), currency_), n()};
}

// The typical number of days between sightings, counted in gaps. Sightings on days 1, 8, 15 and 45
// have gaps of 7, 7 and 30, giving 7 with a count of 3; the median keeps the one long pause from
// distorting it.
std::optional<Measured<std::int64_t>> Statistics::cadence() const {
  std::vector<std::int64_t> days = gaps(byDate_);
  if (days.empty()) return std::nullopt;
  std::sort(days.begin(), days.end());
  return Measured<std::int64_t>{*sortedMedian(days), static_cast<std::int64_t>(days.size())};
}

Evidence<std::int64_t> Statistics::cadence(std::int64_t needed) const {
  const std::int64_t threshold = raisedThreshold(needed);
  // The threshold applies to gaps, so 3 needed takes four sightings. The lower bound keeps an
  // empty sample from reporting -1.
  const std::int64_t gapCount = std::max<std::int64_t>(n() - 1, 0);
  if (gapCount < threshold) return Evidence<std::int64_t>::notEnough({gapCount, threshold});
  if (auto c = cadence()) return Evidence<std::int64_t>::enough(*c);
  return Evidence<std::int64_t>::undefined();
}

// Relative change of this median against the base's, in basis points: 120 against 100 gives 20 ×
// 10000 / 100 = 2000. The smaller of the two samples decides whether there is enough evidence and
// is the count reported.
Evidence<std::int64_t> Statistics::change(const Statistics& base, std::int64_t needed) const {
  if (currency_ != base.currency_)
    throw MoneyError(MoneyError::CurrencyMismatch{currency_, base.currency_});
  const std::int64_t count = std::min(n(), base.n());
  const std::int64_t threshold = raisedThreshold(needed);
  if (count < threshold) return Evidence<std::int64_t>::notEnough({count, threshold});
  const auto current = sortedMedian(sortedAmounts_);
  const auto previous = sortedMedian(base.sortedAmounts_);
  // A base median of zero allows no relative change and would divide by zero below.
  if (!current || !previous || *previous == 0) return Evidence<std::int64_t>::undefined();
  const __int128 basisPoints =
      (static_cast<__int128>(*current) - *previous) * kBasisPoints / *previous;
  return Evidence<std::int64_t>::enough({fittedOrThrow(basisPoints), count});
}

std::optional<Measured<std::int64_t>> Statistics::share(const Money& whole) const {
  if (whole.currency != currency_)
    throw MoneyError(MoneyError::CurrencyMismatch{currency_, whole.currency});
  if (whole.minorUnits == 0) return std::nullopt;
  // Summed here rather than through `total()`, so a sum beyond int64 is no error as long as the
  // resulting share fits. Amounts of 30 and 20 in a whole of 200 give 2500.
  __int128 sum = 0;
  for (std::int64_t amount : sortedAmounts_) sum += amount;
  const __int128 basisPoints = sum * kBasisPoints / whole.minorUnits;
  return Measured<std::int64_t>{fittedOrThrow(basisPoints), n()};
}

std::optional<Measured<CalendarDate>> Statistics::firstSeen() const {
  if (byDate_.empty()) return std::nullopt;
  return Measured<CalendarDate>{byDate_.front().date, n()};
}

std::optional<Measured<CalendarDate>> Statistics::lastSeen() const {
  if (byDate_.empty()) return std::nullopt;
  return Measured<CalendarDate>{byDate_.back().date, n()};
}

std::optional<Measured<DatedMoney>> Statistics::minimum() const {
  if (byDate_.empty()) return std::nullopt;
  const Sighting* kept = &byDate_.front();
  // The strict comparison keeps the first of equal amounts, which in date order is the earliest
  // day that price was seen.
  for (const Sighting& s : byDate_)
    if (s.amount.minorUnits < kept->amount.minorUnits) kept = &s;
  return Measured<DatedMoney>{{kept->amount, kept->date}, n()};
}

std::optional<Measured<DatedMoney>> Statistics::maximum() const {
  if (byDate_.empty()) return std::nullopt;
  const Sighting* kept = &byDate_.front();
  // Ties again go to the earliest date: 90 on day 3 and on day 8 reports day 3.
  for (const Sighting& s : byDate_)
    if (s.amount.minorUnits > kept->amount.minorUnits) kept = &s;
  return Measured<DatedMoney>{{kept->amount, kept->date}, n()};
}

}  // namespace coffer
