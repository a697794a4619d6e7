// The Spanish texts of the overview page, its customise mode and the piece catalogue.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// English first, then Spanish. The adjectives are feminine because they describe "pieza": "Small"
// is "Pequeña" and "Wide" is "Ancha", so these rows do not suit a masculine noun. Numbers written
// as words, such as "the three accounts" or "the largest four", are fixed in both languages; a
// piece that shows another number of items needs both texts changed. Apostrophes differ between
// rows: "This month's commitments" has the straight one and "This month’s spending" the curly one.
// They are different characters, so a text typed with the other one is a different string.
constexpr Translation kSpanishOverviewPageTexts[] = {
    {"Commitments this month", "Compromisos de este mes"},
    {"Calendar", "Calendario"},
    {"What came in minus what went out, and the months before.",
     "Lo que entró menos lo que salió, y los meses anteriores."},
    {"What you can spend each day until money comes in.",
     "Lo que puedes gastar cada día hasta que entre dinero."},
    {"This month's commitments: recorded and still to come.",
     "Los compromisos de este mes: registrados y por venir."},
    {"The three accounts that hold the most.", "Las tres cuentas que más tienen."},
    {"The categories furthest from their usual.", "Las categorías más alejadas de lo habitual."},
    {"Charges twice, unusual charges, accounts not reconciled.",
     "Cobros dobles, cobros inusuales, cuentas sin conciliar."},
    {"The three payees that took the most this month.",
     "Los tres beneficiarios que más se llevaron este mes."},
    {"How what you have has moved over a year.", "Cómo se ha movido lo que tienes en un año."},
    {"This month’s spending, a square a day, darker where more went.",
     "El gasto de este mes, un cuadro por día, más oscuro donde se fue más."},
    {"This month’s spending by category, the largest four and the rest.",
     "El gasto de este mes por categoría, las cuatro mayores y el resto."},
    {"Commitments and income on the days they fall this month.",
     "Compromisos e ingresos en los días en que caen este mes."},
    {"The last transactions recorded, with their category and account.",
     "Los últimos movimientos registrados, con su categoría y su cuenta."},
    {"Spending, income or what is left, of one category or all, for the period you choose.",
     "Gasto, ingresos o lo que queda, de una categoría o de todas, en el periodo que elijas."},
    {"Indicators", "Indicadores"},
    {"Charts", "Gráficos"},
    {"Lists", "Listas"},
    {"All pieces", "Todas las piezas"},
    {"2 columns", "2 columnas"},
    {"2 rows", "2 filas"},
    {"1 column", "1 columna"},
    {"Add to the panel", "Añadir al panel"},
    {"Search pieces", "Buscar piezas"},
    {"Adds it to the panel", "La añade al panel"},
    {"Every piece is already on the panel.", "Todas las piezas ya están en el panel."},
    {"The panel is full: take a piece away to add another.",
     "El panel está lleno: quita una pieza para añadir otra."},
    {"New indicator", "Nuevo indicador"},
    {"Small", "Pequeña"},
    {"Wide", "Ancha"},
    {"Tall", "Alta"},
    {"Large", "Grande"},
    {"Drag to change the size", "Arrastra para cambiar el tamaño"},
    {"Wider or narrower", "Más ancha o más estrecha"},
    {"Taller or shorter", "Más alta o más baja"},
    {"Move earlier", "Mover antes"},
    {"Move later", "Mover después"},
    {"Customize", "Personalizar"},
    {"Editing the overview panel", "Editando el panel del resumen"},
    {"Drag to move · pull the corner to change the size",
     "Arrastra para mover · tira de la esquina para cambiar el tamaño"},
    {"Go back to the pieces the panel started with, or to a template of yours",
     "Vuelve a las piezas con las que empezó el panel, o a una plantilla tuya"},
    {"Save as template", "Guardar como plantilla"},
    {"As it started", "Como empezó"},
    {"Your templates", "Tus plantillas"},
    {"Delete a template", "Borrar una plantilla"},
    {"The panel as it is now, to come back to from Restore.",
     "El panel tal como está ahora, para volver a él desde Restaurar."},
};

}  // namespace

// Hands out the whole table as a view, with its length taken from the array's type. Nothing is
// copied, and the array lasts as long as the process, so the span does not go stale. The last row
// speaks of "Restore" and "Restaurar" by name, and the row above "Save as template" describes
// going back to a template, so rewording that command means revisiting these sentences in both
// languages.
std::span<const Translation> spanishOverviewPageTexts() { return kSpanishOverviewPageTexts; }

}  // namespace coffer::detail
