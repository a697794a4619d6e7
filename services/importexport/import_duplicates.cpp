/*
 * Tells whether a movement matches a fingerprint in amount, currency and date window, either by
 * scanning a list or through an index built once for many lookups. The index narrows by currency,
 * then by minor units, and searches the sorted days left.
 */
#include "services/importexport/import_duplicates.h"

#include <algorithm>

namespace coffer::ImportDuplicates {

namespace {

bool withinWindow(const CalendarDate& date, const CalendarDate& fingerprintDate) {
  for (std::int64_t k = -windowDays; k <= windowDays; ++k) {
    if (fingerprintDate.addingDays(k) == date) return true;
  }
  return false;
}

}  // namespace

bool isDuplicate(const CalendarDate& date, const Money& amount,
                 const std::vector<ImportFingerprint>& existing) {
  return std::any_of(existing.begin(), existing.end(), [&](const ImportFingerprint& f) {
    return f.amount.minorUnits == amount.minorUnits &&
           f.amount.currency.code() == amount.currency.code() && withinWindow(date, f.date);
  });
}

Index::Index(const std::vector<ImportFingerprint>& existing) {
  for (const auto& f : existing) {
    days_[f.amount.currency.code()][f.amount.minorUnits].push_back(f.date.daysSinceEpoch());
  }
  // The binary search in isDuplicate needs each list in ascending order; days_ is not changed
  // after this.
  for (auto& [code, byAmount] : days_) {
    for (auto& [minorUnits, days] : byAmount) std::sort(days.begin(), days.end());
  }
}

bool Index::isDuplicate(const CalendarDate& date, const Money& amount) const {
  auto currency = days_.find(amount.currency.code());
  if (currency == days_.end()) return false;
  auto found = currency->second.find(amount.minorUnits);
  if (found == currency->second.end()) return false;
  const auto& days = found->second;
  const std::int64_t day = date.daysSinceEpoch();
  // Only the earliest day not before the window needs checking, as later ones lie further off. For
  // day 100 and days 90, 98 and 120, the search from 97 finds 98, which is within 103.
  auto first = std::lower_bound(days.begin(), days.end(), day - windowDays);
  return first != days.end() && *first <= day + windowDays;
}

}  // namespace coffer::ImportDuplicates
