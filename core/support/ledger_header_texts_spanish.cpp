// The Spanish texts of the ledger's header: the balance figure over the
// list, the account menu, the period capsule, the filter's chips, the
// search field and the order menu.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishLedgerHeaderTexts[] = {
    // The filter's chips.
    {"Except {name}", "Excepto {name}"},
    {"From {date}", "Desde el {date}"},
    {"At least {amount}", "Al menos {amount}"},
    {"At most {amount}", "Como mucho {amount}"},
    {"Quantity {range}", "Cantidad {range}"},
    {"Unit price {range}", "Precio unitario {range}"},
    // The balance figure.
    {"Balance", "Saldo"},
    {"Balance on {day}", "Saldo al {day}"},
    {"Filtered", "Filtrado"},
    {"{count, plural, one {# transaction} other {# transactions}}",
     "{count, plural, one {# movimiento} other {# movimientos}}"},
    {"All", "Todas"},
    {"All accounts", "Todas las cuentas"},
    // The header.
    {"Several accounts", "Varias cuentas"},
    {"Shown", "Mostrado"},
    {"{currencies} are not added together", "{currencies} no se suman entre sí"},
    {"Most recent", "Más recientes"},
    {"Period", "Periodo"},
    {"All time", "Todo"},
    {"Week", "Semana"},
    {"Year", "Año"},
    {"Choose…", "Elegir…"},
    {"Search transactions", "Buscar movimientos"},
    {"Group: by day", "Agrupar: por día"},
    {"Order: {order}", "Orden: {order}"},
};

}  // namespace

std::span<const Translation> spanishLedgerHeaderTexts() { return kSpanishLedgerHeaderTexts; }

}  // namespace coffer::detail
