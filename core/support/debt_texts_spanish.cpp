// The Spanish texts of the debts screens: the debts page with its payoff
// plans, a debt's page, the terms editor and the payment sheet.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Pairs each English text, on the left, with its Spanish one. Names in braces such as {count} or
// {codes} are spelled alike on both sides, because they are filled in and not translated: with
// {count} as 3 the Spanish reads "3 meses antes que con la cuota de cada deuda." The Spanish
// agrees with the feminine "deuda" ("pagada", "La más cara primero"), so these rows don't suit a
// masculine noun. "Cuota" is the regular instalment, "pago" a single payment. Long texts are
// adjacent literals that the compiler joins, so a piece needs its closing space, and a missing
// comma would fuse the English with the Spanish.
constexpr Translation kSpanishDebtTexts[] = {
    // The debts page.
    {"{count} debts", "{count} deudas"},
    {"No debts", "No hay deudas"},
    {"A loan or a card you owe on shows here, with when it ends and the interest still to pay.",
     "Aquí sale un préstamo o una tarjeta con deuda, con cuándo termina y los intereses que "
     "quedan por pagar."},
    {"The terms of your debts could not be read.",
     "No se han podido leer las condiciones de tus deudas."},
    {"Interest still to pay", "Intereses por pagar"},
    {"No terms yet", "Aún sin condiciones"},
    {"ends {month}", "termina en {month}"},
    {"paid off", "pagada"},
    {"never paid off at this payment", "con esta cuota no se termina de pagar"},
    // The payoff plan.
    {"A plan to pay them off", "Un plan para pagarlas"},
    {"A plan to pay them off, in {code}", "Un plan para pagarlas, en {code}"},
    {"Order", "Orden"},
    {"Dearest first", "La más cara primero"},
    {"Smallest first", "La más pequeña primero"},
    {"Extra each month", "Extra cada mes"},
    {"Debt-free", "Sin deudas"},
    {"Interest", "Intereses"},
    {"{amount} less interest", "{amount} menos de intereses"},
    {"{count} months sooner than at each debt’s own payment.",
     "{count} meses antes que con la cuota de cada deuda."},
    {"At each debt’s own payment, not all of them would ever be paid off.",
     "Con la cuota de cada deuda, no todas se terminarían de pagar."},
    {"At these payments the interest is never covered. Raise a payment or add an extra amount.",
     "Con estas cuotas nunca se cubren los intereses. Sube una cuota o añade un extra."},
    {"The extra goes to the smallest debt; when one is paid off, its payment joins the extra. A "
     "debt gone soonest.",
     "El extra va a la deuda más pequeña; cuando una se termina de pagar, su cuota se suma al "
     "extra. Una deuda menos cuanto antes."},
    {"The extra goes to the debt with the highest interest; when one is paid off, its payment "
     "joins the extra. The least interest in all.",
     "El extra va a la deuda con el interés más alto; cuando una se termina de pagar, su cuota se "
     "suma al extra. Los menos intereses en total."},
    {"Debts in {codes} are counted in {code} at the latest exchange rate.",
     "Las deudas en {codes} se cuentan en {code} al último tipo de cambio."},
    // A debt's page.
    {"Owed", "Se debe"},
    {"Add its interest and monthly payment to see when it ends and what it will cost.",
     "Añade su interés y su cuota mensual para ver cuándo termina y cuánto costará."},
    {"Add terms", "Añadir condiciones"},
    {"Terms", "Condiciones"},
    {"Yearly interest", "Interés anual"},
    {"Monthly payment", "Cuota mensual"},
    {"Paid on day", "Se paga el día"},
    {"Interest filed under", "Intereses en"},
    {"Edit terms", "Editar condiciones"},
    {"Remove terms", "Quitar condiciones"},
    {"Payments to come", "Próximos pagos"},
    {"The figure on the right is what is still owed after each payment.",
     "La cifra de la derecha es lo que se sigue debiendo después de cada pago."},
    {"Record this month’s payment", "Anotar el pago de este mes"},
    {"Two transactions: the interest charged to the debt as an expense, and a transfer from the "
     "account you pay from.",
     "Dos movimientos: los intereses cargados a la deuda como gasto, y una transferencia desde la "
     "cuenta con la que pagas."},
    {"At this payment the interest is never covered, so it is never paid off.",
     "Con esta cuota nunca se cubren los intereses, así que nunca se termina de pagar."},
    {"Payments left", "Pagos pendientes"},
    {"Nothing is owed: it is paid off.", "No se debe nada: está pagada."},
    {"Interest {interest} · off the debt {principal}",
     "Intereses {interest} · a la deuda {principal}"},
    {"Remove these terms?", "¿Quitar estas condiciones?"},
    {"The account and its transactions stay as they are.",
     "La cuenta y sus movimientos se quedan como están."},
    // The terms editor.
    {"As your bank shows them: the nominal yearly rate and the payment with its interest.",
     "Tal como los muestra tu banco: el tipo nominal anual y la cuota con sus intereses."},
    {"Yearly interest (%)", "Interés anual (%)"},
    // The payment sheet.
    {"Record payment", "Anotar pago"},
    {"Worked out from what is owed today. If your bank’s figures differ, type them: the interest "
     "goes to its category and the rest comes off the debt.",
     "Calculado con lo que se debe hoy. Si las cifras de tu banco son otras, escríbelas: los "
     "intereses van a su categoría y el resto se descuenta de la deuda."},
    {"Payment", "Pago"},
    {"Type the interest, or 0.", "Escribe los intereses, o 0."},
};

}  // namespace

// Hands out the table as a pointer and a length, copying no row. The array has static storage, so
// the span stays valid for the whole run and the caller frees nothing. Being constexpr, the table
// is filled before any dynamic initialisation, so static objects in other source files may already
// call this while they are being built.
std::span<const Translation> spanishDebtTexts() { return kSpanishDebtTexts; }

}  // namespace coffer::detail
