// The Spanish texts of the reconcile sheet and its history of past
// reconciliations.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// The row with {count, plural, ...} holds a whole message in each column: the words "plural",
// "one" and "other" are syntax and stay in English, while the text inside the inner braces is
// translated. The # stands for the number, so 1 gives "1 movimiento, con un ajuste" and 3 gives "3
// movimientos, con un ajuste". Its English literal is split inside the "other" branch, so the
// braces balance only once the pieces are joined, and losing one of the two closing braces would
// break the message. Undoing has two explanations, and only the longer one says that an adjustment
// is deleted.
constexpr Translation kSpanishReconcileTexts[] = {
    {"Reconcile", "Conciliar"},
    {"Reconcile {name}", "Conciliar {name}"},
    {"Finish", "Terminar"},
    {"Check this account against your bank statement.",
     "Compara esta cuenta con el extracto de tu banco."},
    {"Statement balance", "Saldo del extracto"},
    {"App balance, as ticked", "Saldo en la app, según lo marcado"},
    {"Not worked out", "Sin calcular"},
    {"Record the difference in", "Anotar la diferencia en"},
    {"No adjustment", "Sin ajuste"},
    {"Finishing adds one transaction of {amount} in that category, so the account matches "
     "your statement.",
     "Al terminar se añade un movimiento de {amount} en esa categoría, para que la cuenta "
     "coincida con tu extracto."},
    {"Transactions to tick", "Movimientos para marcar"},
    {"Nothing left to reconcile", "No queda nada por conciliar"},
    {"Every transaction in this account is already reconciled.",
     "Todos los movimientos de esta cuenta ya están conciliados."},
    {"Type the balance the statement shows.", "Escribe el saldo que muestra el extracto."},
    {"The difference cannot be worked out yet: this account's balance is not loaded, or some "
     "of its amounts are in another currency.",
     "Aún no se puede calcular la diferencia: el saldo de esta cuenta no está cargado o alguno "
     "de sus importes está en otra moneda."},
    {"The statement and the app still differ. Tick the transactions on your statement, or "
     "choose a category for the difference.",
     "El extracto y la app aún no coinciden. Marca los movimientos de tu extracto o elige una "
     "categoría para la diferencia."},
    {"Finish without an adjustment?", "¿Terminar sin ajuste?"},
    {"The app balance will still differ from your statement.",
     "El saldo de la app seguirá sin coincidir con tu extracto."},
    {"Finish anyway", "Terminar igualmente"},
    {"Reconciliation adjustment", "Ajuste de conciliación"},
    {"Past reconciliations", "Conciliaciones anteriores"},
    {"Made before Tallyfern recorded its transactions, so it cannot be undone.",
     "Hecha antes de que Tallyfern guardara sus movimientos, así que no se puede deshacer."},
    {"{count, plural, one {# transaction, with an adjustment} other {# transactions, with an "
     "adjustment}}",
     "{count, plural, one {# movimiento, con un ajuste} other {# movimientos, con un ajuste}}"},
    {"Undo this reconciliation?", "¿Deshacer esta conciliación?"},
    {"Undo reconciliation", "Deshacer conciliación"},
    {"Its transactions go back to the status they had.",
     "Sus movimientos vuelven al estado que tenían."},
    {"Its transactions go back to the status they had, and its adjustment is deleted.",
     "Sus movimientos vuelven al estado que tenían y se borra su ajuste."},
};

}  // namespace

// Returning the span by value copies just a pointer and a length; the strings stay in the table.
// The array has internal linkage, so its name cannot clash with one in another source file, while
// this function sits outside the unnamed namespace and can be linked from elsewhere. Moving it
// inside would give it internal linkage as well, and callers in other files would no longer link.
std::span<const Translation> spanishReconcileTexts() { return kSpanishReconcileTexts; }

}  // namespace coffer::detail
