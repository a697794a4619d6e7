// The Spanish texts of the transactions screen: its loading and failed
// states.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishLedgerScreenTexts[] = {
    {"The transactions could not be read.", "No se han podido leer los movimientos."},
};

}  // namespace

std::span<const Translation> spanishLedgerScreenTexts() { return kSpanishLedgerScreenTexts; }

}  // namespace coffer::detail
