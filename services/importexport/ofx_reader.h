// OFX and QFX bank statements, in the older SGML form (value tags never
// closed, a value runs to the next tag) and in the XML form. No document
// tree: every transaction aggregate is cut out and its tags read as a flat
// list of names and values. Dates and amounts stay text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/money/currency_code.h"
#include "services/importexport/statement_file.h"

namespace coffer::OFXParser {

inline constexpr std::int64_t maxRecords = 20000;

// Each entry carries the account of its bank, card or investment statement:
// its ACCTID, with its ACCTTYPE and then its BANKID (or BROKERID) where
// another statement of the file has the same ACCTID. The cash lines of an
// investment statement read as bank lines; its trades and income (one
// INVTRAN each) are left out and counted. Throws ImportError NotAStatement (no "<OFX" in any letter
// case), EmptyFile (no complete transaction), InvestmentsOnly (nothing but
// investment transactions) or TooManyRecords (more than maxRecords
// transactions, carrying their number).
StatementFile parse(std::string_view text);

// Internal steps, exposed for their tests.

struct Block {
  std::string_view text;  // between <STMTTRN> and the next </STMTTRN>
  std::int64_t line = 0;  // 1-based line of the opening tag
};

// Every complete transaction; an unclosed last one is dropped.
std::vector<Block> blocks(std::string_view text);
// Upper-cased tag name to its decoded, trimmed, non-empty value; the first
// occurrence of a name wins; closing tags and processing instructions skipped.
std::unordered_map<std::string, std::string> tags(std::string_view block);
std::string decodeEntities(std::string_view text);
// "20240105120000[-5:EST]" becomes "2024-01-05"; anything else is unchanged.
std::string isoDate(std::string_view text);
StatementEntry entry(const std::unordered_map<std::string, std::string>& tags, std::int64_t line);
// The first CURDEF value when it is three ASCII letters, upper-cased.
std::optional<CurrencyCode> currency(std::string_view text);
// The BALAMT of the first LEDGERBAL, as written; absent without one.
std::optional<std::string> ledgerBalance(std::string_view text);

}  // namespace coffer::OFXParser
