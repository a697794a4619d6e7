// The Spanish texts of the category, payee and tag lists: the categories
// screen with its archive sheet, the payees screen with its merge sheet, and
// the tag list with its editor.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Each row pairs an English text, first, with its Spanish one. Names in braces, such as {name} or
// {keep}, mark where a value goes and are spelled the same on both sides, so they are not
// translated. Adjacent literals join into one string: without the space that ends "transactions of
// " it would run into "{name}", and the comma after the last English piece is what starts the
// Spanish text. The space that ends "Subcategories: " also belongs to the text. In the plural rows
// # stands for the count: 1 gives "cada 1 día", 3 gives "cada 3 días".
constexpr Translation kSpanishListTexts[] = {
    // The categories screen.
    {"Leftover is not carried over", "Lo que sobra no pasa al mes siguiente"},
    {"Subcategories: ", "Subcategorías: "},
    {"Archived categories", "Categorías archivadas"},
    {"Unarchive", "Desarchivar"},
    {"Archive", "Archivar"},
    // The archive sheet.
    {"Archive category", "Archivar categoría"},
    {"Archived categories no longer appear when you choose one. Move the past transactions of "
     "{name} to another category, or leave them here.",
     "Las categorías archivadas ya no aparecen al elegir una. Pasa los movimientos anteriores de "
     "{name} a otra categoría, o déjalos aquí."},
    {"Move its transactions to", "Pasar sus movimientos a"},
    {"Leave them in this category", "Dejarlos en esta categoría"},
    {"{name} and the category you chose count differently for taxes: moving its transactions "
     "changes past quarters' tax figures.",
     "{name} y la categoría elegida cuentan distinto para los impuestos: pasar sus movimientos "
     "cambia las cifras fiscales de trimestres pasados."},
    // The merge sheet.
    {"Keep", "Conservar"},
    {"Merge", "Fusionar"},
    {"Merge payees", "Fusionar beneficiarios"},
    {"Every transaction on the others moves to the one you keep. This cannot be undone.",
     "Todos los movimientos de los demás pasan al que conservas. No se puede deshacer."},
    // The payees screen.
    {"Payees appear here as you add transactions and import statements. You can also add one "
     "yourself.",
     "Los beneficiarios aparecen aquí al añadir movimientos e importar extractos. También puedes "
     "añadir uno tú."},
    {"Possible duplicates", "Posibles duplicados"},
    {"All payees", "Todos los beneficiarios"},
    {"You confirmed this name before", "Ya confirmaste este nombre"},
    {"The same name, ignoring company suffixes", "El mismo nombre, sin sufijos de empresa"},
    {"Some words in common, so check it", "Algunas palabras en común; compruébalo"},
    {"All transactions and saved names move to the payee you keep. This cannot be undone.",
     "Todos los movimientos y nombres guardados pasan al beneficiario que conservas. No se puede "
     "deshacer."},
    {"Merge these payees?", "¿Fusionar estos beneficiarios?"},
    {"Keep {keep}, merge {other}", "Conservar {keep}, fusionar {other}"},
    {"Not the same payee", "No es el mismo beneficiario"},
    {"Usually {category}", "Normalmente {category}"},
    // The categories page.
    {"{count} in total", "{count} en total"},
    {"The {count} that move most this month", "Las {count} que más se mueven este mes"},
    {"the line is the usual", "la línea es lo habitual"},
    {"Search among {count}", "Buscar entre {count}"},
    {"See the {count}", "Ver las {count}"},
    {"Grouped by family, in a list", "Agrupadas por familia, en una lista"},
    {"Nothing spent yet this month.", "Aún no has gastado nada este mes."},
    {"Nothing has come in yet this month.", "Aún no ha entrado nada este mes."},
    {"Income in {month}", "Ingresos de {month}"},
    {"Presentation", "Presentación"},
    {"Cards", "Tarjetas"},
    {"List", "Lista"},
    // The payees page.
    {"The {count} where you spend most", "Los {count} donde más gastas"},
    {"Products whose price moved most", "Productos cuyo precio más cambió"},
    {"From the receipts you scanned", "De los tiques que escaneaste"},
    {"Seen since {month}", "Visto desde {month}"},
    {"in all", "en total"},
    {"{count, plural, one {# visit} other {# visits}}",
     "{count, plural, one {# visita} other {# visitas}}"},
    {"{count, plural, one {every # day} other {every # days}}",
     "{count, plural, one {cada # día} other {cada # días}}"},
    {"Usual visit", "Visita habitual"},
    {"See visits", "Ver visitas"},
    {"{count, plural, one {# purchase} other {# purchases}}",
     "{count, plural, one {# compra} other {# compras}}"},
    // The tag list and editor.
    {"{count, plural, one {On # transaction} other {On # transactions}}",
     "{count, plural, one {En # movimiento} other {En # movimientos}}"},
    {"No tags yet. Type them on a transaction, separated by commas.",
     "Todavía no hay etiquetas. Escríbelas en un movimiento, separadas por comas."},
    {"There is already a tag called {name}. Saving joins the two.",
     "Ya hay una etiqueta llamada {name}. Al guardar se unen las dos."},
    {"Delete tag", "Eliminar etiqueta"},
    {"Delete this tag?", "¿Eliminar esta etiqueta?"},
    {"The transactions keep everything else. This cannot be undone.",
     "Los movimientos conservan todo lo demás. No se puede deshacer."},
};

}  // namespace

// The span views the array without copying it. The array has static storage, so callers may keep
// the span for the life of the process, and its length comes from the array's type, so a new row
// needs no count changed here. The unnamed namespace hides the array from other source files,
// which reach the rows through this function. Some Spanish texts agree with a noun the English
// leaves out: "See the {count}" is "Ver las {count}", feminine for categories, so a list of
// payees, which needs "los", has to use a different English text.
std::span<const Translation> spanishListTexts() { return kSpanishListTexts; }

}  // namespace coffer::detail
