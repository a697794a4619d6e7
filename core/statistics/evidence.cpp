/*
 * Computes a measured part's share of a whole, rejecting mixed currencies before it looks for a
 * zero whole.
 */
#include "core/statistics/evidence.h"

#include "core/support/checked_int.h"

namespace coffer {

std::optional<Measured<std::int64_t>> share(const Measured<Money>& part, const Money& whole) {
  if (part.value.currency != whole.currency)
    throw MoneyError(MoneyError::CurrencyMismatch{part.value.currency, whole.currency});
  if (whole.minorUnits == 0) return std::nullopt;
  // Widened before multiplying, since the product can exceed int64; 2 of 3 gives 6666.
  const __int128 basisPoints =
      static_cast<__int128>(part.value.minorUnits) * 10000 / whole.minorUnits;
  if (!fitsInt64(basisPoints))
    throw MoneyError(MoneyError::AmountOutOfBounds{decimalText(basisPoints)});
  return Measured<std::int64_t>{static_cast<std::int64_t>(basisPoints), part.n};
}

}  // namespace coffer
