/*
 * Runs each authentication on a pool of one thread, so a second request waits for the first.
 */
#include "app/model/device_unlock.h"

#include <string_view>
#include <utility>

#include "app/support/thread_handoff.h"

namespace coffer {

DeviceUnlock::DeviceUnlock(QObject* parent) : QObject(parent) { pool_.setMaxThreadCount(1); }

// The worker emits through `this`, so it has to finish before the members go.
DeviceUnlock::~DeviceUnlock() { waitForPool(pool_); }

QFuture<DeviceAuthenticator::Outcome> DeviceUnlock::authenticate(
    std::shared_ptr<DeviceAuthenticator> authenticator, SecretBytes password) {
  // Shared, so copying the worker's lambda does not copy the password.
  auto held = std::make_shared<SecretBytes>(std::move(password));
  return onPool(pool_, [this, authenticator = std::move(authenticator), held] {
    return authenticator->authenticate(std::move(*held), [this](std::string_view text, bool) {
      // Queued to this object's thread: the receivers live there.
      emit message(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    });
  });
}

}  // namespace coffer
