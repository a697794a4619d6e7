// The space the app-import repository's tests write to, a real encrypted
// file with one account and one category, and the helpers they share.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "db/repositories/sql_app_import_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer::app_import_test {

// Both are texts in the form the time columns store. The helpers below bind kLaterTime as it
// stands, while import() passes its text through testing::at first.
inline constexpr const char* kImportTime = "2025-03-01 09:00:00.000";
inline constexpr const char* kLaterTime = "2025-03-02 09:00:00.000";

struct Space : testing::TestSpace {
  SqlAppImportRepository repository{database};
  Account checking = testing::makeAccount("Checking");
  Category groceries = testing::makeCategory("Groceries");

  // The account and the category are built as members before this body runs, so tests can use
  // their ids to name the stored rows.
  Space() : TestSpace(47) {
    write([&](Connection& db) {
      testing::seedAccount(db, checking);
      testing::seedCategory(db, groceries);
    });
  }

  // The write gives a pair. value() unwraps its first part, so a test gets the Uuid itself, and
  // the second part is dropped.
  Uuid import(const AppImportWrite& w, const char* at = kImportTime) {
    return repository.write(w, testing::at(at)).first.value();
  }
  // A plain import of one transaction on the existing account.
  Uuid importOne(const char* at = kImportTime) {
    AppImportWrite w{.source = "ynab"};
    w.transactions = {
        testing::makeCategorised(checking.id, groceries.id, -100, CalendarDate{2024, 5, 1})};
    return import(w, at);
  }
  // The table name and the id go into the SQL as text, so `table` must be a plain table name with
  // an id column, and the id matches just in the letter case uuidString() gives.
  std::int64_t rows(const std::string& table, const Uuid& id) {
    return count("SELECT COUNT(*) FROM " + table + " WHERE id = '" + id.uuidString() + "'");
  }
  // Written by SQL, not through the repository. ?4 fills both times with kLaterTime, a day after
  // the time an import gets by default. The file name comes from the transaction's id, so it is
  // known to the test while the row's own id is random.
  void attach(const LedgerTransaction& t) {
    write([&](Connection& db) {
      db.prepare(
            "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
            "updatedAt) VALUES (?1, ?2, ?3, 'document', ?4, ?4)")
          .bindAll(Uuid::random().uuidString(), t.id.uuidString(), t.id.uuidString() + ".pdf",
                   kLaterTime)
          .run();
    });
  }
  // The printed total is 100 minor units of EUR whatever the transaction's own amount is.
  void addReceipt(const LedgerTransaction& t) {
    write([&](Connection& db) {
      db.prepare(
            "INSERT INTO receipt (id, transactionId, printedTotalMinor, currency, createdAt, "
            "updatedAt) VALUES (?1, ?2, 100, 'EUR', ?3, ?3)")
          .bindAll(Uuid::random().uuidString(), t.id.uuidString(), kLaterTime)
          .run();
    });
  }
};

// Every row a query gives, its columns as text ("NULL" for NULL).
inline std::vector<std::vector<std::string>> rowsOf(testing::TestSpace& space,
                                                    const std::string& sql) {
  return space.read([&](Connection& db) {
    std::vector<std::vector<std::string>> rows;
    Statement statement = db.prepare(sql);
    while (statement.step()) {
      std::vector<std::string>& row = rows.emplace_back();
      // The column count comes from the statement, so one helper serves any query.
      for (int c = 0; c < sqlite3_column_count(statement.handle()); ++c)
        row.push_back(statement.isNull(c) ? "NULL" : statement.text(c));
    }
    return rows;
  });
}

// What an import's transactions leave in the ledger, but their times.
inline std::vector<std::vector<std::string>> storedTransactions(testing::TestSpace& space) {
  std::vector<std::vector<std::string>> all;
  // Rowids are among the columns of the first four queries, so the order in which rows were stored
  // counts too. Tag links are joined to the tag's name, as a tag's id differs from import to
  // import. The LEFT JOIN keeps a search row without a key, which then shows "NULL".
  for (const char* sql :
       {"SELECT rowid, id, date, payeeId, memo, status, refundsTransactionId, appImportId "
        "FROM ledgerTransaction ORDER BY rowid",
        "SELECT rowid, id, transactionId, accountId, categoryId, amountMinor, currency FROM entry "
        "ORDER BY rowid",
        "SELECT s.rowid, s.transactionId, s.memo, k.searchRowid FROM transactionSearch AS s "
        "LEFT JOIN transactionSearchKey AS k ON k.transactionId = s.transactionId ORDER BY s.rowid",
        "SELECT rowid, name, colorIndex FROM tag ORDER BY rowid",
        "SELECT l.transactionId, t.name FROM transactionTag AS l JOIN tag AS t ON t.id = l.tagId "
        "ORDER BY l.transactionId, t.rowid"}) {
    auto rows = rowsOf(space, sql);
    // The query itself goes in as a row before its results, so equal rows of two tables cannot be
    // mixed up and an empty table still leaves its mark.
    all.push_back({sql});
    all.insert(all.end(), rows.begin(), rows.end());
  }
  return all;
}

// Takes copies, because set_difference needs both lists sorted. Repeats count: {x, x, y} against
// {x} gives {x, y}.
inline std::vector<std::string> onlyInFirst(std::vector<std::string> a,
                                            std::vector<std::string> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::vector<std::string> only;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
  return only;
}

// Every row of `space` but what holds the ids each import makes anew: its
// own, its budget amounts', documents' and receipts', and tags'.
inline std::vector<std::string> everyRowOf(Space& space) {
  std::vector<std::string> rows = space.read([](Connection& db) {
    return testing::everyRow(db, {"createdAt", "updatedAt", "undoneAt", "changedAt", "appImport.id",
                                  "appImportMade.importId", "appImportMade.rowId", "receipt.id",
                                  "transactionAttachment.id", "tag.id", "transactionTag.tagId"});
  });
  // These outbox rows are dropped whole. The match relies on the text everyRow gives a row, with
  // the table first and recordType next; the outbox rows of other record types stay in the
  // comparison.
  std::erase_if(rows, [](const std::string& row) {
    return row.starts_with("syncOutbox | recordType=3:appImport |") ||
           row.starts_with("syncOutbox | recordType=3:budgetAssignment |");
  });
  return rows;
}

}  // namespace coffer::app_import_test
