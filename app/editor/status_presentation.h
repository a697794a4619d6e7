// How the editor shows a transaction's status: its name in the interface
// language (the stored `cleared` reads "Confirmed") and the catalogue symbol
// drawn beside it, which is not translated.
#pragma once

#include <string>
#include <string_view>

#include "core/ledger/entry.h"

namespace coffer {

std::string statusName(TransactionStatus status);
std::string_view statusSymbol(TransactionStatus status);

}  // namespace coffer
