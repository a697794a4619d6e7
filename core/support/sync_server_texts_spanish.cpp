// The Spanish texts of the sync server's form, its check and its removal.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Each row pairs an English text with its Spanish one, so a change to either side must keep the
// row together. Names in braces are placeholders and stand letter for letter in both: the row
// about {user} and {server} carries the same two names in Spanish, where a translated name would
// no longer match. Long texts are split into adjacent literals that join with nothing between
// them, so the blank at a break has to sit inside one of the pieces. The curly apostrophe in the
// English, as in server’s, is part of that text and differs from a straight one.
constexpr Translation kSpanishSyncServerTexts[] = {
    {"Server address", "Dirección del servidor"},
    {"User name", "Nombre de usuario"},
    {"Sync passphrase", "Frase de sincronización"},
    {"The WebDAV folder your computers share, such as https://example.org/dav/tallyfern/. Plain "
     "http is only for a server on this computer.",
     "La carpeta WebDAV que comparten tus ordenadores, como https://example.org/dav/tallyfern/. "
     "El http sin cifrar es solo para un servidor en este ordenador."},
    {"The same on every computer you sync: your data is sealed with it before it leaves, so the "
     "server cannot read it. Choose it on your first computer; nobody can recover it for you.",
     "La misma en todos los ordenadores que sincronizas: tus datos se sellan con ella antes de "
     "salir, así que el servidor no puede leerlos. Elígela en tu primer ordenador; nadie podrá "
     "recuperarla por ti."},
    {"Check the server", "Comprobar el servidor"},
    {"Checking the server…", "Comprobando el servidor…"},
    {"The server could not be set up. Try again.",
     "No se pudo configurar el servidor. Vuelve a intentarlo."},
    {"Write the address of the server’s WebDAV folder.",
     "Escribe la dirección de la carpeta WebDAV del servidor."},
    {"That is not a web address. Write it whole, beginning with https://.",
     "Eso no es una dirección web. Escríbela entera, empezando por https://."},
    {"Use an https address. Plain http is only for a server on this computer, where nothing "
     "crosses the network.",
     "Usa una dirección https. El http sin cifrar es solo para un servidor en este ordenador, "
     "donde nada cruza la red."},
    {"Leave the user name and password out of the address and write them below.",
     "Deja el nombre de usuario y la contraseña fuera de la dirección y escríbelos abajo."},
    {"Leave out the part from ? or # on: a WebDAV folder’s address has none.",
     "Quita la parte desde ? o # en adelante: la dirección de una carpeta WebDAV no la lleva."},
    {"A user name cannot hold a colon (:).",
     "Un nombre de usuario no puede llevar dos puntos (:)."},
    {"Write the sync passphrase. On your first computer, choose one.",
     "Escribe la frase de sincronización. En tu primer ordenador, elige una."},
    {"This server keeps no Tallyfern data yet, so this passphrase becomes the one of every "
     "computer you sync. Choose one of at least 10 characters.",
     "Este servidor aún no guarda datos de Tallyfern, así que esta frase será la de todos los "
     "ordenadores que sincronices. Elige una de al menos 10 caracteres."},
    {"This server keeps no Tallyfern data yet, so this passphrase becomes the one of every "
     "computer you sync. That one is too easy to guess: choose another.",
     "Este servidor aún no guarda datos de Tallyfern, así que esta frase será la de todos los "
     "ordenadores que sincronices. Esa es demasiado fácil de adivinar: elige otra."},
    {"Tallyfern could not reach that server. Check the address and your connection; a server "
     "whose certificate cannot be verified cannot be reached either.",
     "Tallyfern no pudo llegar a ese servidor. Comprueba la dirección y tu conexión; tampoco se "
     "llega a un servidor cuyo certificado no se puede verificar."},
    {"The server refused that user name and password.",
     "El servidor rechazó ese nombre de usuario y esa contraseña."},
    {"That folder is not on the server and could not be made there. Check the address, or make "
     "the folder first.",
     "Esa carpeta no está en el servidor y no se pudo crear allí. Comprueba la dirección o crea "
     "antes la carpeta."},
    {"That address does not answer as a WebDAV folder Tallyfern can list, write and lock. Check "
     "it with your server’s instructions.",
     "Esa dirección no responde como una carpeta WebDAV que Tallyfern pueda listar, escribir y "
     "bloquear. Compruébala con las instrucciones de tu servidor."},
    {"This server checks conditional writes but gives its files no entity tag (ETag), which "
     "Tallyfern needs to change a file only where no other computer changed it first. Turn "
     "entity tags on, or use a server that gives them.",
     "Este servidor comprueba las escrituras condicionales, pero no da a sus archivos etiqueta "
     "de entidad (ETag), que Tallyfern necesita para cambiar un archivo solo si ningún otro "
     "ordenador lo cambió antes. Activa las etiquetas de entidad o usa un servidor que las dé."},
    {"This server saves a file even when it changed since it was read (it ignores If-Match), so "
     "two computers could overwrite each other’s changes. Sync needs a server that checks.",
     "Este servidor guarda un archivo aunque haya cambiado desde que se leyó (ignora If-Match), "
     "así que dos ordenadores podrían pisarse los cambios. La sincronización necesita un servidor "
     "que lo compruebe."},
    {"The server has no space left. Make room there and check again.",
     "Al servidor no le queda espacio. Haz sitio allí y vuelve a comprobarlo."},
    {"The server answered with an error. Try again later.",
     "El servidor respondió con un error. Vuelve a intentarlo más tarde."},
    {"That passphrase does not open the Tallyfern data on this server. Write the one you chose "
     "on your first computer.",
     "Esa frase no abre los datos de Tallyfern de este servidor. Escribe la que elegiste en tu "
     "primer ordenador."},
    {"The keyring did not keep the password and the key of your data. Unlock it and check again.",
     "El llavero no guardó la contraseña ni la clave de tus datos. Desbloquéalo y vuelve a "
     "comprobarlo."},
    {"Server", "Servidor"},
    {"Remove this server", "Quitar este servidor"},
    {"The server refused the password for {user} at {server}, so sync stopped. Type the new one "
     "to sync again; your data here is as it was.",
     "El servidor rechazó la contraseña de {user} en {server}, así que la sincronización se "
     "detuvo. Escribe la nueva para volver a sincronizar; tus datos aquí están como estaban."},
    {"The sync server refused the password, so sync stopped.",
     "El servidor de sincronización rechazó la contraseña, así que la sincronización se detuvo."},
    {"New password", "Contraseña nueva"},
    {"Save password", "Guardar contraseña"},
    {"The server refused that password too. Check it and try again.",
     "El servidor también rechazó esa contraseña. Revísala y vuelve a intentarlo."},
    {"Remove this sync server?", "¿Quitar este servidor de sincronización?"},
    {"Sync turns off on this computer, and its password and the key of your data are forgotten "
     "here. Your data on this computer and on the server stays as it is.",
     "La sincronización se apaga en este ordenador, y aquí se olvidan su contraseña y la clave de "
     "tus datos. Tus datos en este ordenador y en el servidor se quedan como están."},
    {"The keyring did not let go of the password. Unlock it and try again.",
     "El llavero no soltó la contraseña. Desbloquéalo y vuelve a intentarlo."},
    {"Your sync server", "Tu servidor de sincronización"},
    {"Tallyfern checks the server before it keeps it, then brings the spaces your other "
     "computers sync there.",
     "Tallyfern comprueba el servidor antes de guardarlo y luego trae los espacios que tus otros "
     "ordenadores sincronizan allí."},
};

}  // namespace

// The table has internal linkage, so this function is the way to it from other source files. The
// span takes its length from the array, which lets a row be added or dropped without a count to
// update. It copies no row: it points at storage that lasts as long as the program, so a caller
// may keep the span. Rows come in the order they are written above.
std::span<const Translation> spanishSyncServerTexts() { return kSpanishSyncServerTexts; }

}  // namespace coffer::detail
