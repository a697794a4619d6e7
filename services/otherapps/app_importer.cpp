/*
 * Connects an export that has been read to the ledger in the database, either to preview an import
 * or to carry it out. `survey` writes nothing: it sums up the export and proposes a ledger account
 * for each name in it. `run` loads the ledger and the movements of the chosen target accounts,
 * hands everything to the planner and stores the plan through one repository call. The outcome
 * combines counts from the plan with what the repository reports as stored.
 */
#include "services/otherapps/app_importer.h"

#include <set>
#include <unordered_map>
#include <unordered_set>

#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_currency_repository.h"
#include "db/repositories/sql_ledger_settings.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/otherapps/otherapps_internal.h"

namespace coffer::AppImporter {

using otherapps::foldedText;

AppImportLedger loadLedger(const AppDatabase& database) {
  AppImportLedger ledger;
  // Archived accounts and categories are loaded too, so the planner sees them; `survey` passes
  // over archived accounts itself.
  ledger.accounts = SqlAccountRepository(database).accounts(/*includeArchived=*/true);
  ledger.categories = SqlCategoryRepository(database).categories(/*includingArchived=*/true);
  SqlPayeeRepository payees(database);
  ledger.payees = payees.payees();
  ledger.aliases = payees.aliases();
  for (const auto& currency : SqlCurrencyRepository(database).customCurrencies())
    ledger.customCurrencies.insert(currency.code.code());
  ledger.baseCurrency = SqlLedgerSettings(database).baseCurrency();
  return ledger;
}

AppImportSurvey survey(AppExportSource source, const std::vector<AppExportRow>& rows,
                       const std::vector<ImportFailure>& skipped, const AppImportLedger& ledger,
                       const CurrencyCode& fallbackCurrency) {
  AppImportSurvey out;
  out.source = source;
  // Skipped records count as movements here, so the total covers more than the rows that could be
  // built.
  out.movements = static_cast<std::int64_t>(rows.size() + skipped.size());
  out.dateFormats = AppExport::dateOrders(rows);

  std::unordered_set<std::string> categories;
  std::unordered_map<std::string, std::int64_t> rowCounts;
  for (const auto& row : rows) {
    // Counted by folded name, so spellings that fold alike are one category. The row counts below
    // use the same kind of key.
    if (row.category) categories.insert(foldedText(*row.category));
    ++rowCounts[foldedText(row.account)];
  }
  out.categories = static_cast<std::int64_t>(categories.size());
  const auto stated = AppImportPlanner::statedCurrencies(rows, ledger);

  for (const auto& name : AppExport::accountNames(rows)) {
    const auto key = foldedText(name);
    AppImportSurvey::AccountLine line;
    line.name = name;
    if (auto found = stated.find(key); found != stated.end()) line.currency = found->second;
    // The fallback serves only to find a match. `line.currency` stays empty, so the survey still
    // shows that the export didn't state one.
    const CurrencyCode matching = line.currency.value_or(fallbackCurrency);
    for (const auto& account : ledger.accounts) {
      // The name alone isn't enough: an account in another currency, an archived one or one of
      // type `person` is passed over. The first that fits in ledger order wins.
      if (account.isArchived || account.type == AccountType::person ||
          account.currency != matching || foldedText(account.name) != key)
        continue;
      line.match = account.id;
      break;
    }
    // An account known only as a transfer target has no rows and so no entry here.
    if (auto count = rowCounts.find(key); count != rowCounts.end()) line.movements = count->second;
    line.guessedType = AppAccountKind::guess(name);
    out.accounts.push_back(std::move(line));
  }
  // True only if each account has a stated currency. Starting from `!empty()` keeps an export
  // without accounts from claiming that it states them.
  out.statesCurrency = !out.accounts.empty();
  for (const auto& line : out.accounts)
    if (!line.currency) out.statesCurrency = false;
  return out;
}

// Copies the rows and failures into an export of its own, because the other overload consumes what
// it is given.
AppImportOutcome run(AppExportSource source, const std::vector<AppExportRow>& rows,
                     const std::vector<ImportFailure>& skipped, const AppImportOptions& options,
                     const AppDatabase& database) {
  return run(AppExport{source, rows, skipped}, options, database);
}

AppImportOutcome run(AppExport exported, const AppImportOptions& options,
                     const AppDatabase& database) {
  // Copied now because `exported` is moved into the planner before the source is needed for the
  // write.
  const AppExportSource source = exported.source;
  AppImportLedger ledger = loadLedger(database);
  StoredFingerprints fingerprintsOf;
  // Several names in the export may point to the same ledger account; the set asks for its
  // movements once.
  std::set<Uuid> targets;
  for (const auto& [name, id] : options.targets) targets.insert(id);
  for (auto& [id, movements] : SqlTransactionRepository(database).accountMovements(targets)) {
    auto& fingerprints = fingerprintsOf[id];
    fingerprints.reserve(movements.size());
    for (auto& movement : movements)
      fingerprints.push_back({movement.date, std::move(movement.amount)});
  }

  // The export, the ledger and the fingerprints go with the planning, and
  // the write takes the plan's lists: none of them is held while it runs.
  AppImportPlan plan = AppImportPlanner::plan(std::move(exported), std::move(ledger), options,
                                              std::move(fingerprintsOf));
  AppImportOutcome out;
  // These sizes must be read before the write, which empties the plan's lists.
  out.movements = static_cast<std::int64_t>(plan.transactions.size());
  out.accounts = static_cast<std::int64_t>(plan.accounts.size());
  out.categories = static_cast<std::int64_t>(plan.categories.size());
  const auto planned = static_cast<std::int64_t>(plan.assignments.size());
  // `write` is called on the moved plan, yet some of its fields are read afterwards. It must leave
  // those intact, among them `failures` and `duplicateLines`.
  const auto [importID, stored] =
      SqlAppImportRepository(database).write(std::move(plan).write(source), timestampNow());

  out.importID = importID;
  out.duplicates = plan.duplicates;
  out.duplicateLines = plan.duplicateLines;
  out.unpairedTransfers = plan.unpairedTransfers;
  out.openingsKept = plan.openingsKept;
  out.openingsFromBalances = plan.openingsFromBalances;
  out.assignments = stored;
  // Assignments that were planned but not stored: with 10 planned and 7 stored, 3 are reported as
  // kept.
  out.assignmentsKept = planned - stored;
  out.failures = plan.failures;
  out.targetsInOtherCurrency = plan.targetsInOtherCurrency;
  out.balancesTakenAsOwed = plan.balancesTakenAsOwed;
  return out;
}

}  // namespace coffer::AppImporter
