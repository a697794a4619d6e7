// The Spanish texts of the shared-expense editor.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// No row here takes an argument, so the sentences state the rules of the split in words. An empty
// part means half: 30 shared gives 15. With no part of yours, the whole 30 is owed to you. If the
// editor's rules change, these texts must follow.
constexpr Translation kSpanishSharedExpenseTexts[] = {
    {"Shared expense", "Gasto compartido"},
    {"Who paid", "Quién pagó"},
    {"You", "Tú"},
    {"Shared with", "Compartido con"},
    {"Split with a group", "Repartir con un grupo"},
    {"Your part", "Tu parte"},
    {"Their part", "Su parte"},
    {"How it is split", "Cómo se reparte"},
    {"Equally", "A partes iguales"},
    {"By amounts", "Por importes"},
    {"With no part of yours nothing is spending: all of it is owed to you.",
     "Sin una parte tuya nada es gasto: todo te lo deben a ti."},
    {"Leave it empty for half. What the others owe whoever paid is theirs, not yours.",
     "Déjalo vacío para la mitad. Lo que los demás deban a quien pagó es cosa suya, no tuya."},
    {"There is no account of yours to pay from.", "No tienes ninguna cuenta desde la que pagar."},
    {"Type each part.", "Escribe cada parte."},
    {"Type your part, above zero.", "Escribe tu parte, mayor que cero."},
};

}  // namespace

// The span's length comes from the array, so adding a row above is enough.
std::span<const Translation> spanishSharedExpenseTexts() { return kSpanishSharedExpenseTexts; }

}  // namespace coffer::detail
