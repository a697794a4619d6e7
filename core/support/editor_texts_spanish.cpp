// The Spanish texts of the transaction editor's sections: the split part
// rows, the account and transfer sections, the kind, amount and category
// sections.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishEditorTexts[] = {
    {"Parts", "Partes"},
    {"Add part", "Añadir parte"},
    {"Unallocated", "Sin asignar"},
    {"Remove this part", "Quitar esta parte"},
    {"Paid from", "Pagado desde"},
    {"Paid from several accounts", "Pagado desde varias cuentas"},
    {"To account", "A la cuenta"},
    {"Split across categories", "Repartir entre categorías"},
    {"Optional. Without a category, this income goes under Other.",
     "Opcional. Sin categoría, este ingreso va a Otros."},
    {"These accounts use different currencies. A transfer moves one amount in one currency, so "
     "choose two accounts in the same currency.",
     "Estas cuentas usan monedas distintas. Una transferencia mueve un importe en una sola moneda, "
     "así que elige dos cuentas en la misma moneda."},
};

}  // namespace

std::span<const Translation> spanishEditorTexts() { return kSpanishEditorTexts; }

}  // namespace coffer::detail
