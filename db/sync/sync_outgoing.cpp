// Outgoing records: the content of one outbox entry, read when it is sent.
#include "db/sync/sql_sync_store.h"
#include "db/sync/sql_sync_store_internal.h"

namespace coffer {

namespace detail {

// Table and column names cannot be bound as parameters, so they come from the catalogue and pass
// through quotedName, while the record id is always bound. The result is nullopt when the main row
// does not exist, and no child table is read then.
std::optional<SyncPayload> buildPayload(const SyncCatalogue::RecordType& type,
                                        const std::string& recordID, Connection& db) {
  SyncPayload payload;
  {
    Statement main = db.prepare("SELECT * FROM " + quotedName(type.table) + " WHERE " +
                                quotedName(type.key) + " = ?");
    main.bind(1, recordID);
    if (!main.step()) return std::nullopt;
    payload.modifiedAt = modifiedAt(main);
    payload.rows[type.table].push_back(rowImage(main));
  }
  for (const auto& child : type.children) {
    // Creating the list before the query keeps the table in the payload even without rows: a
    // sharingGroup with no members still carries an empty sharingGroupMember list.
    auto& list = payload.rows[child.table];
    Statement rows = db.prepare("SELECT * FROM " + quotedName(child.table) + " WHERE " +
                                quotedName(child.parentColumn) + " = ?");
    rows.bind(1, recordID);
    while (rows.step()) list.push_back(rowImage(rows));
  }
  payload.schema = SqlSyncStore::schemaVersion;
  return payload;
}

}  // namespace detail

SqlSyncStore::Outgoing SqlSyncStore::outgoing(const std::string& recordType,
                                              const std::string& recordID) const {
  const auto* type = SyncCatalogue::recordType(recordType);
  if (type == nullptr) throw Failure(Failure::UnknownType{recordType});
  return database.writer().read([&](Connection& db) {
    Outgoing out;
    Statement stamp =
        db.prepare("SELECT changedAt FROM syncOutbox WHERE recordType = ? AND recordID = ?");
    stamp.bindAll(recordType, recordID);
    // With no outbox row, or a null changedAt, noted stays empty and the payload is still built.
    if (stamp.step()) out.noted = stamp.optionalText(0);
    stamp.reset();
    out.payload = detail::buildPayload(*type, recordID, db);
    // The kept stamp is looked up only for a record that still exists, since it travels inside the
    // payload.
    if (out.payload) {
      if (const auto kept = detail::readState(detail::keptKey(recordType, recordID), db))
        out.payload->keptAt = std::string(kept->begin(), kept->end());
    }
    return out;
  });
}

}  // namespace coffer
