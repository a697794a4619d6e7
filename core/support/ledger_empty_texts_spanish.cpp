// The Spanish texts of the empty ledger list: an empty ledger, a search that
// found nothing and filters that leave nothing.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishLedgerEmptyTexts[] = {
    {"No results", "Sin resultados"},
    {"Nothing matches \"{query}\".", "Nada coincide con \"{query}\"."},
    {"No transactions match these filters. Remove one to see more.",
     "Ningún movimiento cumple estos filtros. Quita uno para ver más."},
    {"No transactions yet", "Aún no hay movimientos"},
    {"Add one, scan a receipt or import a statement.",
     "Añade uno, escanea un tique o importa un extracto."},
};

}  // namespace

std::span<const Translation> spanishLedgerEmptyTexts() { return kSpanishLedgerEmptyTexts; }

}  // namespace coffer::detail
