// Recognising a movement the account already holds: the same amount in the
// same currency, dated within three days either side.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "services/importexport/import_records.h"

namespace coffer::ImportDuplicates {

inline constexpr std::int64_t windowDays = 3;

// True when a fingerprint has the amount's minor units and currency and a
// date at most windowDays from `date`.
bool isDuplicate(const CalendarDate& date, const Money& amount,
                 const std::vector<ImportFingerprint>& existing);

// The same answer as isDuplicate for many candidates against one list:
// fingerprints indexed by amount, then by date.
class Index {
 public:
  explicit Index(const std::vector<ImportFingerprint>& existing);
  bool isDuplicate(const CalendarDate& date, const Money& amount) const;

 private:
  // Sorted day numbers per currency code and minor units.
  std::unordered_map<std::string, std::unordered_map<std::int64_t, std::vector<std::int64_t>>>
      days_;
};

}  // namespace coffer::ImportDuplicates
