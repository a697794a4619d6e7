// The Spanish texts of the receipt intake and its line correction sheet.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishReceiptIntakeTexts[] = {
    {"New item", "Nuevo artículo"},
    {"Receipts from {names}", "Tiques de {names}"},
    {"Edit item", "Editar artículo"},
    {"Priced by", "Precio por"},
    {"Units", "Unidades"},
    {"Kilos", "Kilos"},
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
};

}  // namespace

std::span<const Translation> spanishReceiptIntakeTexts() { return kSpanishReceiptIntakeTexts; }

}  // namespace coffer::detail
