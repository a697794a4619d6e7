#include "db/kept/kept_totals.h"

#include <functional>
#include <string>
#include <vector>

#include "db/access/bulk_page_cache.h"
#include "db/kept/kept_statements.h"

namespace coffer {

namespace {

// An outflow is copied with its transaction's day, payee and least category.
std::vector<std::string> payeeOutflowsRebuilt() {
  return {"DELETE FROM payeeOutflow",
          "INSERT INTO payeeOutflow\n"
          "SELECT e.rowid, t.date, t.id, t.payeeId, e.accountId, e.amountMinor, e.currency,\n"
          "  (SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = t.id\n"
          "   AND c.categoryId >= '')\n"
          "FROM ledgerTransaction t JOIN entry e ON e.transactionId = t.id\n"
          "WHERE e.categoryId IS NULL AND e.amountMinor < 0 AND t.payeeId IS NOT NULL\n"
          "  AND t.deletedAt IS NULL ORDER BY e.rowid"};
}

// Every account-side entry added in rowid order, as its insert trigger adds
// it, so a sum that leaves 64 bits turns into the same real.
std::vector<std::string> accountSideTotalsRebuilt() {
  return {"DELETE FROM accountSideTotal",
          "INSERT INTO accountSideTotal (accountId, total, magnitude, odd)\n"
          "SELECT accountId, amountMinor,\n"
          "  CASE WHEN amountMinor > -9223372036854775807 THEN abs(amountMinor)\n"
          "  ELSE 9223372036854775807.0 END,\n"
          "  typeof(amountMinor) != 'integer'\n"
          "FROM entry WHERE categoryId IS NULL ORDER BY rowid\n"
          "ON CONFLICT (accountId) DO UPDATE SET total = total + excluded.total,\n"
          "  magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd"};
}

// The tables that keep sums as the rows come (total and magnitude): a sum
// that leaves 64 bits turns into a real, and its magnitude stays one as long
// as the row lives, so a real's value depends on the order the rows came
// and went. No read trusts a row whose magnitude is a real: where either
// side's is one, the two sums are not compared.
struct KeptTable {
  std::string_view name;
  // The primary key's columns, which order the rows.
  std::vector<std::string_view> key;
  bool runningSums;
  // A stored row that stands for none (a condition over its columns), or
  // empty.
  std::string_view empty;
  std::function<std::vector<std::string>()> rebuilt;
  // Run before a check: what the table holds pending that a read settles.
  std::function<std::vector<std::string>()> settled;
};

const std::vector<KeptTable>& keptTableList() {
  static const std::vector<KeptTable> tables = {
      {"payeeOutflow", {"entryRowid"}, false, "", payeeOutflowsRebuilt, {}},
      // An account whose entries all went keeps a row of nothing.
      {"accountSideTotal",
       {"accountId"},
       true,
       "quote(total) = '0' AND quote(magnitude) = '0' AND quote(odd) = '0'",
       accountSideTotalsRebuilt,
       {}},
      {"budgetCategoryTotal",
       {"kind", "currency", "bucket", "categoryId"},
       true,
       "",
       kept_sql::budgetCategoryTotalsRebuilt,
       {}},
      {"accountDayTotal",
       {"kind", "accountId", "currency", "day"},
       true,
       "",
       kept_sql::accountDayTotalsRebuilt,
       {}},
      {"documentTransaction",
       {"transactionId"},
       false,
       "",
       kept_sql::documentTransactionsRebuilt,
       {}},
      {"payeeMovement",
       {"kind", "day", "transactionId", "currency"},
       true,
       "",
       kept_sql::payeeMovementsRebuilt,
       {}},
      {"uncategorizedTransaction",
       {"transactionId"},
       false,
       "",
       kept_sql::uncategorizedTransactionsRebuilt,
       {}},
      {"productLineTotal",
       {"kind", "key", "currency", "unit"},
       false,
       "",
       kept_sql::productLineTotalsRebuilt,
       kept_sql::productLineEndsSettled},
      {"productLineDay",
       {"day", "transactionId", "id"},
       false,
       "",
       kept_sql::productLineDaysRebuilt,
       {}},
  };
  return tables;
}

bool tableStored(Connection& db, std::string_view name) {
  return db.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1")
      .bindAll(name)
      .step();
}

std::vector<std::string> columnsOf(Connection& db, std::string_view table) {
  std::vector<std::string> columns;
  Statement info = db.prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
  info.bind(1, table);
  while (info.step()) columns.push_back(info.text(0));
  return columns;
}

// The quoted values of `columns` of `row` joined by ", ", as one text.
std::string quotedJoined(const std::vector<std::string>& columns, const std::string& row) {
  std::string sql;
  for (const std::string& column : columns)
    sql +=
        (sql.empty() ? "" : " || ', ' || ") + std::string("quote(") + row + ".\"" + column + "\")";
  return sql;
}

std::vector<std::string> keyColumns(const KeptTable& table) {
  return {table.key.begin(), table.key.end()};
}

void runAll(Connection& db, const std::vector<std::string>& statements) {
  for (const std::string& sql : statements) db.exec(sql);
}

constexpr const char* kStoredCopy = "temp.keptTotalsStored";

// With the stored rows copied to kStoredCopy and the table written again:
// the first row by key where the two differ, each value compared with its
// type.
std::optional<KeptTotalsDifference> firstDifference(Connection& db, const KeptTable& table) {
  const std::string name = "\"" + std::string(table.name) + "\"";
  const std::vector<std::string> keys = keyColumns(table);
  const std::vector<std::string> columns = columnsOf(db, table.name);
  std::string sameKey, order;
  for (const std::string& column : keys) {
    sameKey += (sameKey.empty() ? "" : " AND ") + std::string("s.\"") + column + "\" = r.\"" +
               column + "\"";
    order += (order.empty() ? "\"" : ", \"") + column + "\"";
  }
  std::string differs;
  for (const std::string& column : columns) {
    if (table.runningSums && (column == "total" || column == "magnitude")) continue;
    differs += (differs.empty() ? "" : " OR ") + std::string("quote(s.\"") + column +
               "\") IS NOT quote(r.\"" + column + "\")";
  }
  if (table.runningSums)
    differs +=
        " OR (typeof(s.magnitude) <> 'real' AND typeof(r.magnitude) <> 'real' AND "
        "(quote(s.total) IS NOT quote(r.total) OR quote(s.magnitude) IS NOT quote(r.magnitude)))";
  const std::string first = "\"" + keys.front() + "\"";
  // The stored rows that differ or should not be, then the rows missing.
  std::string keyOf = "SELECT " + quotedJoined(keys, "s") + " AS k";
  for (const std::string& column : keys) keyOf += ", s.\"" + column + "\"";
  std::string keyOfMissing = "SELECT " + quotedJoined(keys, "r") + " AS k";
  for (const std::string& column : keys) keyOfMissing += ", r.\"" + column + "\"";
  Statement differing = db.prepare(
      "SELECT k FROM (" + keyOf + " FROM " + kStoredCopy + " AS s LEFT JOIN " + name + " AS r ON " +
      sameKey + " WHERE r." + first + " IS NULL OR " + differs + "\nUNION ALL\n" + keyOfMissing +
      " FROM " + name + " AS r LEFT JOIN " + kStoredCopy + " AS s ON " + sameKey + " WHERE s." +
      first + " IS NULL)\nORDER BY " + order + " LIMIT 1");
  if (!differing.step()) return std::nullopt;
  KeptTotalsDifference difference{std::string(table.name), differing.text(0), std::nullopt,
                                  std::nullopt};
  auto rowOf = [&](const std::string& from) -> std::optional<std::string> {
    Statement find = db.prepare("SELECT " + quotedJoined(columns, "t") + " FROM " + from +
                                " AS t WHERE " + quotedJoined(keys, "t") + " = ?1 LIMIT 1");
    find.bind(1, difference.key);
    if (!find.step()) return std::nullopt;
    return find.text(0);
  };
  difference.kept = rowOf(kStoredCopy);
  difference.expected = rowOf(name);
  return difference;
}

std::optional<KeptTotalsDifference> checkTable(Connection& db, const KeptTable& table) {
  if (!tableStored(db, table.name)) return std::nullopt;
  const std::string name(table.name);
  return withSavepoint(db, "keptTotalsCheck", [&](Connection& c) {
    if (table.settled) runAll(c, table.settled());
    c.exec(std::string("DROP TABLE IF EXISTS ") + kStoredCopy);
    c.exec(std::string("CREATE TEMP TABLE keptTotalsStored AS SELECT * FROM \"") + name + "\"" +
           (table.empty.empty() ? "" : " WHERE NOT (" + std::string(table.empty) + ")"));
    // Found by key from the table's side as the table's rows are from its.
    std::string keys;
    for (std::string_view column : table.key)
      keys += (keys.empty() ? "\"" : ", \"") + std::string(column) + "\"";
    c.exec("CREATE INDEX temp.keptTotalsStoredKey ON keptTotalsStored (" + keys + ")");
    runAll(c, table.rebuilt());
    if (!table.empty.empty())
      c.exec("DELETE FROM \"" + name + "\" WHERE " + std::string(table.empty));
    std::optional<KeptTotalsDifference> difference = firstDifference(c, table);
    // Leaves the stored rows as they were.
    c.exec("ROLLBACK TO keptTotalsCheck");
    c.exec(std::string("DROP TABLE IF EXISTS ") + kStoredCopy);
    return difference;
  });
}

}  // namespace

const std::vector<std::string_view>& keptTables() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const KeptTable& table : keptTableList()) all.push_back(table.name);
    return all;
  }();
  return names;
}

const std::vector<std::string_view>& keptTableMigrations() {
  static const std::vector<std::string_view> identifiers = {"v048_payeeOutflows",
                                                            "v049_accountSideTotals",
                                                            "v051_budgetCategoryTotals",
                                                            "v053_accountDayTotals",
                                                            "v054_documentTransactions",
                                                            "v055_payeeMovements",
                                                            "v056_uncategorizedTransactions",
                                                            "v058_productLineTotals",
                                                            "v060_productLineDays"};
  return identifiers;
}

std::optional<KeptTotalsDifference> checkKeptTotals(Connection& db) {
  // Each table is written again whole: its pages stay in the cache.
  const BulkPageCache cache(db, 0);
  for (const KeptTable& table : keptTableList())
    if (std::optional<KeptTotalsDifference> difference = checkTable(db, table)) return difference;
  return std::nullopt;
}

std::optional<KeptTotalsDifference> checkKeptTable(Connection& db, std::string_view name) {
  const BulkPageCache cache(db, 0);
  for (const KeptTable& table : keptTableList())
    if (table.name == name) return checkTable(db, table);
  return std::nullopt;
}

void rebuildKeptTotals(Connection& db) {
  const BulkPageCache cache(db, 0);
  withSavepoint(db, "keptTotalsRebuild", [](Connection& c) {
    for (const KeptTable& table : keptTableList())
      if (tableStored(c, table.name)) runAll(c, table.rebuilt());
  });
}

void rebuildKeptTable(Connection& db, std::string_view name) {
  const BulkPageCache cache(db, 0);
  for (const KeptTable& table : keptTableList())
    if (table.name == name && tableStored(db, name))
      withSavepoint(db, "keptTotalsRebuild", [&](Connection& c) { runAll(c, table.rebuilt()); });
}

std::optional<KeptTotalsDifference> repairKeptTotals(Connection& db) {
  return withSavepoint(db, "keptTotalsRepair", [](Connection& c) {
    std::optional<KeptTotalsDifference> difference = checkKeptTotals(c);
    if (difference) rebuildKeptTotals(c);
    return difference;
  });
}

std::string describe(const KeptTotalsDifference& difference) {
  return difference.table + " (" + difference.key + "): kept " +
         difference.kept.value_or("no row") + ", the ledger gives " +
         difference.expected.value_or("no row");
}

}  // namespace coffer
