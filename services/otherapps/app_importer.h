// The entry point of an import from another app: the ledger as it stands,
// the survey that the import screen shows, and the run that plans the
// import and writes it in one database write. It keeps nothing between
// calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/accounts/account_type.h"
#include "core/dates/date_format.h"
#include "core/money/currency_code.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "services/otherapps/import_planner.h"

namespace coffer {

struct AppImportSurvey {
  struct AccountLine {
    std::string name;  // as first written
    // Rows whose account column folds to this name (0 for a transfer target).
    std::int64_t movements = 0;
    std::optional<CurrencyCode> currency;  // stated by the export
    // The existing account the name goes into unless the user says otherwise.
    std::optional<Uuid> match;
    BuiltInAccountType guessedType = BuiltInAccountType::checking;
    bool operator==(const AccountLine&) const = default;
  };

  AppExportSource source = AppExportSource::other;
  // Rows read plus lines the reader skipped.
  std::int64_t movements = 0;
  std::vector<AccountLine> accounts;
  std::vector<DateFormatHint> dateFormats;
  // Every account line (at least one) has a stated currency.
  bool statesCurrency = false;
  // Distinct folded category texts.
  std::int64_t categories = 0;

  bool operator==(const AppImportSurvey&) const = default;
};

struct AppImportOutcome {
  std::optional<Uuid> importID;
  std::int64_t movements = 0;
  std::int64_t accounts = 0;
  std::int64_t categories = 0;
  std::int64_t duplicates = 0;
  std::vector<std::int64_t> duplicateLines;
  std::int64_t unpairedTransfers = 0;
  std::int64_t openingsKept = 0;
  std::int64_t openingsFromBalances = 0;
  // Budget assignments the write stored, and those it did not.
  std::int64_t assignments = 0;
  std::int64_t assignmentsKept = 0;
  std::vector<ImportFailure> failures;
  // Export account names that did not go into their chosen account because
  // it is in another currency; they became new accounts.
  std::vector<std::string> targetsInOtherCurrency;
  // New card and loan accounts whose unsigned balances were taken as owed.
  std::vector<std::string> balancesTakenAsOwed;

  bool operator==(const AppImportOutcome&) const = default;
};

namespace AppImporter {

// Accounts and categories (archived ones too), payees, aliases, the custom
// currencies' codes and the base currency; throws the first read's error.
AppImportLedger loadLedger(const AppDatabase& database);

// What the export holds and what its account names go into. Never throws.
AppImportSurvey survey(AppExportSource source, const std::vector<AppExportRow>& rows,
                       const std::vector<ImportFailure>& skipped, const AppImportLedger& ledger,
                       const CurrencyCode& fallbackCurrency);

// Loads the ledger, holds the fingerprints of the target accounts, plans and
// writes everything in one write. Throws the first read's or the write's
// error, and then nothing is stored.
AppImportOutcome run(AppExportSource source, const std::vector<AppExportRow>& rows,
                     const std::vector<ImportFailure>& skipped, const AppImportOptions& options,
                     const AppDatabase& database);
// The same, taking the export: its rows are freed before the write.
AppImportOutcome run(AppExport exported, const AppImportOptions& options,
                     const AppDatabase& database);

}  // namespace AppImporter

}  // namespace coffer
