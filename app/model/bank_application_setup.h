// The app model's side of an application the user registered by hand, kept
// out of CofferStore's own header.
#pragma once

#include <QFuture>
#include <optional>
#include <string>

#include "app/model/coffer_store.h"
#include "services/banks/bank_api.h"

namespace coffer {

// Asks the service about the application whose ID is `text` (trimmed of
// white space and line breaks, lower-cased), with a request signed by this
// device's key, and only once the service answered stores that ID as the
// space's application: an inactive answer is stored too, a refused or
// unanswered request stores nothing and the ID stored before stays. A text
// that is not an application ID is refused before anything is asked. Every
// failure is reported and gives none; without a space nothing is asked.
QFuture<std::optional<BankAPI::Application>> checkAndKeepBankApplication(CofferStore& store,
                                                                         std::string text);

}  // namespace coffer
