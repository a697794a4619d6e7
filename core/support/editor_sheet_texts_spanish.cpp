// The Spanish texts of the transaction editor sheet and its save.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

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
};

}  // namespace

std::span<const Translation> spanishEditorSheetTexts() { return kSpanishEditorSheetTexts; }

}  // namespace coffer::detail
