// The Spanish texts of the bank application set-up: the sheet, the
// by-hand registration and the pages the sign-in link catcher answers with.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishBankTexts[] = {
    {"You are signed in", "Has iniciado sesión"},
    {"Nothing to do here", "Aquí no hay nada que hacer"},
    {"Tallyfern has your Enable Banking sign-in. You can close this page and go back to the app.",
     "Tallyfern ya tiene tu inicio de sesión de Enable Banking. Puedes cerrar esta página y volver "
     "a la aplicación."},
    {"This page only receives Enable Banking’s sign-in link.",
     "Esta página solo recibe el enlace de inicio de sesión de Enable Banking."},
    {"Your bank application", "Tu aplicación bancaria"},
    {"Tallyfern reads your bank through your own free application at Enable Banking. Your bank "
     "sends the transactions to this device, and nothing passes through Tallyfern.",
     "Tallyfern lee tu banco a través de tu propia aplicación gratuita en Enable Banking. Tu banco "
     "envía los movimientos a este dispositivo y nada pasa por Tallyfern."},
    {"Enter your email: Enable Banking sends you a link, and Tallyfern sets up the rest. If you "
     "have no account there, the link makes one.",
     "Escribe tu correo: Enable Banking te envía un enlace y Tallyfern prepara el resto. Si no "
     "tienes cuenta allí, el enlace la crea."},
    {"Continue as {email}", "Seguir como {email}"},
    {"Your email goes to Enable Banking only, to sign you in there.",
     "Tu correo solo va a Enable Banking, para iniciar tu sesión allí."},
    {"Email", "Correo"},
    {"Send me the link", "Envíame el enlace"},
    {"I already have an application", "Ya tengo una aplicación"},
    {"Enable Banking has sent a link to {email}.",
     "Enable Banking ha enviado un enlace a {email}."},
    {"Open the email on this computer and press its link. Tallyfern goes on by itself.",
     "Abre el correo en este ordenador y pulsa su enlace. Tallyfern sigue por sí sola."},
    {"Opened it on another device?", "¿Lo has abierto en otro dispositivo?"},
    {"Copy the link from the email and paste it here.",
     "Copia el enlace del correo y pégalo aquí."},
    {"Link", "Enlace"},
    {"Send it again", "Enviarlo de nuevo"},
    {"Use another email", "Usar otro correo"},
    {"Registering your application with this device’s key…",
     "Registrando tu aplicación con la clave de este dispositivo…"},
    {"This computer could not wait for the link. Paste it instead.",
     "Este ordenador no ha podido esperar el enlace. Pégalo en su lugar."},
    {"Register it in Enable Banking’s control panel with this device’s public key, then paste its "
     "ID here.",
     "Regístrala en el panel de control de Enable Banking con la clave pública de este "
     "dispositivo y pega aquí su ID."},
    {"Public key", "Clave pública"},
    {"This device’s key", "La clave de este dispositivo"},
    {"Redirect URL", "URL de redirección"},
    {"Copied", "Copiado"},
    {"Application ID", "ID de la aplicación"},
    {"3f2a9c1e-7b4d-4e8a-9c21-0d5e6f7a8b9c", "3f2a9c1e-7b4d-4e8a-9c21-0d5e6f7a8b9c"},
    {"Check", "Comprobar"},
    {"Ready: {name}, active", "Lista: {name}, activa"},
    {"It is not active yet. Activate it in the control panel by linking your accounts.",
     "Todavía no está activa. Actívala en el panel de control vinculando tus cuentas."},
    {"Connect my bank", "Conectar mi banco"},
};

}  // namespace

std::span<const Translation> spanishBankTexts() { return kSpanishBankTexts; }

}  // namespace coffer::detail
