// The Spanish texts of search: the names of the targets it finds, the rows
// of its hits and the results under the palette's field.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Sample searches are translated as a Spanish reader would type them, not copied: 16.86 becomes
// 16,86 with a decimal comma, and October becomes octubre in lower case. Quotation marks are part
// of each text and differ between rows: curly quotes turn into «», while the rows that begin
// "Nothing matches" have straight quotes on both sides. The row for all transactions has no plural
// branch, so its Spanish fits counts of two or more, as in "Ver los 12 movimientos".
constexpr Translation kSpanishSearchTexts[] = {
    {"At a glance", "De un vistazo"},
    {"Trends", "Tendencias"},
    {"Ahead", "Lo que viene"},
    {"Erase everything", "Borrarlo todo"},
    {"Import a statement", "Importar un extracto"},
    {"Arrange overview", "Ordenar el resumen"},
    {"Backups", "Copias de seguridad"},
    {"Looks for “{text}”", "Busca «{text}»"},
    {"Printed as “{text}”", "Impreso como «{text}»"},
    {"Receipt from {payee}, {date}", "Tique de {payee}, {date}"},
    {"The search could not be read. Try again in a moment.",
     "No se ha podido leer la búsqueda. Vuelve a intentarlo en un momento."},
    {"Nothing matches \"{text}\". Try a shorter word.",
     "Nada coincide con \"{text}\". Prueba con una palabra más corta."},
    {"Nothing matches \"{text}\". Put back the reading you took away, or try another figure.",
     "Nada coincide con \"{text}\". Vuelve a poner la lectura que quitaste o prueba con otra "
     "cifra."},
    {"Keep typing: two letters or a figure are enough.",
     "Sigue escribiendo: bastan dos letras o una cifra."},
    {"Read as follows. Take away what it is not.", "Se ha leído así. Quita lo que no sea."},
    {"Amount {amount}", "Importe {amount}"},
    {"Text “{text}”", "Texto «{text}»"},
    {"Date “{text}”", "Fecha «{text}»"},
    {"Leaves this reading out", "Deja fuera esta lectura"},
    {"Puts this reading back", "Vuelve a poner esta lectura"},
    {"Go to", "Ir a"},
    {"Currencies", "Monedas"},
    {"See all {count} transactions", "Ver los {count} movimientos"},
    {"For a figure rather than a list: how much, how often, against when.",
     "Para una cifra en lugar de una lista: cuánto, cada cuánto, frente a cuándo."},
    {"Recent searches", "Búsquedas recientes"},
    {"Clear recent searches", "Borrar las búsquedas recientes"},
    {"Type a payee, a description, a category, a tag, an amount (“16.86”) or a month "
     "(“October”), or mix them: “Mercadona October”.",
     "Escribe un comercio, una descripción, una categoría, una etiqueta, un importe («16,86») "
     "o un mes («octubre»), o mézclalos: «Mercadona octubre»."},
    {"Search results", "Resultados de la búsqueda"},
};

}  // namespace

// The table has internal linkage through the unnamed namespace, so this function is the way other
// source files reach it. The span refers to the table itself and owns nothing.
std::span<const Translation> spanishSearchTexts() { return kSpanishSearchTexts; }

}  // namespace coffer::detail
