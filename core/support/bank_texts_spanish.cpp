// The Spanish texts of the bank screens: the application set-up, the by-hand
// registration, the catcher's pages, connecting, linking, reading and the page.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Each row holds the English text first and its Spanish second. A placeholder has to keep its
// exact name on both sides: {bank} in "Authorize {bank}" is {bank} in "Autorizar {bank}", since a
// translated name would no longer match the value supplied for it. Counts stand after a colon or
// in brackets, so no plural forms are needed: "Nuevos: {count}" reads as well with 1 as with 5.
// Long texts are split into adjacent literals that the compiler joins with nothing between them,
// so the space before each closing quote is what keeps two words apart. The sample application ID
// is the same on both sides.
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
    // The bank screens: connecting, linking, reading and the page.
    {"1 of 2: activate", "1 de 2: activar"},
    {"Accounts and category", "Cuentas y categoría"},
    {"Activate {bank}", "Activar {bank}"},
    {"Add the new ones ({count})", "Añadir los nuevos ({count})"},
    {"Already here: {count}", "Ya estaban: {count}"},
    {"Asking your bank…", "Preguntando a tu banco…"},
    {"Authorize again", "Autorizar de nuevo"},
    {"Authorize {bank}", "Autorizar {bank}"},
    {"Authorized until {date}", "Autorizado hasta el {date}"},
    {"Bank account", "Cuenta del banco"},
    {"Banks", "Bancos"},
    {"Charges nothing knows go to", "Los cargos que nada reconoce van a"},
    {"Choose the accounts", "Elegir las cuentas"},
    {"Connect a bank", "Conectar un banco"},
    {"Copy the code the Tallyfern page shows after authorizing, and paste it here.",
     "Copia el código que muestra la página de Tallyfern tras autorizar y pégalo aquí."},
    {"Country", "País"},
    {"Did it not bring you back?", "¿No te ha traído de vuelta?"},
    {"Disconnect", "Desconectar"},
    {"Disconnect this bank?", "¿Desconectar este banco?"},
    {"Do not read", "No leer"},
    {"Each one is read into the Tallyfern account you choose, in its currency. One left unread is "
     "never asked for.",
     "Cada una se lee en la cuenta de Tallyfern que elijas, en su moneda. A la que no se lee nunca "
     "se le pide nada."},
    {"Every bank connected through it stops being read on this device. The transactions stay, and "
     "you can set it up again.",
     "Ningún banco conectado a través de ella se vuelve a leer en este dispositivo. Los "
     "movimientos "
     "se quedan y puedes prepararla de nuevo."},
    {"Forget", "Olvidar"},
    {"Forget your bank application?", "¿Olvidar tu aplicación bancaria?"},
    {"I have authorized it", "Ya lo he autorizado"},
    {"New: {count}", "Nuevos: {count}"},
    {"No bank by that name in this country.", "No hay ningún banco con ese nombre en este país."},
    {"Not booked yet: {count}", "Aún sin contabilizar: {count}"},
    {"Not read", "Sin leer"},
    {"Nothing new since the last read.", "Nada nuevo desde la última lectura."},
    {"Nothing new to add.", "Nada nuevo que añadir."},
    {"Read my bank", "Leer mi banco"},
    {"Read now", "Leer ahora"},
    {"Read your bank on its own", "Lee tu banco por sí solo"},
    {"Search your bank", "Busca tu banco"},
    {"Set up my application", "Preparar mi aplicación"},
    {"Tallyfern reads your accounts through your own free application at Enable Banking. The "
     "transactions go from your bank to this device, and nothing passes through Tallyfern. It "
     "takes your email and a couple of minutes at your bank.",
     "Tallyfern lee tus cuentas a través de tu propia aplicación gratuita en Enable Banking. Los "
     "movimientos van de tu banco a este dispositivo y nada pasa por Tallyfern. Solo hace falta "
     "tu correo y un par de minutos en tu banco."},
    {"That answer was not for this request. Try again.",
     "Esa respuesta no era para esta solicitud. Inténtalo de nuevo."},
    {"The authorization has ended", "La autorización ha terminado"},
    {"The bank did not give access. Try again.", "El banco no ha dado acceso. Inténtalo de nuevo."},
    {"The bank stops being read. The transactions it brought stay.",
     "El banco deja de leerse. Los movimientos que trajo se quedan."},
    {"The first time, {bank} asks you to authorize twice: once to activate your application, once "
     "to let Tallyfern read your accounts.",
     "La primera vez, {bank} te pide autorizar dos veces: una para activar tu aplicación y otra "
     "para que Tallyfern lea tus cuentas."},
    {"Transactions added: {count}. You can undo it from Import while it is the last one.",
     "Movimientos añadidos: {count}. Puedes deshacerlo desde Importar mientras sea la última."},
    {"Typed by hand, left out: {count}", "Escritos a mano, omitidos: {count}"},
    {"Unreadable: {count}", "Ilegibles: {count}"},
    {"What a shop is known for and your rules come first. Money in that nothing knows goes to "
     "Other.",
     "Primero cuenta lo que se sabe de la tienda y tus reglas. El dinero que entra y nada reconoce "
     "va a Otros."},
    {"Your accounts at {bank}", "Tus cuentas en {bank}"},
    {"Your application", "Tu aplicación"},
    {"Your bank will ask you to authorize Tallyfern again, for up to 180 days. Accounts, links and "
     "transactions stay as they are.",
     "Tu banco te pedirá que autorices de nuevo a Tallyfern, hasta 180 días. Las cuentas, los "
     "vínculos y los movimientos se quedan como están."},
    {"Your bank’s page opens in the browser. When it says it is done, come back here.",
     "La página de tu banco se abre en el navegador. Cuando diga que ha terminado, vuelve aquí."},
    {"Your bank’s page opens in your browser, in your usual session, to authorize reading your "
     "accounts. Then you come back here.",
     "La página de tu banco se abre en tu navegador, en tu sesión de siempre, para autorizar la "
     "lectura de tus cuentas. Luego vuelves aquí."},
    {"Your bank’s transactions, read by this device",
     "Los movimientos de tu banco, leídos por este dispositivo"},
    {"read {when}", "leído {when}"},
    {"the bank says {amount}", "el banco dice {amount}"},
    {"{bank} has not activated it yet. Authorize it on its page first.",
     "{bank} aún no lo ha activado. Autorízalo primero en su página."},
};

}  // namespace

// The array has internal linkage, so this function is the way other source files reach the rows.
// The span copies nothing: it points at an array with static storage, which stays valid for the
// whole run, so a caller may keep it. Its length comes from the array's type, so a row added or
// removed above changes the span without a count to update here. Being constexpr, the table is
// filled in before any dynamic initialization, so it can also be read while other globals are
// being built.
std::span<const Translation> spanishBankTexts() { return kSpanishBankTexts; }

}  // namespace coffer::detail
