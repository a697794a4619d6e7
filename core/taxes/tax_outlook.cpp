/*
 * Turns computed tax years into the list of payments that still lie ahead. It walks the years from
 * earliest to latest and takes the VAT and instalment figures from each year's periods, while the
 * due date comes from the year's rules. A period still running also gets a projection, which an
 * item prefers over its plain total when asked what to expect.
 */
#include "core/taxes/tax_outlook.h"

#include <algorithm>

#include "core/support/checked_int.h"

namespace coffer {

Money TaxOutlook::Item::total() const {
  return Money(addedMinorUnits(vat.minorUnits, instalment.minorUnits), vat.currency);
}

Money TaxOutlook::Item::expected() const { return projected ? *projected : total(); }

TaxOutlook TaxOutlook::make(const std::vector<TaxYear>& years, const CalendarDate& today,
                            const CurrencyCode& currency) {
  std::vector<const TaxYear*> ordered;
  for (const auto& year : years) ordered.push_back(&year);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const TaxYear* a, const TaxYear* b) { return a->year < b->year; });

  TaxOutlook outlook{{}, currency};
  for (const TaxYear* year : ordered) {
    if (year->currency != currency) continue;
    for (const auto& period : year->periods) {
      const CalendarDate start{year->year, period.firstMonth, 1};
      const CalendarDate end{year->year, period.lastMonth,
                             CalendarDate::daysInMonth(year->year, period.lastMonth)};
      // Checked before anything is computed, so a period that has not begun never reaches the
      // elapsed-days division below.
      if (today < start) continue;

      // A year built by TaxYear::make holds one instalment per period; a
      // missing one counts as nothing computed and nothing recorded.
      const auto index = static_cast<std::size_t>(period.number - 1);
      const TaxYear::Instalment* instalment = period.number >= 1 && index < year->instalments.size()
                                                  ? &year->instalments[index]
                                                  : nullptr;
      const bool recorded = instalment && instalment->recorded;

      const bool ended = today > end;
      auto dueDate = year->rules.dueDate(period.lastMonth, year->year);
      // A recorded payment removes a period only once it has ended. With due day 20 and one month
      // after, the first quarter is still listed on 20 April and gone on 21 April.
      if (ended && (!dueDate || *dueDate < today || recorded)) continue;

      Money vat(std::max<std::int64_t>(0, subtractedMinorUnits(period.vatCharged.minorUnits,
                                                               period.vatDeductible.minorUnits)),
                currency);
      Money owed = instalment && year->rules.instalment != TaxRules::Instalment::none
                       ? Money(instalment->amount.minorUnits, currency)
                       : Money::zero(currency);

      Item item{year->year, period.number, period.firstMonth, period.lastMonth, !ended,
                vat,        owed,          std::nullopt,      dueDate};
      if (!ended) {
        // Both ends count as days. In a 90-day quarter, 100.00 reached on day 30 is projected to
        // 100.00 × 90 ÷ 30 = 300.00.
        const std::int64_t periodDays = start.days(end) + 1;
        const std::int64_t elapsed = std::max<std::int64_t>(1, start.days(today) + 1);
        item.projected = item.total().multiplied(periodDays, elapsed);
      }
      outlook.items.push_back(std::move(item));
    }
  }
  return outlook;
}

Money TaxOutlook::total() const {
  std::int64_t sum = 0;
  for (const auto& item : items)
    sum = addedMinorUnits(addedMinorUnits(sum, item.vat.minorUnits), item.instalment.minorUnits);
  return Money(sum, currency);
}

}  // namespace coffer
