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
};

}  // namespace

std::span<const Translation> spanishInvestmentTexts() { return kSpanishInvestmentTexts; }

}  // namespace coffer::detail
