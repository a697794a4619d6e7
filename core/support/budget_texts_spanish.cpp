// The Spanish texts of the budget page: its header, cards, envelope list and
// goals.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Several rows are ICU message patterns, where only the words in the inner braces are translated;
// argument names and the keywords plural, select, one, open and other must stay as they are. In
// the category count, 1 gives "1 categoría" and 3 gives "3 categorías", with # standing for the
// number. Named arguments may move: "{amount} left under the cap" becomes "Quedan {amount} bajo el
// límite". The percent figure is formatted as a plain integer followed by a literal sign, so it
// has to arrive as 45, not 0.45, to read "Gastado 45 %". "Pasada" and "Pasadas" are feminine to
// agree with "categoría".
constexpr Translation kSpanishBudgetTexts[] = {
    {"{amount} every month", "{amount} cada mes"},
    {"Under {amount} a month", "Menos de {amount} al mes"},
    {"{amount} by {month}", "{amount} para {month}"},
    {"Goal met", "Objetivo cumplido"},
    {"{amount} left under the cap", "Quedan {amount} bajo el límite"},
    {"On track", "Vas bien"},
    {"Add {amount} this month", "Añade {amount} este mes"},
    {"{amount} short of the goal", "Faltan {amount} para el objetivo"},
    {"{amount} over the cap", "{amount} por encima del límite"},
    {"Assigned", "Asignado"},
    {"Available", "Disponible"},
    {"· {count, plural, one {# category} other {# categories}}",
     "· {count, plural, one {# categoría} other {# categorías}}"},
    {"{count, plural, one {# category} other {# categories}}",
     "{count, plural, one {# categoría} other {# categorías}}"},
    {"· over", "· pasada"},
    {"over", "pasada"},
    {"{state, select, open {Open} other {Folded}}",
     "{state, select, open {Desplegado} other {Plegado}}"},
    {"Open or fold", "Desplegar o plegar"},
    {"You can still assign it to your categories", "Aún puedes asignarlo a tus categorías"},
    {"All your money is assigned", "Todo tu dinero está asignado"},
    {"You have assigned more than you have. Lower one of your categories.",
     "Has asignado más de lo que tienes. Baja alguna de tus categorías."},
    {"Spent with nothing to spend", "Gastado sin nada que gastar"},
    {"Nothing to spend", "Nada que gastar"},
    {"Spent {percent,number,integer} %", "Gastado {percent,number,integer} %"},
    {"Left to assign", "Por asignar"},
    {"The line: the share of the month gone by", "La línea: la parte del mes ya pasada"},
    {"How {month} is going", "Cómo va {month}"},
    {"Day {day,number,integer} of {days,number,integer}",
     "Día {day,number,integer} de {days,number,integer}"},
    {"spent of {amount} to spend", "gastado de {amount} para gastar"},
    {"left for {count, plural, one {# day} other {# days}}",
     "quedan para {count, plural, one {# día} other {# días}}"},
    {"left", "quedan"},
    {"Add a goal", "Añadir un objetivo"},
    {"Goals", "Objetivos"},
    {"A goal says how much a category should get each month, by a date, or at most.",
     "Un objetivo dice cuánto debe recibir una categoría cada mes, para una fecha o como "
     "máximo."},
    {"Of this, {amount} has to cover the categories that went over.",
     "De esto, {amount} tiene que cubrir las categorías que se pasaron."},
    {"All · {count,number,integer}", "Todas · {count,number,integer}"},
    {"Over · {count,number,integer}", "Pasadas · {count,number,integer}"},
    {"Unassigned · {count,number,integer}", "Sin asignar · {count,number,integer}"},
    {"Other categories", "Otras categorías"},
    {"No category is in this list.", "Ninguna categoría está en esta lista."},
    {"Assign", "Asignar"},
    {"Cover from another category", "Cubrir desde otra categoría"},
    {"Edit goal", "Editar objetivo"},
    {"Set a goal", "Poner un objetivo"},
    {"Stop carrying leftover over", "Dejar de pasar lo que sobra"},
    {"Carry leftover to next month", "Pasar lo que sobra al mes siguiente"},
    {"Nothing planned yet", "Aún no hay nada planeado"},
    {"Assign money to your categories to plan the month, before you spend it.",
     "Asigna dinero a tus categorías para planear el mes antes de gastarlo."},
    {"The budget of this month could not be read.", "No se pudo leer el presupuesto de este mes."},
    {"Copy last month’s amounts", "Copiar los importes del mes pasado"},
    {"Move between categories", "Mover entre categorías"},
    {"Nothing was assigned last month, so there is nothing to copy.",
     "El mes pasado no se asignó nada, así que no hay nada que copiar."},
};

}  // namespace

// Hands out a view of the whole table, with no copy and no allocation; the rows live as long as
// the program and are constant, so threads can read them at the same time without locking. The
// patterns are returned as written: nothing here parses them, so a missing brace in a row still
// compiles and would show up only when that text is formatted.
std::span<const Translation> spanishBudgetTexts() { return kSpanishBudgetTexts; }

}  // namespace coffer::detail
