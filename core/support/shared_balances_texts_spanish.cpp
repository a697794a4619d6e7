// The Spanish texts of the shared balances, the person name sheet and the
// shared expenses screen.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishSharedBalancesTexts[] = {
    // What a person owes, the totals of a currency and an equal split.
    {"Owes you", "Te debe"},
    {"You owe them", "Le debes"},
    {"Settled up", "En paz"},
    // The screen's actions, also the titles of the sheets they open.
    {"New group", "Nuevo grupo"},
    {"New shared expense", "Nuevo gasto compartido"},
    {"Owed to you, all told", "Te deben, en total"},
    {"What you owe, all told", "Lo que debes, en total"},
    {"Everybody is settled up", "Todos están en paz"},
    {"They owe you", "Te deben"},
    {"You owe", "Debes"},
    {"{amount} each", "{amount} cada uno"},
    {"{first} or {last} each", "{first} o {last} cada uno"},
    // The person name sheet.
    {"Add a person", "Añadir una persona"},
    {"Rename", "Cambiar el nombre"},
    // The shared expenses screen.
    {"Who owes you and whom you owe", "Quién te debe y a quién debes"},
    {"Nobody yet", "Todavía nadie"},
    {"Add the people you share expenses with. What each one owes you, or you them, shows here, "
     "and settling up clears it.",
     "Añade a las personas con las que compartes gastos. Aquí se ve lo que cada una te debe, o "
     "tú a ella, y saldar las cuentas lo deja a cero."},
    {"Groups", "Grupos"},
    {"The groups could not be read.", "No se han podido leer los grupos."},
    {"A flat, a trip or a team: people who often share, chosen at once when you split an expense.",
     "Un piso, un viaje o un equipo: personas que suelen compartir, elegidas de una vez al "
     "dividir un gasto."},
    {"Taken off the list", "Quitadas de la lista"},
    {"Bring back", "Recuperar"},
    {"Your shared expenses could not be read.", "No se han podido leer tus gastos compartidos."},
};

}  // namespace

std::span<const Translation> spanishSharedBalancesTexts() { return kSpanishSharedBalancesTexts; }

}  // namespace coffer::detail
