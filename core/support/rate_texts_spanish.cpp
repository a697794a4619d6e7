// The Spanish texts of the exchange rate screens: the rate form and its
// sheets, the pair page, the pair list and the Exchange rates screen.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Each row puts the English wording first and its Spanish second, and named placeholders such as
// {quote}, {base}, {date} and {rates} are spelled the same on both sides, since a translated name
// would no longer match the value meant for it. {count,number,integer} is message format syntax,
// so it is copied whole: with 12, the saved-rates row reads "12 tipos guardados". Sample numbers
// follow Spanish usage, so 0.92 becomes 0,92. "Publicado" and "Tuyo" are masculine because they
// agree with "tipo". The one-year age limit is written out as prose, so changing that rule means
// rewording both columns.
constexpr Translation kSpanishRateTexts[] = {
    // The rate form.
    {"One", "Una unidad de"},
    {"Is worth, in", "Vale, en"},
    {"Swap currencies", "Intercambiar monedas"},
    {"How many {quote} one {base} is worth", "Cuántos {quote} vale un {base}"},
    {"Get today’s exchange rate", "Obtener el tipo de cambio de hoy"},
    {"Updating…", "Actualizando…"},
    {"Rate date", "Fecha del tipo"},
    {"Download exchange rates?", "¿Descargar tipos de cambio?"},
    {"Turn on and download", "Activar y descargar"},
    {"Saved, as published on {date}: {rates}", "Guardado, tal como se publicó el {date}: {rates}"},
    {"No connection. Type the exchange rate yourself.",
     "Sin conexión. Escribe tú el tipo de cambio."},
    {"No published rate for these two currencies. Type it yourself.",
     "No hay un tipo publicado para estas dos monedas. Escríbelo tú."},
    {"Use at most {count,number,integer} decimal places.",
     "Usa como mucho {count,number,integer} decimales."},
    {"Two different currency codes.", "Dos códigos de moneda distintos."},
    {"Enter a rate.", "Escribe un tipo de cambio."},
    {"Enter the rate as a number, like 0.92.", "Escribe el tipo como un número, por ejemplo 0,92."},
    {"This could mean two different numbers. Add a decimal point to make it clear.",
     "Podría ser dos números distintos. Añade un separador decimal para dejarlo claro."},
    {"That number is too large.", "Ese número es demasiado grande."},
    {"A rate has to be more than zero.", "Un tipo de cambio tiene que ser mayor que cero."},
    {"Edit rate", "Editar tipo de cambio"},
    {"Add an exchange rate", "Añadir un tipo de cambio"},
    {"Add rate", "Añadir tipo"},
    // Whose rate it is.
    {"Published", "Publicado"},
    {"Yours", "Tuyo"},
    // The pair page.
    {"Applies today", "Vigente hoy"},
    {"These rates are dated after today or are over a year old. Add today’s rate.",
     "Estos tipos tienen fecha posterior a hoy o más de un año. Añade el tipo de hoy."},
    {"Your own rate takes priority over a downloaded one, even a more recent one.",
     "Tu propio tipo tiene prioridad sobre uno descargado, aunque sea más reciente."},
    {"History", "Historial"},
    {"Rate", "Tipo"},
    {"Add a rate for another day", "Añadir un tipo para otro día"},
    {"Delete this pair", "Eliminar este par"},
    {"Delete this rate?", "¿Eliminar este tipo de cambio?"},
    {"From that day on, amounts use the previous rate. If there is none, they are not converted.",
     "Desde ese día, los importes usan el tipo anterior. Si no lo hay, no se convierten."},
    {"Delete every rate for this pair?", "¿Eliminar todos los tipos de este par?"},
    {"Delete the pair", "Eliminar el par"},
    {"This deletes all {count,number,integer} rates. Amounts in these currencies will not be "
     "converted until you add a new rate.",
     "Se eliminan los {count,number,integer} tipos. Los importes en estas monedas no se "
     "convertirán hasta que añadas un tipo nuevo."},
    {"No rates for this pair", "No hay tipos para este par"},
    // The pair list.
    {"No current rate", "Sin tipo vigente"},
    {"{count,number,integer} rates saved", "{count,number,integer} tipos guardados"},
    {"Chart, edit and delete", "Gráfico, editar y eliminar"},
    {"All rates", "Todos los tipos"},
    {"Search by currency", "Buscar por moneda"},
    {"No results. Try a shorter word.", "Sin resultados. Prueba con una palabra más corta."},
    // The Exchange rates screen.
    {"Add an exchange rate for {currencies} and those accounts will count in your net worth.",
     "Añade un tipo de cambio para {currencies} y esas cuentas contarán en tu patrimonio."},
    {"Automatic rates", "Tipos automáticos"},
    {"Download today’s rates", "Descargar los tipos de hoy"},
    {"Update now", "Actualizar ahora"},
    {"Last updated", "Última actualización"},
    {"Today’s rates", "Tipos de hoy"},
    {"No exchange rates yet. Add one below, or turn on automatic rates.",
     "Aún no hay tipos de cambio. Añade uno abajo o activa los tipos automáticos."},
    {"See all ({count,number,integer})", "Ver todos ({count,number,integer})"},
    {"Currencies that are not official, such as MLC or USDT. Their rates are always typed.",
     "Monedas no oficiales, como MLC o USDT. Sus tipos siempre se escriben a mano."},
};

}  // namespace

// Returns a view over the table, not a copy. The array has static storage duration, so the span
// and the rows it points to stay valid for the whole run, and the caller has nothing to free. The
// length comes from the array type, which the compiler sizes from the initializer, so a row added
// or removed above changes the span without a count to update. The table sits in an unnamed
// namespace, which leaves this function as the way for other source files to reach it.
std::span<const Translation> spanishRateTexts() { return kSpanishRateTexts; }

}  // namespace coffer::detail
