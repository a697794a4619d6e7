/*
 * Turns taxable movements into CSV text. The load reads movements, profiles and category names for
 * a span of months and hands them to csv, which sorts the movements, leaves out those without a
 * deductible share, and works out base, VAT and withholding for the others. Fields are escaped one
 * by one before they are joined, and amounts become text through integer arithmetic alone, so no
 * rounding enters.
 */
#include "services/reports/tax_report.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/dates/calendar_date.h"
#include "core/support/checked_int.h"
#include "core/support/json_support.h"
#include "core/taxes/tax_year.h"
#include "services/importexport/ledger_exporter.h"

namespace coffer {

namespace {

// Adds no quoting, so the fields must be escaped beforehand. {"a", "b"} gives "a,b" and a line
// feed.
std::string joined(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += fields[i];
  }
  line += '\n';
  return line;
}

std::string dateText(const std::optional<CalendarDate>& date) {
  return date ? date->isoString() : std::string();
}

}  // namespace

nlohmann::json TaxReport::Headings::toJson() const {
  return {{"columns", columns}, {"income", income}, {"expense", expense}};
}

TaxReport::Headings TaxReport::Headings::fromJson(const nlohmann::json& j) {
  Headings headings;
  json::requireObject(j);
  auto columns = j.find("columns");
  // A missing key and a value of another type give the same error. The titles keep their order,
  // which csv writes as it stands.
  if (columns == j.end() || !columns->is_array())
    throw DecodingError("key \"columns\": expected an array");
  for (const auto& title : *columns) headings.columns.push_back(json::decodeString(title));
  headings.income = json::required<std::string>(j, "income");
  headings.expense = json::required<std::string>(j, "expense");
  return headings;
}

std::string TaxReport::amountText(std::int64_t minorUnits, const CurrencyCode& currency) {
  // The smallest 64-bit value has no positive counterpart, so negating it below would overflow.
  if (minorUnits == kInt64Min)
    throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(minorUnits)});
  const std::int64_t decimals = currency.minorUnitScale();
  // 10 to the power of 18 still fits the 64-bit scale built below.
  if (decimals > 18) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(minorUnits)});
  // The sign is kept apart because the whole part may be 0: -5 with two decimals must give
  // "-0.05".
  std::string sign = minorUnits < 0 ? "-" : "";
  std::uint64_t magnitude = static_cast<std::uint64_t>(minorUnits < 0 ? -minorUnits : minorUnits);
  if (decimals <= 0) return sign + std::to_string(magnitude);
  std::uint64_t scale = 1;
  for (std::int64_t i = 0; i < decimals; ++i) scale *= 10;
  std::string fraction = std::to_string(magnitude % scale);
  // The remainder has at most `decimals` digits, so the subtraction cannot go below zero. With
  // 1205 and two decimals, 1205 % 100 = 5 is padded to "05", giving "12.05".
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  return sign + std::to_string(magnitude / scale) + "." + fraction;
}

std::string TaxReport::csv(const std::vector<TaxableEntry>& entries,
                           const std::vector<TaxProfile>& profiles,
                           const std::unordered_map<Uuid, std::string>& categoryNames,
                           const Headings& headings) {
  std::unordered_map<Uuid, TaxProfile> profileOf;
  // If a category has several profiles, the first one in the list is used.
  for (const auto& profile : profiles) profileOf.try_emplace(profile.categoryID, profile);

  std::vector<std::string> titles;
  for (const auto& title : headings.columns) titles.push_back(LedgerExporter::csvField(title));
  std::string text = joined(titles);

  // Pointers into `entries` allow sorting without copying the movements or changing the caller's
  // list.
  std::vector<const TaxableEntry*> ordered;
  for (const auto& entry : entries) ordered.push_back(&entry);
  // The identifier settles equal tax dates, so the lines do not depend on the order in which
  // movements were read.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) {
    if (a->taxDate() != b->taxDate()) return a->taxDate() < b->taxDate();
    return a->transactionID.uuidString() < b->transactionID.uuidString();
  });

  for (const auto* entry : ordered) {
    auto found = profileOf.find(entry->categoryID);
    if (found == profileOf.end() || found->second.deductiblePercent == 0) continue;
    // A copy, so that a movement's own VAT rate replaces the profile's for this line only. The
    // contribution and the VAT column both use the resulting rate.
    TaxProfile effective = found->second;
    if (entry->vatRate) effective.vatRate = *entry->vatRate;
    auto contribution = TaxYear::Contribution::make(entry->amount, entry->isIncome, effective);

    auto name = categoryNames.find(entry->categoryID);
    const CurrencyCode& currency = entry->amount.currency;
    // The order of these fields must match the titles in headings.columns; nothing here checks it.
    text += joined({
        LedgerExporter::csvField(entry->date.isoString()),
        LedgerExporter::csvField(dateText(entry->invoiceDate)),
        LedgerExporter::csvTextField(entry->payee.value_or("")),
        LedgerExporter::csvTextField(entry->memo.value_or("")),
        LedgerExporter::csvTextField(name == categoryNames.end() ? "" : name->second),
        LedgerExporter::csvField(entry->isIncome ? headings.income : headings.expense),
        LedgerExporter::csvField(amountText(entry->amount.minorUnits, currency)),
        LedgerExporter::csvField(formatPercentage(effective.vatRate, '.')),
        LedgerExporter::csvField(
            amountText(contribution.base.minorUnits, contribution.base.currency)),
        LedgerExporter::csvField(
            amountText(contribution.vat.minorUnits, contribution.vat.currency)),
        LedgerExporter::csvField(
            amountText(contribution.withheld.minorUnits, contribution.withheld.currency)),
        LedgerExporter::csvField(currency.code()),
    });
  }
  return text;
}

std::string TaxReport::load(SqlTaxRepository& taxes, CategoryRepository& categories,
                            std::int64_t year, std::int64_t firstMonth, std::int64_t lastMonth,
                            const Headings& headings) {
  // Both ends are whole months: 1 and 3 give 1 January through 31 March. With year 2024, a
  // lastMonth of 14 ends on 28 February 2025.
  const CalendarDate from = YearMonth::make(year, firstMonth).firstDay();
  const CalendarDate through = YearMonth::make(year, lastMonth).lastDay();
  auto entries = taxes.taxableEntries(from, through);
  auto profiles = taxes.taxProfiles();
  std::unordered_map<Uuid, std::string> names;
  // Archived categories are asked for as well, since their movements would otherwise get an empty
  // name.
  for (const auto& category : categories.categories(true))
    names.try_emplace(category.id, category.name);
  return csv(entries, profiles, names, headings);
}

}  // namespace coffer
