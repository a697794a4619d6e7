/*
 * Drives simulated sync devices on a clock that moves only when told to. ManualExecutor holds
 * posted work until advance reaches its due time. A SyncDevice opens its ledger, enables sync in
 * it and then builds a CloudSync, which borrows the executor and the file transfer by pointer and
 * appends to the device's reports. FolderSyncFiles turns the ledger's pending file work into
 * record changes, and copies bytes between its folder and the records.
 */
#include "app/tests/support/sync_devices.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "db/keys/database_key.h"
#include "db/sync/sql_sync_store.h"
#include "platform/private_files.h"
#include "services/spaces/space_book.h"

namespace coffer::testing {

// The key pairs the due time with a running number, so tasks due at the same moment run in the
// order they were posted.
void ManualExecutor::post(Task task, Clock::duration delay) {
  tasks_.emplace(std::make_pair(now_ + delay, sequence_++), std::move(task));
}

// With tasks due at 2 s and 5 s, advancing from 0 by 3 s runs the first with the clock at 2 s,
// then leaves it at 3 s with the second waiting. The front is looked up again each round, so a
// task posted by a running one also runs if it falls due by then.
void ManualExecutor::advance(Clock::duration by) {
  const auto until = now_ + by;
  while (!tasks_.empty() && tasks_.begin()->first.first <= until) {
    // A task posted with a negative delay is due in the past; max keeps the clock from going back
    // for it.
    now_ = std::max(now_, tasks_.begin()->first.first);
    Task task = std::move(tasks_.begin()->second);
    // Taken out before it runs, because the task may itself post into this map.
    tasks_.erase(tasks_.begin());
    task();
  }
  now_ = until;
}

// Bytes count up from the seed, wrapping after 255: seed 7 gives 7, 8, 9 and so on. Equal seeds
// give equal keys, so devices can share one.
std::shared_ptr<const SyncKey> testSyncKey(std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(SyncKey::kSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(seed + i);
  return std::make_shared<const SyncKey>(SyncKey::fromBytes(bytes));
}

namespace {

// The key bytes are fixed, so restart can open the same file again.
AppDatabase openFirstSpace(const std::filesystem::path& home) {
  const auto folder = SpaceBook::spaceFolder(home, LedgerSpace::defaultID());
  return AppDatabase::open((folder / "coffer.sqlite").string(),
                           DatabaseKey::fromBytes(keyBytes(31)));
}

}  // namespace

SyncDevice::SyncDevice(ManualExecutor& executor_, std::shared_ptr<CloudBackend> backend_,
                       bool automaticallySync_)
    : executor(executor_),
      backend(std::move(backend_)),
      automaticallySync(automaticallySync_),
      database(openFirstSpace(home.path())),
      files(home.path() / "files") {
  std::filesystem::create_directories(files.folder());
  SqlSyncStore(database).enable(true);
  makeSync();
}

// The file transfer is chosen here, so a change to `sealed` takes effect only through another
// call. Reports from successive syncs collect in the same list.
void SyncDevice::makeSync() {
  CloudSync::Setup setup;
  setup.backend = backend;
  setup.executor = &executor;
  setup.dataHome = home.path();
  setup.files = sealed ? static_cast<SyncFiles*>(sealed.get()) : &files;
  setup.automaticallySync = automaticallySync;
  // The lookup captures this copy, so assigning `database` later does not change what an existing
  // sync opens.
  AppDatabase open = database;
  sync = std::make_unique<CloudSync>(
      [open](const Uuid& id) -> std::optional<AppDatabase> {
        if (id == LedgerSpace::defaultID()) return open;
        return std::nullopt;
      },
      [](const Uuid&) -> AppDatabase { throw std::runtime_error("no such space here"); },
      [this](const CloudSyncReport& report) { reports.push_back(report); }, std::move(setup));
}

SealedSyncFiles& SyncDevice::useSealedFiles() {
  sealed = std::make_unique<SealedSyncFiles>(home.path(), home.path() / "runtime");
  makeSync();
  return *sealed;
}

void SyncDevice::exec(const std::string& sql) {
  database.writer().write([&](Connection& db) { db.exec(sql); });
}

// A missing value reads as the text "NULL"; count gives -1 instead, which stays distinct from a
// real count of 0.
std::string SyncDevice::text(const std::string& sql) {
  return database.writer().read([&](Connection& db) { return db.queryText(sql).value_or("NULL"); });
}

std::int64_t SyncDevice::count(const std::string& sql) {
  return database.writer().read([&](Connection& db) { return db.queryInt64(sql).value_or(-1); });
}

std::vector<std::string> SyncDevice::tagNames() {
  return database.writer().read([&](Connection& db) {
    std::vector<std::string> names;
    Statement rows = db.prepare("SELECT name FROM tag ORDER BY name");
    while (rows.step()) names.push_back(rows.text(0));
    return names;
  });
}

std::optional<std::string> SyncDevice::savedState() const {
  std::ifstream in(SpaceBook::appFolder(home.path()) / CloudSync::kStateFileName, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Only the engine state goes back; ledger rows and attachment files stay as they are. The old sync
// is dropped first, so nothing it writes can replace the restored state.
void SyncDevice::restart(std::shared_ptr<CloudBackend> newBackend,
                         const std::optional<std::string>& stateAtKill) {
  sync.reset();
  const auto stateFile = SpaceBook::appFolder(home.path()) / CloudSync::kStateFileName;
  const std::error_code failed = stateAtKill
                                     ? private_files::replaceAtomically(stateFile, *stateAtKill)
                                     : private_files::removeFile(stateFile);
  if (failed) throw std::system_error(failed, "engine state not put back");
  database = openFirstSpace(home.path());
  backend = std::move(newBackend);
  makeSync();
}

// Each change is named by record type, a dot and the attachment ID, in the zone named after the
// space.
void FolderSyncFiles::queueFileWork(const Uuid& spaceID, const AppDatabase& database,
                                    SyncEngine& engine) {
  const auto work = SqlSyncStore(database).fileWork();
  std::vector<PendingRecordZoneChange> changes;
  const std::string prefix = std::string(SqlSyncStore::fileRecordType) + ".";
  for (const auto& file : work.toSend)
    changes.push_back(PendingRecordZoneChange::save({spaceID.uuidString(), prefix + file.id}));
  for (const auto& id : work.toDelete)
    changes.push_back(PendingRecordZoneChange::remove({spaceID.uuidString(), prefix + id}));
  engine.state().add(changes);
}

// Gives no record when the ledger has no name for the attachment or its file cannot be opened.
std::optional<CloudRecord> FolderSyncFiles::sealFile(const CloudRecordID& id,
                                                     const std::string& attachmentID, const Uuid&,
                                                     const AppDatabase& database) {
  const auto name = SqlSyncStore(database).attachmentFileName(attachmentID);
  if (!name) return std::nullopt;
  std::ifstream in(folder_ / *name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string content = bytes.str();
  CloudRecord record;
  record.id = id;
  record.recordType = SqlSyncStore::fileRecordType;
  record.assets["file"] = std::vector<std::uint8_t>(content.begin(), content.end());
  record.encryptedValues["name"] = *name;
  return record;
}

void FolderSyncFiles::openFile(const CloudRecord& record, const std::string& attachmentID,
                               const Uuid&, const AppDatabase& database) {
  const auto name = record.encryptedValues.find("name");
  const auto file = record.assets.find("file");
  if (name == record.encryptedValues.end() || file == record.assets.end()) return;
  const auto* fileName = std::get_if<std::string>(&name->second);
  // The name comes from the record and becomes part of a path, so it is checked before anything is
  // written.
  if (!fileName || !CloudRecordCodec::isStorableName(*fileName)) return;
  std::ofstream out(folder_ / *fileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file->second.data()),
            static_cast<std::streamsize>(file->second.size()));
  // Closing flushes the bytes before the ledger is told the file has arrived.
  out.close();
  SqlSyncStore(database).noteFetchedFile(attachmentID, *fileName);
}

// Only the ledger changes: the server record is not read and the folder is left alone.
void FolderSyncFiles::acceptServerFile(const CloudRecord&, const std::string& attachmentID,
                                       const AppDatabase& database) {
  SqlSyncStore(database).markFileHeld(attachmentID);
}

}  // namespace coffer::testing
