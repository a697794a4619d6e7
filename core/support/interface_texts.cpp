#include "core/support/interface_texts.h"

#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "core/support/interface_texts_internal.h"

namespace coffer {

namespace {

using detail::Translation;

// The Spanish catalogue, keyed by the English text.
constexpr Translation kSpanish[] = {
    // The list of spaces.
    {"A space needs a name.", "Un espacio necesita un nombre."},
    {"There is already a space with that name.", "Ya hay un espacio con ese nombre."},
    {"The last space cannot be deleted.", "El último espacio no se puede eliminar."},
    {"The space could not be changed.", "No se ha podido cambiar el espacio."},
    {"Nothing was saved, because no space is open.",
     "No se ha guardado nada, porque no hay ningún espacio abierto."},
    {"Personal", "Personal"},
    {"Recovered space", "Espacio recuperado"},
    // The space switcher.
    {"Change space", "Cambiar de espacio"},
    {"Manage spaces…", "Gestionar espacios…"},
    {"Spaces", "Espacios"},
    // The app model.
    {"Nothing was changed. Try again.", "No se ha cambiado nada. Inténtalo de nuevo."},
    {"This transaction could not be saved because its amounts do not match. Check the amounts and "
     "try again.",
     "Este movimiento no se ha podido guardar porque sus importes no cuadran. Revisa los importes "
     "e inténtalo de nuevo."},
    {"This account uses a different currency. Choose another account.",
     "Esta cuenta usa otra moneda. Elige otra cuenta."},
    {"The split parts do not add up to the total.", "Las partes del reparto no suman el total."},
    {"A transfer needs two different accounts.",
     "Una transferencia necesita dos cuentas distintas."},
    {"A refund cannot be linked to itself.", "Una devolución no puede enlazarse consigo misma."},
    {"That condition could never be true.", "Esa condición nunca podría cumplirse."},
    {"A rule needs at least one condition, or it matches everything.",
     "Una regla necesita al menos una condición, o lo abarca todo."},
    {"A rule needs to do something.", "Una regla tiene que hacer algo."},
    {"That kind of goal does not take a deadline.", "Ese tipo de objetivo no lleva fecha límite."},
    {"Enter an amount above zero for the goal.",
     "Escribe un importe mayor que cero para el objetivo."},
    {"A goal with a deadline needs a month to reach it by.",
     "Un objetivo con fecha límite necesita el mes en que alcanzarlo."},
    {"That reconciliation no longer exists.", "Esa conciliación ya no existe."},
    {"Only the latest reconciliation of an account can be undone.",
     "Solo se puede deshacer la última conciliación de una cuenta."},
    {"This reconciliation was made before Tallyfern recorded its transactions, so it cannot be "
     "undone.",
     "Esta conciliación se hizo antes de que Tallyfern guardara sus movimientos, así que no se "
     "puede deshacer."},
    {"{count,number,integer} of its transactions are reconciled. Undo that reconciliation first.",
     "{count,number,integer} de sus movimientos están conciliados. Deshaz antes esa conciliación."},
    {"Only the last import can be undone.", "Solo se puede deshacer la última importación."},
    {"That import was undone already.", "Esa importación ya se deshizo."},
    {"That file is too large: up to 12 MB.", "Ese archivo es demasiado grande: hasta 12 MB."},
    {"Only a PDF or a photo can be kept.", "Solo se puede guardar un PDF o una foto."},
    {"That document’s file is no longer here.", "El archivo de ese documento ya no está aquí."},
    {"Only an expense or an income category counts for taxes.",
     "Solo una categoría de gasto o de ingreso cuenta para los impuestos."},
    {"Type the deductible part, from 0 to 100.", "Escribe la parte deducible, de 0 a 100."},
    {"Type each rate as a percentage below 100.",
     "Escribe cada tipo como un porcentaje menor que 100."},
    {"Type a day from 1 to 31.", "Escribe un día del 1 al 31."},
    {"Type what you paid as an amount.", "Escribe lo que pagaste como un importe."},
    {"Give the view a name.", "Ponle un nombre a la vista."},
    {"That question cannot be kept.", "Esa pregunta no se puede guardar."},
    {"That transaction cannot be restored any more.", "Ese movimiento ya no se puede recuperar."},
    {"The joined transaction was edited afterwards, so the join cannot be undone.",
     "El movimiento unido se editó después, así que la unión no se puede deshacer."},
    {"Those amounts are in different currencies.", "Esos importes están en monedas distintas."},
    {"Check the amount: use digits and one decimal separator.",
     "Revisa el importe: usa cifras y un solo separador decimal."},
    {"This could mean two different amounts. Add a decimal point to make it clear.",
     "Esto podría ser dos importes distintos. Añade un separador decimal para aclararlo."},
    {"That amount is too large.", "Ese importe es demasiado grande."},
    {"That amount has more decimals than its currency uses.",
     "Ese importe tiene más decimales de los que usa su moneda."},
    {"Add at least one part.", "Añade al menos una parte."},
    {"There is nothing to add up yet.", "Todavía no hay nada que sumar."},
    {"Enter an amount for each part.", "Escribe un importe para cada parte."},
    {"The quantity must be more than zero.", "La cantidad tiene que ser mayor que cero."},
    {"One item is in a category this transaction does not use. Change its category.",
     "Un artículo está en una categoría que este movimiento no usa. Cambia su categoría."},
    {"The items do not add up to what this transaction spends.",
     "Los artículos no suman lo que gasta este movimiento."},
    {"This category has amounts in two currencies, so its items cannot be checked.",
     "Esta categoría tiene importes en dos monedas, así que sus artículos no se pueden comprobar."},
    {"An item needs a name.", "Un artículo necesita un nombre."},
    {"That link was used already, has expired or belongs to another email. Ask for a new one.",
     "Ese enlace ya se usó, ha caducado o es de otro correo. Pide uno nuevo."},
    {"That is not an email Enable Banking accepts. Check it and try again.",
     "Enable Banking no acepta ese correo. Revísalo e inténtalo de nuevo."},
    {"Your Enable Banking sign-in has ended. Enter your email again to continue.",
     "Tu sesión de Enable Banking ha terminado. Escribe de nuevo tu correo para seguir."},
    {"Tallyfern could not read part of your data. Close and reopen the app.",
     "Tallyfern no ha podido leer parte de tus datos. Cierra la aplicación y vuelve a abrirla."},
    {"That account no longer exists.", "Esa cuenta ya no existe."},
    {"That category no longer exists.", "Esa categoría ya no existe."},
    {"That payee no longer exists.", "Ese beneficiario ya no existe."},
    {"That product no longer exists.", "Ese producto ya no existe."},
    {"That transaction no longer exists.", "Ese movimiento ya no existe."},
    {"That document is no longer here.", "Ese documento ya no está aquí."},
    {"Pick a different category to move the history to.",
     "Elige otra categoría a la que pasar el historial."},
    {"This transaction is reconciled, so it is locked. Mark it as Confirmed again to change it.",
     "Este movimiento está conciliado, así que está bloqueado. Márcalo de nuevo como Confirmado "
     "para cambiarlo."},
    {"This account already has transactions, so its currency, opening balance and opening date "
     "stay as they are.",
     "Esta cuenta ya tiene movimientos, así que su moneda, su saldo inicial y su fecha de apertura "
     "se quedan como están."},
    {"Enter a name.", "Escribe un nombre."},
    {"A dividend has no units. Leave the units empty.",
     "Un dividendo no tiene participaciones. Deja las participaciones vacías."},
    {"Type how many units.", "Escribe cuántas participaciones."},
    {"This investment is priced in another currency than the account. Choose an account in its "
     "currency.",
     "Esta inversión cotiza en otra moneda que la cuenta. Elige una cuenta en su moneda."},
    {"This sells more units than were held on that day.",
     "Esto vende más participaciones de las que había ese día."},
    {"This investment is no longer there.", "Esta inversión ya no está."},
    {"Type the amount, above zero.", "Escribe el importe, mayor que cero."},
    {"Choose the income category for the dividend.",
     "Elige la categoría de ingreso del dividendo."},
    {"Give it a name.", "Ponle un nombre."},
    {"This transaction belongs to your investments. Change the trade or the price in Investments.",
     "Este movimiento pertenece a tus inversiones. Cambia la operación o el precio en "
     "Inversiones."},
    {"This investment already has prices or trades in its currency, so the currency cannot change.",
     "Esta inversión ya tiene precios u operaciones en su moneda, así que la moneda no puede "
     "cambiar."},
    {"Choose a payment day from 1 to 31.", "Elige un día de pago del 1 al 31."},
    {"Only a loan or a card can have a payment plan.",
     "Solo un préstamo o una tarjeta pueden tener un plan de pagos."},
    {"Type the yearly interest as a percentage, from 0 to 100.",
     "Escribe el interés anual como porcentaje, de 0 a 100."},
    {"Type the monthly payment, above zero.", "Escribe la cuota mensual, mayor que cero."},
    {"The payment has to be in the debt’s currency.",
     "El pago tiene que estar en la moneda de la deuda."},
    {"Choose the category the interest is filed under.",
     "Elige la categoría en la que se apuntan los intereses."},
    {"Pay it from another account in the same currency.",
     "Págalo desde otra cuenta en la misma moneda."},
    {"This payment does not cover the interest, so nothing comes off the debt.",
     "Este pago no cubre los intereses, así que la deuda no baja."},
    {"No part can be below zero.", "Ninguna parte puede ser menor que cero."},
    {"Everybody has to be in the currency of the account that pays.",
     "Todos tienen que estar en la moneda de la cuenta que paga."},
    {"Choose somebody to share it with.", "Elige con quién compartirlo."},
    {"Type your part: what somebody else paid only counts here for what was yours.",
     "Escribe tu parte: lo que pagó otra persona solo cuenta aquí por lo que era tuyo."},
    {"Settle up first: money is still owed.", "Salda antes las cuentas: todavía se debe dinero."},
    {"That account is not a person's.", "Esa cuenta no es de una persona."},
    {"A person cannot pay from your side: choose one of your accounts.",
     "Una persona no puede pagar desde tu lado: elige una de tus cuentas."},
    {"Choose the category.", "Elige la categoría."},
    {"A person stays a person: add one in Shared expenses.",
     "Una persona sigue siendo una persona: añade una en Gastos compartidos."},
    {"Somebody on the list already has that name.", "Alguien de la lista ya tiene ese nombre."},
    {"The parts have to add up to the amount.", "Las partes tienen que sumar el importe."},
    {"A code is three to five letters or digits, starting with a letter.",
     "Un código tiene de tres a cinco letras o cifras y empieza por una letra."},
    {"That code is already an official currency. Look for it in the list.",
     "Ese código ya es una moneda oficial. Búscala en la lista."},
    {"You already made a currency with that code.", "Ya creaste una moneda con ese código."},
    {"Choose between 0 and 8 decimal places.", "Elige entre 0 y 8 decimales."},
    {"This currency is in use, so its code and decimals stay as they are.",
     "Esta moneda está en uso, así que su código y sus decimales se quedan como están."},
    {"Give the currency a name.", "Ponle un nombre a la moneda."},
    {"Your bank did not answer. Check the connection and try again.",
     "Tu banco no ha contestado. Revisa la conexión e inténtalo de nuevo."},
    {"Enable Banking did not accept this device’s key. Check that the application ID is the one "
     "registered with the key from this device.",
     "Enable Banking no ha aceptado la clave de este equipo. Comprueba que el ID de la aplicación "
     "es el registrado con la clave de este equipo."},
    {"The bank’s authorization has ended. Authorize again to keep reading it.",
     "La autorización del banco ha terminado. Autoriza de nuevo para seguir leyéndolo."},
    {"Your bank allows only a few reads a day. Try again later.",
     "Tu banco solo permite unas pocas lecturas al día. Inténtalo más tarde."},
    {"Enable Banking did not accept the request. Try again in a moment.",
     "Enable Banking no ha aceptado la petición. Inténtalo de nuevo en un momento."},
    {"That connection is no longer on this device.", "Esa conexión ya no está en este equipo."},
    {"That account is in another currency. Choose one in the bank account’s currency.",
     "Esa cuenta está en otra moneda. Elige una en la moneda de la cuenta bancaria."},
    {"That account already reads another bank account. Choose a different one.",
     "Esa cuenta ya lee otra cuenta bancaria. Elige otra distinta."},
    {"Set up your Enable Banking application first.",
     "Configura antes tu aplicación de Enable Banking."},
    {"That is not an application ID. It looks like 3f2a9c1e-7b4d-4e8a-9c21-0d5e6f7a8b9c.",
     "Eso no es un ID de aplicación. Tiene esta forma: 3f2a9c1e-7b4d-4e8a-9c21-0d5e6f7a8b9c."},
    {"Choose where charges go before reading.", "Elige adónde van los cargos antes de leer."},
    {"Pick a different account to move the transactions to.",
     "Elige otra cuenta a la que pasar los movimientos."},
    {"This device could not keep your Enable Banking sign-in. Try again.",
     "Este equipo no ha podido guardar tu sesión de Enable Banking. Inténtalo de nuevo."},
    {"This device could not use its bank key. Try again, or set up the application again.",
     "Este equipo no ha podido usar su clave bancaria. Inténtalo de nuevo o vuelve a configurar la "
     "aplicación."},
    {"That payee or category no longer exists.", "Ese beneficiario o esa categoría ya no existen."},
    {"That file could not be opened.", "No se ha podido abrir ese archivo."},
    {"This file has no transactions.", "Este archivo no tiene movimientos."},
    {"Tallyfern cannot read this file. Export your data from the other app as CSV, with a column "
     "for the account, the date and the amount.",
     "Tallyfern no puede leer este archivo. Exporta tus datos desde la otra aplicación como CSV, "
     "con una columna para la cuenta, la fecha y el importe."},
    {"This file has {count,number,integer} rows, more than Tallyfern can import at once. Export a "
     "shorter period and try again.",
     "Este archivo tiene {count,number,integer} filas, más de las que Tallyfern puede importar de "
     "una vez. Exporta un periodo más corto e inténtalo de nuevo."},
    {"That file is neither a budget nor balances. Choose the plan YNAB exports, or Monarch’s "
     "balances.",
     "Ese archivo no es ni un presupuesto ni unos saldos. Elige el plan que exporta YNAB o los "
     "saldos de Monarch."},
    {"Another app", "Otra aplicación"},
    {"Checking", "Cuenta corriente"},
    {"Savings", "Ahorro"},
    {"Cash", "Efectivo"},
    {"Credit card", "Tarjeta de crédito"},
    {"Investment", "Inversión"},
    {"Loan", "Préstamo"},
    {"Property", "Inmueble"},
    {"Other", "Otros"},
    {"Person", "Persona"},
    {"Daily", "Diaria"},
    {"Weekly", "Semanal"},
    {"Monthly", "Mensual"},
    {"Yearly", "Anual"},
    {"Could not read the date \"{value}\"", "No se ha podido leer la fecha \"{value}\""},
    {"Could not read the amount \"{value}\"", "No se ha podido leer el importe \"{value}\""},
    {"“{value}” could mean two different amounts", "“{value}” podría ser dos importes distintos"},
    {"The row is missing column {number,number,integer}",
     "A la fila le falta la columna {number,number,integer}"},
    {"This row is in {value}, not in its account's currency",
     "Esta fila está en {value}, no en la moneda de su cuenta"},
    {"The export has no account called \"{value}\"",
     "La exportación no tiene ninguna cuenta llamada \"{value}\""},
    {"This budget is in {value}, and yours counts in another currency, so it was not brought in",
     "Este presupuesto está en {value} y el tuyo cuenta en otra moneda, así que no se ha traído"},
    {"No amount column is chosen", "No se ha elegido ninguna columna de importe"},
    {"This row has no amount", "Esta fila no tiene importe"},
    {"This row has an amount and no account", "Esta fila tiene importe y no tiene cuenta"},
    {"This transfer goes from an account to itself, so nothing moves",
     "Esta transferencia va de una cuenta a sí misma, así que no mueve nada"},
    {"This row has no category", "Esta fila no tiene categoría"},
    {"The bank's reference for this row is too long to keep",
     "La referencia del banco de esta fila es demasiado larga para guardarla"},
    {"Transfer", "Transferencia"},
    {"Split", "Reparto"},
    {"Uncategorized", "Sin categoría"},
    {"Unknown", "Desconocido"},
    {"Market change", "Cambio de mercado"},
    // Notifications.
    {"{name} is due today", "{name} vence hoy"},
    {"{name} is due tomorrow", "{name} vence mañana"},
    {"{name} is due on {date}", "{name} vence el {date}"},
    {"A commitment is due today", "Un compromiso vence hoy"},
    {"A commitment is due tomorrow", "Un compromiso vence mañana"},
    {"A commitment is due on {date}", "Un compromiso vence el {date}"},
    {"{count,number,integer} commitments are due today",
     "{count,number,integer} compromisos vencen hoy"},
    {"{count,number,integer} commitments are due tomorrow",
     "{count,number,integer} compromisos vencen mañana"},
    {"{count,number,integer} commitments are due on {date}",
     "{count,number,integer} compromisos vencen el {date}"},
    {"{title} ends on {date}", "{title} termina el {date}"},
    {"A warranty ends on {date}", "Una garantía termina el {date}"},
    {"A contract ends on {date}", "Un contrato termina el {date}"},
    {"A document ends on {date}", "Un documento termina el {date}"},
    {"It is in Documents, with its file.", "Está en Documentos, con su archivo."},
    {"Taxes for {period} are due {date}", "Los impuestos de {period} vencen el {date}"},
    {"What to pay and how it was worked out are in Taxes.",
     "Lo que hay que pagar y cómo se ha calculado está en Impuestos."},
    {"Your week", "Tu semana"},
    {"Last week's summary is ready.", "El resumen de la semana pasada está listo."},
    {"Before the day ends", "Antes de que acabe el día"},
    {"Note down what you spent today. It takes a minute.",
     "Apunta lo que has gastado hoy. Es solo un minuto."},
    {"Your day", "Tu día"},
    {"Your spending for today is ready to review.",
     "Tus gastos de hoy están listos para revisarlos."},
    {"You spent from this account today.", "Hoy has gastado de esta cuenta."},
    {"You spent {spent} from this account today.", "Hoy has gastado {spent} de esta cuenta."},
    {"You spent {spent} from this account today. {left} remains.",
     "Hoy has gastado {spent} de esta cuenta. Quedan {left}."},
    {"You spent from {name} and {second} today.", "Hoy has gastado de {name} y de {second}."},
    {"You spent {spent} from {name} and {secondSpent} from {second} today.",
     "Hoy has gastado {spent} de {name} y {secondSpent} de {second}."},
    {"You spent from {name} and {count,number,integer} other accounts today.",
     "Hoy has gastado de {name} y de otras {count,number,integer} cuentas."},
    {"You spent {spent} from {name} today, and from {count,number,integer} other accounts too.",
     "Hoy has gastado {spent} de {name}, y también de otras {count,number,integer} cuentas."},
    {"Budget", "Presupuesto"},
    {"One of your categories has used three quarters of its budget. Open the app to see which.",
     "Una de tus categorías ha usado tres cuartas partes de su presupuesto. Abre la aplicación "
     "para ver cuál."},
    {"A category has spent all of its budget for the month.",
     "Una categoría ha gastado todo su presupuesto del mes."},
    {"A category has gone over its budget for the month.",
     "Una categoría ha superado su presupuesto del mes."},
    {"Three quarters of this month’s budget is spent.",
     "Se han gastado tres cuartas partes del presupuesto de este mes."},
    {"All of this month’s budget is spent.", "Se ha gastado todo el presupuesto de este mes."},
    {"You are over this month’s budget.", "Has superado el presupuesto de este mes."},
    {"{left} of {had} left until {date}.", "Quedan {left} de {had} hasta el {date}."},
    {"You're on track.", "Vas bien."},
    {"At this pace, it won't last the month.", "A este ritmo, no llegará a fin de mes."},
    {"You have spent all {had} for this month. You can move money from another category.",
     "Has gastado los {had} de este mes. Puedes mover dinero desde otra categoría."},
    {"You have spent {over} more than this month’s {had}. You can move money from another "
     "category.",
     "Has gastado {over} más que los {had} de este mes. Puedes mover dinero desde otra "
     "categoría."},
    // Joining transactions and the join partner picker.
    {"Join transactions", "Unir movimientos"},
    {"What you have now", "Lo que tienes ahora"},
    {"Tap the one to keep. It keeps its attachments and tags; the others are removed.",
     "Toca el que quieres conservar. Conserva sus adjuntos y etiquetas; los demás se eliminan."},
    {"What you will have", "Lo que tendrás"},
    {"One part adds up to zero. You can remove it in the editor.",
     "Una parte suma cero. Puedes quitarla en el editor."},
    {"The editor will show the joined transaction, but will not let you edit it.",
     "El editor mostrará el movimiento unido, pero no te dejará editarlo."},
    {"They agree on every field, so there is nothing to choose.",
     "Coinciden en todos los campos, así que no hay nada que elegir."},
    {"Where they differ", "En qué se diferencian"},
    {"Pick the value to keep for each field.", "Elige el valor que se queda en cada campo."},
    {"Date", "Fecha"},
    {"Payee", "Beneficiario"},
    {"Description", "Descripción"},
    {"Status", "Estado"},
    {"Refund", "Devolución"},
    {"Join", "Unir"},
    {"The others are removed when you join. You can undo it for a few seconds. The editor opens "
     "next so you can name the result.",
     "Los demás se eliminan al unir. Puedes deshacerlo durante unos segundos. Después se abre el "
     "editor para que pongas nombre al resultado."},
    {"Choose two transactions to join.", "Elige dos movimientos para unirlos."},
    {"A transaction cannot be joined to itself.", "Un movimiento no se puede unir consigo mismo."},
    {"This transaction is reconciled. Mark it as Confirmed again to join it.",
     "Este movimiento está conciliado. Vuelve a marcarlo como Confirmado para unirlo."},
    {"Transfers cannot be joined to other transactions.",
     "Las transferencias no se pueden unir a otros movimientos."},
    {"A refund cannot be joined to the purchase it refunds.",
     "Una devolución no se puede unir a la compra que devuelve."},
    {"These transactions cannot be joined: the receipt items would no longer add up to what that "
     "category spent.",
     "Estos movimientos no se pueden unir: los artículos del tique ya no sumarían lo que se gastó "
     "en esa categoría."},
    {"Choose a transaction to join", "Elige un movimiento para unir"},
    {"Search payee, category or description", "Busca beneficiario, categoría o descripción"},
    {"Nothing here can be joined to it. Transfers and reconciled transactions cannot be joined.",
     "Aquí no hay nada que se pueda unir a él. Las transferencias y los movimientos conciliados no "
     "se pueden unir."},
    {"The rest of the ledger could not be loaded, so only recent transactions are searched. Change "
     "the search to try again.",
     "No se pudo cargar el resto del libro, así que solo se buscan los movimientos recientes. "
     "Cambia la búsqueda para volver a intentarlo."},
    // The ledger's filter chips and filter sheet.
    {"Remove the filter {name}", "Quitar el filtro {name}"},
    {"Filter", "Filtrar"},
    {"Clear filters", "Quitar filtros"},
    {"Date range", "Fechas"},
    {"From", "Desde"},
    {"To", "Hasta"},
    {"Minimum", "Mínimo"},
    {"Maximum", "Máximo"},
    {"Kind of transaction", "Tipo de movimiento"},
    {"Income", "Ingresos"},
    {"Spending", "Gastos"},
    {"Refunds", "Devoluciones"},
    {"Transfers", "Transferencias"},
    {"Market changes", "Cambios de mercado"},
    {"Leave all unchecked to include every kind.",
     "Déjalos todos sin marcar para incluir todos los tipos."},
    {"Everything except these categories", "Todo menos estas categorías"},
    {"Day of the week", "Día de la semana"},
    {"Leave all unchecked to include every day.",
     "Déjalos todos sin marcar para incluir todos los días."},
    {"Receipt items", "Artículos del tique"},
    {"Only transactions with items", "Solo movimientos con artículos"},
    {"Only transactions without items", "Solo movimientos sin artículos"},
    {"Only what repeats", "Solo lo que se repite"},
    {"Only one-offs", "Solo lo puntual"},
    {"Only what is sold by the liter", "Solo lo que se vende por litros"},
    {"Only what is sold by the kilo", "Solo lo que se vende por kilos"},
    {"Only what is sold by the unit", "Solo lo que se vende por unidades"},
    // Tax texts.
    {"{rate} % of {base}", "{rate} % de {base}"},
    // Undo offers and commitments.
    {"Transactions joined", "Movimientos unidos"},
    {"Transaction deleted", "Movimiento eliminado"},
    {"{count, plural, one {# transaction deleted} other {# transactions deleted}}",
     "{count, plural, one {# movimiento eliminado} other {# movimientos eliminados}}"},
    {"That charge has no category yet. Give it one in Transactions, then come back.",
     "Ese cargo aún no tiene categoría. Dale una en Movimientos y vuelve."},
    // Restoring backups and portable copies.
    {"A restore is already under way. Wait for it to finish.",
     "Ya hay una restauración en curso. Espera a que termine."},
    {"Turn off sync in Settings before restoring a copy. When you turn it on again, you choose "
     "whose data stays.",
     "Desactiva la sincronización en Ajustes antes de restaurar una copia. Cuando vuelvas a "
     "activarla, elegirás qué datos se quedan."},
    {"This is a temporary session, so there is nothing to restore.",
     "Esta es una sesión temporal, así que no hay nada que restaurar."},
    {"Tallyfern could not find its data. Close and reopen the app, then try again.",
     "Tallyfern no ha encontrado sus datos. Cierra y vuelve a abrir la app, y luego inténtalo de "
     "nuevo."},
    {"That file could not be opened. Choose another one.",
     "No se ha podido abrir ese archivo. Elige otro."},
    {"That file is not a Tallyfern backup.",
     "Ese archivo no es una copia de seguridad de Tallyfern."},
    {"This backup came from another device and cannot be opened here. Backups only open on the "
     "device that made them.",
     "Esta copia de seguridad viene de otro dispositivo y no se puede abrir aquí. Las copias de "
     "seguridad solo se abren en el dispositivo que las hizo."},
    {"This backup could not be opened. Choose another file.",
     "No se ha podido abrir esta copia de seguridad. Elige otro archivo."},
    {"This backup is damaged, so it cannot be restored. Choose another file.",
     "Esta copia de seguridad está dañada, así que no se puede restaurar. Elige otro archivo."},
    {"Your data could not be replaced. Nothing was changed.",
     "No se han podido sustituir tus datos. No se ha cambiado nada."},
    {"There is not enough free disk space. Free some space, then try again.",
     "No hay suficiente espacio libre en el disco. Libera espacio y vuelve a intentarlo."},
    {"There is not enough memory to do this. Close other programs, then try again.",
     "No hay memoria suficiente para hacerlo. Cierra otros programas y vuelve a intentarlo."},
    {"The passphrase needs at least 10 characters.",
     "La frase de contraseña necesita al menos 10 caracteres."},
    {"That passphrase is too easy to guess. Use more different characters, or take a suggested "
     "one.",
     "Esa frase de contraseña es demasiado fácil de adivinar. Usa más caracteres distintos o toma "
     "una sugerida."},
    {"That passphrase does not open this copy.", "Esa frase de contraseña no abre esta copia."},
    {"That file is not a Tallyfern copy.", "Ese archivo no es una copia de Tallyfern."},
    {"This copy was made by a newer version of Tallyfern. Update the app, then open it again.",
     "Esta copia se hizo con una versión más reciente de Tallyfern. Actualiza la app y vuelve a "
     "abrirla."},
    {"The copy could not be written. Nothing was changed.",
     "No se ha podido escribir la copia. No se ha cambiado nada."},
    {"This copy is damaged, so it cannot be opened. Choose another file.",
     "Esta copia está dañada, así que no se puede abrir. Elige otro archivo."},
    {"An attached file could not be read, so the copy was not written. Nothing was changed.",
     "No se ha podido leer un archivo adjunto, así que la copia no se ha escrito. No se ha "
     "cambiado nada."},
    // Erasing everything.
    {"Tallyfern is still starting. Try again in a moment.",
     "Tallyfern todavía se está iniciando. Inténtalo de nuevo dentro de un momento."},
    {"Not everything could be deleted. Try again to delete the rest.",
     "No se ha podido borrar todo. Inténtalo de nuevo para borrar el resto."},
    {"Everything was deleted, but a new ledger could not be opened. Close the app completely and "
     "open it again.",
     "Se ha borrado todo, pero no se ha podido abrir una contabilidad nueva. Cierra la app por "
     "completo y vuelve a abrirla."},
    // The app lock, backups and rate downloads.
    {"Set a passcode in your device settings to open Tallyfern. Your data is still here.",
     "Configura una contraseña en los ajustes del equipo para abrir Tallyfern. Tus datos siguen "
     "aquí."},
    {"Your money, in balance.", "Tu dinero, en equilibrio."},
    // Sheets and their alerts.
    {"That did not go through", "No se ha podido completar"},
    {"OK", "Aceptar"},
    {"Done", "Hecho"},
    {"Back", "Atrás"},
    {"Unlock", "Desbloquear"},
    // The category pickers: the menu, the browser and the checklist.
    {"Category", "Categoría"},
    {"Select", "Seleccionar"},
    {"Most used", "Más usadas"},
    {"See all…", "Ver todas…"},
    {"New category", "Nueva categoría"},
    {"Search categories", "Buscar categorías"},
    {"Default", "Predeterminada"},
    {"Leave unchanged", "Dejar como está"},
    // The symbol picker and the icon browser.
    {"Icon", "Icono"},
    {"Change…", "Cambiar…"},
    {"Search icons", "Buscar iconos"},
    {"No icon matches that.", "Ningún icono coincide con eso."},
    {"Password", "Contraseña"},
    {"Open", "Abrir"},
    {"The last backup did not finish. Try Back up now.",
     "La última copia de seguridad no terminó. Prueba con Hacer copia ahora."},
    {"1 new rate added.", "Se ha añadido 1 tipo de cambio nuevo."},
    {"Added {count,number,integer} rates.",
     "Se han añadido {count,number,integer} tipos de cambio."},
    {"Rates are up to date.", "Los tipos de cambio están al día."},
    {"No connection. Your saved rates are still in use.",
     "Sin conexión. Se siguen usando tus tipos de cambio guardados."},
    {"The rates could not be read this time. Your saved rates are unchanged. Try again later.",
     "Esta vez no se han podido leer los tipos de cambio. Tus tipos guardados no han cambiado. "
     "Inténtalo más tarde."},
    {"Tallyfern downloads the daily exchange rates central banks publish, including the Banco "
     "Central de Cuba’s for the Cuban peso. It only does this when you ask, and sends nothing "
     "about you or your money: it is the same public download for everyone. A rate you type "
     "always takes priority and is never overwritten.",
     "Tallyfern descarga los tipos de cambio diarios que publican los bancos centrales, incluido "
     "el del Banco Central de Cuba para el peso cubano. Solo lo hace cuando tú lo pides y no envía "
     "nada sobre ti ni sobre tu dinero: es la misma descarga pública para todo el mundo. Un tipo "
     "que escribas tú siempre tiene prioridad y nunca se sobrescribe."},
    // Documents.
    {"Invoice", "Factura"},
    {"Warranty", "Garantía"},
    {"Contract", "Contrato"},
    {"Document", "Documento"},
    {"Until {date}", "Hasta el {date}"},
    {"Ends in {days, plural, one {# day} other {# days}}",
     "Termina en {days, plural, one {# día} other {# días}}"},
    {"Ends today", "Termina hoy"},
    {"Ended on {date}", "Terminó el {date}"},
    // The transaction editor's draft.
    {"This transaction is reconciled, so it is locked. Set its status to Confirmed to change it.",
     "Este movimiento está conciliado, así que está bloqueado. Cambia su estado a Confirmado para "
     "modificarlo."},
    {"This transaction has a structure the editor cannot change safely, so you can view it but "
     "not edit it.",
     "Este movimiento tiene una estructura que el editor no puede cambiar con seguridad, así que "
     "puedes verlo pero no editarlo."},
    {"Pick an account.", "Elige una cuenta."},
    {"Enter an amount.", "Escribe un importe."},
    {"This amount has more decimals than {currency} uses.",
     "Este importe tiene más decimales de los que usa {currency}."},
    {"Enter an amount greater than zero.", "Escribe un importe mayor que cero."},
    {"Pick a destination account.", "Elige una cuenta de destino."},
    {"Pick a category for each part.", "Elige una categoría para cada parte."},
    {"Pick an account for each part.", "Elige una cuenta para cada parte."},
    {"The parts do not add up to the total yet.", "Las partes todavía no suman el total."},
    {"Pick a category.", "Elige una categoría."},
    {"This account uses {account}, but the amounts are in {currency}. Pick an account that uses "
     "{currency}.",
     "Esta cuenta usa {account}, pero los importes están en {currency}. Elige una cuenta que use "
     "{currency}."},
    {"A transfer needs two accounts in the same currency.",
     "Una transferencia necesita dos cuentas con la misma moneda."},
    {"Every account that pays a part must use {currency}.",
     "Todas las cuentas que pagan una parte tienen que usar {currency}."},
    {"The items do not add up to what this transaction spends. Open the items and correct them, "
     "or take them off.",
     "Los artículos no suman lo que gasta este movimiento. Abre los artículos y corrígelos, o "
     "quítalos."},
    // Receipts being read.
    {"{amount} short", "Faltan {amount}"},
    {"{amount} over", "Sobran {amount}"},
    {"Hidden", "Oculto"},
    // The design kit's rows, figures and notices.
    {"Pending", "Pendiente"},
    {"Confirmed", "Confirmado"},
    {"Reconciled", "Conciliado"},
    {"Paid from {count,number,integer} accounts", "Pagado desde {count,number,integer} cuentas"},
    {"Progress", "Progreso"},
    {"{text} higher", "{text} más alto"},
    {"{text} lower", "{text} más bajo"},
    {"Net worth trend over the last twelve months",
     "Evolución del patrimonio en los últimos doce meses"},
    {"No exchange rate for {currencies}, so those amounts are not counted here. Add one in "
     "Exchange rates.",
     "No hay tipo de cambio para {currencies}, así que esos importes no se cuentan aquí. Añade "
     "uno en Tipos de cambio."},
    {"Hide amounts", "Ocultar importes"},
    {"Show amounts", "Mostrar importes"},
    // The places of the main window and their sections.
    {"Overview", "Resumen"},
    {"Accounts", "Cuentas"},
    {"Investments", "Inversiones"},
    {"Debts", "Deudas"},
    {"Shared expenses", "Gastos compartidos"},
    {"Transactions", "Movimientos"},
    {"Commitments", "Compromisos"},
    {"Reports", "Informes"},
    {"Taxes", "Impuestos"},
    {"Documents", "Documentos"},
    {"Connected banks", "Bancos conectados"},
    {"Categories", "Categorías"},
    {"Payees", "Beneficiarios"},
    {"Products", "Productos"},
    {"Tags", "Etiquetas"},
    {"Rules", "Reglas"},
    {"Exchange rates", "Tipos de cambio"},
    {"Settings", "Ajustes"},
    {"More", "Más"},
    {"Money", "Dinero"},
    {"Plan", "Plan"},
    {"Insights", "Análisis"},
    {"Library", "Biblioteca"},
    // The top bar of the main window.
    {"Place", "Lugar"},
    {"Search everything", "Buscar en todo"},
    {"Search everything (Ctrl+K)", "Buscar en todo (Ctrl+K)"},
    {"New", "Nuevo"},
    {"New transaction", "Nuevo movimiento"},
    {"Scan receipt", "Escanear tique"},
    {"New account", "Nueva cuenta"},
    {"Ask Tallyfern", "Preguntar a Tallyfern"},
    {"Ask Tallyfern (Ctrl+J)", "Preguntar a Tallyfern (Ctrl+J)"},
    // Report periods.
    {"Last week", "La semana pasada"},
    {"This month", "Este mes"},
    {"Last month", "El mes pasado"},
    {"Last 3 months", "Los últimos 3 meses"},
    {"Year to date", "En lo que va de año"},
    {"Last 12 months", "Los últimos 12 meses"},
    // The search palette and the undo banner.
    {"Search", "Buscar"},
    {"Undo", "Deshacer"},
    // The colour index picker and the category editor.
    {"Color {number,number,integer}", "Color {number,number,integer}"},
    {"Edit category", "Editar categoría"},
    {"Expense or income", "Gasto o ingreso"},
    {"Expense", "Gasto"},
    {"Parent category", "Categoría superior"},
    {"None (main category)", "Ninguna (categoría principal)"},
    {"Carry leftover into next month", "Pasar lo que sobre al mes siguiente"},
    {"Color", "Color"},
    {"The rest of its settings can be changed later, under Categories.",
     "El resto de sus ajustes se puede cambiar más tarde, en Categorías."},
    // The account editor.
    {"Give the account a name.", "Ponle un nombre a la cuenta."},
    {"That opening balance could not be read.", "No se ha podido leer ese saldo inicial."},
    {"That credit limit could not be read.", "No se ha podido leer ese límite de crédito."},
    {"That minimum payment could not be read.", "No se ha podido leer ese pago mínimo."},
    {"Pick a day between 1 and 31.", "Elige un día entre el 1 y el 31."},
    {"A credit limit has to be above zero.", "Un límite de crédito tiene que ser mayor que cero."},
    {"A minimum payment cannot be negative.", "Un pago mínimo no puede ser negativo."},
    // The credit-card terms of an account.
    {"Card", "Tarjeta"},
    {"Credit limit", "Límite de crédito"},
    {"Statement closes", "Cierre del extracto"},
    {"Payment due", "Vencimiento del pago"},
    {"Minimum payment", "Pago mínimo"},
    {"Not set", "Sin fijar"},
    {"Next statement {statement}, next payment due {due}.",
     "Próximo extracto el {statement}; próximo pago el {due}."},
    {"Next statement {date}.", "Próximo extracto el {date}."},
    {"Next payment due {date}.", "Próximo pago el {date}."},
    {"In a shorter month the date moves to the last day rather than being skipped.",
     "En un mes más corto la fecha pasa al último día en lugar de saltarse."},
    // Deleting an account.
    {"Delete account", "Eliminar cuenta"},
    {"Loading", "Cargando"},
    {"What will be removed", "Lo que se eliminará"},
    {"Nothing else is linked to this account, so deleting it removes nothing else.",
     "No hay nada más vinculado a esta cuenta, así que eliminarla no elimina nada más."},
    {"Transactions deleted", "Movimientos eliminados"},
    {"Transactions that also involve another account (only this account's side is removed)",
     "Movimientos que también afectan a otra cuenta (solo se quita la parte de esta cuenta)"},
    {"Of those, reconciled", "De ellos, conciliados"},
    {"Receipts and documents", "Tiques y documentos"},
    {"Earlier reconciliations", "Conciliaciones anteriores"},
    {"Rules that use only this account", "Reglas que solo usan esta cuenta"},
    {"A transaction that also involves another account stays, minus this account's part. Any "
     "others, and transfers to or from this account, are deleted entirely.",
     "Un movimiento que también afecta a otra cuenta se queda, sin la parte de esta cuenta. Los "
     "demás, y las transferencias desde o hacia esta cuenta, se eliminan por completo."},
    {"Some of these were already reconciled against a statement. Deleting them removes that "
     "reconciliation.",
     "Algunos ya estaban conciliados con un extracto. Eliminarlos quita esa conciliación."},
    {"Keep it instead", "Mejor conservarla"},
    {"This account is already archived: hidden from lists and menus, with all its transactions "
     "kept.",
     "Esta cuenta ya está archivada: oculta en listas y menús, con todos sus movimientos "
     "guardados."},
    {"Archiving hides the account from lists and menus and keeps all its transactions. It is "
     "usually what you want.",
     "Archivar oculta la cuenta en listas y menús y conserva todos sus movimientos. Suele ser lo "
     "que quieres."},
    {"Archive instead", "Archivarla"},
    {"Move the transactions to another account", "Pasar los movimientos a otra cuenta"},
    {"Transactions moved", "Movimientos pasados"},
    {"Transfers deleted", "Transferencias eliminadas"},
    {"Commitments moved", "Compromisos pasados"},
    {"Commitments deleted", "Compromisos eliminados"},
    {"Rules moved", "Reglas pasadas"},
    {"No other account holds this currency, so there is nowhere to move them to that would still "
     "add up.",
     "Ninguna otra cuenta está en esta moneda, así que no hay adónde pasarlos sin que dejen de "
     "cuadrar."},
    {"Move to", "Pasar a"},
    {"Choose an account", "Elige una cuenta"},
    {"Move the transactions", "Pasar los movimientos"},
    {"Moves every transaction to the account you choose, and then deleting this one removes "
     "nothing. Only accounts in the same currency.",
     "Pasa todos los movimientos a la cuenta que elijas, y después eliminar esta no elimina nada. "
     "Solo cuentas en la misma moneda."},
    {"Transfers between the two accounts are removed.",
     "Las transferencias entre las dos cuentas se eliminan."},
    {"Earlier reconciliations stay with this account.",
     "Las conciliaciones anteriores se quedan con esta cuenta."},
    {"Account name", "Nombre de la cuenta"},
    {"Type the account name to confirm.", "Escribe el nombre de la cuenta para confirmar."},
    // The account type editor.
    {"Edit account type", "Editar tipo de cuenta"},
    {"New account type", "Nuevo tipo de cuenta"},
    {"Debt: shown under what you owe", "Deuda: se muestra en lo que debes"},
    {"Accounts of this type count as what you owe, not as what you have.",
     "Las cuentas de este tipo cuentan como lo que debes, no como lo que tienes."},
    {"A debt is never money to budget with, so that question does not apply.",
     "Una deuda nunca es dinero para presupuestar, así que esa pregunta no aplica."},
    {"Money you can budget", "Dinero que puedes presupuestar"},
    {"Money in these accounts counts toward your budget. An investment or a property does not.",
     "El dinero de estas cuentas cuenta para tu presupuesto. Una inversión o un inmueble, no."},
    {"Archived", "Archivado"},
    {"Hidden when choosing a type. Accounts already using it keep it.",
     "Oculto al elegir un tipo. Las cuentas que ya lo usan lo conservan."},
    {"Delete type", "Eliminar tipo"},
    {"{count, plural, =1 {One account is still this type. Move it to another type first.} other "
     "{# accounts are still this type. Move them to another type first.}}",
     "{count, plural, =1 {Una cuenta sigue siendo de este tipo. Pásala antes a otro tipo.} other "
     "{# cuentas siguen siendo de este tipo. Pásalas antes a otro tipo.}}"},
    {"That account type no longer exists.", "Ese tipo de cuenta ya no existe."},
    {"An account type needs a name.", "Un tipo de cuenta necesita un nombre."},
    {"A debt is money owed, not money the budget can hand out. It cannot be both.",
     "Una deuda es dinero que se debe, no dinero que el presupuesto pueda repartir. No puede ser "
     "las dos cosas."},
    // The account editor.
    {"Edit account", "Editar cuenta"},
    {"Account", "Cuenta"},
    {"Type", "Tipo"},
    {"Edit this type", "Editar este tipo"},
    {"The types the app comes with cannot be renamed. Make one of your own to call it something "
     "else.",
     "Los tipos que trae la aplicación no se pueden renombrar. Crea uno propio para llamarlo de "
     "otra manera."},
    {"New type", "Nuevo tipo"},
    {"Group (optional), such as Daily or Savings", "Grupo (opcional), como Diario o Ahorro"},
    {"Starting point", "Punto de partida"},
    {"Opening balance", "Saldo inicial"},
    {"Opening date", "Fecha inicial"},
    {"The currency, balance and date cannot change once an account has transactions. To correct "
     "the balance, reconcile the account.",
     "La moneda, el saldo y la fecha no pueden cambiar cuando la cuenta ya tiene movimientos. "
     "Para corregir el saldo, concilia la cuenta."},
    {"Record money in", "Registrar un ingreso"},
    {"Move money here from another account", "Traer dinero de otra cuenta"},
    {"Appearance", "Aspecto"},
    {"Notes", "Notas"},
    // Amount fields and figures.
    {"Amount", "Importe"},
    {"Today", "Hoy"},
    // The calculator keypad and its button.
    {"Calculator", "Calculadora"},
    {"Cancel", "Cancelar"},
    {"Use the result", "Usar el resultado"},
    {"Split between", "Dividir entre"},
    {"Decimal separator", "Separador decimal"},
    {"Clear", "Borrar todo"},
    {"Delete", "Borrar"},
    {"What is saved is the result, not the sum.", "Se guarda el resultado, no la suma."},
    {"Rounded: the exact result has more decimals than this currency keeps.",
     "Redondeado: el resultado exacto tiene más decimales de los que usa esta moneda."},
    {"Split {count} ways: {shares}", "Dividido entre {count}: {shares}"},
    {"\u201C{text}\u201D cannot be used in a sum.",
     "\u201C{text}\u201D no se puede usar en una suma."},
    {"{text} is not a number.", "{text} no es un número."},
    {"That amount is in another currency.", "Ese importe está en otra moneda."},
    {"Check your brackets.", "Revisa los paréntesis."},
    {"Nothing can be divided by zero.", "No se puede dividir entre cero."},
    {"That is too big a number to work with.", "Ese número es demasiado grande para calcular."},
    {"That sum is too long for this field.", "Esa suma es demasiado larga para este campo."},
    // The currency picker and the custom currency editor.
    {"Currency", "Moneda"},
    {"Search by code or name", "Busca por código o nombre"},
    {"New currency", "Nueva moneda"},
    {"Your currencies", "Tus monedas"},
    {"All currencies", "Todas las monedas"},
    {"Selected", "Seleccionada"},
    {"Edit currency", "Editar moneda"},
    {"Create", "Crear"},
    {"Save", "Guardar"},
    {"Three to five letters or digits, such as MLC or USDT.",
     "De tres a cinco letras o cifras, como MLC o USDT."},
    {"Code", "Código"},
    {"Name", "Nombre"},
    {"Decimal places", "Decimales"},
    {"Decimals", "Decimales"},
    {"Amounts are already recorded in it, so it cannot be deleted, and its code and decimals stay "
     "as they are.",
     "Ya hay importes anotados en ella, así que no se puede eliminar, y su código y sus decimales "
     "se quedan como están."},
    {"Delete currency", "Eliminar moneda"},
    {"Delete this currency?", "¿Eliminar esta moneda?"},
    {"Its exchange rates are deleted with it. This cannot be undone.",
     "Sus tipos de cambio se eliminan con ella. No se puede deshacer."},
    // The Library.
    {"Import", "Importar"},
    {"Import from another app", "Importar de otra app"},
    {"Export and backup", "Exportar y copia de seguridad"},
    // The welcome screen and the tray summary.
    {"Groceries", "Supermercado"},
    {"Restaurants", "Restaurantes"},
    {"Home", "Hogar"},
    {"Utilities", "Suministros"},
    {"Internet and phone", "Internet y teléfono"},
    {"Transport", "Transporte"},
    {"Fuel", "Combustible"},
    {"Health", "Salud"},
    {"Shopping", "Compras"},
    {"Subscriptions", "Suscripciones"},
    {"Entertainment", "Ocio"},
    {"Salary", "Nómina"},
    {"Freelance", "Trabajos por cuenta propia"},
    {"Your money, on this computer. Start with your own accounts, bring your data from your sync "
     "server or a copy from another computer, or look at an example first.",
     "Tu dinero, en este ordenador. Empieza con tus propias cuentas, trae tus datos de tu servidor "
     "de sincronización o una copia de otro ordenador, o mira antes un ejemplo."},
    {"Start", "Empezar"},
    {"Bring your data from your sync server", "Traer tus datos de tu servidor de sincronización"},
    {"Restore a copy", "Restaurar una copia"},
    {"See an example", "Ver un ejemplo"},
    {"Bringing your data from your sync server…",
     "Trayendo tus datos de tu servidor de sincronización…"},
    {"This takes a moment, more with years of transactions and photos. Keep Tallyfern open.",
     "Esto tarda un poco, más con años de movimientos y fotos. Mantén Tallyfern abierto."},
    {"If nothing arrives, your sync server has no Tallyfern data yet. Start here instead: what you "
     "add will sync.",
     "Si no llega nada, tu servidor de sincronización aún no tiene datos de Tallyfern. Empieza "
     "aquí: lo que añadas se sincronizará."},
    {"Sign in to your sync server on this computer to sync.",
     "Inicia sesión en tu servidor de sincronización en este ordenador para sincronizar."},
    {"Waiting for a connection.", "Esperando conexión."},
    {"It could not sync. It will try again.",
     "No se ha podido sincronizar. Lo volverá a intentar."},
    {"The sync account was signed out or changed on this computer. Sign in again and try again.",
     "Se cerró o cambió la cuenta de sincronización en este ordenador. Vuelve a iniciar sesión e "
     "inténtalo de nuevo."},
    {"Tallyfern’s data was removed from the sync server, so there is nothing to bring.",
     "Los datos de Tallyfern se eliminaron del servidor de sincronización, así que no hay nada que "
     "traer."},
    {"Sync could not start. Try again.",
     "La sincronización no ha podido empezar. Inténtalo de nuevo."},
    {"Start here instead", "Empezar aquí"},
    {"Try again", "Intentar de nuevo"},
    {"Next", "Siguiente"},
    {"Skip", "Omitir"},
    {"Your currency", "Tu moneda"},
    {"The one your accounts add up in. You can change it later in Settings.",
     "Aquella en la que se suman tus cuentas. Puedes cambiarla más tarde en Ajustes."},
    {"Keep the ones that fit. You can rename, add or remove categories whenever you like.",
     "Quédate con las que encajen. Puedes renombrar, añadir o quitar categorías cuando quieras."},
    {"First account", "Primera cuenta"},
    {"Your first account", "Tu primera cuenta"},
    {"What it holds today, in ", "Lo que tiene hoy, en "},
    {". If you are not sure, leave it empty and reconcile it later.",
     ". Si no estás seguro, déjalo vacío y concílialo más tarde."},
    {"Balance today", "Saldo de hoy"},
    {"That balance is not an amount. Write it as you would on a receipt, or leave it empty.",
     "Ese saldo no es un importe. Escríbelo como en un tique, o déjalo vacío."},
    {"Spent today", "Gastado hoy"},
    {"Loading…", "Cargando…"},
    {"Nothing recorded today", "Nada anotado hoy"},
    {"Recorded so far", "Anotado hasta ahora"},
    {"Locked. Open Tallyfern to unlock it.", "Bloqueado. Abre Tallyfern para desbloquearlo."},
    {"Open Tallyfern", "Abrir Tallyfern"},
    // The menu commands.
    {"File", "Archivo"},
    {"View", "Ver"},
    {"Go", "Ir"},
    {"Help", "Ayuda"},
    {"Check for Updates…", "Buscar actualizaciones…"},
    {"New Transaction", "Nuevo movimiento"},
    {"New Transfer", "Nueva transferencia"},
    {"Scan Receipt…", "Escanear tique…"},
    {"New Account", "Nueva cuenta"},
    {"New Window", "Nueva ventana"},
    {"Import Statement…", "Importar extracto…"},
    {"Import from Another App…", "Importar de otra app…"},
    {"Export…", "Exportar…"},
    {"Search…", "Buscar…"},
    {"Previous Month", "Mes anterior"},
    {"Next Month", "Mes siguiente"},
    {"Hide Amounts", "Ocultar importes"},
    {"Show Amounts", "Mostrar importes"},
    // The payee browser, the payee editor, its delete sheet and the pickers.
    {"Shops", "Tiendas"},
    {"Search shops", "Buscar tiendas"},
    {"Type a name to look for it, or to make a new shop.",
     "Escribe un nombre para buscarla o para crear una tienda nueva."},
    {"New shop: {name}", "Nueva tienda: {name}"},
    {"Used by {transactions, plural, one {# transaction} other {# transactions}}, "
     "{schedules, plural, one {# commitment} other {# commitments}} and "
     "{rules, plural, one {# rule} other {# rules}}.",
     "Lo usan {transactions, plural, one {# movimiento} other {# movimientos}}, "
     "{schedules, plural, one {# compromiso} other {# compromisos}} y "
     "{rules, plural, one {# regla} other {# reglas}}."},
    {"No transaction uses this payee, so it can be deleted safely.",
     "Ningún movimiento usa este beneficiario, así que puede eliminarse sin riesgo."},
    {"The uses of this payee could not be read.",
     "No se han podido leer los usos de este beneficiario."},
    {"Move them to", "Pasarlos a"},
    {"Shop", "Tienda"},
    {"No shop", "Ninguna tienda"},
    {"With no payee, each transaction keeps its amount.",
     "Sin beneficiario, cada movimiento conserva su importe."},
    {"Everything moves to that shop, as a merge does, with the spellings the app learned.",
     "Todo pasa a esa tienda, como al fusionar, con las grafías que la app aprendió."},
    {"Delete payee", "Eliminar beneficiario"},
    {"Delete this payee?", "¿Eliminar este beneficiario?"},
    {"This cannot be undone.", "No se puede deshacer."},
    {"New payee", "Nuevo beneficiario"},
    {"There is already a payee called {name}.", "Ya hay un beneficiario llamado {name}."},
    {"This payee was deleted elsewhere, so it cannot be saved.",
     "Este beneficiario se eliminó en otro sitio, así que no puede guardarse."},
    {"Default category", "Categoría predeterminada"},
    {"None", "Ninguna"},
    {"Names on receipts", "Nombres en los tiques"},
    {"A receipt or a statement that prints one of these names goes to this payee.",
     "Un tique o un extracto que imprima uno de estos nombres va a este beneficiario."},
    {"Add a name as printed", "Añade un nombre tal como aparece impreso"},
    {"Add", "Añadir"},
    {"Forget this name", "Olvidar este nombre"},
    {"Recently used", "Usadas hace poco"},
    {"Everything else", "Todo lo demás"},
};

// Made once, on first use, and only read afterwards.
const std::unordered_map<std::string_view, std::string_view>& spanishTable() {
  static const auto table = [] {
    std::unordered_map<std::string_view, std::string_view> map;
    for (const auto& t : kSpanish) map.emplace(t.english, t.spanish);
    for (const auto& t : detail::spanishHelpTexts()) map.emplace(t.english, t.spanish);
    return map;
  }();
  return table;
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string format(std::string_view pattern, std::string_view key,
                   std::initializer_list<TextArgument> arguments, const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::MessageFormat formatter(unicode(pattern), locale, status);
  if (U_FAILURE(status)) return std::string(key);
  std::vector<icu::UnicodeString> names;
  std::vector<icu::Formattable> values;
  names.reserve(arguments.size());
  values.reserve(arguments.size());
  for (const auto& argument : arguments) {
    names.push_back(unicode(argument.name));
    if (const auto* number = std::get_if<std::int64_t>(&argument.value)) {
      values.emplace_back(static_cast<int64_t>(*number));
    } else {
      values.emplace_back(unicode(std::get<std::string>(argument.value)));
    }
  }
  icu::UnicodeString result;
  formatter.format(names.data(), values.data(), static_cast<int32_t>(values.size()), result,
                   status);
  if (U_FAILURE(status)) return std::string(key);
  std::string text;
  result.toUTF8String(text);
  return text;
}

}  // namespace

TextCatalogue catalogueForCode(std::string_view languageCode) {
  return languageCode == "es" ? TextCatalogue::spanish : TextCatalogue::english;
}

std::string_view catalogueText(TextCatalogue catalogue, std::string_view key) {
  if (catalogue == TextCatalogue::english) return key;
  const auto& table = spanishTable();
  auto found = table.find(key);
  return found == table.end() ? key : found->second;
}

std::vector<std::string_view> translatedKeys() {
  std::vector<std::string_view> keys;
  for (const auto& t : kSpanish) keys.push_back(t.english);
  for (const auto& t : detail::spanishHelpTexts()) keys.push_back(t.english);
  return keys;
}

TextCatalogue catalogueForLanguage(AppLanguage language, const icu::Locale& base) {
  return catalogueForCode(appLanguageLocale(language, base).getLanguage());
}

std::string localizedIn(AppLanguage language, std::string_view key,
                        std::initializer_list<TextArgument> arguments, const icu::Locale& base) {
  const icu::Locale locale = appLanguageLocale(language, base);
  return format(catalogueText(catalogueForCode(locale.getLanguage()), key), key, arguments, locale);
}

std::string localizedInAppLanguage(std::string_view key,
                                   std::initializer_list<TextArgument> arguments,
                                   const icu::Locale& base) {
  return localizedIn(publishedLanguage(), key, arguments, base);
}

}  // namespace coffer
