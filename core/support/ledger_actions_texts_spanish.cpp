// The Spanish texts of the ledger's row menu, its menu of several rows, the
// selection bar and the category change of several transactions.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// A key is the whole pattern, plural branches included, so a change to one letter or space in the
// English, even where two literals join, loses the translation. The Spanish may use another form
// of the same argument: "{count, number, integer} selected" has no plural, but its Spanish does,
// because the participle agrees: 1 gives "1 seleccionado", 3 gives "3 seleccionados", and 0 takes
// the other branch. In a plural branch # stands for the number, so 4 in the last row gives
// "Cambiar los otros 4". ICU requires the other branch, and a pattern it cannot format leaves the
// user with the English key, braces and all.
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
    {"{count, plural, one {One transaction keeps its category} other {# transactions keep their "
     "category}}",
     "{count, plural, one {Un movimiento mantiene su categoría} other {# movimientos mantienen su "
     "categoría}}"},
    {"{count, plural, one {Reconciled, so locked: mark it as Confirmed to change it.} other "
     "{Reconciled, so locked: mark them as Confirmed to change them.}}",
     "{count, plural, one {Conciliado, así que está bloqueado: márcalo como confirmado para "
     "cambiarlo.} other {Conciliados, así que están bloqueados: márcalos como confirmados para "
     "cambiarlos.}}"},
    {"{count, plural, one {Income: an expense category does not fit it.} other {Income: an "
     "expense category does not fit them.}}",
     "{count, plural, one {Un ingreso: una categoría de gasto no le corresponde.} other "
     "{Ingresos: una categoría de gasto no les corresponde.}}"},
    {"{count, plural, one {An expense: an income category does not fit it.} other {Expenses: an "
     "income category does not fit them.}}",
     "{count, plural, one {Un gasto: una categoría de ingreso no le corresponde.} other {Gastos: "
     "una categoría de ingreso no les corresponde.}}"},
    {"{count, plural, one {Split across categories: change its parts in the editor.} other "
     "{Split across categories: change their parts in the editor.}}",
     "{count, plural, one {Repartido entre categorías: cambia sus partes en el editor.} other "
     "{Repartidos entre categorías: cambia sus partes en el editor.}}"},
    {"{count, plural, one {A transfer between your accounts takes no category.} other "
     "{Transfers between your accounts take no category.}}",
     "{count, plural, one {Una transferencia entre tus cuentas no lleva categoría.} other {Las "
     "transferencias entre tus cuentas no llevan categoría.}}"},
    {"{count, plural, one {A market change belongs to your investments.} other {Market changes "
     "belong to your investments.}}",
     "{count, plural, one {Un cambio de mercado es de tus inversiones.} other {Los cambios de "
     "mercado son de tus inversiones.}}"},
    {"and {count, number, integer} more", "y {count, number, integer} más"},
    {"{count, plural, one {Change the other one} other {Change the other #}}",
     "{count, plural, one {Cambiar el otro} other {Cambiar los otros #}}"},
};

}  // namespace

// Returns a view of the whole table in the order written, without copying a row. The array and its
// literals live as long as the program, so the span stays valid after the call. The function is
// declared in the shared internal header, and its name and return type must match that declaration
// for the catalogue's other code to link with it.
std::span<const Translation> spanishLedgerActionsTexts() { return kSpanishLedgerActionsTexts; }

}  // namespace coffer::detail
