/*
 * Checks the password of the user running the process through PAM. authenticate starts a
 * transaction, and PAM calls back into pamConversation, which hands over the password once and
 * passes messages on to the caller's sink. The account check follows only when the password was
 * accepted, and both must succeed. canAuthenticate merely starts and ends a transaction, without
 * asking for anything.
 */
#include "platform/device_authenticator.h"

#include <openssl/crypto.h>
#include <pwd.h>
#include <security/pam_appl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace coffer {

namespace {

// Borrowed pointers to the arguments of one authenticate call, which outlive the PAM handle that
// uses them. passwordGiven lasts across all conversation calls of that attempt.
struct PamConversationState {
  const SecretBytes* password = nullptr;
  bool passwordGiven = false;
  const DeviceAuthenticator::MessageSink* messages = nullptr;
};

// Frees the replies PAM would have owned when the conversation fails half way.
void freePamReplies(pam_response* replies, int count) {
  if (!replies) return;
  for (int i = 0; i < count; ++i) {
    // The array comes zeroed from calloc, so replies not yet filled in are null and skipped.
    if (replies[i].resp) {
      OPENSSL_cleanse(replies[i].resp, std::strlen(replies[i].resp));
      std::free(replies[i].resp);
    }
  }
  std::free(replies);
}

int pamConversation(int count, const pam_message** messages, pam_response** answer, void* data) {
  if (count <= 0 || !messages || !answer) return PAM_CONV_ERR;
  auto& state = *static_cast<PamConversationState*>(data);
  // PAM releases the replies with free(), so they must come from the C allocator. There is one per
  // message, in the same order, and the array is handed over only on success; each failure below
  // frees it here.
  auto* replies = static_cast<pam_response*>(
      std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
  if (!replies) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    const pam_message& message = *messages[i];
    switch (message.msg_style) {
      case PAM_PROMPT_ECHO_OFF: {
        // A second hidden prompt, in this call or a later one, ends the conversation with an error
        // instead of sending the password again.
        if (state.passwordGiven) {
          freePamReplies(replies, count);
          return PAM_CONV_ERR;
        }
        state.passwordGiven = true;
        const std::size_t size = state.password->size();
        auto* copy = static_cast<char*>(std::malloc(size + 1));
        if (!copy) {
          freePamReplies(replies, count);
          return PAM_BUF_ERR;
        }
        // An empty password may have no data pointer, which memcpy must not be given even for zero
        // bytes; the reply is then just the terminator.
        if (size > 0) std::memcpy(copy, state.password->data(), size);
        copy[size] = '\0';
        replies[i].resp = copy;  // PAM owns it now and wipes it at pam_end
        break;
      }
      case PAM_ERROR_MSG:
      case PAM_TEXT_INFO:
        if (*state.messages && message.msg)
          (*state.messages)(message.msg, message.msg_style == PAM_ERROR_MSG);
        break;
      default:  // a visible prompt: the user is fixed, nothing else is asked
        freePamReplies(replies, count);
        return PAM_CONV_ERR;
    }
  }
  *answer = replies;
  return PAM_SUCCESS;
}

struct PamHandleEnd {
  // A pointer, not a copy, so pam_end gets the result of the last PAM call made before the handle
  // is released.
  int* status;
  void operator()(pam_handle_t* handle) const { pam_end(handle, *status); }
};

}  // namespace

PamAuthenticator::PamAuthenticator(std::string service,
                                   std::optional<std::filesystem::path> configFolder)
    : service_(std::move(service)), configFolder_(std::move(configFolder)) {}

std::optional<std::string> PamAuthenticator::currentUserName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no size; 16384 bytes are used then.
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  // An unknown user id is no error to getpwuid_r: it returns 0 and leaves found null. The name
  // points into buffer, so it is copied before returning.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_name || !*found->pw_name)
    return std::nullopt;
  return std::string(found->pw_name);
}

bool PamAuthenticator::canAuthenticate() {
  const auto user = currentUserName();
  if (!user) return false;
  const pam_conv conversation{nullptr, nullptr};
  pam_handle_t* handle = nullptr;
  const int started = pam_start_confdir(service_.c_str(), user->c_str(), &conversation,
                                        configFolder_ ? configFolder_->c_str() : nullptr, &handle);
  // A failed start may still leave a handle, which has to be ended too.
  if (handle) pam_end(handle, started);
  return started == PAM_SUCCESS;
}

DeviceAuthenticator::Outcome PamAuthenticator::authenticate(SecretBytes password,
                                                            const MessageSink& messages) {
  const auto user = currentUserName();
  if (!user) return Outcome::unavailable;
  PamConversationState state{&password, false, &messages};
  const pam_conv conversation{pamConversation, &state};
  pam_handle_t* raw = nullptr;
  int status = pam_start_confdir(service_.c_str(), user->c_str(), &conversation,
                                 configFolder_ ? configFolder_->c_str() : nullptr, &raw);
  if (status != PAM_SUCCESS) {
    if (raw) pam_end(raw, status);
    return Outcome::unavailable;
  }
  const std::unique_ptr<pam_handle_t, PamHandleEnd> handle(raw, PamHandleEnd{&status});
  // The flag tells PAM to refuse an account whose password is empty.
  status = pam_authenticate(raw, PAM_DISALLOW_NULL_AUTHTOK);
  if (status != PAM_SUCCESS) return Outcome::failed;
  // A correct password is not enough: an account that may not be used, such as an expired one,
  // counts as failed.
  status = pam_acct_mgmt(raw, PAM_DISALLOW_NULL_AUTHTOK);
  return status == PAM_SUCCESS ? Outcome::succeeded : Outcome::failed;
}

}  // namespace coffer
