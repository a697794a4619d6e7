// The Spanish texts of the main window's own faces.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Each row holds the English text first and its Spanish rendering second. Long texts are split
// into adjacent literals that the compiler joins, so a piece that ends mid-sentence must keep its
// trailing blank, and the comma between the two halves must stay or they run together into one
// text. Rows that address the user do so in the familiar form ("tu", "Comprueba"), and a keyring
// is "llavero" throughout, while the names of the keyring programs stay untranslated.
constexpr Translation kSpanishWindowTexts[] = {
    {"No web browser could be opened", "No se ha podido abrir un navegador web"},
    {"Copy this address into a web browser.", "Copia esta dirección en un navegador web."},
    {"Address", "Dirección"},
    {"Tallyfern could not open your data", "Tallyfern no ha podido abrir tus datos"},
    {"Tallyfern could not set up your data", "Tallyfern no ha podido preparar tus datos"},
    {"Waiting for your keyring", "Esperando a tu llavero"},
    {"Tallyfern opens your data as soon as your keyring hands over its key. On a busy computer "
     "this can take a minute.",
     "Tallyfern abrirá tus datos en cuanto tu llavero le entregue la clave. En un ordenador muy "
     "ocupado puede tardar un minuto."},
    {"Check that your home folder can be written and has free space, then try again.",
     "Comprueba que se puede escribir en tu carpeta personal y que le queda espacio libre, y "
     "vuelve a intentarlo."},
    {"Close the app completely and open it again. Nothing was changed.",
     "Cierra la aplicación del todo y vuelve a abrirla. No se ha cambiado nada."},
    {"No keyring is running, so Tallyfern cannot unlock your data. Start GNOME Keyring or "
     "KWallet, then try again.",
     "No hay ningún llavero en marcha, así que Tallyfern no puede desbloquear tus datos. Inicia "
     "GNOME Keyring o KWallet y vuelve a intentarlo."},
    {"Your keyring stayed locked, so Tallyfern cannot unlock your data. Try again and unlock it "
     "when your desktop asks for your password.",
     "Tu llavero sigue bloqueado, así que Tallyfern no puede desbloquear tus datos. Vuelve a "
     "intentarlo y desbloquéalo cuando el escritorio te pida la contraseña."},
    {"Your keyring did not hand Tallyfern the key to your data. Check that GNOME Keyring or "
     "KWallet works, then try again.",
     "Tu llavero no le ha dado a Tallyfern la clave de tus datos. Comprueba que GNOME Keyring o "
     "KWallet funciona y vuelve a intentarlo."},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed. The table has
// static storage, so the span stays valid after the call.
std::span<const Translation> spanishWindowTexts() { return kSpanishWindowTexts; }

}  // namespace coffer::detail
