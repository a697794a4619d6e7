// Proof that the person at the computer is its user: the current user's own
// password (or whatever the system's authentication stack asks for, such as
// a fingerprint) checked by PAM under the program's service, never for any
// other user. The password is held as SecretBytes, handed to PAM once and
// never logged.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/secret_bytes.h"

namespace coffer {

class DeviceAuthenticator {
 public:
  enum class Outcome {
    succeeded,
    // Wrong password, refused, locked out, expired or any other answer.
    failed,
    // Authentication cannot be used here: no user or no PAM for the service.
    unavailable,
  };
  // A message of the authentication stack for the user ("Place your finger
  // on the reader"), with whether it is an error. Called on the thread
  // authenticating.
  using MessageSink = std::function<void(std::string_view message, bool isError)>;

  virtual ~DeviceAuthenticator() = default;
  virtual bool canAuthenticate() = 0;
  // Blocks while the stack works (a failure takes about two seconds).
  virtual Outcome authenticate(SecretBytes password, const MessageSink& messages) = 0;
};

class PamAuthenticator final : public DeviceAuthenticator {
 public:
  static constexpr const char* kServiceName = "tallyfern";

  // `configFolder` names a folder of service files to read in place of the
  // system's (tests); none reads the system's.
  explicit PamAuthenticator(std::string service = kServiceName,
                            std::optional<std::filesystem::path> configFolder = std::nullopt);

  // The name of the user running the program; none when it has none.
  static std::optional<std::string> currentUserName();

  bool canAuthenticate() override;
  // pam_authenticate, then pam_acct_mgmt, for the current user. The
  // password answers the first hidden prompt only; any other prompt is not
  // answered.
  Outcome authenticate(SecretBytes password, const MessageSink& messages) override;

 private:
  std::string service_;
  std::optional<std::filesystem::path> configFolder_;
};

}  // namespace coffer
