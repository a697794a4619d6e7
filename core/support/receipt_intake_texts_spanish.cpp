// The Spanish texts of the receipt intake (its shop step, totals check and receipts bar),
// its line correction sheet and the items model of a transaction.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Neighbouring string literals are joined before the row is built, so only a comma separates
// English from Spanish, and each piece of a long sentence needs its own space at the break: "el "
// followed by "papel" gives "el papel". Two instructions exist in a tap and a click wording
// ("Pulsa" or "Púlsala" against "Haz clic"), so a change to one belongs in its twin too. "Elegida"
// and "Guardarla" are feminine because they refer to "tienda". The three-decimal limit is fixed
// text in both columns, with 0.628 shown as 0,628, whereas the rate form's limit arrives through
// {count}.
constexpr Translation kSpanishReceiptIntakeTexts[] = {
    {"New item", "Nuevo artículo"},
    {"Receipts from {names}", "Tiques de {names}"},
    {"Edit item", "Editar artículo"},
    {"Priced by", "Precio por"},
    {"Units", "Unidades"},
    {"Kilograms", "Kilogramos"},
    {"Liters", "Litros"},
    {"Quantity", "Cantidad"},
    {"Weight in kilos", "Peso en kilos"},
    {"Volume in liters", "Volumen en litros"},
    {"Price each", "Precio por unidad"},
    {"Price per kilo", "Precio por kilo"},
    {"Price per liter", "Precio por litro"},
    {"The amount is what the shop charged. Calculate it from quantity and price, or type it as "
     "printed.",
     "El importe es lo que cobró la tienda. Calcúlalo a partir de la cantidad y el precio, o "
     "escríbelo tal como aparece impreso."},
    {"Calculate amount", "Calcular importe"},
    {"How many, as a whole number or with decimals.",
     "Cuántos, como número entero o con decimales."},
    {"Weight or volume, up to three decimals (for example 0.628).",
     "Peso o volumen, con hasta tres decimales (por ejemplo 0,628)."},
    {"Delete this item", "Eliminar este artículo"},
    {"Type how many, or how much it weighs.", "Escribe cuántos hay o cuánto pesa."},
    {"Type what the line costs.", "Escribe lo que cuesta la línea."},
    {"Type the price of one.", "Escribe el precio de uno."},
    {"Line not read", "Línea no leída"},
    {"Difference", "Diferencia"},
    {"Categories for this receipt", "Categorías de este tique"},
    {"Choose the categories this receipt covers.", "Elige las categorías que cubre este tique."},
    {"All categories", "Todas las categorías"},
    {"Choose one or more. Every item starts in the first; you can move items on the next screen, "
     "and each category’s amount follows.",
     "Elige una o más. Todos los artículos empiezan en la primera; puedes moverlos en la "
     "siguiente pantalla y el importe de cada categoría se ajusta."},
    {"Opens the item to correct or delete it.", "Abre el artículo para corregirlo o eliminarlo."},
    {"Charged at more than one price. Opens to show each.",
     "Cobrado a más de un precio. Se abre para mostrar cada uno."},
    {"Each price is kept as its own line, because the shop charged both. Tap one to correct it.",
     "Cada precio se guarda como una línea propia, porque la tienda cobró ambos. Pulsa uno para "
     "corregirlo."},
    {"Each price is kept as its own line, because the shop charged both. Click one to correct "
     "it.",
     "Cada precio se guarda como una línea propia, porque la tienda cobró ambos. Haz clic en uno "
     "para corregirlo."},
    {"Not a product: a bag, a deposit or a discount",
     "No es un producto: una bolsa, un depósito o un descuento"},
    {"Link to a product", "Vincular a un producto"},
    {"Create product “{name}”", "Crear el producto «{name}»"},
    {"Don’t link to a product", "No vincular a un producto"},
    {"See all products…", "Ver todos los productos…"},
    {"Add another category…", "Añadir otra categoría…"},
    {"Split into two prices", "Separar en dos precios"},
    {"Change a price", "Cambiar un precio"},
    {"This is a product", "Es un producto"},
    {"Not a product", "No es un producto"},
    {"Items add up to", "Los artículos suman"},
    {"Receipt total", "Total del tique"},
    {"The items don’t match the receipt total. Check each against the receipt, add what’s "
     "missing, or settle the difference below.",
     "Los artículos no coinciden con el total del tique. Compara cada uno con el tique, añade lo "
     "que falte o ajusta la diferencia abajo."},
    {"Add the difference as an item", "Añadir la diferencia como artículo"},
    {"Use the items’ total as the receipt total", "Usar la suma de los artículos como total"},
    {"By category", "Por categoría"},
    {"Each item goes in the category shown under it. Tap it to move the item; the amounts above "
     "follow.",
     "Cada artículo va en la categoría que aparece debajo. Púlsala para moverlo; los importes de "
     "arriba se ajustan."},
    {"Each item goes in the category shown under it. Click it to move the item; the amounts "
     "above follow.",
     "Cada artículo va en la categoría que aparece debajo. Haz clic en ella para moverlo; los "
     "importes de arriba se ajustan."},
    {"Change the categories", "Cambiar las categorías"},
    {"Which day?", "¿Qué día?"},
    {"Lines that couldn’t be read", "Líneas que no se pudieron leer"},
    {"These are on the receipt but only half could be read: a price with no name, or a name with "
     "no price. Add the ones you want and fix them.",
     "Están en el tique pero solo se leyeron a medias: un precio sin nombre o un nombre sin "
     "precio. Añade las que quieras y corrígelas."},
    {"Lines", "Líneas"},
    {"Add an item", "Añadir un artículo"},
    {"Read from the photo, which is not kept. Items linked to a product are remembered for this "
     "shop and go straight through next time.",
     "Leído de la foto, que no se guarda. Los artículos vinculados a un producto se recuerdan "
     "para esta tienda y pasan directamente la próxima vez."},
    {"This receipt took too long to read, so it was not read whole: lines or the total may be "
     "missing. Check them against the receipt.",
     "Este tique tardó demasiado en leerse y no se leyó entero: pueden faltar líneas o el total. "
     "Compruébalos con el tique."},
    {"This photo seems to hold more than one receipt, so its total is not sure. Check the lines "
     "and the total against the receipt, or scan each receipt on its own.",
     "Esta foto parece tener más de un tique, así que su total no es seguro. Comprueba las líneas "
     "y el total con el tique, o escanea cada tique por separado."},
    {"The receipt shows {printed} and the amounts are in {code}. If you paid in another currency, "
     "choose an account in it: the amounts move to it as they were read, with no conversion.",
     "El tique muestra {printed} y los importes están en {code}. Si pagaste en otra moneda, elige "
     "una cuenta en ella: los importes pasan a ella tal como se leyeron, sin conversión."},
    {"This date could mean two days. Choose the right one.",
     "Esta fecha puede referirse a dos días. Elige el correcto."},
    {"No text read", "No se leyó texto"},
    {"Add as an item", "Añadir como artículo"},
    {"Add and enter price", "Añadir e indicar precio"},
    {"Continue", "Continuar"},
    {"Reading the receipt…", "Leyendo el tique…"},
    {"Which shop?", "¿Qué tienda?"},
    {"Which categories?", "¿Qué categorías?"},
    {"What was bought?", "¿Qué se compró?"},
    {"Choose a photo or a PDF of the receipt. It is read on this computer.",
     "Elige una foto o un PDF del tique. Se lee en este ordenador."},
    {"Choose the receipt", "Elige el tique"},
    {"Photos and PDFs", "Fotos y PDF"},
    {"That photo couldn’t be opened. Try another one.",
     "No se pudo abrir esa foto. Prueba con otra."},
    {"Choose at least one category.", "Elige al menos una categoría."},
    {"Nothing readable in that photo", "No hay nada legible en esa foto"},
    {"More than one receipt in this photo", "Hay más de un tique en esta foto"},
    {"Choose the receipt to read, or crop the photo to one receipt and choose it again.",
     "Elige el tique que quieres leer, o recorta la foto a un solo tique y vuelve a elegirla."},
    {"Left receipt", "Tique de la izquierda"},
    {"Right receipt", "Tique de la derecha"},
    {"Upper receipt", "Tique de arriba"},
    {"Lower receipt", "Tique de abajo"},
    {"Receipt {number}", "Tique {number}"},
    {"Creases, faded print or a shadow are the usual cause. Try another photo, or enter the "
     "transaction by hand.",
     "Las arrugas, la tinta desvaída o una sombra suelen ser la causa. Prueba con otra foto o "
     "introduce el movimiento a mano."},
    {"Try another photo", "Probar otra foto"},
    {"Choose a photo or a PDF", "Elegir una foto o un PDF"},
    {"Opening the file chooser", "Abriendo el selector de archivos"},
    {"Printed on the receipt", "Impreso en el tique"},
    {"Keep what was read", "Conservar lo leído"},
    {"Enter by hand", "Introducir a mano"},
    {"Is this a shop you already have?", "¿Es una tienda que ya tienes?"},
    {"Chosen by you", "Elegida por ti"},
    {"None of these: it’s a new shop", "Ninguna de estas: es una tienda nueva"},
    {"Choose another shop…", "Elegir otra tienda…"},
    {"Once you choose, Tallyfern remembers this name. The next receipt printed with it goes "
     "straight through.",
     "Cuando elijas, Tallyfern recordará este nombre. El próximo tique que lo lleve impreso pasará "
     "directamente."},
    {"Don’t suggest these shops again", "No volver a sugerir estas tiendas"},
    {"Save it as", "Guardarla como"},
    {"Is it {name}?", "¿Es {name}?"},
    {"No shop of yours looks like this, so it will be saved as a new one. Check the name: creased "
     "paper is often misread.",
     "Ninguna de tus tiendas se parece a esta, así que se guardará como nueva. Revisa el nombre: "
     "el "
     "papel arrugado se lee mal a menudo."},
    {"Saved as a new shop. Next time, the name printed above goes straight to it.",
     "Se guarda como tienda nueva. La próxima vez, el nombre impreso arriba irá directamente a "
     "ella."},
    {"The items don’t add up to the receipt total", "Los artículos no suman el total del tique"},
    {"Choose how to settle it, or cancel and correct the items against the receipt.",
     "Elige cómo resolverlo, o cancela y corrige los artículos comparándolos con el tique."},
    {"One receipt so far", "Un tique por ahora"},
    {"{count} receipts in this transaction", "{count} tiques en este movimiento"},
    {"Scan another receipt", "Escanear otro tique"},
    {"Remove this receipt", "Quitar este tique"},
    {"This transaction no longer exists.", "Este movimiento ya no existe."},
    {"The items couldn’t be loaded. Close and try again.",
     "No se pudieron cargar los artículos. Cierra e inténtalo de nuevo."},
};

}  // namespace

// The rows are constant-initialized because the array is constexpr, so this can be called even
// while other files' static objects are still being constructed, without depending on the order in
// which source files are initialized. The span carries the rows in the order written above. Its
// elements are const, so a caller can read the texts but cannot replace one at run time; a wording
// change is made in the table and needs a rebuild.
std::span<const Translation> spanishReceiptIntakeTexts() { return kSpanishReceiptIntakeTexts; }

}  // namespace coffer::detail
