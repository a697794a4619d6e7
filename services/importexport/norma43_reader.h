// Norma 43 statements: fixed-width text of Spanish banks, one record per
// line, its kind in the first two characters. Account headers ("11") give
// the currency, movements ("22") the date and signed amount, and their
// complementary concepts ("23") the payee and memo; any other record ends
// the movement in progress. Dates and amounts stay text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/money/currency_code.h"
#include "services/importexport/statement_file.h"

namespace coffer::Norma43Parser {

inline constexpr std::int64_t maxRecords = 20000;

// ISO 4217 numeric keys of the account header to their currencies.
const std::map<std::string, CurrencyCode, std::less<>>& currencies();

// The first non-blank line is an account header: "11" and at least 32
// leading digits.
bool recognizes(std::string_view text);

// Each entry carries the account key (bank, branch and account number) of
// the account header before it. Throws ImportError NotAStatement (not recognised), TooManyRecords
// (at the 20,001st movement, carrying 20,001) or EmptyFile (no movement).
StatementFile parse(std::string_view text);

// Internal steps, exposed for their tests.

// The non-blank lines with their 1-based numbers among all lines.
std::vector<std::pair<std::int64_t, std::string_view>> lines(std::string_view text);
StatementEntry entry(std::int64_t line, std::string_view record,
                     const std::vector<std::string>& concepts);
// Characters `first` to `last` (1-based, both included), cut at the line's end.
std::string field(std::string_view line, std::size_t first, std::size_t last);
// YYMMDD to "20YY-MM-DD"; anything else unchanged.
std::string isoDate(std::string_view text);
// Key "1" (debit) or "2" (credit) and 14 digits with two decimals to a signed
// decimal text. Anything else gives the key and the digits joined by "/",
// which no amount reader accepts, so the movement is reported unreadable
// rather than read as a wrong amount; nothing at all gives the empty text.
std::string signedAmount(std::string_view key, std::string_view amount);

}  // namespace coffer::Norma43Parser
