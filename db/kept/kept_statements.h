// The kept tables' current statements, which the bulk writes, the fast
// reads and the check and rebuild (kept_totals.h) run: the triggers'
// names, the statements that stand for them over many rows at once, and
// those that write a table again from the ledger. The migrations hold their
// own copies as they shipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace coffer::kept_sql {

// The kept totals' triggers on inserts into ledgerTransaction and entry.
const std::vector<std::string_view>& keptTotalsInsertTriggers();
// Statements that bring the kept totals to what those triggers leave after
// new transactions and then their entries went in, for the entries whose
// rowid is above ?1 (in those that have a parameter), the product lines
// above ?2 and the transactions above ?3, when none of those transactions
// had an entry or an outflow row before.
std::vector<std::string> keptTotalsOfNewEntries();
// The same for every entry of the live transactions of `transactions` (a
// select of their ids), once keptTotalsOfGoneTransactions() took them back:
// adds them as new, leaving the product lines alone.
std::vector<std::string> keptTotalsOfRewrittenTransactions(const std::string& transactions);

// The kept totals' triggers on deletions from entry and ledgerTransaction
// that the statements below stand for.
const std::vector<std::string_view>& keptTotalsDeleteTriggers();
// For deleting the transactions of `transactions` (a select of their ids)
// with all their entries, the entries first: statements that read what goes
// and the groups of the kept sums it counts in, before anything goes.
std::vector<std::string> keptTotalsOfGoneTransactionsFirst(const std::string& transactions);
// The same in two steps: the gone entries read, then their groups.
std::vector<std::string> keptTotalsOfGoneTransactionsRead(const std::string& transactions);
std::vector<std::string> keptTotalsOfGoneTransactionsGrouped();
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
// Statements that write a kept table again from the ledger, as its
// migration first filled it: the kept-totals check and rebuild run them.
std::vector<std::string> budgetCategoryTotalsRebuilt();
std::vector<std::string> accountDayTotalsRebuilt();
std::vector<std::string> documentTransactionsRebuilt();
std::vector<std::string> payeeMovementsRebuilt();
std::vector<std::string> uncategorizedTransactionsRebuilt();
std::vector<std::string> productLineDaysRebuilt();
// Makes the temporary tables the rebuilds above write through when missing:
// a check runs it before its savepoints.
std::vector<std::string> keptFillTablesMade();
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
// The first statements' table, made and empty, for groups read otherwise.
std::vector<std::string> keptMovementsOfGoneTransactionsMade();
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
// The same for the transactions of `transactions` (a select of their ids).
std::string keptUncategorizedOfEntries(const std::string& transactions);

// The triggers that keep transactionFlow (every one); the select of each
// transaction's id and flows from its categorised entries `entries` selects
// (a condition on entry `e`), in id order; and the statements that write
// the table again from the ledger.
const std::vector<std::string_view>& transactionFlowTriggers();
std::string transactionFlowsOf(const std::string& entries);
// Statements that work the rows of the transactions `transactions` selects
// out again, as the triggers leave them: the bulk writes run them.
std::vector<std::string> transactionFlowsOfTransactions(const std::string& transactions);
std::vector<std::string> transactionFlowsRebuilt();

// The triggers that keep productLineDay (every one); the one on inserts into
// ledgerTransaction, which is among the kept totals' insert triggers; and
// the statement among keptTotalsOfNewEntries() that stands for it.
const std::vector<std::string_view>& productLineDayTriggers();
std::string_view productLineDayTransactionInsertTrigger();
std::string productLineDaysOfNewEntries();

// The triggers that keep productLinePrice from productLineDay (every one),
// their texts as made, and the statements that write it again from the
// ledger.
const std::vector<std::string_view>& productLinePriceTriggers();
std::vector<std::string> productLinePriceTriggersMade();
std::vector<std::string> productLinePricesRebuilt();

// The kept uses of categories' triggers (every one, for a read to trust
// the tables; those on inserts, which are among the kept totals' insert
// triggers; those on deletions, which a bulk deletion of whole transactions
// may set aside), the statement among keptTotalsOfNewEntries() that stands
// for those on inserts, and the upsert of ?3 new uses of category ?1 on day
// ?2 that a batch worked out in memory adds.
const std::vector<std::string_view>& categoryUseTriggers();
const std::vector<std::string_view>& categoryUseInsertTriggers();
const std::vector<std::string_view>& categoryUseDeleteTriggers();
std::string categoryUsesOfNewEntries();
std::string categoryUseDayAdded();
// For deleting the transactions of `transactions` with all their entries:
// statements that read the uses they take away, before anything goes; then
// a select that gives a row when the kept days do not each hold at least
// those uses; then statements that, run with those triggers aside, take
// them away as the triggers would; or, in place of those, one that forgets
// what the first read.
std::vector<std::string> categoryUsesOfGoneTransactionsFirst(const std::string& transactions);
std::vector<std::string> categoryUsesOfGoneTransactionsMade();
std::string categoryUsesOfGoneTransactionsInDoubt();
std::vector<std::string> categoryUsesOfGoneTransactions();
std::string categoryUsesOfGoneTransactionsCleared();
// Statements that write categoryUseDay (and with it categoryUse) and
// categoryUse again from the ledger.
std::vector<std::string> categoryUseDaysRebuilt();
std::vector<std::string> categoryUsesRebuilt();

// The same for the kept uses of accounts (accountUseDay, accountUse) and
// of payees (payeeUseDay, payeeUse): their triggers (every one, those on
// inserts, which are among the kept totals' insert triggers, and those on
// deletions, which a bulk deletion of whole transactions may set aside);
// the upserts of ?3 new uses of account or payee ?1 on day ?2 that a batch
// worked out in memory adds; the statement among keptTotalsOfNewEntries()
// that stands for the accounts' insert triggers; and the one that adds the
// payee uses of the live transactions `transactions` (a condition on `t`)
// selects.
const std::vector<std::string_view>& accountUseTriggers();
const std::vector<std::string_view>& accountUseInsertTriggers();
const std::vector<std::string_view>& accountUseDeleteTriggers();
const std::vector<std::string_view>& payeeUseTriggers();
const std::vector<std::string_view>& payeeUseInsertTriggers();
const std::vector<std::string_view>& payeeUseDeleteTriggers();
std::string accountUseDayAdded();
std::string payeeUseDayAdded();
std::string accountUsesOfNewEntries();
std::string payeeUsesOfTransactions(const std::string& transactions);
// For deleting or rewriting the transactions of `transactions`: statements
// that read the account and payee uses they take away, before anything
// goes; a select that gives a row when the kept days do not each hold at
// least those uses; statements that take them away as the triggers would;
// or ones that forget what the first read.
std::vector<std::string> pickUsesOfGoneTransactionsFirst(const std::string& transactions);
std::string pickUsesOfGoneTransactionsInDoubt();
std::vector<std::string> pickUsesOfGoneTransactions();
std::vector<std::string> pickUsesOfGoneTransactionsCleared();
// Statements that write each of the four tables again from the ledger.
std::vector<std::string> accountUseDaysRebuilt();
std::vector<std::string> accountUsesRebuilt();
std::vector<std::string> payeeUseDaysRebuilt();
std::vector<std::string> payeeUsesRebuilt();

// The triggers that keep accountStatusTotal (every one, for a read to trust
// it; those on inserts, which are among the kept totals' insert triggers;
// those on deletions, which a bulk deletion of whole transactions may set
// aside); the statement that adds, as those triggers add them one at a
// time, the entries that count among those `entries` selects (a condition
// on entry `e` and its transaction `t`), which keptTotalsOfNewEntries()
// holds; the one that takes back those of the transactions of
// `transactions` (a select of their ids) before they go or are rewritten;
// and the statements that write the table again from the ledger.
const std::vector<std::string_view>& accountStatusTriggers();
const std::vector<std::string_view>& accountStatusInsertTriggers();
const std::vector<std::string_view>& accountStatusDeleteTriggers();
std::string accountStatusesOfEntries(const std::string& entries);
std::string accountStatusesOfGoneTransactions(const std::string& transactions);
std::vector<std::string> accountStatusTotalsRebuilt();

// The triggers that keep categoryMovement (every one, for a read to trust
// it; those on inserts, which are among the kept totals' insert triggers;
// those on deletions, which a bulk deletion of whole transactions may set
// aside); the statements that add, as those triggers add them, the
// categorised entries of live transactions among those `entries` selects (a
// condition on entry `e`), which keptTotalsOfNewEntries() holds; the text of
// those that take back the entries of the transactions of `transactions` (a
// select of their ids) before they go or are rewritten; and the statements
// that write the table again from the ledger. Each numbers the category,
// payee and transaction ids and the currencies it meets in keptIdNumber
// before it writes their numbers.
const std::vector<std::string_view>& categoryMovementTriggers();
const std::vector<std::string_view>& categoryMovementInsertTriggers();
const std::vector<std::string_view>& categoryMovementDeleteTriggers();
std::vector<std::string> categoryMovementsOfEntries(const std::string& entries);
std::string categoryMovementsOfGoneTransactions(const std::string& transactions);
std::vector<std::string> categoryMovementsRebuilt();

// The triggers that keep taxMonthTotal (every one, for a read to trust it;
// those on inserts, which are among the kept totals' insert triggers), the
// statement among keptTotalsOfNewEntries() that stands for those on
// inserts, and the statements that write it again from the ledger.
const std::vector<std::string_view>& taxMonthTotalTriggers();
const std::vector<std::string_view>& taxMonthTotalInsertTriggers();
std::string taxMonthTotalsOfNewEntries();
// The same for the entries `entries` (a condition on e).
std::string taxMonthTotalsOfEntries(const std::string& entries);
std::vector<std::string> taxMonthTotalsRebuilt();
// For rewriting the transactions of `transactions` (a select of their ids)
// with the triggers aside: statements that read the groups their entries
// count in, before anything changes; then a select that gives a row when
// taking those back at once may leave anything but what the triggers would;
// then statements that take them back; or one that forgets what the first
// read.
std::vector<std::string> taxMonthTotalsOfGoneTransactionsFirst(const std::string& transactions);
std::vector<std::string> taxMonthTotalsOfGoneTransactionsMade();
std::string taxMonthTotalsOfGoneTransactionsInDoubt();
std::vector<std::string> taxMonthTotalsOfGoneTransactions();
std::string taxMonthTotalsOfGoneTransactionsCleared();

}  // namespace coffer::kept_sql
