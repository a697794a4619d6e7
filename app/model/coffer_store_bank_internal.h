// What the bank operations of the app model share across their files.
#pragma once

#include <QUrl>
#include <optional>
#include <string>

#include "app/model/coffer_store_internal.h"

namespace coffer::store_internal {

// The service's secret store; throws when the application set none.
SecretStore& bankSecrets(const BankService& service);

// The address when it parses and its scheme is https, in any letter case.
std::optional<QUrl> httpsURL(const std::string& text);

}  // namespace coffer::store_internal
