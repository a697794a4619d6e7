// The ledger database's schema history: one function per named migration.
// AppDatabase::migrator() registers them in this order. Each holds the text
// it shipped with (db/tests/schema/migration_schemas.txt keeps what each
// leaves); the kept tables' current statements are in db/kept/.
#pragma once

#include "db/access/connection.h"

namespace coffer::schema {

void v001_initialSchema(Connection& db);
void v002_tagsAndAccountGroups(Connection& db);
void v003_rules(Connection& db);
void v004_scheduledTransactions(Connection& db);
void v005_reconciliation(Connection& db);
void v006_exchangeRates(Connection& db);
void v007_categoryTargets(Connection& db);
void v008_creditCardTerms(Connection& db);
void v009_refunds(Connection& db);
void v010_suggestions(Connection& db);
void v011_budgetMode(Connection& db);
void v012_attachments(Connection& db);
void v013_receiptItems(Connection& db);
void v014_payeeAliases(Connection& db);
void v015_reminders(Connection& db);
void v016_accountTypes(Connection& db);
void v017_receipts(Connection& db);
void v018_receiptRecognition(Connection& db);
void v019_receiptKindAliases(Connection& db);
void v020_receiptLineUnits(Connection& db);
void v021_customCurrencies(Connection& db);
void v022_rateSources(Connection& db);
void v023_rateSourceKey(Connection& db);
void v024_reconciliationItems(Connection& db);
void v025_receiptLineSearch(Connection& db);
void v026_recentSearches(Connection& db);
void v027_ledgerSettings(Connection& db);
void v028_statementImports(Connection& db);
void v029_savedViews(Connection& db);
void v030_sync(Connection& db);
void v031_investments(Connection& db);
void v032_debts(Connection& db);
void v033_taxes(Connection& db);
void v034_documents(Connection& db);
void v035_appImports(Connection& db);
void v036_appImportsSync(Connection& db);
void v037_movementTax(Connection& db);
void v038_sharingGroups(Connection& db);
void v039_banks(Connection& db);
void v040_balanceIndexes(Connection& db);
void v041_readIndexes(Connection& db);
void v042_accountSideByTransaction(Connection& db);
void v043_transactionSearchKey(Connection& db);
void v044_entryCategorySide(Connection& db);
void v045_correctionSequence(Connection& db);
void v046_entryCategoryByTransaction(Connection& db);
void v047_accountAmountWithTransaction(Connection& db);
void v048_payeeOutflows(Connection& db);
void v049_accountSideTotals(Connection& db);
void v050_transactionReferenceIndexes(Connection& db);
void v051_budgetCategoryTotals(Connection& db);
void v052_receiptAdjustmentLines(Connection& db);
void v053_accountDayTotals(Connection& db);
void v054_documentTransactions(Connection& db);
void v055_payeeMovements(Connection& db);
void v056_uncategorizedTransactions(Connection& db);
void v057_budgetAssignmentAmounts(Connection& db);
void v058_productLineTotals(Connection& db);
void v059_trashedTransactions(Connection& db);
void v060_productLineDays(Connection& db);
void v061_canonicalIds(Connection& db);
// The outbox read oldest first, 500 at a time, without sorting all of it.
void v062_outboxOrder(Connection& db);
void v063_taxAmountCurrencies(Connection& db);
void v064_categoryUses(Connection& db);
void v065_payeeMovementTotals(Connection& db);
void v066_taxMonthTotals(Connection& db);
void v067_accountPayeeUses(Connection& db);
void v068_accountStatusTotals(Connection& db);
void v069_categoryMovements(Connection& db);
void v070_categoryMovementNumbers(Connection& db);
void v071_categoryMovementOrder(Connection& db);
void v072_transactionFlows(Connection& db);
void v073_productLinePrices(Connection& db);
// Both full-text tables made again with every format character (zero-width
// spaces, soft hyphens, bidirectional marks, the Arabic number signs) a
// separator, as the matcher in memory reads them.
void v074_searchFormatSeparators(Connection& db);
void v075_categoryMovementByCategory(Connection& db);

}  // namespace coffer::schema
