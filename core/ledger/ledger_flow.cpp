/*
 * Classifies transactions by their categorised entries and derives net amounts, savings rate and
 * daily spending from period totals. Subtractions run in 128 bits and are checked when narrowed to
 * int64.
 */
#include "core/ledger/ledger_flow.h"

#include "core/support/checked_int.h"
#include "core/support/closed_set.h"

namespace coffer {

namespace {

// The currencies are not compared; the result takes that of `income`, so both amounts must already
// share one.
Money difference(const Money& income, const Money& expense) {
  __int128 net = static_cast<__int128>(income.minorUnits) - expense.minorUnits;
  if (!fitsInt64(net)) throw amountOutOfBounds(net);
  return {static_cast<std::int64_t>(net), income.currency};
}

}  // namespace

std::string_view toText(LedgerFlow flow) {
  switch (flow) {
    case LedgerFlow::income:
      return "income";
    case LedgerFlow::expense:
      return "expense";
    case LedgerFlow::refund:
      return "refund";
    case LedgerFlow::transfer:
      return "transfer";
    case LedgerFlow::valuation:
      return "valuation";
  }
  return {};
}

std::optional<LedgerFlow> ledgerFlowFromText(std::string_view text) {
  return caseFromText<LedgerFlow>(ledgerFlowAllCases, text);
}

std::set<LedgerFlow> ledgerFlows(const LedgerTransaction& transaction, const CategoryKinds& kinds) {
  std::set<LedgerFlow> flows;
  // Kept apart from `flows` because an entry of unknown category adds no flow yet still rules out
  // a transfer. The result can therefore be empty.
  bool categorised = false;
  for (const Entry& entry : transaction.entries) {
    if (!entry.categoryID) continue;
    categorised = true;
    auto kind = kinds.find(*entry.categoryID);
    if (kind == kinds.end()) continue;
    switch (kind->second) {
      case CategoryKind::income:
        flows.insert(LedgerFlow::income);
        break;
      case CategoryKind::expense:
        // The sign decides per entry, so one transaction with 500 and −200 in expense categories
        // is both an expense and a refund.
        flows.insert(entry.amount.minorUnits >= 0 ? LedgerFlow::expense : LedgerFlow::refund);
        break;
      case CategoryKind::valuation:
        flows.insert(LedgerFlow::valuation);
        break;
    }
  }
  if (!categorised) flows.insert(LedgerFlow::transfer);
  return flows;
}

std::string_view toText(RefundDating dating) {
  return dating == RefundDating::purchase ? "purchase" : "movement";
}

std::optional<RefundDating> refundDatingFromText(std::string_view text) {
  return caseFromText<RefundDating>(refundDatingAllCases, text);
}

Money PeriodSummary::net() const { return difference(income, expense); }

std::optional<std::int64_t> PeriodSummary::savingsRateBasisPoints() const {
  // Prevents division by zero, and a negative income would flip the sign of the rate.
  if (income.minorUnits <= 0) return std::nullopt;
  // |income − expense| < 2^64, so the product stays far inside 128 bits.
  __int128 kept = static_cast<__int128>(income.minorUnits) - expense.minorUnits;
  // Scaled before dividing to keep the fraction: income 3,000 and expense 2,000 give 10,000,000 ÷
  // 3,000 = 3,333. Overspending gives a negative rate, −15,000 for 1,000 against 2,500.
  __int128 rate = kept * 10000 / income.minorUnits;
  // A tiny income against a huge expense can still push the rate beyond int64.
  if (!fitsInt64(rate)) throw amountOutOfBounds(rate);
  return static_cast<std::int64_t>(rate);
}

Money PeriodSummary::dailyExpense() const { return expense.multiplied(1, days); }

Money MonthFlow::net() const { return difference(income, expense); }

}  // namespace coffer
