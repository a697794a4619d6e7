// The CSV of the taxable movements of a span of months: one line per
// movement with the VAT rate, base, VAT and withholding its category's tax
// profile gives it.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/money/currency_code.h"
#include "core/repositories/category_repository.h"
#include "core/support/uuid.h"
#include "core/taxes/tax.h"
#include "db/repositories/sql_tax_repository.h"

namespace coffer {

struct TaxReport {
  TaxReport() = delete;

  // The screen's words, in the interface language.
  struct Headings {
    // The header line's titles: date, invoice date, payee, memo, category,
    // kind, paid, VAT (%), base, VAT, withheld, currency.
    std::vector<std::string> columns;
    // Written in the kind column.
    std::string income;
    std::string expense;

    // {"columns", "income", "expense"}, all required.
    nlohmann::json toJson() const;
    static Headings fromJson(const nlohmann::json& j);

    friend bool operator==(const Headings&, const Headings&) = default;
  };

  // The header line and one line per movement whose category has a profile
  // that is not left out, by tax date then transaction identifier text.
  // Payee, memo and category names are written as text fields (a leading
  // = + - or @ gets an apostrophe). Throws TaxError or MoneyError from a
  // movement's contribution.
  static std::string csv(const std::vector<TaxableEntry>& entries,
                         const std::vector<TaxProfile>& profiles,
                         const std::unordered_map<Uuid, std::string>& categoryNames,
                         const Headings& headings);

  // Plain decimal text: "-" first for a negative amount, "." before the
  // fraction, no grouping. Throws MoneyError AmountOutOfBounds for INT64_MIN
  // and for a currency with more than 18 decimals.
  static std::string amountText(std::int64_t minorUnits, const CurrencyCode& currency);

  // The file of the months `firstMonth` through `lastMonth` of `year` (a
  // month beyond 12 carries into the next year), read from the stored
  // movements, profiles and categories (archived ones included). Throws
  // what the reads and csv throw.
  static std::string load(SqlTaxRepository& taxes, CategoryRepository& categories,
                          std::int64_t year, std::int64_t firstMonth, std::int64_t lastMonth,
                          const Headings& headings);
};

}  // namespace coffer
