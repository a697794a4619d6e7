// The two sections through which the user corrects how a chosen statement
// file is read: "Match the columns" (which column of a CSV file holds the
// date, payee, amount, money out, money in and description) and "Format"
// (the order of the dates, the date warning, a CSV file's decimal mark).
// Each menu writes one field of the caller's mapping through the binding and
// then calls `onChange` once, also when the value chosen was already set.
// The sections keep no state: they fill a section of the caller's form.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/kit/choice_menu.h"
#include "services/importexport/import_records.h"

namespace coffer {

namespace kit {
class FormSection;
}  // namespace kit

namespace ImportColumnsSection {

// Empties `section` and gives it the six menus over the file's headers. A
// file without a header (`headerless`: its first line is a movement) names
// a column by its first cell, or "Column 4" where that cell is blank.
void fill(kit::FormSection& section, const std::vector<std::string>& headers,
          kit::Binding<ImportMapping> mapping, std::function<void()> onChange,
          bool headerless = false);

// The label of column `index` of the menus.
QString columnLabel(const std::vector<std::string>& headers, std::int64_t index, bool headerless);

}  // namespace ImportColumnsSection

namespace ImportReadingSection {

// Empties `section` and gives it "Dates", the warning while the date order
// is ambiguous, and "Decimals" when the file is a CSV file.
void fill(kit::FormSection& section, kit::Binding<ImportMapping> mapping,
          bool isDateFormatAmbiguous, bool showsDecimalSeparator, std::function<void()> onChange);

// "auto", ".", ",": the decimal menu's value, and its label.
std::string decimalValue(const ImportMapping& mapping);
QString decimalLabel(const std::string& value);

}  // namespace ImportReadingSection

}  // namespace coffer
