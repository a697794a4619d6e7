/*
 * Does whole-number arithmetic on minor units and refuses results that do not fit. Sums and
 * differences use checked 64-bit helpers, while products and shares are worked out in 128 bits and
 * narrowed at the end. Where a fraction arises, multiplied rounds it through roundedQuotient,
 * split and allocated hand out the leftover units one by one so that the total is kept, and
 * rescaled gives nothing.
 */
#include "core/money/money.h"

#include <algorithm>
#include <numeric>

#include "core/support/checked_int.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

void requireSameCurrency(const Money& left, const Money& right) {
  if (left.currency != right.currency)
    throw MoneyError(MoneyError::CurrencyMismatch{left.currency, right.currency});
}

}  // namespace

__int128 roundedQuotient(__int128 numerator, __int128 denominator) {
  // Magnitudes as unsigned so that the most negative value has one too.
  auto magnitude = [](__int128 v) {
    // Negating the lowest value as signed would overflow; subtracting it from an unsigned 0 wraps
    // to its true magnitude, 2^127.
    return v < 0 ? static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(v)
                 : static_cast<unsigned __int128>(v);
  };
  unsigned __int128 n = magnitude(numerator);
  unsigned __int128 d = magnitude(denominator);
  // Rounding works on magnitudes and the sign returns at the end. 5 ÷ 2 is a tie at the even 2 and
  // stays 2, 7 ÷ 2 is a tie at the odd 3 and becomes 4, and -7 ÷ 2 becomes -4.
  unsigned __int128 q = n / d;
  unsigned __int128 r = n - q * d;
  // 2r > d without overflowing: r > d - r.
  if (r > d - r || (r == d - r && (q & 1) != 0)) ++q;
  bool negative = (numerator < 0) != (denominator < 0);
  return negative ? -static_cast<__int128>(q) : static_cast<__int128>(q);
}

std::string decimalText(__int128 value) {
  if (value == 0) return "0";
  bool negative = value < 0;
  unsigned __int128 m =
      negative ? static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(value)
               : static_cast<unsigned __int128>(value);
  std::string digits;
  while (m > 0) {
    digits.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  }
  // The digits were gathered lowest first, so the sign goes on last and the reversal brings it to
  // the front.
  if (negative) digits.push_back('-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

MoneyError amountOutOfBounds(__int128 operand) {
  return MoneyError(MoneyError::AmountOutOfBounds{decimalText(operand)});
}

std::int64_t fittedMinorUnits(__int128 value) {
  if (!fitsInt64(value)) throw amountOutOfBounds(value);
  return static_cast<std::int64_t>(value);
}

std::int64_t addedMinorUnits(std::int64_t a, std::int64_t b) {
  if (auto sum = checkedAdd(a, b)) return *sum;
  throw amountOutOfBounds(a);
}

std::int64_t subtractedMinorUnits(std::int64_t a, std::int64_t b) {
  if (auto difference = checkedSubtract(a, b)) return *difference;
  throw amountOutOfBounds(a);
}

Money Money::adding(const Money& right) const {
  requireSameCurrency(*this, right);
  auto result = checkedAdd(minorUnits, right.minorUnits);
  if (!result) throw amountOutOfBounds(minorUnits);
  return {*result, currency};
}

Money Money::subtracting(const Money& right) const {
  requireSameCurrency(*this, right);
  auto result = checkedSubtract(minorUnits, right.minorUnits);
  if (!result) throw amountOutOfBounds(minorUnits);
  return {*result, currency};
}

Money Money::sum(const std::vector<Money>& amounts, const CurrencyCode& expected) {
  Money total = zero(expected);
  for (const auto& amount : amounts) {
    if (amount.currency != expected)
      throw MoneyError(MoneyError::CurrencyMismatch{expected, amount.currency});
    total = total.adding(amount);
  }
  return total;
}

std::optional<Money> Money::rescaled(const CurrencyCode& target) const {
  if (target == currency) return *this;
  // No exchange rate is involved, only the number of decimals. From two decimals to none, k is -2:
  // 1000 becomes 10, while 1050 leaves a remainder of 50 and gives nothing.
  std::int64_t k = target.minorUnitScale() - currency.minorUnitScale();
  if (k == 0) return Money(minorUnits, target);
  if (k > 18 || k < -18) return std::nullopt;
  std::int64_t factor = powerOfTen(k > 0 ? k : -k);
  if (k > 0) {
    auto result = checkedMultiply(minorUnits, factor);
    if (!result) return std::nullopt;
    return Money(*result, target);
  }
  if (minorUnits % factor != 0) return std::nullopt;
  return Money(minorUnits / factor, target);
}

Money Money::multiplied(std::int64_t numerator, std::int64_t denominator) const {
  if (denominator == 0) throw amountOutOfBounds(minorUnits);
  __int128 product = static_cast<__int128>(minorUnits) * numerator;
  __int128 q = roundedQuotient(product, denominator);
  if (!fitsInt64(q)) throw amountOutOfBounds(minorUnits);
  return {static_cast<std::int64_t>(q), currency};
}

std::vector<Money> Money::split(std::int64_t count) const {
  if (count < 1) throw MoneyError(MoneyError::InvalidSplitCount{count});
  // Division truncates towards zero, so r has the sign of the amount and is smaller in size than
  // count. 100 in 3 parts is 34, 33, 33, and -100 is -34, -33, -33.
  std::int64_t q = minorUnits / count;
  std::int64_t r = minorUnits - q * count;
  std::vector<Money> parts;
  parts.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    std::int64_t part = q;
    if (r > 0 && i < r) part = q + 1;
    if (r < 0 && i < -r) part = q - 1;
    parts.emplace_back(part, currency);
  }
  return parts;
}

std::vector<Money> Money::allocated(const std::vector<std::int64_t>& weights) const {
  if (weights.empty()) throw MoneyError(MoneyError::InvalidAllocationWeights{});
  __int128 total = 0;
  for (auto w : weights) {
    if (w < 0) throw MoneyError(MoneyError::InvalidAllocationWeights{});
    total += w;
  }
  // With only zero weights there would be nothing to divide by below.
  if (total < 1) throw MoneyError(MoneyError::InvalidAllocationWeights{});

  std::vector<__int128> shares(weights.size());
  std::vector<__int128> remainders(weights.size());
  __int128 assigned = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    __int128 p = static_cast<__int128>(minorUnits) * weights[i];
    shares[i] = p / total;
    __int128 rem = p - shares[i] * total;
    remainders[i] = rem < 0 ? -rem : rem;
    assigned += shares[i];
  }
  __int128 leftover = static_cast<__int128>(minorUnits) - assigned;

  std::vector<std::size_t> order(weights.size());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort favours the earlier of equal remainders, so 100 over weights 1, 1, 1 is 34,
  // 33, 33.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
  // One pass is enough, since the leftover never exceeds the number of weights with a remainder; a
  // weight of 0 therefore gets nothing. 10 over weights 1, 2, 4 starts as 1, 2, 5 with remainders
  // 3, 6, 5, and the leftover 2 makes it 1, 3, 6.
  for (std::size_t i : order) {
    if (leftover == 0) break;
    if (leftover > 0) {
      ++shares[i];
      --leftover;
    } else {
      --shares[i];
      ++leftover;
    }
  }

  std::vector<Money> result;
  result.reserve(weights.size());
  // No share is larger in size than the amount itself, so the narrowing loses nothing.
  for (auto share : shares) result.emplace_back(static_cast<std::int64_t>(share), currency);
  return result;
}

std::string Money::description() const {
  return std::to_string(minorUnits) + " " + currency.code();
}

nlohmann::json Money::toJson() const {
  return {{"minorUnits", minorUnits}, {"currency", currency.toJson()}};
}

Money Money::fromJson(const nlohmann::json& j) {
  return {json::required<std::int64_t>(j, "minorUnits"),
          json::required<CurrencyCode>(j, "currency")};
}

}  // namespace coffer
