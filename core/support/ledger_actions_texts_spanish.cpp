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
    {"Category not changed on {count, number, integer}: reconciled transactions are locked. "
     "Mark them as Confirmed to change them.",
     "Categoría sin cambiar en {count, number, integer}: los movimientos conciliados están "
     "bloqueados. Márcalos como confirmados para cambiarlos."},
    {"{count, plural, one {# income transaction keeps its category: an expense category does not "
     "fit it.} "
     "other {# income transactions keep their category: an expense category does not fit them.}}",
     "{count, plural, one {# ingreso mantiene su categoría: una categoría de gasto no le "
     "corresponde.} other {# ingresos mantienen su categoría: una categoría de gasto no les "
     "corresponde.}}"},
    {"{count, plural, one {# expense transaction keeps its category: an income category does not "
     "fit it.} "
     "other {# expense transactions keep their category: an income category does not fit them.}}",
     "{count, plural, one {# gasto mantiene su categoría: una categoría de ingreso no le "
     "corresponde.} other {# gastos mantienen su categoría: una categoría de ingreso no les "
     "corresponde.}}"},
    {"{count, plural, one {# market change keeps its category: it belongs to your "
     "investments.} other {# market changes keep their category: they belong to your "
     "investments.}}",
     "{count, plural, one {# cambio de mercado mantiene su categoría: es de tus inversiones.} "
     "other {# cambios de mercado mantienen su categoría: son de tus inversiones.}}"},
    {"{count, plural, one {One transaction is reconciled, so it is locked} other {# transactions "
     "are reconciled, so they are locked}}",
     "{count, plural, one {Un movimiento está conciliado, así que está bloqueado} other {# "
     "movimientos están conciliados, así que están bloqueados}}"},
    {"Their category stays. Mark them as Confirmed to change them.",
     "Su categoría se queda como está. Márcalos como confirmados para cambiarlos."},
    {"and {count, number, integer} more", "y {count, number, integer} más"},
    {"{count, plural, one {Change the other one} other {Change the other #}}",
     "{count, plural, one {Cambiar el otro} other {Cambiar los otros #}}"},
};

}  // namespace

std::span<const Translation> spanishLedgerActionsTexts() { return kSpanishLedgerActionsTexts; }

}  // namespace coffer::detail
