// The Spanish texts of the transaction editor sheet, its save and its receipt
// rows, and of the transaction detail.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Some rows use ICU plural messages: the words plural, one and other are syntax and stay in
// English on the Spanish side, and only the text inside the inner braces is translated. The #
// stands for the number. In the row with two arguments each picks its own form, so 1 line and 3
// prices give "1 línea, 3 precios". Zero takes the other form in both languages, so a count of 0
// gives "0 artículos". That message is split over two literals, and the comma and space closing
// the first one separate the two halves once they are joined.
constexpr Translation kSpanishEditorSheetTexts[] = {
    {"Edit transaction", "Editar movimiento"},
    {"Paid by", "Pagado por"},
    {"Details", "Detalles"},
    {"Discard your changes?", "¿Descartar los cambios?"},
    {"What you typed here is not saved.", "Lo que has escrito aquí no se guarda."},
    {"Discard", "Descartar"},
    {"Move money between your own accounts. Your net worth does not change.",
     "Mueve dinero entre tus propias cuentas. Tu patrimonio no cambia."},
    {"Some amounts have decimals that {currency} doesn’t use. Choose another account or correct "
     "the amounts.",
     "Algunos importes tienen decimales que {currency} no usa. Elige otra cuenta o corrige los "
     "importes."},
    {"This transaction could not be saved. Check the amounts and try again.",
     "Este movimiento no se ha podido guardar. Revisa los importes e inténtalo de nuevo."},
    {"The items from the receipt need a category. Make this an expense or an income with a "
     "category.",
     "Los artículos del recibo necesitan una categoría. Conviértelo en un gasto o un ingreso con "
     "categoría."},
    // The receipt rows and the items section.
    {"From the receipt", "Del tique"},
    {"{lines, plural, one {# line} other {# lines}}, "
     "{prices, plural, one {# price} other {# prices}}",
     "{lines, plural, one {# línea} other {# líneas}}, "
     "{prices, plural, one {# precio} other {# precios}}"},
    {"{count, plural, one {# item} other {# items}}",
     "{count, plural, one {# artículo} other {# artículos}}"},
    {"The receipt shows {printed} and the amounts are in {currency}. If you paid in another "
     "currency, choose an account in it: the amounts move to it as they were read, with no "
     "conversion.",
     "El tique muestra {printed} y los importes están en {currency}. Si pagaste en otra moneda, "
     "elige una cuenta en ella: los importes pasan a ella tal como se leyeron, sin conversión."},
    {"The items add up to a different amount from the one above. Change the amount or correct "
     "an item so they match.",
     "Los artículos suman un importe distinto del de arriba. Cambia el importe o corrige un "
     "artículo para que coincidan."},
    {"Items are saved when you save the transaction.",
     "Los artículos se guardan al guardar el movimiento."},
    {"Items on this receipt", "Artículos de este tique"},
    {"The items differ from this transaction by {amount}. Open the items to correct them.",
     "Los artículos difieren de este movimiento en {amount}. Abre los artículos para "
     "corregirlos."},
    {"Items in this transaction", "Artículos de este movimiento"},
    {"Add what was bought", "Añadir lo que se compró"},
    {"Add what was on the receipt, item by item. Saved with the transaction.",
     "Añade lo que figuraba en el tique, artículo por artículo. Se guarda con el movimiento."},
    // The transaction detail.
    {"Tallyfern works this out from your investments: what they are worth less what you put in. "
     "Change a price or a trade and it follows.",
     "Tallyfern lo calcula a partir de tus inversiones: lo que valen menos lo que aportaste. "
     "Cambia un precio o una operación y se actualiza."},
    {"Open Investments", "Abrir Inversiones"},
    {"Choose a transaction to see it here.", "Elige un movimiento para verlo aquí."},
};

}  // namespace

// The array is in an unnamed namespace and has internal linkage, so other source files reach these
// rows through this function and not by the array's name. The span keeps the order in which the
// rows are written.
std::span<const Translation> spanishEditorSheetTexts() { return kSpanishEditorSheetTexts; }

}  // namespace coffer::detail
