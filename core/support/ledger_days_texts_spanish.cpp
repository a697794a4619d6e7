// The Spanish texts of the ledger's orders, its day list and the deletion
// confirmation.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishLedgerDaysTexts[] = {
    // The orders of the ledger list.
    {"Newest first", "Más recientes primero"},
    {"Oldest first", "Más antiguos primero"},
    {"Highest amount first", "Mayor importe primero"},
    {"Lowest amount first", "Menor importe primero"},
    // The day list's headings.
    {"Balance {amount}", "Saldo {amount}"},
    // Deleting transactions.
    {"Delete this transaction?", "¿Borrar este movimiento?"},
    {"Delete the selected transactions?", "¿Borrar los movimientos seleccionados?"},
    {"You can undo it for a few seconds.", "Puedes deshacerlo durante unos segundos."},
    {"{payee}, {amount} on {date}.", "{payee}, {amount} el {date}."},
    {"{amount} on {date}.", "{amount} el {date}."},
};

}  // namespace

std::span<const Translation> spanishLedgerDaysTexts() { return kSpanishLedgerDaysTexts; }

}  // namespace coffer::detail
