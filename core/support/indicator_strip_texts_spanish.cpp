// The Spanish texts of the overview's indicator piece and its editor, the
// strip of headline figures and the table of the latest transactions.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// The English side is the lookup key and must match the text the code asks for byte for byte. Both
// sides are ICU message patterns, so a translation has to keep the argument names in braces. The
// plural entry carries its own branches per language: months = 1 gives "1 mes" and months = 3
// gives "3 meses".
constexpr Translation kSpanishIndicatorStripTexts[] = {
    {"What is left", "Lo que queda"},
    {"This year", "Este año"},
    {"The usual", "Lo habitual"},
    {"Against the period before", "Frente al periodo anterior"},
    {"On its own", "Por sí sola"},
    {"Removed category", "Categoría eliminada"},
    {"{subject}, {period}", "{subject}, {period}"},
    {"Indicator", "Indicador"},
    {"Your own figure", "Tu propia cifra"},
    {"over the usual", "sobre lo habitual"},
    {"against before", "frente a antes"},
    {"Before: {amount}", "Antes: {amount}"},
    {"This figure could not be worked out.", "No se ha podido calcular esta cifra."},
    {"Which figure", "Qué cifra"},
    {"Of what", "De qué"},
    {"Compare with", "Comparar con"},
    {"Spent this month", "Gastado este mes"},
    {"Income this month", "Ingresos este mes"},
    {"a day", "al día"},
    {"{arrow} {amount} in {months, plural, one {# month} other {# months}}",
     "{arrow} {amount} en {months, plural, one {# mes} other {# meses}}"},
    {"Nothing has come in this month.", "Este mes no ha entrado nada."},
    {"More went out than came in.", "Ha salido más de lo que ha entrado."},
    {"You keep {share} of what came in", "Te quedas con el {share} de lo que ha entrado"},
    {"{days} days · {amount} available", "{days} días · {amount} disponibles"},
};

}  // namespace

// The span points into a constexpr array with static storage, so views taken from it stay valid
// for the whole run. The lookup table and the key list both rely on that.
std::span<const Translation> spanishIndicatorStripTexts() { return kSpanishIndicatorStripTexts; }

}  // namespace coffer::detail
