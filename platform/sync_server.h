// The user's own WebDAV server, where sync keeps its records: its address
// read strictly, the credentials sent with every request to it, the check
// run before it is saved, and the sync key it keeps for the user's other
// computers, sealed under their sync passphrase (sync_key_envelope.h).
//
// The check proves what sync needs of the server, in a folder of its own
// under the address that it removes afterwards:
//   1. the address answers PROPFIND as a WebDAV folder (made when missing);
//   2. a new file is written with If-None-Match: *, and a second such write
//      is refused (412);
//   3. the file comes back with an entity tag; a write with another tag in
//      If-Match is refused, one with its own tag is taken;
//   4. a listing of the folder (PROPFIND, depth 1) names the file;
//   5. an unwritten name is claimed with an exclusive lock and written under
//      it.
// The password goes nowhere but into the Authorization field of requests to
// that address. Nothing here logs the address, the user name or the password.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/support/error.h"
#include "platform/cloud_record_codec.h"
#include "platform/http_client.h"

namespace coffer {

// Why a typed address or user name cannot be used.
enum class SyncServerAddressProblem {
  // Nothing typed.
  missing,
  // Not an absolute http or https address with a host.
  notAnAddress,
  // Plain http to a host that is not this computer (or another scheme).
  notHttps,
  // A user name or password written into the address.
  credentialsInAddress,
  // A query (?) or fragment (#), which no WebDAV folder has.
  extraParts,
  // A user name with a colon, which Basic authentication cannot send.
  userWithColon,
};

struct SyncServerErrorCases {
  // No answer: the host is unknown or down, the connection was refused or
  // timed out, or its certificate could not be verified.
  struct Unreachable {
    static constexpr const char* description = "sync server unreachable";
    bool operator==(const Unreachable&) const = default;
  };
  // 401 or 403: the user name and password were refused.
  struct SignInRefused {
    static constexpr const char* description = "sync server refused the sign-in";
    bool operator==(const SignInRefused&) const = default;
  };
  // The folder of the address is not there and cannot be made.
  struct FolderMissing {
    static constexpr const char* description = "sync server folder missing";
    bool operator==(const FolderMissing&) const = default;
  };
  // It answers, but not as a WebDAV folder that can be listed, written and
  // locked.
  struct NotWebDav {
    static constexpr const char* description = "not a WebDAV server";
    bool operator==(const NotWebDav&) const = default;
  };
  // A write whose If-None-Match or If-Match does not hold was taken.
  struct IgnoresConditions {
    static constexpr const char* description = "sync server ignores conditional writes";
    bool operator==(const IgnoresConditions&) const = default;
  };
  // It keeps conditional writes but gives its files no entity tag, which a
  // write must name to replace one.
  struct NoEntityTags {
    static constexpr const char* description = "sync server gives no entity tags";
    bool operator==(const NoEntityTags&) const = default;
  };
  // 507.
  struct NoSpace {
    static constexpr const char* description = "sync server has no space left";
    bool operator==(const NoSpace&) const = default;
  };
  // A 5xx answer or anything else unexpected.
  struct ServerFailed {
    static constexpr const char* description = "sync server failed";
    bool operator==(const ServerFailed&) const = default;
  };
  // The server keeps a sync key that the passphrase does not open.
  struct WrongPassphrase {
    static constexpr const char* description = "sync passphrase does not open the key";
    bool operator==(const WrongPassphrase&) const = default;
  };
};

class SyncServerError final
    : public CaseError<SyncServerErrorCases::Unreachable, SyncServerErrorCases::SignInRefused,
                       SyncServerErrorCases::FolderMissing, SyncServerErrorCases::NotWebDav,
                       SyncServerErrorCases::IgnoresConditions, SyncServerErrorCases::NoEntityTags,
                       SyncServerErrorCases::NoSpace, SyncServerErrorCases::ServerFailed,
                       SyncServerErrorCases::WrongPassphrase>,
      public SyncServerErrorCases {
 public:
  using CaseError::CaseError;
};

// Where requests go and what they carry.
struct SyncServerAccess {
  // A folder address as readAddress gives it, ending in "/".
  std::string address;
  // The Authorization field, none to send none.
  std::optional<std::string> authorization;
};

// Where the server's password and the sync key are kept in the secret
// store, beside the database key; tests keep theirs apart.
struct SyncServerSecrets {
  std::string passwordService = "com.mireval.coffer.sync-server";
  std::string passwordAccount = "password";
  std::string keyService = SyncKey::kService;
  std::string keyAccount = SyncKey::kAccount;
};

struct SyncServer {
  // The typed address, trimmed and read strictly: https, or http only for a
  // loopback host (127.0.0.0/8, ::1, localhost); a host; no credentials,
  // query or fragment. The scheme and host come back in lower case and the
  // path ends in "/".
  static std::variant<std::string, SyncServerAddressProblem> readAddress(std::string_view typed);
  // Whether `host` (as an address holds it, IPv6 in brackets) is this computer.
  static bool isLoopbackHost(std::string_view host);
  // "Basic ..." for the user and password; none for an empty user name.
  // Throws std::invalid_argument for a user name with a colon.
  static std::optional<std::string> basicAuthorization(std::string_view user,
                                                       std::string_view password);
  // The host of an address readAddress gave, for showing; the path and any
  // user name are left out.
  static std::string hostOf(std::string_view address);

  // The check above. Throws SyncServerError for the first step that fails;
  // leaves nothing behind when it can help it.
  static void check(HttpClient& http, const SyncServerAccess& access);

  // The sync key the server keeps, opened with `passphrase`; on a server
  // that keeps none, `make()` is sealed under `passphrase` and stored there
  // (unless another computer stored one meanwhile, which is then opened).
  // Throws SyncServerError (WrongPassphrase for a passphrase that does not
  // open it, NotWebDav for a stored key that is no sealed key).
  static SyncKey establishKey(HttpClient& http, const SyncServerAccess& access,
                              std::string_view passphrase, const std::function<SyncKey()>& make);
};

}  // namespace coffer
