/*
 * Checks a typed application ID by asking the bank service about it, and stores it only after the
 * service has answered. Text of the wrong form sets the write failure and starts no job.
 */
#include <utility>

#include "app/model/bank_application_setup.h"
#include "app/model/coffer_store_bank_internal.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"
#include "services/banks/bank_client.h"
#include "services/banks/bank_token.h"

namespace coffer {

QFuture<std::optional<BankAPI::Application>> checkAndKeepBankApplication(CofferStore& store,
                                                                         std::string text) {
  // Trimmed and lower-cased before the test, so an ID pasted in capitals with a space behind it
  // passes and is stored in one form.
  const std::string identifier = text::lowerCased(text::trimmed(text));
  if (!isApplicationID(identifier)) {
    store.writesArea().setWriteFailure(localizedInAppLanguage(
        "That is not an application ID. It looks like 3f2a9c1e-7b4d-4e8a-9c21-0d5e6f7a8b9c."));
    return store_internal::ready(std::optional<BankAPI::Application>());
  }
  const auto& environment = store.environment();
  if (!environment) return store_internal::ready(std::optional<BankAPI::Application>());
  const BankService service = store.bankService();
  return store_internal::reportedOrNone(
      store, [banks = environment->banks, service, identifier]() mutable {
        // The provider hands out the typed ID rather than a stored one, as nothing is stored yet.
        const BankTokenProvider token =
            makeBankTokenProvider([identifier] { return std::optional<std::string>(identifier); },
                                  store_internal::bankSecrets(service));
        BankAPI::Application answer =
            EnableBankingClient(token, service.apiBase, service.apiOptions).application();
        // Reached only when application() did not throw, so a refused ID leaves the stored one as
        // it was.
        banks.setApplicationID(identifier, timestampNow());
        return answer;
      });
}

}  // namespace coffer
