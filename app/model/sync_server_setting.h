// The sync server saved on this computer: its address and user name in the
// user defaults ("syncServerAddress", "syncServerUser"), its password and
// the sync key in the secret store, never in a file. Saving a server checks
// it first (platform/sync_server.h) and opens, or on a server that keeps
// none stores, the sync key sealed under the sync passphrase; the
// passphrase itself is kept nowhere. Removing it turns sync off and forgets
// the password and the key. The checks and the keyring run on a worker of
// its own; their answers come on the user-interface thread.
#pragma once

#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/cloud_backend.h"
#include "platform/http_client.h"
#include "platform/sync_server.h"

namespace coffer {

class SecretStore;
class SpaceBook;
class SyncController;
class UserDefaults;

// Why a server was not saved, in the order the form's fields and the check
// meet them.
enum class SyncServerRefusal {
  addressMissing,
  notAnAddress,
  notHttps,
  credentialsInAddress,
  addressExtraParts,
  userWithColon,
  passphraseMissing,
  // The server keeps no key yet, so this passphrase would become the one of
  // every computer: it is judged as a portable copy's is.
  passphraseTooShort,
  passphraseTooSimple,
  unreachable,
  signInRefused,
  folderMissing,
  notWebDav,
  ignoresConditions,
  noEntityTags,
  noSpace,
  serverFailed,
  wrongPassphrase,
  // The keyring did not keep the password or the key (or answered nothing).
  keyringFailed,
};

class SyncServerSetting final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kAddressKey = "syncServerAddress";
  static constexpr const char* kUserKey = "syncServerUser";

  struct Server {
    std::string address;
    std::string user;
    friend bool operator==(const Server&, const Server&) = default;
  };
  // What the form was given, as typed.
  struct Entry {
    std::string address;
    std::string user;
    std::string password;
    std::string passphrase;
  };

  using HttpMaker = std::function<std::shared_ptr<HttpClient>()>;

  // `defaults` and `secrets` outlive this; without either nothing can be
  // saved. `makeHttp` gives the client of each check and backend (by
  // default SyncServerBackend::makeHttpClient).
  SyncServerSetting(UserDefaults* defaults, SecretStore* secrets, HttpMaker makeHttp = {},
                    SyncServerSecrets names = {}, QObject* parent = nullptr);
  const SyncServerSecrets& secretNames() const noexcept { return names_; }
  ~SyncServerSetting() override;

  // The saved server; none while none is.
  std::optional<Server> server() const;
  bool isSetUp() const { return server().has_value(); }
  // The backend over the saved server, which reads its secrets on its first
  // call; none while no server is saved.
  std::shared_ptr<CloudBackend> makeBackend() const;

  // Checks the server and saves it; none once saved, else why not (nothing
  // is saved then, and a server saved before stays).
  QFuture<std::optional<SyncServerRefusal>> checkAndSave(Entry entry);
  // Checks the saved server with a new password for its user and keeps it
  // in the keyring in place of the old one; none once kept, else why not
  // (nothing is kept then). The server, its key and sync's state stay.
  QFuture<std::optional<SyncServerRefusal>> replacePassword(std::string password);
  // Turns sync off everywhere, then forgets the server, its password and
  // the sync key; false when the keyring did not let go of them (the
  // server then stays, so it can be removed again).
  QFuture<bool> remove(SyncController& sync, std::weak_ptr<SpaceBook> spaces);

 signals:
  void changed();

 private:
  UserDefaults* defaults_;
  SecretStore* secrets_;
  HttpMaker makeHttp_;
  SyncServerSecrets names_;
  QThreadPool pool_;
};

}  // namespace coffer
