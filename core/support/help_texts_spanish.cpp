// The Spanish texts of the help: the list and page words, every topic's
// title, summary, explanation and example, and the Linux wordings shown in
// place of theirs.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Topics run in order, mostly as title, summary, explanation and example; commitments, reports and
// rules start at the summary, with no title row here. Each \n\n is a paragraph break and occurs
// equally often on both sides. Wordings for clicking are whole separate rows, some beside their
// topic and others at the end, so a changed fact, such as how commitments work, must be edited in
// both the "tap" and the "click" row. Examples must still add up after an edit: 1,800 less 650,
// 300 and 100 leaves 750, and 63 transactions less 4 leaves 59. Spanish figures swap the
// separators: 1,240.50 becomes 1.240,50.
constexpr Translation kSpanishHelpTexts[] = {
    {"How it works", "Cómo funciona"},
    {"For example", "Por ejemplo"},
    // newAccount
    {"Adding an account", "Añadir una cuenta"},
    {"Each place your money is: a current account, cash, a card.",
     "Cada sitio donde está tu dinero: una cuenta corriente, el efectivo, una tarjeta."},
    {"In Accounts, tap “New account”. Give it a name, a type and a currency, and the balance it "
     "had on the day you start; from then on its balance is that opening plus everything you "
     "record in it.\n\nYou can also create one from any account picker, with “New account”, "
     "without leaving what you were doing.",
     "En Cuentas, pulsa «Nueva cuenta». Ponle un nombre, un tipo y una moneda, y el saldo que "
     "tenía el día en que empiezas; desde entonces su saldo es ese saldo inicial más todo lo que "
     "apuntes en ella.\n\nTambién puedes crearla desde cualquier selector de cuentas, con «Nueva "
     "cuenta», sin dejar lo que estabas haciendo."},
    {"Your bank account had 1,240.00 on 1 October. You add it as a current account in euros, with "
     "an opening balance of 1,240.00 on that day.",
     "Tu cuenta del banco tenía 1.240,00 el 1 de octubre. La añades como cuenta corriente en "
     "euros, con un saldo inicial de 1.240,00 ese día."},
    // recordTransaction
    {"Recording a transaction", "Apuntar un movimiento"},
    {"An expense or an income, typed by hand.", "Un gasto o un ingreso, escrito a mano."},
    {"Tap + and choose expense or income. Write the amount, choose the account it came out of or "
     "went into, the category and, if you like, the payee and a description. Once saved, the "
     "account’s balance and the budget follow it.\n\nAn income needs no category: without one it "
     "is filed under Other.",
     "Pulsa + y elige gasto o ingreso. Escribe el importe, elige la cuenta de la que salió o a la "
     "que entró, la categoría y, si quieres, el beneficiario y una descripción. En cuanto lo "
     "guardas, el saldo de la cuenta y el presupuesto lo recogen.\n\nUn ingreso no necesita "
     "categoría: sin ella se guarda en Otros."},
    {"A 12.50 lunch paid by card: expense, 12.50, Card, Restaurants, payee Bar Quenbor.",
     "Una comida de 12,50 pagada con tarjeta: gasto, 12,50, Tarjeta, Restaurantes, beneficiario "
     "Bar Quenbor."},
    // transfer
    {"Moving money between your accounts", "Mover dinero entre tus cuentas"},
    {"From one account of yours to another, without it counting as spending.",
     "De una cuenta tuya a otra, sin que cuente como gasto."},
    {"Tap +, choose Transfer, and say from which account, to which, how much and on what day. A "
     "transfer has no category: moving money is not spending it, so it changes both balances and "
     "nothing in the budget.",
     "Pulsa +, elige Transferencia e indica de qué cuenta, a cuál, cuánto y qué día. Una "
     "transferencia no tiene categoría: mover dinero no es gastarlo, así que cambia los dos saldos "
     "y nada del presupuesto."},
    {"You take 200 out at a cash machine: a transfer of 200 from your current account to Cash.",
     "Sacas 200 en un cajero: una transferencia de 200 de tu cuenta corriente a Efectivo."},
    // splitting
    {"Splitting a transaction", "Repartir un movimiento"},
    {"One payment, several categories or several accounts.",
     "Un pago, varias categorías o varias cuentas."},
    {"One supermarket receipt can be food and household; one purchase can be paid partly by card "
     "and partly in cash. Split the transaction and give each part its amount and its category, or "
     "its account.\n\nThe parts have to add up to the total; until they do, the form tells you how "
     "much is missing.\n\nMoney coming in does not need a category: if you leave it empty, it goes "
     "to Other.",
     "Un mismo tique del supermercado puede ser comida y hogar; una compra puede pagarse una parte "
     "con tarjeta y otra en efectivo. Reparte el movimiento y da a cada parte su importe y su "
     "categoría, o su cuenta.\n\nLas partes tienen que sumar el total; mientras no lo hagan, el "
     "formulario te dice cuánto falta.\n\nEl dinero que entra no necesita categoría: si la dejas "
     "vacía, va a Otros."},
    {"60 at the pharmacy, 45 of medicine and 15 of toiletries. Two parts: 45 to Health and 15 to "
     "Personal care.",
     "60 en la farmacia, 45 de medicinas y 15 de higiene. Dos partes: 45 a Salud y 15 a Cuidado "
     "personal."},
    // editDelete
    {"Changing or deleting a transaction", "Cambiar o eliminar un movimiento"},
    {"Fix what you recorded, and undo a delete.", "Corrige lo que apuntaste, y deshaz un borrado."},
    {"Open a transaction to see it and change it. To delete it, swipe it or use its menu (on "
     "Android, press and hold it); the app asks first, and afterwards offers Undo for a few "
     "seconds, which brings it back exactly as it was, with its tags and receipt items.\n\nA "
     "reconciled transaction is locked: to change its date, payee or amounts, take it out of that "
     "status first.",
     "Abre un movimiento para verlo y cambiarlo. Para eliminarlo, deslízalo o usa su menú (en "
     "Android, mantenlo pulsado); la aplicación te lo pregunta antes y, después, te ofrece "
     "Deshacer durante unos segundos, que lo devuelve tal como estaba, con sus etiquetas y los "
     "artículos de su tique.\n\nUn movimiento conciliado está bloqueado: para cambiar su fecha, su "
     "beneficiario o sus importes, sácalo antes de ese estado."},
    {"You recorded 45.00 instead of 4.50: open it, change the amount and save.",
     "Apuntaste 45,00 en vez de 4,50: ábrelo, cambia el importe y guarda."},
    {"Double-click a transaction to open it beside the list and change it. To delete it, "
     "right-click it and choose Delete; the app asks first, and afterwards offers Undo for a few "
     "seconds, which brings it back exactly as it was, with its tags and receipt items.\n\nA "
     "reconciled transaction is locked: to change its date, payee or amounts, take it out of that "
     "status first.",
     "Haz doble clic en un movimiento para abrirlo junto a la lista y cambiarlo. Para eliminarlo, "
     "haz clic derecho en él y elige Eliminar; la aplicación te lo pregunta antes y, después, te "
     "ofrece Deshacer durante unos segundos, que lo devuelve tal como estaba, con sus etiquetas y "
     "los artículos de su tique.\n\nUn movimiento conciliado está bloqueado: para cambiar su "
     "fecha, su beneficiario o sus importes, sácalo antes de ese estado."},
    // joining
    {"Joining two transactions", "Unir dos movimientos"},
    {"When the same payment is recorded twice.", "Cuando el mismo pago está apuntado dos veces."},
    {"Select the two transactions and choose Join (on Android, the join button above the list, or "
     "swipe a row to start). A check shows what the joined transaction will keep before anything "
     "changes. Afterwards Undo is offered for a while, and gives both back as they were.",
     "Selecciona los dos movimientos y elige Unir (en Android, el botón de unir sobre la lista, o "
     "desliza una fila para empezar). Una comprobación te enseña qué conservará el movimiento "
     "unido antes de que cambie nada. Después se ofrece Deshacer durante un rato, que devuelve los "
     "dos tal como estaban."},
    {"You typed the Mercadona purchase and then imported it from the bank: join the two and one is "
     "left.",
     "Escribiste la compra de Mercadona y luego la importaste del banco: une las dos y queda una."},
    // searchFilter
    {"Searching and filtering", "Buscar y filtrar"},
    {"Find any transaction in your whole history.",
     "Encuentra cualquier movimiento en todo tu historial."},
    {"In Transactions, type in the search field to find a payee, a category, a description or a "
     "tag. The filter narrows by dates, accounts, categories, payees, tags, amounts, status and "
     "more, over your whole history and not only what is on screen. While a filter is on, its "
     "button is filled.",
     "En Movimientos, escribe en el campo de búsqueda para encontrar un beneficiario, una "
     "categoría, una descripción o una etiqueta. El filtro acota por fechas, cuentas, categorías, "
     "beneficiarios, etiquetas, importes, estado y más, sobre todo tu historial y no solo lo que "
     "ves en pantalla. Mientras hay un filtro puesto, su botón aparece relleno."},
    {"Every restaurant over 30 in the last three months: filter by Restaurants, a minimum of 30 "
     "and the last 3 months.",
     "Todos los restaurantes de más de 30 en los últimos tres meses: filtra por Restaurantes, un "
     "mínimo de 30 y los últimos 3 meses."},
    // accountBalance
    {"An account’s balance and its transactions", "El saldo de una cuenta y sus movimientos"},
    {"Tap an account to see its transactions and how its balance moved.",
     "Pulsa una cuenta para ver sus movimientos y cómo ha ido cambiando su saldo."},
    {"Tap an account in the Overview or in Accounts. Its transactions open with its balance at the "
     "top; as you scroll, the figure shows what the account had at the end of the day at the top, "
     "and each day says how it ended. On the Mac, the table has a Balance column.\n\nWith another "
     "filter as well, the figure becomes what the transactions you can see add up to.",
     "Pulsa una cuenta en el Resumen o en Cuentas. Sus movimientos se abren con su saldo arriba; "
     "al desplazarte, la cifra muestra lo que tenía la cuenta al final del día que queda arriba, y "
     "cada día dice cómo terminó. En el Mac, la tabla tiene una columna Saldo.\n\nSi además pones "
     "otro filtro, la cifra pasa a ser lo que suman los movimientos que ves."},
    {"You scroll down to 3 October and the top reads “Balance on 3 October”, with what the account "
     "had that evening.",
     "Bajas hasta el 3 de octubre y arriba pone «Saldo el 3 de octubre», con lo que tenía la "
     "cuenta esa noche."},
    {"Click an account in the Overview or in Accounts. Its transactions open with its balance in "
     "the head, and each day says how the account ended it.\n\nWith another filter as well, the "
     "head shows what the transactions you can see add up to.",
     "Haz clic en una cuenta en el Resumen o en Cuentas. Sus movimientos se abren con su saldo en "
     "la cabecera, y cada día dice cómo lo terminó la cuenta.\n\nSi además pones otro filtro, la "
     "cabecera muestra lo que suman los movimientos que ves."},
    // archiveAccount
    {"Archiving an account", "Archivar una cuenta"},
    {"Put away an account you no longer use, keeping its history.",
     "Guarda una cuenta que ya no usas, con todo su historial."},
    {"From the account’s menu, choose Archive. It leaves the lists and the pickers and its balance "
     "stops counting in your net worth, but its transactions stay. To bring it back, turn on “Show "
     "archived” in Accounts and choose Unarchive (on Android, open it and turn off Archived).",
     "En el menú de la cuenta, elige Archivar. Sale de las listas y de los selectores y su saldo "
     "deja de contar en tu patrimonio, pero sus movimientos se quedan. Para recuperarla, activa "
     "«Mostrar archivadas» en Cuentas y elige Desarchivar (en Android, ábrela y desactiva "
     "Archivada)."},
    {"You closed an old savings account: archive it, and its history is still there.",
     "Cerraste una cuenta de ahorro antigua: archívala y su historial sigue ahí."},
    {"Right-click the account and choose Archive. It leaves the lists and the pickers and its "
     "balance stops counting in your net worth, but its transactions stay. To bring it back, "
     "choose “Archived ones” among the kinds in Accounts, right-click it and choose Unarchive.",
     "Haz clic derecho en la cuenta y elige Archivar. Sale de las listas y de los selectores y su "
     "saldo deja de contar en tu patrimonio, pero sus movimientos se quedan. Para recuperarla, "
     "elige «Archivadas» entre los tipos de Cuentas, haz clic derecho en ella y elige "
     "Desarchivar."},
    // deleteAccount
    {"Deleting an account", "Eliminar una cuenta"},
    {"Remove an account, or move its transactions to another first.",
     "Quita una cuenta, o pasa antes sus movimientos a otra."},
    {"Deleting an account says first what it will take with it: how many transactions go and "
     "whether any were reconciled. Before deleting, you can move all its transactions to another "
     "account in the same currency, so the history outlives the account. A deleted account cannot "
     "be brought back; archiving is the gentler choice.",
     "Al eliminar una cuenta, primero se te dice qué se llevará consigo: cuántos movimientos "
     "desaparecen y si alguno estaba conciliado. Antes de eliminarla, puedes pasar todos sus "
     "movimientos a otra cuenta con la misma moneda, para que el historial sobreviva a la cuenta. "
     "Una cuenta eliminada no se puede recuperar; archivarla es la opción más suave."},
    {"You opened “Card 2” by mistake: move its transactions to Card, then delete it.",
     "Abriste «Tarjeta 2» por error: pasa sus movimientos a Tarjeta y luego elimínala."},
    // accountTypes
    {"Account types", "Tipos de cuenta"},
    {"What an account is, and whether it is a debt.", "Qué es una cuenta, y si es una deuda."},
    {"The type says what kind of account it is: current, savings, cash, card, investment, loan, "
     "property or other. It decides the icon, the heading the account goes under, and whether its "
     "balance is money you have or money you owe.\n\nIf none fits, make your own: a name, an icon, "
     "a color, and two answers: whether it is a debt and whether its money counts toward your "
     "budget.\n\nThe eight that come with the app cannot be renamed or removed.",
     "El tipo dice qué clase de cuenta es: corriente, ahorro, efectivo, tarjeta, inversión, "
     "préstamo, inmueble u otra. Decide el icono, el apartado en el que aparece la cuenta y si su "
     "saldo es dinero que tienes o dinero que debes.\n\nSi ninguno encaja, crea el tuyo: un "
     "nombre, un icono, un color y dos respuestas: si es una deuda y si su dinero cuenta para tu "
     "presupuesto.\n\nLos ocho que vienen con la aplicación no se pueden renombrar ni quitar."},
    {"“Cash in dollars” as a type of your own, with the banknote icon, not a debt, its money "
     "counting toward your budget.",
     "«Efectivo en dólares» como tipo propio, con el icono del billete, que no es una deuda y cuyo "
     "dinero cuenta para tu presupuesto."},
    // receipts
    {"Scanning receipts", "Escanear tiques"},
    {"A photo of the receipt becomes a transaction with its items.",
     "La foto de un tique se convierte en un movimiento con sus artículos."},
    {"Photograph a receipt and Tallyfern reads the shop, the date, the total and each item. You "
     "choose the categories, then correct anything misread. Each category’s amount follows its "
     "items.\n\nThe photo, and everything read from it, stays on this device.\n\nWith the items "
     "saved, Tallyfern follows the price of each product over time.",
     "Fotografía un tique y Tallyfern lee la tienda, la fecha, el total y cada artículo. Tú eliges "
     "las categorías y luego corriges lo que se haya leído mal. El importe de cada categoría sigue "
     "a sus artículos.\n\nLa foto, y todo lo que se lee de ella, se queda en este "
     "dispositivo.\n\nCon los artículos guardados, Tallyfern sigue el precio de cada producto a lo "
     "largo del tiempo."},
    {"A supermarket receipt of 47.30 with food and a detergent. You choose Groceries and Home; the "
     "detergent goes to Home and the rest stays in Groceries.",
     "Un tique del supermercado de 47,30 con comida y un detergente. Eliges Supermercado y Casa; "
     "el detergente va a Casa y el resto se queda en Supermercado."},
    // receiptItems
    {"Correcting a receipt’s items", "Corregir los artículos de un tique"},
    {"Fix a line the reader got wrong, before or after saving.",
     "Arregla una línea mal leída, antes o después de guardar."},
    {"After a scan, check the items: tap one to change its name, quantity, price or category, or "
     "delete a line read by mistake. If the items and the total do not agree, the difference is "
     "shown and you decide: correct it, or note it as a difference. Once saved, the items are in "
     "the transaction, under “Items on this receipt”, and can still be corrected.",
     "Tras escanear, revisa los artículos: pulsa uno para cambiar su nombre, su cantidad, su "
     "precio o su categoría, o elimina una línea leída por error. Si los artículos y el total no "
     "cuadran, se muestra la diferencia y tú decides: corregirla o dejarla anotada como "
     "diferencia. Una vez guardados, los artículos están en el movimiento, en «Artículos de este "
     "tique», y se pueden seguir corrigiendo."},
    {"The reader read the milk at 10.50 instead of 1.05: tap the line and change it.",
     "Se leyó la leche a 10,50 en vez de a 1,05: pulsa la línea y cámbiala."},
    // scanShortcut
    {"Scanning without opening the app", "Escanear sin abrir la aplicación"},
    {"Straight to the camera from outside Tallyfern.",
     "Directo a la cámara desde fuera de Tallyfern."},
    {"On the iPhone, add the Scan receipt control to the Control Centre, use the quick action that "
     "appears when you press and hold the Tallyfern icon, or ask Shortcuts for it. On Android, "
     "press and hold the icon for the Scan receipt shortcut, pin it to your home screen, or add "
     "its tile to Quick Settings.",
     "En el iPhone, añade el control Escanear tique al Centro de control, usa la acción rápida que "
     "aparece al mantener pulsado el icono de Tallyfern o pídeselo a Atajos. En Android, mantén "
     "pulsado el icono para el atajo Escanear tique, fíjalo en tu pantalla de inicio o añade su "
     "icono a los Ajustes rápidos."},
    {"At the till: open the Control Centre, tap the control and photograph the receipt.",
     "En la caja: abre el Centro de control, pulsa el control y fotografía el tique."},
    // envelopes (its title "Budget" is in the main table)
    {"Decide what each part of your money is for before you spend it.",
     "Decide para qué es cada parte de tu dinero antes de gastarlo."},
    {"Each spending category works like an envelope. At the start of the month you assign the "
     "money you have across them, and as you spend, each one goes down. The figure on the right is "
     "what is left in it.\n\n“Left to assign” is the money you have not given to any category yet. "
     "If it is negative, you have assigned more than you have.\n\nWhen a category runs short, move "
     "money from another one rather than leaving it in the red. What is left over can carry over "
     "to next month, category by category.",
     "Cada categoría de gasto funciona como un sobre. A principio de mes repartes entre ellas el "
     "dinero que tienes y, a medida que gastas, cada una baja. La cifra de la derecha es lo que "
     "queda en ella.\n\n«Por asignar» es el dinero que aún no has dado a ninguna categoría. Si es "
     "negativo, has asignado más de lo que tienes.\n\nCuando a una categoría le falte, mueve "
     "dinero de otra en lugar de dejarla en números rojos. Lo que sobre puede pasar al mes "
     "siguiente, categoría a categoría."},
    {"You are paid 1,800. You put 650 in Rent, 300 in Groceries and 100 in Going out, and 750 is "
     "left to assign. Halfway through the month Going out is spent, so you move 40 from Groceries "
     "to cover it.",
     "Cobras 1.800. Pones 650 en Alquiler, 300 en Supermercado y 100 en Salir, y quedan 750 por "
     "asignar. A mitad de mes Salir se ha gastado, así que mueves 40 de Supermercado para "
     "cubrirlo."},
    // assignMove
    {"Assigning and moving budget money", "Asignar y mover dinero del presupuesto"},
    {"Give each envelope its money, and move it when plans change.",
     "Da a cada sobre su dinero, y muévelo cuando cambien los planes."},
    {"In Budget, tap a category to assign it money for the month; Left to assign goes down as you "
     "do. When an envelope runs short, move money into it from another. You can also start a month "
     "with what you assigned the month before.",
     "En Presupuesto, pulsa una categoría para asignarle dinero para el mes; «Por asignar» baja a "
     "medida que lo haces. Cuando a un sobre le falte, mueve dinero a él desde otro. También "
     "puedes empezar un mes con lo que asignaste el mes anterior."},
    {"Going out is spent by the 20th: move 40 from Groceries to Going out.",
     "El día 20 Salir ya se ha gastado: mueve 40 de Supermercado a Salir."},
    // targets
    {"Category targets", "Objetivos de las categorías"},
    {"An amount each month or a sum by a date, and how far along you are.",
     "Un importe cada mes o una suma para una fecha, y cuánto llevas."},
    {"In Budget, open a category and give it a target: an amount each month, or a total to reach "
     "by a date. The category then says how much it still needs and how far along it is.",
     "En Presupuesto, abre una categoría y ponle un objetivo: un importe cada mes o un total que "
     "reunir para una fecha. La categoría dice entonces cuánto le falta todavía y cuánto lleva."},
    {"A 1,200 trip in June: a target of 1,200 by 1 June, and the budget says how much to set "
     "aside.",
     "Un viaje de 1.200 en junio: un objetivo de 1.200 para el 1 de junio, y el presupuesto te "
     "dice cuánto apartar."},
    // commitments
    {"What your money has already promised.", "Lo que tu dinero ya tiene prometido."},
    {"A commitment is a transaction that repeats: the rent on the 1st, a subscription, the salary "
     "on the 28th. You say what it is, how much, from which account and how often.\n\nWhen one "
     "comes due Tallyfern shows it, and you record it with one tap or mark it as paid outside "
     "Tallyfern. It can also record itself on the day, if you prefer, and a reminder can warn you "
     "a few days before.\n\nTallyfern also finds subscriptions in your history from charges that "
     "repeat, so you can see what you pay without realizing it.",
     "Un compromiso es un movimiento que se repite: el alquiler el día 1, una suscripción, la "
     "nómina el día 28. Indicas qué es, cuánto, desde qué cuenta y cada cuánto.\n\nCuando vence "
     "uno, Tallyfern te lo enseña y lo apuntas con un toque, o lo marcas como pagado fuera de "
     "Tallyfern. Si lo prefieres, también puede apuntarse solo ese día, y un recordatorio puede "
     "avisarte unos días antes.\n\nTallyfern también encuentra suscripciones en tu historial a "
     "partir de los cargos que se repiten, para que veas lo que pagas sin darte cuenta."},
    {"“Gym”, 39.90 every month from your card, starting on the 5th. On the 5th it shows as due; "
     "you record it, and the next one moves to the following month.",
     "«Gimnasio», 39,90 cada mes con tu tarjeta, a partir del día 5. El día 5 aparece como "
     "pendiente; lo apuntas y el siguiente pasa al mes que viene."},
    // reminders
    {"Reminders and notices", "Recordatorios y avisos"},
    {"A word before a payment is due, and at the end of the day.",
     "Un aviso antes de que venza un pago, y al final del día."},
    {"In Settings, under Notifications, choose what Tallyfern tells you: a reminder before a "
     "commitment is due, a notice at the end of the day if something is waiting, and budget "
     "notices when an envelope is running out. Each commitment can have its own reminder.",
     "En Ajustes, en Notificaciones, elige qué te cuenta Tallyfern: un recordatorio antes de que "
     "venza un compromiso, un aviso al final del día si hay algo pendiente y avisos del "
     "presupuesto cuando un sobre se está agotando. Cada compromiso puede tener su propio "
     "recordatorio."},
    {"The rent is due on the 1st: a reminder two days before.",
     "El alquiler vence el día 1: un recordatorio dos días antes."},
    // reports
    {"Where your money goes, month by month, and your net worth.",
     "Adónde va tu dinero, mes a mes, y tu patrimonio."},
    {"Reports shows the period you choose: what came in and what went out, where it went, and your "
     "net worth over time. Tap a bar or a row to see the transactions behind it.",
     "Informes muestra el periodo que elijas: lo que entró y lo que salió, adónde fue y tu "
     "patrimonio a lo largo del tiempo. Pulsa una barra o una fila para ver los movimientos que "
     "hay detrás."},
    {"The last three months by category: Groceries first, and tapping it opens those transactions.",
     "Los tres últimos meses por categoría: Supermercado primero, y al pulsarlo se abren esos "
     "movimientos."},
    // analyze
    {"Analyze: your own questions", "Analizar: tus propias preguntas"},
    {"Group and measure your transactions your way.", "Agrupa y mide tus movimientos a tu manera."},
    {"In Reports, Analyze lets you choose what to look at (transactions or receipt items), how to "
     "group it (category, payee, account, month, day of the week, product…) and what to measure "
     "(the total, how many, the typical amount, the share…), with any filter. Each row opens its "
     "transactions.",
     "En Informes, Analizar te deja elegir qué mirar (movimientos o artículos de tiques), cómo "
     "agruparlo (categoría, beneficiario, cuenta, mes, día de la semana, producto…) y qué medir "
     "(el total, cuántos, el importe típico, la proporción…), con cualquier filtro. Cada fila abre "
     "sus movimientos."},
    {"The typical amount per shop for groceries this year, to see where your shopping costs least.",
     "El importe típico por tienda en el supermercado este año, para ver dónde te sale más barata "
     "la compra."},
    // assistant
    {"The assistant", "El asistente"},
    {"Ask about your money in your own words.", "Pregunta por tu dinero con tus propias palabras."},
    {"Ask a question the way you would ask a person: how much you spent on restaurants this month, "
     "what you pay in subscriptions, how much is left in a category. The answer is a figure "
     "Tallyfern works out, and it shows you where it comes from.\n\nIt answers about your own "
     "money. When it cannot answer something, it says so and suggests questions it can.\n\nYour "
     "question never leaves your device: Tallyfern understands it from its own words, and every "
     "figure is worked out on your device from your own data.",
     "Haz una pregunta como se la harías a una persona: cuánto has gastado en restaurantes este "
     "mes, qué pagas en suscripciones, cuánto queda en una categoría. La respuesta es una cifra "
     "que calcula Tallyfern, y te enseña de dónde sale.\n\nResponde sobre tu propio dinero. Cuando "
     "no puede responder algo, te lo dice y te sugiere preguntas que sí puede responder.\n\nTu "
     "pregunta nunca sale de tu dispositivo: Tallyfern la entiende con sus propias palabras, y "
     "cada cifra se calcula en tu dispositivo a partir de tus propios datos."},
    {"“How much did I spend at Mercadona in September?” The total, and the transactions that add "
     "up to it.",
     "«¿Cuánto gasté en Mercadona en septiembre?» El total, y los movimientos que lo suman."},
    // rules
    {"Sort transactions into categories automatically.",
     "Clasifica los movimientos en categorías automáticamente."},
    {"A rule says: when a transaction looks like this, do that. The condition looks at the payee, "
     "the description, the amount or the account; the action sets a category, a description or "
     "tags.\n\nRules are most useful when you import a bank statement: everything arrives in one "
     "category, and the rules sort it. You can also apply them to the transactions you already "
     "have.\n\nWhile you write a rule, the screen tells you how many transactions it would change, "
     "so nothing changes category without you knowing.",
     "Una regla dice: cuando un movimiento sea así, haz esto. La condición mira el beneficiario, "
     "la descripción, el importe o la cuenta; la acción pone una categoría, una descripción o "
     "etiquetas.\n\nLas reglas son más útiles cuando importas un extracto del banco: todo llega en "
     "una categoría y las reglas lo clasifican. También puedes aplicarlas a los movimientos que ya "
     "tienes.\n\nMientras escribes una regla, la pantalla te dice cuántos movimientos cambiaría, "
     "para que nada cambie de categoría sin que lo sepas."},
    {"If the payee contains “Mercadona”, the category is Groceries. From then on, every Mercadona "
     "transaction you import goes to Groceries.",
     "Si el beneficiario contiene «Mercadona», la categoría es Supermercado. Desde entonces, cada "
     "movimiento de Mercadona que importes va a Supermercado."},
    // importing
    {"Importing a statement", "Importar un extracto"},
    {"Bring in your bank’s transactions from a file.",
     "Trae los movimientos de tu banco desde un archivo."},
    {"Download your transactions from your bank as a file (usually CSV or OFX) and open it here. "
     "Tallyfern proposes which column is the date, the amount and the payee; you correct it if "
     "needed, choose the account and the category, and see what will come in before anything is "
     "saved.\n\nTransactions that look like ones you already have arrive unchecked, so importing "
     "the same file twice does not duplicate anything.\n\nAfterwards, your rules sort the "
     "transactions into their categories.",
     "Descarga tus movimientos del banco como archivo (normalmente CSV u OFX) y ábrelo aquí. "
     "Tallyfern propone qué columna es la fecha, el importe y el beneficiario; tú lo corriges si "
     "hace falta, eliges la cuenta y la categoría, y ves lo que va a entrar antes de que se guarde "
     "nada.\n\nLos movimientos que se parecen a otros que ya tienes llegan sin marcar, así que "
     "importar dos veces el mismo archivo no duplica nada.\n\nDespués, tus reglas clasifican los "
     "movimientos en sus categorías."},
    {"Your bank’s September file, 63 transactions, 4 of them already in Tallyfern. 59 come in to "
     "the category you chose, and your rules take them where they belong.",
     "El archivo de septiembre de tu banco, 63 movimientos, 4 de ellos ya en Tallyfern. Entran 59 "
     "en la categoría que elegiste, y tus reglas los llevan a donde corresponde."},
    {"In the File menu choose Import, or Import in the head of Transactions or Accounts, and open "
     "the file your bank gave you (usually CSV or OFX). Tallyfern proposes which column is the "
     "date, the amount and the payee; you correct it if needed, choose the account and the "
     "category, and see what will come in before anything is saved.\n\nTransactions that look like "
     "ones you already have arrive unchecked, so importing the same file twice does not duplicate "
     "anything.",
     "En el menú Archivo elige Importar, o Importar en la cabecera de Movimientos o de Cuentas, y "
     "abre el archivo que te dio tu banco (normalmente CSV u OFX). Tallyfern propone qué columna "
     "es la fecha, el importe y el beneficiario; tú lo corriges si hace falta, eliges la cuenta y "
     "la categoría, y ves lo que va a entrar antes de que se guarde nada.\n\nLos movimientos que "
     "se parecen a otros que ya tienes llegan sin marcar, así que importar dos veces el mismo "
     "archivo no duplica nada."},
    // reconcile
    {"Reconciling", "Conciliar"},
    {"Check an account against your bank statement.",
     "Comprueba una cuenta con el extracto de tu banco."},
    {"Reconciling is checking that Tallyfern and your bank agree. You type the balance your "
     "statement shows, tick the transactions that appear on it, and the difference updates as you "
     "go. You are done when it reaches zero.\n\nIf a small difference is left that you cannot "
     "find, choose a category for it and Tallyfern records the transaction that closes it. The "
     "ticked transactions are marked as reconciled and locked, so a later edit does not undo the "
     "check.\n\nOnce a month is enough for most people.",
     "Conciliar es comprobar que Tallyfern y tu banco coinciden. Escribes el saldo que muestra tu "
     "extracto, marcas los movimientos que aparecen en él y la diferencia se actualiza sobre la "
     "marcha. Has terminado cuando llega a cero.\n\nSi queda una pequeña diferencia que no "
     "encuentras, elige una categoría para ella y Tallyfern apunta el movimiento que la cierra. "
     "Los movimientos marcados quedan conciliados y bloqueados, para que un cambio posterior no "
     "deshaga la comprobación.\n\nA la mayoría le basta con una vez al mes."},
    {"The statement says 1,240.50 and the app 1,228.50: it already has a 12.00 coffee the bank has "
     "not charged yet. You leave the coffee unticked and the difference reaches zero.",
     "El extracto dice 1.240,50 y la aplicación 1.228,50: ya tiene un café de 12,00 que el banco "
     "aún no ha cobrado. Dejas el café sin marcar y la diferencia llega a cero."},
    // currencies
    {"Currencies and exchange rates", "Monedas y tipos de cambio"},
    {"Accounts in any currency, and what each one is worth.",
     "Cuentas en cualquier moneda, y lo que vale cada una."},
    {"Each account keeps its own currency, chosen when you open it. Use any official currency, or "
     "create your own, such as MLC or USDT.\n\nTo add up accounts in different currencies, "
     "Tallyfern needs an exchange rate: what one is worth in the other. Type your own, or fetch "
     "the ones central banks publish (for the Cuban peso, the Banco Central de Cuba’s). A rate you "
     "type is used before a published one. An account with no rate is left out of your net worth, "
     "and Tallyfern tells you so.\n\nEach pair of currencies shows the rate that applies today. "
     "Tap it to see how it has moved, and to edit or delete any day. Under every rate you also see "
     "it the other way round, which is where a rate typed upside down shows.",
     "Cada cuenta tiene su propia moneda, elegida al abrirla. Usa cualquier moneda oficial o crea "
     "la tuya, como MLC o USDT.\n\nPara sumar cuentas en monedas distintas, Tallyfern necesita un "
     "tipo de cambio: lo que vale una en la otra. Escribe el tuyo o descarga los que publican los "
     "bancos centrales (para el peso cubano, el del Banco Central de Cuba). Un tipo que escribes "
     "tú se usa antes que uno publicado. Una cuenta sin tipo se queda fuera de tu patrimonio, y "
     "Tallyfern te lo avisa.\n\nCada par de monedas muestra el tipo que se aplica hoy. Púlsalo "
     "para ver cómo ha cambiado y para editar o eliminar cualquier día. Bajo cada tipo lo ves "
     "también al revés, que es donde se nota un tipo escrito del revés."},
    {"Your savings are in USD and your net worth is in EUR. You add 1 USD = 0.92 EUR, and from "
     "that day the savings count in euros.",
     "Tus ahorros están en USD y tu patrimonio en EUR. Añades 1 USD = 0,92 EUR y, desde ese día, "
     "los ahorros cuentan en euros."},
    // payeesAndTags
    {"Payees and tags", "Beneficiarios y etiquetas"},
    {"Who you paid, and labels that cut across categories.",
     "A quién pagaste, y etiquetas que van más allá de las categorías."},
    {"The payee is who the money went to or came from. Tallyfern recognizes the same payee however "
     "the bank writes it, and remembers the category you usually give it, so the next transaction "
     "arrives filled in.\n\nTags are labels you choose for what categories do not capture: a trip, "
     "a project, a person. A transaction can carry several, and the list of transactions can be "
     "filtered by them.\n\nCategories answer what the money was for; tags answer anything else you "
     "want to ask.",
     "El beneficiario es a quien fue el dinero o de quien vino. Tallyfern reconoce al mismo "
     "beneficiario lo escriba como lo escriba el banco, y recuerda la categoría que sueles darle, "
     "así que el siguiente movimiento llega ya rellenado.\n\nLas etiquetas son nombres que eliges "
     "para lo que las categorías no recogen: un viaje, un proyecto, una persona. Un movimiento "
     "puede llevar varias, y la lista de movimientos se puede filtrar por ellas.\n\nLas categorías "
     "responden para qué era el dinero; las etiquetas, cualquier otra cosa que quieras preguntar."},
    {"A tag “Lisbon 2026” on the flights, the hotel and the dinners. Each one stays in its "
     "category, and the tag adds up the whole trip.",
     "Una etiqueta «Lisboa 2026» en los vuelos, el hotel y las cenas. Cada uno se queda en su "
     "categoría, y la etiqueta suma el viaje entero."},
    // categories
    {"Categories and products", "Categorías y productos"},
    {"Your own categories, in groups, and the products from your receipts.",
     "Tus propias categorías, en grupos, y los productos de tus tiques."},
    {"In Categories you create, rename, group and archive categories; an archived one keeps its "
     "history and can be brought back. Any category picker can also create a new one. Products are "
     "the items read from your receipts: in Products you can rename them, delete them and see how "
     "their price has moved.",
     "En Categorías creas, renombras, agrupas y archivas categorías; una archivada conserva su "
     "historial y se puede recuperar. Cualquier selector de categorías también puede crear una "
     "nueva. Los productos son los artículos leídos de tus tiques: en Productos puedes "
     "renombrarlos, eliminarlos y ver cómo ha cambiado su precio."},
    {"A Pets group with Food and Vet inside it.",
     "Un grupo Mascotas con Comida y Veterinario dentro."},
    // exportBackup
    {"Export, backups and restoring", "Exportar, copias de seguridad y restaurar"},
    {"Your data out of the app, and back in.", "Tus datos fuera de la aplicación, y de vuelta."},
    {"In Settings you can export your transactions as a file to open in a spreadsheet, keep a "
     "daily copy on this device that can be restored from there, and make a copy for another "
     "device, sealed with a passphrase you choose. The key that opens your data never goes into a "
     "copy.",
     "En Ajustes puedes exportar tus movimientos como un archivo para abrirlo en una hoja de "
     "cálculo, guardar una copia diaria en este dispositivo que se puede restaurar desde ahí y "
     "hacer una copia para otro dispositivo, sellada con una frase de contraseña que eliges tú. La "
     "clave que abre tus datos nunca va en una copia."},
    {"Before trying something new, you make a backup; if it goes wrong, you restore it.",
     "Antes de probar algo nuevo, haces una copia de seguridad; si sale mal, la restauras."},
    // hideAmounts
    {"Hiding amounts", "Ocultar importes"},
    {"For when someone can see your screen.", "Para cuando alguien puede ver tu pantalla."},
    {"Turn on Hide amounts in Settings and every figure in the app shows as dots, with its "
     "currency, until you turn it off. Colours that would say something about a figure are hidden "
     "too.",
     "Activa Ocultar importes en Ajustes y todas las cifras de la aplicación se muestran como "
     "puntos, con su moneda, hasta que lo desactives. También se ocultan los colores que dirían "
     "algo de una cifra."},
    {"Showing the app to someone without showing them your balances.",
     "Enseñar la aplicación a alguien sin enseñarle tus saldos."},
    // appLock
    {"Locking the app", "Bloquear la aplicación"},
    {"Face ID, Touch ID or your fingerprint to open Tallyfern.",
     "Face ID, Touch ID o tu huella para abrir Tallyfern."},
    {"In Settings, turn on the lock: Tallyfern then asks for Face ID, Touch ID or your "
     "fingerprint, with your device code as the alternative, when it opens and when you come back "
     "after the time you choose. A failed attempt never lets you in.",
     "En Ajustes, activa el bloqueo: Tallyfern te pedirá Face ID, Touch ID o tu huella, con el "
     "código de tu dispositivo como alternativa, al abrirse y al volver después del tiempo que "
     "elijas. Un intento fallido nunca te deja entrar."},
    {"Lock after 1 minute: a quick look at another app does not ask again; a long one does.",
     "Bloquear al cabo de 1 minuto: un vistazo rápido a otra aplicación no te lo vuelve a pedir; "
     "uno largo, sí."},
    // language
    {"Language", "Idioma"},
    {"Spanish or English, whatever your device is in.",
     "Español o inglés, esté como esté tu dispositivo."},
    {"In Settings, under Language, choose Spanish or English for Tallyfern, apart from your "
     "device’s language. Its words and its dates follow it.",
     "En Ajustes, en Idioma, elige español o inglés para Tallyfern, aparte del idioma de tu "
     "dispositivo. Sus palabras y sus fechas lo siguen."},
    {"Your phone is in English and you want Tallyfern in Spanish: choose Español.",
     "Tu teléfono está en inglés y quieres Tallyfern en español: elige Español."},
    // updates
    {"Keeping Tallyfern up to date", "Mantener Tallyfern al día"},
    {"New versions, and where they come from.", "Versiones nuevas, y de dónde vienen."},
    {"On the iPhone and on Android, new versions come from the App Store and Google Play and "
     "install like any other app. On the Mac, choose Tallyfern › Check for Updates… in the menu "
     "bar, or Check for updates in Settings › General: it opens the page with what each version "
     "changed and the download.\n\nA new version keeps your data as it was: nothing of yours is "
     "touched.",
     "En el iPhone y en Android, las versiones nuevas llegan desde el App Store y Google Play y se "
     "instalan como cualquier otra aplicación. En el Mac, elige Tallyfern › Buscar "
     "actualizaciones… en la barra de menús, o Buscar actualizaciones en Ajustes › General: se "
     "abre la página con lo que cambió cada versión y la descarga.\n\nUna versión nueva conserva "
     "tus datos tal como estaban: no se toca nada tuyo."},
    {"You read the Mac has a new look: Check for Updates… shows version 1.1 and what it changed.",
     "Lees que el Mac tiene un aspecto nuevo: Buscar actualizaciones… muestra la versión 1.1 y lo "
     "que cambió."},
    // Linux wordings.
    {"Choose New in the toolbar, or press Ctrl+N, and choose expense or income. Write the amount, "
     "choose the account it came out of or went into, the category and, if you like, the payee and "
     "a description. Once saved, the account’s balance and the budget follow it.\n\nAn income "
     "needs no category: without one it is filed under Other.",
     "Elige Nuevo en la barra de herramientas, o pulsa Ctrl+N, y elige gasto o ingreso. Escribe el "
     "importe, elige la cuenta de la que salió o a la que entró, la categoría y, si quieres, el "
     "beneficiario y una descripción. En cuanto lo guardas, el saldo de la cuenta y el presupuesto "
     "lo recogen.\n\nUn ingreso no necesita categoría: sin ella se guarda en Otros."},
    {"Open the menu beside New in the toolbar and choose Transfer, or press Ctrl+Alt+N, and say "
     "from which account, to which, how much and on what day. In Accounts, Move money does the "
     "same. A transfer has no category: moving money is not spending it, so it changes both "
     "balances and nothing in the budget.",
     "Abre el menú junto a Nuevo en la barra de herramientas y elige Transferencia, o pulsa "
     "Ctrl+Alt+N, e indica de qué cuenta, a cuál, cuánto y qué día. En Cuentas, Mover dinero hace "
     "lo mismo. Una transferencia no tiene categoría: mover dinero no es gastarlo, así que cambia "
     "los dos saldos y nada del presupuesto."},
    {"Select the two transactions and choose Join. A check shows what the joined transaction will "
     "keep before anything changes. Afterwards Undo is offered for a while, and gives both back as "
     "they were.",
     "Selecciona los dos movimientos y elige Unir. Una comprobación te enseña qué conservará el "
     "movimiento unido antes de que cambie nada. Después se ofrece Deshacer durante un rato, que "
     "devuelve los dos tal como estaban."},
    // The help texts on Linux
    {"In Accounts, click “New account”. Give it a name, a type and a currency, and the "
     "balance it had on the day you start; from then on its balance is that opening plus "
     "everything you record in it.\n\nYou can also create one from any account picker, with "
     "“New account”, without leaving what you were doing.",
     "En Cuentas, haz clic en «Nueva cuenta». Ponle un nombre, un tipo y una moneda, y el "
     "saldo que tenía el día en que empiezas; desde entonces su saldo es ese saldo inicial "
     "más todo lo que apuntes en ella.\n\nTambién puedes crearla desde cualquier selector de "
     "cuentas, con «Nueva cuenta», sin dejar lo que estabas haciendo."},
    {"Click an account to see its transactions and how its balance moved.",
     "Haz clic en una cuenta para ver sus movimientos y cómo ha ido cambiando su saldo."},
    {"After a scan, check the items: click one to change its name, quantity, price or "
     "category, or delete a line read by mistake. If the items and the total do not agree, "
     "the difference is shown and you decide: correct it, or note it as a difference. Once "
     "saved, the items are in the transaction, under “Items on this receipt”, and can still "
     "be corrected.",
     "Tras escanear, revisa los artículos: haz clic en uno para cambiar su nombre, su "
     "cantidad, su precio o su categoría, o elimina una línea leída por error. Si los "
     "artículos y el total no cuadran, se muestra la diferencia y tú decides: corregirla o "
     "dejarla anotada como diferencia. Una vez guardados, los artículos están en el "
     "movimiento, en «Artículos de este tique», y se pueden seguir corrigiendo."},
    {"The reader read the milk at 10.50 instead of 1.05: click the line and change it.",
     "Se leyó la leche a 10,50 en vez de a 1,05: haz clic en la línea y cámbiala."},
    {"In Budget, click a category to assign it money for the month; Left to assign goes down "
     "as you do. When an envelope runs short, move money into it from another. You can also "
     "start a month with what you assigned the month before.",
     "En Presupuesto, haz clic en una categoría para asignarle dinero para el mes; «Por "
     "asignar» baja a medida que lo haces. Cuando a un sobre le falte, mueve dinero a él "
     "desde otro. También puedes empezar un mes con lo que asignaste el mes anterior."},
    {"A commitment is a transaction that repeats: the rent on the 1st, a subscription, the "
     "salary on the 28th. You say what it is, how much, from which account and how "
     "often.\n\nWhen one comes due Tallyfern shows it, and you record it with one click or "
     "mark it as paid outside Tallyfern. It can also record itself on the day, if you prefer, "
     "and a reminder can warn you a few days before.\n\nTallyfern also finds subscriptions in "
     "your history from charges that repeat, so you can see what you pay without realizing it.",
     "Un compromiso es un movimiento que se repite: el alquiler el día 1, una suscripción, la "
     "nómina el día 28. Indicas qué es, cuánto, desde qué cuenta y cada cuánto.\n\nCuando "
     "vence uno, Tallyfern te lo enseña y lo apuntas con un clic, o lo marcas como pagado "
     "fuera de Tallyfern. Si lo prefieres, también puede apuntarse solo ese día, y un "
     "recordatorio puede avisarte unos días antes.\n\nTallyfern también encuentra "
     "suscripciones en tu historial a partir de los cargos que se repiten, para que veas lo "
     "que pagas sin darte cuenta."},
    {"Reports shows the period you choose: what came in and what went out, where it went, and "
     "your net worth over time. Click a bar or a row to see the transactions behind it.",
     "Informes muestra el periodo que elijas: lo que entró y lo que salió, adónde fue y tu "
     "patrimonio a lo largo del tiempo. Haz clic en una barra o una fila para ver los "
     "movimientos que hay detrás."},
    {"The last three months by category: Groceries first, and clicking it opens those "
     "transactions.",
     "Los tres últimos meses por categoría: Supermercado primero, y al hacer clic en él se "
     "abren esos movimientos."},
    {"Each account keeps its own currency, chosen when you open it. Use any official "
     "currency, or create your own, such as MLC or USDT.\n\nTo add up accounts in different "
     "currencies, Tallyfern needs an exchange rate: what one is worth in the other. Type your "
     "own, or fetch the ones central banks publish (for the Cuban peso, the Banco Central de "
     "Cuba’s). A rate you type is used before a published one. An account with no rate is "
     "left out of your net worth, and Tallyfern tells you so.\n\nEach pair of currencies "
     "shows the rate that applies today. Click it to see how it has moved, and to edit or "
     "delete any day. Under every rate you also see it the other way round, which is where a "
     "rate typed upside down shows.",
     "Cada cuenta tiene su propia moneda, elegida al abrirla. Usa cualquier moneda oficial o "
     "crea la tuya, como MLC o USDT.\n\nPara sumar cuentas en monedas distintas, Tallyfern "
     "necesita un tipo de cambio: lo que vale una en la otra. Escribe el tuyo o descarga los "
     "que publican los bancos centrales (para el peso cubano, el del Banco Central de Cuba). "
     "Un tipo que escribes tú se usa antes que uno publicado. Una cuenta sin tipo se queda "
     "fuera de tu patrimonio, y Tallyfern te lo avisa.\n\nCada par de monedas muestra el tipo "
     "que se aplica hoy. Haz clic en él para ver cómo ha cambiado y para editar o eliminar "
     "cualquier día. Bajo cada tipo lo ves también al revés, que es donde se nota un tipo "
     "escrito del revés."},
    {"Straight to reading a receipt from outside Tallyfern.",
     "Directo a leer un tique desde fuera de Tallyfern."},
    {"Ctrl+Shift+R reads a receipt from a photo or a file at any time, and the menu beside New in "
     "the toolbar has Scan receipt. From outside Tallyfern, right-click its icon in your desktop’s "
     "launcher or dock and choose Scan receipt; the command “tallyfern --scan-receipt” does the "
     "same, so a keyboard shortcut of your desktop can run it.",
     "Ctrl+Mayús+R lee un tique desde una foto o un archivo en cualquier momento, y el menú junto "
     "a Nuevo en la barra de herramientas tiene Escanear tique. Desde fuera de Tallyfern, haz clic "
     "derecho en su icono del lanzador o del dock de tu escritorio y elige Escanear tique; la "
     "orden «tallyfern --scan-receipt» hace lo mismo, así que un atajo de teclado de tu escritorio "
     "puede lanzarla."},
    {"Back home with the week’s receipts: right-click Tallyfern in the launcher, choose Scan "
     "receipt and pick the first photo.",
     "En casa con los tiques de la semana: haz clic derecho en Tallyfern en el lanzador, elige "
     "Escanear tique y escoge la primera foto."},
    {"Press Ctrl+J, or the assistant’s button at the end of the toolbar, and ask a question the "
     "way you would ask a person: how much you spent on restaurants this month, what you pay in "
     "subscriptions, how much is left in a category. The answer is a figure Tallyfern works out, "
     "and it shows you where it comes from.\n\nYour question never leaves this computer: Tallyfern "
     "understands it from its own words, and every figure is worked out from your own data.",
     "Pulsa Ctrl+J, o el botón del asistente al final de la barra de herramientas, y haz una "
     "pregunta como se la harías a una persona: cuánto has gastado en restaurantes este mes, qué "
     "pagas en suscripciones, cuánto queda en una categoría. La respuesta es una cifra que calcula "
     "Tallyfern, y te enseña de dónde sale.\n\nTu pregunta nunca sale de este ordenador: Tallyfern "
     "la entiende con sus propias palabras, y cada cifra se calcula a partir de tus propios "
     "datos."},
    {"In the File menu, Export saves your transactions as a file to open in a spreadsheet, and "
     "every report can be saved as an Excel workbook. In Settings, under Your data, keep a daily "
     "copy on this computer that can be restored from there, and make a copy for another device, "
     "sealed with a passphrase you choose. The key that opens your data never goes into a copy.",
     "En el menú Archivo, Exportar guarda tus movimientos como un archivo para abrirlo en una hoja "
     "de cálculo, y cualquier informe se puede guardar como libro de Excel. En Ajustes, en Tus "
     "datos, guarda una copia diaria en este ordenador que se puede restaurar desde ahí, y haz una "
     "copia para otro dispositivo, sellada con una frase de contraseña que eliges tú. La clave que "
     "abre tus datos nunca va en una copia."},
    {"Press Ctrl+Shift+H, or turn on Hide amounts in Settings, and every figure in the app shows "
     "as dots, with its currency, until you turn it off. Colours that would say something about a "
     "figure are hidden too.",
     "Pulsa Ctrl+Mayús+H, o activa Ocultar importes en Ajustes, y todas las cifras de la "
     "aplicación se muestran como puntos, con su moneda, hasta que lo desactives. También se "
     "ocultan los colores que dirían algo de una cifra."},
    {"Your system password to open Tallyfern.", "La contraseña del sistema para abrir Tallyfern."},
    {"In Settings, turn on the lock: Tallyfern then asks for your system password, the one you "
     "sign in to this computer with, when it opens and when you come back after the time you "
     "choose. A failed attempt never lets you in.",
     "En Ajustes, activa el bloqueo: Tallyfern te pedirá la contraseña del sistema, la misma con "
     "la que entras en este ordenador, al abrirse y al volver después del tiempo que elijas. Un "
     "intento fallido nunca te deja entrar."},
    {"Your computer is in English and you want Tallyfern in Spanish: choose Español.",
     "Tu ordenador está en inglés y quieres Tallyfern en español: elige Español."},
    {"In Settings › General, choose Check for updates: it opens the page with what each version "
     "changed and the download.\n\nA new version keeps your data as it was: nothing of yours is "
     "touched.",
     "En Ajustes › General, elige Buscar actualizaciones: se abre la página con lo que cambió cada "
     "versión y la descarga.\n\nUna versión nueva conserva tus datos tal como estaban: no se toca "
     "nada tuyo."},
    {"You read there is a new look: Check for updates shows version 1.1 and what it changed.",
     "Lees que hay un aspecto nuevo: Buscar actualizaciones muestra la versión 1.1 y lo que "
     "cambió."},
};

}  // namespace

// Exposes the touch and the desktop wordings together in one span, with nothing in the function to
// tell them apart: which one shows depends on the English text a caller starts from. A new wording
// for one platform therefore needs just its own pair in the table, and no change here.
std::span<const Translation> spanishHelpTexts() { return kSpanishHelpTexts; }

}  // namespace coffer::detail
