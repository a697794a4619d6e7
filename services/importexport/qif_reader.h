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

// The most entries one QIF file gives; more are refused.
inline constexpr std::int64_t maxRecords = 50000;

// Entries carry the name of the account block before their section. Records
// of investment sections are counted, not read; a line of carets closes a
// record. Throws ImportError NotAStatement (no "!type:" in any letter case),
// TooManyRecords (at the entry past maxRecords, carrying
// their number and maxRecords), InvestmentsOnly
// (investment records and no entry) or EmptyFile (no entry). A record left open at the next header
// is lost; one left open at the end of the text still counts.
StatementFile parse(std::string_view text);

}  // namespace coffer::QIFParser
