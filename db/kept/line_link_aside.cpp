#include "db/kept/line_link_aside.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "db/kept/triggers_aside.h"

namespace coffer::detail {

namespace {

constexpr std::string_view kSyncTrigger = "sync_receiptLineItem_update";
constexpr const char* kProductIndex = "idx_receiptLine_product";
// The triggers on line updates that a link can fire and that are caught up
// here or by the kept product lines' own classes.
constexpr std::string_view kKnownTriggers[] = {kSyncTrigger, "productLineDay_lineLinked",
                                               "productLineTotal_lineUpdate"};
// The index is made again when at least this share of the lines is linked:
// below it, keeping it line by line costs less than sorting every line.
constexpr std::size_t kIndexShareDivisor = 2;
constexpr std::size_t kIndexLeast = 256;

constexpr const char* kSyncGuard =
    "(SELECT enabled AND NOT applying FROM syncControl WHERE id = 1)";

std::string upperCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Whether a trigger of `sql` fires on an update of productId and updatedAt.
bool firesOnLink(const std::string& sql) {
  const std::string text = upperCased(sql);
  const std::string head = text.substr(0, text.find(" ON "));
  const std::size_t update = head.find(" UPDATE");
  if (update == std::string::npos) return false;
  const std::size_t of = head.find(" OF ", update);
  if (of == std::string::npos) return true;
  const std::string columns = head.substr(of);
  return columns.find("PRODUCTID") != std::string::npos ||
         columns.find("UPDATEDAT") != std::string::npos;
}

// The sync's trigger on line updates as the schema makes it.
std::string plainSyncTrigger() {
  return std::string("CREATE TRIGGER ") + std::string(kSyncTrigger) +
         " AFTER UPDATE ON \"receiptLineItem\"\nWHEN " + kSyncGuard +
         "\nBEGIN\nINSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\n"
         "VALUES ('ledgerTransaction', NEW.\"transactionId\", 0, strftime('%Y-%m-%d "
         "%H:%M:%f', 'now'))\n"
         "ON CONFLICT (recordType, recordID) DO UPDATE SET isDeletion = excluded.isDeletion, "
         "changedAt = excluded.changedAt;\nEND";
}

// Whether the trigger of `sql` records nothing while sync records nothing.
bool onlyWhileSyncRecords(const std::string& sql) {
  const std::string when = std::string("\nWHEN ") + kSyncGuard;
  return sql.find(when + "\n") != std::string::npos ||
         sql.find(when + " AND ") != std::string::npos;
}

}  // namespace

LineLinkAside::LineLinkAside(Connection& db, std::size_t lines) : db_(db) {
  std::string sync;
  bool indexUsed = false;
  {
    Statement rows = db_.prepare(
        "SELECT name, sql FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = "
        "'receiptLineItem'");
    while (rows.step()) {
      if (rows.isNull(1)) return;
      const std::string name = rows.text(0);
      const std::string sql = rows.text(1);
      if (!firesOnLink(sql)) continue;
      if (std::find(std::begin(kKnownTriggers), std::end(kKnownTriggers), name) ==
          std::end(kKnownTriggers))
        return;
      if (name == kSyncTrigger) sync = sql;
      if (sql.find(kProductIndex) != std::string::npos) indexUsed = true;
    }
  }
  const bool records = syncRecords(db_);
  if (!sync.empty() && (records ? sync == plainSyncTrigger() : onlyWhileSyncRecords(sync))) {
    db_.exec("DROP TRIGGER \"" + std::string(kSyncTrigger) + "\"");
    trigger_ = std::move(sync);
    recordsSync_ = records;
  }

  if (indexUsed || lines < kIndexLeast) return;
  std::string stored;
  {
    Statement index = db_.prepare(
        "SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?1 AND tbl_name = "
        "'receiptLineItem'");
    index.bind(1, kProductIndex);
    if (!index.step() || index.isNull(0)) return;
    stored = index.text(0);
  }
  const std::int64_t all = db_.queryInt64("SELECT COUNT(*) FROM receiptLineItem").value_or(0);
  if (static_cast<std::int64_t>(lines * kIndexShareDivisor) < all) return;
  db_.exec(std::string("DROP INDEX \"") + kProductIndex + "\"");
  index_ = std::move(stored);
}

LineLinkAside::~LineLinkAside() {
  try {
    restore();
  } catch (...) {
    // Only after a failure, whose rollback brings them back.
  }
}

void LineLinkAside::restore() {
  if (!index_.empty()) {
    db_.exec(index_);
    index_.clear();
  }
  if (!trigger_.empty()) {
    db_.exec(trigger_);
    trigger_.clear();
  }
  recordsSync_ = false;
}

void LineLinkAside::linked(const std::string& links) {
  if (recordsSync_) {
    // Each transaction once, where its first linked line put it.
    Statement record = db_.prepare(
        "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\n"
        "SELECT 'ledgerTransaction', l.transactionId, 0, strftime('%Y-%m-%d %H:%M:%f', 'now')\n"
        "FROM json_each(?1) AS j\n"
        "CROSS JOIN receiptLineItem AS l ON l.rowid = json_extract(j.value, '$[0]')\n"
        "WHERE l.id = json_extract(j.value, '$[1]') AND l.productId = json_extract(j.value, "
        "'$[2]')\n"
        "GROUP BY l.transactionId ORDER BY min(j.key)\n"
        "ON CONFLICT (recordType, recordID) DO UPDATE SET isDeletion = excluded.isDeletion,\n"
        "  changedAt = excluded.changedAt");
    record.bind(1, links);
    record.run();
  }
  restore();
}

}  // namespace coffer::detail
