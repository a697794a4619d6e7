#include "services/importexport/import_source.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "services/importexport/csv_importer.h"
#include "services/importexport/csv_mapping.h"
#include "services/importexport/norma43_reader.h"
#include "services/importexport/ofx_reader.h"
#include "services/importexport/qif_reader.h"
#include "services/importexport/statement_text.h"

namespace coffer {

namespace {

char lowered(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool startsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return lowered(a) == lowered(b); });
}

std::size_t findFolded(std::string_view text, std::string_view needle) {
  const auto at = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                              [](char a, char b) { return lowered(a) == lowered(b); });
  return at == text.end() ? std::string_view::npos : static_cast<std::size_t>(at - text.begin());
}

std::string_view trimmed(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// An SGML header line of an OFX file: "OFXHEADER:100", "ENCODING:USASCII".
bool isHeaderLine(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  return std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// Processing instructions and comments, and nothing else but blanks.
bool isOnlyMarkup(std::string_view text) {
  for (text = trimmed(text); !text.empty(); text = trimmed(text)) {
    std::string_view close;
    if (text.starts_with("<?"))
      close = "?>";
    else if (text.starts_with("<!--"))
      close = "-->";
    else
      return false;
    const std::size_t end = text.find(close);
    if (end == std::string_view::npos) return false;
    text.remove_prefix(end + close.size());
  }
  return true;
}

bool looksLikeOFX(std::string_view text) {
  const std::size_t tag = findFolded(text, "<OFX");
  if (tag == std::string_view::npos) return false;
  const std::string_view before = text.substr(0, tag);
  for (std::string_view line : statementtext::lines(before)) {
    line = trimmed(line);
    if (line.empty() || isHeaderLine(line) || isOnlyMarkup(line)) continue;
    return false;
  }
  return true;
}

bool looksLikeQIF(std::string_view text) {
  bool first = true;
  for (std::string_view line : statementtext::lines(text)) {
    line = trimmed(line);
    if (line.empty()) continue;
    if (first && !line.starts_with('!')) return false;
    first = false;
    if (startsWithFolded(line, "!Type:")) return true;
  }
  return false;
}

ImportMapping statementMapping(const StatementFile& file) {
  ImportMapping mapping;
  mapping.dateFormat = file.suggestedDateFormat.value_or(DateFormatHint::dayFirst);
  return mapping;
}

}  // namespace

std::optional<StatementFormat> statementFormatOf(std::string_view text) {
  text = statementtext::withoutByteOrderMark(text);
  if (looksLikeOFX(text)) return StatementFormat::ofx;
  if (looksLikeQIF(text)) return StatementFormat::qif;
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
    return ImportSource{.kind = std::move(file), .mapping = mapping};
  }
  CSVDocument document = CSVDocument::read(text);
  const auto rows = static_cast<std::int64_t>(document.rows.size());
  if (rows > maxCSVRows)
    throw ImportError(ImportError::TooManyRecords{.count = rows, .limit = maxCSVRows});
  ImportMapping mapping = CSVMapping::propose(document, today).mapping;
  return ImportSource{.kind = std::move(document), .mapping = mapping};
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
  if (const CSVDocument* document = csv())
    return CSVImporter::plan(*document, mapping, accountID, currency, existing, today);
  const StatementFile& file = *statement();
  std::optional<std::string> fileAccount;
  if (const std::vector<std::string> accounts = file.accounts(); !accounts.empty())
    fileAccount = accounts.front();
  return StatementImporter::plan(file, mapping.dateFormat, accountID, currency, existing, today,
                                 fileAccount);
}

}  // namespace coffer
