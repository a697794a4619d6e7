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
      {"productLinePrice",
       {"day", "lead", "line"},
       false,
       "",
       kept_sql::productLinePricesRebuilt,
       {}},
      {"categoryUseDay", {"categoryId", "day"}, false, "", kept_sql::categoryUseDaysRebuilt, {}},
      {"categoryUse", {"categoryId"}, false, "", kept_sql::categoryUsesRebuilt, {}},
      {"taxMonthTotal",
       {"kind", "month", "categoryId", "currency", "vat"},
       true,
       "",
       kept_sql::taxMonthTotalsRebuilt,
       {}},
      {"accountUseDay", {"accountId", "day"}, false, "", kept_sql::accountUseDaysRebuilt, {}},
      {"accountUse", {"accountId"}, false, "", kept_sql::accountUsesRebuilt, {}},
      {"payeeUseDay", {"payeeId", "day"}, false, "", kept_sql::payeeUseDaysRebuilt, {}},
      {"payeeUse", {"payeeId"}, false, "", kept_sql::payeeUsesRebuilt, {}},
      // A kind whose entries all left keeps a row of nothing.
      {"accountStatusTotal",
       {"kind", "accountId"},
       true,
       "quote(total) = '0' AND quote(magnitude) = '0' AND quote(odd) = '0'",
       kept_sql::accountStatusTotalsRebuilt,
       {}},
      {"categoryMovement",
       {"kind", "day", "lead", "transactionNumber", "currency", "category"},
       true,
       "",
       kept_sql::categoryMovementsRebuilt,
       {}},
      {"transactionFlow", {"transactionId"}, false, "", kept_sql::transactionFlowsRebuilt, {}},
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

// With the stored rows copied to `copy` and the table written again:
// the first row by key where the two differ, each value compared with its
// type.
std::optional<KeptTotalsDifference> firstDifference(Connection& db, const KeptTable& table,
                                                    const std::string& copy) {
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
      "SELECT k FROM (" + keyOf + " FROM " + copy + " AS s LEFT JOIN " + name + " AS r ON " +
      sameKey + " WHERE r." + first + " IS NULL OR " + differs + "\nUNION ALL\n" + keyOfMissing +
      " FROM " + name + " AS r LEFT JOIN " + copy + " AS s ON " + sameKey + " WHERE s." + first +
      " IS NULL)\nORDER BY " + order + " LIMIT 1");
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
  difference.kept = rowOf(copy);
  difference.expected = rowOf(name);
  return difference;
}

// The table the stored rows of `table` are copied to during a check: made
// once for the connection (again when the table's columns changed) and empty
// between checks. A table made or dropped in the check's transaction would
// make each ROLLBACK TO after it read the whole schema again.
std::string storedCopyOf(Connection& db, const KeptTable& table,
                         const std::vector<std::string>& columns) {
  const std::string copy = "keptTotalsStored_" + std::string(table.name);
  std::vector<std::string> made;
  Statement info = db.prepare("SELECT name FROM pragma_table_info(?1, 'temp') ORDER BY cid");
  info.bind(1, copy);
  while (info.step()) made.push_back(info.text(0));
  if (made != columns) {
    db.exec("DROP TABLE IF EXISTS temp.\"" + copy + "\"");
    db.exec("CREATE TEMP TABLE \"" + copy + "\" AS SELECT * FROM \"" + std::string(table.name) +
            "\" WHERE 0");
    // Found by key from the table's side as the table's rows are from its.
    std::string keys;
    for (std::string_view column : table.key)
      keys += (keys.empty() ? "\"" : ", \"") + std::string(column) + "\"";
    db.exec("CREATE INDEX temp.\"" + copy + "Key\" ON \"" + copy + "\" (" + keys + ")");
  }
  return "temp.\"" + copy + "\"";
}

// Checks `tables` in one savepoint: their stored rows copied, each written
// again, the first difference in their order found, and everything rolled
// back (one roll back: the first check on a connection makes the copies,
// after which each roll back reads the whole schema again).
std::optional<KeptTotalsDifference> checkTables(Connection& db,
                                                const std::vector<const KeptTable*>& tables) {
  runAll(db, kept_sql::keptFillTablesMade());
  std::vector<std::pair<const KeptTable*, std::string>> checked;
  for (const KeptTable* table : tables)
    if (tableStored(db, table->name))
      checked.emplace_back(table, storedCopyOf(db, *table, columnsOf(db, table->name)));
  if (checked.empty()) return std::nullopt;
  return withSavepoint(db, "keptTotalsCheck", [&](Connection& c) {
    for (const auto& [table, copy] : checked) {
      if (table->settled) runAll(c, table->settled());
      c.exec("INSERT INTO " + copy + " SELECT * FROM \"" + std::string(table->name) + "\"" +
             (table->empty.empty() ? "" : " WHERE NOT (" + std::string(table->empty) + ")"));
    }
    for (const auto& [table, copy] : checked) {
      runAll(c, table->rebuilt());
      if (!table->empty.empty())
        c.exec("DELETE FROM \"" + std::string(table->name) + "\" WHERE " +
               std::string(table->empty));
    }
    std::optional<KeptTotalsDifference> difference;
    for (const auto& [table, copy] : checked)
      if ((difference = firstDifference(c, *table, copy))) break;
    // Leaves the stored rows as they were, and the copies empty.
    c.exec("ROLLBACK TO keptTotalsCheck");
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
                                                            "v060_productLineDays",
                                                            "v064_categoryUses",
                                                            "v066_taxMonthTotals",
                                                            "v067_accountPayeeUses",
                                                            "v068_accountStatusTotals",
                                                            "v069_categoryMovements",
                                                            "v070_categoryMovementNumbers",
                                                            "v071_categoryMovementOrder",
                                                            "v072_transactionFlows",
                                                            "v073_productLinePrices"};
  return identifiers;
}

std::optional<KeptTotalsDifference> checkKeptTotals(Connection& db) {
  // Each table is written again whole: its pages stay in the cache.
  const BulkPageCache cache(db, 0);
  std::vector<const KeptTable*> tables;
  for (const KeptTable& table : keptTableList()) tables.push_back(&table);
  return checkTables(db, tables);
}

std::optional<KeptTotalsDifference> checkKeptTable(Connection& db, std::string_view name) {
  const BulkPageCache cache(db, 0);
  for (const KeptTable& table : keptTableList())
    if (table.name == name) return checkTables(db, {&table});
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
