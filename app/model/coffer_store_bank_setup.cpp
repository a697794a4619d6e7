/*
 * Signs the user in to the bank service's panel, registers the bank application and forgets both
 * again. sendBankSignInLink comes first, then finishBankSignIn stores the session and registers an
 * application if none is set. Later panel calls go through withStoredSignIn, which replaces the
 * stored sign-in with the fresh one the call returns. Jobs fetch the secret store themselves, so
 * that a missing one fails inside the job and is handled like its other errors.
 */
#include <memory>
#include <utility>

#include "app/model/coffer_store_bank_internal.h"
#include "app/support/while_alive.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"
#include "db/keys/bank_key.h"
#include "db/keys/bank_panel_keychain.h"
#include "db/repositories/sql_bank_repository.h"
#include "platform/http_client.h"
#include "services/banks/bank_sign_up.h"
#include "services/banks/bank_token.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::bankSecrets;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reportedDone;
using store_internal::reportedOrNone;

namespace {

// Makes a new panel over a new HTTP client at every call, so jobs running side by side do not
// share a client through it.
BankSignUp signUpOver(const AppDatabase& database, const BankService& service) {
  return BankSignUp{database,
                    std::make_shared<EnableBankingPanel>(
                        std::make_shared<CurlHttpClient>(service.panelOptions), service.panelBase)};
}

// Saves the email and the refresh token. What the session holds between those two is dropped and
// has to be obtained again after loading.
void keepSignIn(SecretStore& secrets, const BankPanelSession& session) {
  BankPanelKeychain::save(secrets, {session.email, session.refreshToken});
}

// Runs `call` (session → value and fresh session) with the stored sign-in
// and keeps the fresh one. None, without a message, when nothing is stored.
// A sign-in the service declares ended is forgotten before the error is
// reported.
template <class T, class Call>
QFuture<std::optional<T>> withStoredSignIn(CofferStore& store, AppDatabase database,
                                           BankService service, Call call) {
  return inBackground(store,
                      [database, service, call]() -> std::optional<T> {
                        SecretStore& secrets = bankSecrets(service);
                        const auto stored = BankPanelKeychain::load(secrets);
                        if (!stored) return std::nullopt;
                        // The middle field is not among the saved ones, so it starts empty and the
                        // call has to get by with the refresh token.
                        const BankPanelSession session{stored->email, "", stored->refreshToken};
                        try {
                          auto [value, fresh] = call(signUpOver(database, service), session);
                          // The call may have replaced the refresh token, so the new one is
                          // written back before the value is handed out. If that write throws, the
                          // whole operation counts as failed and the value is lost.
                          keepSignIn(secrets, fresh);
                          // The name comes from a structured binding, which a return statement
                          // does not move by itself.
                          return std::move(value);
                        } catch (const BankPanelError& e) {
                          // Other panel errors, such as a passing failure, leave the sign-in
                          // stored for the next try. The inner catch swallows a failed removal so
                          // that the rethrow below still carries the panel's error, which is the
                          // one the user needs to see.
                          if (e.is<BankPanelError::SignedOut>()) {
                            try {
                              BankPanelKeychain::remove(secrets);
                            } catch (...) {
                            }
                          }
                          throw;
                        }
                      })
      .then(uiThread(),
            whileAlive(&store, [&store](Attempt<std::optional<T>> outcome) -> std::optional<T> {
              // inBackground delivers the error unreported inside the Attempt, so it is reported
              // here on the UI thread. The caller then gets the same none as when nothing was
              // stored.
              if (outcome.error) {
                store.reportWriteFailure(outcome.error);
                return std::nullopt;
              }
              return std::move(*outcome.value);
            }));
}

}  // namespace

// Needs the secret store but no environment, so it works with no space open. A failed load and an
// absent sign-in both come out as none; the failure alone goes through the reporting of
// reportedOrNone.
QFuture<std::optional<std::string>> StoreBanks::storedBankEmail() {
  return reportedOrNone(store_,
                        [service = store_.bankService_] {
                          return BankPanelKeychain::load(bankSecrets(service));
                        })
      .then([](std::optional<std::optional<BankPanelKeychain::SignIn>> stored) {
        std::optional<std::string> email;
        if (stored && *stored) email = (*stored)->email;
        return email;
      });
}

QFuture<std::optional<std::string>> StoreBanks::bankPublicKey() {
  return reportedOrNone(store_, [service = store_.bankService_] {
    return BankKey::publicKeyPEM(bankSecrets(service));
  });
}

QFuture<bool> StoreBanks::sendBankSignInLink(std::string email, std::string continueAddress) {
  if (!store_.environment_) return ready(false);
  return reportedDone(store_, [database = store_.environment_->database,
                               service = store_.bankService_, email, continueAddress] {
    signUpOver(database, service).sendSignInLink(email, continueAddress);
  });
}

QFuture<bool> StoreBanks::finishBankSignIn(std::string email, std::string link) {
  if (!store_.environment_) return ready(false);
  return reportedDone(store_,
                      [database = store_.environment_->database, banks = store_.environment_->banks,
                       service = store_.bankService_, email, link]() mutable {
                        SecretStore& secrets = bankSecrets(service);
                        const BankSignUp signUp = signUpOver(database, service);
                        const BankPanelSession session = signUp.signIn(email, link);
                        // Saved before the registration is tried: if that fails,
                        // continueBankSignIn can pick up from the stored sign-in without a new
                        // link.
                        keepSignIn(secrets, session);
                        // An application already set up stays.
                        if (banks.applicationID()) return;
                        const std::string publicKey = BankKey::publicKeyPEM(secrets);
                        // Registering returns a session of its own as the second half of the pair.
                        // It overwrites the one saved above, so that the next call starts from the
                        // newer token.
                        keepSignIn(secrets, signUp.registerApplication(publicKey, session).second);
                      });
}

// Repeats the registration step of finishBankSignIn from the stored sign-in. The value is true
// whenever there is one; none means no environment, no stored sign-in or a failure.
QFuture<std::optional<bool>> StoreBanks::continueBankSignIn() {
  if (!store_.environment_) return ready(std::optional<bool>());
  return withStoredSignIn<bool>(
      store_, store_.environment_->database, store_.bankService_,
      [service = store_.bankService_](const BankSignUp& signUp, const BankPanelSession& session) {
        const std::string publicKey = BankKey::publicKeyPEM(bankSecrets(service));
        return std::pair(true, signUp.registerApplication(publicKey, session).second);
      });
}

QFuture<std::optional<bool>> StoreBanks::bankNeedsActivation(std::string bank,
                                                             std::string country) {
  if (!store_.environment_) return ready(std::optional<bool>());
  return withStoredSignIn<bool>(
      store_, store_.environment_->database, store_.bankService_,
      [bank, country](const BankSignUp& signUp, const BankPanelSession& session) {
        auto [linked, fresh] = signUp.isLinked(bank, country, session);
        // The answer is turned round: a bank that is linked gives false, one that is not gives
        // true. None is a third outcome and must not be read as false.
        return std::pair(!linked, std::move(fresh));
      });
}

QFuture<std::optional<QUrl>> StoreBanks::bankActivationURL(std::string bank, std::string country) {
  if (!store_.environment_) return ready(std::optional<QUrl>());
  return withStoredSignIn<std::string>(
             store_, store_.environment_->database, store_.bankService_,
             [bank, country](const BankSignUp& signUp, const BankPanelSession& session) {
               return signUp.linkAccounts(bank, country, session);
             })
      .then([](std::optional<std::string> page) -> std::optional<QUrl> {
        // None arrives here when nothing was stored or the call failed. A page that is not a
        // usable https address also becomes none, but without a message, and the fresh sign-in has
        // been saved by then.
        if (!page) return std::nullopt;
        return store_internal::httpsURL(*page);
      });
}

// Applies the same form rule as checkAndKeepBankApplication but stores the ID without asking the
// service. The form is tested before the environment, so malformed text gets its message even with
// no space open.
QFuture<bool> StoreBanks::setBankApplicationID(std::string text) {
  const std::string identifier = text::lowerCased(text::trimmed(text));
  if (!isApplicationID(identifier)) {
    store_.writesArea_.setWriteFailure(localizedInAppLanguage(
        "That is not an application ID. It looks like 3f2a9c1e-7b4d-4e8a-9c21-0d5e6f7a8b9c."));
    return ready(false);
  }
  if (!store_.environment_) return ready(false);
  return reportedDone(store_, [banks = store_.environment_->banks, identifier]() mutable {
    banks.setApplicationID(identifier, timestampNow());
  });
}

// Asks about the stored application, as the token comes from bankToken, and writes nothing.
QFuture<std::optional<BankAPI::Application>> StoreBanks::checkBankApplication() {
  if (!store_.environment_) return ready(std::optional<BankAPI::Application>());
  return reportedOrNone(
      store_, [token = store_.bankToken(*store_.environment_), service = store_.bankService_] {
        return EnableBankingClient(token, service.apiBase, service.apiOptions).application();
      });
}

QFuture<void> StoreBanks::forgetBankApplication() {
  if (!store_.environment_) return readyVoid();
  return inBackground(store_,
                      [database = store_.environment_->database, banks = store_.environment_->banks,
                       token = store_.bankToken(*store_.environment_),
                       service = store_.bankService_]() mutable {
                        // Closing the sessions needs the service and a working token. When either
                        // fails, the connections are still removed locally, so being offline does
                        // not keep the user from forgetting them.
                        try {
                          EnableBankingClient client(token, service.apiBase, service.apiOptions);
                          // Sessions the bank did not close end with their consent.
                          BankReader(database, client).forgetAll();
                        } catch (...) {
                          banks.removeAllConnections();
                        }
                      })
      .then(uiThread(), whileAlive(&store_,
                                   [this](Attempt<std::monostate> outcome) {
                                     // An error here comes from the fallback removal, since the
                                     // first attempt's error was swallowed. It is reported, yet
                                     // the sign-in is forgotten all the same.
                                     if (outcome.error) store_.reportWriteFailure(outcome.error);
                                     return forgetBankSignIn();
                                   }))
      .unwrap();
}

QFuture<void> StoreBanks::forgetBankSignIn() {
  if (!store_.environment_) return readyVoid();
  // The flag is dropped because the result is void; a failure shows only through the report that
  // reportedDone makes.
  return reportedDone(
             store_,
             [service = store_.bankService_] { BankPanelKeychain::remove(bankSecrets(service)); })
      .then([](bool) {});
}

void StoreBanks::reportBankPanelFailure(const BankPanelError& error) {
  store_.reportWriteFailure(error);
}

}  // namespace coffer
