#include "db/kept/kept_totals.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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
          "  AND t.deletedAt IS NULL"};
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

// The sums of the tables that keep them as the rows come: one that leaves
// 64 bits turns into a real, whose value depends on the order the rows were
// added and which no read trusts, so a real there compares by its type.
const std::vector<std::string> kRunningSums = {"total", "magnitude"};

struct KeptTable {
  std::string_view name;
  // The primary key's columns, which order the rows.
  std::vector<std::string_view> key;
  bool runningSums;
  std::function<std::vector<std::string>()> rebuilt;
  // Run before a check: what the table holds pending that a read settles.
  std::function<std::vector<std::string>()> settled;
};

const std::vector<KeptTable>& keptTableList() {
  static const std::vector<KeptTable> tables = {
      {"payeeOutflow", {"entryRowid"}, false, payeeOutflowsRebuilt, {}},
      {"accountSideTotal", {"accountId"}, true, accountSideTotalsRebuilt, {}},
      {"budgetCategoryTotal",
       {"kind", "currency", "bucket", "categoryId"},
       true,
       kept_sql::budgetCategoryTotalsRebuilt,
       {}},
      {"accountDayTotal",
       {"kind", "accountId", "currency", "day"},
       true,
       kept_sql::accountDayTotalsRebuilt,
       {}},
      {"documentTransaction", {"transactionId"}, false, kept_sql::documentTransactionsRebuilt, {}},
      {"payeeMovement",
       {"kind", "day", "transactionId", "currency"},
       true,
       kept_sql::payeeMovementsRebuilt,
       {}},
      {"uncategorizedTransaction",
       {"transactionId"},
       false,
       kept_sql::uncategorizedTransactionsRebuilt,
       {}},
      {"productLineTotal",
       {"kind", "key", "currency", "unit"},
       false,
       kept_sql::productLineTotalsRebuilt,
       kept_sql::productLineEndsSettled},
      {"productLineDay",
       {"day", "transactionId", "id"},
       false,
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

// The quoted values of `columns` joined by ", ", as one text; a real in
// one of `loose` as "real" alone.
std::string quotedJoined(const std::vector<std::string>& columns,
                         const std::vector<std::string>& loose = {}) {
  std::string sql;
  for (const std::string& column : columns) {
    const std::string value = "\"" + column + "\"";
    const bool isLoose = std::find(loose.begin(), loose.end(), column) != loose.end();
    sql += (sql.empty() ? "" : " || ', ' || ") +
           (isLoose
                ? "CASE typeof(" + value + ") WHEN 'real' THEN 'real' ELSE quote(" + value + ") END"
                : "quote(" + value + ")");
  }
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
// the first row by key where the two differ.
std::optional<KeptTotalsDifference> firstDifference(Connection& db, const KeptTable& table) {
  const std::string name(table.name);
  const std::vector<std::string> keys = keyColumns(table);
  const std::string key = quotedJoined(keys);
  const std::string row = quotedJoined(
      columnsOf(db, table.name), table.runningSums ? kRunningSums : std::vector<std::string>{});
  std::string order;
  for (const std::string& column : keys) order += (order.empty() ? "\"" : ", \"") + column + "\"";
  // Each side's rows the other lacks, the least key first.
  const std::string rows = "SELECT " + key + " AS k, " + row + " AS r, * FROM ";
  Statement differing = db.prepare("SELECT k FROM (SELECT * FROM (" + rows + kStoredCopy +
                                   ") WHERE r NOT IN (SELECT " + row + " FROM \"" + name +
                                   "\")\nUNION ALL\nSELECT * FROM (" + rows + "\"" + name +
                                   "\") WHERE r NOT IN (SELECT " + row + " FROM " + kStoredCopy +
                                   "))\nORDER BY " + order + " LIMIT 1");
  if (!differing.step()) return std::nullopt;
  KeptTotalsDifference difference{name, differing.text(0), std::nullopt, std::nullopt};
  auto rowOf = [&](const std::string& from) -> std::optional<std::string> {
    Statement find =
        db.prepare("SELECT " + row + " FROM " + from + " WHERE " + key + " = ?1 LIMIT 1");
    find.bind(1, difference.key);
    if (!find.step()) return std::nullopt;
    return find.text(0);
  };
  difference.kept = rowOf(kStoredCopy);
  difference.expected = rowOf("\"" + name + "\"");
  return difference;
}

std::optional<KeptTotalsDifference> checkTable(Connection& db, const KeptTable& table) {
  if (!tableStored(db, table.name)) return std::nullopt;
  const std::string name(table.name);
  return withSavepoint(db, "keptTotalsCheck", [&](Connection& c) {
    if (table.settled) runAll(c, table.settled());
    c.exec(std::string("DROP TABLE IF EXISTS ") + kStoredCopy);
    c.exec(std::string("CREATE TEMP TABLE keptTotalsStored AS SELECT * FROM \"") + name + "\"");
    runAll(c, table.rebuilt());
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

std::optional<KeptTotalsDifference> checkKeptTotals(Connection& db) {
  for (const KeptTable& table : keptTableList())
    if (std::optional<KeptTotalsDifference> difference = checkTable(db, table)) return difference;
  return std::nullopt;
}

void rebuildKeptTotals(Connection& db) {
  withSavepoint(db, "keptTotalsRebuild", [](Connection& c) {
    for (const KeptTable& table : keptTableList())
      if (tableStored(c, table.name)) runAll(c, table.rebuilt());
  });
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
