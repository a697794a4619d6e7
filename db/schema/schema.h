// The ledger database's schema history: one function per named migration.
// AppDatabase::migrator() registers them in this order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The kept totals' triggers on inserts into ledgerTransaction and entry.
const std::vector<std::string_view>& keptTotalsInsertTriggers();
// Statements that bring the kept totals to what those triggers leave after
// new transactions and then their entries went in, for the entries whose
// rowid is above ?1 (in those that have a parameter), when none of those
// transactions had an entry or an outflow row before.
std::vector<std::string> keptTotalsOfNewEntries();

// The kept totals' triggers on deletions from entry and ledgerTransaction
// that the statements below stand for.
const std::vector<std::string_view>& keptTotalsDeleteTriggers();
// For deleting the transactions of `transactions` (a select of their ids)
// with all their entries, the entries first: statements that read what goes
// and the groups of the kept sums it counts in, before anything goes.
std::vector<std::string> keptTotalsOfGoneTransactionsFirst(const std::string& transactions);
// Then a select that gives a row when the statements below may leave
// anything but what those triggers would: a gone amount that is not an
// integer, amounts too large together to sum exactly, a kept sum that is not
// an integer or may leave 64 bits, or a kept row that would empty before its
// last entry goes.
std::string keptTotalsOfGoneTransactionsInDoubt();
// Then statements that, run with those triggers aside before the rows go,
// leave the kept totals as the triggers would, taking each group back at
// once. The outflows' categories of a transaction that goes are left as its
// deletion leaves them: gone.
std::vector<std::string> keptTotalsOfGoneTransactions(const std::string& transactions);
// Forgets what the first statements read; the last of those above does too.
std::string keptTotalsOfGoneTransactionsCleared();

// The trigger that keeps productLineTotal on updates of receiptLineItem,
// which a bulk move of lines may set aside and catch up after.
std::string_view productLineUpdateTrigger();
// A line taken out of productLineTotal's group in place leaves each end it
// was as a bound (a bit of the group's stale): a select that gives a row
// while some end is one, and statements that find those ends again from
// the lines.
std::string productLineEndsInDoubt();
std::vector<std::string> productLineEndsSettled();
// Statements that bring productLineTotal to what that trigger leaves after
// lines moved between the products in the JSON array ?1: their groups
// rewritten.
std::vector<std::string> productLinesRegrouped();
// Run before the lines of the products in the JSON array ?1 are left
// without a product: adds them to the counts of lines without a product.
std::string productLinesUnlinking();
// For lines that went from no product to one and nothing else changed: the
// RETURNING clause of the update of receiptLineItem that links them, which
// gives for each line whether the groups count it under its product at all
// (when its transaction is live), whether its own columns are in stored
// form, the unit it is measured in, then its product, transaction, id,
// position, currency, amount, quantity and unit as stored.
std::string productLineLinkReturning();
// A select of the day of the live transaction of id ?1 and whether that day
// is in stored form.
std::string productLineTransactionDay();
// The same for every live transaction with a text id: id, day, in stored form.
std::string productLineTransactionDays();
// An insert of one group of such lines, bound as ?1 to ?23 in the order of
// productLineTotal's columns (kind, key, currency, unit, lines, quantity, ...,
// leadId), that merges it into the stored group of its key as that trigger
// would, line by line.
std::string productLineGroupMerged();
// For taking ?3 lines out of the count of lines without a product of kind
// ?1 and currency ?2: an update, then a delete of the counts left empty.
std::vector<std::string> productLineCountTaken();
// The kept product line groups' trigger on inserts into ledgerTransaction,
// which is among the kept totals' insert triggers, and the statements among
// keptTotalsOfNewEntries() that stand for it: the new transactions are
// those of the entries after ?1.
std::string_view productLineTransactionInsertTrigger();
// Statements that write productLineTotal again from every line.
std::vector<std::string> productLineTotalsRebuilt();
// Whether the transaction day `day` (an SQL expression) is in the stored
// form productLineTotal keeps lines of: 1 or 0.
std::string productLineStoredDay(const std::string& day);
std::vector<std::string> productLinesOfNewEntries();
// The same for the kept payee movements, whose delete triggers only count
// down each group of a transaction's day and currency until it empties:
// statements that read the groups the categorised entries of the
// transactions of `transactions` count in, before anything goes; then a
// select that gives a row when the groups are not each a kept row that
// counts exactly those entries (or an entry is not in stored form); then
// statements that, run with those triggers aside, delete those rows as the
// triggers would.
std::vector<std::string> keptMovementsOfGoneTransactionsFirst(const std::string& transactions);
std::string keptMovementsOfGoneTransactionsInDoubt();
std::vector<std::string> keptMovementsOfGoneTransactions();

// The condition under which the documents' triggers on a transaction of id
// `id` (an SQL expression) do anything: it has a document or a kept row.
std::string documentBearingTransaction(const std::string& id);

// The kept uncategorised transactions' triggers (every one, then those on
// inserts, which are among the kept totals' insert triggers, and those on
// deletions, which a bulk deletion of whole transactions may set aside),
// and the statement among keptTotalsOfNewEntries() that stands for those on
// inserts.
const std::vector<std::string_view>& keptUncategorizedTriggers();
const std::vector<std::string_view>& keptUncategorizedInsertTriggers();
const std::vector<std::string_view>& keptUncategorizedDeleteTriggers();
std::string keptUncategorizedOfNewEntries();

// The triggers that keep productLineDay (every one); the one on inserts into
// ledgerTransaction, which is among the kept totals' insert triggers; and
// the statement among keptTotalsOfNewEntries() that stands for it.
const std::vector<std::string_view>& productLineDayTriggers();
std::string_view productLineDayTransactionInsertTrigger();
std::string productLineDaysOfNewEntries();

}  // namespace coffer::schema
