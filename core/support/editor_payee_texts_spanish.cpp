// The Spanish texts of the transaction editor's refund and payee sections
// and its details rows.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishEditorPayeeTexts[] = {
    {"This refunds", "Devuelve"},
    {"Nothing in particular", "Nada en concreto"},
    {"Reports will count it in the month of that purchase, not this one.",
     "Los informes lo contarán en el mes de esa compra, no en este."},
    {"Who paid you", "Quién te pagó"},
    {"Shop, person or company", "Tienda, persona o empresa"},
    {"Tags, separated by commas", "Etiquetas, separadas por comas"},
};

}  // namespace

std::span<const Translation> spanishEditorPayeeTexts() { return kSpanishEditorPayeeTexts; }

}  // namespace coffer::detail
