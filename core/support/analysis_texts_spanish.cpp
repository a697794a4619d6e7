// The Spanish texts of the analysis and the reports: the words of grouped
// questions, their results, saved views and the week comparison.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Words that change with a number have to sit inside the plural branches, and Spanish often needs
// more of them there than English. "the last" stays outside in English, but the Spanish branches
// hold article and adjective: 1 week gives "la última semana", 8 give "las últimas 8 semanas". A
// sentence with two counts chooses for each separately, so 1 item in 3 groups reads "1 movimiento
// en 3 grupos". "A year" and "a year" are separate entries because the Spanish follows the
// capital. The "…" is one character, and three full stops would make a different text.
constexpr Translation kSpanishAnalysisTexts[] = {
    {"Nothing", "Nada"},
    {"Tag", "Etiqueta"},
    {"Month", "Mes"},
    {"Product", "Producto"},
    {"Recurring or one-off", "Recurrente o puntual"},
    {"Total", "Total"},
    {"Count", "Recuento"},
    {"Typical", "Habitual"},
    {"Share of total", "Parte del total"},
    {"Lowest", "Más bajo"},
    {"Highest", "Más alto"},
    {"Change vs the period before", "Cambio frente al periodo anterior"},
    {"First time", "Primera vez"},
    {"Last time", "Última vez"},
    {"A year", "Al año"},
    {"Not recorded", "Sin registrar"},
    {"One-off", "Puntual"},
    {"Everything", "Todo"},
    {"{items, plural, one {# transaction} other {# transactions}} in "
     "{groups, plural, one {# group} other {# groups}}",
     "{items, plural, one {# movimiento} other {# movimientos}} en "
     "{groups, plural, one {# grupo} other {# grupos}}"},
    {"{items, plural, one {# receipt item} other {# receipt items}} in "
     "{groups, plural, one {# group} other {# groups}}",
     "{items, plural, one {# artículo de tique} other {# artículos de tique}} en "
     "{groups, plural, one {# grupo} other {# grupos}}"},
    {"{share} of these transactions carry a tag.",
     "El {share} de estos movimientos lleva una etiqueta."},
    {"{count, plural, =1 {1 observation} other {# observations}}",
     "{count, plural, =1 {1 observación} other {# observaciones}}"},
    {"At least {needed, number, integer} needed", "Hacen falta al menos {needed, number, integer}"},
    {"{days, plural, =1 {Every day} other {Every # days}}",
     "{days, plural, =1 {Cada día} other {Cada # días}}"},
    {"a year", "al año"},
    {"Saved views", "Vistas guardadas"},
    {"Save this view…", "Guardar esta vista…"},
    {"Manage saved views…", "Gestionar vistas guardadas…"},
    {"Rename view", "Renombrar vista"},
    {"No saved views.", "No hay vistas guardadas."},
    {"Results", "Resultados"},
    {"Delete this saved view?", "¿Eliminar esta vista guardada?"},
    {"The question goes; nothing in your transactions changes.",
     "Se va la pregunta; nada cambia en tus movimientos."},
    {"Against your usual week", "Frente a tu semana habitual"},
    {"Nothing recorded from {start} to {end}.", "Nada registrado del {start} al {end}."},
    {"Comparisons begin once {needed, plural, one {# earlier week has} other {# earlier weeks "
     "have}} transactions. You have {weeks, number, integer} so far.",
     "Las comparaciones empiezan cuando {needed, plural, one {# semana anterior tiene} other "
     "{# semanas anteriores tienen}} movimientos. De momento tienes {weeks, number, integer}."},
    {"A typical week is {amount}, based on the last {weeks, plural, one {# week} other "
     "{# weeks}}.",
     "Una semana habitual es {amount}, según {weeks, plural, one {la última semana} other "
     "{las últimas # semanas}}."},
    {"{name} went up: {spent} against a usual {usual}.",
     "{name} subió: {spent} frente a {usual} de costumbre."},
    {"{name} went down: {spent} against a usual {usual}.",
     "{name} bajó: {spent} frente a {usual} de costumbre."},
    {"No category moved far from its usual week.",
     "Ninguna categoría se alejó mucho de su semana habitual."},
};

}  // namespace

// The array converts to a span as a pointer and a length, so the call allocates nothing and costs
// the same however many entries the table has.
std::span<const Translation> spanishAnalysisTexts() { return kSpanishAnalysisTexts; }

}  // namespace coffer::detail
