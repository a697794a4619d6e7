// The Spanish texts of the account screens: the account editor, the
// credit-card terms, deleting an account and the account type editor.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Each entry pairs an English text with its Spanish one. A name in braces marks where a value
// goes, so it has to be spelled alike on both sides and is not translated. The sentence with two
// dates tells them apart as {statement} and {due}, while the ones with a single date call it
// {date}. The plural entry picks a whole sentence by count: 1 gives "Una cuenta sigue siendo de
// este tipo. Pásala antes a otro tipo.", while 3 takes the other branch, puts 3 in place of the #
// and changes verb and pronoun to match.
constexpr Translation kSpanishAccountTexts[] = {
    // The account editor.
    {"Give the account a name.", "Ponle un nombre a la cuenta."},
    {"That opening balance could not be read.", "No se ha podido leer ese saldo inicial."},
    {"That credit limit could not be read.", "No se ha podido leer ese límite de crédito."},
    {"That minimum payment could not be read.", "No se ha podido leer ese pago mínimo."},
    {"Pick a day between 1 and 31.", "Elige un día entre el 1 y el 31."},
    {"A credit limit has to be above zero.", "Un límite de crédito tiene que ser mayor que cero."},
    {"A minimum payment cannot be negative.", "Un pago mínimo no puede ser negativo."},
    // The credit-card terms of an account.
    {"Card", "Tarjeta"},
    {"Credit limit", "Límite de crédito"},
    {"Statement closes", "Cierre del extracto"},
    {"Payment due", "Vencimiento del pago"},
    {"Minimum payment", "Pago mínimo"},
    {"Not set", "Sin fijar"},
    {"Next statement {statement}, next payment due {due}.",
     "Próximo extracto el {statement}; próximo pago el {due}."},
    {"Next statement {date}.", "Próximo extracto el {date}."},
    {"Next payment due {date}.", "Próximo pago el {date}."},
    {"In a shorter month the date moves to the last day rather than being skipped.",
     "En un mes más corto la fecha pasa al último día en lugar de saltarse."},
    // Deleting an account.
    {"Delete account", "Eliminar cuenta"},
    {"Loading", "Cargando"},
    {"What will be removed", "Lo que se eliminará"},
    {"Nothing else is linked to this account, so deleting it removes nothing else.",
     "No hay nada más vinculado a esta cuenta, así que eliminarla no elimina nada más."},
    {"Transactions deleted", "Movimientos eliminados"},
    {"Transactions that also involve another account (only this account's side is removed)",
     "Movimientos que también afectan a otra cuenta (solo se quita la parte de esta cuenta)"},
    {"Of those, reconciled", "De ellos, conciliados"},
    {"Receipts and documents", "Tiques y documentos"},
    {"Earlier reconciliations", "Conciliaciones anteriores"},
    {"Rules that use only this account", "Reglas que solo usan esta cuenta"},
    {"A transaction that also involves another account stays, minus this account's part. Any "
     "others, and transfers to or from this account, are deleted entirely.",
     "Un movimiento que también afecta a otra cuenta se queda, sin la parte de esta cuenta. Los "
     "demás, y las transferencias desde o hacia esta cuenta, se eliminan por completo."},
    {"Some of these were already reconciled against a statement. Deleting them removes that "
     "reconciliation.",
     "Algunos ya estaban conciliados con un extracto. Eliminarlos quita esa conciliación."},
    {"Keep it instead", "Mejor conservarla"},
    {"This account is already archived: hidden from lists and menus, with all its transactions "
     "kept.",
     "Esta cuenta ya está archivada: oculta en listas y menús, con todos sus movimientos "
     "guardados."},
    {"Archiving hides the account from lists and menus and keeps all its transactions. It is "
     "usually what you want.",
     "Archivar oculta la cuenta en listas y menús y conserva todos sus movimientos. Suele ser lo "
     "que quieres."},
    {"Archive instead", "Archivarla"},
    {"Move the transactions to another account", "Pasar los movimientos a otra cuenta"},
    {"Transactions moved", "Movimientos pasados"},
    {"Transfers deleted", "Transferencias eliminadas"},
    {"Commitments moved", "Compromisos pasados"},
    {"Commitments deleted", "Compromisos eliminados"},
    {"Rules moved", "Reglas pasadas"},
    {"No other account holds this currency, so there is nowhere to move them to that would still "
     "add up.",
     "Ninguna otra cuenta está en esta moneda, así que no hay adónde pasarlos sin que dejen de "
     "cuadrar."},
    {"Move to", "Pasar a"},
    {"Choose an account", "Elige una cuenta"},
    {"Move the transactions", "Pasar los movimientos"},
    {"Moves every transaction to the account you choose, and then deleting this one removes "
     "nothing. Only accounts in the same currency.",
     "Pasa todos los movimientos a la cuenta que elijas, y después eliminar esta no elimina nada. "
     "Solo cuentas en la misma moneda."},
    {"Transfers between the two accounts are removed.",
     "Las transferencias entre las dos cuentas se eliminan."},
    {"Earlier reconciliations stay with this account.",
     "Las conciliaciones anteriores se quedan con esta cuenta."},
    {"Account name", "Nombre de la cuenta"},
    {"Type the account name to confirm.", "Escribe el nombre de la cuenta para confirmar."},
    // The account type editor.
    {"Edit account type", "Editar tipo de cuenta"},
    {"New account type", "Nuevo tipo de cuenta"},
    {"Debt: shown under what you owe", "Deuda: se muestra en lo que debes"},
    {"Accounts of this type count as what you owe, not as what you have.",
     "Las cuentas de este tipo cuentan como lo que debes, no como lo que tienes."},
    {"A debt is never money to budget with, so that question does not apply.",
     "Una deuda nunca es dinero para presupuestar, así que esa pregunta no aplica."},
    {"Money you can budget", "Dinero que puedes presupuestar"},
    {"Money in these accounts counts toward your budget. An investment or a property does not.",
     "El dinero de estas cuentas cuenta para tu presupuesto. Una inversión o un inmueble, no."},
    {"Archived", "Archivado"},
    {"Hidden when choosing a type. Accounts already using it keep it.",
     "Oculto al elegir un tipo. Las cuentas que ya lo usan lo conservan."},
    {"Delete type", "Eliminar tipo"},
    {"{count, plural, =1 {One account is still this type. Move it to another type first.} other "
     "{# accounts are still this type. Move them to another type first.}}",
     "{count, plural, =1 {Una cuenta sigue siendo de este tipo. Pásala antes a otro tipo.} other "
     "{# cuentas siguen siendo de este tipo. Pásalas antes a otro tipo.}}"},
    {"That account type no longer exists.", "Ese tipo de cuenta ya no existe."},
    {"An account type needs a name.", "Un tipo de cuenta necesita un nombre."},
    {"A debt is money owed, not money the budget can hand out. It cannot be both.",
     "Una deuda es dinero que se debe, no dinero que el presupuesto pueda repartir. No puede ser "
     "las dos cosas."},
    // The account editor.
    {"Edit account", "Editar cuenta"},
    {"Account", "Cuenta"},
    {"Type", "Tipo"},
    {"Edit this type", "Editar este tipo"},
    {"The types the app comes with cannot be renamed. Make one of your own to call it something "
     "else.",
     "Los tipos que trae la aplicación no se pueden renombrar. Crea uno propio para llamarlo de "
     "otra manera."},
    {"New type", "Nuevo tipo"},
    {"Group (optional), such as Daily or Savings", "Grupo (opcional), como Diario o Ahorro"},
    {"Starting point", "Punto de partida"},
    {"Opening balance", "Saldo inicial"},
    {"Opening date", "Fecha inicial"},
    {"The currency, balance and date cannot change once an account has transactions. To correct "
     "the balance, reconcile the account.",
     "La moneda, el saldo y la fecha no pueden cambiar cuando la cuenta ya tiene movimientos. "
     "Para corregir el saldo, concilia la cuenta."},
    {"Record money in", "Registrar un ingreso"},
    {"Move money here from another account", "Traer dinero de otra cuenta"},
    {"Appearance", "Aspecto"},
    {"Notes", "Notas"},
};

}  // namespace

// Hands out the table as a view, without copying it. The array is constexpr at namespace scope, so
// it lasts for the whole run, and the span stays valid however long a caller keeps it. The array's
// name is private to its source file, which makes this function the way to reach it from
// elsewhere. The span takes its length from the array's type, so an entry added or removed above
// changes the size with no count to update.
std::span<const Translation> spanishAccountTexts() { return kSpanishAccountTexts; }

}  // namespace coffer::detail
