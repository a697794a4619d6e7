// A batch of changes from another device, as the sync store applies it. The
// first byte picks the record type (or one this version does not know), the
// rest is the payload (none: a deletion); the record's id is its main row's
// key where that is text. Applying either counts the change or ends with a
// database error that is not a statement the engine could not prepare (a
// name from the payload reaching SQL); afterwards nothing is left half
// applied: the flag is down and no reference dangles.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/access/app_database.h"
#include "db/schema/sync_catalogue.h"
#include "db/sync/sql_sync_store.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;

constexpr std::size_t kMaxInput = 65536;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxInput) return 0;
  const auto& types = SyncCatalogue::recordTypes();
  const std::size_t pick = data[0] % (types.size() + 1);
  SyncChange change;
  change.recordType = pick < types.size() ? types[pick].table : "futureType";
  change.recordID = "A";
  if (size > 1) {
    try {
      change.payload =
          SyncPayload::decoded(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    } catch (const DecodingError&) {
      return 0;
    }
    if (pick < types.size()) {
      const auto main = change.payload->rows.find(types[pick].table);
      if (main != change.payload->rows.end() && !main->second.empty()) {
        const auto key = main->second.front().find(types[pick].key);
        if (key != main->second.front().end() && key->second.asText() != nullptr)
          change.recordID = *key->second.asText();
      }
    }
  }

  static const AppDatabase database = AppDatabase::inMemory();
  static const SqlSyncStore store(database);
  try {
    const auto outcome = store.apply({change});
    check(outcome.applied + outcome.parked + outcome.refused + outcome.keptLocal >= 1);
  } catch (const CofferDBError& error) {
    // A statement the engine could not run is a fault of the program.
    check(!error.is<CofferDBError::StatementFailed>());
  }
  database.writer().read([](Connection& db) {
    check(db.queryInt64("SELECT applying FROM syncControl").value_or(1) == 0);
    Statement dangling = db.prepare("PRAGMA foreign_key_check");
    check(!dangling.step());
  });
  // Each input starts from an empty ledger.
  store.eraseSyncedData();
  store.turnOff();
  return 0;
}
