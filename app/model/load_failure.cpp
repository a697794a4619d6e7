/*
 * Sorts an exception into a kind of load failure, then turns that kind into the title, message and
 * retry offer for the screen. Both ways a keyring error can arrive end in the same status mapping,
 * so they read alike to the user.
 */
#include "app/model/load_failure.h"

#include "core/support/interface_texts.h"
#include "db/keys/database_key.h"
#include "platform/secret_store.h"

namespace coffer {

namespace {

LoadFailure keyringFailure(std::int32_t status) {
  switch (status) {
    case SecretStoreStatus::serviceUnavailable:
      return LoadFailure::noKeyring;
    case SecretStoreStatus::locked:
      return LoadFailure::keyringLocked;
    // A status without a sentence of its own still counts as the keyring's failure, not as other.
    default:
      return LoadFailure::keyringFailed;
  }
}

}  // namespace

LoadFailure loadFailureOf(const std::exception_ptr& error) {
  if (!error) return LoadFailure::other;
  try {
    // Rethrowing is how the type behind an exception_ptr is found; nothing leaves this function,
    // as the last handler catches the rest.
    std::rethrow_exception(error);
  } catch (const DatabaseKey::Failure& failure) {
    // Only this variant carries a keyring status; another key failure is not blamed on the
    // keyring.
    if (const auto* keychain = failure.get<DatabaseKey::Failure::KeychainFailed>())
      return keyringFailure(keychain->status);
    return LoadFailure::other;
  } catch (const SecretStoreError& failure) {
    return keyringFailure(failure.status());
  } catch (...) {
    return LoadFailure::other;
  }
}

LoadFailureText loadFailureText(LoadFailure failure) {
  // Each case replaces only what differs: noKeyring sets a message and keeps this title and the
  // retry.
  const char* title = "Tallyfern could not open your data";
  const char* message = "Close the app completely and open it again. Nothing was changed.";
  bool retries = true;
  switch (failure) {
    case LoadFailure::couldNotMake:
      title = "Tallyfern could not set up your data";
      message = "Check that your home folder can be written and has free space, then try again.";
      break;
    case LoadFailure::noKeyring:
      message =
          "No keyring is running, so Tallyfern cannot unlock your data. Start GNOME Keyring or "
          "KWallet, then try again.";
      break;
    case LoadFailure::keyringLocked:
      message =
          "Your keyring stayed locked, so Tallyfern cannot unlock your data. Try again and "
          "unlock it when your desktop asks for your password.";
      break;
    case LoadFailure::keyringFailed:
      message =
          "Your keyring did not hand Tallyfern the key to your data. Check that GNOME Keyring or "
          "KWallet works, then try again.";
      break;
    case LoadFailure::none:
    case LoadFailure::other:
      retries = false;
      break;
  }
  return {localizedInAppLanguage(title), localizedInAppLanguage(message), retries};
}

}  // namespace coffer
