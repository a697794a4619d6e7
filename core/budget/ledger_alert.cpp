/*
 * Pairs each finding with the key a dismissal is matched on and the date it is sorted by. What
 * goes into a key therefore decides how long a dismissal lasts.
 */
#include "core/budget/ledger_alert.h"

#include <string>

#include "core/support/closed_set.h"

namespace coffer {

std::string_view toText(LimitPace::State state) {
  switch (state) {
    case LimitPace::State::willExceed:
      return "willExceed";
    case LimitPace::State::exceeded:
      return "exceeded";
  }
  return "willExceed";
}

std::optional<LimitPace::State> limitPaceStateFromText(std::string_view text) {
  return caseFromText<LimitPace::State>(limitPaceStateAllCases, text);
}

LedgerAlert LedgerAlert::duplicate(const DuplicateCharge& charge) {
  return {charge, SuggestionKey(SuggestionKind::duplicateCharge, charge.first, charge.second),
          charge.secondDate};
}

LedgerAlert LedgerAlert::unusual(const UnusualCharge& charge) {
  return {charge,
          SuggestionKey(SuggestionKind::unusualCharge, charge.transactionID.uuidString(), ""),
          charge.date};
}

LedgerAlert LedgerAlert::priceRise(const PriceRise& rise) {
  // Price and date are part of the key, so a dismissal covers one rise only: 1299 minor units of
  // EUR on 2024-05-03 give "1299 EUR 2024-05-03", and a later rise gets a key of its own.
  std::string proposal = std::to_string(rise.current.minorUnits) + " " +
                         rise.current.currency.code() + " " + rise.date.isoString();
  return {rise,
          SuggestionKey(SuggestionKind::priceRise, rise.payeeID.uuidString(), std::move(proposal)),
          rise.date};
}

LedgerAlert LedgerAlert::limit(const LimitPace& pace, const CalendarDate& today) {
  // The state picks the kind, so dismissing a pace warning does not hide the alert raised once the
  // limit is exceeded.
  SuggestionKind kind = pace.state == LimitPace::State::exceeded ? SuggestionKind::limitExceeded
                                                                 : SuggestionKind::limitPace;
  return {pace, SuggestionKey(kind, pace.categoryID.uuidString(), pace.month.isoString()), today};
}

}  // namespace coffer
