// A chosen statement file as read: its kind decided from its text (an OFX or
// QFX statement, a QIF or Norma 43 statement, else CSV), the reader's result,
// and the first mapping the file is planned with. The user's later changes
// to the mapping replan the file in memory; it is never read again.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/support/uuid.h"
#include "services/importexport/csv_document.h"
#include "services/importexport/csv_mapping.h"
#include "services/importexport/import_records.h"
#include "services/importexport/statement_file.h"

namespace coffer {

struct ImportSource {
  std::variant<CSVDocument, StatementFile> kind;
  ImportMapping mapping;
  // The mapping the file was first read with.
  ImportMapping firstMapping;
  // Where the file reads plausibly two ways: each other reading of the
  // first mapping, one choice apiece (CSVMapping::Proposal's alternatives;
  // for a QIF statement, the date order when both orders read every date).
  std::vector<CSVMapping::Alternative> doubts;
  // A CSV file whose first line is a movement, not the names of its columns.
  bool firstLineIsData = false;

  // The whole text of a file. Throws the chosen reader's ImportError
  // unchanged; no other reader is tried. A CSV file has no record limit.
  static ImportSource read(std::string_view text, const CalendarDate& today);

  const CSVDocument* csv() const { return std::get_if<CSVDocument>(&kind); }
  const StatementFile* statement() const { return std::get_if<StatementFile>(&kind); }

  // The entries of a statement, the data lines of a CSV file.
  std::int64_t recordCount() const;
  // A statement whose reader settled on no date order.
  bool isDateFormatAmbiguous() const;

  // The candidates and failures of the file under `mapping` for one account.
  ImportPlan plan(const Uuid& accountID, const CurrencyCode& currency,
                  const std::vector<ImportFingerprint>& existing, const CalendarDate& today) const;
  // The same under another mapping.
  ImportPlan plan(const ImportMapping& mapping, const Uuid& accountID, const CurrencyCode& currency,
                  const std::vector<ImportFingerprint>& existing, const CalendarDate& today) const;

  bool operator==(const ImportSource&) const = default;
};

// The statement reader a text is for; none for CSV. The first that applies:
// "<OFX" anywhere in the text, ignoring letter case, is OFX; else "!Type:"
// anywhere, ignoring letter case, is QIF; else a Norma 43 header line.
std::optional<StatementFormat> statementFormatOf(std::string_view text);

}  // namespace coffer
