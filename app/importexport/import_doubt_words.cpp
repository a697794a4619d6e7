/*
 * Words a doubt about how a statement file should be read: reading states the interpretation in
 * use and otherWay labels the switch to the alternative. Both start from the same doubt, which
 * carries two mappings and the flag readsOther. The helpers current and otherOf pick opposite
 * mappings by that flag, so the sentence and the label swap together when it flips.
 */
#include "app/importexport/import_doubt_words.h"

#include <optional>
#include <string>

#include "app/kit/interface_text.h"
#include "core/dates/date_format.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"

namespace coffer::ImportDoubtWords {

namespace {

const ImportMapping& current(const StatementImportModel::Doubt& doubt) {
  return doubt.readsOther ? doubt.other : doubt.first;
}

const ImportMapping& otherOf(const StatementImportModel::Doubt& doubt) {
  return doubt.readsOther ? doubt.first : doubt.other;
}

// Shows what a sample means under one order: "03/04/2025" is 3 April read day first and 4 March
// read month first. A sample that does not parse in that order is shown as it stands.
QString dateOf(const std::string& sample, DateFormatHint order, const CalendarDate& today) {
  const std::optional<CalendarDate> date =
      DateFormatDetector::parseExportDate(sample, order, today);
  return QString::fromStdString(date ? dateLabel(*date, "dMMMMy", interfaceLocale()) : sample);
}

// The debit, credit and amount columns are optional in a mapping; a missing one gives an empty
// name.
QString columnOf(const ImportSource& source, const std::optional<std::int64_t>& column) {
  return column ? columnName(source, *column) : QString();
}

}  // namespace

// Prefers the header text and falls back to a position. The header counts only if the source is
// CSV, its first line is not data and the cell is not empty. The test for a negative column must
// precede the cast to an unsigned size, which would turn -1 into a huge number. Positions are
// shown from one, so column 2 without a usable header becomes "column 3".
QString columnName(const ImportSource& source, std::int64_t column) {
  const CSVDocument* document = source.csv();
  if (document && !source.firstLineIsData && column >= 0 &&
      static_cast<std::size_t>(column) < document->headers.size() &&
      !document->headers[static_cast<std::size_t>(column)].empty())
    return QString::fromStdString(document->headers[static_cast<std::size_t>(column)]);
  return kit::interfaceText("column {number,number,integer}", {{"number", column + 1}});
}

// Each case fills its sentence from the mapping in use. The switches have no default, and a value
// outside the enumerations ends in an empty string.
QString reading(const StatementImportModel::Doubt& doubt, const ImportSource& source,
                const CalendarDate& today) {
  const ImportMapping& mapping = current(doubt);
  const std::string sample = doubt.sample;
  switch (doubt.choice) {
    case CSVMapping::Choice::dateOrder: {
      const std::string date = dateOf(sample, mapping.dateFormat, today).toStdString();
      switch (mapping.dateFormat) {
        case DateFormatHint::dayFirst:
          return kit::interfaceText("Dates are read day first: {sample} is {date}.",
                                    {{"sample", sample}, {"date", date}});
        case DateFormatHint::monthFirst:
          return kit::interfaceText("Dates are read month first: {sample} is {date}.",
                                    {{"sample", sample}, {"date", date}});
        case DateFormatHint::iso:
          return kit::interfaceText("Dates are read year first: {sample} is {date}.",
                                    {{"sample", sample}, {"date", date}});
      }
      return QString();
    }
    case CSVMapping::Choice::chargeSign:
      if (mapping.chargesPositive)
        return kit::interfaceText(
            "Amounts without a minus sign are read as money out: {sample} is money spent.",
            {{"sample", sample}});
      return kit::interfaceText("Amounts are read as written: {sample} is money in.",
                                {{"sample", sample}});
    case CSVMapping::Choice::debitCreditOrder:
      return kit::interfaceText("Money out is read from {out} and money in from {in}.",
                                {{"out", columnOf(source, mapping.debitColumn).toStdString()},
                                 {"in", columnOf(source, mapping.creditColumn).toStdString()}});
    case CSVMapping::Choice::dateColumn:
      return kit::interfaceText("Dates are taken from {column}.",
                                {{"column", columnName(source, mapping.dateColumn).toStdString()}});
    case CSVMapping::Choice::amountColumn:
      return kit::interfaceText("Amounts are taken from {column}.",
                                {{"column", columnOf(source, mapping.amountColumn).toStdString()}});
    case CSVMapping::Choice::bothFilled:
      // For a row with 20 out and 50 in, the net reading gives 30 in, while the other keeps only
      // the 20 out.
      if (mapping.netOfBothFilled)
        return kit::interfaceText(
            "Rows with both money out and money in are read as money in less money out: "
            "{sample}.",
            {{"sample", sample}});
      return kit::interfaceText(
          "Rows with both money out and money in are read as their money out alone: {sample}.",
          {{"sample", sample}});
  }
  return QString();
}

// Takes its words from the mapping not in use: while dates are read day first and the alternative
// is month first, this gives "Read them month first". It needs neither the sample nor today's
// date, because the label names only the rule.
QString otherWay(const StatementImportModel::Doubt& doubt, const ImportSource& source) {
  const ImportMapping& mapping = otherOf(doubt);
  switch (doubt.choice) {
    case CSVMapping::Choice::dateOrder:
      switch (mapping.dateFormat) {
        case DateFormatHint::dayFirst:
          return kit::interfaceText("Read them day first");
        case DateFormatHint::monthFirst:
          return kit::interfaceText("Read them month first");
        case DateFormatHint::iso:
          return kit::interfaceText("Read them year first");
      }
      return QString();
    case CSVMapping::Choice::chargeSign:
      return mapping.chargesPositive ? kit::interfaceText("Read them as money out")
                                     : kit::interfaceText("Read them as written");
    // The alternative is described as a swap, so no column has to be named.
    case CSVMapping::Choice::debitCreditOrder:
      return kit::interfaceText("Read them the other way round");
    case CSVMapping::Choice::dateColumn:
      return kit::interfaceText("Take the dates from {column}",
                                {{"column", columnName(source, mapping.dateColumn).toStdString()}});
    case CSVMapping::Choice::amountColumn:
      return kit::interfaceText("Take the amounts from {column}",
                                {{"column", columnOf(source, mapping.amountColumn).toStdString()}});
    case CSVMapping::Choice::bothFilled:
      return mapping.netOfBothFilled ? kit::interfaceText("Read money in less money out")
                                     : kit::interfaceText("Read their money out alone");
  }
  return QString();
}

}  // namespace coffer::ImportDoubtWords
