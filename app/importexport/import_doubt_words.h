// The words of the readings a statement file allows two ways, without a
// widget: the sentence of the reading the file is read with now, with a
// cell of the file as the example, and the label of the button that reads
// it the other way. Columns are named by their header, or by their number
// when the file names none.
#pragma once

#include <QString>

#include "app/importexport/statement_import_model.h"
#include "core/dates/calendar_date.h"
#include "services/importexport/import_source.h"

namespace coffer::ImportDoubtWords {

// Two-digit years of the example read against `today`.
QString reading(const StatementImportModel::Doubt& doubt, const ImportSource& source,
                const CalendarDate& today);
QString otherWay(const StatementImportModel::Doubt& doubt, const ImportSource& source);

// "column 3", or the header of the column when the file has one.
QString columnName(const ImportSource& source, std::int64_t column);

}  // namespace coffer::ImportDoubtWords
