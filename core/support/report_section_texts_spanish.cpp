// The Spanish texts of the report sections, the workbooks and the Analyze
// screen.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Several short English texts have more than one meaning, and the Spanish fixes one of them.
// "Saved" is money put aside ("Ahorrado"), not a stored file; "Left" is what remains ("Queda"),
// not a side; "Share" is a portion ("Parte"), not an action. Using such a row for another sense
// would show the wrong word, so a new sense needs its own English text. One purchase has its own
// row because the counted one is always plural: 3 gives "Comprado 3 veces". The *.xlsx pattern is
// the same in both columns, as it names a file type and is not prose.
constexpr Translation kSpanishReportSectionTexts[] = {
    {"How the money moved", "Cómo se movió el dinero"},
    {"Beyond your income", "Más allá de tus ingresos"},
    {"Left over", "Lo que sobró"},
    {"Where it went", "Adónde fue"},
    {"Nothing spent", "Nada gastado"},
    {"Nothing is recorded for this period. Choose another period above, or add a transaction.",
     "No hay nada registrado en este periodo. Elige otro periodo arriba o añade un movimiento."},
    {"Where you spend most", "Dónde más gastas"},
    {"Spending by product", "Gasto por producto"},
    {"Scan a receipt and each item appears here as a product, with its price over time.",
     "Escanea un tique y cada artículo aparecerá aquí como producto, con su precio a lo largo "
     "del tiempo."},
    {"Bought once", "Comprado una vez"},
    {"Bought {count} times", "Comprado {count} veces"},
    {"See in Analyze", "Ver en Analizar"},
    {"Product list", "Lista de productos"},
    {"Export to Excel", "Exportar a Excel"},
    {"Excel workbook (*.xlsx)", "Libro de Excel (*.xlsx)"},
    {"The workbook could not be saved there. Choose another folder.",
     "No se ha podido guardar el libro ahí. Elige otra carpeta."},
    {"Summary", "Resumen"},
    {"Figure", "Cifra"},
    {"Saved", "Ahorrado"},
    {"Saved, of what came in", "Ahorrado, de lo que entró"},
    {"Spending in the period before", "Gastos del periodo anterior"},
    {"Left", "Queda"},
    {"Share", "Parte"},
    {"Usual price", "Precio habitual"},
    {"Median", "Mediana"},
    {"Every (days)", "Cada (días)"},
    {"First seen", "Primera vez"},
    {"Last seen", "Última vez"},
    {"Analyze", "Analizar"},
    {"Ask your own question of your figures.", "Haz tu propia pregunta a tus cifras."},
    {"What to look at", "Qué mirar"},
    {"Group by", "Agrupar por"},
    {"Split by", "Separar por"},
    {"Show", "Mostrar"},
    {"Save this view", "Guardar esta vista"},
    {"Keep this question to ask it again. A window like the last 90 days stays relative.",
     "Guarda esta pregunta para volver a hacerla. Un intervalo como los últimos 90 días sigue "
     "siendo relativo."},
    {"Nothing to show", "Nada que mostrar"},
    {"No transactions match these choices. Change the filter or what you group by.",
     "Ningún movimiento coincide con estas opciones. Cambia el filtro o lo que agrupas."},
};

}  // namespace

// The span covers exactly the rows of this table, and its size is known at compile time before
// being stored in the returned object. Nothing here looks a text up or checks for a repeated
// English entry, so a duplicate row would compile and be handed on with the rest. Search the table
// for the English wording before adding a row.
std::span<const Translation> spanishReportSectionTexts() { return kSpanishReportSectionTexts; }

}  // namespace coffer::detail
