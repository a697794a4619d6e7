// Runs a secret-store call for one of the key stores, turning the store's
// failure into that store's KeychainFailed case with the store's status.
#pragma once

#include <utility>

#include "platform/secret_store.h"

namespace coffer {

template <class Failure, class Call>
auto keychainCall(Call&& call) {
  try {
    return std::forward<Call>(call)();
  } catch (const SecretStoreError& e) {
    throw Failure(typename Failure::KeychainFailed{e.status()});
  }
}

}  // namespace coffer
