// The Spanish texts of the overview's pieces: their shared chrome, what is
// left this month, the days until pay day, the month's commitments and the
// largest accounts.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishOverviewPieceTexts[] = {
    {"As usual", "Como siempre"},
    {"spending against the usual", "de gasto frente a lo habitual"},
    {"could not be worked out", "no se ha podido calcular"},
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
};

}  // namespace

std::span<const Translation> spanishOverviewPieceTexts() { return kSpanishOverviewPieceTexts; }

}  // namespace coffer::detail
