// The Spanish texts of the person sheet of shared expenses.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// The English "they" is one person, so the Spanish verbs are singular: "They paid you" is "Te
// pagó", which also avoids stating a gender.
constexpr Translation kSpanishPersonTexts[] = {
    {"See their transactions", "Ver sus movimientos"},
    {"Settle up", "Saldar cuentas"},
    {"They paid you", "Te pagó"},
    {"You paid them", "Le pagaste"},
    {"Into", "Hacia"},
    {"There is no account of yours in this currency.", "No tienes ninguna cuenta en esta moneda."},
    {"Remove", "Quitar"},
    {"Remove this person?", "¿Quitar a esta persona?"},
    {"Their past shared expenses stay as they are.",
     "Sus gastos compartidos anteriores se quedan como están."},
};

}  // namespace

// Returns a view of the static array, not a copy, so callers own nothing and may hold on to it.
std::span<const Translation> spanishPersonTexts() { return kSpanishPersonTexts; }

}  // namespace coffer::detail
