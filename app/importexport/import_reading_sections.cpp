/*
 * Fills two form sections with menus that say how a statement file is read: which column holds
 * what, and how dates and decimals are written. Each menu is bound to one field of the caller's
 * ImportMapping; a pick changes that field in a fresh copy, writes the copy back and then calls
 * onChange. Both fill() functions delete the section's old rows before they build new ones, so
 * they can be called again with other headers or flags, but pointers to the earlier rows are dead
 * afterwards.
 */
#include "app/importexport/import_reading_sections.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"

namespace coffer {

namespace reading_section_parts {

using Column = std::optional<std::int64_t>;

// Walks its own copy of the row list, since takeRow() changes the section while the loop runs. A
// row is taken out first and deleted second, so the section is not left holding a deleted widget.
void empty(kit::FormSection& section) {
  const std::vector<QWidget*> rows = section.rows();
  for (QWidget* row : rows) {
    section.takeRow(row);
    delete row;
  }
}

// A binding onto one field: a write replaces that field of the whole
// mapping, writes it back and calls `onChange`.
template <class T>
kit::Binding<T> fieldBinding(kit::Binding<ImportMapping> mapping, T ImportMapping::*field,
                             std::function<void()> onChange) {
  return {[mapping, field] { return mapping.get().*field; },
          [mapping, field, onChange](T value) {
            // Read at the time of the write and not when the menu was built, so a pick in one menu
            // keeps what another has set since.
            ImportMapping whole = mapping.get();
            whole.*field = std::move(value);
            mapping.set(whole);
            // Called after the write, so it finds the new value in the mapping. An empty function
            // is allowed and skipped.
            if (onChange) onChange();
          }};
}

}  // namespace reading_section_parts

namespace ImportColumnsSection {

// `index` counts from 0 and the number shown from 1: with `headerless` set, a blank cell at index
// 2 becomes "Column 3". A cell with text is shown as it stands either way, and an index outside
// the list gives an empty string.
QString columnLabel(const std::vector<std::string>& headers, std::int64_t index, bool headerless) {
  if (index < 0 || static_cast<std::size_t>(index) >= headers.size()) return QString();
  const std::string& cell = headers[static_cast<std::size_t>(index)];
  if (headerless && !nonEmptyTrimmed(cell))
    return kit::interfaceText("Column {number,number,integer}", {{"number", index + 1}});
  return QString::fromStdString(cell);
}

void fill(kit::FormSection& section, const std::vector<std::string>& headers,
          kit::Binding<ImportMapping> mapping, std::function<void()> onChange, bool headerless) {
  reading_section_parts::empty(section);
  // The date has to be one of the columns, while the other fields may have none: three headers
  // give 0, 1, 2 here and none, 0, 1, 2 in `optional`.
  std::vector<std::int64_t> indices;
  std::vector<reading_section_parts::Column> optional{std::nullopt};
  for (std::size_t i = 0; i < headers.size(); ++i) {
    indices.push_back(static_cast<std::int64_t>(i));
    optional.emplace_back(static_cast<std::int64_t>(i));
  }
  // Captures a copy of the headers, because the menus may ask for labels after this function has
  // returned, when the caller's list may be gone.
  const auto header = [headers, headerless](std::int64_t index) {
    return columnLabel(headers, index, headerless);
  };
  section.addRow(account_screens::paddedRow(kit::choiceMenu<std::int64_t>(
      "Date", reading_section_parts::fieldBinding(mapping, &ImportMapping::dateColumn, onChange),
      indices, [header](const std::int64_t& index) { return header(index); }, {}, true)));
  // The order of the table is the order of the menus. A further mapping field of type Column needs
  // just a line here.
  const std::pair<const char*, reading_section_parts::Column ImportMapping::*> menus[] = {
      {"Payee", &ImportMapping::payeeColumn},      {"Amount", &ImportMapping::amountColumn},
      {"Money out", &ImportMapping::debitColumn},  {"Money in", &ImportMapping::creditColumn},
      {"Description", &ImportMapping::memoColumn},
  };
  for (const auto& [title, field] : menus) {
    section.addRow(account_screens::paddedRow(kit::choiceMenu<reading_section_parts::Column>(
        title, reading_section_parts::fieldBinding(mapping, field, onChange), optional,
        [header](const reading_section_parts::Column& column) {
          return column ? header(*column) : kit::interfaceText("None");
        },
        {}, true)));
  }
}

}  // namespace ImportColumnsSection

namespace ImportReadingSection {

// Turns the optional character into a menu value: unset becomes "auto", a comma becomes ",". The
// binding in fill() does the reverse.
std::string decimalValue(const ImportMapping& mapping) {
  return mapping.decimalSeparator ? std::string(1, *mapping.decimalSeparator) : "auto";
}

// Whatever is neither a point nor a comma gets the automatic label, "auto" included.
QString decimalLabel(const std::string& value) {
  if (value == ".") return kit::interfaceText("Point (1.50)");
  if (value == ",") return kit::interfaceText("Comma (1,50)");
  return kit::interfaceText("Automatic");
}

void fill(kit::FormSection& section, kit::Binding<ImportMapping> mapping,
          bool isDateFormatAmbiguous, bool showsDecimalSeparator, std::function<void()> onChange) {
  reading_section_parts::empty(section);
  section.addRow(account_screens::paddedRow(kit::choiceMenu<DateFormatHint>(
      "Dates", reading_section_parts::fieldBinding(mapping, &ImportMapping::dateFormat, onChange),
      std::vector<DateFormatHint>(dateFormatHintAllCases.begin(), dateFormatHintAllCases.end()),
      [](const DateFormatHint& hint) {
        // The three examples write the same day, 4 August 2026, so the labels differ only in the
        // order of the parts.
        switch (hint) {
          case DateFormatHint::iso:
            return kit::interfaceText("Year first (2026-08-04)");
          case DateFormatHint::dayFirst:
            return kit::interfaceText("Day first (04/08/2026)");
          case DateFormatHint::monthFirst:
            return kit::interfaceText("Month first (08/04/2026)");
        }
        return QString();
      },
      {}, true)));
  // The flag is looked at only here, so the warning stays as it is until the section is filled
  // again.
  if (isDateFormatAmbiguous) {
    kit::KitLabel* warning = account_screens::captionLabel(
        kit::interfaceText("The dates in this file could be day-first or month-first. Check the "
                           "format above before importing."),
        kit::ColorToken::caution);
    warning->setObjectName("dateWarning");
    section.addRow(account_screens::paddedRow(warning));
  }
  if (showsDecimalSeparator) {
    // fieldBinding() does not fit here, as the menu works with strings and the field is an
    // optional character.
    kit::Binding<std::string> decimals{[mapping] { return decimalValue(mapping.get()); },
                                       [mapping, onChange](std::string value) {
                                         ImportMapping whole = mapping.get();
                                         // front() needs a string that is not empty. The menu
                                         // offers "auto", "." and ",", so a value other than
                                         // "auto" is exactly one character.
                                         if (value == "auto")
                                           whole.decimalSeparator.reset();
                                         else
                                           whole.decimalSeparator = value.front();
                                         mapping.set(whole);
                                         if (onChange) onChange();
                                       }};
    section.addRow(account_screens::paddedRow(kit::choiceMenu<std::string>(
        "Decimals", decimals, {"auto", ".", ","}, decimalLabel, {}, true)));
  }
}

}  // namespace ImportReadingSection

}  // namespace coffer
