// Applying changes from the cloud: one write transaction per batch with the
// outbox triggers silenced, one savepoint per change. A change that refers
// to a row not there yet is parked and retried by every later apply; a
// refused change is kept under "refused." in the sync state.
#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>
#include <set>
#include <unordered_map>

#include "core/support/json_support.h"
#include "db/access/bulk_page_cache.h"
#include "db/access/stored_time.h"
#include "db/kept/bulk_insert_triggers_aside.h"
#include "db/kept/kept_product_lines_internal.h"
#include "db/kept/kept_totals.h"
#include "db/kept/kept_totals_bulk_insert.h"
#include "db/records/ledger_records.h"
#include "db/records/stored_row_checks.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/sync/sql_sync_store.h"
#include "db/sync/sql_sync_store_internal.h"

namespace coffer {

namespace {

// The position of a record type in the catalogue; unknown types last.
std::size_t catalogueRank(const std::string& recordType) {
  static const std::unordered_map<std::string, std::size_t> ranks = [] {
    std::unordered_map<std::string, std::size_t> map;
    const auto& types = SyncCatalogue::recordTypes();
    for (std::size_t at = 0; at < types.size(); ++at) map.emplace(types[at].table, at);
    return map;
  }();
  const auto found = ranks.find(recordType);
  return found == ranks.end() ? std::numeric_limits<std::size_t>::max() : found->second;
}

template <class Item, class TypeOf>
void sortByCatalogue(std::vector<Item>& items, TypeOf typeOf) {
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    return catalogueRank(typeOf(a)) < catalogueRank(typeOf(b));
  });
}

// About what one record adds to the file: its rows, their index keys and
// search rows.
constexpr std::int64_t kBytesPerRecord = 2048;

bool isInvestmentType(const std::string& recordType) {
  return recordType == "trade" || recordType == "securityPrice" || recordType == "security";
}

std::string refusedKey(const SyncChange& change) {
  return "refused." + change.recordType + "." + change.recordID;
}

std::optional<std::string> goneStamp(const SyncChange& change, Connection& db) {
  const auto bytes = detail::readState(detail::goneKey(change.recordType, change.recordID), db);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

void forgetGone(const SyncChange& change, Connection& db) {
  db.prepare("DELETE FROM syncState WHERE key = ?")
      .bind(1, detail::goneKey(change.recordType, change.recordID))
      .run();
}

// The local row of the record, stepped onto it when there is one.
Statement localRow(const SyncCatalogue::RecordType& type, const std::string& recordID,
                   Connection& db) {
  Statement local = db.prepare("SELECT * FROM " + detail::quotedName(type.table) + " WHERE " +
                               detail::quotedName(type.key) + " = ?");
  local.bind(1, recordID);
  return local;
}

void bindBytes(Statement& statement, int index, std::string_view bytes, Connection& db) {
  const int rc =
      sqlite3_bind_blob64(statement.handle(), index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) throw connectionFailure(db.handle(), rc);
}

// Keeps a refused change from the cloud (its payload, or nothing for a
// deletion) so that it is not lost without a trace.
void keepRefused(const SyncChange& change, Connection& db) {
  std::vector<std::uint8_t> bytes;
  if (change.payload) {
    try {
      const std::string text = change.payload->encoded();
      bytes.assign(text.begin(), text.end());
    } catch (const EncodingError&) {
      // Kept by name only.
    }
  }
  detail::writeState(refusedKey(change), bytes, db);
}

// What every applied path does: the record leaves the parked table and
// forgets an earlier refusal.
void settled(const SyncChange& change, Connection& db,
             const detail::FreshInserts* fresh = nullptr) {
  if (fresh == nullptr || !fresh->noneParked)
    db.prepare("DELETE FROM syncParked WHERE recordType = ? AND recordID = ?")
        .bindAll(change.recordType, change.recordID)
        .run();
  if (fresh == nullptr || !fresh->noneRefused)
    db.prepare("DELETE FROM syncState WHERE key = ?").bind(1, refusedKey(change)).run();
}

void refuse(const SyncChange& change, Connection& db, SqlSyncStore::Outcome& outcome,
            bool mayPark) {
  // A retried change that still fails stays parked; only fresh ones are kept.
  if (mayPark) keepRefused(change, db);
  ++outcome.refused;
}

// A change refused for a reference (a row it names not there yet, or a
// deletion that rows still naming it hold back) is parked and retried after
// the rest of the batch; one refused by any other constraint is refused.
// Every other failure fails the batch.
void classify(const CofferDBError& error, const SyncChange& change, Connection& db,
              SqlSyncStore::Outcome& outcome, bool mayPark) {
  const auto kind = error.constraintKind();
  if (kind == ConstraintKind::foreignKey) {
    if (mayPark) detail::park(change, db);
    ++outcome.parked;
  } else if (kind) {
    refuse(change, db, outcome, mayPark);
  } else {
    throw error;
  }
}

bool queryFlag(Connection& db, const std::string& sql, const std::string& first,
               const std::optional<std::string>& second = std::nullopt) {
  Statement statement = db.prepare(sql);
  statement.bind(1, first);
  if (second) statement.bind(2, *second);
  return statement.step() && !statement.isNull(0) && statement.int64(0) != 0;
}

bool importIsUndone(Connection& db, const std::string& importID) {
  return queryFlag(db, "SELECT undoneAt IS NOT NULL FROM appImport WHERE id = ?", importID);
}

// Whether any child table of the record type holds a row naming `recordID`.
bool childRowsExist(const SyncCatalogue::RecordType& type, const std::string& recordID,
                    Connection& db) {
  if (type.children.empty()) return false;
  std::string sql = "SELECT ";
  for (const auto& child : type.children) {
    if (&child != &type.children.front()) sql += " OR ";
    sql += "EXISTS (SELECT 1 FROM " + detail::quotedName(child.table) + " WHERE " +
           detail::quotedName(child.parentColumn) + " = ?1)";
  }
  return queryFlag(db, sql, recordID);
}

// Whether a transaction's incoming entries sum to zero in each currency
// within 64 bits; amounts that are not integers are left to the row checks.
bool entriesSumWithin64Bits(const std::map<std::string, std::vector<SyncRow>>& rows) {
  const auto entries = rows.find("entry");
  if (entries == rows.end()) return true;
  std::map<std::string, std::int64_t> sums;
  for (const SyncRow& entry : entries->second) {
    const auto amount = entry.find("amountMinor");
    const auto currency = entry.find("currency");
    if (amount == entry.end() || amount->second.asInteger() == nullptr) continue;
    const std::string* code = currency == entry.end() ? nullptr : currency->second.asText();
    std::int64_t& sum = sums[code == nullptr ? std::string() : *code];
    if (__builtin_add_overflow(sum, *amount->second.asInteger(), &sum)) return false;
  }
  return true;
}

void writeRecord(const SyncChange& change, const SyncCatalogue::RecordType& type, bool longParked,
                 Connection& db, detail::SyncColumnCache& columns, bool fresh) {
  const auto& rows = change.payload->rows;
  const SyncRow& main = rows.at(type.table).front();
  if (fresh) {
    // No row has the key: a plain insert, which compiles without the
    // table's update triggers. Any collision is for the careful way.
    try {
      detail::insertRow(main, type.table, db, columns, &type.key);
    } catch (const CofferDBError& error) {
      if (error.isConstraint(ConstraintKind::unique) ||
          error.isConstraint(ConstraintKind::primaryKey))
        throw detail::NotFresh{};
      throw;
    }
    // Child rows of a record no row had are there only when written with
    // the foreign keys off; the careful way deletes them.
    if (childRowsExist(type, change.recordID, db)) throw detail::NotFresh{};
  } else {
    try {
      detail::upsertRow(main, type.table, type.key, db, columns);
    } catch (const CofferDBError& error) {
      if (!error.isConstraint(ConstraintKind::unique)) throw;
      detail::resolveTwin(main, type.table, type.key, change.recordID, change.payload->modifiedAt,
                          db, columns);
    }
    for (auto child = type.children.rbegin(); child != type.children.rend(); ++child) {
      db.prepare("DELETE FROM " + detail::quotedName(child->table) + " WHERE " +
                 detail::quotedName(child->parentColumn) + " = ?")
          .bind(1, change.recordID)
          .run();
    }
  }
  for (const auto& child : type.children) {
    const auto list = rows.find(child.table);
    if (list == rows.end()) continue;
    for (const auto& row : list->second) {
      if (longParked && child.table == "sharingGroupMember") {
        const auto person = row.find("personId");
        if (person != row.end() && person->second.asText() != nullptr &&
            !queryFlag(db, "SELECT EXISTS (SELECT 1 FROM account WHERE id = ?)",
                       *person->second.asText()))
          continue;
      }
      detail::insertRow(row, child.table, db, columns);
    }
  }
  if (type.table == "ledgerTransaction" && !stored_rows::isBalanced(db, change.recordID))
    throw SqlSyncStore::Failure(SqlSyncStore::Failure::Inconsistent{});
  // What was written reads back as the row readers read it, or goes.
  try {
    stored_rows::check(db, type.table, type.key, change.recordID);
    for (const auto& child : type.children)
      if (rows.contains(child.table))
        stored_rows::check(db, child.table, child.parentColumn, change.recordID);
  } catch (const CofferDBError& error) {
    // The engine's own failures fail the batch; a row the readers refuse
    // refuses its record.
    if (!error.is<CofferDBError::CorruptRow>()) throw;
    throw SqlSyncStore::Failure(SqlSyncStore::Failure::Inconsistent{});
  } catch (const Error&) {
    throw SqlSyncStore::Failure(SqlSyncStore::Failure::Inconsistent{});
  }
}

}  // namespace

namespace detail {

bool isWellFormed(const std::map<std::string, std::vector<SyncRow>>& rows,
                  const std::string& recordID, const SyncCatalogue::RecordType& type) {
  const auto names = [&](const SyncRow& row, const std::string& column) {
    const auto found = row.find(column);
    return found != row.end() && found->second.asText() != nullptr &&
           *found->second.asText() == recordID;
  };
  const auto main = rows.find(type.table);
  if (main == rows.end() || main->second.size() != 1 || !names(main->second.front(), type.key))
    return false;
  for (const auto& child : type.children) {
    const auto list = rows.find(child.table);
    if (list == rows.end()) continue;
    for (const auto& row : list->second)
      if (!names(row, child.parentColumn)) return false;
  }
  return true;
}

void park(const SyncChange& change, Connection& db) {
  Statement statement = db.prepare(
      "INSERT INTO syncParked (recordType, recordID, payload, isDeletion, parkedAt) VALUES (?, ?, "
      "?, ?, ?)\n"
      "ON CONFLICT (recordType, recordID) DO UPDATE SET payload = excluded.payload, isDeletion = "
      "excluded.isDeletion");
  statement.bindAll(change.recordType, change.recordID);
  if (change.payload)
    bindBytes(statement, 3, change.payload->encoded(), db);
  else
    statement.bindNull(3);
  statement.bind(4, change.isDeletion());
  statement.bind(5, storedTimestampNow());
  statement.run();
}

void applyChange(const SyncChange& change, Connection& db, SqlSyncStore::Outcome& outcome,
                 bool mayPark, bool longParked, SyncColumnCache& columns, FreshInserts* fresh) {
  const auto* type = SyncCatalogue::recordType(change.recordType);
  if (type == nullptr) {
    if (mayPark) park(change, db);
    ++outcome.parked;
    return;
  }
  const bool pending =
      (fresh == nullptr || !fresh->noneQueued) &&
      queryFlag(db,
                "SELECT EXISTS (SELECT 1 FROM syncOutbox WHERE recordType = ? AND recordID = ?)",
                change.recordType, change.recordID);

  if (change.isDeletion()) {
    if (pending) {
      ++outcome.keptLocal;
      return;
    }
    std::optional<std::string> lastStamp;
    if (Statement local = localRow(*type, change.recordID, db); local.step())
      lastStamp = modifiedAt(local).value_or("");
    try {
      withSavepoint(db, "sync_change", [&](Connection& c) {
        deleteRecord(change.recordID, type->table, type->key, c);
      });
    } catch (const CofferDBError& error) {
      classify(error, change, db, outcome, mayPark);
      return;
    }
    if (lastStamp) {
      const std::string& stamp = *lastStamp;
      detail::writeState(detail::goneKey(change.recordType, change.recordID),
                         std::vector<std::uint8_t>(stamp.begin(), stamp.end()), db);
    }
    settled(change, db);
    ++outcome.applied;
    return;
  }

  const auto& rows = change.payload->rows;
  const auto main = rows.find(type->table);
  if (main == rows.end() || main->second.empty() || !isWellFormed(rows, change.recordID, *type)) {
    refuse(change, db, outcome, mayPark);
    return;
  }
  const SyncRow& row = main->second.front();
  // Amounts beyond 64 bits together would fail the write's sums, and with
  // them the whole batch: such a record is refused on its own.
  if (type->table == "ledgerTransaction" && !entriesSumWithin64Bits(rows)) {
    refuse(change, db, outcome, mayPark);
    return;
  }

  if (type->table == "ledgerTransaction") {
    const auto import = row.find("appImportId");
    if (import != row.end() && import->second.asText() != nullptr &&
        importIsUndone(db, *import->second.asText())) {
      db.prepare("DELETE FROM ledgerTransaction WHERE id = ?").bind(1, change.recordID).run();
      settled(change, db);
      ++outcome.applied;
      return;
    }
  }

  // A fresh change's key is in no row: its insert would meet it otherwise.
  if (fresh == nullptr) {
    Statement local = localRow(*type, change.recordID, db);
    const bool held = local.step();
    if (!held) {
      // A record deleted here comes back only newer than what was deleted:
      // an old copy (a server putting a deleted file back, or an edit made
      // before the deletion) is refused, and the deletion sent again so the
      // cloud and the other devices end where this one is.
      if (const auto gone = goneStamp(change, db)) {
        // A copy kept elsewhere after the deletion, for rows that name it
        // there, comes back whatever its own stamp.
        const auto& incoming = change.payload->modifiedAt;
        const auto& kept = change.payload->keptAt;
        if ((!incoming || *incoming <= *gone) && (!kept || *kept <= *gone)) {
          if (!pending) queueDeletion(change.recordType, change.recordID, db);
          refuse(change, db, outcome, mayPark);
          return;
        }
        forgetGone(change, db);
      }
    }
    if (held) {
      const auto localStamp = modifiedAt(local);
      const auto& incoming = change.payload->modifiedAt;
      if (localStamp && incoming && *incoming < *localStamp) {
        local.reset();
        if (!pending) queueForSending(type->table, change.recordID, db);
        ++outcome.keptLocal;
        return;
      }
    }
  }

  try {
    withSavepoint(db, "sync_change", [&](Connection& c) {
      writeRecord(change, *type, longParked, c, columns, fresh != nullptr);
    });
  } catch (const CofferDBError& error) {
    classify(error, change, db, outcome, mayPark);
    return;
  } catch (const SqlSyncStore::Failure& failure) {
    if (!failure.is<SqlSyncStore::Failure::Inconsistent>()) throw;
    refuse(change, db, outcome, mayPark);
    return;
  }
  if (fresh != nullptr) {
    ++fresh->transactions;
    const auto entries = rows.find("entry");
    if (entries != rows.end()) fresh->entries += entries->second.size();
  }
  settled(change, db, fresh);
  if (pending)
    db.prepare("DELETE FROM syncOutbox WHERE recordType = ? AND recordID = ? AND isDeletion = 0")
        .bindAll(change.recordType, change.recordID)
        .run();
  ++outcome.applied;
}

void retryParked(Connection& db, SqlSyncStore::Outcome& outcome, SyncColumnCache& columns) {
  struct Parked {
    SyncChange change;
    bool longParked = false;
  };
  while (true) {
    std::vector<Parked> parked;
    std::vector<SyncChange> undecodable;
    const std::string limit = storedTimestampText(timestampNow() - std::chrono::seconds(86400));
    {
      Statement rows =
          db.prepare("SELECT recordType, recordID, payload, isDeletion, parkedAt FROM syncParked");
      while (rows.step()) {
        Parked item;
        item.change.recordType = rows.text(0);
        item.change.recordID = rows.text(1);
        if (!rows.isNull(2) && rows.int64(3) == 0) {
          const auto* data = static_cast<const char*>(sqlite3_column_blob(rows.handle(), 2));
          const auto size = static_cast<std::size_t>(sqlite3_column_bytes(rows.handle(), 2));
          try {
            item.change.payload =
                SyncPayload::decoded(std::string_view(data == nullptr ? "" : data, size));
          } catch (const DecodingError&) {
            // Quarantined below rather than blocking every later apply.
            undecodable.push_back(item.change);
            continue;
          }
        }
        if (auto canonical = withCanonicalIds(item.change)) item.change = std::move(*canonical);
        const auto parkedAt = rows.optionalText(4);
        item.longParked = parkedAt && *parkedAt < limit;
        parked.push_back(std::move(item));
      }
    }
    for (const auto& change : undecodable) {
      // The stored bytes move to the refused entries as they were.
      db.prepare(
            "INSERT INTO syncState (key, value, updatedAt) SELECT ?, payload, ? FROM syncParked "
            "WHERE recordType = ? AND recordID = ?\n"
            "ON CONFLICT (key) DO UPDATE SET value = excluded.value, updatedAt = "
            "excluded.updatedAt")
          .bindAll(refusedKey(change), storedTimestampNow(), change.recordType, change.recordID)
          .run();
      db.prepare("DELETE FROM syncParked WHERE recordType = ? AND recordID = ?")
          .bindAll(change.recordType, change.recordID)
          .run();
      ++outcome.refused;
    }
    if (parked.empty()) return;
    sortByCatalogue(
        parked, [](const Parked& item) -> const std::string& { return item.change.recordType; });
    SqlSyncStore::Outcome pass;
    for (const auto& item : parked)
      applyChange(item.change, db, pass, false, item.longParked, columns);
    if (pass.applied == 0) return;
    outcome.applied += pass.applied;
    outcome.parked = std::max<std::int64_t>(0, outcome.parked - pass.applied);
  }
}

namespace {

// The transaction changes of a batch for ids no row has yet are gathered in
// their order; any other change first writes what is gathered. A run of
// kAsideLeast or more goes in with the kept totals' insert triggers aside,
// and the totals are brought up to date for the run at once. When the run
// wrote anything but fresh transactions and their entries (a twin met, rows
// not exactly those), NotFresh leaves the whole write to be undone. The
// triggers are back before any other change and after the last.
//
// The run also sets the search rows', documents' and sync's insert triggers
// on the two tables aside where it can (bulk_insert_triggers_aside.h): a
// single-row insert that fires no trigger keeps no statement journal, so an
// entry's pages are copied once, for its change's savepoint, instead of once
// more by each statement. The search rows are written after the run. A run
// whose records carry attachments keeps those triggers, as a document would
// have the whole write undone.
//
// A savepoint around the run would make every later release in it walk the
// statement journal from its start, which the run's length makes quadratic.
class FreshTransactions {
 public:
  FreshTransactions(Connection& db, SqlSyncStore::Outcome& outcome,
                    detail::SyncColumnCache& columns)
      : db_(db), outcome_(outcome), columns_(columns), totals_(db), others_(db) {}

  void add(const SyncChange& change) {
    if (isFresh(change)) {
      gathered_.push_back(&change);
      gatheredIDs_.insert(change.recordID);
      return;
    }
    writeGathered();
    restoreTriggers();
    detail::applyChange(change, db_, outcome_, true, false, columns_);
  }

  void finish() {
    writeGathered();
    restoreTriggers();
  }

 private:
  // Smaller runs keep the triggers: setting them aside changes the schema,
  // which every connection of the file then reads again.
  static constexpr std::size_t kAsideLeast = 256;

  void restoreTriggers() {
    others_.restore();
    totals_.restore();
  }

  static bool carriesAttachments(const std::vector<const SyncChange*>& changes) {
    return std::any_of(changes.begin(), changes.end(), [](const SyncChange* change) {
      const auto rows = change->payload->rows.find("transactionAttachment");
      return rows != change->payload->rows.end() && !rows->second.empty();
    });
  }

  bool isFresh(const SyncChange& change) {
    return change.recordType == "ledgerTransaction" && !change.isDeletion() &&
           !gatheredIDs_.contains(change.recordID) &&
           !queryFlag(db_, "SELECT EXISTS (SELECT 1 FROM ledgerTransaction WHERE id = ?)",
                      change.recordID);
  }

  void writeGathered() {
    if (gathered_.empty()) return;
    const std::vector<const SyncChange*> gathered = std::move(gathered_);
    gathered_.clear();
    gatheredIDs_.clear();
    if (gathered.size() >= kAsideLeast && totals_.setAside()) {
      const bool othersAside = !carriesAttachments(gathered) && others_.setAside();
      const KeptTotalsBulkInsert::Mark mark = totals_.mark();
      const BulkInsertTriggersAside::Mark othersMark =
          othersAside ? others_.mark() : BulkInsertTriggersAside::Mark{};
      detail::FreshInserts fresh;
      const std::string& type = gathered.front()->recordType;
      fresh.noneParked =
          !queryFlag(db_, "SELECT EXISTS (SELECT 1 FROM syncParked WHERE recordType = ?)", type);
      fresh.noneRefused =
          !queryFlag(db_, "SELECT EXISTS (SELECT 1 FROM syncState WHERE key >= ? AND key < ?)",
                     "refused." + type + ".", std::optional<std::string>("refused." + type + "/"));
      fresh.noneQueued =
          !queryFlag(db_, "SELECT EXISTS (SELECT 1 FROM syncOutbox WHERE recordType = ?)", type);
      for (const SyncChange* change : gathered)
        detail::applyChange(*change, db_, outcome_, true, false, columns_, &fresh);
      if (!catchUp(mark, fresh)) throw detail::NotFresh{};
      if (othersAside && !others_.catchUp(othersMark, fresh.transactions)) throw detail::NotFresh{};
      return;
    }
    restoreTriggers();
    for (const SyncChange* change : gathered)
      detail::applyChange(*change, db_, outcome_, true, false, columns_);
  }

  // The kept totals of the rows written since `mark`, which must be those
  // of `fresh`: worked out in memory from the rows as stored, or by the
  // statements when a column the totals read is not of its declared type.
  // The receipt lines' groups need nothing: the lines went in after their
  // transaction, each through its own triggers.
  bool catchUp(const KeptTotalsBulkInsert::Mark& mark, const detail::FreshInserts& fresh) {
    std::vector<TransactionRecord> transactions;
    std::vector<EntryRecord> entries;
    transactions.reserve(fresh.transactions);
    entries.reserve(fresh.entries);
    bool typed = true;
    const auto isText = [](const Statement& row, int at) {
      return sqlite3_column_type(row.handle(), at) == SQLITE_TEXT;
    };
    const auto optionalText = [&](const Statement& row, int at) -> std::optional<std::string> {
      if (row.isNull(at)) return std::nullopt;
      typed = typed && isText(row, at);
      return row.text(at);
    };
    {
      Statement rows = db_.prepare(
          "SELECT id, date, payeeId, deletedAt IS NOT NULL FROM ledgerTransaction WHERE rowid > "
          "?1");
      rows.bind(1, mark.transactionRowid);
      while (typed && rows.step()) {
        TransactionRecord& t = transactions.emplace_back();
        typed = isText(rows, 0) && isText(rows, 1);
        t.id = rows.text(0);
        t.date = rows.text(1);
        t.payeeId = optionalText(rows, 2);
        if (rows.int64(3) != 0) t.deletedAt = Timestamp{};
      }
    }
    {
      Statement rows = db_.prepare(
          "SELECT transactionId, accountId, categoryId, amountMinor, currency FROM entry\n"
          "WHERE rowid > ?1 ORDER BY rowid");
      rows.bind(1, mark.entryRowid);
      while (typed && rows.step()) {
        EntryRecord& e = entries.emplace_back();
        typed = isText(rows, 0) && isText(rows, 1) && isText(rows, 4) &&
                sqlite3_column_type(rows.handle(), 3) == SQLITE_INTEGER;
        e.transactionId = rows.text(0);
        e.accountId = rows.text(1);
        e.categoryId = optionalText(rows, 2);
        e.amountMinor = rows.int64(3);
        e.currency = rows.text(4);
      }
    }
    if (!typed) return totals_.catchUp(mark, fresh.transactions, fresh.entries);
    return transactions.size() == fresh.transactions && entries.size() == fresh.entries &&
           totals_.catchUp(mark, transactions, entries);
  }

  Connection& db_;
  SqlSyncStore::Outcome& outcome_;
  detail::SyncColumnCache& columns_;
  KeptTotalsBulkInsert totals_;
  BulkInsertTriggersAside others_;
  std::vector<const SyncChange*> gathered_;
  std::set<std::string> gatheredIDs_;
};

}  // namespace

void applyChanges(const std::vector<const SyncChange*>& changes, Connection& db,
                  SqlSyncStore::Outcome& outcome, SyncColumnCache& columns, bool freshRuns) {
  if (!freshRuns) {
    for (const SyncChange* change : changes)
      applyChange(*change, db, outcome, true, false, columns);
    return;
  }
  FreshTransactions transactions(db, outcome, columns);
  for (const SyncChange* change : changes) transactions.add(*change);
  transactions.finish();
}

}  // namespace detail

namespace {

// The batches from this many changes on check the kept tables after them:
// a check costs about 12 s at 100,000 transactions, so only a batch the
// size of a first download pays for one.
constexpr std::size_t kKeptCheckLeast = 50000;

SqlSyncStore::Outcome applyInWrite(const std::vector<SyncChange>& changes, Connection& db,
                                   detail::SyncColumnCache& columns, bool freshRuns) {
  // A first download grows the file from nothing: the cache follows it.
  AppDatabase::fitPageCache(db);
  const BulkPageCache cache(db, kBytesPerRecord * static_cast<std::int64_t>(changes.size()));
  return detail::withApplying(db, [&] {
    SqlSyncStore::Outcome outcome;
    std::vector<const SyncChange*> sorted;
    sorted.reserve(changes.size());
    std::deque<SyncChange> rewritten;  // the changes that named ids in another case
    for (const auto& change : changes) {
      auto canonical = detail::withCanonicalIds(change);
      sorted.push_back(canonical ? &rewritten.emplace_back(std::move(*canonical)) : &change);
    }
    sortByCatalogue(
        sorted, [](const SyncChange* change) -> const std::string& { return change->recordType; });
    detail::applyChanges(sorted, db, outcome, columns, freshRuns);
    detail::retryParked(db, outcome, columns);
    for (const auto* change : sorted) {
      if (change->recordType != "appImport" || change->isDeletion()) continue;
      if (importIsUndone(db, change->recordID))
        SqlAppImportRepository::removeImportedRows(db, change->recordID);
    }
    const bool investments =
        std::any_of(sorted.begin(), sorted.end(),
                    [](const SyncChange* change) { return isInvestmentType(change->recordType); });
    if (outcome.applied > 0 && investments) {
      db.exec("UPDATE syncControl SET applying = 0 WHERE id = 1");
      SqlInvestmentRepository::revalueAllAccounts(db);
      db.exec("UPDATE syncControl SET applying = 1 WHERE id = 1");
    }
    // Lines the rows written took out may have left kept ends as bounds.
    detail::settleKeptProductLines(db);
    // A large batch, much of it written with the kept totals' triggers
    // aside, has the kept tables checked against the ledger and rebuilt when
    // they differ.
    if (changes.size() >= kKeptCheckLeast) repairKeptTotals(db);
    return outcome;
  });
}

}  // namespace

SqlSyncStore::Outcome SqlSyncStore::apply(
    const std::vector<SyncChange>& changes,
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& states) const {
  const auto write = [&](bool freshRuns) {
    return database.writer().write([&](Connection& db) {
      for (const auto& [key, value] : states) detail::writeState(key, value, db);
      return applyInWrite(changes, db, *columns, freshRuns);
    });
  };
  try {
    return write(true);
  } catch (const detail::NotFresh&) {
    // Undone with the write: applied again, every change one by one.
    return write(false);
  }
}

std::int64_t SqlSyncStore::keepRowsStillReferenced() const {
  return database.writer().write([&](Connection& db) {
    return detail::withApplying(db, [&] {
      // What can apply now does, as at the end of every apply; a deletion
      // left parked is held back by rows that still name it.
      Outcome retried;
      detail::retryParked(db, retried, *columns);
      std::vector<std::pair<std::string, std::string>> deletions;
      {
        Statement rows =
            db.prepare("SELECT recordType, recordID FROM syncParked WHERE isDeletion = 1");
        while (rows.step()) deletions.emplace_back(rows.text(0), rows.text(1));
      }
      std::int64_t kept = 0;
      for (const auto& [recordType, recordID] : deletions) {
        const auto* type = SyncCatalogue::recordType(recordType);
        if (type == nullptr || !localRow(*type, recordID, db).step()) continue;
        db.prepare("DELETE FROM syncParked WHERE recordType = ? AND recordID = ?")
            .bindAll(recordType, recordID)
            .run();
        // The row stays, and goes back to the devices that deleted it, where
        // what names it waits for it: its copy says it was kept after their
        // deletion, which its own stamp may not.
        detail::queueForSending(type->table, recordID, db);
        const std::string now = storedTimestampNow();
        detail::writeState(detail::keptKey(type->table, recordID),
                           std::vector<std::uint8_t>(now.begin(), now.end()), db);
        ++kept;
      }
      return kept;
    });
  });
}

std::int64_t SqlSyncStore::refusedCount() const {
  return database.writer().read([](Connection& db) {
    return db
        .queryInt64("SELECT count(*) FROM syncState WHERE key >= 'refused.' AND key < 'refused/'")
        .value_or(0);
  });
}

}  // namespace coffer
