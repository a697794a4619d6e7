/*
 * Turns statement text into a header, rows and a delimiter, scanning bytes while asking
 * statementtext whether a mark stands as a character of its own. read strips the byte order mark
 * and turns away blank, PDF and NUL-bearing text before anything is split. It then settles the
 * delimiter, has records cut the text, and takes the first record that is not blank as the header.
 * Nothing is kept between calls.
 */
#include "services/importexport/csv_document.h"

#include <array>

#include "core/support/blank_text.h"
#include "core/support/unicode_text.h"
#include "services/importexport/statement_text.h"

namespace coffer {

namespace {

constexpr std::size_t kNulWindow = 4096;

// The delimiter comes as a code point while the text is bytes, so it is encoded before the scan:
// U+00A7 gives 0xC2 0xA7. Even zero yields one byte, which isAt needs for mark.front().
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The bound check lets records look one past a quote that ends the text.
bool isQuoteAt(std::string_view text, std::size_t pos) {
  return pos < text.size() && text[pos] == '"' && statementtext::isWholeCharacter(text, pos, 1);
}

// pos must lie inside text, as it is not checked here.
bool isAt(std::string_view text, std::size_t pos, std::string_view mark) {
  return text[pos] == mark.front() && text.compare(pos, mark.size(), mark) == 0 &&
         statementtext::isWholeCharacter(text, pos, mark.size());
}

}  // namespace

namespace CSVParser {

char32_t guessDelimiter(std::string_view text) {
  std::string_view line = text;
  for (auto candidate : statementtext::lines(text)) {
    if (!text::trimmedBlanks(candidate).empty()) {
      line = candidate;
      break;
    }
  }
  constexpr std::array<char, 4> candidates = {',', ';', '\t', '|'};
  std::array<std::size_t, 4> counts{};
  bool inQuotes = false;
  for (std::size_t pos = 0; pos < line.size(); ++pos) {
    if (isQuoteAt(line, pos)) {
      // A doubled quote flips the state twice and so changes nothing for what follows it.
      inQuotes = !inQuotes;
      continue;
    }
    if (inQuotes) continue;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (line[pos] == candidates[i] && statementtext::isWholeCharacter(line, pos, 1)) ++counts[i];
    }
  }
  char32_t best = U',';
  std::size_t bestCount = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // For a;b;"c,d" the counts are no comma and two semicolons, the quoted comma being skipped, so
    // the semicolon wins.
    if (counts[i] > bestCount) {
      best = static_cast<char32_t>(candidates[i]);
      bestCount = counts[i];
    }
  }
  return best;
}

std::vector<std::vector<std::string>> records(std::string_view text, char32_t delimiter) {
  const std::string mark = utf8(delimiter);
  std::vector<std::vector<std::string>> result;
  std::vector<std::string> record;
  std::string field;
  bool inQuotes = false;
  std::size_t pos = 0;
  // Quotes, delimiters and line breaks never begin inside a UTF-8 sequence,
  // so walking bytes and appending them one by one keeps every sequence whole.
  while (pos < text.size()) {
    if (inQuotes) {
      if (isQuoteAt(text, pos)) {
        // Two quotes in a row inside quotes stand for one, so "a""b" reads as a"b. A lone one
        // closes the quoted part, but the field goes on until a delimiter or a line break.
        if (isQuoteAt(text, pos + 1)) {
          field += '"';
          pos += 2;
        } else {
          inQuotes = false;
          ++pos;
        }
      } else {
        field += text[pos++];
      }
      continue;
    }
    if (isQuoteAt(text, pos)) {
      inQuotes = true;
      ++pos;
    } else if (isAt(text, pos, mark)) {
      record.push_back(std::move(field));
      // A moved-from string has no promised value, so it is cleared before the next field is
      // appended to it.
      field.clear();
      pos += mark.size();
    } else if (std::size_t length = statementtext::lineBreakLength(text, pos)) {
      record.push_back(std::move(field));
      field.clear();
      result.push_back(std::move(record));
      record.clear();
      pos += length;
    } else {
      field += text[pos++];
    }
  }
  // Text that ends in a line break leaves both empty and adds no record, while "a," still holds
  // its first cell here and gains an empty second one.
  if (!field.empty() || !record.empty()) {
    record.push_back(std::move(field));
    result.push_back(std::move(record));
  }
  return result;
}

}  // namespace CSVParser

CSVDocument CSVDocument::read(std::string_view text, std::optional<char32_t> delimiter) {
  text = statementtext::withoutByteOrderMark(text);
  if (text::trimmed(text).empty()) throw ImportError(ImportError::EmptyFile{});
  if (text.starts_with("%PDF")) throw ImportError(ImportError::NotAStatement{});
  // A NUL is a character of its own; it lies among the first 4096 characters
  // when fewer than 4096 characters come before it.
  if (auto nul = text.find('\0'); nul != std::string_view::npos) {
    if (nul < kNulWindow || text::characterCount(text.substr(0, nul)) < kNulWindow) {
      throw ImportError(ImportError::NotAStatement{});
    }
  }
  CSVDocument document;
  document.delimiter = delimiter.value_or(CSVParser::guessDelimiter(text));
  auto records = CSVParser::records(text, document.delimiter);
  // Blank lines before the header are no header.
  auto isBlank = [](const std::vector<std::string>& record) {
    // A line of delimiters alone, such as ",,", has three cells and is not blank.
    return record.size() == 1 && text::trimmedBlanks(record.front()).empty();
  };
  std::size_t first = 0;
  while (first < records.size() && isBlank(records[first])) ++first;
  // Text that is just a pair of quotes passes the blank check above but yields no record, and ends
  // here. This also keeps the subtraction in the reserve below from wrapping.
  if (first == records.size()) throw ImportError(ImportError::EmptyFile{});
  for (const auto& cell : records[first]) {
    document.headers.emplace_back(text::trimmedBlanks(cell));
  }
  document.rows.reserve(records.size() - first - 1);
  for (std::size_t i = first + 1; i < records.size(); ++i) {
    auto& row = records[i];
    if (isBlank(row)) continue;
    if (row.size() < document.headers.size()) row.resize(document.headers.size());
    document.rows.push_back(std::move(row));
  }
  return document;
}

}  // namespace coffer
