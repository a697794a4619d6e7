// The Spanish texts of the main window's own faces.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishWindowTexts[] = {
    {"Tallyfern could not open your data", "Tallyfern no ha podido abrir tus datos"},
    {"Close the app completely and open it again. Nothing was changed.",
     "Cierra la aplicación del todo y vuelve a abrirla. No se ha cambiado nada."},
};

}  // namespace

std::span<const Translation> spanishWindowTexts() { return kSpanishWindowTexts; }

}  // namespace coffer::detail
