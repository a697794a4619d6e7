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
    {"Once", "Una vez"},
    {"{count} times", "{count} veces"},
    {"{count}, last on {date}", "{count}, la última el {date}"},
    {"No payee recorded", "Sin beneficiario"},
    {"Price", "Precio"},
    {"Not stated", "Sin indicar"},
    {"Size", "Tamaño"},
    {"What it has cost", "Lo que ha costado"},
    {"Where it was bought", "Dónde se compró"},
    {"Where it is usually cheapest", "Dónde suele ser más barato"},
    {"Nothing has been bought under this name yet.", "Aún no se ha comprado nada con este nombre."},
    {"See where it is cheapest in Analyze", "Ver dónde es más barato en Analizar"},
    {"See the transactions it was bought in", "Ver los movimientos en que se compró"},
    {"New product", "Nuevo producto"},
    {"Sold by volume, so each price is per liter, with what you paid beside it.",
     "Se vende por volumen, así que cada precio es por litro, con lo que pagaste al lado."},
    {"Sold by weight, so each price is per kilo, with what you paid beside it.",
     "Se vende por peso, así que cada precio es por kilo, con lo que pagaste al lado."},
    {"Add the size to compare prices per {unit}.",
     "Añade el tamaño para comparar precios por {unit}."},
    {"Since the first purchase", "Desde la primera compra"},
    {"Bought in more than one currency. Comparing needs each day’s exchange rate, which "
     "Tallyfern doesn’t estimate.",
     "Comprado en más de una moneda. Comparar necesita el cambio de cada día, que Tallyfern no "
     "estima."},
    {"Bought once, so no trend yet. One more purchase will show it.",
     "Comprado una vez, así que aún no hay tendencia. Otra compra la mostrará."},
    {"Latest per {unit}", "Último por {unit}"},
    // The units' words after "per".
    {"litre", "litro"},
    {"kilo", "kilo"},
    {"unit", "unidad"},
    {"Last paid {amount} for {quantity}", "Último pago {amount} por {quantity}"},
    {"Lowest {amount} on {date}", "Mínimo {amount} el {date}"},
    {"Only one shop so far. Buy it elsewhere to compare prices.",
     "Solo una tienda por ahora. Cómpralo en otra para comparar precios."},
    {"Learned from the receipts you scan, or added here. A receipt from that shop that prints "
     "one of these names files the item under this product.",
     "Aprendidos de los tiques que escaneas, o añadidos aquí. Un tique de esa tienda que imprima "
     "uno de estos nombres archiva el artículo en este producto."},
    {"The next receipt that prints one of these names files the item under this product.",
     "El próximo tique que imprima uno de estos nombres archiva el artículo en este producto."},
    {"Write it as the receipt prints it. The next receipt from this shop that prints it files "
     "the item under this product.",
     "Escríbelo como lo imprime el tique. El próximo tique de esta tienda que lo imprima archiva "
     "el artículo en este producto."},
    {"Name as printed", "Nombre como se imprime"},
    {"New name as printed", "Nuevo nombre como se imprime"},
    {"Write the name as the receipt prints it.", "Escribe el nombre como lo imprime el tique."},
    {"Choose the shop that prints it.", "Elige la tienda que lo imprime."},
    {"That product no longer exists", "Ese producto ya no existe"},
    {"No products yet.", "Aún no hay productos."},
    {"Scan a receipt and each item becomes a product with its price history. You can also add "
     "one yourself.",
     "Escanea un tique y cada artículo se convierte en un producto con su historial de precios. "
     "También puedes añadir uno tú."},
    {"Bought", "Comprados"},
    {"Not bought yet", "Sin comprar aún"},
    {"Link past items to products", "Vincular artículos pasados a productos"},
    {"Items with the same name join that product; the rest become new products. Similar names "
     "are left for you to check.",
     "Los artículos con el mismo nombre se unen a ese producto; el resto pasan a ser productos "
     "nuevos. Los nombres parecidos se dejan para que los revises."},
    {"Items linked: {count}", "Artículos vinculados: {count}"},
    {"Every saved item already has its product.", "Cada artículo guardado ya tiene su producto."},
};

}  // namespace

// The view covers the whole static table and outlives the call. Some rows are meant to be
// combined: the unit words fill {unit}, so "Latest per {unit}" with "kilo" reads "Último por
// kilo". The Spanish has no article after "por", which lets the masculine "litro" and the feminine
// "unidad" fit the same sentence. "Items linked: {count}" puts the number after a colon, so 1 and
// 12 read equally well without a plural form. In the deletion texts "este producto" is the one
// being deleted and "ese producto" the one that receives its items; swapping them would reverse
// the meaning.
std::span<const Translation> spanishProductTexts() { return kSpanishProductTexts; }

}  // namespace coffer::detail
