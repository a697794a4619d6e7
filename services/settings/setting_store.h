// How a settings object writes its key: the value is stored first, then takes
// effect; a failed write of the file is thrown after it took effect, so the
// screen can say that it was not kept. Other errors are thrown at once.
#pragma once

#include <exception>

#include "platform/user_defaults.h"

namespace coffer {

template <class Store, class Apply>
void storeThenApply(Store store, Apply apply) {
  std::exception_ptr failure;
  try {
    store();
  } catch (const UserDefaultsError& error) {
    if (!error.is<UserDefaultsError::WriteFailed>()) throw;
    failure = std::current_exception();
  }
  apply();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace coffer
