// A sync payload arrives from another device. Decoding either refuses it
// with a DecodingError or gives a payload that survives being encoded and
// decoded again; writing its rows into a ledger either succeeds or is
// refused by a constraint, never by a statement the engine cannot prepare
// (which would mean a name from the payload reached the SQL).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "db/access/app_database.h"
#include "db/schema/sync_catalogue.h"
#include "db/sync/sql_sync_store_internal.h"
#include "db/sync/sync_payload.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;

constexpr std::size_t kMaxInput = 65536;

using coffer::fuzzing::check;

struct Rollback {};

// The rows of one table: main rows upserted by their key, child rows inserted.
void writeRows(const std::string& table, const std::vector<SyncRow>& rows, Connection& db,
               detail::SyncColumnCache& columns) {
  const SyncCatalogue::RecordType* type = SyncCatalogue::recordType(table);
  for (const auto& row : rows) {
    try {
      if (type != nullptr)
        detail::upsertRow(row, table, type->key, db, columns);
      else
        detail::insertRow(row, table, db, columns);
    } catch (const SqlSyncStore::Failure&) {
      return;  // not a synced table
    } catch (const CofferDBError& e) {
      check(e.constraintKind().has_value());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  SyncPayload payload;
  try {
    payload = SyncPayload::decoded(bytes);
  } catch (const DecodingError&) {
    return 0;
  }
  std::string encoded;
  try {
    encoded = payload.encoded();
  } catch (const EncodingError&) {
    std::abort();  // decoded texts are UTF-8, so they always encode
  }
  check(SyncPayload::decoded(encoded) == payload);

  static AppDatabase database = AppDatabase::inMemory();
  static detail::SyncColumnCache columns;
  try {
    database.writer().write([&](Connection& db) {
      for (const auto& [table, rows] : payload.rows) writeRows(table, rows, db, columns);
      throw Rollback{};
    });
  } catch (const Rollback&) {
  }
  return 0;
}
