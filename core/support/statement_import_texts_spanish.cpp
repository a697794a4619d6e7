// The Spanish texts of the statement import sheet: its file, account and
// plan sections and the sections that correct how a file is read.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishStatementImportTexts[] = {
    {"Choose a file", "Elegir un archivo"},
    {"Choose a different file", "Elegir otro archivo"},
    {"Choose the statement file from your bank (CSV, OFX, QFX, QIF or Norma 43).",
     "Elige el archivo de extracto de tu banco (CSV, OFX, QFX, QIF o Norma 43)."},
    {"Format", "Formato"},
    {"Records", "Registros"},
    {"Match the columns", "Asignar las columnas"},
    {"Where it goes", "Adónde va"},
    {"What will be imported", "Qué se importará"},
    {"Ready", "Listas"},
    {"{count,number,integer}, left unchecked", "{count,number,integer}, sin marcar"},
    {"Rows that could not be read", "Filas que no se han podido leer"},
    {"Skipped", "Omitidas"},
    {": possible duplicate", ": posible duplicado"},
    {"Line {line,number,integer}: {reason}", "Línea {line,number,integer}: {reason}"},
    {"Statements", "Extractos"},
    {"Money out", "Salidas"},
    {"Money in", "Entradas"},
    {"Dates", "Fechas"},
    {"Year first (2026-08-04)", "Año primero (2026-08-04)"},
    {"Day first (04/08/2026)", "Día primero (04/08/2026)"},
    {"Month first (08/04/2026)", "Mes primero (08/04/2026)"},
    {"The dates in this file could be day-first or month-first. Check the format above before "
     "importing.",
     "Las fechas de este archivo pueden llevar el día o el mes primero. Revisa el formato de "
     "arriba antes de importar."},
    {"Automatic", "Automático"},
    {"Point (1.50)", "Punto (1.50)"},
    {"Comma (1,50)", "Coma (1,50)"},
    {"This file has {count,number,integer} rows, more than Tallyfern can import at once. "
     "Download a shorter period from your bank and try again.",
     "Este archivo tiene {count,number,integer} filas, más de las que Tallyfern puede importar "
     "de una vez. Descarga un periodo más corto de tu banco y vuelve a intentarlo."},
    {"This file has no transactions. Check the dates you chose when you downloaded it.",
     "Este archivo no tiene movimientos. Revisa las fechas que elegiste al descargarlo."},
    {"Tallyfern cannot read this file. Check that it is a statement from your bank in CSV, OFX, "
     "QFX, QIF or Norma 43.",
     "Tallyfern no puede leer este archivo. Comprueba que sea un extracto de tu banco en CSV, "
     "OFX, QFX, QIF o Norma 43."},
    {"This file holds investment transactions, which this import does not read.",
     "Este archivo contiene operaciones de inversión, que esta importación no lee."},
};

}  // namespace

std::span<const Translation> spanishStatementImportTexts() { return kSpanishStatementImportTexts; }

}  // namespace coffer::detail
