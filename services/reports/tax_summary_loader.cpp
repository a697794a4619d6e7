/*
 * Works out one year's tax figures and the tax review and report for a range of months. The year
 * figures pass through taxInputs, which reads rules and profiles once, then TaxInputs::year for
 * each year needed. Summaries end in summaryOf, which adds the investment results and runs even
 * when there is no tax year. The review works from monthly sums when the repository can give them
 * and otherwise falls back to periodReview. Nothing is kept between calls: each one reads the
 * loader's database again.
 */
#include "services/reports/tax_summary_loader.h"

#include <map>

#include "core/investments/portfolio.h"
#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/repositories/sql_ledger_settings.h"
#include "db/repositories/sql_tax_repository.h"

namespace coffer {
namespace {

// Sums in minor units of one currency. summaryOf uses the equality to tell whether a currency's
// results changed between two year ends.
struct CurrencyResults {
  std::int64_t realized = 0;
  std::int64_t dividends = 0;
  bool operator==(const CurrencyResults&) const = default;
};

// An overflowing sum throws instead of wrapping. The error carries the total reached before the
// failing amount, since the sum itself cannot be represented.
std::int64_t added(std::int64_t total, std::int64_t amount) {
  std::optional<std::int64_t> sum = checkedAdd(total, amount);
  if (!sum) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(total)});
  return *sum;
}

// Realised results and dividends per currency of the holdings' cost.
std::map<CurrencyCode, CurrencyResults, CurrencyCodeOrder> resultsByCurrency(
    const InvestmentData& data, const CalendarDate& asOf) {
  // Only currencies that some holding has get an entry, so callers must read a missing currency as
  // zero.
  std::map<CurrencyCode, CurrencyResults, CurrencyCodeOrder> results;
  for (const Holding& holding :
       Portfolio::holdings(data.securities, data.trades, data.prices, asOf)) {
    // The first holding of a currency creates a zeroed entry here; later ones add to the same
    // entry through the reference.
    CurrencyResults& r = results[holding.cost.currency];
    r.realized = added(r.realized, holding.realized.minorUnits);
    r.dividends = added(r.dividends, holding.dividends.minorUnits);
  }
  return results;
}

// Turns two running totals into one year's share: 1500 by this year's end and 1200 by the previous
// one give 300, and a smaller later total gives a negative result.
std::int64_t difference(std::int64_t yearEnd, std::int64_t previous) {
  std::optional<std::int64_t> d = checkedSubtract(yearEnd, previous);
  if (!d) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(yearEnd)});
  return *d;
}

// What every tax year of one reading shares: the rules and the profiles.
struct TaxInputs {
  // The database and the currency are held by reference, so a TaxInputs must not outlive the
  // arguments it was built from. The loader's methods keep it as a local.
  const AppDatabase& database;
  const CurrencyCode& baseCurrency;
  TaxRules rules;
  std::vector<TaxProfile> profiles;

  // The tax year of `year`, from its stored movements and payments.
  TaxYear year(std::int64_t year) const {
    // Totals and payments are read again on each call, while rules and profiles are reused, so
    // asking twice for the same year doubles these reads.
    std::vector<TaxableTotal> totals = SqlTaxRepository(database).taxableTotals(year);
    std::map<std::int64_t, Money> paid = SqlLedgerSettings(database).taxPaid(year);
    return TaxYear::make(year, totals, profiles, baseCurrency, rules, paid);
  }
};

// None without tax rules; the profiles are then not read.
std::optional<TaxInputs> taxInputs(const AppDatabase& database, const CurrencyCode& baseCurrency) {
  std::optional<TaxRules> rules = SqlLedgerSettings(database).taxSetup(baseCurrency);
  if (!rules) return std::nullopt;
  return TaxInputs{database, baseCurrency, *rules, SqlTaxRepository(database).taxProfiles()};
}

// The summary around an already worked out tax year (or none).
TaxSummary summaryOf(const AppDatabase& database, std::int64_t year,
                     const CurrencyCode& baseCurrency, std::optional<TaxYear> taxYear) {
  TaxSummary summary{std::move(taxYear), Money::zero(baseCurrency), Money::zero(baseCurrency), {}};
  // Loaded once and evaluated at two dates, so both year ends rest on the same trades and prices.
  // For 2024 the dates are 31 December 2024 and 31 December 2023, and their difference covers
  // calendar year 2024.
  InvestmentData investments = SqlInvestmentRepository(database).load();
  auto yearEnd = resultsByCurrency(investments, {year, 12, 31});
  auto previousEnd = resultsByCurrency(investments, {year - 1, 12, 31});
  // The count check keeps a missing base currency from being inserted by the subscript; it then
  // counts as zero.
  CurrencyResults base = yearEnd.count(baseCurrency) ? yearEnd[baseCurrency] : CurrencyResults{};
  CurrencyResults baseBefore =
      previousEnd.count(baseCurrency) ? previousEnd[baseCurrency] : CurrencyResults{};
  summary.investmentGains = Money(difference(base.realized, baseBefore.realized), baseCurrency);
  summary.dividends = Money(difference(base.dividends, baseBefore.dividends), baseCurrency);

  // Reads summary.year because the taxYear parameter has already been moved from. The set is
  // copied, so the tax year keeps its own.
  if (summary.year) summary.otherCurrencies = summary.year->otherCurrencies;
  for (const auto& [currency, results] : yearEnd) {
    if (currency == baseCurrency) continue;
    auto before = previousEnd.find(currency);
    CurrencyResults earlier = before == previousEnd.end() ? CurrencyResults{} : before->second;
    // A foreign currency is listed only if its sums moved during the year. Realised 300 at both
    // year ends with equal dividends adds nothing; 300 growing to 500 adds the currency.
    if (results != earlier) summary.otherCurrencies.insert(currency);
  }
  return summary;
}

}  // namespace

TaxSummary TaxSummaryLoader::load(std::int64_t year, const CurrencyCode& baseCurrency) const {
  std::optional<TaxInputs> inputs = taxInputs(database, baseCurrency);
  std::optional<TaxYear> taxYear;
  if (inputs) taxYear = inputs->year(year);
  return summaryOf(database, year, baseCurrency, std::move(taxYear));
}

std::optional<TaxOutlook> TaxSummaryLoader::outlook(const CalendarDate& today,
                                                    const CurrencyCode& baseCurrency) const {
  std::optional<TaxInputs> inputs = taxInputs(database, baseCurrency);
  if (!inputs) return std::nullopt;
  // Both years come from the same inputs, so they share one reading of rules and profiles. With
  // today in 2025 the pair is 2024, then 2025.
  return TaxOutlook::make({inputs->year(today.year - 1), inputs->year(today.year)}, today,
                          baseCurrency);
}

TaxFigures TaxSummaryLoader::figures(std::int64_t year, const CalendarDate& today,
                                     const CurrencyCode& baseCurrency) const {
  std::optional<TaxInputs> inputs = taxInputs(database, baseCurrency);
  std::optional<TaxYear> taxYear;
  if (inputs) taxYear = inputs->year(year);
  std::optional<TaxOutlook> outlook;
  // Must run before the return below, which moves taxYear away; here it is copied. Dereferencing
  // it is valid because inputs being present means it was set above.
  if (inputs && year == today.year)
    outlook = TaxOutlook::make({inputs->year(year - 1), *taxYear}, today, baseCurrency);
  return {summaryOf(database, year, baseCurrency, std::move(taxYear)), std::move(outlook)};
}

std::pair<std::vector<TaxableEntry>, std::vector<TaxReviewIssue>> TaxSummaryLoader::periodReview(
    std::int64_t year, std::int64_t firstMonth, std::int64_t lastMonth,
    const CurrencyCode& baseCurrency) const {
  // Both ends are included: months 1 through 3 of 2025 run from 1 January to 31 March.
  CalendarDate from = YearMonth::make(year, firstMonth).firstDay();
  CalendarDate through = YearMonth::make(year, lastMonth).lastDay();
  SqlTaxRepository taxes(database);
  std::vector<TaxableEntry> entries = taxes.taxableEntries(from, through);
  std::vector<TaxProfile> profiles = taxes.taxProfiles();
  // The issues are built while entries still holds its rows; the return then moves both lists out.
  std::vector<TaxReviewIssue> issues = TaxReview::build(entries, profiles, baseCurrency);
  return {std::move(entries), std::move(issues)};
}

std::vector<TaxReviewIssue> TaxSummaryLoader::review(std::int64_t year, std::int64_t firstMonth,
                                                     std::int64_t lastMonth,
                                                     const CurrencyCode& baseCurrency) const {
  SqlTaxRepository taxes(database);
  std::vector<TaxProfile> profiles = taxes.taxProfiles();
  auto sums = taxes.reviewSums(YearMonth::make(year, firstMonth), YearMonth::make(year, lastMonth),
                               TaxReview::countedCategories(profiles), baseCurrency);
  // Without usable sums the entries are read in full and only the issues are kept. This path reads
  // the profiles a second time.
  if (!sums) return periodReview(year, firstMonth, lastMonth, baseCurrency).second;
  return TaxReview::fromSums(sums->first, std::move(sums->second), profiles, baseCurrency);
}

std::string TaxSummaryLoader::reportCSV(std::int64_t year, std::int64_t firstMonth,
                                        std::int64_t lastMonth,
                                        const TaxReport::Headings& headings) const {
  SqlTaxRepository taxes(database);
  SqlCategoryRepository categories(database);
  return TaxReport::load(taxes, categories, year, firstMonth, lastMonth, headings);
}

}  // namespace coffer
