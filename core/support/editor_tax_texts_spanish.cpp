// The Spanish texts of the transaction editor's tax section and of its
// delete row.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishEditorTaxTexts[] = {
    {"Invoice dated another day", "Factura con otra fecha"},
    {"Invoice date", "Fecha de la factura"},
    {"VAT", "IVA"},
    {"An invoice dated in another period counts in that one. A VAT here wins over the "
     "category\u2019s; leave it empty to use the category\u2019s.",
     "Una factura con fecha de otro periodo cuenta en ese periodo. El IVA que pongas aquí manda "
     "sobre el de la categoría; déjalo vacío para usar el de la categoría."},
    {"The tax settings could not be read, so taxes are not shown.",
     "No se han podido leer los ajustes de impuestos, así que no se muestran los impuestos."},
    {"Delete transaction", "Borrar movimiento"},
};

}  // namespace

// Returns a view of six pairs that live as long as the program; the view itself owns nothing and
// is cheap to pass by value.
std::span<const Translation> spanishEditorTaxTexts() { return kSpanishEditorTaxTexts; }

}  // namespace coffer::detail
