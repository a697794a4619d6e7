// Writes a Spreadsheet as an XLSX workbook (SpreadsheetML parts packed in a
// stored ZIP archive). Nothing is kept between calls but the fixed styles
// part, built once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "services/importexport/spreadsheet.h"

namespace coffer {

struct SpreadsheetWriter {
  // The bytes of the XLSX file. Throws ZipArchiveError only for a workbook
  // beyond the limits of the archive format (4 GiB, 65535 parts).
  static std::string data(const Spreadsheet& spreadsheet);

  // v with `scale` decimals, trailing zeros removed: 123456 at scale 2 is
  // "1234.56", 1200 is "12", -5 is "-0.05". A scale of 0 or less writes v.
  static std::string decimalText(std::int64_t v, std::int64_t scale);

  // Text for an XML attribute or element: the four entities for " & < >;
  // tab, line feed and carriage return kept; other control characters and the
  // non-characters U+FFFE and U+FFFF, which XML cannot hold, dropped.
  static std::string xmlEscaped(std::string_view text);

  // What xmlEscaped drops is dropped; each of : \ / ? * [ ] becomes a space,
  // runs of spaces become one, spaces at the ends go, and the name is cut to
  // 31 characters (whole characters, at most 31 UTF-16 units, the limit
  // spreadsheet programs keep).
  static std::string cleanSheetName(std::string_view name);

  // The name written for the sheet at `position` (from 1): cleaned, "Sheet k"
  // when nothing is left, and made unique ignoring letter case against
  // `taken` (the case-folded names given so far, to which it is added) by a
  // number: the first 28 characters, a space and k; while that is taken,
  // k + 1, k + 2 and so on, the name cut further when the number needs it.
  static std::string sheetName(std::string_view name, std::size_t position,
                               std::unordered_set<std::string>& taken);
};

}  // namespace coffer
