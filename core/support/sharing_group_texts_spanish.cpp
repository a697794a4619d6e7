// The Spanish texts of the sharing group sheet.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// "New group" is also in the shared balances table with the same Spanish; keep the two equal.
constexpr Translation kSpanishSharingGroupTexts[] = {
    {"New group", "Nuevo grupo"},
    {"Group", "Grupo"},
    {"Who is in it", "Quién está en él"},
    {"Delete group", "Eliminar grupo"},
    {"Delete this group?", "¿Eliminar este grupo?"},
    {"Its people and their shared expenses stay as they are.",
     "Sus personas y sus gastos compartidos se quedan como están."},
};

}  // namespace

// A view of static rows: nothing is copied or owned.
std::span<const Translation> spanishSharingGroupTexts() { return kSpanishSharingGroupTexts; }

}  // namespace coffer::detail
