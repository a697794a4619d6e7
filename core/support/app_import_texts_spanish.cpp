// The Spanish texts of the import from another app: its file, reading,
// accounts and category sections, the second files, what an import did and
// the undo of the last one.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishAppImportTexts[] = {
    {"Choose the export", "Elegir la exportación"},
    {"Export your data from YNAB, Monarch, Spendee, {app} or Mint as CSV and choose the file. Its "
     "accounts, categories, payees and transfers come with it, and nothing leaves this device.",
     "Exporta tus datos de YNAB, Monarch, Spendee, {app} o Mint como CSV y elige el archivo. "
     "Llegan con él sus cuentas, categorías, beneficiarios y transferencias, y nada sale de este "
     "dispositivo."},
    {"How it reads", "Cómo se lee"},
    {"Every date in this file reads both ways. Say which way the other app writes them.",
     "Todas las fechas de este archivo se leen de las dos maneras. Di cómo las escribe la otra "
     "aplicación."},
    {"Each one becomes a new account, or goes into one you already have. Transfers between them "
     "come in as transfers, and opening balances open the new ones.",
     "Cada una pasa a ser una cuenta nueva o va a una que ya tienes. Las transferencias entre "
     "ellas llegan como transferencias, y los saldos iniciales abren las nuevas."},
    {"Leave out what is already there", "Dejar fuera lo que ya está"},
    {"Spending with no category", "Gastos sin categoría"},
    {"The other app's categories come as they were, matched to yours by name or made. Income "
     "with no category goes to Other.",
     "Las categorías de la otra aplicación llegan como estaban, emparejadas con las tuyas por "
     "nombre o creadas. Los ingresos sin categoría van a Otros."},
    {"Exports", "Exportaciones"},
    {"Add a second file", "Añadir un segundo archivo"},
    {"A second file", "Un segundo archivo"},
    {"Budget: {count, plural, one {# line} other {# lines}}",
     "Presupuesto: {count, plural, one {# línea} other {# líneas}}"},
    {"Balances: {count, plural, one {# line} other {# lines}}",
     "Saldos: {count, plural, one {# línea} other {# líneas}}"},
    {"Whose balances", "De quién son los saldos"},
    {"Add YNAB\u2019s plan", "Añadir el plan de YNAB"},
    {"Add Monarch\u2019s balances", "Añadir los saldos de Monarch"},
    {"Add the budget or the balances", "Añadir el presupuesto o los saldos"},
    {"Optional. YNAB exports the plan beside the register: with it, what you assigned each month "
     "comes too, where you have not assigned anything yet.",
     "Opcional. YNAB exporta el plan junto al registro: con él llega también lo que asignaste "
     "cada mes, donde aún no has asignado nada."},
    {"Optional. Monarch exports each account\u2019s balance history: with it, each new account "
     "opens so its balance is the one Monarch had.",
     "Opcional. Monarch exporta el historial de saldos de cada cuenta: con él, cada cuenta nueva "
     "se abre para que su saldo sea el que tenía en Monarch."},
    {"Optional. A file with month, category and assigned amount brings a budget; one with date, "
     "account and balance opens each new account at its balance.",
     "Opcional. Un archivo con mes, categoría e importe asignado trae un presupuesto; uno con "
     "fecha, cuenta y saldo abre cada cuenta nueva con su saldo."},
    {"{count, plural, one {# transaction} other {# transactions}} brought in.",
     "{count, plural, one {# movimiento traído} other {# movimientos traídos}}."},
    {"New accounts", "Cuentas nuevas"},
    {"New categories", "Categorías nuevas"},
    {"Budget assignments", "Asignaciones de presupuesto"},
    {"Already there, left out", "Ya estaban, dejados fuera"},
    {"Lines {lines} of the file.", "Líneas {lines} del archivo."},
    {"Transfers with no other side in the file: {count,number,integer}. They are filed under "
     "their own category, so each account still adds up. Move them to the right account if you "
     "know it.",
     "Transferencias sin la otra parte en el archivo: {count,number,integer}. Van a una "
     "categoría propia, así que cada cuenta sigue cuadrando. Muévelas a la cuenta correcta si la "
     "conoces."},
    {"Accounts you already had keep their own opening balance.",
     "Las cuentas que ya tenías conservan su propio saldo inicial."},
    {"{count, plural, one {# new account} other {# new accounts}} opened so its last balance in "
     "the file holds.",
     "{count, plural, one {# cuenta nueva abierta} other {# cuentas nuevas abiertas}} para que "
     "se mantenga su último saldo del archivo."},
    {"Budget you had already assigned stays as it was: {count,number,integer} of the file's "
     "left out.",
     "El presupuesto que ya habías asignado se queda como estaba: {count,number,integer} del "
     "archivo dejados fuera."},
    {"Second file, line {line,number,integer}: {reason}",
     "Segundo archivo, línea {line,number,integer}: {reason}"},
    {"And {count,number,integer} more.", "Y {count,number,integer} más."},
    {"Undo this import", "Deshacer esta importación"},
    {"Undo this import?", "¿Deshacer esta importación?"},
    {"This removes its transactions, including any you changed since, its budget, and the "
     "accounts, categories and payees it made that nothing else uses. Transactions you attached a "
     "photo or a document to stay.",
     "Esto quita sus movimientos, también los que hayas cambiado desde entonces, su presupuesto "
     "y las cuentas, categorías y beneficiarios que creó y que nada más usa. Los movimientos a "
     "los que adjuntaste una foto o un documento se quedan."},
    {"Remove what it brought in", "Quitar lo que trajo"},
    {"{count, plural, one {# transaction} other {# transactions}} from {app}, {time}",
     "{count, plural, one {# movimiento} other {# movimientos}} de {app}, {time}"},
    {"Transactions removed: {count,number,integer}.",
     "Movimientos quitados: {count,number,integer}."},
};

}  // namespace

// An array's type includes its length, whereas this span's type does not, so entries can be added
// above without touching the signature or the code that calls it.
std::span<const Translation> spanishAppImportTexts() { return kSpanishAppImportTexts; }

}  // namespace coffer::detail
