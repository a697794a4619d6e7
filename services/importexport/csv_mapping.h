// The first column mapping of a CSV statement, chosen from its header names
// and its values together: which column holds the booked date and in which
// order, the amount as one signed column or as a debit and credit pair, the
// sign of a card export's charges, the payee, the memo and a status column
// that marks pending rows. Where the file reads plausibly in two ways the
// proposal keeps the other reading for the preview to offer.
#pragma once

#include <vector>

#include "core/dates/calendar_date.h"
#include "services/importexport/csv_document.h"
#include "services/importexport/import_records.h"

namespace coffer::CSVMapping {

// What a second plausible reading of the file reads otherwise.
enum class Choice {
  // Both day-first and month-first read every date, to different dates.
  dateOrder,
  // Two unnamed twin amount columns: which of them is the debit.
  debitCreditOrder,
  // A card export whose amounts are mostly positive: charges written
  // positive or as money in.
  chargeSign,
  // Two date columns: the booked one chosen over the other.
  dateColumn,
};

struct Alternative {
  Choice choice = Choice::dateOrder;
  // The whole mapping under the other reading.
  ImportMapping mapping;

  bool operator==(const Alternative&) const = default;
};

struct Proposal {
  ImportMapping mapping;
  // The other plausible readings, each changing one choice of `mapping`.
  std::vector<Alternative> alternatives;

  bool operator==(const Proposal&) const = default;
};

// Two-digit years and the plausible range of dates are read against `today`.
// A header row that reads as a movement is taken as a data row.
Proposal propose(const CSVDocument& document, const CalendarDate& today);

}  // namespace coffer::CSVMapping
