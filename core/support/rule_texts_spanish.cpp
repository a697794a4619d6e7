// The Spanish texts of the rules screens: the words of conditions, the rule
// editor and the rules list.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Rows pair the English text with its Spanish one and have no separate identifier, so the English
// wording is what ties a row to a screen: change it there and here together. Names in braces are
// arguments and stay in English on both sides. In a select or plural, the words before the inner
// braces (contains, beginsWith, one, other) are selectors and stay too; what is translated is
// inside the inner braces. A comparison with no branch of its own takes other and reads "es".
constexpr Translation kSpanishRuleTexts[] = {
    // The words of conditions and the summary of a rule.
    {"{comparison, select, contains {contains} equals {is} beginsWith {begins with} greaterThan "
     "{over} lessThan {under} other {is}}",
     "{comparison, select, contains {contiene} equals {es} beginsWith {empieza por} greaterThan "
     "{más de} lessThan {menos de} other {es}}"},
    {"{field} {comparison} \"{text}\"", "{field} {comparison} «{text}»"},
    {"amount {comparison} {amount}", "importe {comparison} {amount}"},
    {"account is {name}", "cuenta es {name}"},
    {"an account", "una cuenta"},
    {"no category", "sin categoría"},
    {"{conditions} then {category}", "{conditions}, entonces {category}"},
    {"Field", "Campo"},
    {"Condition", "Condición"},
    // The rule editor.
    {"New rule", "Nueva regla"},
    {"Edit rule", "Editar regla"},
    {"Enabled", "Activada"},
    {"When all of these are true", "Cuando se cumpla todo esto"},
    {"Add condition", "Añadir condición"},
    {"Remove condition", "Quitar condición"},
    {"Then", "Entonces"},
    {"Set payee", "Poner beneficiario"},
    {"Remove payee", "Quitar beneficiario"},
    {"Set description", "Poner descripción"},
    {"Add tags, separated by commas", "Añadir etiquetas, separadas por comas"},
    {"Preview", "Vista previa"},
    {"Matches", "Coincidencias"},
    {"Add a condition: what a transaction has to match.",
     "Añade una condición: lo que tiene que cumplir un movimiento."},
    {"A condition is not finished: give it something to match.",
     "Hay una condición sin terminar: dale algo con lo que comparar."},
    {"Choose what the rule does: a category, a description or tags.",
     "Elige qué hace la regla: una categoría, una descripción o etiquetas."},
    // The rules list.
    {"Suggested", "Sugeridas"},
    {"Always file {payee} under {category}?", "¿Archivar siempre {payee} en {category}?"},
    {"This payee", "Este beneficiario"},
    {"that category", "esa categoría"},
    {"You have moved it to this category {count} times. Past transactions will not change.",
     "Lo has pasado a esta categoría {count} veces. Los movimientos anteriores no cambiarán."},
    {"Create rule", "Crear regla"},
    {"No thanks", "No, gracias"},
    {"Applied from top to bottom", "Se aplican de arriba abajo"},
    {"No rules yet", "Aún no hay reglas"},
    {"A rule sorts transactions for you: for example, everything from Mercadona goes to "
     "Groceries.",
     "Una regla ordena los movimientos por ti: por ejemplo, todo lo de Mercadona va a "
     "Supermercado."},
    {"Disable", "Desactivar"},
    {"Enable", "Activar"},
    {"Apply rules to existing transactions", "Aplicar las reglas a los movimientos que ya hay"},
    {"{count, plural, one {# transaction changed} other {# transactions changed}}",
     "{count, plural, one {# movimiento cambiado} other {# movimientos cambiados}}"},
    {"Left as they were: {count}. Reconciled transactions and those with receipt items are not "
     "changed.",
     "Se han quedado como estaban: {count}. Los movimientos conciliados y los que tienen "
     "artículos de tique no se cambian."},
    {"Delete this rule?", "¿Eliminar esta regla?"},
    {"Delete rule", "Eliminar regla"},
};

}  // namespace

// The array converts to a span that takes its length from the table, so a new row needs no count
// updated. Nothing is copied, and the view stays valid because the table has static storage.
std::span<const Translation> spanishRuleTexts() { return kSpanishRuleTexts; }

}  // namespace coffer::detail
