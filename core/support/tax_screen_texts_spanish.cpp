// The Spanish texts of the taxes screens: the year and period cards, the
// rules card and prompt, the rules editor, the tax profile editor, the
// figure sheet, the outlook card and the set-aside sheet.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishTaxScreenTexts[] = {
    // Filing periods and the sentences of the rules.
    {"Every month", "Cada mes"},
    {"Every two months", "Cada dos meses"},
    {"Every three months", "Cada tres meses"},
    {"Every four months", "Cada cuatro meses"},
    {"Once a year", "Una vez al año"},
    {"{rate} of the net income so far", "{rate} del rendimiento neto hasta la fecha"},
    {"{rate} of each period\u2019s income", "{rate} de los ingresos de cada periodo"},
    {"{rate} of the net income so far, up to {cap} a year",
     "{rate} del rendimiento neto hasta la fecha, con un máximo de {cap} al año"},
    {"Day {day} of the period\u2019s last month", "Día {day} del último mes del periodo"},
    {"Day {day}, two months after the period", "Día {day}, dos meses después del periodo"},
    {"Day {day}, three months after the period", "Día {day}, tres meses después del periodo"},
    {"Day {day} of the month after the period", "Día {day} del mes siguiente al periodo"},
    {"Left out", "Excluida"},
    {"VAT {rate}", "IVA {rate}"},
    {"{rate} withheld", "{rate} retenido"},
    {"{percent} deductible", "{percent} deducible"},
    // The year and period cards.
    {"VAT charged", "IVA repercutido"},
    {"VAT deductible", "IVA soportado"},
    {"VAT of the period", "IVA del periodo"},
    {"Income before VAT", "Ingresos sin IVA"},
    {"Deductible expenses", "Gastos deducibles"},
    {"Withheld", "Retenido"},
    {"Flat deduction, year so far", "Deducción fija, en lo que va de año"},
    {"Payment on account", "Pago a cuenta"},
    {"Payment on account, paid", "Pago a cuenta, pagado"},
    {"Shows how it is worked out", "Muestra cómo se calcula"},
    {"The year", "El año"},
    {"Net income", "Rendimiento neto"},
    {"Flat deduction", "Deducción fija"},
    {"Payments on account", "Pagos a cuenta"},
    {"Gains from investment sales", "Ganancias por ventas de inversiones"},
    // The rules prompt and card.
    {"How do your taxes work?", "¿Cómo funcionan tus impuestos?"},
    {"Write how often you file and how your payment on account is worked out. They are your "
     "country\u2019s rules, typed by you: nothing is worked out until you write them.",
     "Escribe cada cuánto declaras y cómo se calcula tu pago a cuenta. Son las normas de tu "
     "país, escritas por ti: no se calcula nada hasta que las escribas."},
    {"Write my rules", "Escribir mis normas"},
    {"Your tax rules", "Tus normas fiscales"},
    {"How often you file", "Cada cuánto declaras"},
    {"When it is due", "Cuándo se paga"},
    // The rules editor.
    {"Worked out on", "Se calcula sobre"},
    {"No payment on account", "Sin pago a cuenta"},
    {"The net income so far", "El rendimiento neto hasta la fecha"},
    {"Each period\u2019s income", "Los ingresos de cada periodo"},
    {"Rate (%)", "Tipo (%)"},
    {"e.g. 20", "p. ej. 20"},
    {"e.g. 5", "p. ej. 5"},
    {"e.g. 2000", "p. ej. 2000"},
    {"Nothing is worked out for income tax.",
     "No se calcula nada para el impuesto sobre la renta."},
    {"Income less deductible expenses since January, times the rate, less what was withheld and "
     "what you paid earlier in the year.",
     "Los ingresos menos los gastos deducibles desde enero, por el tipo, menos lo retenido y lo "
     "que ya pagaste antes en el año."},
    {"The period\u2019s income before VAT, times the rate, less what was withheld in it.",
     "Los ingresos del periodo sin IVA, por el tipo, menos lo retenido en él."},
    {"Deduct a part of the net income", "Deducir una parte del rendimiento neto"},
    {"Yearly limit ({code})", "Límite anual ({code})"},
    {"Some rules let you deduct a fixed share of the net income before the payment, sometimes "
     "with a limit. Leave the limit empty if there is none.",
     "Algunas normas permiten deducir una parte fija del rendimiento neto antes del pago, a veces "
     "con un límite. Deja el límite vacío si no lo hay."},
    {"Day of the month", "Día del mes"},
    {"The period\u2019s last month", "El último mes del periodo"},
    {"The month after the period", "El mes siguiente al periodo"},
    {"Two months after", "Dos meses después"},
    {"Three months after", "Tres meses después"},
    {"With a day here, Tallyfern reminds you a week and a day before, and counts the payment in "
     "the months ahead. Leave it empty if you would rather not.",
     "Con un día aquí, Tallyfern te lo recuerda una semana y un día antes, y cuenta el pago en "
     "los próximos meses. Déjalo vacío si prefieres que no."},
    {"These are your rules, not the app\u2019s. The law changes them: check them each year with "
     "your adviser.",
     "Son tus normas, no las de la app. La ley las cambia: revísalas cada año con tu asesor."},
    {"Type the limit as an amount.", "Escribe el límite como un importe."},
    // The tax profile editor.
    {"Leave out of taxes", "Dejar fuera de los impuestos"},
    {"Its parent counts; with this on, nothing of this category does.",
     "Su categoría superior cuenta; con esto activado, nada de esta categoría cuenta."},
    {"With this on, nothing of this category counts, and the review before filing stops naming "
     "it.",
     "Con esto activado, nada de esta categoría cuenta, y la revisión antes de declarar deja de "
     "nombrarla."},
    {"VAT (%)", "IVA (%)"},
    {"Withheld (%)", "Retenido (%)"},
    {"Deductible (%)", "Deducible (%)"},
    {"The amount you receive already includes the VAT and is short of what the client "
     "withholds.",
     "El importe que recibes ya incluye el IVA y le falta lo que retiene el cliente."},
    {"The amount you pay includes the VAT. Only the deductible part of both counts, as with a car "
     "used half for work.",
     "El importe que pagas incluye el IVA. Solo cuenta la parte deducible de ambos, como con un "
     "coche que usas la mitad para trabajar."},
    {"Stop counting this category", "Dejar de contar esta categoría"},
    {"Stop counting this category?", "¿Dejar de contar esta categoría?"},
    {"Its transactions stay as they are; they are no longer counted for taxes.",
     "Sus movimientos se quedan como están; ya no cuentan para los impuestos."},
    // The page of the place.
    {"VAT and income tax for the self-employed, by your own rules",
     "IVA e impuesto sobre la renta para autónomos, con tus propias normas"},
    {"Reading your taxes\u2026", "Leyendo tus impuestos\u2026"},
    {"Your taxes could not be read.", "No se han podido leer tus impuestos."},
    {"Categories that count", "Categorías que cuentan"},
    {"A guide worked out from your data and your rules, not a tax return. Each transaction counts "
     "on the day the money moved, or on its invoice\u2019s date when it has one. Check it with "
     "your adviser before you file.",
     "Una guía calculada con tus datos y tus normas, no una declaración. Cada movimiento cuenta el "
     "día en que se movió el dinero, o en la fecha de su factura cuando la tiene. Revísala con tu "
     "asesor antes de declarar."},
    // The figure sheet.
    {"How it is worked out", "Cómo se calcula"},
    {"Where it comes from", "De dónde sale"},
    {"Transactions are listed by their own date; one with an invoice date counts in its "
     "invoice\u2019s period.",
     "Los movimientos se listan por su propia fecha; uno con fecha de factura cuenta en el periodo "
     "de su factura."},
    {"Net income so far", "Rendimiento neto hasta la fecha"},
    {"{rate} of the rest", "{rate} del resto"},
    {"Withheld so far", "Retenido hasta la fecha"},
    {"Paid earlier this year", "Pagado antes este año"},
    {"To pay", "A pagar"},
    {"What you paid", "Lo que pagaste"},
    {"Income of the period", "Ingresos del periodo"},
    {"{rate} of it", "{rate} de ellos"},
    {"Withheld in the period", "Retenido en el periodo"},
    {"Received {amount} \u00b7 VAT {rate}", "Recibido {amount} \u00b7 IVA {rate}"},
    {"Paid {amount} \u00b7 VAT {rate}", "Pagado {amount} \u00b7 IVA {rate}"},
    {"Write what you actually paid for this period: it is what the next periods take off.",
     "Escribe lo que pagaste de verdad en este periodo: es lo que descuentan los periodos "
     "siguientes."},
    {"Paid", "Pagado"},
    {"Save the payment", "Guardar el pago"},
    {"Forget the payment", "Olvidar el pago"},
    // The outlook card and the set-aside sheet.
    {"To set aside", "Para apartar"},
    {"What your taxes come to so far, by your rules.",
     "Lo que suman tus impuestos hasta ahora, según tus normas."},
    {"So far; at this pace, {amount} by its end", "Hasta ahora; a este ritmo, {amount} al final"},
    {"Set it aside in the budget", "Apartarlo en el presupuesto"},
    {"Set aside for taxes", "Apartar para impuestos"},
    {"It is assigned to that category this month, in Budget, where you can change it.",
     "Se asigna a esa categoría este mes, en Presupuesto, donde puedes cambiarlo."},
    {"Type the amount to set aside.", "Escribe el importe que quieres apartar."},
    // The workbook of the year.
    {"Periods", "Periodos"},
    {"VAT by rate", "IVA por tipo"},
    {"Base charged", "Base repercutida"},
    {"Base deductible", "Base soportada"},
    // The page of the place, its prompts and notes.
    {"Which categories are your business?", "¿Qué categorías son de tu actividad?"},
    {"Choose the income you invoice and the expenses of your activity, with their VAT. Each "
     "period\u2019s VAT and payment on account are then worked out from your transactions.",
     "Elige los ingresos que facturas y los gastos de tu actividad, con su IVA. El IVA y el pago "
     "a cuenta de cada periodo se calculan después con tus movimientos."},
    {"Choose a category", "Elegir una categoría"},
    {"Transactions in {codes} are left out: only {base} counts here.",
     "Los movimientos en {codes} se quedan fuera: aquí solo cuenta {base}."},
    {"As {name}", "Como {name}"},
    // The review card.
    {"Before you file", "Antes de declarar"},
    {"Nothing to look at in this period.", "Nada que revisar en este periodo."},
    {"This period could not be reviewed.", "No se ha podido revisar este periodo."},
    {"{name} took in {amount} and does not count", "{name} ingresó {amount} y no cuenta"},
    {"Income with nothing attached: {count}", "Ingresos sin nada adjunto: {count}"},
    {"Transactions still pending: {count}", "Movimientos aún pendientes: {count}"},
    {"Money in {code} is left out of the figures.",
     "El dinero en {code} queda fuera de las cifras."},
    {"Decide", "Decidir"},
    {"See them", "Verlos"},
    // The summary for the adviser.
    {"Summary for your adviser", "Resumen para tu asesor"},
    {"Drag both files into another program", "Arrastra los dos archivos a otro programa"},
    {"Save both files\u2026", "Guardar los dos archivos\u2026"},
    {"Show in file manager", "Mostrar en el gestor de archivos"},
    {"A PDF with each figure and how it was worked out, and a CSV with the transactions behind "
     "them.",
     "Un PDF con cada cifra y cómo se ha calculado, y un CSV con los movimientos que hay "
     "detrás."},
    {"Choose a folder for both files", "Elige una carpeta para los dos archivos"},
    {"Both files are saved in {folder}.", "Los dos archivos están guardados en {folder}."},
    {"The files could not be saved in that folder.",
     "No se han podido guardar los archivos en esa carpeta."},
    {"The summary files could not be written.",
     "No se han podido escribir los archivos del resumen."},
    {"No file manager could show the files.",
     "Ningún gestor de archivos ha podido mostrar los archivos."},
    {"Worked out by Tallyfern on {date}. A guide from your data and your rules, not a tax return.",
     "Calculado por Tallyfern el {date}. Una guía a partir de tus datos y tus normas, no una "
     "declaración."},
    {"Income tax", "Impuesto sobre la renta"},
    {"The transactions are in the CSV file that comes with this summary.",
     "Los movimientos están en el archivo CSV que acompaña a este resumen."},
    {"Memo", "Concepto"},
    {"Base", "Base"},
};

}  // namespace

// Hands out a view of the whole table, sized by the compiler from the array, so the number of rows
// is written nowhere. The comments that group the rows by screen leave no trace in the data: a
// reader of the span sees one flat run of pairs. The array is constant and lives until the program
// ends, so the view stays good for as long as a caller holds it.
std::span<const Translation> spanishTaxScreenTexts() { return kSpanishTaxScreenTexts; }

}  // namespace coffer::detail
