// The Spanish texts of the Reports screen, its forecast and its period
// figures.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishReportsScreenTexts[] = {
    {"The months ahead", "Los próximos meses"},
    {"The accounts you spend from, at the end of each month",
     "Las cuentas de las que gastas, al final de cada mes"},
    {"Months", "Meses"},
    {"{count} months", "{count} meses"},
    {"Known", "Conocido"},
    {"With usual", "Con lo habitual"},
    {"Zero", "Cero"},
    {"+{amount} in", "+{amount} entra"},
    {"\u2212{amount} committed", "\u2212{amount} comprometido"},
    {"\u2212{amount} debts", "\u2212{amount} deudas"},
    {"\u2212{amount} taxes", "\u2212{amount} impuestos"},
    {"+{amount} usual income", "+{amount} ingresos habituales"},
    {"\u2212{amount} usual", "\u2212{amount} habitual"},
    {"Below zero in {month}:", "Bajo cero en {month}:"},
    {"Lowest in {month}:", "Lo más bajo en {month}:"},
    {"The dashed line is only what is known: commitments, subscriptions and debts. The other "
     "adds your usual income and spending outside them, the typical month of the last {count}.",
     "La línea discontinua es solo lo conocido: compromisos, suscripciones y deudas. La otra "
     "añade tus ingresos y gastos habituales fuera de ellos, el mes típico de los últimos "
     "{count}."},
    {"From your commitments, subscriptions and debts. Once three whole months are recorded, your "
     "usual income and spending outside them are counted too.",
     "A partir de tus compromisos, suscripciones y deudas. Cuando haya tres meses completos "
     "registrados, también se cuentan tus ingresos y gastos habituales fuera de ellos."},
    {"Taxes count on their due day, at the pace of the period running.",
     "Los impuestos cuentan el día en que vencen, al ritmo del periodo en curso."},
    {"Accounts in {currencies} are counted at the latest exchange rate.",
     "Las cuentas en {currencies} se cuentan al último tipo de cambio."},
    {"Accounts in {currencies} have no recent exchange rate and are left out.",
     "Las cuentas en {currencies} no tienen un tipo de cambio reciente y quedan fuera."},
    {"In shared expenses people owe you {owed} and you owe {owing}. It is not in the months: "
     "nobody said when it is settled.",
     "En gastos compartidos te deben {owed} y tú debes {owing}. No está en los meses: nadie "
     "dijo cuándo se salda."},
    {"In shared expenses people owe you {owed}. It is not in the months: nobody said when it is "
     "settled.",
     "En gastos compartidos te deben {owed}. No está en los meses: nadie dijo cuándo se salda."},
    {"In shared expenses you owe {owing}. It is not in the months: nobody said when it is "
     "settled.",
     "En gastos compartidos debes {owing}. No está en los meses: nadie dijo cuándo se salda."},
    {"The months ahead could not be worked out.", "No se han podido calcular los próximos meses."},
    {"Nothing to forecast yet.", "Aún no hay nada que prever."},
    {"No income in this period", "Sin ingresos en este periodo"},
    {"More went out than came in", "Salió más de lo que entró"},
    {"of what came in", "de lo que entró"},
    {"Not enough days to average", "No hay días suficientes para promediar"},
    {"across {count} days", "en {count} días"},
    {"How your money moves month by month, by category and by payee",
     "Cómo se mueve tu dinero mes a mes, por categoría y por beneficiario"},
    {"Analyze in depth", "Analizar a fondo"},
    {"Spent in this period", "Gastado en este periodo"},
    {"vs the period before", "frente al periodo anterior"},
    {"Nothing earlier to compare with yet", "Aún no hay nada anterior con qué comparar"},
    {"Net worth, last 12 months", "Patrimonio, últimos 12 meses"},
};

}  // namespace

// Hands out the rows as a read-only view with their placeholders still unfilled: {month}, {amount}
// and the others leave here as plain text, so whoever displays a row has to format it first.
// Because the view points straight at the constant table, formatting must write its result into a
// separate string. Repeated calls return the same address and length, so there is no gain in
// caching the span.
std::span<const Translation> spanishReportsScreenTexts() { return kSpanishReportsScreenTexts; }

}  // namespace coffer::detail
