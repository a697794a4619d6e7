/*
 * Checks a typed sync server, settles the sync key with it and keeps the outcome in two places:
 * secrets from a one-thread pool, address and user name from the user-interface thread. Reading
 * the saved server looks only at the second place, so that half is written last on saving and
 * cleared last on removal. Failures in the worker are caught there and come back as a
 * SyncServerRefusal, or as false from a removal. Each job gets copies of what it needs and touches
 * no member of the object.
 */
#include "app/model/sync_server_setting.h"

#include "app/model/sync_controller.h"
#include "app/support/thread_handoff.h"
#include "app/support/while_alive.h"
#include "core/support/unicode_text.h"
#include "db/files/portable_backup.h"
#include "platform/aes_gcm_box.h"
#include "platform/secret_store.h"
#include "platform/sync_server.h"
#include "platform/sync_server_backend.h"
#include "platform/user_defaults.h"
#include "services/spaces/space_book.h"

namespace coffer {

namespace {

// A passphrase refused for a new key.
struct RefusedPassphrase {
  // Thrown inside the key-making callback and caught in checkServer, so it passes out through
  // establishKey without being mistaken for a server error.
  SyncServerRefusal refusal;
};

// There is no default case, so a compiler that checks enum switches can point out a problem added
// later. The return after the switch serves only a value outside the enum.
SyncServerRefusal refusalOf(SyncServerAddressProblem problem) {
  switch (problem) {
    case SyncServerAddressProblem::missing:
      return SyncServerRefusal::addressMissing;
    case SyncServerAddressProblem::notAnAddress:
      return SyncServerRefusal::notAnAddress;
    case SyncServerAddressProblem::notHttps:
      return SyncServerRefusal::notHttps;
    case SyncServerAddressProblem::credentialsInAddress:
      return SyncServerRefusal::credentialsInAddress;
    case SyncServerAddressProblem::extraParts:
      return SyncServerRefusal::addressExtraParts;
    case SyncServerAddressProblem::userWithColon:
      return SyncServerRefusal::userWithColon;
  }
  return SyncServerRefusal::notAnAddress;
}

// The last branch takes every alternative not named above it, so a new error case compiles without
// a change here and is reported as serverFailed until it gets its own branch.
SyncServerRefusal refusalOf(const SyncServerError& error) {
  return std::visit(
      [](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, SyncServerError::Unreachable>)
          return SyncServerRefusal::unreachable;
        else if constexpr (std::is_same_v<C, SyncServerError::SignInRefused>)
          return SyncServerRefusal::signInRefused;
        else if constexpr (std::is_same_v<C, SyncServerError::FolderMissing>)
          return SyncServerRefusal::folderMissing;
        else if constexpr (std::is_same_v<C, SyncServerError::NotWebDav>)
          return SyncServerRefusal::notWebDav;
        else if constexpr (std::is_same_v<C, SyncServerError::IgnoresConditions>)
          return SyncServerRefusal::ignoresConditions;
        else if constexpr (std::is_same_v<C, SyncServerError::NoEntityTags>)
          return SyncServerRefusal::noEntityTags;
        else if constexpr (std::is_same_v<C, SyncServerError::NoSpace>)
          return SyncServerRefusal::noSpace;
        else if constexpr (std::is_same_v<C, SyncServerError::WrongPassphrase>)
          return SyncServerRefusal::wrongPassphrase;
        else
          return SyncServerRefusal::serverFailed;
      },
      error.errorCase());
}

// What a check that passed saves.
struct Checked {
  // Decides how the struct is read: when set, `server` was left empty; when none, `server` holds
  // what the defaults are to keep.
  std::optional<SyncServerRefusal> refusal;
  SyncServerSetting::Server server;
};

// Runs on the worker and blocks it for the requests. What can be judged from the entry alone comes
// first, so a bad address, a colon in the user name or an empty passphrase costs no request. The
// keyring is written only after the server passed the check and the key was established.
Checked checkServer(const SyncServerSetting::Entry& entry, SecretStore& secrets,
                    const SyncServerSecrets& names, const SyncServerSetting::HttpMaker& makeHttp) {
  Checked out;
  const auto address = SyncServer::readAddress(entry.address);
  if (const auto* problem = std::get_if<SyncServerAddressProblem>(&address)) {
    out.refusal = refusalOf(*problem);
    return out;
  }
  const std::string user(text::trimmed(entry.user));
  // Basic authorization joins name and password with a colon and is split at the first one: user
  // "a:b" with password "c" would arrive as user "a" with password "b:c".
  if (user.find(':') != std::string::npos) {
    out.refusal = SyncServerRefusal::userWithColon;
    return out;
  }
  if (entry.passphrase.empty()) {
    out.refusal = SyncServerRefusal::passphraseMissing;
    return out;
  }
  const SyncServerAccess access{std::get<std::string>(address),
                                SyncServer::basicAuthorization(user, entry.password)};
  const std::shared_ptr<HttpClient> http =
      makeHttp ? makeHttp() : SyncServerBackend::makeHttpClient();
  try {
    SyncServer::check(*http, access);
    // A new key is sealed only under a passphrase strong enough to be the
    // one of every computer.
    const auto make = [&] {
      // The strength rules sit inside the callback, so they apply only when establishKey asks for
      // a new key. A passphrase that opens a key the server already keeps is not measured, however
      // short. Length is tested before simplicity, so a passphrase failing both is reported as too
      // short.
      if (text::characterCount(entry.passphrase) < PortableBackup::minimumPassphraseLength)
        throw RefusedPassphrase{SyncServerRefusal::passphraseTooShort};
      if (PortableBackup::isTooSimple(entry.passphrase))
        throw RefusedPassphrase{SyncServerRefusal::passphraseTooSimple};
      const SecretBytes fresh = aes_gcm::newKey();
      return SyncKey::fromBytes(fresh.bytes());
    };
    const SyncKey key = SyncServer::establishKey(*http, access, entry.passphrase, make);
    secrets.store(names.keyService, names.keyAccount, key.bytes());
    // The name was trimmed, so one of spaces alone counts as empty too. The entry is then removed
    // rather than left holding the password of a server saved earlier.
    if (user.empty()) {
      secrets.remove(names.passwordService, names.passwordAccount);
    } else {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(entry.password.data());
      secrets.store(names.passwordService, names.passwordAccount,
                    std::span<const std::uint8_t>(bytes, entry.password.size()));
    }
  } catch (const SyncServerError& error) {
    out.refusal = refusalOf(error);
    return out;
  } catch (const RefusedPassphrase& refused) {
    out.refusal = refused.refusal;
    return out;
  } catch (const SecretStoreError&) {
    out.refusal = SyncServerRefusal::keyringFailed;
    return out;
  } catch (const CloudRecordCodec::Failure&) {
    // A key of another size in the keyring.
    out.refusal = SyncServerRefusal::keyringFailed;
    return out;
  }
  // Keeps the address as readAddress returned it, not as typed, because server() later accepts
  // only text that readAddress gives back unchanged.
  out.server = {access.address, user};
  return out;
}

}  // namespace

SyncServerSetting::SyncServerSetting(UserDefaults* defaults, SecretStore* secrets,
                                     HttpMaker makeHttp, SyncServerSecrets names, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      secrets_(secrets),
      makeHttp_(std::move(makeHttp)),
      names_(std::move(names)) {
  // One thread makes checks, password changes and removals run one after another, so their keyring
  // writes cannot interleave.
  pool_.setMaxThreadCount(1);
}

// Jobs hold a plain pointer to the secret store, so they are waited for here. A check in the
// middle of a request can hold up destruction until it ends.
SyncServerSetting::~SyncServerSetting() { waitForPool(pool_); }

std::optional<SyncServerSetting::Server> SyncServerSetting::server() const {
  if (defaults_ == nullptr) return std::nullopt;
  std::string address = defaults_->text(kAddressKey);
  // Only what reads as an address now counts: a hand-edited file cannot
  // send the password elsewhere than to a server that passed the check.
  const auto read = SyncServer::readAddress(address);
  // Text that reads as an address but in another spelling is turned down as well: the result must
  // equal the stored text exactly.
  if (!std::holds_alternative<std::string>(read) || std::get<std::string>(read) != address)
    return std::nullopt;
  return Server{std::move(address), defaults_->text(kUserKey)};
}

// Reads the defaults anew on each call and builds a separate backend, so one handed out earlier
// keeps the address and user it was made with.
std::shared_ptr<CloudBackend> SyncServerSetting::makeBackend() const {
  const auto saved = server();
  if (!saved || secrets_ == nullptr) return nullptr;
  return std::make_shared<SyncServerBackend>(
      saved->address, saved->user, *secrets_,
      makeHttp_ ? makeHttp_() : SyncServerBackend::makeHttpClient(), names_);
}

QFuture<std::optional<SyncServerRefusal>> SyncServerSetting::checkAndSave(Entry entry) {
  if (defaults_ == nullptr || secrets_ == nullptr)
    return QtFuture::makeReadyFuture(std::optional(SyncServerRefusal::keyringFailed));
  SecretStore* secrets = secrets_;
  return onPool(
             pool_,
             [entry = std::move(entry), secrets, names = names_, makeHttp = makeHttp_]() mutable {
               Checked checked = checkServer(entry, *secrets, names, makeHttp);
               std::fill(entry.password.begin(), entry.password.end(), '\0');
               std::fill(entry.passphrase.begin(), entry.passphrase.end(), '\0');
               return checked;
             })
      .then(uiThread(), whileAlive(this, [this](Checked checked) {
              // A refusal ends here, before the defaults are touched and without changed(), so
              // listeners go on with the server saved before.
              if (checked.refusal) return checked.refusal;
              try {
                defaults_->setText(kAddressKey, checked.server.address);
                defaults_->setText(kUserKey, checked.server.user);
              } catch (const UserDefaultsError&) {
                // Kept in memory; the next write of the file takes it along.
              }
              // Sent after a failed file write too, since the secrets are already in the keyring
              // by then.
              emit changed();
              return std::optional<SyncServerRefusal>();
            }));
}

// A server saved without a user name has no password to replace, so it is refused before any
// request. The job works on a copy of the server as saved at the time of the call.
QFuture<std::optional<SyncServerRefusal>> SyncServerSetting::replacePassword(std::string password) {
  const auto saved = server();
  if (!saved || saved->user.empty() || defaults_ == nullptr || secrets_ == nullptr)
    return QtFuture::makeReadyFuture(std::optional(SyncServerRefusal::keyringFailed));
  SecretStore* secrets = secrets_;
  return onPool(pool_,
                [password = std::move(password), saved = *saved, secrets, names = names_,
                 makeHttp = makeHttp_]() mutable -> std::optional<SyncServerRefusal> {
                  std::optional<SyncServerRefusal> refusal;
                  try {
                    const SyncServerAccess access{
                        saved.address, SyncServer::basicAuthorization(saved.user, password)};
                    const std::shared_ptr<HttpClient> http =
                        makeHttp ? makeHttp() : SyncServerBackend::makeHttpClient();
                    // Throws when the server refuses, which skips the store below and leaves the
                    // old password in the keyring.
                    SyncServer::check(*http, access);
                    const auto* bytes = reinterpret_cast<const std::uint8_t*>(password.data());
                    secrets->store(names.passwordService, names.passwordAccount,
                                   std::span<const std::uint8_t>(bytes, password.size()));
                  } catch (const SyncServerError& error) {
                    refusal = refusalOf(error);
                  } catch (const SecretStoreError&) {
                    refusal = SyncServerRefusal::keyringFailed;
                  }
                  std::fill(password.begin(), password.end(), '\0');
                  return refusal;
                });
}

// Works in three steps, each started when the one before has finished: sync off, secrets removed
// on the worker, defaults cleared. Sync goes first so that the secrets are not taken away while it
// is still being turned off.
QFuture<bool> SyncServerSetting::remove(SyncController& sync, std::weak_ptr<SpaceBook> spaces) {
  return sync.turnOff(std::move(spaces))
      .then(uiThread(), whileAlive(this,
                                   [this] {
                                     SecretStore* secrets = secrets_;
                                     // This step itself returns a future; the unwrap() further
                                     // down flattens the two, so the last step receives the plain
                                     // bool.
                                     return onPool(pool_, [secrets, names = names_] {
                                       if (secrets == nullptr) return false;
                                       try {
                                         // A throw here skips the key's removal as well, and the
                                         // false that follows keeps the address, so a later call
                                         // goes through both again.
                                         secrets->remove(names.passwordService,
                                                         names.passwordAccount);
                                         secrets->remove(names.keyService, names.keyAccount);
                                       } catch (const SecretStoreError&) {
                                         return false;
                                       }
                                       return true;
                                     });
                                   }))
      .unwrap()
      .then(uiThread(), whileAlive(this, [this](bool forgotten) {
              // Sync has already been turned off at this point and stays off, though the server is
              // still listed.
              if (!forgotten) return false;
              try {
                defaults_->setText(kAddressKey, "");
                defaults_->setText(kUserKey, "");
              } catch (const UserDefaultsError&) {
              }
              emit changed();
              return true;
            }));
}

}  // namespace coffer
