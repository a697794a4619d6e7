// Charges that repeat another of the same payee, account and amount within a
// few days, and charges far above what a payee usually costs. Pure functions
// over outflow observations whose amounts are all in one currency.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/budget/ledger_alert.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/money.h"
#include "core/statistics/evidence.h"
#include "core/support/uuid.h"

namespace coffer {

// How a charge stands against the payee's earlier ones.
enum class UsualVerdict { usual, high, far, notEnough };

inline constexpr std::array<UsualVerdict, 4> usualVerdictAllCases = {
    UsualVerdict::usual, UsualVerdict::high, UsualVerdict::far, UsualVerdict::notEnough};

std::string_view toText(UsualVerdict verdict);
// Exact texts only.
std::optional<UsualVerdict> usualVerdictFromText(std::string_view text);

struct ChargeAlerts {
  ChargeAlerts() = delete;

  // Days within which an equal charge counts as a repeat.
  static constexpr std::int64_t kDuplicateDays = 3;
  // A payee charged this often (at least kFrequentGaps gaps with a median of
  // at most kFrequentMedianDays) raises no duplicate alert.
  static constexpr std::int64_t kFrequentGaps = 3;
  static constexpr std::int64_t kFrequentMedianDays = 3;
  // Earlier charges needed before an amount is judged.
  static constexpr std::int64_t kLeastHistory = 5;

  struct Usual {
    UsualVerdict verdict = UsualVerdict::notEnough;
    // The median of the earlier charges, n their number.
    std::optional<Measured<Money>> median;
    std::optional<Money> upperQuartile;

    friend bool operator==(const Usual&, const Usual&) = default;
  };

  // The observations of each payee and currency, in the order given; the
  // groups in the order of their first observation. They point into the
  // observations.
  using Groups = std::vector<std::vector<const RecurrenceObservation*>>;
  static Groups groups(const std::vector<RecurrenceObservation>& observations);

  // Neighbouring equal charges of one payee and account, the later one dated
  // from `since` through `today`.
  static std::vector<LedgerAlert> duplicates(const std::vector<RecurrenceObservation>& observations,
                                             const CalendarDate& since, const CalendarDate& today);
  // The same from the observations' groups(), in their order.
  static std::vector<LedgerAlert> duplicates(const Groups& groups, const CalendarDate& since,
                                             const CalendarDate& today);
  // Charges dated from `since` through `today` that are far above the
  // payee's charges on earlier days; payees in `recurrentPayees` are left out.
  static std::vector<LedgerAlert> unusual(const std::vector<RecurrenceObservation>& observations,
                                          const CalendarDate& since, const CalendarDate& today,
                                          const std::unordered_set<Uuid>& recurrentPayees);
  // The same from the observations' groups(); reorders the groups it judges.
  static std::vector<LedgerAlert> unusual(Groups& groups, const CalendarDate& since,
                                          const CalendarDate& today,
                                          const std::unordered_set<Uuid>& recurrentPayees);
  // `amount` against the earlier charges of one payee, judged in the
  // currency of the first of them.
  static Usual usualVerdict(const Money& amount, std::span<const RecurrenceObservation> history);
  // median > 0, amount > q3 + 3 × iqr and 2 × amount ≥ 3 × median, without
  // overflow.
  static bool isFar(std::int64_t amount, std::int64_t median, std::int64_t upperQuartile,
                    std::int64_t interquartileRange);
};

}  // namespace coffer
