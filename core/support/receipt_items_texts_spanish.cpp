// The Spanish texts of a transaction's items sheet: its line rows, group
// rows, receipts and categories.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// The vocabulary matches the receipt intake table: "tique" for receipt, "artículo" for item and
// "movimiento" for transaction, so a term changed here has to change there or the two screens will
// name the same thing differently. "this category" stays lowercase because it is a phrase for the
// middle of a sentence: placed in {category}, it gives "Aceptar la diferencia en esta categoría".
// English curly quotes become «», with the placeholder kept inside them. "{count} receipts" has
// only a plural form, so 3 reads "3 tiques" but 1 would read "1 tiques"; it suits counts other
// than one.
constexpr Translation kSpanishReceiptItemsTexts[] = {
    {"Accept the difference in {category}", "Aceptar la diferencia en {category}"},
    {"Add another receipt", "Añadir otro tique"},
    {"Adjustment", "Ajuste"},
    {"An item needs a name before it can be saved.",
     "Un artículo necesita un nombre antes de poder guardarse."},
    {"Calculate price", "Calcular precio"},
    {"Checked against the transaction", "Comparado con el movimiento"},
    {"Each category spends what its items add up to. Move an item to another category and the "
     "money moves with it.",
     "Cada categoría gasta lo que suman sus artículos. Mueve un artículo a otra categoría y el "
     "dinero se mueve con él."},
    {"Each price is its own line, because the shop charged both.",
     "Cada precio es una línea propia, porque la tienda cobró ambos."},
    {"Items", "Artículos"},
    {"Move items here", "Mueve artículos aquí"},
    {"No amount", "Sin importe"},
    {"Opens the item’s details.", "Abre los detalles del artículo."},
    {"Read from your photo. Check each item against the receipt before saving.",
     "Leído de tu foto. Comprueba cada artículo con el tique antes de guardar."},
    {"Receipts", "Tiques"},
    {"Remove receipt", "Quitar tique"},
    {"Remove this receipt?", "¿Quitar este tique?"},
    {"The items add up to more than this transaction. Raise the transaction’s amount, or remove "
     "a receipt.",
     "Los artículos suman más que este movimiento. Sube el importe del movimiento o quita un "
     "tique."},
    {"The items printed on it are removed with it, and changes not yet saved here are undone. "
     "This cannot be undone.",
     "Los artículos impresos en él se quitan con él, y se deshacen los cambios aún no guardados "
     "aquí. No se puede deshacer."},
    {"Those items were not saved", "Esos artículos no se guardaron"},
    {"this category", "esta categoría"},
    {"{count} receipts", "{count} tiques"},
    {"“{amount}” isn’t a valid amount.", "«{amount}» no es un importe válido."},
    {"Adds up", "Cuadra"},
    {"Cannot be checked: {reason}", "No se puede comprobar: {reason}"},
    {"Discount, bag or deposit. Left out of price history.",
     "Descuento, bolsa o depósito. Queda fuera del historial de precios."},
    {"Done editing", "Terminar edición"},
    {"How it is saved", "Cómo se guarda"},
    {"Item", "Artículo"},
    {"Nothing is saved until the items add up to what each category spent.",
     "No se guarda nada hasta que los artículos sumen lo que gastó cada categoría."},
    {"Nothing yet", "Nada todavía"},
    {"On the receipt", "En el tique"},
    {"Product or adjustment", "Producto o ajuste"},
    {"The unit price on the receipt doesn’t match this total. It is kept as printed so you can "
     "check it.",
     "El precio unitario del tique no coincide con este total. Se conserva tal como está impreso "
     "para que puedas comprobarlo."},
    {"Unit price", "Precio unitario"},
};

}  // namespace

// The array converts to a span of its first element and its length, so the call costs the same
// however many rows there are and allocates nothing. Callers may keep the result, since the
// storage is never released while the program runs. The return type hides the array's size, which
// lets rows be added here without changing the function's signature or the code that walks the
// span.
std::span<const Translation> spanishReceiptItemsTexts() { return kSpanishReceiptItemsTexts; }

}  // namespace coffer::detail
