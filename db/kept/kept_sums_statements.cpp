// Sums of entries kept exact by triggers: the categorised entries of live
// transactions per category (budgetCategoryTotal), so a read of many months'
// activity reads the sums instead of every entry, and the account-side ones
// per account and day (accountDayTotal); and the transactions with documents
// with what the documents list reads of them (documentTransaction). Derived
// from the ledger alone: they are never synced, and a read that cannot trust
// them reads the entries.
#include <string>
#include <vector>

#include "db/kept/kept_statements.h"
#include "db/kept/stored_day.h"

namespace coffer::kept_sql {

namespace {

// Whether a row of (day, `key`, currency, amount), `key` being categoryId or
// accountId, is stored as every save stores it: a day as "YYYY-MM-DD" that
// is a date of years 1 to 9999 (date() alone gives back a 30 February as it
// is; a modifier makes it count the days), texts for the key and the
// currency, an integer amount whose negation is one too.
std::string storedForm(const char* key) {
  return storedDay("r.day") + " AND typeof(r." + key +
         ") = 'text' AND typeof(r.currency) = 'text' "
         "AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807";
}

// Adds (sign "1") or takes back (sign "-1") the rows of `rows`, a select of
// (day, categoryId, currency, amount) of categorised entries of live
// transactions. Each row in stored form counts in its month's group (kind
// 0) and its day's (kind 1), by category and currency text; any other is
// counted in the one group of kind 2, which leaves the sums untrusted. Each
// group holds its sum, the sum of its amounts' magnitudes and its rows: a
// sum that leaves the 64-bit range turns into a real, as does its magnitude,
// which then stays one for as long as the group lives.
std::string applyRows(const std::string& rows, const std::string& sign) {
  return "INSERT INTO budgetCategoryTotal "
         "(kind, currency, bucket, categoryId, total, magnitude, entries)\n"
         "SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE r.currency END,\n"
         "  CASE k.kind WHEN 0 THEN substr(r.day, 1, 7) WHEN 1 THEN r.day ELSE '' END,\n"
         "  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,\n"
         "  CASE k.kind WHEN 2 THEN 0 ELSE " +
         sign + " * r.amount END,\n  CASE k.kind WHEN 2 THEN 0 ELSE " + sign +
         " * abs(r.amount) END,\n  " + sign + "\nFROM (" + rows +
         ") AS r\n"
         "JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) AS k\n"
         "  ON (k.kind = 2) = NOT coalesce((" +
         storedForm("categoryId") +
         "), 0)\n"
         "WHERE 1\n"
         "ON CONFLICT (kind, currency, bucket, categoryId) DO UPDATE SET\n"
         "  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,\n"
         "  entries = entries + excluded.entries;\n";
}

// Adds (sign "1") or takes back (sign "-1") the rows of `rows`, a select of
// (day, accountId, currency, amount) of account-side entries of live
// transactions: each row in stored form counts in its group (kind 0) of
// account, currency and day texts, any other in the one group of kind 1.
// Sums behave as applyRows() says.
std::string applyAccountRows(const std::string& rows, const std::string& sign) {
  return "INSERT INTO accountDayTotal (kind, accountId, currency, day, total, magnitude, "
         "entries)\n"
         "SELECT k.kind, CASE k.kind WHEN 0 THEN r.accountId ELSE '' END,\n"
         "  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,\n"
         "  CASE k.kind WHEN 0 THEN r.day ELSE '' END,\n"
         "  CASE k.kind WHEN 0 THEN " +
         sign + " * r.amount ELSE 0 END,\n  CASE k.kind WHEN 0 THEN " + sign +
         " * abs(r.amount) ELSE 0 END,\n  " + sign + "\nFROM (" + rows +
         ") AS r\n"
         "JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k\n"
         "  ON (k.kind = 1) = NOT coalesce((" +
         storedForm("accountId") +
         "), 0)\n"
         "WHERE 1\n"
         "ON CONFLICT (kind, accountId, currency, day) DO UPDATE SET\n"
         "  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,\n"
         "  entries = entries + excluded.entries;\n";
}

// Whether a movement row `r` is in stored form, with a payee stored as text
// or none.
std::string movementForm() {
  return storedForm("categoryId") +
         " AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')";
}

// Adds (sign "1") or takes back (sign "-1") the rows of `rows`, a select of
// (day, transactionId, payeeId, categoryId, currency, amount) of categorised
// entries of live transactions: each row in stored form (and a payee stored
// as text or none) counts in its group (kind 0) of day, transaction and
// currency texts, which keeps the transaction's payee as stored; any other in
// the one group of kind 1. Sums behave as applyRows() says.
std::string applyMovementRows(const std::string& rows, const std::string& sign) {
  return "INSERT INTO payeeMovement\n"
         "  (kind, day, transactionId, currency, payeeId, total, magnitude, entries)\n"
         "SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,\n"
         "  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,\n"
         "  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,\n"
         "  CASE k.kind WHEN 0 THEN r.payeeId END,\n"
         "  CASE k.kind WHEN 0 THEN " +
         sign + " * r.amount ELSE 0 END,\n  CASE k.kind WHEN 0 THEN " + sign +
         " * abs(r.amount) ELSE 0 END,\n  " + sign + "\nFROM (" + rows +
         ") AS r\n"
         "JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k\n"
         "  ON (k.kind = 1) = NOT coalesce((" +
         movementForm() +
         "), 0)\n"
         "WHERE 1\n"
         "ON CONFLICT (kind, day, transactionId, currency) DO UPDATE SET\n"
         "  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,\n"
         "  entries = entries + excluded.entries;\n";
}

// Numbers, in keptIdNumber, each category, payee, transaction id and
// currency text of `rows` (a select of them among others) not numbered yet,
// each once.
std::string idsNumbered(const std::string& rows) {
  // No conflict to resolve: a trigger's own resolution gives way to that of
  // the statement it fires on.
  std::string texts;
  for (const char* column : {"categoryId", "payeeId", "transactionId", "currency"})
    texts += std::string(texts.empty() ? "SELECT " : "\n  UNION SELECT ") + column +
             " AS id FROM (" + rows + ") WHERE typeof(" + column + ") = 'text'";
  return "INSERT INTO keptIdNumber (id)\n"
         "SELECT u.id FROM (" +
         texts +
         ") AS u\n"
         "WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);\n";
}

// The first three bytes of the text `id` as a number, which orders ids as
// their texts do where the bytes differ.
std::string idLead(const std::string& id) {
  const std::string bytes = "hex(substr(CAST(" + id + " AS BLOB), 1, 3))";
  std::string lead;
  for (int digit = 1; digit <= 6; ++digit)
    lead += std::string(lead.empty() ? "" : " + ") + "(instr('0123456789ABCDEF', substr(" + bytes +
            ", " + std::to_string(digit) + ", 1)) - 1) * " + std::to_string(1 << (4 * (6 - digit)));
  return "(" + lead + ")";
}

// The number keptIdNumber gives the text `id`.
std::string idNumber(const std::string& id) {
  return "(SELECT number FROM keptIdNumber WHERE id = " + id + ")";
}

// Adds (sign "1") or takes back (sign "-1") the rows of `rows`, as
// applyMovementRows() does, in categoryMovement: each row in stored form
// counts in its group of day (as the number YYYYMMDD), transaction (its id's
// lead and number), currency number and category number, with its payee's
// number; the ids numbered by idsNumbered(rows) first.
std::string categoryMovementRowsUpserted(const std::string& rows, const std::string& sign) {
  return "INSERT INTO categoryMovement\n"
         "  (kind, day, lead, transactionNumber, currency, category, payee, total, magnitude,\n"
         "  entries)\n"
         "SELECT k.kind, CASE k.kind WHEN 0 THEN\n"
         "  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)\n"
         "  ELSE 0 END,\n"
         "  CASE k.kind WHEN 0 THEN " +
         idLead("r.transactionId") +
         " ELSE 0 END,\n"
         "  CASE k.kind WHEN 0 THEN " +
         idNumber("r.transactionId") +
         " ELSE 0 END,\n"
         "  CASE k.kind WHEN 0 THEN " +
         idNumber("r.currency") +
         " ELSE 0 END,\n"
         "  CASE k.kind WHEN 0 THEN " +
         idNumber("r.categoryId") +
         " ELSE 0 END,\n"
         "  CASE k.kind WHEN 0 THEN " +
         idNumber("r.payeeId") +
         " END,\n"
         "  CASE k.kind WHEN 0 THEN " +
         sign + " * r.amount ELSE 0 END,\n  CASE k.kind WHEN 0 THEN " + sign +
         " * abs(r.amount) ELSE 0 END,\n  " + sign + "\nFROM (" + rows +
         ") AS r\n"
         "JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k\n"
         "  ON (k.kind = 1) = NOT coalesce((" +
         movementForm() +
         "), 0)\n"
         "WHERE 1\n"
         "ON CONFLICT (kind, day, lead, transactionNumber, currency, category) DO UPDATE SET\n"
         "  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,\n"
         "  entries = entries + excluded.entries;\n";
}

std::string applyCategoryMovementRows(const std::string& rows, const std::string& sign) {
  return idsNumbered(rows) + categoryMovementRowsUpserted(rows, sign);
}

// The categorised entries `entries` selects (a condition on entry `e`) of
// live transactions, as movement rows in rowid order.
std::string categoryMovementRowsOf(const std::string& entries) {
  return "SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId,\n"
         "  e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount\n"
         "FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId\n"
         "WHERE " +
         entries + " AND t.deletedAt IS NULL AND e.categoryId IS NOT NULL ORDER BY e.rowid";
}

}  // namespace

const std::vector<std::string_view>& keptTotalsInsertTriggers() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all = {
        "payeeOutflow_transaction_ai",     "payeeOutflow_entry_ai",
        "accountSideTotal_entry_ai",       "budgetCategoryTotal_transactionInsert",
        "budgetCategoryTotal_entryInsert", "accountDayTotal_transactionInsert",
        "accountDayTotal_entryInsert",     "payeeMovement_transactionInsert",
        "payeeMovement_entryInsert"};
    const std::vector<std::string_view>& uncategorized = keptUncategorizedInsertTriggers();
    all.insert(all.end(), uncategorized.begin(), uncategorized.end());
    all.push_back(productLineTransactionInsertTrigger());
    all.push_back(productLineDayTransactionInsertTrigger());
    const std::vector<std::string_view>& uses = categoryUseInsertTriggers();
    all.insert(all.end(), uses.begin(), uses.end());
    const std::vector<std::string_view>& accountUses = accountUseInsertTriggers();
    all.insert(all.end(), accountUses.begin(), accountUses.end());
    const std::vector<std::string_view>& payeeUses = payeeUseInsertTriggers();
    all.insert(all.end(), payeeUses.begin(), payeeUses.end());
    const std::vector<std::string_view>& statuses = accountStatusInsertTriggers();
    all.insert(all.end(), statuses.begin(), statuses.end());
    const std::vector<std::string_view>& taxes = taxMonthTotalInsertTriggers();
    all.insert(all.end(), taxes.begin(), taxes.end());
    const std::vector<std::string_view>& movements = categoryMovementInsertTriggers();
    all.insert(all.end(), movements.begin(), movements.end());
    all.push_back("transactionFlow_entryInsert");
    return all;
  }();
  return names;
}

// Each adds what the insert triggers add for the entries after ?1, in the
// order they fired (rowid order), so an upsert whose sum leaves 64 bits
// turns into the same real. The outflows take their category once all the
// transaction's entries are in, as the last entry's trigger leaves it. The
// new entries of live transactions are read with their transaction once,
// into a temporary table in rowid order, which the statements after read
// in place of looking each transaction up again.
namespace {

// The statements below for the entries `entries` selects (a condition on
// entry `e`), of the transactions `ofTransactions` selects, with the
// payee uses of the transactions `withPayees` selects (a condition on
// transaction `t`: a transaction counts there without an entry too), and
// with the product lines' when `productLines`.
std::vector<std::string> keptTotalsOfEntries(const std::string& entries,
                                             const std::string& ofTransactions,
                                             const std::string& withPayees, bool productLines) {
  std::vector<std::string> all = {
      "CREATE TEMP TABLE IF NOT EXISTS keptNewEntries (\n"
      "  entryRowid INTEGER PRIMARY KEY, day, transactionId, payeeId, accountId, categoryId,\n"
      "  amountMinor, currency)",
      "DELETE FROM temp.keptNewEntries",
      "INSERT INTO temp.keptNewEntries\n"
      "SELECT e.rowid, t.date, t.id, t.payeeId, e.accountId, e.categoryId, e.amountMinor,\n"
      "  e.currency\n"
      "FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId\n"
      "WHERE " +
          entries + " AND t.deletedAt IS NULL ORDER BY e.rowid",
      "INSERT INTO payeeOutflow\n"
      "SELECT e.entryRowid, e.day, e.transactionId, e.payeeId, e.accountId, e.amountMinor,\n"
      "  e.currency,\n"
      "  (SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = e.transactionId\n"
      "   AND c.categoryId >= '')\n"
      "FROM temp.keptNewEntries AS e\n"
      "WHERE e.categoryId IS NULL AND e.amountMinor < 0 AND e.payeeId IS NOT NULL\n"
      "ORDER BY e.entryRowid",
      "INSERT INTO accountSideTotal (accountId, total, magnitude, odd)\n"
      "SELECT accountId, amountMinor,\n"
      "  CASE WHEN amountMinor > -9223372036854775807 THEN abs(amountMinor)\n"
      "  ELSE 9223372036854775807.0 END,\n"
      "  typeof(amountMinor) != 'integer'\n"
      "FROM entry AS e WHERE " +
          entries +
          " AND categoryId IS NULL ORDER BY rowid\n"
          "ON CONFLICT (accountId) DO UPDATE SET total = total + excluded.total,\n"
          "  magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd",
      applyRows("SELECT day, categoryId, currency, amountMinor AS amount\n"
                "FROM temp.keptNewEntries WHERE categoryId IS NOT NULL ORDER BY entryRowid",
                "1"),
      applyAccountRows("SELECT day, accountId, currency, amountMinor AS amount\n"
                       "FROM temp.keptNewEntries WHERE categoryId IS NULL ORDER BY entryRowid",
                       "1"),
      applyMovementRows("SELECT day, transactionId, payeeId, categoryId, currency,\n"
                        "  amountMinor AS amount\n"
                        "FROM temp.keptNewEntries WHERE categoryId IS NOT NULL ORDER BY entryRowid",
                        "1"),
      keptUncategorizedOfEntries(ofTransactions),
      categoryUsesOfNewEntries(),
      accountUsesOfNewEntries(),
      payeeUsesOfTransactions(withPayees),
      accountStatusesOfEntries(entries),
      taxMonthTotalsOfEntries(entries)};
  for (std::string& sql : categoryMovementsOfEntries(entries)) all.push_back(std::move(sql));
  for (std::string& sql : transactionFlowsOfTransactions(ofTransactions))
    all.push_back(std::move(sql));
  if (productLines) {
    const std::vector<std::string> lines = productLinesOfNewEntries();
    all.insert(all.end(), lines.begin(), lines.end());
    all.push_back(productLineDaysOfNewEntries());
  }
  all.push_back("DELETE FROM temp.keptNewEntries");
  return all;
}

}  // namespace

std::vector<std::string> keptTotalsOfNewEntries() {
  return keptTotalsOfEntries("e.rowid > ?1", "SELECT transactionId FROM entry WHERE rowid > ?1",
                             "t.rowid > ?3", true);
}

std::vector<std::string> keptTotalsOfRewrittenTransactions(const std::string& transactions) {
  return keptTotalsOfEntries(
      "e.rowid IN (SELECT rowid FROM entry WHERE transactionId IN (" + transactions + "))",
      transactions, "t.id IN (" + transactions + ")", false);
}

const std::vector<std::string_view>& keptTotalsDeleteTriggers() {
  static const std::vector<std::string_view> names = {"payeeOutflow_entry_ad",
                                                      "accountSideTotal_entry_ad",
                                                      "budgetCategoryTotal_entryDelete",
                                                      "accountDayTotal_entryDelete",
                                                      "payeeOutflow_transaction_ad",
                                                      "budgetCategoryTotal_transactionDelete",
                                                      "accountDayTotal_transactionDelete"};
  return names;
}

namespace {

// The entries that go, read once: each with whether its transaction is
// there and live, and that transaction's day; then the groups of the kept
// sums they count in, with their sums (as reals: read only once no sum can
// be inexact) and how many go from each.
constexpr const char* kGone = "temp.keptTotalsGone";
constexpr const char* kGoneCategories = "temp.keptTotalsGoneCategories";
constexpr const char* kGoneDays = "temp.keptTotalsGoneDays";

// The gone entries with live transactions: categorised ones when
// `categorised`, else the account-side ones.
std::string goneRows(bool categorised) {
  return std::string("SELECT day, ") + (categorised ? "categoryId" : "accountId") +
         ", currency, amount FROM " + kGone + " WHERE live AND categoryId IS " +
         (categorised ? "NOT NULL" : "NULL");
}

// 2^52: amounts whose sizes together stay below it sum exactly as reals.
constexpr const char* kExactBound = "4503599627370496";
// 2^61: a stored sum below it in size less such a sum stays in 64 bits.
constexpr const char* kSafeBound = "2305843009213693952";

// Whether kept row `k` may have its group's gone rows (`g`, `g.n` of them)
// taken at once with the outcome of taking them one by one: integer sums
// small enough and, where it counts them, as many entries as go at least
// (it would otherwise empty on the way).
std::string keptRowTakesGoneAtOnce(const std::string& k, bool counted) {
  const std::string bound(kSafeBound);
  std::string atOnce = "typeof(" + k + ".total) = 'integer' AND typeof(" + k +
                       ".magnitude) = 'integer' AND " + k + ".total BETWEEN -" + bound + " AND " +
                       bound + " AND " + k + ".magnitude BETWEEN -" + bound + " AND " + bound;
  if (counted) atOnce += " AND typeof(" + k + ".entries) = 'integer' AND " + k + ".entries >= g.n";
  return atOnce;
}

// Takes the groups of `groups` back from `table` keyed by `key`, as the
// upserts of applyRows() and applyAccountRows() one row at a time would.
std::string takeGroupsBack(const char* table, const char* key, const char* groups) {
  return std::string("INSERT INTO ") + table + " (" + key +
         ", total, magnitude, entries)\n"
         "SELECT " +
         key + ", -CAST(total AS INTEGER), -CAST(magnitude AS INTEGER), -n FROM " + groups +
         " WHERE 1\n"
         "ON CONFLICT (" +
         key +
         ") DO UPDATE SET\n"
         "  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,\n"
         "  entries = entries + excluded.entries";
}

}  // namespace

std::vector<std::string> keptTotalsOfGoneTransactionsRead(const std::string& transactions) {
  const std::string gone(kGone);
  return {
      "CREATE TEMP TABLE IF NOT EXISTS keptTotalsGone (entryRowid, live, day, accountId, "
      "categoryId, currency, amount)",
      "CREATE TEMP TABLE IF NOT EXISTS keptTotalsGoneCategories (kind, currency, bucket, "
      "categoryId, total, magnitude, n)",
      "CREATE TEMP TABLE IF NOT EXISTS keptTotalsGoneDays (kind, accountId, currency, day, "
      "total, magnitude, n)",
      keptTotalsOfGoneTransactionsCleared(),
      "INSERT INTO " + gone +
          " SELECT e.rowid, t.id IS NOT NULL AND t.deletedAt IS NULL, t.date, e.accountId, "
          "e.categoryId, e.currency, e.amountMinor FROM entry AS e LEFT JOIN "
          "ledgerTransaction AS t ON t.id = e.transactionId WHERE e.transactionId IN (" +
          transactions + ")"};
}

std::vector<std::string> keptTotalsOfGoneTransactionsGrouped() {
  return {// Grouped as applyRows() and applyAccountRows() key them, each row's
          // form judged once.
          "WITH r AS MATERIALIZED (SELECT day, categoryId, currency, amount, coalesce((" +
              storedForm("categoryId") + "), 0) AS sure FROM (" + goneRows(true) +
              ") AS r)\nINSERT INTO " + kGoneCategories +
              "\nSELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE r.currency END,\n"
              "  CASE k.kind WHEN 0 THEN substr(r.day, 1, 7) WHEN 1 THEN r.day ELSE '' END,\n"
              "  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,\n"
              "  total(CASE k.kind WHEN 2 THEN 0 ELSE r.amount END),\n"
              "  total(CASE WHEN k.kind = 2 THEN 0 WHEN r.amount < 0 THEN -1.0 * r.amount "
              "ELSE r.amount END), COUNT(*)\n"
              "FROM r JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) AS k\n"
              "  ON (k.kind = 2) = NOT r.sure\nGROUP BY 1, 2, 3, 4",
          "WITH r AS MATERIALIZED (SELECT day, accountId, currency, amount, coalesce((" +
              storedForm("accountId") + "), 0) AS sure FROM (" + goneRows(false) +
              ") AS r)\nINSERT INTO " + kGoneDays +
              "\nSELECT k.kind, CASE k.kind WHEN 0 THEN r.accountId ELSE '' END,\n"
              "  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,\n"
              "  CASE k.kind WHEN 0 THEN r.day ELSE '' END,\n"
              "  total(CASE k.kind WHEN 0 THEN r.amount ELSE 0 END),\n"
              "  total(CASE WHEN k.kind = 1 THEN 0 WHEN r.amount < 0 THEN -1.0 * r.amount "
              "ELSE r.amount END), COUNT(*)\n"
              "FROM r JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k\n"
              "  ON (k.kind = 1) = NOT r.sure\nGROUP BY 1, 2, 3, 4"};
}

std::vector<std::string> keptTotalsOfGoneTransactionsFirst(const std::string& transactions) {
  std::vector<std::string> all = keptTotalsOfGoneTransactionsRead(transactions);
  for (std::string& sql : keptTotalsOfGoneTransactionsGrouped()) all.push_back(std::move(sql));
  return all;
}

std::string keptTotalsOfGoneTransactionsInDoubt() {
  const std::string gone(kGone);
  // Every gone amount an integer, their sizes together below 2^52, every
  // account-side one's account a text.
  const std::string amounts =
      "SELECT 1 FROM (SELECT total(CASE WHEN amount < 0 THEN -1.0 * amount "
      "ELSE 1.0 * amount END) AS size, total(typeof(amount) <> 'integer' "
      "OR (categoryId IS NULL AND typeof(accountId) <> 'text')) AS odd FROM " +
      gone + ") WHERE size >= " + kExactBound + ".0 OR odd > 0";
  return amounts + "\nUNION ALL\nSELECT 1 FROM " + kGoneCategories +
         " AS g JOIN budgetCategoryTotal AS b ON b.kind = g.kind AND b.currency = g.currency "
         "AND b.bucket = g.bucket AND b.categoryId = g.categoryId WHERE NOT (" +
         keptRowTakesGoneAtOnce("b", true) + ")\nUNION ALL\nSELECT 1 FROM " + kGoneDays +
         " AS g JOIN accountDayTotal AS d ON d.kind = g.kind AND d.accountId = g.accountId "
         "AND d.currency = g.currency AND d.day = g.day WHERE NOT (" +
         keptRowTakesGoneAtOnce("d", true) +
         ")\nUNION ALL\n"
         "SELECT 1 FROM accountSideTotal AS a WHERE a.accountId IN (SELECT accountId FROM " +
         gone + " WHERE categoryId IS NULL) AND NOT (" + keptRowTakesGoneAtOnce("a", false) +
         ")\nLIMIT 1";
}

std::vector<std::string> keptTotalsOfGoneTransactions(const std::string& transactions) {
  const std::string gone(kGone);
  return {
      "DELETE FROM payeeOutflow WHERE entryRowid IN (SELECT entryRowid FROM " + gone + ")",
      "DELETE FROM payeeOutflow WHERE transactionId IN (" + transactions + ")",
      "UPDATE accountSideTotal SET total = accountSideTotal.total - g.total,\n"
      "  magnitude = accountSideTotal.magnitude - g.magnitude\n"
      "FROM (SELECT accountId, SUM(amount) AS total, SUM(abs(amount)) AS magnitude FROM " +
          gone +
          " WHERE categoryId IS NULL GROUP BY accountId) AS g\n"
          "WHERE accountSideTotal.accountId = g.accountId",
      takeGroupsBack("budgetCategoryTotal", "kind, currency, bucket, categoryId", kGoneCategories),
      takeGroupsBack("accountDayTotal", "kind, accountId, currency, day", kGoneDays),
      keptTotalsOfGoneTransactionsCleared()};
}

std::vector<std::string> keptMovementsOfGoneTransactionsMade() {
  return {
      "CREATE TEMP TABLE IF NOT EXISTS keptMovementsGone (day, transactionId, currency, n, "
      "sure)",
      "DELETE FROM temp.keptMovementsGone"};
}

std::vector<std::string> keptMovementsOfGoneTransactionsFirst(const std::string& transactions) {
  std::vector<std::string> all = keptMovementsOfGoneTransactionsMade();
  all.push_back(
      "INSERT INTO temp.keptMovementsGone\n"
      "SELECT day, transactionId, currency, COUNT(*), min(coalesce((" +
      movementForm() +
      "), 0))\n"
      "FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, "
      "e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount "
      "FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId "
      "WHERE e.transactionId IN (" +
      transactions +
      ") AND t.deletedAt IS NULL AND e.categoryId IS NOT NULL) AS r\n"
      "GROUP BY 1, 2, 3");
  return all;
}

std::string keptMovementsOfGoneTransactionsInDoubt() {
  return "SELECT 1 FROM temp.keptMovementsGone AS g LEFT JOIN payeeMovement AS m\n"
         "  ON m.kind = 0 AND m.day = g.day AND m.transactionId = g.transactionId\n"
         "  AND m.currency = g.currency\n"
         "WHERE NOT g.sure OR m.entries IS NULL OR typeof(m.entries) <> 'integer'\n"
         "  OR m.entries <> g.n\n"
         "LIMIT 1";
}

std::vector<std::string> keptMovementsOfGoneTransactions() {
  return {
      "DELETE FROM payeeMovement WHERE kind = 0 AND (day, transactionId, currency) IN\n"
      "  (SELECT day, transactionId, currency FROM temp.keptMovementsGone)",
      "DELETE FROM temp.keptMovementsGone"};
}

std::string keptTotalsOfGoneTransactionsCleared() {
  return std::string("DELETE FROM ") + kGone + "; DELETE FROM " + kGoneCategories +
         "; DELETE FROM " + kGoneDays;
}

namespace {

constexpr const char* kCategorisedOfLive =
    "SELECT t.date AS day, e.categoryId AS categoryId, e.currency AS currency, "
    "e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e "
    "ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL";
constexpr const char* kAccountSideOfLive =
    "SELECT t.date AS day, e.accountId AS accountId, e.currency AS currency, "
    "e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e "
    "ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NULL";
constexpr const char* kMovementsOfLive =
    "SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, "
    "e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount "
    "FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id "
    "WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL";

// A kept table written from `classified`, a select of its key columns
// `keys`, `extra` columns and each row's amount (0 in a doubt group) in the
// order the rows come, through a temporary table of its own.
struct GroupsFill {
  std::string table, keys, extra, classified;
  // The temporary table's name, when not the one of the table's first form.
  std::string scratchName = {};
  std::string scratch() const { return scratchName.empty() ? "keptFill_" + table : scratchName; }
};

// The temporary table, made once for the connection and empty between
// writes: one made in a transaction would make each later ROLLBACK TO in it
// read the whole schema again (the kept-totals check rolls back each table).
std::string fillTableMade(const GroupsFill& fill) {
  return "CREATE TEMP TABLE IF NOT EXISTS " + fill.scratch() + " AS SELECT * FROM (" +
         fill.classified + ") LIMIT 0";
}

// Writes the table: each group whose amounts' sizes stay below 2^53 at once
// (the real sums of such integers are exact), the others row by row as the
// triggers add them, so a sum that leaves 64 bits turns into the same real.
std::vector<std::string> groupsFilled(const GroupsFill& fill) {
  const std::string& keys = fill.keys;
  const std::string columns = keys + (fill.extra.empty() ? "" : ", " + fill.extra);
  const std::string scratch = "temp." + fill.scratch();
  return {"DELETE FROM " + fill.table,
          fillTableMade(fill),
          "DELETE FROM " + scratch,
          "INSERT INTO " + scratch + " " + fill.classified,
          "INSERT INTO " + fill.table + " (" + columns +
              ", total, magnitude, entries)\n"
              "SELECT " +
              columns +
              ", CAST(total(amount) AS INTEGER), CAST(total(abs(amount)) AS INTEGER), COUNT(*)\n"
              "FROM " +
              scratch + " GROUP BY " + keys + " HAVING total(abs(amount)) < 9007199254740992.0",
          "INSERT INTO " + fill.table + " (" + columns +
              ", total, magnitude, entries)\n"
              "SELECT " +
              columns + ", amount, abs(amount), 1 FROM " + scratch + " WHERE (" + keys +
              ") IN (\n"
              "  SELECT " +
              keys + " FROM " + scratch + " GROUP BY " + keys +
              " HAVING total(abs(amount)) >= 9007199254740992.0)\n"
              "ORDER BY rowid\n"
              "ON CONFLICT (" +
              keys +
              ") DO UPDATE SET total = total + excluded.total,\n"
              "  magnitude = magnitude + excluded.magnitude, entries = entries + excluded.entries",
          "DELETE FROM " + scratch};
}

// The rows of applyRows() over every categorised entry of a live transaction.
GroupsFill budgetCategoryTotalsFill() {
  return {"budgetCategoryTotal", "kind, currency, bucket, categoryId", "",
          "SELECT k.kind AS kind, CASE k.kind WHEN 2 THEN '' ELSE r.currency END AS currency,\n"
          "  CASE k.kind WHEN 0 THEN substr(r.day, 1, 7) WHEN 1 THEN r.day ELSE '' END AS bucket,\n"
          "  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END AS categoryId,\n"
          "  CASE k.kind WHEN 2 THEN 0 ELSE r.amount END AS amount\nFROM (" +
              std::string(kCategorisedOfLive) +
              ") AS r\n"
              "JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) AS k\n"
              "  ON (k.kind = 2) = NOT coalesce((" +
              storedForm("categoryId") + "), 0)"};
}

// The rows of applyAccountRows() over every account-side entry of a live
// transaction.
GroupsFill accountDayTotalsFill() {
  return {"accountDayTotal", "kind, accountId, currency, day", "",
          "SELECT k.kind AS kind, CASE k.kind WHEN 0 THEN r.accountId ELSE '' END AS accountId,\n"
          "  CASE k.kind WHEN 0 THEN r.currency ELSE '' END AS currency,\n"
          "  CASE k.kind WHEN 0 THEN r.day ELSE '' END AS day,\n"
          "  CASE k.kind WHEN 0 THEN r.amount ELSE 0 END AS amount\nFROM (" +
              std::string(kAccountSideOfLive) +
              ") AS r\n"
              "JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k\n"
              "  ON (k.kind = 1) = NOT coalesce((" +
              storedForm("accountId") + "), 0)"};
}

// The rows of applyMovementRows() over every categorised entry of a live
// transaction; a group's rows are one transaction's, which has one payee.
GroupsFill payeeMovementsFill() {
  return {"payeeMovement", "kind, day, transactionId, currency", "payeeId",
          "SELECT k.kind AS kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END AS day,\n"
          "  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END AS transactionId,\n"
          "  CASE k.kind WHEN 0 THEN r.currency ELSE '' END AS currency,\n"
          "  CASE k.kind WHEN 0 THEN r.payeeId END AS payeeId,\n"
          "  CASE k.kind WHEN 0 THEN r.amount ELSE 0 END AS amount\nFROM (" +
              std::string(kMovementsOfLive) +
              ") AS r\n"
              "JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k\n"
              "  ON (k.kind = 1) = NOT coalesce((" +
              movementForm() + "), 0)"};
}

// The rows of applyCategoryMovementRows() over every categorised entry of a
// live transaction, whose ids idsNumbered() numbers first.
GroupsFill categoryMovementsFill() {
  return {"categoryMovement", "kind, day, lead, transactionNumber, currency, category", "payee",
          "SELECT k.kind AS kind, CASE k.kind WHEN 0 THEN\n"
          "  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)\n"
          "  ELSE 0 END AS day,\n"
          "  CASE k.kind WHEN 0 THEN " +
              idLead("r.transactionId") +
              " ELSE 0 END AS lead,\n"
              "  CASE k.kind WHEN 0 THEN " +
              idNumber("r.transactionId") +
              " ELSE 0 END AS transactionNumber,\n"
              "  CASE k.kind WHEN 0 THEN " +
              idNumber("r.currency") +
              " ELSE 0 END AS currency,\n"
              "  CASE k.kind WHEN 0 THEN " +
              idNumber("r.categoryId") +
              " ELSE 0 END AS category,\n"
              "  CASE k.kind WHEN 0 THEN " +
              idNumber("r.payeeId") +
              " END AS payee,\n"
              "  CASE k.kind WHEN 0 THEN r.amount ELSE 0 END AS amount\nFROM (" +
              std::string(kMovementsOfLive) +
              ") AS r\n"
              "JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k\n"
              "  ON (k.kind = 1) = NOT coalesce((" +
              movementForm() + "), 0)",
          "keptFill_categoryMovementOrdered"};
}

}  // namespace

std::vector<std::string> budgetCategoryTotalsRebuilt() {
  return groupsFilled(budgetCategoryTotalsFill());
}

std::vector<std::string> accountDayTotalsRebuilt() { return groupsFilled(accountDayTotalsFill()); }

std::vector<std::string> payeeMovementsRebuilt() { return groupsFilled(payeeMovementsFill()); }

std::vector<std::string> keptFillTablesMade() {
  return {fillTableMade(budgetCategoryTotalsFill()), fillTableMade(accountDayTotalsFill()),
          fillTableMade(payeeMovementsFill()), fillTableMade(categoryMovementsFill())};
}

std::vector<std::string> categoryMovementsRebuilt() {
  std::vector<std::string> all = {idsNumbered(kMovementsOfLive)};
  for (std::string& sql : groupsFilled(categoryMovementsFill())) all.push_back(std::move(sql));
  return all;
}

const std::vector<std::string_view>& categoryMovementTriggers() {
  static const std::vector<std::string_view> names = {
      "categoryMovement_emptied",           "categoryMovement_entryInsert",
      "categoryMovement_entryDelete",       "categoryMovement_entryUpdate",
      "categoryMovement_transactionInsert", "categoryMovement_transactionDelete",
      "categoryMovement_transactionUpdate"};
  return names;
}

const std::vector<std::string_view>& categoryMovementInsertTriggers() {
  static const std::vector<std::string_view> names = {"categoryMovement_transactionInsert",
                                                      "categoryMovement_entryInsert"};
  return names;
}

const std::vector<std::string_view>& categoryMovementDeleteTriggers() {
  static const std::vector<std::string_view> names = {"categoryMovement_entryDelete",
                                                      "categoryMovement_transactionDelete"};
  return names;
}

std::vector<std::string> categoryMovementsOfEntries(const std::string& entries) {
  const std::string rows = categoryMovementRowsOf(entries);
  return {idsNumbered(rows), categoryMovementRowsUpserted(rows, "1")};
}

std::string categoryMovementsOfGoneTransactions(const std::string& transactions) {
  return applyCategoryMovementRows(
      categoryMovementRowsOf("e.transactionId IN (" + transactions + ")"), "-1");
}

namespace {

// Whether the transaction of id `id` has a document, or a kept row.
std::string documentBearing(const std::string& id) {
  return "(EXISTS (SELECT 1 FROM transactionAttachment WHERE transactionId = " + id +
         " AND kind = 'document') OR EXISTS (SELECT 1 FROM documentTransaction WHERE "
         "transactionId = " +
         id + "))";
}

}  // namespace

std::string documentBearingTransaction(const std::string& id) { return documentBearing(id); }

// Every row keptDocumentTransaction() writes, at once: a transaction's
// entries found by a join, none counting as no entry.
std::vector<std::string> documentTransactionsRebuilt() {
  return {
      "DELETE FROM documentTransaction",
      "INSERT INTO documentTransaction\n"
      "  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)\n"
      "SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,\n"
      "  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure\n"
      "FROM ledgerTransaction AS t JOIN (\n"
      "  SELECT d.transactionId AS id, COUNT(DISTINCT e.currency) AS currencies,\n"
      "    MIN(e.currency) AS currency, total(e.amountMinor) AS total,\n"
      "    COUNT(e.rowid) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = "
      "'text')\n"
      "      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor\n"
      "        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure\n"
      "  FROM (SELECT DISTINCT transactionId FROM transactionAttachment WHERE kind = 'document')\n"
      "    AS d\n"
      "  LEFT JOIN entry AS e ON e.transactionId = d.transactionId AND e.categoryId IS NOT NULL\n"
      "  GROUP BY d.transactionId) AS s ON t.id = s.id"};
}

}  // namespace coffer::kept_sql
