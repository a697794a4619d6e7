// The Spanish texts of the application's own windows: the settings window's
// tabs and the overview's example notice.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishAppObjectTexts[] = {
    // The settings window's tabs.
    {"General", "General"},
    {"Notifications", "Notificaciones"},
    {"Your data", "Tus datos"},
    // The example notice.
    {"This is an example", "Esto es un ejemplo"},
    {"Invented figures, kept in memory and gone when you close the app. Your own data is "
     "untouched.",
     "Cifras inventadas, guardadas en memoria, que desaparecen al cerrar la app. Tus datos no se "
     "tocan."},
    {"Start my own", "Empezar con los míos"},
};

}  // namespace

std::span<const Translation> spanishAppObjectTexts() { return kSpanishAppObjectTexts; }

}  // namespace coffer::detail
