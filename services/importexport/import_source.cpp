#include "services/importexport/import_source.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/dates/date_format.h"
#include "core/support/unicode_text.h"
#include "services/importexport/csv_importer.h"
#include "services/importexport/csv_mapping.h"
#include "services/importexport/norma43_reader.h"
#include "services/importexport/ofx_reader.h"
#include "services/importexport/qif_reader.h"
#include "services/importexport/statement_text.h"

namespace coffer {

namespace {

char lowered(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool containsFolded(std::string_view text, std::string_view needle) {
  return std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                     [](char a, char b) { return lowered(a) == lowered(b); }) != text.end();
}

ImportMapping statementMapping(const StatementFile& file) {
  ImportMapping mapping;
  mapping.dateFormat = file.suggestedDateFormat.value_or(DateFormatHint::dayFirst);
  return mapping;
}

// A statement whose every date reads day first and month first, to days
// that differ somewhere: read day first, month first the other reading.
std::vector<CSVMapping::Alternative> statementDoubts(const StatementFile& file,
                                                     const ImportMapping& mapping,
                                                     const CalendarDate& today) {
  if (file.suggestedDateFormat) return {};
  ImportMapping other = mapping;
  other.dateFormat = DateFormatHint::monthFirst;
  std::string sample;
  bool read = false;
  for (const StatementEntry& entry : file.entries) {
    const std::string_view written = text::trimmed(entry.rawDate);
    if (written.empty()) continue;
    const auto dayFirst = DateFormatDetector::parseExportDate(written, mapping.dateFormat, today);
    const auto monthFirst = DateFormatDetector::parseExportDate(written, other.dateFormat, today);
    if (!dayFirst || !monthFirst) return {};
    read = true;
    if (sample.empty() && *dayFirst != *monthFirst) sample = std::string(written);
  }
  if (!read || sample.empty()) return {};
  return {{CSVMapping::Choice::dateOrder, other, sample}};
}

// A statement whose every entry of a kind that says which way it goes
// carries the other sign (debits written positive, credits negative), two
// or more: read as written, the signs turned the other reading.
std::optional<CSVMapping::Alternative> signDoubt(const StatementFile& file,
                                                 const ImportMapping& mapping) {
  std::size_t against = 0;
  std::string sample;
  for (const StatementEntry& entry : file.entries) {
    const std::optional<bool> out =
        entry.kind ? StatementImporter::kindSaysOut(*entry.kind) : std::nullopt;
    const std::string_view amount = text::trimmed(entry.rawAmount);
    if (!out || amount.empty()) continue;
    const auto read = CSVImporter::parseAmount(amount, CurrencyCode::eur(), std::nullopt);
    const auto* money = std::get_if<Money>(&read);
    if (!money || money->minorUnits == 0) continue;
    if ((money->minorUnits < 0) == *out) return std::nullopt;
    if (sample.empty()) sample = std::string(amount);
    ++against;
  }
  if (against < 2) return std::nullopt;
  ImportMapping turned = mapping;
  turned.chargesPositive = true;
  return CSVMapping::Alternative{CSVMapping::Choice::chargeSign, turned, sample};
}

}  // namespace

std::optional<StatementFormat> statementFormatOf(std::string_view text) {
  text = statementtext::withoutByteOrderMark(text);
  if (containsFolded(text, "<OFX")) return StatementFormat::ofx;
  if (containsFolded(text, "!Type:")) return StatementFormat::qif;
  if (Norma43Parser::recognizes(text)) return StatementFormat::norma43;
  return std::nullopt;
}

ImportSource ImportSource::read(std::string_view text, const CalendarDate& today) {
  const std::optional<StatementFormat> format = statementFormatOf(text);
  if (format) {
    StatementFile file;
    switch (*format) {
      case StatementFormat::ofx:
        file = OFXParser::parse(text);
        break;
      case StatementFormat::qif:
        file = QIFParser::parse(text);
        break;
      case StatementFormat::norma43:
        file = Norma43Parser::parse(text);
        break;
    }
    ImportMapping mapping = statementMapping(file);
    std::vector<CSVMapping::Alternative> doubts = statementDoubts(file, mapping, today);
    if (auto sign = signDoubt(file, mapping)) doubts.push_back(std::move(*sign));
    return ImportSource{
        .kind = std::move(file), .mapping = mapping, .firstMapping = mapping, .doubts = doubts};
  }
  CSVDocument document = CSVDocument::read(text);
  CSVMapping::Proposal proposal = CSVMapping::propose(document, today);
  return ImportSource{.kind = std::move(document),
                      .mapping = proposal.mapping,
                      .firstMapping = proposal.mapping,
                      .doubts = std::move(proposal.alternatives),
                      .firstLineIsData = proposal.firstLineIsData};
}

std::int64_t ImportSource::recordCount() const {
  if (const CSVDocument* document = csv()) return static_cast<std::int64_t>(document->rows.size());
  return static_cast<std::int64_t>(statement()->entries.size());
}

bool ImportSource::isDateFormatAmbiguous() const {
  const StatementFile* file = statement();
  return file && !file->suggestedDateFormat;
}

ImportPlan ImportSource::plan(const Uuid& accountID, const CurrencyCode& currency,
                              const std::vector<ImportFingerprint>& existing,
                              const CalendarDate& today) const {
  return plan(mapping, accountID, currency, existing, today);
}

ImportPlan ImportSource::plan(const ImportMapping& mapping, const Uuid& accountID,
                              const CurrencyCode& currency,
                              const std::vector<ImportFingerprint>& existing,
                              const CalendarDate& today) const {
  if (const CSVDocument* document = csv())
    return CSVImporter::plan(*document, mapping, accountID, currency, existing, today);
  const StatementFile& file = *statement();
  std::optional<std::string> fileAccount;
  if (const std::vector<std::string> accounts = file.accounts(); !accounts.empty())
    fileAccount = accounts.front();
  return StatementImporter::plan(file, mapping.dateFormat, accountID, currency, existing, today,
                                 fileAccount, mapping.chargesPositive);
}

}  // namespace coffer
