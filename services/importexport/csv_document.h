// Comma-separated text (or semicolon, tab or bar) as a header row, data rows
// and the delimiter: the one CSV reader of the system.
//
// Text is taken as user-perceived characters: a carriage return followed by a
// line feed is one line end, and a quote or delimiter that a combining mark
// follows is an ordinary character. Cells stay as written; only the header
// cells are trimmed of blanks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/importexport/import_records.h"

namespace coffer {

struct CSVDocument {
  // The first non-blank record's cells, blanks and tabs trimmed (breaks
  // inside stay).
  std::vector<std::string> headers;
  // The later records but blank lines, padded with empty cells to at least
  // the number of headers; longer rows stay as they are.
  std::vector<std::vector<std::string>> rows;
  char32_t delimiter = U',';

  // Throws ImportError EmptyFile (blank text, no record) or NotAStatement (a
  // PDF, a NUL among the first 4096 characters). The delimiter is guessed
  // when absent.
  static CSVDocument read(std::string_view text, std::optional<char32_t> delimiter = std::nullopt);

  bool operator==(const CSVDocument&) const = default;
};

namespace CSVParser {

// The candidate (',', ';', TAB, '|', ties to the earlier) found most often
// outside quotes in the first line that is not blank; ',' when none is found.
char32_t guessDelimiter(std::string_view text);

// The records of `text` in one pass; malformed quoting never fails.
std::vector<std::vector<std::string>> records(std::string_view text, char32_t delimiter);

}  // namespace CSVParser

}  // namespace coffer
