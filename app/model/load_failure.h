// Why the open space could not be opened, told apart where the user can
// act on it: the key to the data lives in the desktop's keyring, so a
// keyring that is not running, one that stayed locked and one that failed
// each get their own sentence and an offer to try again. Anything else (a
// damaged file, a file another key sealed, a folder that cannot be read)
// keeps the general sentence: it is never reported as a keyring's fault. A
// new ledger that could not be made on an empty home has its own sentence.
#pragma once

#include <exception>
#include <string>

namespace coffer {

enum class LoadFailure { none, noKeyring, keyringLocked, keyringFailed, couldNotMake, other };

// The kind of a failure met while opening the space.
LoadFailure loadFailureOf(const std::exception_ptr& error);

// What the failure screen says, in the interface language.
struct LoadFailureText {
  std::string title;
  std::string message;
  // Trying again may mend it without restarting the program.
  bool offersRetry = false;
};
LoadFailureText loadFailureText(LoadFailure failure);

}  // namespace coffer
