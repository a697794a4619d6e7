// The Spanish texts of the pieces the receipt and product screens share:
// the quantity stepper, the product proposal row, the product browser and
// the product deletion sheet.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishProductTexts[] = {
    {"Use", "Usar"},
    {"No", "No"},
    {"Same as \u201c{name}\u201d?", "\u00bfEs lo mismo que \u201c{name}\u201d?"},
    {"Looks like {name}", "Parece {name}"},
    {"Search products", "Buscar productos"},
    {"Search by name, or type a new one.", "Busca por nombre o escribe uno nuevo."},
    {"Create \u201c{name}\u201d", "Crear \u201c{name}\u201d"},
    {"No product", "Ning\u00fan producto"},
    {"Delete product", "Eliminar producto"},
    {"Delete this product?", "\u00bfEliminar este producto?"},
    {"Nothing was bought under this product, so it can be deleted safely.",
     "No se ha comprado nada con este producto, as\u00ed que puede eliminarse sin problema."},
    {"{count, plural, one {Bought {digits} time.} other {Bought {digits} times.}}",
     "{count, plural, one {Comprado {digits} vez.} other {Comprado {digits} veces.}}"},
    {"{count, plural, one {Receipts print it in {digits} way.} "
     "other {Receipts print it in {digits} ways.}}",
     "{count, plural, one {Los tiques lo imprimen de {digits} forma.} "
     "other {Los tiques lo imprimen de {digits} formas.}}"},
    {"Its items, and the names receipts print for it, move to that product.",
     "Sus art\u00edculos, y los nombres con que lo imprimen los tiques, pasan a ese producto."},
    {"With no product, each item keeps its price and leaves the price history.",
     "Sin producto, cada art\u00edculo conserva su precio y sale del historial de precios."},
    {"The uses of this product could not be read.",
     "No se han podido leer los usos de este producto."},
};

}  // namespace

std::span<const Translation> spanishProductTexts() { return kSpanishProductTexts; }

}  // namespace coffer::detail
