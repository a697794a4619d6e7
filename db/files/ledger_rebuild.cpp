#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/support/scope_guard.h"
#include "db/access/app_database.h"
#include "db/access/engine_failure.h"
#include "db/cipher/cipher_vfs.h"
#include "db/files/database_restorer.h"
#include "db/files/files_internal.h"
#include "db/files/ledger_rebuild_internal.h"
#include "db/files/migrated_schemas_internal.h"
#include "db/kept/kept_totals.h"
#include "db/records/stored_row_checks.h"
#include "platform/private_files.h"

namespace coffer::detail {

namespace {

// The tables the triggers keep from the ledger's rows: the kept tables and
// the search keys; the search indexes, virtual tables, are left out with
// their own tables by name.
const std::set<std::string>& triggerKeptTables() {
  static const std::set<std::string> tables = [] {
    std::set<std::string> all(coffer::keptTables().begin(), coffer::keptTables().end());
    all.insert({"receiptLineSearchKey", "transactionSearchKey"});
    return all;
  }();
  return tables;
}

std::string quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// How many of this build's migrations, from the first, the file has applied.
std::size_t migrationLevel(const std::string& path, const CipherKey& key) {
  Connection db = DatabaseRestorer::openUntrusted(path, &key, false);
  std::set<std::string> applied;
  Statement rows = db.prepare("SELECT identifier FROM migration");
  while (rows.step()) applied.insert(entryText(rows, 0));
  const auto& known = AppDatabase::migrator().migrations();
  std::size_t leading = 0;
  while (leading < known.size() && applied.contains(std::string(known[leading].identifier)))
    ++leading;
  return leading;
}

// The ledger tables of the attached candidate in the order they were made,
// the sync switches last (copied before, they would let every row that
// follows queue itself to be sent).
std::vector<std::string> ledgerTables(Connection& db) {
  std::vector<std::string> tables;
  std::vector<std::string> virtualTables;
  {
    Statement rows = db.prepare(
        "SELECT name, sql LIKE 'CREATE VIRTUAL TABLE%' FROM candidate.sqlite_master WHERE type = "
        "'table' ORDER BY rowid");
    while (rows.step()) {
      const std::string name = entryText(rows, 0);
      if (rows.int64(1) != 0) {
        virtualTables.push_back(name);
        continue;
      }
      if (name.starts_with("sqlite_") || name == "migration" || name == "syncControl" ||
          triggerKeptTables().contains(name))
        continue;
      tables.push_back(name);
    }
  }
  std::erase_if(tables, [&](const std::string& name) {
    for (const auto& table : virtualTables)
      if (name.starts_with(table + "_")) return true;
    return false;
  });
  tables.push_back("syncControl");
  return tables;
}

void copyTable(Connection& db, const std::string& table) {
  std::string columns;
  {
    Statement info =
        db.prepare("SELECT name FROM pragma_table_xinfo(?1, 'candidate') WHERE hidden = 0");
    info.bind(1, table);
    while (info.step()) {
      if (!columns.empty()) columns += ", ";
      columns += quoted(info.text(0));
    }
  }
  if (columns.empty()) return;
  const std::string name = quoted(table);
  bool hasRowid = true;
  {
    sqlite3_stmt* probe = nullptr;
    const std::string sql = "SELECT rowid FROM candidate." + name + " LIMIT 0";
    hasRowid = sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
  }
  const std::string list = hasRowid ? "rowid, " + columns : columns;
  // Rows the migrations seeded give way to the file's.
  db.exec("DELETE FROM main." + name);
  db.exec("INSERT INTO main." + name + " (" + list + ") SELECT " + list + " FROM candidate." +
          name + (hasRowid ? " ORDER BY rowid" : ""));
}

// The new ledgers rebuilds start from, as the migrations left them, by key
// and level; kept once remembering is on (fuzz targets only).
class RememberedBases {
 public:
  static RememberedBases& shared() {
    static RememberedBases bases;
    return bases;
  }
  std::optional<std::string> find(const std::string& key, std::size_t level) {
    std::lock_guard lock(mutex_);
    const auto found = bases_.find({key, level});
    if (found == bases_.end()) return std::nullopt;
    return found->second;
  }
  void keep(const std::string& key, std::size_t level, std::string bytes) {
    std::lock_guard lock(mutex_);
    bases_.emplace(std::pair{key, level}, std::move(bytes));
  }

 private:
  std::mutex mutex_;
  std::map<std::pair<std::string, std::size_t>, std::string> bases_;
};

// The new file `target` under `key` with the schema of this build's first
// `level` migrations, open: migrated here, or a copy of the one remembered.
Connection openBase(const std::string& target, const DatabaseKey& key, const CipherKey& cipherKey,
                    std::size_t level) {
  const bool remembers = remembersMigratedSchemas();
  const std::optional<std::string> base =
      remembers ? RememberedBases::shared().find(key.hex, level) : std::nullopt;
  if (base) {
    std::error_code error;
    const FileDescriptor file = private_files::create(target, error);
    if (!file) throw std::system_error(error);
    if (auto failed = private_files::writeAll(file, base->data(), base->size()))
      throw std::system_error(failed);
  } else if (auto error = private_files::createEmpty(target)) {
    throw std::system_error(error);
  }
  sqlite3* raw = nullptr;
  const int rc = CipherLayer::open(target, &cipherKey, SQLITE_OPEN_READWRITE, &raw);
  Connection db(raw);
  if (rc != SQLITE_OK) throw connectionFailure(raw, rc);
  sqlite3_extended_result_codes(raw, 1);
  AppDatabase::prepareConnection(db);
  AppDatabase::migrator().apply(db, level);
  // Kept with everything in the file itself, to be copied as it is.
  if (remembers && !base &&
      db.queryInt64("PRAGMA wal_checkpoint(TRUNCATE)") == std::optional<std::int64_t>(0)) {
    std::error_code error;
    const FileDescriptor file =
        private_files::openRegularFile(target, private_files::Links::refuse, error);
    std::string bytes;
    if (file && !private_files::readAll(file, bytes))
      RememberedBases::shared().keep(key.hex, level, std::move(bytes));
  }
  return db;
}

[[noreturn]] void damaged() {
  throw DatabaseRestorer::Failure(DatabaseRestorer::Failure::Damaged{});
}

void checkLedger(Connection& db) {
  if (db.prepare("PRAGMA foreign_key_check").step()) damaged();
  try {
    stored_rows::checkAll(db);
  } catch (const CofferDBError& error) {
    if (!error.is<CofferDBError::CorruptRow>()) throw;
    damaged();
  } catch (const Error&) {
    damaged();
  }
  if (stored_rows::firstUnbalanced(db)) damaged();
}

}  // namespace

void rebuildLedger(const std::string& candidate, const std::string& target,
                   const DatabaseKey& key) {
  const CipherKey cipherKey = CipherKey::passphrase(key.hex);
  const std::size_t level = migrationLevel(candidate, cipherKey);
  Connection db = openBase(target, key, cipherKey, level);

  db.exec("PRAGMA foreign_keys = OFF");
  if (int attached = CipherLayer::attach(db.handle(), candidate, "candidate", &cipherKey);
      attached != SQLITE_OK)
    throw connectionFailure(db.handle(), attached);
  withTransaction(db, [&](Connection& c) {
    for (const std::string& table : ledgerTables(c)) copyTable(c, table);
    if (c.prepare("SELECT 1 FROM candidate.sqlite_master WHERE name = 'sqlite_sequence'").step())
      c.exec(
          "INSERT OR REPLACE INTO main.sqlite_sequence (name, seq) SELECT c.name, max(c.seq, "
          "coalesce((SELECT m.seq FROM main.sqlite_sequence AS m WHERE m.name = c.name), 0)) FROM "
          "candidate.sqlite_sequence AS c WHERE c.name IN (SELECT name FROM main.sqlite_master "
          "WHERE "
          "type = 'table')");
  });
  db.exec("DETACH DATABASE candidate");
  db.exec("PRAGMA foreign_keys = ON");

  AppDatabase::migrator().apply(db);
  // The kept tables the copy's rows filled through the triggers are checked
  // against those rows, and rebuilt when they differ.
  withTransaction(db, [](Connection& c) {
    checkLedger(c);
    repairKeptTotals(c);
  });
  // Everything in the file itself: a log would not follow its rename.
  if (db.queryInt64("PRAGMA wal_checkpoint(TRUNCATE)") != std::optional<std::int64_t>(0))
    throw typedFailure(SQLITE_BUSY, "the rebuilt ledger could not be checkpointed");
}

}  // namespace coffer::detail
