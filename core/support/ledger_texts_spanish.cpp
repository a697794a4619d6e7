// The Spanish texts of the ledger and its lists: joining and filtering
// transactions, taxes, undo offers, backups, erasing, the app lock, sheets,
// the category and symbol pickers, documents, the editor's draft, receipts,
// the kit's rows, the places of the window, the search palette and the
// category editor.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Each row pairs an English interface text, which serves as the key, with its Spanish text.
// Adjacent literals join with nothing between them, so a wrapped line must keep its trailing space
// or two words run together. Placeholder names stay in English on both sides while their position
// may move: "{amount} short" becomes "Faltan {amount}". In the plural rows only the words inside
// the branches are translated; under ICU rules a count of 1 gives "1 movimiento eliminado" and 3
// gives "3 movimientos eliminados". Some Linux wordings, such as "Search everything (Ctrl+K)", are
// keys here too, so rewording one there means changing its key here.
constexpr Translation kSpanishLedgerTexts[] = {
    // Joining transactions and the join partner picker.
    {"Join transactions", "Unir movimientos"},
    {"What you have now", "Lo que tienes ahora"},
    {"Tap the one to keep. It keeps its attachments and tags; the others are removed.",
     "Toca el que quieres conservar. Conserva sus adjuntos y etiquetas; los demás se eliminan."},
    {"Click the one to keep. It keeps its attachments and tags; the others are removed.",
     "Haz clic en el que quieres conservar. Conserva sus adjuntos y etiquetas; los demás se "
     "eliminan."},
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
    {"Repeats", "Se repite"},
    {"Only one-offs", "Solo lo puntual"},
    {"Only what is sold by the liter", "Solo lo que se vende por litros"},
    {"Only what is sold by the kilo", "Solo lo que se vende por kilos"},
    {"Only what is sold by the unit", "Solo lo que se vende por unidades"},
    // Tax texts.
    {"{rate} of {base}", "{rate} de {base}"},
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
    {"That passphrase does not open this file, or the file is not a Tallyfern copy.",
     "Esa frase de contraseña no abre este archivo, o el archivo no es una copia de Tallyfern."},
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
    {"No category matches the search.", "Ninguna categoría coincide con la búsqueda."},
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
    {"The products could not be read.", "No se han podido leer los productos."},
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
};

}  // namespace

// The array sits in an unnamed namespace, so this function is how other source files reach it. The
// span carries only a pointer and a length: no row is copied, and because the array has static
// storage the view stays valid for as long as the program runs. The length comes from the array's
// type, so a row added above is included without a count to update. Rows come out in the order
// they are written, grouped by screen and not sorted by key, so a binary search over this span
// would miss entries.
std::span<const Translation> spanishLedgerTexts() { return kSpanishLedgerTexts; }

}  // namespace coffer::detail
