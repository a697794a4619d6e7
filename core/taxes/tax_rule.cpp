/*
 * Holds the settings that drive a tax year: their texts, defaults, range checks, due dates and
 * JSON form. Reading JSON goes through the same constructor as any other rule set but checks no
 * ranges, so a decoded value can still be invalid until validationError is asked. Due dates are
 * derived on demand from a period's last month and are not stored.
 */
#include "core/taxes/tax_rule.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/support/json_support.h"

namespace coffer {

namespace {

bool isRuleRate(std::int64_t basisPoints) { return basisPoints >= 0 && basisPoints <= 9999; }

// The amount decides whether there is a cap: without it a stored currency code is ignored. An
// empty code is refused, while a missing one falls back to the currency passed in.
std::optional<Money> capFromJson(const nlohmann::json& j, const CurrencyCode& bareCurrency) {
  const std::optional<std::int64_t> minor = json::optional<std::int64_t>(j, "deductionCapMinor");
  if (!minor) return std::nullopt;
  const std::optional<std::string> code = json::optional<std::string>(j, "deductionCapCurrency");
  if (code && code->empty()) throw DecodingError("key \"deductionCapCurrency\": empty code");
  return Money(*minor, code ? CurrencyCode(*code) : bareCurrency);
}

}  // namespace

std::string_view toText(TaxRules::Period period) {
  switch (period) {
    case TaxRules::Period::monthly:
      return "monthly";
    case TaxRules::Period::bimonthly:
      return "bimonthly";
    case TaxRules::Period::quarterly:
      return "quarterly";
    case TaxRules::Period::fourMonthly:
      return "fourMonthly";
    case TaxRules::Period::yearly:
      return "yearly";
  }
  // Reached only by a value outside the enumerators. The switch has no default label, so a
  // compiler can warn when a new enumerator lacks its text.
  return "quarterly";
}

std::string_view toText(TaxRules::Instalment instalment) {
  switch (instalment) {
    case TaxRules::Instalment::none:
      return "none";
    case TaxRules::Instalment::netSoFar:
      return "netSoFar";
    case TaxRules::Instalment::periodIncome:
      return "periodIncome";
  }
  return "none";
}

std::int64_t TaxRules::months(Period period) {
  switch (period) {
    case Period::monthly:
      return 1;
    case Period::bimonthly:
      return 2;
    case Period::quarterly:
      return 3;
    case Period::fourMonthly:
      return 4;
    case Period::yearly:
      return 12;
  }
  return 3;
}

// Divides without remainder for each period length: 12, 6, 4, 3 or 1 periods.
std::int64_t TaxRules::periodsPerYear(Period period) { return 12 / months(period); }

std::optional<TaxRules::Period> TaxRules::periodFromText(std::string_view text) {
  // Searching through toText keeps reading and writing on one set of texts. A new enumerator must
  // also join periodAllCases, or its text is written but not read back.
  for (auto period : periodAllCases) {
    if (toText(period) == text) return period;
  }
  return std::nullopt;
}

std::optional<TaxRules::Instalment> TaxRules::instalmentFromText(std::string_view text) {
  for (auto instalment : instalmentAllCases) {
    if (toText(instalment) == text) return instalment;
  }
  return std::nullopt;
}

// Inside the initialisers the bare names are the parameters, so the rate test looks at the
// argument. Because the rate becomes 0 without instalments, two such rule sets compare equal
// whatever rate was passed.
TaxRules::TaxRules(Period period, Instalment instalment, std::int64_t instalmentRate,
                   std::optional<std::int64_t> deductionRate, std::optional<Money> deductionCap,
                   std::optional<std::int64_t> dueDay, std::int64_t dueMonthsAfter)
    : period(period),
      instalment(instalment),
      instalmentRate(instalment == Instalment::none ? 0 : instalmentRate),
      deductionRate(deductionRate),
      deductionCap(std::move(deductionCap)),
      dueDay(dueDay),
      dueMonthsAfter(dueMonthsAfter) {}

TaxRules TaxRules::defaults(bool simplifiedEstimation, const CurrencyCode& currency) {
  TaxRules rules(Period::quarterly, Instalment::netSoFar, 2000, std::nullopt, std::nullopt,
                 std::nullopt, 1);
  if (simplifiedEstimation && currency == CurrencyCode::eur()) {
    rules.deductionRate = 500;
    // The cap is held in minor units: with two decimal places, 2000 becomes 200000.
    rules.deductionCap = Money(2000 * powerOfTen(currency.minorUnitScale()), currency);
  }
  return rules;
}

// The first failing check decides the error. The cap's currency is not checked here, because
// TaxYear::make deals with a cap in a currency other than the year's. A due day of 31 is valid for
// every month, since dueDate shortens it.
std::optional<TaxError> TaxRules::validationError() const {
  if (!isRuleRate(instalmentRate)) return TaxError(TaxError::RateOutOfRange{});
  if (deductionRate && !isRuleRate(*deductionRate)) return TaxError(TaxError::RateOutOfRange{});
  if (deductionCap && deductionCap->minorUnits < 0) return TaxError(TaxError::RateOutOfRange{});
  if (dueDay && (*dueDay < 1 || *dueDay > 31)) return TaxError(TaxError::DueDayOutOfRange{});
  if (dueMonthsAfter < 0 || dueMonthsAfter > 3) return TaxError(TaxError::DueDayOutOfRange{});
  return std::nullopt;
}

std::optional<CalendarDate> TaxRules::dueDate(std::int64_t month, std::int64_t year) const {
  if (!dueDay) return std::nullopt;
  // Shifting can cross into the next year: a period ending in December with one month after falls
  // due in January. The year is therefore tested after the shift, which catches December 9999
  // moving to 10000.
  YearMonth due = YearMonth::make(year, month).addingMonths(dueMonthsAfter);
  if (due.year < CalendarDate::kFirstSupportedYear || due.year > CalendarDate::kLastSupportedYear)
    return std::nullopt;
  // The length is that of the due month, not of the period's last month: day 31 after a period
  // ending in March gives 30 April.
  std::int64_t day = std::min(*dueDay, CalendarDate::daysInMonth(due.year, due.month));
  return CalendarDate{due.year, due.month, day};
}

nlohmann::json TaxRules::toJson() const {
  nlohmann::json j{{"period", toText(period)},
                   {"instalment", toText(instalment)},
                   {"instalmentRate", instalmentRate},
                   {"dueMonthsAfter", dueMonthsAfter}};
  json::putOptional(j, "deductionRate", deductionRate);
  // Amount and code are written together, so a cap saved here does not depend on the fallback
  // currency when it is read back.
  if (deductionCap) {
    j["deductionCapMinor"] = deductionCap->minorUnits;
    j["deductionCapCurrency"] = deductionCap->currency.code();
  }
  json::putOptional(j, "dueDay", dueDay);
  return j;
}

TaxRules TaxRules::fromJson(const nlohmann::json& j, const CurrencyCode& bareCapCurrency) {
  auto period = periodFromText(json::required<std::string>(j, "period"));
  if (!period) throw DecodingError("key \"period\": unknown tax period");
  auto instalment = instalmentFromText(json::required<std::string>(j, "instalment"));
  if (!instalment) throw DecodingError("key \"instalment\": unknown instalment mode");
  // A rate stored beside "none" comes back as 0, because the constructor resets it.
  return TaxRules(*period, *instalment, json::required<std::int64_t>(j, "instalmentRate"),
                  json::optional<std::int64_t>(j, "deductionRate"), capFromJson(j, bareCapCurrency),
                  json::optional<std::int64_t>(j, "dueDay"),
                  json::optional<std::int64_t>(j, "dueMonthsAfter").value_or(1));
}

}  // namespace coffer
