/*
 * Builds the summary of one day from its transactions, the account balances and the month's
 * budget. A single pass over the transactions sums the day's spending per account and per category
 * in two KeyedSums. Account lines then come from the balances that have a positive sum, and
 * crossings from the budget states, by comparing the level with and without the day's spending.
 * Both lists are sorted at the end.
 */
#include "core/budget/day_notice.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/support/checked_int.h"

namespace coffer {
namespace {

// Sums per key in the key's first currency; a second currency or an
// overflow drops the key for good.
class KeyedSums {
 public:
  void add(const Uuid& key, const Money& amount) {
    // Without this check, a later amount would start a new sum for a dropped key and pass off a
    // partial total as the whole.
    if (dropped_.contains(key)) return;
    auto [it, inserted] = sums_.try_emplace(key, amount);
    if (inserted) return;
    std::optional<std::int64_t> sum;
    // A different currency leaves `sum` empty just as an overflow does, so both end in the drop
    // below.
    if (it->second.currency == amount.currency)
      sum = checkedAdd(it->second.minorUnits, amount.minorUnits);
    if (!sum) return drop(key);
    it->second.minorUnits = *sum;
  }
  void drop(const Uuid& key) {
    sums_.erase(key);
    dropped_.insert(key);
  }
  const Money* find(const Uuid& key) const {
    auto it = sums_.find(key);
    return it == sums_.end() ? nullptr : &it->second;
  }
  const std::map<Uuid, Money>& sums() const { return sums_; }

 private:
  std::map<Uuid, Money> sums_;
  std::set<Uuid> dropped_;
};

// Compares by multiplying instead of dividing, so nothing is rounded: with had = 1000, 750 gives
// 3000 ≥ 3000 and is three quarters, while 749 gives 2996 and is nothing. The wide type keeps the
// products from overflowing.
std::optional<DayNotice::Threshold> level(__int128 x, __int128 had) {
  if (x > had) return DayNotice::Threshold::exceeded;
  if (x == had) return DayNotice::Threshold::reached;
  if (4 * x >= 3 * had) return DayNotice::Threshold::threeQuarters;
  return std::nullopt;
}

std::optional<DayNotice::Crossing> crossing(const BudgetCategoryState& state, const Money& today,
                                            const CalendarDate& day) {
  const CurrencyCode& currency = state.assigned.currency;
  if (today.currency != currency || state.spent.currency != currency ||
      state.carriedOver.currency != currency)
    return std::nullopt;
  auto had = checkedAdd(state.assigned.minorUnits, state.carriedOver.minorUnits);
  // Without money in the envelope there is no share to measure; with zero, any spending would
  // count as exceeded.
  if (!had || *had <= 0) return std::nullopt;
  __int128 spent = state.spent.minorUnits;
  auto now = level(spent, *had);
  if (!now) return std::nullopt;
  // The month's spending must already include the day's, which is taken off again here. With had =
  // 100, spent = 80 and 30 today, the level goes from none at 50 to three quarters at 80, a
  // crossing. With only 3 today it was already three quarters at 77, so nothing is reported.
  auto before = level(spent - today.minorUnits, *had);
  if (before && *before >= *now) return std::nullopt;

  std::int64_t daysInMonth = CalendarDate::daysInMonth(day.year, day.month);
  std::optional<bool> withinPace;
  // Spending is on pace when spent ÷ had is at most day ÷ daysInMonth, cross-multiplied to stay
  // exact. With 300 to spend, 240 spent and 30 days, day 10 gives 3000 against 7200 and is too
  // fast; from day 24 on it is within pace.
  if (*now == DayNotice::Threshold::threeQuarters && day.day >= 7 && day.day < daysInMonth)
    withinPace = static_cast<__int128>(*had) * day.day >= spent * daysInMonth;
  return DayNotice::Crossing{.categoryID = state.categoryID,
                             .name = state.name,
                             .threshold = *now,
                             .had = Money(*had, currency),
                             .spent = state.spent,
                             .monthEnd = {day.year, day.month, daysInMonth},
                             .withinPace = withinPace};
}

}  // namespace

std::optional<DayNotice::Threshold> DayNotice::threshold(std::int64_t rawValue) {
  // The cast does not check its value, so the range is tested first.
  if (rawValue < 1 || rawValue > 3) return std::nullopt;
  return static_cast<Threshold>(rawValue);
}

Money DayNotice::Crossing::left() const { return had.subtracting(spent); }

Money DayNotice::Crossing::over() const {
  Money over = spent.subtracting(had);
  if (over.minorUnits < 0) over.minorUnits = 0;
  return over;
}

DayNotice DayNotice::make(const CalendarDate& day,
                          const std::vector<LedgerTransaction>& transactions,
                          const std::vector<Category>& categories,
                          const std::vector<AccountBalance>& balances,
                          const AccountTypeCatalog& accountTypes,
                          const std::optional<BudgetMonthSummary>& budget) {
  std::unordered_set<Uuid> expense, income;
  for (const Category& category : categories) {
    if (category.kind == CategoryKind::expense) expense.insert(category.id);
    if (category.kind == CategoryKind::income) income.insert(category.id);
  }
  auto inSet = [](const std::unordered_set<Uuid>& set, const std::optional<Uuid>& id) {
    return id && set.contains(*id);
  };

  DayNotice notice{.day = day};
  KeyedSums byAccount, byCategory;
  for (const LedgerTransaction& t : transactions) {
    if (t.date != day) continue;
    // Counted before expenses are looked for, so a transaction without any expense entry counts
    // too.
    ++notice.movements;
    bool hasExpense = false, hasIncome = false, paidIn = false, paidOut = false;
    for (const Entry& e : t.entries) {
      if (inSet(expense, e.categoryID)) {
        hasExpense = true;
        byCategory.add(*e.categoryID, e.amount);
      }
      hasIncome = hasIncome || inSet(income, e.categoryID);
      // Entries without a category show whether money entered or left accounts.
      if (!e.categoryID) {
        paidIn = paidIn || e.amount.minorUnits > 0;
        paidOut = paidOut || e.amount.minorUnits < 0;
      }
    }
    if (!hasExpense) continue;
    // In a plain expense, the entries without a category carry the payment, so −50 on an account
    // is 50 spent. With income involved, or money both entering and leaving, they also hold other
    // movements. For −80 on one account, +50 on another and an expense of 30, the expense entry is
    // used instead and puts 30 on its own account.
    bool byExpenseEntries = hasIncome || (paidIn && paidOut);
    for (const Entry& e : t.entries) {
      if (byExpenseEntries && inSet(expense, e.categoryID)) {
        byAccount.add(e.accountID, e.amount);
      } else if (!byExpenseEntries && !e.categoryID) {
        // The lowest int64 has no positive counterpart; the account is then dropped rather than
        // shown with an incomplete sum.
        auto negated = checkedNegate(e.amount.minorUnits);
        if (negated)
          byAccount.add(e.accountID, Money(*negated, e.amount.currency));
        else
          byAccount.drop(e.accountID);
      }
    }
  }

  for (const AccountBalance& balance : balances) {
    const Money* spent = byAccount.find(balance.account.id);
    // Accounts whose refunds equal or outweigh the day's spending get no line.
    if (!spent || spent->minorUnits < 1) continue;
    std::optional<Money> left;
    if (balance.current.minorUnits > 0 && balance.current.currency == spent->currency &&
        !balance.account.type.isLiability(accountTypes))
      left = balance.current;
    notice.accounts.push_back({balance.account.id, balance.account.name, *spent, left});
  }
  std::sort(notice.accounts.begin(), notice.accounts.end(), [](const auto& a, const auto& b) {
    if (a.spent.minorUnits != b.spent.minorUnits) return a.spent.minorUnits > b.spent.minorUnits;
    return a.name < b.name;
  });

  // A budget of another month would set the day's spending against the wrong totals, so it gives
  // no crossings.
  if (budget && budget->month == YearMonth::of(day)) {
    for (const BudgetCategoryState& state : budget->categories) {
      if (state.isArchived) continue;
      const Money* today = byCategory.find(state.categoryID);
      // A day whose net is zero or a refund cannot raise a category's level.
      if (!today || today->minorUnits < 1) continue;
      if (auto found = crossing(state, *today, day)) notice.crossings.push_back(std::move(*found));
    }
  }
  std::sort(notice.crossings.begin(), notice.crossings.end(), [](const auto& a, const auto& b) {
    if (a.threshold != b.threshold) return a.threshold > b.threshold;
    return a.name < b.name;
  });
  return notice;
}

std::array<CalendarDate, DayNotice::plannedDays> DayNotice::days(const CalendarDate& from) {
  std::array<CalendarDate, plannedDays> days;
  for (std::int64_t i = 0; i < plannedDays; ++i)
    days[static_cast<std::size_t>(i)] = from.addingDays(i);
  return days;
}

}  // namespace coffer
