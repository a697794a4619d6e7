// The Spanish texts of the statement import sheet: its file, account and
// plan sections and the sections that correct how a file is read.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// The format samples stay exactly as they are, because they show how the file is written and not
// how Spanish writes it. "Punto (1.50)" keeps its point beside "Coma (1,50)". The three date
// samples are the same day, 4 August 2026, written as 2026-08-04, 04/08/2026 and 08/04/2026;
// changing one of them would make its label false or break the comparison.
constexpr Translation kSpanishStatementImportTexts[] = {
    {"Choose a file", "Elegir un archivo"},
    {"Choose a different file", "Elegir otro archivo"},
    {"Choose the statement file from your bank (CSV, OFX, QFX, QIF or Norma 43).",
     "Elige el archivo de extracto de tu banco (CSV, OFX, QFX, QIF o Norma 43)."},
    {"Format", "Formato"},
    {"Records", "Registros"},
    {"Match the columns", "Asignar las columnas"},
    {"Where it goes", "Adónde va"},
    {"What will be imported", "Qué se importará"},
    {"Ready", "Listas"},
    {"{count,number,integer}, left unchecked", "{count,number,integer}, sin marcar"},
    {"Rows that could not be read", "Filas que no se han podido leer"},
    {"Skipped", "Omitidas"},
    {": possible duplicate", ": posible duplicado"},
    {": a total, not a movement", ": un total, no un movimiento"},
    {": the file's closing balance, not a movement",
     ": el saldo final del archivo, no un movimiento"},
    {"Totals in the file", "Totales del archivo"},
    {"Rows with both money out and money in are read as money in less money out: {sample}.",
     "Las filas con salida y entrada se leen como la entrada menos la salida: {sample}."},
    {"Rows with both money out and money in are read as their money out alone: {sample}.",
     "Las filas con salida y entrada se leen solo por su salida: {sample}."},
    {"Read money in less money out", "Leer la entrada menos la salida"},
    {"Read their money out alone", "Leer solo la salida"},
    {"The file ends at {file}; after the import this account holds {after}.",
     "El archivo termina en {file}; tras la importación esta cuenta tiene {after}."},
    {"They differ by {difference}: the account may already hold some of these movements, "
     "or its opening balance may count the file's balance a second time.",
     "La diferencia es de {difference}: puede que la cuenta ya tenga algunos de estos "
     "movimientos, o que su saldo inicial cuente el saldo del archivo por segunda vez."},
    {"Line {line,number,integer}: {reason}", "Línea {line,number,integer}: {reason}"},
    {"Statements", "Extractos"},
    {"Money out", "Salidas"},
    {"Money in", "Entradas"},
    {"Dates", "Fechas"},
    {"Year first (2026-08-04)", "Año primero (2026-08-04)"},
    {"Day first (04/08/2026)", "Día primero (04/08/2026)"},
    {"Month first (08/04/2026)", "Mes primero (08/04/2026)"},
    {"The dates in this file could be day-first or month-first. Check the format above before "
     "importing.",
     "Las fechas de este archivo pueden llevar el día o el mes primero. Revisa el formato de "
     "arriba antes de importar."},
    {"Automatic", "Automático"},
    {"Point (1.50)", "Punto (1.50)"},
    {"Comma (1,50)", "Coma (1,50)"},
    {"This file has {count,number,integer} rows, more than Tallyfern can import at once. "
     "Download a shorter period from your bank and try again.",
     "Este archivo tiene {count,number,integer} filas, más de las que Tallyfern puede importar "
     "de una vez. Descarga un periodo más corto de tu banco y vuelve a intentarlo."},
    {"This file has no transactions. Check the dates you chose when you downloaded it.",
     "Este archivo no tiene movimientos. Revisa las fechas que elegiste al descargarlo."},
    {"Tallyfern cannot read this file. Check that it is a statement from your bank in CSV, OFX, "
     "QFX, QIF or Norma 43.",
     "Tallyfern no puede leer este archivo. Comprueba que sea un extracto de tu banco en CSV, "
     "OFX, QFX, QIF o Norma 43."},
    {"This file holds investment transactions, which this import does not read.",
     "Este archivo contiene operaciones de inversión, que esta importación no lee."},
    {"Last import", "Última importación"},
    {"From another app", "Desde otra aplicación"},
    {"Coming from YNAB, Monarch, Spendee or {app}? Bring every account at once, with its "
     "categories and transfers.",
     "¿Vienes de YNAB, Monarch, Spendee o {app}? Trae todas las cuentas a la vez, con sus "
     "categorías y transferencias."},
    {"Choose a file first.", "Elige antes un archivo."},
    {"Nothing is ticked to import.", "No hay nada marcado para importar."},
    {"Import {count,number,integer}", "Importar {count,number,integer}"},
    {"Each transaction goes into its payee's default category, or else the one you choose; "
     "money coming in goes there only when it is an income category, else to Other. Your rules "
     "then sort them.",
     "Cada movimiento va a la categoría habitual de su beneficiario o, si no, a la que elijas; "
     "el dinero que entra solo va ahí si es una categoría de ingreso y, si no, a Otros. Después "
     "tus reglas los ordenan."},
    {"This file is in {file} and {account} is in {currency}. Nothing converts the amounts, so "
     "pick an account in {file} to import it.",
     "Este archivo está en {file} y {account} está en {currency}. Nada convierte los importes, "
     "así que elige una cuenta en {file} para importarlo."},
    {"Pick an account in {currency}.", "Elige una cuenta en {currency}."},
    {"Payees in this file", "Beneficiarios de este archivo"},
    {"Accept every suggestion", "Aceptar todas las sugerencias"},
    {"One name on the statement looks like a payee you already have. Accepting links them, so "
     "next time they match automatically.",
     "Un nombre del extracto parece un beneficiario que ya tienes. Al aceptar se enlazan, así "
     "que la próxima vez coincidirán solos."},
    {"{count,number,integer} names look like payees you already have. If you accept, Tallyfern "
     "will recognize them from now on.",
     "{count,number,integer} nombres parecen beneficiarios que ya tienes. Si aceptas, Tallyfern "
     "los reconocerá a partir de ahora."},
    {"{count, plural, one {# row} other {# rows}}",
     "{count, plural, one {# fila} other {# filas}}"},
    {"The same name, ignoring company suffixes and bank words",
     "El mismo nombre, sin sufijos de empresa ni palabras del banco"},
    {"A new shop under this name", "Un comercio nuevo con este nombre"},
    {"Undo the last import", "Deshacer la última importación"},
    {"Undo the last import?", "¿Deshacer la última importación?"},
    {"{count, plural, one {# transaction} other {# transactions}} into {account}, {time}",
     "{count, plural, one {# movimiento} other {# movimientos}} en {account}, {time}"},
    {"This removes the transactions it added to {account}, including any you changed since, "
     "but keeps those with an attachment or a receipt. The payees it created stay.",
     "Esto quita los movimientos que añadió a {account}, también los que hayas cambiado desde "
     "entonces, pero conserva los que tienen un adjunto o un tique. Los beneficiarios que creó "
     "se quedan."},
    {"Remove {count, plural, one {# transaction} other {# transactions}}",
     "Quitar {count, plural, one {# movimiento} other {# movimientos}}"},
    {"Removed {count, plural, one {# transaction} other {# transactions}}.",
     "{count, plural, one {Se ha quitado # movimiento} other {Se han quitado # movimientos}}."},
    {"This file is larger than {limit,number,integer} MB, more than Tallyfern can read at once. "
     "Download a shorter period from your bank and try again.",
     "Este archivo ocupa más de {limit,number,integer} MB, más de lo que Tallyfern puede leer "
     "de una vez. Descarga un periodo más corto de tu banco y vuelve a intentarlo."},
    {"Check how it was read", "Comprueba cómo se ha leído"},
    {"This file can be read more than one way. Say whether each reading is right before "
     "importing.",
     "Este archivo se puede leer de más de una manera. Indica si cada lectura es correcta antes "
     "de importar."},
    {"Dates are read day first: {sample} is {date}.",
     "Las fechas se leen con el día primero: {sample} es el {date}."},
    {"Dates are read month first: {sample} is {date}.",
     "Las fechas se leen con el mes primero: {sample} es el {date}."},
    {"Dates are read year first: {sample} is {date}.",
     "Las fechas se leen con el año primero: {sample} es el {date}."},
    {"Read them day first", "Leerlas con el día primero"},
    {"Read them month first", "Leerlas con el mes primero"},
    {"Read them year first", "Leerlas con el año primero"},
    {"Amounts are read as written: {sample} is money in.",
     "Los importes se leen tal como están: {sample} es dinero que entra."},
    {"Amounts without a minus sign are read as money out: {sample} is money spent.",
     "Los importes sin signo menos se leen como dinero que sale: {sample} es un gasto."},
    {"Read them as money out", "Leerlos como dinero que sale"},
    {"Read them as written", "Leerlos tal como están"},
    {"Money out is read from {out} and money in from {in}.",
     "Las salidas se leen de {out} y las entradas de {in}."},
    {"Read them the other way round", "Leerlas al revés"},
    {"Dates are taken from {column}.", "Las fechas se toman de {column}."},
    {"Amounts are taken from {column}.", "Los importes se toman de {column}."},
    {"Take the dates from {column}", "Tomar las fechas de {column}"},
    {"Take the amounts from {column}", "Tomar los importes de {column}"},
    {"column {number,number,integer}", "la columna {number,number,integer}"},
    {"Column {number,number,integer}", "Columna {number,number,integer}"},
    {"Money out and money in are told apart by {column}.",
     "Las salidas y las entradas se distinguen por {column}."},
    {"Read the amounts without {column}", "Leer los importes sin {column}"},
    {"The amounts are read as they are written.", "Los importes se leen tal como están escritos."},
    {"Tell money out and money in apart by {column}",
     "Distinguir las salidas y las entradas por {column}"},
    {"The amounts do not add up to the file's balance from row {row,number,integer}",
     "Los importes no cuadran con el saldo del archivo desde la fila {row,number,integer}"},
    {"Rows that do not add up: {rows}", "Filas que no cuadran: {rows}"},
    {"That's right", "Es correcto"},
    {"Say whether the file was read right first.",
     "Indica primero si el archivo se ha leído bien."},
    {"Importing {done,number,integer} of {total,number,integer}\u2026",
     "Importando {done,number,integer} de {total,number,integer}\u2026"},
};

}  // namespace

// Hands out the table as a read-only span, without copying. Its size is taken from the array at
// compile time, and the static storage behind it outlives every caller, so the result can be
// stored.
std::span<const Translation> spanishStatementImportTexts() { return kSpanishStatementImportTexts; }

}  // namespace coffer::detail
