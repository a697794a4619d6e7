// The Spanish texts of the settings' notification, data, backup and
// assistant sections.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// The two switches for showing the name and the amount have three explanations between them: name
// and amount, name alone, and neither. There is no text for an amount without a name, so that
// combination has no wording of its own here. Each explanation says what can be read on the lock
// screen, so it has to match what a notification really contains; a change to that content needs
// the matching row changed in both languages.
constexpr Translation kSpanishSettingsTexts[] = {
    {"A daily summary in the evening", "Un resumen diario por la tarde"},
    {"Budget notices", "Avisos del presupuesto"},
    {"Send end-of-day notices at", "Enviar los avisos del día a las"},
    {"Each evening, what left each account, or a reminder to note the day down if nothing was. "
     "Budget notices arrive at the same time, on the day a category reaches three quarters, its "
     "limit or more.",
     "Cada tarde, lo que salió de cada cuenta, o un recordatorio para apuntar el día si no salió "
     "nada. Los avisos del presupuesto llegan a la misma hora, el día que una categoría llega a "
     "tres cuartos, a su límite o más."},
    {"Turn on notifications", "Activar las notificaciones"},
    {"Default reminder for new commitments", "Recordatorio de los nuevos compromisos"},
    {"At", "A las"},
    {"A summary of the week every Monday", "Un resumen de la semana cada lunes"},
    {"Before a warranty or a contract ends", "Antes de que acabe una garantía o un contrato"},
    {"Show the name", "Mostrar el nombre"},
    {"Show the amount", "Mostrar el importe"},
    {"A notification will name the commitment, account or category, and the amount. Both appear "
     "on the lock screen, where anybody holding the device can read them.",
     "Una notificación nombrará el compromiso, la cuenta o la categoría, y el importe. Ambos "
     "aparecen en la pantalla de bloqueo, donde cualquiera que tenga el dispositivo puede "
     "leerlos."},
    {"A notification will name the commitment, account or category. The name appears on the lock "
     "screen, where anybody holding the device can read it.",
     "Una notificación nombrará el compromiso, la cuenta o la categoría. El nombre aparece en la "
     "pantalla de bloqueo, donde cualquiera que tenga el dispositivo puede leerlo."},
    {"A notification only says there is something to look at: no name and no amount. Tallyfern "
     "shows what it is once unlocked.",
     "Una notificación solo dice que hay algo que mirar: ni nombre ni importe. Tallyfern muestra "
     "qué es una vez desbloqueado."},
    {"Notifications are off for Tallyfern. Turn them on in your device settings to receive "
     "reminders.",
     "Las notificaciones de Tallyfern están desactivadas. Actívalas en los ajustes del "
     "dispositivo para recibir recordatorios."},
    {"A reminder before a commitment is due, a summary at the end of the day and a notice when a "
     "category runs low. Few, and at their time, so each one is worth reading.",
     "Un recordatorio antes de que venza un compromiso, un resumen al final del día y un aviso "
     "cuando a una categoría le queda poco. Pocos, y a su hora, para que valga la pena leer "
     "cada uno."},
    {"Back up automatically", "Hacer copias automáticamente"},
    {"{count,number,integer} copies", "{count,number,integer} copias"},
    {"None yet", "Ninguna todavía"},
    {"Last copy", "Última copia"},
    {"Copies kept", "Copias guardadas"},
    {"Back up now", "Hacer una copia ahora"},
    {"One copy a day, made when you open the app and kept on this device. It protects you from a "
     "mistake in the app, not from losing the device. To be safe against that, keep a copy for "
     "another device somewhere else.",
     "Una copia al día, hecha al abrir la app y guardada en este dispositivo. Te protege de un "
     "error en la app, no de perder el dispositivo. Para estar a salvo de eso, guarda una copia "
     "para otro dispositivo en otro sitio."},
    {"Assistant", "Asistente"},
    {"Questions are understood on this device from their own words, and every figure is worked "
     "out here from your own data. Nothing leaves the device.",
     "Las preguntas se entienden en este dispositivo a partir de sus propias palabras, y cada "
     "cifra se calcula aquí con tus propios datos. Nada sale del dispositivo."},
    {"The base currency is the one totals and net worth add up in. A copy for another device is "
     "sealed with a passphrase you choose and opens on any device with Tallyfern.",
     "La moneda base es en la que se suman los totales y el patrimonio. Una copia para otro "
     "dispositivo se sella con una frase de contraseña que eliges y se abre en cualquier "
     "dispositivo con Tallyfern."},
    {"Base currency", "Moneda base"},
    {"Change the base currency?", "¿Cambiar la moneda base?"},
    {"Totals and net worth will add up in {code}, and amounts saved without a currency of their "
     "own will be read in it.",
     "Los totales y el patrimonio se sumarán en {code}, y los importes guardados sin moneda "
     "propia se leerán en ella."},
    {"Change", "Cambiar"},
};

}  // namespace

// Returns a view over the whole table, sized by the array, with no copy made. The table is
// constexpr, so it is initialised before any code runs and can be read even while other static
// objects are being set up.
std::span<const Translation> spanishSettingsTexts() { return kSpanishSettingsTexts; }

}  // namespace coffer::detail
