/*
 * Runs the checks and the change of a custom currency inside one write, so the usage that was
 * counted still holds when the row changes. countUsage gathers the figures from SQL counts over
 * the ledger and planning tables and from a walk through the schedules' templates. The reading in
 * detail takes a connection that is already open, and the method of the same name wraps it in a
 * read. Beyond the database, save has one more effect, the process-wide scale, which comes last.
 */
#include "db/repositories/sql_currency_repository.h"

#include <chrono>
#include <optional>
#include <string>

#include "core/dates/timestamp.h"
#include "core/support/error.h"
#include "db/access/stored_time.h"
#include "db/records/reference_records.h"
#include "db/records/row_reader.h"
#include "db/records/rule_records.h"
#include "db/repositories/sql_currency_repository_internal.h"

namespace coffer {

namespace {

// Codes read back upper-cased, so the order follows the upper-cased text.
constexpr const char* kLiveCurrencies = " WHERE deletedAt IS NULL ORDER BY upper(code), code";

// Upper-cased on both sides: a row stored in lower case still holds the code.
constexpr const char* kCodeTakenCount =
    "SELECT COUNT(*) FROM customCurrency WHERE upper(code) = ?1 AND id <> ?2";

// Four counts added into a single row. ?1 is shared by all of them, so one bind is enough.
constexpr const char* kPlannedCount =
    "SELECT (SELECT COUNT(*) FROM budgetAssignment WHERE currency = ?1)"
    " + (SELECT COUNT(*) FROM categoryTarget WHERE currency = ?1)"
    " + (SELECT COUNT(*) FROM reconciliation WHERE currency = ?1)"
    " + (SELECT COUNT(*) FROM receipt WHERE currency = ?1)";
constexpr const char* kAccountCount = "SELECT COUNT(*) FROM account WHERE currency = ?1";
// DISTINCT counts a transaction once even when several of its entries are in the currency. The
// deletion mark is not consulted, so trashed transactions still count as use.
constexpr const char* kTransactionCount =
    "SELECT COUNT(DISTINCT transactionId) FROM entry WHERE currency = ?1";
constexpr const char* kRateCount =
    "SELECT COUNT(*) FROM exchangeRate WHERE base = ?1 OR quote = ?1";

constexpr const char* kDeleteRates = "DELETE FROM exchangeRate WHERE base = ?1 OR quote = ?1";
constexpr const char* kSoftDelete =
    "UPDATE customCurrency SET deletedAt = ?1, updatedAt = ?2 WHERE id = ?3";

// Expects SQL whose single parameter is ?1 and whose first column is the count.
std::int64_t count(Connection& db, const char* sql, const std::string& code) {
  Statement statement = db.prepare(sql);
  statement.bind(1, code);
  return statement.step() ? statement.int64(0) : 0;
}

// Commitments whose template has an entry in the code; a schedule that
// cannot be read is passed over.
std::int64_t commitmentCount(Connection& db, const std::string& code) {
  std::int64_t commitments = 0;
  Statement rows = db.prepare(ScheduledTransactionRecord::selectAllSQL());
  while (rows.step()) {
    std::optional<ScheduledTransaction> schedule;
    try {
      schedule = ScheduledTransactionRecord::fromRow(rows).toModel();
    } catch (const Error&) {
      continue;
    }
    for (const auto& entry : schedule->template_.entries) {
      if (entry.amount.currency.code() == code) {
        ++commitments;
        // One matching entry is enough: a template with two entries in the code is still one
        // commitment.
        break;
      }
    }
  }
  return commitments;
}

CurrencyUsage countUsage(Connection& db, const CurrencyCode& currency) {
  const std::string& code = currency.code();
  CurrencyUsage usage;
  usage.planned = count(db, kPlannedCount, code) + commitmentCount(db, code);
  usage.accounts = count(db, kAccountCount, code);
  usage.transactions = count(db, kTransactionCount, code);
  usage.rates = count(db, kRateCount, code);
  return usage;
}

// Stricter than the test in deleteCurrency. A currency with two exchange rates and no other use
// may be deleted, since its rates go with it, but may not change its code or decimals, which those
// rates were stored under.
bool anyUse(const CurrencyUsage& usage) { return !usage.isUnused() || usage.rates > 0; }

}  // namespace

std::vector<CustomCurrency> detail::customCurrencies(Connection& db) {
  std::vector<CustomCurrency> currencies;
  Statement rows = db.prepare(CustomCurrencyRecord::selectAllSQL() + kLiveCurrencies);
  while (rows.step()) currencies.push_back(CustomCurrencyRecord::fromRow(rows).toModel());
  return currencies;
}

std::vector<CustomCurrency> SqlCurrencyRepository::customCurrencies() {
  return database_.writer().read([](Connection& db) { return detail::customCurrencies(db); });
}

void SqlCurrencyRepository::save(const CustomCurrency& currency) {
  if (auto error = currency.validationError()) throw *error;
  const std::string idText = currency.id.uuidString();
  const std::string& code = currency.code.code();

  database_.writer().write([&](Connection& db) {
    auto stored = CustomCurrencyRecord::fetchOne(db, idText);

    Statement taken = db.prepare(kCodeTakenCount);
    // Leaving out the currency's own id lets it be saved again under the code it already has.
    taken.bindAll(code, idText);
    if (taken.step() && taken.int64(0) > 0) throw CurrencyError(CurrencyError::CodeTaken{code});

    // Usage is counted for the stored code, because existing rows refer to that one. A change of
    // decimals is guarded too: amounts are kept in minor units, so 1050 would turn from 10.50 into
    // 1.050 when going from two decimals to three. A new name alone passes without counting.
    if (stored && (stored->code != code || stored->minorUnitScale != currency.minorUnitScale)) {
      if (anyUse(countUsage(db, CurrencyCode::fromStored(stored->code))))
        throw CurrencyError(CurrencyError::InUse{stored->code});
    }

    Timestamp at = timestampNow();
    CustomCurrencyRecord record = CustomCurrencyRecord::fromCurrency(currency, at);
    // The new record carries the current time; an existing row keeps the time it was first
    // created.
    if (stored) record.createdAt = stored->createdAt;
    record.save(db);
  });

  // Reached when the write has not thrown, so a refused save leaves the registered scale as it
  // was.
  CustomCurrencyScales::registerScale(currency.code, currency.minorUnitScale);
}

CurrencyUsage SqlCurrencyRepository::usage(const CurrencyCode& code) {
  return database_.writer().read([&](Connection& db) { return countUsage(db, code); });
}

void SqlCurrencyRepository::deleteCurrency(const Uuid& id) {
  const std::string idText = id.uuidString();
  database_.writer().write([&](Connection& db) {
    auto stored = CustomCurrencyRecord::fetchOne(db, idText);
    if (!stored) return;
    if (!countUsage(db, CurrencyCode::fromStored(stored->code)).isUnused())
      throw CurrencyError(CurrencyError::InUse{stored->code});

    // The rates are removed in the same write as the soft delete. The currency's row stays, which
    // is why its code remains taken.
    Statement rates = db.prepare(kDeleteRates);
    rates.bind(1, stored->code);
    rates.run();

    const std::string at = storedTimestampNow();
    Statement softDelete = db.prepare(kSoftDelete);
    softDelete.bindAll(at, at, stored->id);
    softDelete.run();
  });
}

}  // namespace coffer
