// One calendar year of a ledger's taxes in one currency: its periods with the
// VAT and income figures of each, and the income-tax instalment of every
// period. Worked out afresh from the taxable totals whenever they change.
//
// Every derived amount is an exact 128-bit product rounded half to even to the
// minor unit; a result or a sum beyond int64 throws MoneyError
// AmountOutOfBounds rather than wrapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/dates/date_window.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "core/taxes/tax.h"
#include "core/taxes/tax_rule.h"

namespace coffer {

struct TaxYear {
  // What one category adds to a period at one VAT rate.
  struct Contribution {
    Uuid categoryID;
    bool isIncome = false;
    // Basis points.
    std::int64_t vatRate = 0;
    // The gross amount: paid out for an expense; received for an income, VAT
    // included and withholding already taken off. Negative when refunds
    // outweigh.
    Money paid;
    // Taxable base after the deductible percentage.
    Money base;
    // VAT charged (income) or deductible (expense).
    Money vat;
    // Income tax withheld by the payer; zero for expenses.
    Money withheld;

    // The contribution of a gross amount under a category's profile, taking
    // the profile's category and VAT rate. Throws TaxError RateOutOfRange for
    // an income whose 10000 + VAT rate - withholding rate is not positive, and
    // MoneyError AmountOutOfBounds.
    static Contribution make(const Money& paid, bool isIncome, const TaxProfile& profile);

    friend bool operator==(const Contribution&, const Contribution&) = default;
  };

  // One VAT rate of one side of a period.
  struct VATLine {
    std::int64_t rate = 0;
    Money base;
    Money vat;

    // One line per rate, highest rate first; a rate whose base and VAT both
    // sum to zero gives no line.
    static std::vector<VATLine> lines(const std::vector<Contribution>& contributions,
                                      const CurrencyCode& currency);

    friend bool operator==(const VATLine&, const VATLine&) = default;
  };

  struct Period {
    // 1 up to the rules' periods per year.
    std::int64_t number = 1;
    std::int64_t firstMonth = 1;
    std::int64_t lastMonth = 1;
    // VAT lines of the income contributions.
    std::vector<VATLine> charged;
    // VAT lines of the expense contributions.
    std::vector<VATLine> deductible;
    // Income first, then by descending VAT rate, then by category UUID text.
    std::vector<Contribution> contributions;
    Money incomeBase;
    Money vatCharged;
    Money withheld;
    Money expenseBase;
    Money vatDeductible;

    // Builds a period from the totals that fall into it (all in `currency`).
    // Totals of categories without a profile are ignored; the others are
    // summed per category, kind and the total's own VAT rate (an absent rate
    // is a key of its own), and each non-zero sum becomes one contribution
    // with that rate in place of the profile's. Throws what a contribution
    // throws, and MoneyError AmountOutOfBounds for a sum beyond int64.
    static Period make(std::int64_t number, std::int64_t firstMonth, std::int64_t lastMonth,
                       const std::vector<TaxableTotal>& totals,
                       const std::unordered_map<Uuid, TaxProfile>& profiles,
                       const CurrencyCode& currency);

    // VAT charged minus VAT deductible; negative when more is deductible.
    Money vatResult() const;

    friend bool operator==(const Period&, const Period&) = default;
  };

  // The income-tax instalment of one period; all amounts in the year's
  // currency.
  struct Instalment {
    // Net income so far (netSoFar), the period's income base (periodIncome),
    // or zero (none).
    Money base;
    // Taken off the base before the rate; only under netSoFar.
    Money deduction;
    // Basis points; 0 under none.
    std::int64_t rate = 0;
    // The tax on base less deduction at the rate, never below zero.
    Money due;
    // Withholding credited: the year's so far (netSoFar) or the period's
    // (periodIncome).
    Money withheld;
    // The instalments of earlier periods (netSoFar only).
    Money paidBefore;
    // Due less withheld less paid before, never below zero.
    Money amount;
    // What the user recorded as paid, when recorded in the year's currency.
    std::optional<Money> recorded;

    // The recorded payment when there is one, else the computed amount.
    const Money& effectiveAmount() const { return recorded ? *recorded : amount; }

    friend bool operator==(const Instalment&, const Instalment&) = default;
  };

  std::int64_t year = 0;
  CurrencyCode currency;
  TaxRules rules;
  // One per period of the rules, numbered from 1, in order.
  std::vector<Period> periods;
  // The instalment of period k at position k - 1.
  std::vector<Instalment> instalments;
  // Currencies of profiled, non-zero totals left out of the year, and that of
  // a deduction cap in another currency than the year's (the year then takes
  // no deduction).
  CurrencyCodeSet otherCurrencies;

  // Works out the year from its taxable totals (months 1...12 of their tax
  // date). `payments` maps a period's first month to what was recorded as
  // paid for its instalment. Throws the rules' TaxError before anything is
  // computed, TaxError RateOutOfRange from a contribution and MoneyError
  // AmountOutOfBounds; no partial year is returned. When two profiles name
  // one category, the first counts.
  static TaxYear make(std::int64_t year, const std::vector<TaxableTotal>& totals,
                      const std::vector<TaxProfile>& profiles, const CurrencyCode& currency,
                      const TaxRules& rules, const std::map<std::int64_t, Money>& payments);

  // The instalment of every period, in period order (the last step of make).
  static std::vector<Instalment> instalmentsOf(const std::vector<Period>& periods,
                                               const TaxRules& rules, const CurrencyCode& currency,
                                               const std::map<std::int64_t, Money>& payments);

  // Sums over the periods, in the year's currency.
  Money incomeBase() const;
  Money expenseBase() const;
  Money vatCharged() const;
  Money vatDeductible() const;
  Money withheld() const;
  // Income base less expense base.
  Money net() const;
  // The effective amounts of all instalments.
  Money instalmentsTotal() const;
  // The last instalment's deduction (it accumulates), or zero.
  Money deduction() const;

  friend bool operator==(const TaxYear&, const TaxYear&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::TaxYear::Contribution> {
  std::size_t operator()(const coffer::TaxYear::Contribution& c) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(c.categoryID);
    mix(h, of(c.isIncome));
    mix(h, of(c.vatRate));
    mix(h, of(c.paid));
    mix(h, of(c.base));
    mix(h, of(c.vat));
    mix(h, of(c.withheld));
    return h;
  }
};

template <>
struct std::hash<coffer::TaxYear::VATLine> {
  std::size_t operator()(const coffer::TaxYear::VATLine& l) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(l.rate);
    mix(h, of(l.base));
    mix(h, of(l.vat));
    return h;
  }
};

template <>
struct std::hash<coffer::TaxYear::Period> {
  std::size_t operator()(const coffer::TaxYear::Period& p) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(p.number);
    mix(h, of(p.firstMonth));
    mix(h, of(p.lastMonth));
    mix(h, ofRange(p.charged));
    mix(h, ofRange(p.deductible));
    mix(h, ofRange(p.contributions));
    mix(h, of(p.incomeBase));
    mix(h, of(p.vatCharged));
    mix(h, of(p.withheld));
    mix(h, of(p.expenseBase));
    mix(h, of(p.vatDeductible));
    return h;
  }
};

template <>
struct std::hash<coffer::TaxYear::Instalment> {
  std::size_t operator()(const coffer::TaxYear::Instalment& i) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(i.base);
    mix(h, of(i.deduction));
    mix(h, of(i.rate));
    mix(h, of(i.due));
    mix(h, of(i.withheld));
    mix(h, of(i.paidBefore));
    mix(h, of(i.amount));
    mix(h, of(i.recorded));
    return h;
  }
};

template <>
struct std::hash<coffer::TaxYear> {
  std::size_t operator()(const coffer::TaxYear& y) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(y.year);
    mix(h, of(y.currency));
    mix(h, of(y.rules));
    mix(h, ofRange(y.periods));
    mix(h, ofRange(y.instalments));
    mix(h, ofRange(y.otherCurrencies));
    return h;
  }
};
