/*
 * Reads a QIF statement in one pass over its lines and returns the entries of its ordinary
 * sections. Lines that start with "!" switch between three modes, of which at most one is on: an
 * account block, an investment section and an ordinary section; lines outside them are passed
 * over. Fields gather in one Record until a caret line or the end of the text makes it an entry,
 * tagged with the account named last before it. Dates and amounts stay text; a likely date format
 * is worked out at the end from all entries.
 */
#include "services/importexport/qif_reader.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/support/blank_text.h"
#include "core/support/unicode_text.h"
#include "services/importexport/statement_text.h"

namespace coffer::QIFParser {

namespace {

// Must stay in lower case: the word after "!Type:" is lowered before it is compared, so "!Type:Oth
// A" finds "oth a".
constexpr std::array<std::string_view, 5> kSectionWords = {"bank", "ccard", "cash", "oth a",
                                                           "oth l"};

std::string lowerCased(std::string_view text) {
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string result(text);
    for (char& c : result) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
  }
  return text::caseFolded(text);
}

// `value` without white space, each "'" made "/" (1/ 5'24 reads 1/5/24).
std::string dateText(std::string_view value) {
  std::string result;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(value.data());
  const std::int64_t length = static_cast<std::int64_t>(value.size());
  std::int64_t pos = 0;
  while (pos < length) {
    std::int64_t start = pos;
    UChar32 c;
    U8_NEXT(bytes, pos, length, c);
    if (c >= 0 && u_isUWhiteSpace(c)) continue;
    if (c == '\'') {
      result += '/';
    } else {
      result.append(
          value.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(pos - start)));
    }
  }
  return result;
}

struct Record {
  std::optional<std::int64_t> line;
  std::optional<std::string> date;
  std::optional<std::string> amount;
  std::optional<std::string> payee;
  std::optional<std::string> memo;
};

std::optional<std::string> unlessBlank(std::string_view value) {
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

}  // namespace

StatementFile parse(std::string_view text) {
  text = statementtext::withoutByteOrderMark(text);
  if (lowerCased(text).find("!type:") == std::string::npos) {
    throw ImportError(ImportError::NotAStatement{});
  }
  StatementFile file;
  file.format = StatementFormat::qif;
  Record record;
  bool inSection = false;
  // An investment section's records are counted, not read.
  bool inInvestments = false;
  bool investmentRecordOpen = false;
  // An account block: its N line names the account of the sections after it.
  bool inAccount = false;
  std::optional<std::string> accountName, account;
  auto close = [&] {
    // A memo alone makes no entry. A second caret line finds an empty record, without a line
    // number, and adds nothing.
    if (record.line && (record.date || record.amount || record.payee)) {
      file.entries.push_back({*record.line, record.date.value_or(""), record.amount.value_or(""),
                              record.payee, record.memo, std::nullopt, account});
      if (static_cast<std::int64_t>(file.entries.size()) > maxRecords) {
        throw ImportError(ImportError::TooManyRecords{
            static_cast<std::int64_t>(file.entries.size()), maxRecords});
      }
    }
    record = Record{};
  };

  std::int64_t number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    std::string_view line = text::trimmed(text.substr(start, end - start));
    start = end + 1;
    // Must come before the caret test, which an empty line would also pass.
    if (line.empty()) continue;
    // Some writers close a record with more than one caret.
    const bool closing = line.find_first_not_of('^') == std::string_view::npos;
    if (line.front() == '!') {
      if (investmentRecordOpen) ++file.investmentRecords;
      // Each "!" line ends the section before it, even one not recognised: after "!Type:Cat" no
      // flag is set and the lines up to the next "!" are ignored. An ordinary record still open is
      // discarded below, not entered.
      inSection = inInvestments = inAccount = false;
      auto colon = line.find(':');
      const auto head = lowerCased(text::trimmedBlanks(line.substr(0, colon)));
      if (head == "!account") {
        inAccount = true;
        accountName.reset();
      } else if (colon != std::string_view::npos && head == "!type") {
        auto word = lowerCased(text::trimmedBlanks(line.substr(colon + 1)));
        inSection =
            std::find(kSectionWords.begin(), kSectionWords.end(), word) != kSectionWords.end();
        inInvestments = word == "invst";
      }
      record = Record{};
      investmentRecordOpen = false;
      continue;
    }
    if (inAccount) {
      if (closing) {
        // The name takes effect at the caret and then stays for the sections that follow, until
        // another account block closes.
        account = accountName;
        accountName.reset();
      } else if (line.front() == 'N') {
        accountName = unlessBlank(text::trimmedBlanks(line.substr(1)));
      }
      continue;
    }
    if (inInvestments) {
      // Only a caret that ends at least one line counts, so repeated carets do not add records.
      if (closing && investmentRecordOpen) ++file.investmentRecords;
      investmentRecordOpen = !closing;
      continue;
    }
    if (!inSection) continue;
    if (closing) {
      close();
      continue;
    }
    if (!record.line) record.line = number;
    // The field letter is a character of its own, not one a mark joins.
    std::size_t letterLength = statementtext::codePointLength(line, 0);
    if (letterLength != 1 || statementtext::joinsPrevious(line, 1)) continue;
    std::string_view value = text::trimmedBlanks(line.substr(1));
    switch (line.front()) {
      case 'D':
        record.date = dateText(value);
        break;
      case 'T':
      case 'U':
        // T and U can both stand in one record; the first one counts, whereas a repeated D, P or M
        // overwrites.
        if (!record.amount) record.amount = std::string(value);
        break;
      case 'P':
        record.payee = unlessBlank(value);
        break;
      case 'M':
        record.memo = unlessBlank(value);
        break;
      default:
        break;
    }
  }
  // Enters a last record that has no caret after it.
  close();
  if (investmentRecordOpen) ++file.investmentRecords;
  // Tested before the plain empty case, so a file with investments only gets its own error and
  // count. With at least one entry neither error is raised, and the count is returned in the file.
  if (file.entries.empty() && file.investmentRecords > 0) {
    throw ImportError(ImportError::InvestmentsOnly{file.investmentRecords});
  }
  if (file.entries.empty()) throw ImportError(ImportError::EmptyFile{});
  std::vector<std::string> dates;
  dates.reserve(file.entries.size());
  for (const auto& entry : file.entries) dates.push_back(entry.rawDate);
  file.suggestedDateFormat = DateFormatDetector::detect(dates);
  return file;
}

}  // namespace coffer::QIFParser
