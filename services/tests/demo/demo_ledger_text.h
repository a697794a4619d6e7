// The stored example ledger as lines of text without identifiers, in the
// order written, so that two builds can be compared and single records
// found.
#pragma once

#include <string>
#include <vector>

#include "db/access/connection.h"
#include "db/tests/support/test_space.h"

namespace coffer::testing {

// One line per transaction: date|status|payee|memo|account:category:amount,...
inline std::vector<std::string> transactionLines(TestSpace& space) {
  return space.read([](Connection& db) {
    std::vector<std::string> lines;
    Statement rows = db.prepare(
        "SELECT t.date || '|' || t.status || '|' || COALESCE(p.name, '') || '|' ||"
        " COALESCE(t.memo, '') || '|' || (SELECT group_concat(x, ',') FROM (SELECT a.name || ':'"
        " || COALESCE(c.name, '') || ':' || e.amountMinor AS x FROM entry e"
        " JOIN account a ON a.id = e.accountId LEFT JOIN category c ON c.id = e.categoryId"
        " WHERE e.transactionId = t.id ORDER BY e.rowid))"
        " FROM ledgerTransaction t LEFT JOIN payee p ON p.id = t.payeeId ORDER BY t.rowid");
    while (rows.step()) lines.push_back(rows.text(0));
    return lines;
  });
}

// Every row of a query's first column, as text.
inline std::vector<std::string> column(TestSpace& space, const std::string& sql) {
  return space.read([&](Connection& db) {
    std::vector<std::string> values;
    Statement rows = db.prepare(sql);
    while (rows.step()) values.push_back(rows.text(0));
    return values;
  });
}

// The categories with categories below them that an expense, a budget
// assignment or a commitment names, by name.
inline std::vector<std::string> groupCategoriesUsed(TestSpace& space) {
  return column(space,
                "SELECT c.name FROM category c WHERE EXISTS (SELECT 1 FROM category k WHERE"
                " k.parentId = c.id) AND (EXISTS (SELECT 1 FROM entry e WHERE e.categoryId = c.id)"
                " OR EXISTS (SELECT 1 FROM budgetAssignment b WHERE b.categoryId = c.id)"
                " OR EXISTS (SELECT 1 FROM scheduledTransaction s WHERE"
                " instr(lower(s.templateJSON), lower(c.id)) > 0)) ORDER BY c.name");
}

// Makes every insert into `table` fail once `rowsBefore` rows exist.
inline void failInsertsAfter(TestSpace& space, const std::string& table, int rowsBefore) {
  space.write([&](Connection& db) {
    db.exec("CREATE TEMP TRIGGER failing_insert BEFORE INSERT ON main." + table +
            " WHEN (SELECT COUNT(*) FROM main." + table + ") >= " + std::to_string(rowsBefore) +
            " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  });
}

}  // namespace coffer::testing
