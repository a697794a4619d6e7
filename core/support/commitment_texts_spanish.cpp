// The Spanish texts of the commitment screens: the row and its status line,
// the schedule editor, the removal confirmation and the spotted charges.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishCommitmentTexts[] = {
    {"Every {count,number,integer} days", "Cada {count,number,integer} días"},
    {"Every {count,number,integer} weeks", "Cada {count,number,integer} semanas"},
    {"Every {count,number,integer} months", "Cada {count,number,integer} meses"},
    {"Every {count,number,integer} years", "Cada {count,number,integer} años"},
    {"{frequency}, was due {date}", "{frequency}, vencía el {date}"},
    {"{frequency}, {count,number,integer} waiting since {date}",
     "{frequency}, {count,number,integer} pendientes desde el {date}"},
    {"{frequency}, due today", "{frequency}, vence hoy"},
    {"{frequency}, next {date}, asks you first", "{frequency}, próximo {date}, te pregunta antes"},
    {"{frequency}, next {date}, recorded automatically",
     "{frequency}, próximo {date}, se registra solo"},
    {"{frequency}, paused", "{frequency}, en pausa"},
    {"{frequency}, finished", "{frequency}, terminado"},
    {"New commitment", "Nuevo compromiso"},
    {"Edit commitment", "Editar compromiso"},
    {"Name, such as Rent", "Nombre, como Alquiler"},
    {"There is no category for this yet. Make one here.",
     "Aún no hay ninguna categoría para esto. Crea una aquí."},
    {"This commitment is split or carries VAT. Saving it with these changes makes it one amount "
     "in one category.",
     "Este compromiso está dividido o lleva IVA. Si lo guardas con estos cambios, quedará como un "
     "solo importe en una sola categoría."},
    {"How often", "Con qué frecuencia"},
    {"Repeat every", "Repetir cada"},
    {"Fewer", "Menos"},
    {"Every {count,number,integer}", "Cada {count,number,integer}"},
    {"Starting", "Empieza"},
    {"Ends", "Termina"},
    {"Never", "Nunca"},
    {"On a date", "En una fecha"},
    {"After a number of times", "Tras un número de veces"},
    {"End date", "Fecha de fin"},
    {"Number of times", "Número de veces"},
    {"{count,number,integer} times", "{count,number,integer} veces"},
    {"Reminder", "Recordatorio"},
    {"When", "Cuándo"},
    {"No reminder", "Sin recordatorio"},
    {"On the day", "El mismo día"},
    {"One day before", "Un día antes"},
    {"A week before", "Una semana antes"},
    {"{count,number,integer} days before", "{count,number,integer} días antes"},
    {"It records itself on the day, so this reminder is only a heads-up.",
     "Se registra solo ese día, así que este recordatorio es solo un aviso."},
    {"Record automatically on the due date", "Registrar automáticamente el día que vence"},
    {"Paused", "En pausa"},
    {"It will be recorded on the day without asking you.",
     "Se registrará ese día sin preguntarte."},
    {"It won\u2019t be recorded on its own: you record it from Commitments when it arrives, and "
     "can change the amount in the transaction afterwards.",
     "No se registrará solo: lo registras desde Compromisos cuando llegue y puedes cambiar el "
     "importe en el movimiento después."},
    {"Delete this commitment?", "¿Eliminar este compromiso?"},
    {"Delete commitment", "Eliminar compromiso"},
    {"The transactions it already recorded stay. This cannot be undone.",
     "Los movimientos que ya registró se quedan. No se puede deshacer."},
    {"{frequency}, next {date}", "{frequency}, próximo el {date}"},
    {"{frequency}, next around {date}", "{frequency}, próximo hacia el {date}"},
    {"{frequency}, last seen {date}", "{frequency}, visto por última vez el {date}"},
    {"{amount} a month", "{amount} al mes"},
    {"Subscription", "Suscripción"},
    {"Commitment", "Compromiso"},
    {"First", "Primero"},
    {"Add as a commitment", "Añadir como compromiso"},
    {"These charges have no category yet. Give them one in Transactions, then come back.",
     "Estos cargos aún no tienen categoría. Dales una en Movimientos y vuelve."},
    {"Based on {count,number,integer} past charges. Each time it falls due, Tallyfern asks you "
     "before recording it.",
     "Basado en {count,number,integer} cargos anteriores. Cada vez que venza, Tallyfern te "
     "preguntará antes de registrarlo."},
};

}  // namespace

// Returns the rows in the order they are written, as constant elements the caller can read but not
// change. The array's name is local to this source file, so it can be renamed or regrouped freely
// as long as this function still returns it; the function itself sits outside the unnamed
// namespace because it has to be linkable from elsewhere.
std::span<const Translation> spanishCommitmentTexts() { return kSpanishCommitmentTexts; }

}  // namespace coffer::detail
