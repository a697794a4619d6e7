// The Spanish texts of the accounts page, its cards, tiles and menu.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Phrases that hold a value are entered whole rather than glued from pieces, so the Spanish can
// put its own words around the value: "Due {date}" needs the article in "Vence el {date}".
// Adjectives agree with a noun that the text does not show, as in "Conciliada" and "Archivadas",
// which are feminine for "cuenta", so these entries do not suit a masculine noun. "3 M" reads the
// same in both languages and still has its entry.
constexpr Translation kSpanishAccountsPageTexts[] = {
    {"Confirmed: {amount}", "Confirmado: {amount}"},
    {"Over the limit", "Por encima del límite"},
    {"{percent} of limit used", "{percent} del límite usado"},
    {"Due {date}", "Vence el {date}"},
    {"Due {date}, minimum {amount}", "Vence el {date}, mínimo {amount}"},
    {"Reconciled lately", "Conciliada hace poco"},
    {"Not reconciled since {date}", "Sin conciliar desde el {date}"},
    {"of {amount}", "de {amount}"},
    {"3 M", "3 M"},
    {"12 M", "12 M"},
    {"{amount} in {count} months", "{amount} en {count} meses"},
    {"What you have", "Lo que tienes"},
    {"What you owe", "Lo que debes"},
    {"In other currencies", "En otras monedas"},
    {"{count} currencies", "{count} monedas"},
    {"reconciled to {date}", "conciliado hasta el {date}"},
    {"Archived ones", "Archivadas"},
    {"More than {count} accounts read as a list", "Con más de {count} cuentas se ven como lista"},
    {"Move money", "Mover dinero"},
    {"Statement from your bank", "Extracto de tu banco"},
    {"No accounts yet", "Aún no hay cuentas"},
    {"Add the account you spend from, such as your current account or cash.",
     "Añade la cuenta desde la que gastas, como tu cuenta corriente o el efectivo."},
};

}  // namespace

// The elements are const, so a caller reads the entries in place, in the order written above, and
// cannot change them.
std::span<const Translation> spanishAccountsPageTexts() { return kSpanishAccountsPageTexts; }

}  // namespace coffer::detail
