// The known streams of a forecast spread over its months: commitments,
// detected subscriptions, debt payments and taxes.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/support/checked_int.h"
#include "services/reports/forecast_loader_internal.h"

namespace coffer::detail {
namespace {

// Limits the dates tried for one subscription, counted from nextExpected and including those
// already past.
constexpr std::int64_t kSubscriptionOccurrences = 512;

// The day is dropped, so several dates in one month add up in one slot, which starts at 0 when
// first touched.
void addTo(MonthAmounts& amounts, const CalendarDate& date, std::int64_t amount) {
  std::int64_t& slot = amounts[YearMonth::of(date)];
  slot = forecastAdd(slot, amount);
}

// Both directions are stored as positive amounts: a flow of -4500 adds 4500 to `committed` on each
// due date. The lowest int64 has no positive counterpart and throws.
void spreadCommitments(const StreamInputs& in, Streams& out) {
  CalendarDate tomorrow = in.today.addingDays(1);
  for (const ActiveCommitment& commitment : in.commitments) {
    if (commitment.flow == 0) continue;
    for (const CalendarDate& date : commitment.schedule->dueDates(tomorrow, in.endDate)) {
      if (commitment.flow > 0) {
        addTo(out.income, date, commitment.flow);
      } else {
        std::optional<std::int64_t> out_ = checkedNegate(commitment.flow);
        if (!out_) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(commitment.flow)});
        addTo(out.committed, date, *out_);
      }
    }
  }
}

// Counts k steps from nextExpected itself, not from the previous date, so an adjustment to one
// date is not carried into the next. With a step of 2, k = 3 gives 42 days for weekly and 72
// months for yearly.
CalendarDate occurrence(const SubscriptionCandidate& s, std::int64_t k, std::int64_t step) {
  switch (s.frequency) {
    case Recurrence::Frequency::daily:
      return s.nextExpected.addingDays(k * step);
    case Recurrence::Frequency::weekly:
      return s.nextExpected.addingDays(k * step * 7);
    case Recurrence::Frequency::monthly:
      return s.nextExpected.addingMonths(k * step);
    case Recurrence::Frequency::yearly:
      return s.nextExpected.addingMonths(k * step * 12);
  }
  // Reached only by a frequency value outside the four cases.
  return s.nextExpected;
}

void spreadSubscriptions(const StreamInputs& in, Streams& out) {
  for (const SubscriptionCandidate& s : in.subscriptions) {
    // Large intervals are held where the date arithmetic clamps anyway.
    std::int64_t step = std::clamp<std::int64_t>(s.interval, 1, 100'000);
    // The sign is dropped, so -999 and 999 both count as 999 going out.
    std::optional<std::int64_t> magnitude = s.amount.minorUnits < 0
                                                ? checkedNegate(s.amount.minorUnits)
                                                : std::optional(s.amount.minorUnits);
    if (!magnitude) throw MoneyError(MoneyError::AmountOutOfBounds{s.amount.description()});
    std::optional<Money> amount =
        ForecastLoader::baseAmount(Money(*magnitude, s.amount.currency), in.base, in.rates);
    // A step of at least 1 makes the dates rise, so the first one past endDate ends the search.
    // Dates up to today are passed over, and without a rate nothing is added.
    for (std::int64_t k = 0; k < kSubscriptionOccurrences; ++k) {
      CalendarDate date = occurrence(s, k, step);
      if (date > in.endDate) break;
      if (date <= in.today || !amount) continue;
      addTo(out.committed, date, amount->minorUnits);
    }
  }
}

void spreadDebts(const StreamInputs& in, Streams& out) {
  CalendarDate tomorrow = in.today.addingDays(1);
  for (const DebtTerms& terms : in.debts) {
    const AccountBalance* balance = nullptr;
    for (const AccountBalance& b : in.convertibleBalances)
      if (b.account.id == terms.accountID) {
        balance = &b;
        break;
      }
    // Only a debt with money still owed is projected, which means a negative balance. The payment
    // must share its currency, since the projection sets one against the other.
    if (!balance || balance->current.minorUnits >= 0 ||
        terms.monthlyPayment.currency != balance->current.currency)
      continue;
    std::optional<std::int64_t> owed = checkedNegate(balance->current.minorUnits);
    if (!owed) throw MoneyError(MoneyError::AmountOutOfBounds{balance->current.description()});
    Amortization plan =
        Amortization::project(Money(*owed, balance->current.currency), terms, tomorrow);
    std::vector<std::pair<CalendarDate, std::int64_t>> payments;
    for (const Amortization::Payment& p : plan.payments)
      if (p.date <= in.endDate) payments.emplace_back(p.date, p.payment.minorUnits);
    // A plan that never clears the debt may stop before the horizon does, so the monthly payment
    // is repeated from there. Each search starts the day after the last date taken, so that none
    // is counted twice.
    if (!plan.paysOff) {
      CalendarDate after =
          plan.payments.empty() ? tomorrow : plan.payments.back().date.addingDays(1);
      for (CalendarDate next = terms.nextPaymentDate(after); next <= in.endDate;
           next = terms.nextPaymentDate(next.addingDays(1)))
        payments.emplace_back(next, terms.monthlyPayment.minorUnits);
    }
    auto transfers = in.transferMonths.find(terms.accountID);
    for (const auto& [date, minor] : payments) {
      // The whole month is skipped when a commitment pays into this account, because that amount
      // is already in `committed`.
      if (transfers != in.transferMonths.end() && transfers->second.count(YearMonth::of(date)))
        continue;
      std::optional<Money> amount = ForecastLoader::baseAmount(
          Money(minor, terms.monthlyPayment.currency), in.base, in.rates);
      addTo(out.debts, date, amount ? amount->minorUnits : 0);
    }
  }
}

// Only items due after today and up to endDate count. A projected amount takes precedence;
// otherwise VAT and instalment are added, so 12000 and 3000 give 15000. A negative result adds
// nothing.
void spreadTaxes(const StreamInputs& in, Streams& out) {
  if (!in.outlook) return;
  for (const TaxOutlook::Item& item : in.outlook->items) {
    if (!item.dueDate || *item.dueDate <= in.today || *item.dueDate > in.endDate) continue;
    std::int64_t amount = 0;
    if (item.projected) {
      amount = item.projected->minorUnits;
    } else {
      std::optional<std::int64_t> sum = checkedAdd(item.vat.minorUnits, item.instalment.minorUnits);
      if (!sum)
        throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(item.vat.minorUnits)});
      amount = *sum;
    }
    if (amount >= 0) addTo(out.taxes, *item.dueDate, amount);
  }
}

}  // namespace

// Commitments and subscriptions share `committed`; debts and taxes have maps of their own. The
// order does not alter the sums, but it decides which error surfaces when more than one step would
// throw.
Streams spreadStreams(const StreamInputs& inputs) {
  Streams streams;
  spreadCommitments(inputs, streams);
  spreadSubscriptions(inputs, streams);
  spreadDebts(inputs, streams);
  spreadTaxes(inputs, streams);
  return streams;
}

}  // namespace coffer::detail
