// The shared ledger as a device that has synced for a while sees it.
//
// syncLedger() grows the shared ledger (bench/ledger_fixture.h), once, by
// one attachment on every 50th transaction (2,000 files). writeSyncState()
// then fills the sync state as the engine leaves it: one noted "fields."
// entry per synced record, 150,000 in all (the transactions first, topped
// up with made-up ids), and the file states: four attachments in ten held,
// one in ten missing on disk, the rest not sent yet; 200 downloaded files
// waiting for their attachment and 50 held files of deleted attachments.
// It rewrites what a turned-off sync forgot, so each benchmark calls it.
// growToSyncedRecords() tops the ledger up with tags until it holds a given
// number of synced records (what a first upload sends).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "db/schema/sync_catalogue.h"

namespace coffer::bench {

struct SyncShape {
  static constexpr int attachedEveryNth = 50;
  static constexpr int notedFields = 150000;
  // A noted record's fields, about the size the engine keeps.
  static constexpr int notedBytes = 120;
  static constexpr int waitingFiles = 200;
  static constexpr int goneFiles = 50;
};

namespace detail {

inline void growAttachments(Ledger& ledger) {
  const std::string now = storedTimestampNow();
  ledger.database->writer().write([&](Connection& db) {
    std::vector<std::string> transactions;
    {
      Statement rows = db.prepare("SELECT id FROM ledgerTransaction ORDER BY rowid");
      while (rows.step()) transactions.push_back(rows.text(0));
    }
    Statement insert = db.prepare(
        "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
        "updatedAt) VALUES (?1, ?2, ?3, 'receipt', ?4, ?4)");
    for (std::size_t at = 0; at < transactions.size(); at += SyncShape::attachedEveryNth) {
      const std::string id = "attachment-" + std::to_string(at);
      insert.bindAll(id, transactions[at], id + ".jpg", now);
      insert.run();
      insert.reset();
    }
  });
}

}  // namespace detail

inline Ledger& syncLedger() {
  static Ledger& ledger = []() -> Ledger& {
    Ledger& shared = sharedLedger();
    detail::growAttachments(shared);
    return shared;
  }();
  return ledger;
}

inline void writeSyncState(const Ledger& ledger) {
  const std::string now = storedTimestampNow();
  ledger.db().writer().write([&](Connection& db) {
    Statement insert = db.prepare(
        "INSERT OR REPLACE INTO syncState (key, value, updatedAt) VALUES (?1, CAST(?2 AS BLOB), "
        "?3)");
    const auto put = [&](const std::string& key, const std::string& value) {
      insert.bindAll(key, value, now);
      insert.run();
      insert.reset();
    };
    const std::string noted(SyncShape::notedBytes, 'f');
    std::vector<std::string> ids;
    {
      Statement rows = db.prepare("SELECT id FROM ledgerTransaction ORDER BY rowid");
      while (rows.step()) ids.push_back(rows.text(0));
    }
    for (std::size_t at = 0; at < static_cast<std::size_t>(SyncShape::notedFields); ++at) {
      const std::string& id = ids[at % ids.size()];
      put("fields.ledgerTransaction." + (at < ids.size() ? id : id + "-" + std::to_string(at)),
          noted);
    }
    Statement files = db.prepare("SELECT id FROM transactionAttachment ORDER BY createdAt, id");
    for (int at = 0; files.step(); ++at) {
      const std::string key = "file." + files.text(0);
      if (at % 10 < 4)
        put(key, "");
      else if (at % 10 == 4)
        put(key, "missing:");
    }
    for (int at = 0; at < SyncShape::waitingFiles; ++at)
      put("file.arriving-" + std::to_string(at), "waiting:arriving-" + std::to_string(at) + ".jpg");
    for (int at = 0; at < SyncShape::goneFiles; ++at) put("file.gone-" + std::to_string(at), "");
  });
}

// Adds tags until the ledger's synced records number `records` (counted as
// the outbox a seeded sync start would hold), and gives that number.
inline std::int64_t growToSyncedRecords(const Ledger& ledger, std::int64_t records) {
  return ledger.db().writer().write([&](Connection& db) {
    std::int64_t count = 0;
    for (const auto& type : SyncCatalogue::recordTypes())
      count += db.queryInt64("SELECT count(*) FROM \"" + type.table + "\"").value_or(0);
    const std::string now = storedTimestampNow();
    Statement insert =
        db.prepare("INSERT INTO tag (id, name, createdAt, updatedAt) VALUES (?1, ?2, ?3, ?3)");
    for (std::int64_t n = 0; count < records; ++n, ++count) {
      char id[64];
      std::snprintf(id, sizeof id, "7A600000-0000-4000-8000-%012lld", static_cast<long long>(n));
      insert.bindAll(std::string(id), "bench tag " + std::to_string(n), now);
      insert.run();
      insert.reset();
    }
    return count;
  });
}

}  // namespace coffer::bench
