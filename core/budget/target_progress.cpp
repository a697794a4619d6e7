/*
 * Works out how a category stands against its target in one month. The constructor starts every
 * amount at zero, rejects mixed currencies, then fills in status, amounts and progress by the
 * target's kind. Sums run in 128 bits and are narrowed through fittedMinorUnits on the way into a
 * field.
 */
#include <algorithm>

#include "core/budget/budget_month.h"
#include "core/support/checked_int.h"

namespace coffer {

namespace {

__int128 atLeastZero(__int128 value) { return std::max<__int128>(value, 0); }

// part × 10000 ÷ whole truncated; 0 when either is zero or below.
std::int64_t basisPoints(__int128 part, __int128 whole, bool capped) {
  // Must come before the division, which a whole of zero would break.
  if (whole <= 0 || part <= 0) return 0;
  __int128 points = part * 10000 / whole;
  // Without the cap the result can pass 10000: 150 of 100 gives 15000.
  return fittedMinorUnits(capped ? std::min<__int128>(points, 10000) : points);
}

// Puts months on one scale so that differences cross the year: December 2024 is 24300, January
// 2025 is 24301.
__int128 monthIndex(const YearMonth& month) {
  return static_cast<__int128>(month.year) * 12 + month.month;
}

}  // namespace

TargetProgress::TargetProgress(const CategoryTarget& target, const BudgetCategoryState& state,
                               const YearMonth& month, const YearMonth& currentMonth)
    : target(target),
      month(month),
      achieved(Money::zero(state.assigned.currency)),
      remaining(Money::zero(state.assigned.currency)),
      neededThisMonth(Money::zero(state.assigned.currency)),
      overshoot(Money::zero(state.assigned.currency)) {
  const CurrencyCode& currency = state.assigned.currency;
  for (const CurrencyCode* found :
       {&target.amount.currency, &state.carriedOver.currency, &state.spent.currency}) {
    if (*found != currency) throw BudgetError(BudgetError::CurrencyMismatch{currency, *found});
  }

  const __int128 goal = target.amount.minorUnits;
  const __int128 carried = state.carriedOver.minorUnits;
  const __int128 assigned = state.assigned.minorUnits;
  const __int128 spent = state.spent.minorUnits;
  const bool past = month < currentMonth;
  auto money = [&](__int128 minor) { return Money(fittedMinorUnits(minor), currency); };

  switch (target.kind) {
    case CategoryTargetKind::monthlyContribution: {
      achieved = state.assigned;
      remaining = money(atLeastZero(goal - assigned));
      // The goal is tested first, so a past month that reached it is met, not missed.
      status = assigned >= goal ? TargetStatus::met
               : past           ? TargetStatus::missed
                                : TargetStatus::behind;
      // A missed month keeps its gap in `remaining` but asks for nothing more, so the needed
      // amount stays zero.
      if (status != TargetStatus::missed) neededThisMonth = remaining;
      progressBasisPoints = basisPoints(assigned, goal, true);
      break;
    }
    case CategoryTargetKind::spendingCap: {
      achieved = state.spent;
      remaining = money(atLeastZero(goal - spent));
      // Spending exactly the cap does not exceed it. A cap counts as met only when the month is
      // over; until then it is on track.
      status = spent > goal ? TargetStatus::exceeded
               : past       ? TargetStatus::met
                            : TargetStatus::onTrack;
      overshoot = money(atLeastZero(spent - goal));
      progressBasisPoints = basisPoints(spent, goal, false);
      break;
    }
    case CategoryTargetKind::byDate: {
      const __int128 available = carried + assigned - spent;
      achieved = money(available);
      remaining = money(atLeastZero(goal - available));
      // Without a target month the month itself is the deadline, so the whole gap falls due in it.
      const YearMonth by = target.targetMonth.value_or(month);
      // Counts both ends: from March to May leaves 3. Zero or less means the deadline has passed.
      const __int128 monthsLeft = monthIndex(by) - monthIndex(month) + 1;
      if (available >= goal) {
        status = TargetStatus::met;
      } else if (monthsLeft <= 0) {
        status = TargetStatus::missed;
      } else {
        // This month's own assignment is not deducted from what is still to
        // be put in; each month left takes its share rounded up.
        const __int128 stillToPut = atLeastZero(goal - (carried - spent));
        // With a goal of 10001, 1000 carried, nothing spent, 2000 assigned and 4 months left, 9001
        // is still to be put in. The share is 9004 / 4 = 2251, so the category is behind and needs
        // 251 more.
        const __int128 share = (stillToPut + monthsLeft - 1) / monthsLeft;
        const __int128 shortfall = share - assigned;
        status = shortfall <= 0 ? TargetStatus::onTrack : TargetStatus::behind;
        neededThisMonth = money(atLeastZero(shortfall));
      }
      progressBasisPoints = basisPoints(available, goal, true);
      break;
    }
  }
}

}  // namespace coffer
