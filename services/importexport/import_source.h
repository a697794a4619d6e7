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
#include "services/importexport/import_records.h"
#include "services/importexport/statement_file.h"

namespace coffer {

struct ImportSource {
  // The most data lines of a CSV file one import takes.
  static constexpr std::int64_t maxCSVRows = 20000;

  std::variant<CSVDocument, StatementFile> kind;
  ImportMapping mapping;

  // The whole text of a file. Throws the chosen reader's ImportError
  // unchanged (TooManyRecords for a CSV file of more than maxCSVRows data
  // lines too); no other reader is tried.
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

  bool operator==(const ImportSource&) const = default;
};

// The statement reader a text is for; none for CSV. OFX needs its "<OFX" tag
// after nothing but header lines, processing instructions and comments; QIF
// a first line that is a "!" header with a "!Type:" header among the lines.
// So a CSV file whose cells quote either tag stays CSV.
std::optional<StatementFormat> statementFormatOf(std::string_view text);

}  // namespace coffer
