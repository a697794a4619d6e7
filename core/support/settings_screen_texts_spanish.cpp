// The Spanish texts of the settings screen's own rows, the version and
// scanner sections, the spaces, the privacy notes and erasing everything.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Long texts are split into adjacent literals that the compiler joins with nothing between them.
// The space before a closing quote is therefore part of the sentence: drop it and two words run
// together, on the English side as well, where the text would then no longer equal the one a
// screen uses. Apostrophes here are the curly character and the dots of "Starting…" are a single
// character; a straight apostrophe or three full stops would make a different string.
constexpr Translation kSpanishSettingsScreenTexts[] = {
    {"What each part of the app is for, with an example.",
     "Para qué sirve cada parte de la aplicación, con un ejemplo."},
    {"App language", "Idioma de la aplicación"},
    {"Same as device", "El del dispositivo"},
    {"Changes the language of the app. Your accounts and amounts stay as they are.",
     "Cambia el idioma de la aplicación. Tus cuentas e importes no cambian."},
    {"Light", "Claro"},
    {"Dark", "Oscuro"},
    {"Dark mode", "Modo oscuro"},
    {"Midnight", "Medianoche"},
    {"Night", "Noche"},
    {"Follows your device unless you choose otherwise. Only the look changes, never your data.",
     "Sigue a tu dispositivo salvo que elijas otra cosa. Solo cambia el aspecto, nunca tus "
     "datos."},
    {"App lock", "Bloqueo de la aplicación"},
    {"Require your system password", "Pedir la contraseña del sistema"},
    {"Lock after", "Bloquear tras"},
    {"Immediately", "Al instante"},
    {"1 minute", "1 minuto"},
    {"1 hour", "1 hora"},
    {"{count,number,integer} minutes", "{count,number,integer} minutos"},
    {"When you switch apps, Tallyfern always hides its contents.",
     "Cuando cambias de aplicación, Tallyfern siempre oculta su contenido."},
    {"On screen", "En pantalla"},
    {"Replaces every amount with dots, so you can use Tallyfern in public or take screenshots. "
     "Nothing is deleted or changed.",
     "Cambia cada importe por puntos, para usar Tallyfern en público o hacer capturas de "
     "pantalla. No se borra ni se cambia nada."},
    {"Version", "Versión"},
    {"Check for updates", "Buscar actualizaciones"},
    {"Opens the page with what each version changed and its download. Your data stays as it is.",
     "Abre la página con lo que cambió cada versión y su descarga. Tus datos no cambian."},
    {"Scan faster", "Escanear más rápido"},
    {"Right-click Tallyfern in your desktop’s launcher and choose “Scan receipt”, or run "
     "“tallyfern --scan-receipt”. It is already there.",
     "Haz clic derecho en Tallyfern en el lanzador de tu escritorio y elige «Escanear tique», "
     "o ejecuta «tallyfern --scan-receipt». Ya está ahí."},
    {"Whichever you use, Tallyfern asks you to unlock first, then asks for a photo of the "
     "receipt.",
     "Uses el que uses, Tallyfern te pide primero desbloquear y luego una foto del tique."},
    {"Your data is protected", "Tus datos están protegidos"},
    {"Encryption", "Cifrado"},
    {"On", "Activado"},
    {"Basic: device protection only", "Básico: solo la protección del dispositivo"},
    {"Your data is encrypted. The key stays in this computer’s keyring: it never goes to a sync "
     "server or any other server, and it is not in your exports.",
     "Tus datos están cifrados. La clave se queda en el llavero de este ordenador: nunca va a un "
     "servidor de sincronización ni a ningún otro, y no está en tus exportaciones."},
    {"Encryption is off in this version. Your data has only the device’s own file protection.",
     "El cifrado está desactivado en esta versión. Tus datos solo tienen la protección de "
     "archivos del propio dispositivo."},
    {"Privacy", "Privacidad"},
    {"Your money stays on your device.", "Tu dinero se queda en tu dispositivo."},
    {"Tallyfern keeps everything on this computer. There is no Tallyfern account and no server "
     "of ours holding your data.",
     "Tallyfern guarda todo en este ordenador. No hay cuenta de Tallyfern ni servidor nuestro "
     "que guarde tus datos."},
    {"No usage tracking", "Sin seguimiento de uso"},
    {"Nothing about how you use this app is recorded or sent.",
     "Nada de cómo usas esta aplicación se registra ni se envía."},
    {"No account to create", "Sin cuenta que crear"},
    {"Nothing to sign up for, and no server of ours holding your data.",
     "Nada en lo que registrarse, y ningún servidor nuestro que guarde tus datos."},
    {"Online only when you ask", "En línea solo cuando lo pides"},
    {"When you ask for them, Tallyfern downloads the day’s public exchange rates. Nothing about "
     "you or your money is sent.",
     "Cuando los pides, Tallyfern descarga los tipos de cambio públicos del día. No se envía "
     "nada sobre ti ni sobre tu dinero."},
    {"Offline", "Sin conexión"},
    {"Tallyfern connects to the internet only for a bank or a sync server you set up yourself. "
     "You type exchange rates yourself.",
     "Tallyfern solo se conecta a internet para un banco o un servidor de sincronización que "
     "configures tú. Los tipos de cambio los escribes tú."},
    {"Nothing recorded for diagnostics", "Nada registrado para diagnósticos"},
    {"Amounts, payees and descriptions are never written to the app’s technical records.",
     "Los importes, beneficiarios y descripciones nunca se escriben en los registros técnicos de "
     "la aplicación."},
    {"Privacy policy", "Política de privacidad"},
    {"Delete everything", "Borrar todo"},
    {"Tallyfern stays installed, empty and ready to start again.",
     "Tallyfern sigue instalada, vacía y lista para empezar de nuevo."},
    {"What goes", "Lo que se borra"},
    {"Every transaction, and everything filed under it",
     "Cada movimiento y todo lo archivado en él"},
    {"Every receipt photo kept on this device", "Cada foto de tique guardada en este dispositivo"},
    {"Your automatic backups", "Tus copias automáticas"},
    {"The key that opens your data", "La clave que abre tus datos"},
    {"This cannot be undone. Without its key, no copy of your data can ever be opened again.",
     "No se puede deshacer. Sin su clave, ninguna copia de tus datos podrá volver a abrirse."},
    {"Exports you saved elsewhere are not touched.",
     "Las exportaciones que guardaste en otro sitio no se tocan."},
    {"Export a backup first", "Exportar antes una copia"},
    {"This is your last chance to save a copy.", "Es tu última ocasión de guardar una copia."},
    {"Type {word} to confirm", "Escribe {word} para confirmar"},
    {"DELETE", "BORRAR"},
    {"Delete everything permanently", "Borrarlo todo para siempre"},
    {"Each space keeps its own accounts, transactions, budget and receipts apart: home, the "
     "business, someone else’s money.",
     "Cada espacio guarda aparte sus cuentas, movimientos, presupuesto y tiques: la casa, el "
     "negocio, el dinero de otra persona."},
    {"New space", "Nuevo espacio"},
    {"You are looking at the example. Open a space to go back to your own data.",
     "Estás viendo el ejemplo. Abre un espacio para volver a tus propios datos."},
    {"Rename space", "Cambiar el nombre del espacio"},
    {"More for {name}", "Más para {name}"},
    {"Delete this space?", "¿Borrar este espacio?"},
    {"Its accounts, transactions, budget, receipts and copies are deleted from this device. This "
     "cannot be undone.",
     "Sus cuentas, movimientos, presupuesto, tiques y copias se borran de este dispositivo. No se "
     "puede deshacer."},
    {"Delete space", "Borrar el espacio"},
    {"Sync", "Sincronización"},
    {"Sync with your server", "Sincronizar con tu servidor"},
    {"Your computers keep the same data through your own sync server, encrypted end to end: "
     "neither the server nor Tallyfern can read it. Receipt photos and documents go too, sealed "
     "on this computer before they leave.",
     "Tus ordenadores tienen los mismos datos a través de tu propio servidor de sincronización, "
     "cifrados de extremo a extremo: ni el servidor ni Tallyfern pueden leerlos. Las fotos de "
     "tiques y los documentos también van, sellados en este ordenador antes de salir."},
    {"Sync now", "Sincronizar ahora"},
    {"Starting…", "Empezando…"},
    {"Syncing…", "Sincronizando…"},
    {"Up to date, {time}", "Al día, {time}"},
    {"{count, plural, one {# change could not be read from the server; trying again.} other {# "
     "changes could not be read from the server; trying again.}}",
     "{count, plural, one {# cambio no se ha podido leer del servidor; se vuelve a intentar.} "
     "other {# cambios no se han podido leer del servidor; se vuelve a intentar.}}"},
    {"Your sync server is full.", "Tu servidor de sincronización está lleno."},
    {"The sync server account was signed out or changed, so sync stopped. Your data here is as it "
     "was.",
     "Se cerró o cambió la sesión del servidor de sincronización, así que la sincronización se "
     "detuvo. Tus datos aquí siguen como estaban."},
    {"Tallyfern’s data was removed from the sync server, so sync stopped. Your data here is as it "
     "was.",
     "Los datos de Tallyfern se borraron del servidor de sincronización, así que la "
     "sincronización se detuvo. Tus datos aquí siguen como estaban."},
    {"This computer already has data", "Este ordenador ya tiene datos"},
    {"If this is the first computer you sync, send its data. If another one already syncs, use "
     "what is on the server: this computer’s data is replaced by it, once a copy of it is set "
     "aside.",
     "Si es el primer ordenador que sincronizas, envía sus datos. Si otro ya sincroniza, usa lo "
     "que hay en el servidor: los datos de este ordenador se sustituyen por ello, una vez "
     "guardada aparte una copia."},
    {"Use what is on the server", "Usar lo que hay en el servidor"},
    {"Send this computer’s data", "Enviar los datos de este ordenador"},
    {"The first sync brought nothing for this space. The data it held before was kept in a copy, "
     "which can take its place again.",
     "La primera sincronización no trajo nada para este espacio. Los datos que tenía antes se "
     "guardaron en una copia, que puede volver a ocupar su lugar."},
    {"Put that copy back", "Volver a poner esa copia"},
};

}  // namespace

// Array to span is an implicit conversion that carries the number of rows with it, so rows can be
// added or removed above without touching this line. Callers get a read-only view of static data:
// there is nothing to free, and it may be kept for as long as the program runs.
std::span<const Translation> spanishSettingsScreenTexts() { return kSpanishSettingsScreenTexts; }

}  // namespace coffer::detail
