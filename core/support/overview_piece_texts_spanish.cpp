// The Spanish texts of the overview's pieces: their shared chrome, what is
// left this month, the days until pay day, the month's commitments, the
// largest accounts, spending against the usual, what wants attention, the
// merchants, the calendar, the split and the day heat map.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishOverviewPieceTexts[] = {
    {"As usual", "Como siempre"},
    {"spending against the usual", "de gasto frente a lo habitual"},
    {"Could not be worked out", "No se ha podido calcular"},
    {"Left this month", "Queda este mes"},
    {"In {income} · out {expense}", "Entra {income} · sale {expense}"},
    {"Until the next income", "Hasta el próximo ingreso"},
    {"Until the month ends", "Hasta fin de mes"},
    {"{count} days", "{count} días"},
    {"you can spend {amount} a day", "puedes gastar {amount} al día"},
    {"What is committed takes more than the accounts hold.",
     "Lo comprometido supera lo que hay en las cuentas."},
    {"Commitments of {month}", "Compromisos de {month}"},
    {"See the {count} in the calendar", "Ver los {count} en el calendario"},
    {"Recorded", "Registrado"},
    {"To record", "Por registrar"},
    {"{shown} of {active}", "{shown} de {active}"},
    {"Open Accounts", "Abrir Cuentas"},
    {"See the {count} in Accounts", "Ver las {count} en Cuentas"},
    {"Show transactions", "Mostrar movimientos"},
    {"This month against the usual", "Este mes frente a lo habitual"},
    {"The three furthest away · the line: the usual",
     "Las tres más alejadas · la raya: lo habitual"},
    {"Dismiss", "Descartar"},
    {"{name} not reconciled", "{name} sin conciliar"},
    {"Since {date}", "Desde el {date}"},
    {"Where most of it went", "Adónde fue la mayor parte"},
    {"Open Payees", "Abrir Beneficiarios"},
    {"Open Commitments", "Abrir Compromisos"},
    {"money goes out", "sale dinero"},
    {"money comes in", "entra dinero"},
    {"How it splits", "Cómo se reparte"},
    {"The rest", "El resto"},
    {"Day by day", "Día a día"},
    {"Darker, more spent · a click shows the day",
     "Más oscuro, más gasto · un clic muestra el día"},
};

}  // namespace

std::span<const Translation> spanishOverviewPieceTexts() { return kSpanishOverviewPieceTexts; }

}  // namespace coffer::detail
