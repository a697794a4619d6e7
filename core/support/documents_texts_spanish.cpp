// The Spanish texts of the documents screens: the documents page, the
// document details sheet with its invoice reading, and the card of a
// transaction's attachments.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// Wording here leans on what fills the braces: "En lugar del {date}" already holds the article, so
// the value must read well after "del", as in "En lugar del 3 de octubre", and the same goes for
// {rate}. The hint that quotes «Añadir documento» repeats the Spanish of the "Add document" row
// further down, so renaming that button means changing both. The 60 days are plain text on both
// sides and not a placeholder, so another period needs a new wording in both languages. Curly
// quotes and the one-character ellipsis are part of the English text; a straight quote or three
// dots would make a different string.
constexpr Translation kSpanishDocumentsTexts[] = {
    // The documents page.
    {"Invoices, warranties and contracts kept with your transactions",
     "Facturas, garantías y contratos guardados con tus movimientos"},
    {"No documents yet", "Todavía no hay documentos"},
    {"To add a document, open its transaction and choose “Add document”.",
     "Para añadir un documento, abre su movimiento y elige «Añadir documento»."},
    {"Open a transaction and add its invoice, warranty or contract. It stays on this device, "
     "with the transaction.",
     "Abre un movimiento y añade su factura, garantía o contrato. Se queda en este dispositivo, "
     "con el movimiento."},
    {"Your documents could not be read.", "No se han podido leer tus documentos."},
    {"Search documents", "Buscar documentos"},
    {"Ending soon", "Terminan pronto"},
    {"All documents", "Todos los documentos"},
    {"Opens the file", "Abre el archivo"},
    // The document details sheet.
    {"Washing machine warranty", "Garantía de la lavadora"},
    {"Documents ending within 60 days are listed first in Documents.",
     "Los documentos que terminan en los próximos 60 días salen primero en Documentos."},
    {"Has a term", "Tiene un plazo"},
    {"Has an end date", "Tiene fecha de fin"},
    {"Until", "Hasta"},
    {"Delete document", "Eliminar documento"},
    {"Delete this document?", "¿Eliminar este documento?"},
    {"The file is removed from this device. The transaction stays.",
     "El archivo se borra de este dispositivo. El movimiento se queda."},
    // The invoice reading section.
    {"Read from the file", "Leído del archivo"},
    {"Read on this device; nothing is sent.", "Leído en este dispositivo; no se envía nada."},
    {"Reading the invoice…", "Leyendo la factura…"},
    {"Nothing could be read from this file.", "No se ha podido leer nada de este archivo."},
    {"Count it on the invoice’s date, {date}", "Contarlo en la fecha de la factura, {date}"},
    {"Instead of {date}", "En lugar del {date}"},
    {"Use its VAT, {rate}", "Usar su IVA, {rate}"},
    {"Instead of {rate}", "En lugar del {rate}"},
    {"The invoice says {total}; the transaction, {paid}.",
     "La factura dice {total}; el movimiento, {paid}."},
    {"Nothing on it to change in the transaction.", "Nada que cambiar en el movimiento."},
    // The card of a transaction's attachments.
    {"Attachments", "Adjuntos"},
    {"Receipt", "Tique"},
    {"Add document", "Añadir documento"},
    {"PDF or photo", "PDF o foto"},
};

}  // namespace

// The length of the span comes from the array type, so a row added to or taken from the table
// needs no count changed here. The elements are const, so callers can read the pairs but not alter
// them.
std::span<const Translation> spanishDocumentsTexts() { return kSpanishDocumentsTexts; }

}  // namespace coffer::detail
