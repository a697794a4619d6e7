/*
 * Puts off building the WebDAV backend until the first call that needs it, then forwards calls to
 * it. Each public operation goes through backend(), which reads the password and sync key from the
 * secret store, builds the backend once under a mutex and keeps it. Until that succeeds nothing is
 * stored, so a later call tries again.
 */
#include "platform/sync_server_backend.h"

#include "platform/sync_server.h"
#include "platform/webdav_backend.h"

namespace coffer {

SyncServerBackend::SyncServerBackend(std::string address, std::string user, SecretStore& secrets,
                                     std::shared_ptr<HttpClient> http, SyncServerSecrets names)
    : address_(std::move(address)),
      user_(std::move(user)),
      secrets_(secrets),
      http_(std::move(http)),
      names_(std::move(names)) {}

SyncServerBackend::~SyncServerBackend() = default;

std::shared_ptr<HttpClient> SyncServerBackend::makeHttpClient() {
  HttpClientOptions options;
  // The total time is generous for large files, while a transfer that stalls is given up after 30
  // seconds.
  options.timeout = std::chrono::minutes(10);
  options.stallTimeout = std::chrono::seconds(30);
  // Allows 65536 bytes beyond the largest stored record.
  options.maxBodyBytes = CloudRecordCodec::kMaxStoredBytes + (64u << 10);
  options.httpsOnly = false;
  return std::make_shared<CurlHttpClient>(options);
}

WebDavBackend& SyncServerBackend::backend() {
  // Covers the making only; the forwarded call runs after the lock is released. The returned
  // reference stays valid because backend_, once set, is not replaced while this object lives.
  // Secrets changed later are therefore not picked up by it.
  const std::lock_guard lock(mutex_);
  if (backend_) return *backend_;
  std::optional<std::string> authorization;
  std::shared_ptr<const SyncKey> key;
  try {
    // Without a user name no password is looked up, but the sync key is still required.
    if (!user_.empty()) {
      const auto password = secrets_.lookup(names_.passwordService, names_.passwordAccount);
      if (!password) throw CloudError(CloudErrorCode::notAuthenticated);
      const auto bytes = password->bytes();
      authorization = SyncServer::basicAuthorization(
          user_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    const auto stored = secrets_.lookup(names_.keyService, names_.keyAccount);
    if (!stored) throw CloudError(CloudErrorCode::notAuthenticated);
    key = std::make_shared<const SyncKey>(SyncKey::fromBytes(stored->bytes()));
  } catch (const SecretStoreError&) {
    // A keyring that is locked or away: nobody is signed in for now.
    throw CloudError(CloudErrorCode::notAuthenticated);
  } catch (const CloudRecordCodec::Failure&) {
    throw CloudError(CloudErrorCode::notAuthenticated);
  } catch (const std::invalid_argument&) {
    // basicAuthorization throws this for a user name with a colon.
    throw CloudError(CloudErrorCode::notAuthenticated);
  }
  // Assigned last, so a throw above leaves it empty.
  backend_ =
      std::make_unique<WebDavBackend>(http_, address_, std::move(key), std::move(authorization));
  return *backend_;
}

std::optional<std::string> SyncServerBackend::accountID() {
  try {
    return backend().accountID();
  } catch (const CloudError& error) {
    // Only a missing sign-in means no account; other errors still reach the caller.
    if (error.code() == CloudErrorCode::notAuthenticated) return std::nullopt;
    throw;
  }
}

void SyncServerBackend::saveZones(const std::vector<std::string>& zoneNames) {
  // Here, as in the calls below, backend() may throw notAuthenticated before any request is sent.
  backend().saveZones(zoneNames);
}

void SyncServerBackend::deleteZones(const std::vector<std::string>& zoneNames) {
  backend().deleteZones(zoneNames);
}

DatabaseChanges SyncServerBackend::fetchDatabaseChanges(const std::optional<std::string>& token) {
  return backend().fetchDatabaseChanges(token);
}

std::vector<RecordSaveResult> SyncServerBackend::saveRecords(
    const std::vector<CloudRecord>& records) {
  return backend().saveRecords(records);
}

RecordDeletions SyncServerBackend::deleteRecords(const std::vector<CloudRecordID>& ids) {
  return backend().deleteRecords(ids);
}

ZoneChanges SyncServerBackend::fetchZoneChanges(const std::string& zoneName,
                                                const std::optional<std::string>& token) {
  return backend().fetchZoneChanges(zoneName, token);
}

ZoneChanges SyncServerBackend::fetchRecordsAgain(const std::vector<CloudRecordID>& ids) {
  return backend().fetchRecordsAgain(ids);
}

std::vector<std::optional<CloudRecord>> SyncServerBackend::fetchRecords(
    const std::vector<CloudRecordID>& ids) {
  return backend().fetchRecords(ids);
}

}  // namespace coffer
