// The first column mapping of a CSV statement, chosen from its header names
// and its values together: which column holds the booked date and in which
// order, the amount as one signed column or as a debit and credit pair, the
// sign of a card export's charges, the payee, the memo and a status column
// that marks pending rows. Where the file reads plausibly in two ways the
// proposal keeps the other reading for the preview to offer; a reading the
// names, the dates or a running balance settle is not offered.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "services/importexport/csv_document.h"
#include "services/importexport/import_records.h"

namespace coffer::CSVMapping {

// What a second plausible reading of the file reads otherwise.
enum class Choice {
  // Both day-first and month-first read every date, to different dates.
  dateOrder,
  // Two twin amount columns, unnamed or named alike: which is the debit.
  debitCreditOrder,
  // Amounts of one column that may be money out where positive: a card
  // export's charges, or amounts written without any sign.
  chargeSign,
  // Two date columns whose names do not say which is booked and whose
  // dates differ.
  dateColumn,
  // Two unnamed columns of amounts, neither singled out by its signs nor
  // the running balance of the other.
  amountColumn,
  // Rows that fill both money out and money in: their money out alone, or
  // money in less money out.
  bothFilled,
};

struct Alternative {
  Choice choice = Choice::dateOrder;
  // The whole mapping under the other reading.
  ImportMapping mapping;
  // A cell the two readings read apart, as written: for the date order the
  // first date they read as different days, for the sign the first amount
  // that is not zero; empty for the choices of a column.
  std::string sample;

  bool operator==(const Alternative&) const = default;
};

struct Proposal {
  ImportMapping mapping;
  // The other plausible readings, each changing one choice of `mapping`.
  std::vector<Alternative> alternatives;
  // The first line reads as a movement: the file names no column.
  bool firstLineIsData = false;

  bool operator==(const Proposal&) const = default;
};

// Two-digit years and the plausible range of dates are read against `today`.
// A header row that reads as a movement is taken as a data row.
Proposal propose(const CSVDocument& document, const CalendarDate& today);

// The sign question of a mapping the user made: amounts of its amount column
// that carry no sign, with nothing that says which way they go (a column
// saying so, a running balance), read as written or, the other reading, as
// money out; none where the signs are settled.
std::optional<Alternative> signQuestion(const CSVDocument& document, const ImportMapping& mapping);

// `current` with what `choice` decides (the date order; the debit and credit
// columns; the sign of charges; the date column and its pending blanks; the
// amount column; the reading of rows with both filled) taken from `reading`.
ImportMapping withReading(const ImportMapping& current, const ImportMapping& reading,
                          Choice choice);
// Whether `current` decides what `choice` decides as `reading` does.
bool readsAs(const ImportMapping& current, const ImportMapping& reading, Choice choice);

}  // namespace coffer::CSVMapping
