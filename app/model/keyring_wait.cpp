/*
 * Polls the secret store from a timer and writes what each look finds to the session's flag.
 */
#include "app/model/keyring_wait.h"

#include "app/model/session_area.h"
#include "platform/secret_store.h"

namespace coffer {

KeyringWait::KeyringWait(SessionArea& area, QObject* parent) : QObject(parent), area_(area) {
  // With this step the flag rises about 1500 to 1750 ms into a wait.
  timer_.setInterval(std::chrono::milliseconds(250));
  connect(&timer_, &QTimer::timeout, this, &KeyringWait::look);
}

void KeyringWait::watch(const SecretStore& secrets) {
  secrets_ = &secrets;
  timer_.start();
  // The timer first fires after a full interval, so look now.
  look();
}

void KeyringWait::stop() {
  timer_.stop();
  secrets_ = nullptr;
  area_.setIsWaitingForKeyring(false);
}

void KeyringWait::look() {
  if (secrets_ == nullptr) return;
  const auto since = secrets_->waitingSince();
  // No waiting call gives false, which also clears an earlier true.
  area_.setIsWaitingForKeyring(since && std::chrono::steady_clock::now() - *since >= kShownAfter);
}

}  // namespace coffer
