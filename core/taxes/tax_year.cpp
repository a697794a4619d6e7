/*
 * Computes a whole tax year from summed amounts, category profiles and rules. Totals are assigned
 * to periods by month, merged per category, kind and recorded VAT rate, and split into base, VAT
 * and withholding. Instalments are then worked out over the finished periods in order, since under
 * netSoFar each one depends on those before it. Amounts are minor units in the year's currency,
 * and totals in another currency are only named, never converted. Year-wide figures are summed
 * from the periods or instalments when asked for.
 */
#include "core/taxes/tax_year.h"

#include <algorithm>

#include "core/support/checked_int.h"

namespace coffer {

namespace {

// x × n ÷ d over 128 bits, half to even. The divisor may exceed int64 (an
// unchecked income rate sum), which Money::multiplied cannot take.
Money scaled(const Money& x, std::int64_t n, __int128 d) {
  if (d == 0) throw amountOutOfBounds(x.minorUnits);
  // The product of two 64-bit values fits in 128 bits, so only the quotient needs a range check.
  __int128 q = roundedQuotient(static_cast<__int128>(x.minorUnits) * n, d);
  if (!fitsInt64(q)) throw amountOutOfBounds(x.minorUnits);
  return Money(static_cast<std::int64_t>(q), x.currency);
}

// An absent rate is a key of its own, distinct from a recorded rate equal to the profile's. One
// category can thus give two contributions at the same final rate, which VATLine::lines adds
// together.
struct Key {
  Uuid categoryID;
  bool isIncome;
  std::optional<std::int64_t> vatRate;
  bool operator==(const Key&) const = default;
};

// Sum of one figure over the periods of a year.
template <class Field>
Money periodSum(const TaxYear& year, Field field) {
  std::int64_t sum = 0;
  for (const auto& period : year.periods) sum = addedMinorUnits(sum, (period.*field).minorUnits);
  return Money(sum, year.currency);
}

}  // namespace

// Splits what was actually received or paid. Income of 1,060.00 at 21 % VAT and 15 % withholding
// is divided by 1.06: base 1,000.00, VAT 210.00, withheld 150.00. Negative sums, such as refunds,
// go through the same steps and keep their sign.
TaxYear::Contribution TaxYear::Contribution::make(const Money& paid, bool isIncome,
                                                  const TaxProfile& profile) {
  const std::int64_t v = profile.vatRate;
  const std::int64_t k = profile.deductiblePercent;
  Money zero = Money::zero(paid.currency);
  if (isIncome) {
    // Received = base + VAT - withholding.
    __int128 q = static_cast<__int128>(10000) + v - profile.withholdingRate;
    // Rates within 0...9999 leave at least 1 here. The test covers rates that were never
    // validated, including a VAT rate recorded on transactions.
    if (q <= 0) throw TaxError(TaxError::RateOutOfRange{});
    Money gross = scaled(paid, 10000, q);
    Money base = scaled(gross, k, 100);
    return {profile.categoryID,
            true,
            v,
            paid,
            base,
            scaled(base, v, 10000),
            scaled(base, profile.withholdingRate, 10000)};
  }
  // Paid = base + VAT; the deductible share applies to both.
  Money gross = scaled(paid, 10000, static_cast<__int128>(10000) + v);
  // Taking the VAT as the remainder makes net and VAT add up to the paid amount exactly, before
  // the deductible share. 121.00 at 21 % gives 100.00 and 21.00; at 50 % deductible, 50.00 and
  // 10.50 count.
  Money included(subtractedMinorUnits(paid.minorUnits, gross.minorUnits), paid.currency);
  return {profile.categoryID,       false, v, paid, scaled(gross, k, 100),
          scaled(included, k, 100), zero};
}

std::vector<TaxYear::VATLine> TaxYear::VATLine::lines(
    const std::vector<Contribution>& contributions, const CurrencyCode& currency) {
  // The descending order of the map puts the highest rate first in the result. VAT is added from
  // the contributions, not recomputed from the summed base, so the lines agree with the period's
  // totals.
  std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>, std::greater<>> byRate;
  for (const auto& c : contributions) {
    auto& [base, vat] = byRate[c.vatRate];
    base = addedMinorUnits(base, c.base.minorUnits);
    vat = addedMinorUnits(vat, c.vat.minorUnits);
  }
  std::vector<VATLine> result;
  for (const auto& [rate, sums] : byRate) {
    // Refunds can cancel a rate completely; a line stays as long as either figure is not zero.
    if (sums.first == 0 && sums.second == 0) continue;
    result.push_back({rate, Money(sums.first, currency), Money(sums.second, currency)});
  }
  return result;
}

TaxYear::Period TaxYear::Period::make(std::int64_t number, std::int64_t firstMonth,
                                      std::int64_t lastMonth,
                                      const std::vector<TaxableTotal>& totals,
                                      const std::unordered_map<Uuid, TaxProfile>& profiles,
                                      const CurrencyCode& currency) {
  // Keys in order of first appearance, so that equal keys under the final
  // order keep the order of the totals.
  std::vector<std::pair<Key, std::int64_t>> sums;
  // Amounts are added before they are split, so rounding happens once per key and not once per
  // month. Three totals of 1.00 at 21 % give a net of 2.48 together, but 0.83 each, or 2.49, if
  // split separately.
  for (const auto& total : totals) {
    if (!profiles.contains(total.categoryID)) continue;
    Key key{total.categoryID, total.isIncome, total.vatRate};
    auto found = std::find_if(sums.begin(), sums.end(),
                              [&key](const auto& entry) { return entry.first == key; });
    if (found == sums.end()) {
      sums.emplace_back(key, total.amount.minorUnits);
    } else {
      found->second = addedMinorUnits(found->second, total.amount.minorUnits);
    }
  }

  std::vector<Contribution> contributions;
  for (const auto& [key, sum] : sums) {
    if (sum == 0) continue;
    // Works on a copy, so a rate recorded on the transactions replaces the profile's for this
    // contribution only. The lookup cannot fail, because the loop above kept only categories with
    // a profile.
    TaxProfile profile = profiles.at(key.categoryID);
    if (key.vatRate) profile.vatRate = *key.vatRate;
    contributions.push_back(Contribution::make(Money(sum, currency), key.isIncome, profile));
  }
  std::stable_sort(contributions.begin(), contributions.end(),
                   [](const Contribution& a, const Contribution& b) {
                     if (a.isIncome != b.isIncome) return a.isIncome;
                     if (a.vatRate != b.vatRate) return a.vatRate > b.vatRate;
                     return a.categoryID < b.categoryID;
                   });

  std::vector<Contribution> income;
  std::vector<Contribution> expenses;
  std::int64_t incomeBase = 0, vatCharged = 0, withheld = 0, expenseBase = 0, vatDeductible = 0;
  for (const auto& c : contributions) {
    if (c.isIncome) {
      income.push_back(c);
      incomeBase = addedMinorUnits(incomeBase, c.base.minorUnits);
      vatCharged = addedMinorUnits(vatCharged, c.vat.minorUnits);
      withheld = addedMinorUnits(withheld, c.withheld.minorUnits);
    } else {
      expenses.push_back(c);
      expenseBase = addedMinorUnits(expenseBase, c.base.minorUnits);
      vatDeductible = addedMinorUnits(vatDeductible, c.vat.minorUnits);
    }
  }

  return {number,
          firstMonth,
          lastMonth,
          VATLine::lines(income, currency),
          VATLine::lines(expenses, currency),
          std::move(contributions),
          Money(incomeBase, currency),
          Money(vatCharged, currency),
          Money(withheld, currency),
          Money(expenseBase, currency),
          Money(vatDeductible, currency)};
}

// May be negative when deductible VAT exceeds the VAT charged; nothing is cut to zero here.
Money TaxYear::Period::vatResult() const {
  return Money(subtractedMinorUnits(vatCharged.minorUnits, vatDeductible.minorUnits),
               vatCharged.currency);
}

TaxYear TaxYear::make(std::int64_t year, const std::vector<TaxableTotal>& totals,
                      const std::vector<TaxProfile>& profiles, const CurrencyCode& currency,
                      const TaxRules& rules, const std::map<std::int64_t, Money>& payments) {
  // Comes first because rules read from JSON are not range-checked, and the calculations below
  // rely on valid rates and a cap that is not negative.
  if (auto error = rules.validationError()) throw *error;

  std::unordered_map<Uuid, TaxProfile> byCategory;
  // try_emplace keeps the first profile of a category and ignores later ones, the same choice the
  // tax review makes.
  for (const auto& profile : profiles) byCategory.try_emplace(profile.categoryID, profile);

  CurrencyCodeSet otherCurrencies;
  for (const auto& total : totals) {
    if (total.amount.currency != currency && total.amount.minorUnits != 0 &&
        byCategory.contains(total.categoryID))
      otherCurrencies.insert(total.amount.currency);
  }
  // A cap in another currency cannot be applied: its currency is named, and
  // the year takes no deduction rather than an uncapped one.
  if (rules.instalment == TaxRules::Instalment::netSoFar && rules.deductionRate &&
      rules.deductionCap && rules.deductionCap->currency != currency)
    otherCurrencies.insert(rules.deductionCap->currency);

  const std::int64_t m = TaxRules::months(rules.period);
  const std::int64_t n = 12 / m;
  std::vector<Period> periods;
  periods.reserve(static_cast<std::size_t>(n));
  for (std::int64_t k = 1; k <= n; ++k) {
    std::vector<TaxableTotal> inPeriod;
    for (const auto& total : totals) {
      // For quarters and k = 2 this takes months above 3 and up to 6, so April to June. A month
      // outside 1...12 matches no period.
      if (total.amount.currency == currency && total.month > (k - 1) * m && total.month <= k * m)
        inPeriod.push_back(total);
    }
    periods.push_back(Period::make(k, (k - 1) * m + 1, k * m, inPeriod, byCategory, currency));
  }

  // Must run before the periods are moved into the result, or it would read a moved-from vector.
  auto instalments = instalmentsOf(periods, rules, currency, payments);
  return {year,
          currency,
          rules,
          std::move(periods),
          std::move(instalments),
          std::move(otherCurrencies)};
}

// Returns one instalment per period in the same order; TaxOutlook::make relies on this when it
// looks them up by period number.
std::vector<TaxYear::Instalment> TaxYear::instalmentsOf(
    const std::vector<Period>& periods, const TaxRules& rules, const CurrencyCode& currency,
    const std::map<std::int64_t, Money>& payments) {
  const std::int64_t r = rules.instalmentRate;
  const Money zero = Money::zero(currency);
  auto money = [&currency](std::int64_t minor) { return Money(minor, currency); };

  std::vector<Instalment> result;
  result.reserve(periods.size());
  std::int64_t netSoFar = 0;
  std::int64_t withheldSoFar = 0;
  std::int64_t paidBefore = 0;
  const bool capApplies = !rules.deductionCap || rules.deductionCap->currency == currency;
  for (const auto& period : periods) {
    std::optional<Money> recorded;
    // Payments are keyed by the period's first month, so the second quarter's is found under 4.
    // One in another currency is treated as not recorded.
    if (auto found = payments.find(period.firstMonth);
        found != payments.end() && found->second.currency == currency)
      recorded = found->second;

    switch (rules.instalment) {
      case TaxRules::Instalment::none:
        result.push_back({zero, zero, 0, zero, zero, zero, zero, recorded});
        break;
      case TaxRules::Instalment::periodIncome: {
        // Each period stands alone in this mode: a negative base gives nothing due, and
        // withholding beyond the amount due is not carried into the next period.
        std::int64_t due =
            std::max<std::int64_t>(0, scaled(period.incomeBase, r, 10000).minorUnits);
        std::int64_t amount =
            std::max<std::int64_t>(0, subtractedMinorUnits(due, period.withheld.minorUnits));
        result.push_back({money(period.incomeBase.minorUnits), zero, r, money(due),
                          money(period.withheld.minorUnits), zero, money(amount), recorded});
        break;
      }
      case TaxRules::Instalment::netSoFar: {
        // Not cut at zero, so a loss in one period lowers the net income of the periods after it.
        netSoFar = addedMinorUnits(netSoFar, subtractedMinorUnits(period.incomeBase.minorUnits,
                                                                  period.expenseBase.minorUnits));
        std::int64_t deduction = 0;
        // Only a positive net income earns the deduction; a loss would otherwise produce a
        // negative one.
        if (rules.deductionRate && netSoFar >= 1 && capApplies) {
          deduction = scaled(money(netSoFar), *rules.deductionRate, 10000).minorUnits;
          if (rules.deductionCap) deduction = std::min(deduction, rules.deductionCap->minorUnits);
        }
        withheldSoFar = addedMinorUnits(withheldSoFar, period.withheld.minorUnits);
        std::int64_t due = std::max<std::int64_t>(
            0, scaled(money(subtractedMinorUnits(netSoFar, deduction)), r, 10000).minorUnits);
        // The amount due covers the year so far, so all withholding and earlier instalments come
        // off it. Net 10,000.00 less a 5 % deduction of 500.00, at 20 %, is 1,900.00; with 300.00
        // withheld and 400.00 paid before, 1,200.00 remains.
        std::int64_t amount = std::max<std::int64_t>(
            0, subtractedMinorUnits(subtractedMinorUnits(due, withheldSoFar), paidBefore));
        result.push_back({money(netSoFar), money(deduction), r, money(due), money(withheldSoFar),
                          money(paidBefore), money(amount), recorded});
        // Updated after the push, so each entry shows only what earlier periods paid. A recorded
        // payment replaces the computed amount: 350.00 paid against 400.00 computed leaves the
        // missing 50.00 in the next period's calculation.
        paidBefore = addedMinorUnits(paidBefore, recorded ? recorded->minorUnits : amount);
        break;
      }
    }
  }
  return result;
}

// These sums are rebuilt from the periods on each call; no cached figure has to be kept in step.
Money TaxYear::incomeBase() const { return periodSum(*this, &Period::incomeBase); }
Money TaxYear::expenseBase() const { return periodSum(*this, &Period::expenseBase); }
Money TaxYear::vatCharged() const { return periodSum(*this, &Period::vatCharged); }
Money TaxYear::vatDeductible() const { return periodSum(*this, &Period::vatDeductible); }
Money TaxYear::withheld() const { return periodSum(*this, &Period::withheld); }

Money TaxYear::net() const {
  return Money(subtractedMinorUnits(incomeBase().minorUnits, expenseBase().minorUnits), currency);
}

Money TaxYear::instalmentsTotal() const {
  std::int64_t sum = 0;
  for (const auto& instalment : instalments)
    sum = addedMinorUnits(sum, instalment.effectiveAmount().minorUnits);
  return Money(sum, currency);
}

// Under netSoFar the deduction is already cumulative, so the last period's is the year's. With
// 100.00 and then 250.00 the answer is 250.00; adding them would count the earlier months twice.
Money TaxYear::deduction() const {
  if (instalments.empty()) return Money::zero(currency);
  return instalments.back().deduction;
}

}  // namespace coffer
