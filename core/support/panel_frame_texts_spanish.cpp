// The Spanish texts of the overview's piece frame and of the ledger alerts'
// wording.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Placeholders keep their English names on the Spanish side. Spanish puts its own article before a
// date, "el {date}", so the value must come without one: "3 de mayo" gives "el 3 de mayo". A
// double charge has two wordings, one with a single {date} for both charges and one with {first}
// and {second} for charges on different days.
constexpr Translation kSpanishPanelFrameTexts[] = {
    {"No payee", "Sin beneficiario"},
    {"Charged twice at {payee}?", "¿Cobrado dos veces en {payee}?"},
    {"{amount} twice on {date}, from the same account.",
     "{amount} dos veces el {date}, desde la misma cuenta."},
    {"{amount} on {first} and again on {second}, from the same account.",
     "{amount} el {first} y de nuevo el {second}, desde la misma cuenta."},
    {"Unusual charge at {payee}", "Cobro inusual en {payee}"},
    {"{amount} on {date}. It is typically {usual}, based on {count} earlier payments.",
     "{amount} el {date}. Lo habitual es {usual}, según {count} pagos anteriores."},
    {"{payee} now costs more", "{payee} ahora cuesta más"},
    {"Was {previous}, now {current}, charged on {date}.",
     "Antes {previous}, ahora {current}, cobrado el {date}."},
    {"{category} is on track to go over budget", "{category} va camino de pasarse del presupuesto"},
    {"At this pace you will have spent {projected} of {limit} by month end.",
     "A este ritmo habrás gastado {projected} de {limit} a final de mes."},
    {"{category} is over budget", "{category} se ha pasado del presupuesto"},
    {"You have spent {spent} of {limit} this month.", "Has gastado {spent} de {limit} este mes."},
};

}  // namespace

// The view points at static storage, so it stays valid after the call, and rows added above are
// included without a change here.
std::span<const Translation> spanishPanelFrameTexts() { return kSpanishPanelFrameTexts; }

}  // namespace coffer::detail
