// The Spanish texts of the investments page, its summary card and rows,
// the security editor and the trade editor.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishInvestmentTexts[] = {
    {"Shares", "Acciones"},
    {"Fund", "Fondo"},
    {"ETF", "ETF"},
    {"Bond", "Bono"},
    {"Crypto", "Cripto"},
    {"All sold", "Todo vendido"},
    {"What your investments are worth", "Lo que valen tus inversiones"},
    {"Invested", "Invertido"},
    {"Gain from sales", "Ganancia por ventas"},
    {"Dividends", "Dividendos"},
    {"Total return", "Rendimiento total"},
    {"{count} holdings", "{count} posiciones"},
    {"Sell", "Vender"},
    {"Dividend", "Dividendo"},
    {"New investment", "Nueva inversión"},
    {"Update prices", "Actualizar precios"},
    {"Buy", "Comprar"},
    {"Sold", "Vendidas"},
    {"Your investments, valued", "Tus inversiones, valoradas"},
    {"Record what you buy and sell, and the prices as they change. Each investment account then "
     "shows what it is worth, and here you see what each holding cost and what it has returned.",
     "Anota lo que compras y vendes, y los precios según cambian. Cada cuenta de inversión "
     "muestra entonces lo que vale, y aquí ves lo que costó cada posición y lo que ha rendido."},
    {"Record a purchase", "Anotar una compra"},
    {"Your investments could not be read.", "No se han podido leer tus inversiones."},
    {"Your investments could not be valued.", "No se han podido valorar tus inversiones."},
    {"Your investments could not be valued again. The figures below are from before.",
     "No se han podido valorar de nuevo tus inversiones. Las cifras de abajo son de antes."},
    {"The currency it is priced in. Only accounts in that currency can hold it.",
     "La moneda en la que cotiza. Solo las cuentas en esa moneda pueden tenerla."},
    {"Ticker or ISIN (optional)", "Símbolo o ISIN (opcional)"},
    {"Kind", "Tipo"},
    {"Purchase", "Compra"},
    {"Sale", "Venta"},
    {"Total paid", "Total pagado"},
    {"Total received", "Total recibido"},
    {"Amount received", "Importe recibido"},
    {"Price per unit", "Precio por unidad"},
    {"What you paid in all, fees included, as your statement shows it.",
     "Lo que pagaste en total, comisiones incluidas, como lo muestra tu extracto."},
    {"What you received in all, after fees, as your statement shows it.",
     "Lo que recibiste en total, tras comisiones, como lo muestra tu extracto."},
    {"What arrived in the account, after any tax withheld.",
     "Lo que llegó a la cuenta, tras cualquier retención."},
    {"Paid into", "Cobrado en"},
    {"This account\u2019s cash", "El efectivo de esta cuenta"},
    {"From another account, it is recorded as a transfer as well.",
     "Desde otra cuenta, se anota también como una transferencia."},
    {"Note", "Nota"},
    {"Delete this trade?", "¿Eliminar esta operación?"},
    {"The transfer or dividend it wrote goes too. This cannot be undone.",
     "La transferencia o el dividendo que anotó se van también. No se puede deshacer."},
    {"Choose the investment.", "Elige la inversión."},
    {"Choose the account.", "Elige la cuenta."},
    {"In {code}, as your broker shows it. Up to six decimals beyond the cents.",
     "En {code}, como lo muestra tu bróker. Hasta seis decimales más allá de los céntimos."},
    {"Delete price", "Eliminar precio"},
    {"Delete this price?", "¿Eliminar este precio?"},
    {"Type the price, above zero.", "Escribe el precio, mayor que cero."},
    {"Paste or choose a file", "Pega o elige un archivo"},
    {"One price a line: the ISIN, symbol or name, then the price, and the date if it is not "
     "today's. A CSV or a broker's statement with a header works too.",
     "Un precio por línea: el ISIN, el símbolo o el nombre, luego el precio, y la fecha si no es "
     "la de hoy. También sirve un CSV o un extracto del bróker con cabecera."},
    {"Prices", "Precios"},
    {"Choose a file…", "Elegir un archivo…"},
    {"To save: {count}", "Para guardar: {count}"},
    {"Set aside: {count}", "Apartadas: {count}"},
    {"To save", "Para guardar"},
    {"Set aside", "Apartadas"},
    {"A line is matched by the ISIN or symbol saved with the investment, or by its exact name.",
     "Una línea se reconoce por el ISIN o el símbolo guardado con la inversión, o por su nombre "
     "exacto."},
    {"These prices could not be read.", "No se han podido leer estos precios."},
    {"Paste a price, or choose a file, to see what will be saved.",
     "Pega un precio, o elige un archivo, para ver lo que se guardará."},
    {"Text", "Texto"},
    {"Any file", "Cualquier archivo"},
    {"That file cannot be read as text.", "Ese archivo no se puede leer como texto."},
    {"Line {number}", "Línea {number}"},
    {"In {found}, the investment is in {expected}", "En {found}, la inversión está en {expected}"},
    {"No investment with this ISIN, symbol or name",
     "Ninguna inversión con este ISIN, símbolo o nombre"},
    {"No price on the line", "No hay precio en la línea"},
    {"The date cannot be read", "No se puede leer la fecha"},
    {"This holding could not be valued.", "No se ha podido valorar esta posición."},
    {"This holding could not be read.", "No se ha podido leer esta posición."},
    {"Position", "Posición"},
    {"Average cost", "Coste medio"},
    {"Cost", "Coste"},
    {"Value", "Valor"},
    {"Gain not yet sold", "Ganancia aún no vendida"},
    {"Each price you type values what you hold from that day on. Without one, a holding is "
     "valued at the price of its last purchase or sale.",
     "Cada precio que escribes valora lo que tienes desde ese día. Sin ninguno, una posición se "
     "valora al precio de su última compra o venta."},
    {"Valued at", "Valorada a"},
    {"Add a price", "Añadir un precio"},
    {"Trades", "Operaciones"},
    {"Buy more", "Comprar más"},
    {"Edit investment", "Editar inversión"},
    {"Delete investment", "Eliminar inversión"},
    {"Delete {name}?", "¿Eliminar {name}?"},
    {"Its trades in every account and its prices go too, with the transfers, dividends and value "
     "changes they wrote. This cannot be undone.",
     "Sus operaciones en todas las cuentas y sus precios se van también, con las transferencias, "
     "los dividendos y los cambios de valor que anotaron. No se puede deshacer."},
};

}  // namespace

// The table has internal linkage, so this function is the way the rest of the program reaches it.
// The span takes its length from the array's type, so a new row is included without a count to
// update. It owns nothing: it points at a constexpr array of views over string literals, which
// last as long as the program, so the caller may keep the span or the views in it. The table is a
// compile-time constant, so a call made while other globals are still being set up finds it
// complete.
std::span<const Translation> spanishInvestmentTexts() { return kSpanishInvestmentTexts; }

}  // namespace coffer::detail
