// The Spanish texts of the ledger's row menu, its menu of several rows, the
// selection bar and the category change of several transactions.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishLedgerActionsTexts[] = {
    // The row menus.
    {"View details", "Ver detalles"},
    {"Edit", "Editar"},
    {"Duplicate", "Duplicar"},
    {"Join with another transaction", "Unir con otro movimiento"},
    {"Deselect", "Quitar de la selección"},
    {"Mark {status}", "Marcar como {status}"},
    // The selection bar.
    {"Selection", "Selección"},
    {"{count, number, integer} selected",
     "{count, plural, one {# seleccionado} other {# seleccionados}}"},
    // The category change.
    {"Expense category…", "Categoría de gasto…"},
    {"Income category…", "Categoría de ingreso…"},
    {"Category not changed on {count, number, integer}: splits and transfers need a category on "
     "each part.",
     "Categoría sin cambiar en {count, number, integer}: los repartos y las transferencias "
     "necesitan una categoría en cada parte."},
};

}  // namespace

std::span<const Translation> spanishLedgerActionsTexts() { return kSpanishLedgerActionsTexts; }

}  // namespace coffer::detail
