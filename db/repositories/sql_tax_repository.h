// The tax side of a space's database: the tax profiles of categories (with
// the one level of inheritance from a parent), the taxable figures of
// categorised entries, and a transaction's invoice date and VAT rate.
//
// A transaction's tax date is its invoice date when it has one, else its
// date; the range reads state it exactly as the schema's expression index on
// ledgerTransaction does, so a year's transactions are found through it.
// Only entries of expense and income categories count, in transactions that
// are neither trashed nor merged away. Income amounts are turned positive,
// so ordinary figures of both kinds are positive and refunds negative.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/support/uuid.h"
#include "core/taxes/tax.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlTaxRepository {
 public:
  explicit SqlTaxRepository(AppDatabase database) : database(std::move(database)) {}

  // The stored profiles in no particular order; rows whose category id is
  // not a UUID are left out.
  std::vector<TaxProfile> storedTaxProfiles();
  // The stored profiles, then a copy of its parent's stored profile for each
  // category that has a parent with one and no profile of its own.
  std::vector<TaxProfile> taxProfiles();
  // TaxError PercentOutOfRange or RateOutOfRange before the write; then
  // NotAnEverydayCategory unless the category is stored with kind expense
  // or income. Saving again replaces the three values and keeps createdAt.
  void saveProfile(const TaxProfile& profile);
  // A category without a profile is no error.
  void deleteProfile(const Uuid& categoryID);

  // The year's sums by category, kind, currency, month of the tax date and
  // the transactions' VAT rate; rows whose category is not a UUID are left
  // out. MoneyError AmountOutOfBounds for an income sum with no opposite.
  std::vector<TaxableTotal> taxableTotals(std::int64_t year);
  // The entries whose tax date lies from `from` through `through`, by tax
  // date, then transaction id. Rows with a transaction or category id that
  // is not a UUID, a date that does not read or an unknown status are left
  // out; an invoice date that does not read is absent.
  std::vector<TaxableEntry> taxableEntries(const CalendarDate& from, const CalendarDate& through);

  // What TaxReview::fromSums needs of months `first` through `last`: the
  // months' income sums in `currency` (as taxableTotals gives them, with
  // the month of its year) and the marks of the entries of the `counted`
  // categories. None when the kept monthly sums cannot be trusted: the
  // review then reads the entries.
  std::optional<std::pair<std::vector<TaxableTotal>, TaxReviewMarks>> reviewSums(
      const YearMonth& first, const YearMonth& last, const std::vector<Uuid>& counted,
      const CurrencyCode& currency);

  // TaxError RateOutOfRange for a rate outside 0...9999 before the write;
  // CofferDBError UnknownTransaction when the transaction is missing, trashed
  // or merged away. Sets (or clears) both fields and updatedAt, nothing
  // else; a reconciled transaction is not refused.
  void setInvoiceDetails(const Uuid& transactionID, const std::optional<CalendarDate>& invoiceDate,
                         std::optional<std::int64_t> vatRate);

 private:
  AppDatabase database;
};

}  // namespace coffer
