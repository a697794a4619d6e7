/*
 * Stores tax profiles per category and invoice details per transaction, and reads the taxable sums
 * and entries a tax view needs. Sums come from monthly totals kept by triggers when those totals
 * can be trusted; taxableTotals otherwise falls back to the entries, while reviewSums gives no
 * result. Each trust check shares a read with the sums it vouches for, so both see the same data.
 * Amounts pass through taxableAmount, which turns the sign of income.
 */
#include "db/repositories/sql_tax_repository.h"

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/categories/category.h"
#include "core/ledger/entry.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"
#include "db/kept/kept_statements.h"
#include "db/kept/triggers_aside.h"
#include "db/repositories/sql_tax_repository_internal.h"

namespace coffer {

namespace {

constexpr const char* kStoredProfiles =
    "SELECT categoryId, deductiblePercent, vatRate, withholdingRate FROM taxProfile";
// Top-level categories have no parent to inherit from and are left out.
constexpr const char* kParents = "SELECT id, parentId FROM category WHERE parentId IS NOT NULL";
constexpr const char* kCategoryKind = "SELECT id, kind FROM category WHERE id = ?1";
// ?5 fills both timestamps of a new row. On a conflict createdAt is not in the SET list, so the
// first one stays.
constexpr const char* kUpsertProfile =
    "INSERT INTO taxProfile (categoryId, deductiblePercent, vatRate, withholdingRate, createdAt,\n"
    "  updatedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?5)\n"
    "ON CONFLICT (categoryId) DO UPDATE SET deductiblePercent = excluded.deductiblePercent,\n"
    "  vatRate = excluded.vatRate, withholdingRate = excluded.withholdingRate,\n"
    "  updatedAt = excluded.updatedAt";
constexpr const char* kDeleteProfile = "DELETE FROM taxProfile WHERE categoryId = ?1";
constexpr const char* kTransactionRow = "SELECT id, deletedAt FROM ledgerTransaction WHERE id = ?1";
constexpr const char* kSetInvoice =
    "UPDATE ledgerTransaction SET invoiceDate = ?1, vatRate = ?2, updatedAt = ?3 WHERE id = ?4";

// The largest rate setInvoiceDetails accepts: 9999 passes, 10000 is refused.
constexpr std::int64_t kMaximumRate = 9999;

std::vector<TaxProfile> readStoredProfiles(Connection& db) {
  std::vector<TaxProfile> profiles;
  Statement rows = db.prepare(kStoredProfiles);
  while (rows.step()) {
    const std::optional<Uuid> category = Uuid::parse(rows.text(0));
    // A row whose category id does not parse is skipped and does not fail the whole read.
    if (!category) continue;
    profiles.push_back(TaxProfile{.categoryID = *category,
                                  .deductiblePercent = rows.int64(1),
                                  .vatRate = rows.int64(2),
                                  .withholdingRate = rows.int64(3)});
  }
  return profiles;
}

// Income sums are stored negative and shown positive.
Money taxableAmount(std::int64_t minorUnits, bool isIncome, const std::string& currency) {
  if (isIncome) {
    // Stored income of -12500 becomes 12500, and a positive sum, where reversals outweigh income,
    // becomes negative. The smallest 64-bit value has no positive counterpart, so it throws
    // instead of overflowing. Sums that are not income keep their sign.
    const std::optional<std::int64_t> negated = checkedNegate(minorUnits);
    if (!negated) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(minorUnits)});
    minorUnits = *negated;
  }
  return Money(minorUnits, CurrencyCode(currency));
}

}  // namespace

std::vector<TaxProfile> SqlTaxRepository::storedTaxProfiles() {
  return database.writer().read([](Connection& db) { return readStoredProfiles(db); });
}

// Gives the stored profiles first, then a copy of the parent's profile for each child category
// without one of its own. The copies are worked out on every read and not stored, so a change to
// the parent's profile shows at once in its children.
std::vector<TaxProfile> SqlTaxRepository::taxProfiles() {
  return database.writer().read([](Connection& db) {
    std::vector<TaxProfile> profiles = readStoredProfiles(db);
    std::unordered_map<Uuid, TaxProfile> own;
    for (const TaxProfile& profile : profiles) own.try_emplace(profile.categoryID, profile);

    std::vector<TaxProfile> inherited;
    Statement rows = db.prepare(kParents);
    while (rows.step()) {
      const std::optional<Uuid> category = Uuid::parse(rows.text(0));
      const std::optional<Uuid> parent = Uuid::parse(rows.text(1));
      // A category's own profile takes precedence over its parent's.
      if (!category || !parent || own.contains(*category)) continue;
      const auto parentProfile = own.find(*parent);
      // The lookup covers stored profiles and not the copies made here, so a profile passes down
      // one level: if A has one, its child B gets a copy, but a child of B does not get it through
      // B.
      if (parentProfile == own.end()) continue;
      TaxProfile copy = parentProfile->second;
      copy.categoryID = *category;
      inherited.push_back(copy);
    }
    profiles.insert(profiles.end(), inherited.begin(), inherited.end());
    return profiles;
  });
}

void SqlTaxRepository::saveProfile(const TaxProfile& profile) {
  // Checked before the write opens, so an invalid profile touches nothing.
  if (std::optional<TaxError> invalid = profile.validationError()) throw *invalid;
  database.writer().write([&](Connection& db) {
    Statement category = db.prepare(kCategoryKind);
    category.bind(1, profile.categoryID.uuidString());
    // An unknown category gives no row and fails the same test as one of another kind, so both end
    // in NotAnEverydayCategory.
    const bool everyday = category.step() && (category.text(1) == toText(CategoryKind::expense) ||
                                              category.text(1) == toText(CategoryKind::income));
    if (!everyday) throw TaxError(TaxError::NotAnEverydayCategory{profile.categoryID});
    db.prepare(kUpsertProfile)
        .bindAll(category.text(0), profile.deductiblePercent, profile.vatRate,
                 profile.withholdingRate, storedTimestampNow())
        .run();
  });
}

void SqlTaxRepository::deleteProfile(const Uuid& categoryID) {
  // Deleting a profile that is not stored changes nothing. A child category that loses its own
  // profile takes its parent's again in taxProfiles.
  database.writer().write(
      [&](Connection& db) { db.prepare(kDeleteProfile).bind(1, categoryID.uuidString()).run(); });
}

namespace {

// The kept monthly sums of the year's months when they can be trusted,
// else the entries of the year's days.
Statement taxableTotalsOf(Connection& db, const std::string& yearText) {
  // Without the triggers that maintain them the kept sums may lag behind the entries, so they are
  // not even looked at.
  if (triggersStored(db, kept_sql::taxMonthTotalTriggers())) {
    const std::string first = yearText + "-01", last = yearText + "-12";
    Statement doubt = db.prepare(detail::kKeptTaxableInDoubt);
    doubt.bindAll(first, last);
    // One row is enough to reject the kept sums for the whole year; months are not mixed from the
    // two sources.
    if (!doubt.step()) {
      Statement kept = db.prepare(detail::kKeptTaxableTotals);
      kept.bindAll(first, last);
      return kept;
    }
  }
  Statement rows = db.prepare(detail::kTaxableTotals);
  // The kept sums are bound by month and the entries by day: 2024 gives "2024-01" and "2024-12"
  // above, but "2024-01-01" and "2024-12-31" here.
  rows.bindAll(yearText + "-01-01", yearText + "-12-31");
  return rows;
}

}  // namespace

std::vector<TaxableTotal> SqlTaxRepository::taxableTotals(std::int64_t year) {
  const std::string yearText = std::to_string(year);
  return database.writer().read([&](Connection& db) {
    std::vector<TaxableTotal> totals;
    // The rows may come from either of two queries and are read by column position, so both
    // queries must keep the same columns in the same order.
    Statement rows = taxableTotalsOf(db, yearText);
    while (rows.step()) {
      const std::optional<Uuid> category = Uuid::parse(rows.text(0));
      if (!category) continue;
      // The category's kind, not the sign of the sum, decides what counts as income: an income sum
      // can have either sign.
      const bool isIncome = rows.text(1) == toText(CategoryKind::income);
      totals.push_back(TaxableTotal{.categoryID = *category,
                                    .month = rows.int64(4),
                                    .amount = taxableAmount(rows.int64(5), isIncome, rows.text(2)),
                                    .isIncome = isIncome,
                                    .vatRate = rows.optionalInt64(3)});
    }
    return totals;
  });
}

std::vector<TaxableEntry> SqlTaxRepository::taxableEntries(const CalendarDate& from,
                                                           const CalendarDate& through) {
  return database.writer().read([&](Connection& db) {
    std::vector<TaxableEntry> entries;
    Statement rows = db.prepare(detail::kTaxableEntries);
    rows.bindAll(from.isoString(), through.isoString());
    while (rows.step()) {
      const std::optional<Uuid> transaction = Uuid::parse(rows.text(0));
      const std::optional<Uuid> category = Uuid::parse(rows.text(7));
      const std::optional<CalendarDate> date = CalendarDate::fromISOString(rows.text(1));
      const std::optional<TransactionStatus> status = transactionStatusFromText(rows.text(5));
      // An entry is left out when its transaction, category, date or status cannot be read.
      if (!transaction || !category || !date || !status) continue;
      // The invoice date is optional, so a text that does not parse leaves it empty and keeps the
      // entry.
      const std::optional<std::string> invoiceText = rows.optionalText(2);
      const bool isIncome = rows.text(8) == toText(CategoryKind::income);
      entries.push_back(TaxableEntry{
          .transactionID = *transaction,
          .date = *date,
          .invoiceDate = invoiceText ? CalendarDate::fromISOString(*invoiceText) : std::nullopt,
          .payee = rows.optionalText(3),
          .memo = rows.optionalText(4),
          .categoryID = *category,
          .isIncome = isIncome,
          .amount = taxableAmount(rows.int64(10), isIncome, rows.text(9)),
          .vatRate = rows.optionalInt64(6),
          .status = *status,
          .hasAttachment = rows.int64(11) != 0});
    }
    return entries;
  });
}

namespace {

// The ids of a list joined by commas that parse, into `ids`.
void addIDs(std::set<Uuid>& ids, const std::optional<std::string>& joined) {
  // A null list adds nothing.
  if (!joined) return;
  std::size_t start = 0;
  // For a list "a,b" of size 3 the pieces start at 0 and 2, and the next start, 4, ends the loop.
  // Start may equal the size after a trailing comma or for an empty text; the empty piece then
  // fails to parse and is dropped.
  while (start <= joined->size()) {
    std::size_t end = joined->find(',', start);
    if (end == std::string::npos) end = joined->size();
    if (std::optional<Uuid> id = Uuid::parse(std::string_view(*joined).substr(start, end - start)))
      ids.insert(*id);
    start = end + 1;
  }
}

}  // namespace

// Answers in a single read, or gives nullopt when the kept sums cannot be trusted. That differs
// from a present result with an empty income list, which means there is no such income.
std::optional<std::pair<std::vector<TaxableTotal>, TaxReviewMarks>> SqlTaxRepository::reviewSums(
    const YearMonth& first, const YearMonth& last, const std::vector<Uuid>& counted,
    const CurrencyCode& currency) {
  const std::string firstMonth = first.isoString(), lastMonth = last.isoString();
  // Builds a JSON array, so that one bound parameter carries any number of ids. The size is 1
  // while only the bracket is there, so the first id gets no comma: two ids give ["id1","id2"].
  std::string countedIDs = "[";
  for (const Uuid& id : counted)
    countedIDs += (countedIDs.size() > 1 ? ",\"" : "\"") + id.uuidString() + "\"";
  countedIDs += "]";
  const std::unordered_set<Uuid> countedSet(counted.begin(), counted.end());
  return database.writer().read(
      [&](Connection& db) -> std::optional<std::pair<std::vector<TaxableTotal>, TaxReviewMarks>> {
        // The same two checks as in taxableTotalsOf, but without a fallback to the entries.
        if (!triggersStored(db, kept_sql::taxMonthTotalTriggers())) return std::nullopt;
        Statement doubt = db.prepare(detail::kKeptTaxableInDoubt);
        doubt.bindAll(firstMonth, lastMonth);
        if (doubt.step()) return std::nullopt;

        std::vector<TaxableTotal> income;
        Statement sums = db.prepare(detail::kKeptReviewIncome);
        sums.bindAll(firstMonth, lastMonth, std::string(currency.code()));
        while (sums.step()) {
          const std::optional<Uuid> category = Uuid::parse(sums.text(0));
          if (!category) continue;
          income.push_back(
              TaxableTotal{.categoryID = *category,
                           .month = sums.int64(1),
                           .amount = taxableAmount(sums.int64(2), true, currency.code()),
                           .isIncome = true,
                           .vatRate = sums.optionalInt64(3)});
        }

        TaxReviewMarks marks;
        Statement currencies = db.prepare(detail::kKeptReviewCurrencies);
        currencies.bindAll(firstMonth, lastMonth, std::string(currency.code()));
        while (currencies.step()) {
          const std::optional<Uuid> category = Uuid::parse(currencies.text(0));
          // The query is not given the counted ids, so its categories are filtered here; a
          // currency found only in other categories leaves no mark.
          if (category && countedSet.contains(*category))
            marks.otherCurrencies.insert(CurrencyCode(currencies.text(1)));
        }
        // With nothing counted the marks keep their initial values and the query over the entries
        // is spared.
        if (!counted.empty()) {
          Statement rows = db.prepare(detail::kReviewMarks);
          // This query works on days, so the months are widened to the first day of the first and
          // the last day of the last.
          rows.bindAll(first.firstDay().isoString(), last.lastDay().isoString(), countedIDs);
          if (rows.step()) {
            marks.undocumented = rows.int64(0);
            addIDs(marks.undocumentedCategories, rows.optionalText(1));
            marks.pending = rows.int64(2);
            addIDs(marks.pendingCategories, rows.optionalText(3));
          }
        }
        return std::pair{std::move(income), std::move(marks)};
      });
}

void SqlTaxRepository::setInvoiceDetails(const Uuid& transactionID,
                                         const std::optional<CalendarDate>& invoiceDate,
                                         std::optional<std::int64_t> vatRate) {
  // Both ends are allowed, so a rate of 0 is a stored value and differs from no rate. The check
  // comes first, so a bad rate is reported even for an unknown transaction.
  if (vatRate && (*vatRate < 0 || *vatRate > kMaximumRate))
    throw TaxError(TaxError::RateOutOfRange{});
  std::optional<std::string> dateText;
  if (invoiceDate) dateText = invoiceDate->isoString();
  database.writer().write([&](Connection& db) {
    Statement row = db.prepare(kTransactionRow);
    row.bind(1, transactionID.uuidString());
    // A soft-deleted transaction, whose deletedAt is not null, is refused just like an id that is
    // not stored.
    if (!row.step() || !row.isNull(1))
      throw CofferDBError(CofferDBError::UnknownTransaction{transactionID});
    // The statement sets the date and the rate together, so a caller who wants to change one must
    // pass the current value of the other as well.
    db.prepare(kSetInvoice).bindAll(dateText, vatRate, storedTimestampNow(), row.text(0)).run();
  });
}

}  // namespace coffer
