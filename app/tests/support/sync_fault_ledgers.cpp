/*
 * Writes ledger rows and receipt files with ids, times and contents derived from a number, so a
 * run can be repeated exactly, and reads back what a device holds. ledgerRows() and
 * attachmentFiles() turn a device into plain maps that compare with ==; difference() and
 * fileDifference() are for explaining a mismatch in a failure message. auditFailure() looks at one
 * device alone, since two ledgers can agree and still both be broken.
 */
#include "app/tests/support/sync_fault_ledgers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <utility>

#include "core/ledger/ledger_space.h"
#include "db/access/connection.h"
#include "db/records/stored_row_checks.h"
#include "services/spaces/space_book.h"

namespace coffer::testing::sync_faults {

// Padding to twelve digits makes text order follow number order. Callers keep their kinds of row
// apart by offset, such as 500000 + n for a receipt's transaction and 600000 + n for its
// attachment.
std::string uuid(int n) {
  char id[40];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
  return id;
}

// Counts `n` seconds from 2024-02-01 in months of 28 days, so every day exists in its month and
// the texts sort as the numbers do: 90000 gives "2024-02-02 01:00:00.000". The month stays within
// the year while `n` is below 26611200.
std::string stamp(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "2024-%02d-%02d %02d:%02d:%02d.000", 2 + n / (28 * 86400),
                1 + n / 86400 % 28, n / 3600 % 24, n / 60 % 60, n % 60);
  return text;
}

// The name goes into the SQL text as it stands, so it must not hold a single quote.
std::string insertTag(int n, const std::string& name) {
  return "INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('" + uuid(n) + "', '" + name +
         "', '2024-01-01 10:00:00.000', '2024-01-01 10:00:00.000')";
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

std::filesystem::path attachmentsFolder(SyncDevice& device) {
  return SpaceBook::spaceFolder(device.home.path(), LedgerSpace::defaultID()) / "Attachments";
}

void addAttachment(SyncDevice& device, int n) {
  const std::string name = "receipt-" + std::to_string(n) + ".jpg";
  std::filesystem::create_directories(attachmentsFolder(device));
  // The file is written before the row that names it, so the row does not appear without its
  // picture. The length varies with `n`: receipt 12 ends in 205 filler bytes, receipt 13 in 206.
  writeFile(attachmentsFolder(device) / name,
            "\xFF\xD8\xFF picture of receipt " + std::to_string(n) + std::string(200 + n % 7, 'r'));
  const std::string tx = uuid(500000 + n), at = stamp(n);
  std::string sql;
  // OR IGNORE lets this run on a ledger that already has the two accounts, from an earlier receipt
  // or from Rounds::addAccounts().
  for (int account : {1, 2})
    sql +=
        "INSERT OR IGNORE INTO account (id, name, type, currency, openingDate, createdAt, "
        "updatedAt) VALUES ('" +
        uuid(account) + "', 'Account " + std::to_string(account) +
        "', 'cash', 'EUR', '2024-01-01', '2024-01-01 10:00:00.000', '2024-01-01 "
        "10:00:00.000');";
  sql += "INSERT INTO ledgerTransaction (id, date, status, memo, createdAt, updatedAt) VALUES ('" +
         tx + "', '2024-03-02', 'cleared', 'with receipt', '" + at + "', '" + at + "');";
  // The two entries cancel out, as the audit demands: for `n` 12, account 1 gets -112 and account
  // 2 gets 112, under ids 700025 and 700026. Doubling `n` keeps the pairs of neighbouring numbers
  // apart.
  for (int account : {1, 2})
    sql +=
        "INSERT INTO entry (id, transactionId, accountId, amountMinor, currency, createdAt, "
        "updatedAt) VALUES ('" +
        uuid(700000 + n * 2 + account) + "', '" + tx + "', '" + uuid(account) + "', " +
        (account == 1 ? "-" : "") + std::to_string(100 + n) + ", 'EUR', '" + at + "', '" + at +
        "');";
  sql +=
      "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
      "updatedAt) VALUES ('" +
      uuid(600000 + n) + "', '" + tx + "', '" + name + "', 'receipt', '" + at + "', '" + at + "')";
  device.exec(sql);
}

std::map<std::string, std::string> attachmentFiles(SyncDevice& device) {
  const auto names = device.database.writer().read([](Connection& db) {
    std::vector<std::string> out;
    Statement rows = db.prepare("SELECT fileName FROM transactionAttachment ORDER BY fileName");
    while (rows.step()) out.push_back(rows.text(0));
    return out;
  });
  std::map<std::string, std::string> files;
  for (const auto& name : names) {
    std::ifstream in(attachmentsFolder(device) / name, std::ios::binary);
    files[name] = in ? std::string(std::istreambuf_iterator<char>(in), {}) : "(missing)";
  }
  return files;
}

std::string fileDifference(const std::map<std::string, std::string>& a,
                           const std::map<std::string, std::string>& b) {
  std::string out;
  for (const auto& [name, bytes] : a)
    if (auto it = b.find(name); it == b.end() || it->second != bytes)
      out += "  " + name + (it == b.end() ? " only on A" : " differs") +
             (bytes == "(missing)" ? " (missing on A)" : "") + "\n";
  // Names on both sides were compared above, so only those A lacks are left.
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) out += "  " + name + " only on B\n";
  return out;
}

// Attachment rows are not in this list; they are compared by file name and bytes through
// attachmentFiles().
const std::vector<std::string> kSyncedTables = {"account", "tag", "ledgerTransaction", "entry"};

LedgerRows ledgerRows(SyncDevice& device) {
  return device.database.writer().read([](Connection& db) {
    LedgerRows rows;
    for (const auto& table : kSyncedTables) {
      // Sorting by the first column makes the lists equal whenever the rows are, whatever order
      // they arrived in.
      Statement all = db.prepare("SELECT * FROM \"" + table + "\" ORDER BY 1");
      // Makes the key even for an empty table; difference() looks each table up with at(), which
      // throws on a missing one.
      auto& list = rows[table];
      while (all.step()) {
        std::string row;
        for (int i = 0; i < all.columnCount(); ++i)
          row += (i ? "|" : "") + all.optionalText(i).value_or("NULL");
        list.push_back(std::move(row));
      }
    }
    return rows;
  });
}

// A row that was changed on one side shows up twice, once for each side. `shown` goes up only for
// rows the other side lacks, so up to four are printed per table and side.
std::string difference(const LedgerRows& a, const LedgerRows& b) {
  std::string out;
  for (const auto& table : kSyncedTables) {
    const std::set<std::string> left(a.at(table).begin(), a.at(table).end());
    const std::set<std::string> right(b.at(table).begin(), b.at(table).end());
    int shown = 0;
    for (const auto& row : left)
      if (!right.count(row) && shown++ < 4) out += "  only on A: " + table + " " + row + "\n";
    shown = 0;
    for (const auto& row : right)
      if (!left.count(row) && shown++ < 4) out += "  only on B: " + table + " " + row + "\n";
  }
  return out;
}

std::string auditFailure(SyncDevice& device) {
  return device.database.writer().read([](Connection& db) -> std::string {
    if (const auto integrity = db.queryText("PRAGMA integrity_check"); integrity != "ok")
      return "integrity: " + integrity.value_or("none");
    Statement keys = db.prepare("PRAGMA foreign_key_check");
    if (keys.step()) return "foreign key: " + keys.text(0) + " row " + keys.text(1);
    try {
      stored_rows::checkAll(db);
    } catch (const std::exception& error) {
      return std::string("rows: ") + error.what();
    }
    if (const auto unbalanced = stored_rows::firstUnbalanced(db))
      return "unbalanced transaction " + *unbalanced;
    return {};
  });
}

}  // namespace coffer::testing::sync_faults
