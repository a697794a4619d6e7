/*
 * Simulates paying several debts together and compares the result with paying each on its own. The
 * path runs from groups, which sorts debts by currency and converts what it can, through make,
 * which checks currencies and drops debts that owe nothing, to outcome, which runs the months. The
 * simulation works on bare minor units in one currency, with a balance per debt id that changes
 * each month while the Debt values stay as given. Sums go through checked helpers, so a total that
 * does not fit raises an error instead of wrapping.
 */
#include "core/debts/payoff_plan.h"

#include <algorithm>
#include <map>

#include "core/support/checked_int.h"
#include "core/support/closed_set.h"

namespace coffer {

namespace {

// The product is formed in 128 bits because at the full rate a balance above roughly 9.2 trillion
// minor units would already overflow 64.
std::int64_t monthlyInterest(std::int64_t balance, std::int64_t annualRate) {
  __int128 interest =
      roundedQuotient(static_cast<__int128>(balance) * annualRate, DebtTerms::kMonthlyRateDivisor);
  if (!fitsInt64(interest)) throw amountOutOfBounds(balance);
  return static_cast<std::int64_t>(interest);
}

std::int64_t paymentIn(const DebtTerms& terms, const CurrencyCode& currency) {
  if (terms.monthlyPayment.currency != currency) throw DebtError(DebtError::CurrencyMismatch{});
  return terms.monthlyPayment.minorUnits;
}

std::int64_t balanceOf(const std::unordered_map<Uuid, std::int64_t>& balances, const Uuid& id) {
  auto it = balances.find(id);
  return it == balances.end() ? 0 : it->second;
}

// One debt of the simulation: a distinct id with the month of its first payment.
struct Simulated {
  // Points into the vector passed to outcome, so it is valid only during that call.
  const PayoffPlan::Debt* debt;
  YearMonth firstMonth;
};

}  // namespace

std::string_view toText(PayoffPlan::Strategy strategy) {
  switch (strategy) {
    case PayoffPlan::Strategy::avalanche:
      return "avalanche";
    case PayoffPlan::Strategy::snowball:
      return "snowball";
  }
  return {};
}

std::optional<PayoffPlan::Strategy> payoffStrategyFromText(std::string_view text) {
  return caseFromText<PayoffPlan::Strategy>(payoffStrategyAllCases, text);
}

// Balances come separately because Debt::owed keeps the starting amount during a simulation. With
// A owing 5,000 at 180,000 and B owing 1,000 at 60,000, avalanche puts A first and snowball B.
std::vector<PayoffPlan::Debt> PayoffPlan::order(
    const std::vector<Debt>& debts, Strategy strategy,
    const std::unordered_map<Uuid, std::int64_t>& balances) {
  std::vector<Debt> ordered = debts;
  std::stable_sort(ordered.begin(), ordered.end(), [&](const Debt& a, const Debt& b) {
    std::int64_t balanceA = balanceOf(balances, a.id), balanceB = balanceOf(balances, b.id);
    std::int64_t rateA = a.terms.annualRate, rateB = b.terms.annualRate;
    if (strategy == Strategy::avalanche) {
      if (rateA != rateB) return rateA > rateB;
      return balanceA < balanceB;
    }
    if (balanceA != balanceB) return balanceA < balanceB;
    return rateA > rateB;
  });
  return ordered;
}

PayoffPlan::Outcome PayoffPlan::outcome(const std::vector<Debt>& debts, std::int64_t extra,
                                        bool rollsOver, Strategy strategy,
                                        const CalendarDate& today, const CurrencyCode& currency) {
  std::unordered_map<Uuid, std::int64_t> balances;
  std::vector<Simulated> simulated;
  for (const Debt& debt : debts) {
    // A repeated id only adds to the balance: entries of 300 and 200 make one debt of 500, and the
    // later entry's terms and paid months are ignored.
    auto [it, isNew] = balances.try_emplace(debt.id, 0);
    if (isNew)
      simulated.push_back({&debt, YearMonth::of(debt.terms.firstDueDate(today, debt.paidMonths))});
    it->second = addedMinorUnits(it->second, debt.owed.minorUnits);
  }

  Outcome result{{}, 0, Money::zero(currency), true};
  std::int64_t interestTotal = 0;
  auto finish = [&](std::int64_t months, bool paysOff) {
    result.months = months;
    result.paysOff = paysOff;
    result.totalInterest = Money(interestTotal, currency);
    return result;
  };

  std::vector<Debt> active;
  std::vector<bool> isActive(simulated.size());
  // k counts the months already simulated. The loop has no condition of its own and leaves through
  // finish or an exception.
  for (std::int64_t k = 0;;) {
    active.clear();
    // The pool is rebuilt each month from the extra and the payments of debts already cleared, so
    // money left unspent in one month does not carry into the next.
    std::int64_t pool = extra;
    for (std::size_t i = 0; i < simulated.size(); ++i) {
      const Debt& debt = *simulated[i].debt;
      // Remembered from the start of the month, so that the end can tell a debt cleared just now
      // from one cleared earlier and list its payoff once.
      isActive[i] = balances[debt.id] > 0;
      if (isActive[i])
        active.push_back(debt);
      else if (rollsOver)
        pool = addedMinorUnits(pool, paymentIn(debt.terms, currency));
    }
    if (active.empty()) return finish(k, true);

    auto totalOwed = [&] {
      std::int64_t total = 0;
      for (const Debt& debt : active) total = addedMinorUnits(total, balances[debt.id]);
      return total;
    };
    const std::int64_t before = totalOwed();

    for (const Debt& debt : active) {
      std::int64_t payment = paymentIn(debt.terms, currency);
      std::int64_t& balance = balances[debt.id];
      // Interest is added before the payment: 10,000 at 120,000 gains 100, and a payment of 500
      // leaves 9,600. If only 202 is due, 298 of that payment goes to the pool when payments roll
      // over.
      std::int64_t interest = monthlyInterest(balance, debt.terms.annualRate);
      interestTotal = addedMinorUnits(interestTotal, interest);
      std::int64_t due = addedMinorUnits(balance, interest);
      std::int64_t paid = due < payment ? due : payment;
      balance = subtractedMinorUnits(due, paid);
      // Only the month a debt is cleared leaves part of its payment unused.
      if (rollsOver) pool = addedMinorUnits(pool, subtractedMinorUnits(payment, paid));
    }

    // Sorted anew each month on the balances left after the regular payments. A pool of 700 clears
    // a first debt of 300 and puts the other 400 towards the next.
    for (const Debt& debt : order(active, strategy, balances)) {
      if (pool <= 0) break;
      std::int64_t& balance = balances[debt.id];
      if (balance <= 0) continue;
      std::int64_t applied = std::min(pool, balance);
      balance -= applied;
      pool -= applied;
    }

    const std::int64_t after = totalOwed();
    bool anyLeft = false;
    for (std::size_t i = 0; i < simulated.size(); ++i) {
      // Dates count from the debt's own first payment month, which can differ between debts: first
      // month March with k at 2 gives May. This must run before k is raised.
      const Simulated& s = simulated[i];
      if (balances[s.debt->id] > 0)
        anyLeft = true;
      else if (isActive[i])
        result.payoffs.push_back(
            {s.debt->id, s.debt->terms.paymentDate(s.firstMonth.addingMonths(k))});
    }
    ++k;
    // A month that clears the last debt pays off, the 600th included.
    if (!anyLeft) return finish(k, true);
    // Both endings report 600 months, even if the total stops shrinking in the first one. With
    // 10,000 at 120,000 and a payment of 100, interest eats the whole payment and the simulation
    // ends at once.
    if (k >= kMaxMonths || after >= before) return finish(kMaxMonths, false);
  }
}

PayoffPlan PayoffPlan::make(const std::vector<Debt>& debts, const Money& extra, Strategy strategy,
                            const CalendarDate& today) {
  std::vector<Debt> owing;
  for (const Debt& debt : debts) {
    if (debt.owed.currency != extra.currency ||
        debt.terms.monthlyPayment.currency != extra.currency)
      throw DebtError(DebtError::CurrencyMismatch{});
    // Debts that owe nothing must not reach outcome, which would treat them as cleared and roll
    // their payments into the pool from the first month.
    if (debt.owed.minorUnits > 0) owing.push_back(debt);
  }
  return {outcome(owing, extra.minorUnits, true, strategy, today, extra.currency),
          outcome(owing, 0, false, strategy, today, extra.currency)};
}

std::vector<PayoffPlan::Group> PayoffPlan::groups(
    const std::vector<Debt>& debts, const CurrencyCode& base,
    const std::unordered_map<CurrencyCode, Money>& extras, Strategy strategy,
    const CalendarDate& today, const RateLookup& rate) {
  std::vector<Debt> baseDebts;
  // The ordered map gives both the converted currencies and the remaining groups their code order.
  std::map<CurrencyCode, std::vector<Debt>, CurrencyCodeOrder> others;
  for (const Debt& debt : debts) {
    if (debt.owed.currency == base)
      baseDebts.push_back(debt);
    else
      others[debt.owed.currency].push_back(debt);
  }

  // The gathering's debts in the base currency, or nothing when any fails.
  auto converted = [&](const std::vector<Debt>& gathering,
                       const FXRate& fx) -> std::optional<std::vector<Debt>> {
    // Collected apart from baseDebts, so a failure halfway leaves none of this currency's debts in
    // the joined plan.
    std::vector<Debt> result;
    try {
      for (const Debt& debt : gathering) {
        Money payment = fx.convert(debt.terms.monthlyPayment);
        Money owed = fx.convert(debt.owed);
        // A rate towards some other currency converts nothing.
        if (payment.currency != base || owed.currency != base || payment.minorUnits < 1)
          return std::nullopt;
        Debt copy = debt;
        copy.terms.monthlyPayment = std::move(payment);
        copy.owed = std::move(owed);
        result.push_back(std::move(copy));
      }
    } catch (const MoneyError&) {
      return std::nullopt;
    }
    return result;
  };

  std::vector<CurrencyCode> convertedCurrencies;
  std::vector<std::pair<CurrencyCode, const std::vector<Debt>*>> unconverted;
  for (const auto& [currency, gathering] : others) {
    std::optional<std::vector<Debt>> inBase;
    if (auto fx = rate(currency)) inBase = converted(gathering, *fx);
    if (!inBase) {
      // The pointer stays good because others is not changed after the first loop.
      unconverted.emplace_back(currency, &gathering);
      continue;
    }
    baseDebts.insert(baseDebts.end(), inBase->begin(), inBase->end());
    convertedCurrencies.push_back(currency);
  }

  auto extraFor = [&](const CurrencyCode& currency) {
    auto it = extras.find(currency);
    // Extras are looked up only for currencies that get a plan; one set for a converted currency
    // is not used.
    return it == extras.end() ? Money::zero(currency) : it->second;
  };
  std::vector<Group> result;
  if (!baseDebts.empty())
    result.push_back(
        {base, make(baseDebts, extraFor(base), strategy, today), std::move(convertedCurrencies)});
  for (const auto& [currency, gathering] : unconverted)
    result.push_back({currency, make(*gathering, extraFor(currency), strategy, today), {}});
  return result;
}

Money PayoffPlan::interestSaved() const {
  // An outcome that does not pay off counts interest only up to the month its simulation ended, so
  // the difference can be negative.
  return Money(
      subtractedMinorUnits(asThingsAre.totalInterest.minorUnits, plan.totalInterest.minorUnits),
      plan.totalInterest.currency);
}

// An outcome that never pays off counts as 600 months, so a plan of 24 against it saves 576.
std::int64_t PayoffPlan::monthsSaved() const { return asThingsAre.months - plan.months; }

}  // namespace coffer
