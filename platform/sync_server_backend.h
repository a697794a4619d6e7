// The cloud backend of the sync server saved on this computer: a WebDAV
// backend made on its first call from the address and user name it is given
// and from the password and sync key in the secret store, so nothing is read
// from the keyring on the thread that makes it. While the secret store holds
// no password (for a user name) or no sync key, each call fails as
// notAuthenticated and the next one looks again.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/cloud_backend.h"
#include "platform/http_client.h"
#include "platform/secret_store.h"
#include "platform/sync_server.h"

namespace coffer {

class WebDavBackend;

class SyncServerBackend final : public CloudBackend {
 public:
  // `address` as SyncServer::readAddress gave it; an empty `user` sends no
  // credentials. `secrets` outlives this.
  SyncServerBackend(std::string address, std::string user, SecretStore& secrets,
                    std::shared_ptr<HttpClient> http, SyncServerSecrets names = {});
  ~SyncServerBackend() override;

  // The client every request to a sync server goes through: plain http
  // allowed (the address was read strictly), a long exchange for large
  // files but a short silence, and room for the largest stored record.
  static std::shared_ptr<HttpClient> makeHttpClient();

  std::optional<std::string> accountID() override;
  void saveZones(const std::vector<std::string>& zoneNames) override;
  void deleteZones(const std::vector<std::string>& zoneNames) override;
  DatabaseChanges fetchDatabaseChanges(const std::optional<std::string>& token) override;
  std::vector<RecordSaveResult> saveRecords(const std::vector<CloudRecord>& records) override;
  RecordDeletions deleteRecords(const std::vector<CloudRecordID>& ids) override;
  ZoneChanges fetchZoneChanges(const std::string& zoneName,
                               const std::optional<std::string>& token) override;
  std::vector<std::optional<CloudRecord>> fetchRecords(
      const std::vector<CloudRecordID>& ids) override;
  ZoneChanges fetchRecordsAgain(const std::vector<CloudRecordID>& ids) override;

 private:
  // The backend, made on first use; throws CloudError (notAuthenticated)
  // while the secrets are missing.
  WebDavBackend& backend();

  std::string address_;
  std::string user_;
  SecretStore& secrets_;
  std::shared_ptr<HttpClient> http_;
  SyncServerSecrets names_;
  std::mutex mutex_;
  std::unique_ptr<WebDavBackend> backend_;
};

}  // namespace coffer
