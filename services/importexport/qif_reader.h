// Quicken Interchange Format files: the bank-like account sections and the
// date, amount, payee and memo fields of their records. Other sections
// (investments, categories, classes, memorised transactions) and other
// fields (splits, numbers, cleared marks, addresses, categories) are skipped.
// Dates and amounts stay text.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/importexport/statement_file.h"

namespace coffer::QIFParser {

inline constexpr std::int64_t maxRecords = 20000;

// Entries carry the name of the account block before their section. Records
// of investment sections are counted, not read; a line of carets closes a
// record. Throws ImportError NotAStatement (no "!type:" in any letter case),
// TooManyRecords (at the 20,001st entry, carrying 20,001), InvestmentsOnly
// (investment records and no entry) or EmptyFile (no entry). A record left open at the next header
// is lost; one left open at the end of the text still counts.
StatementFile parse(std::string_view text);

}  // namespace coffer::QIFParser
