/*
 * Builds the XML parts of an XLSX workbook as strings and packs them into a ZIP archive.
 * SpreadsheetWriter::data first fixes the sheet names, then writes the worksheets, which fill a
 * shared string table as they go, and after that the part listing those strings. Cells refer to
 * strings and styles by index and the workbook refers to its sheets by relationship id, so the
 * functions that write a number and those that define it must agree. The public text helpers do
 * the number formatting, escaping and sheet naming for the parts.
 */
#include "services/importexport/spreadsheet_writer.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/support/overloaded.h"
#include "core/support/unicode_text.h"
#include "services/importexport/code_points_internal.h"
#include "services/importexport/zip_archive_writer.h"

namespace coffer {
namespace {

constexpr std::string_view kDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNamespace =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kOfficeRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Applied twice by cleanSheetName: as a count of whole characters and as a count of UTF-16 units.
constexpr std::size_t kSheetNameLimit = 31;
// 28 characters, a space and two digits make 30 + 1 = 31; a longer number takes its room from the
// stem.
constexpr std::size_t kClashStem = 28;

// Style indices of the fixed cellXfs table.
constexpr int kStyleMoney2 = 1;
constexpr int kStylePercent = 2;
constexpr int kStyleDate = 3;
// appendCell also writes this index as the literal s="4"; the two must change together.
constexpr int kStyleHeader = 4;
constexpr int kStyleMoney0 = 5;
constexpr int kStyleMoney3 = 6;

// Each distinct text once, in order of first use; `references` counts every use.
class SharedStringTable {
 public:
  // Gives the position that a cell stores in place of its text. Adding "a", "b", "a" returns 0, 1,
  // 0 and leaves two strings and three references.
  std::size_t index(const std::string& text) {
    ++references_;
    auto [it, inserted] = positions_.try_emplace(text, strings_.size());
    // Points at the key inside the map instead of holding a second copy. Rehashing an
    // unordered_map does not move its keys, but erasing one would leave a dangling pointer, and a
    // copied table would still point into the first one. Hand the table on by reference.
    if (inserted) strings_.push_back(&it->first);
    return it->second;
  }
  std::size_t references() const { return references_; }
  const std::vector<const std::string*>& strings() const { return strings_; }

 private:
  std::unordered_map<std::string, std::size_t> positions_;
  std::vector<const std::string*> strings_;  // keys of positions_, which stay put
  std::size_t references_ = 0;
};

// Code points above U+FFFF take a surrogate pair, so an emoji counts as 2.
std::size_t utf16Length(std::string_view s) {
  std::size_t units = 0;
  detail::forEachCodePoint(s, [&](char32_t p, std::string_view) { units += p > 0xFFFF ? 2 : 1; });
  return units;
}

// At most `characters` whole characters and at most `units` UTF-16 units.
std::string sheetPrefix(std::string_view s, std::size_t characters, std::size_t units) {
  std::string cut = text::characterPrefix(s, characters);
  // Drops one whole character at a time, so no character is split. Of 31 emoji of two units each,
  // 15 remain for a limit of 31 units, since 16 would need 32.
  while (!cut.empty() && utf16Length(cut) > units)
    cut = text::characterPrefix(cut, text::characterCount(cut) - 1);
  return cut;
}

// Column letters of a position from 1: A…Z, AA…AZ, BA…, ZZ, AAA.
std::string columnLetters(std::size_t position) {
  std::string letters;
  while (position > 0) {
    // There is no digit for zero, so the position is lowered by one before each step. 28 becomes
    // 27, giving B and leaving 1; that becomes 0, giving A; reversed, the letters are AB.
    --position;
    letters.push_back(static_cast<char>('A' + position % 26));
    position /= 26;
  }
  std::reverse(letters.begin(), letters.end());
  return letters;
}

// Picks how many decimals are shown. A scale other than 0 or 3 is shown with two; the stored value
// is still written at its full scale.
std::int64_t moneyStyle(std::int64_t scale) {
  if (scale == 0) return kStyleMoney0;
  if (scale == 3) return kStyleMoney3;
  return kStyleMoney2;
}

// An estimate in characters, from which worksheetXML sets the column width. Amounts, numbers,
// percentages and dates count as a fixed size, as their displayed form is not worked out here.
std::size_t widthMeasure(const Spreadsheet::Cell& cell) {
  using Cell = Spreadsheet::Cell;
  return std::visit(Overloaded{
                        [](const Cell::Text& c) { return text::characterCount(c.value); },
                        [](const Cell::Amount&) { return std::size_t{14}; },
                        [](const Cell::Number&) { return std::size_t{14}; },
                        [](const Cell::Percent&) { return std::size_t{8}; },
                        [](const Cell::Date&) { return std::size_t{11}; },
                        [](const Cell::Empty&) { return std::size_t{0}; },
                    },
                    cell.value);
}

// Appends one cell, or nothing at all for an empty one. The explicit reference, such as C5, keeps
// later cells in their columns when one is left out. Text is entered in the string table; other
// values are written in place.
void appendCell(std::string& out, const Spreadsheet::Cell& cell, const std::string& reference,
                bool headerRow, SharedStringTable& strings) {
  using Cell = Spreadsheet::Cell;
  // Leaves the <v> element open; the value follows, and the end of appendCell closes both
  // elements.
  auto open = [&](std::string_view extra) {
    out += "<c r=\"";
    out += reference;
    out += '"';
    out += extra;
    out += "><v>";
  };
  auto styled = [&](std::int64_t style) { open(" s=\"" + std::to_string(style) + "\""); };
  std::visit(Overloaded{
                 [&](const Cell::Text& c) {
                   // t="s" marks the value as an index into the shared strings. Only text takes
                   // the header style; an amount or date in the first row keeps its number format.
                   open(headerRow ? " t=\"s\" s=\"4\"" : " t=\"s\"");
                   out += std::to_string(strings.index(c.value));
                 },
                 [&](const Cell::Amount& c) {
                   const std::int64_t scale = c.value.currency.minorUnitScale();
                   styled(moneyStyle(scale));
                   out += SpreadsheetWriter::decimalText(c.value.minorUnits, scale);
                 },
                 [&](const Cell::Number& c) {
                   open("");
                   out += std::to_string(c.value);
                 },
                 [&](const Cell::Percent& c) {
                   styled(kStylePercent);
                   // Percent formats multiply by 100 for display, so the fraction is stored: 1250
                   // basis points are written as 0.125 and shown as 12.5%.
                   out += SpreadsheetWriter::decimalText(c.basisPoints, 4);
                 },
                 [&](const Cell::Date& c) {
                   styled(kStyleDate);
                   // Dates are serial day numbers. Counting from 30 December 1899 makes up for the
                   // 29 February 1900 that spreadsheet programs count although it did not exist: 1
                   // March 1900 is 61.
                   out += std::to_string(CalendarDate{1899, 12, 30}.days(c.value));
                 },
                 [&](const Cell::Empty&) {},
             },
             cell.value);
  // An empty cell opened no element, so it must not close one.
  if (!std::holds_alternative<Cell::Empty>(cell.value)) out += "</v></c>";
}

// The sheet views, columns and rows must come in this order, which the SpreadsheetML schema fixes.
// The table passed in gains the texts of this sheet, so the order in which sheets are written
// decides the string indices.
std::string worksheetXML(const Spreadsheet::Sheet& sheet, SharedStringTable& strings) {
  std::string out(kDeclaration);
  out += "<worksheet xmlns=\"";
  out += kMainNamespace;
  out += "\">";
  // The first row is frozen as a header only when there is a row below it to scroll.
  if (sheet.rows.size() >= 2) {
    out +=
        "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" "
        "activePane=\"bottomLeft\" state=\"frozen\"/></sheetView></sheetViews>";
  }

  std::vector<std::size_t> measures;
  for (const auto& row : sheet.rows) {
    // Rows may differ in length; the longest one sets the number of columns.
    if (row.size() > measures.size()) measures.resize(row.size(), 0);
    for (std::size_t i = 0; i < row.size(); ++i)
      measures[i] = std::max(measures[i], widthMeasure(row[i]));
  }
  if (!measures.empty()) {
    out += "<cols>";
    for (std::size_t i = 0; i < measures.size(); ++i) {
      // Two characters of padding, then a range of 10 to 60. A longest text of 3 gives 5 and so
      // 10, one of 20 gives 22, and one of 100 gives 102 and so 60.
      std::size_t width = measures[i] + 2;
      if (width < 11) width = 10;
      if (width >= 60) width = 60;
      const std::string column = std::to_string(i + 1);
      out += "<col min=\"" + column + "\" max=\"" + column + "\" width=\"" + std::to_string(width) +
             "\" customWidth=\"1\"/>";
    }
    out += "</cols>";
  }

  if (sheet.rows.empty()) {
    out += "<sheetData/>";
  } else {
    out += "<sheetData>";
    const bool hasHeader = sheet.rows.size() >= 2;
    // Column letters are worked out once and reused by later rows; the list grows when a longer
    // row comes.
    std::vector<std::string> columns;
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
      const auto& row = sheet.rows[r];
      const std::string number = std::to_string(r + 1);
      // An empty row is still written, with its number.
      if (row.empty()) {
        out += "<row r=\"" + number + "\"/>";
        continue;
      }
      out += "<row r=\"" + number + "\">";
      while (columns.size() < row.size()) columns.push_back(columnLetters(columns.size() + 1));
      for (std::size_t p = 0; p < row.size(); ++p)
        appendCell(out, row[p], columns[p] + number, hasHeader && r == 0, strings);
      out += "</row>";
    }
    out += "</sheetData>";
  }
  out += "</worksheet>";
  return out;
}

// Names the content type of each part. The paths must match the archive entries added in data,
// apart from the leading slash.
std::string contentTypesXML(std::size_t sheetCount) {
  std::string out(kDeclaration);
  out +=
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "<Override PartName=\"/xl/sharedStrings.xml\" "
      "ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
  for (std::size_t n = 1; n <= sheetCount; ++n) {
    out += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(n) +
           ".xml\" "
           "ContentType=\"application/"
           "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  }
  out += "</Types>";
  return out;
}

std::string rootRelationshipsXML() {
  std::string out(kDeclaration);
  out += "<Relationships xmlns=\"";
  out += kPackageRelationships;
  out += "\"><Relationship Id=\"rId1\" Type=\"";
  out += kOfficeRelationships;
  out += "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  return out;
}

// Sheet n gets the id rId n, which workbookRelationshipsXML must resolve to the file of the same
// sheet. The names come in already unique and within the length limit; here they are only escaped.
std::string workbookXML(const std::vector<std::string>& names) {
  std::string out(kDeclaration);
  out += "<workbook xmlns=\"";
  out += kMainNamespace;
  out += "\" xmlns:r=\"";
  out += kOfficeRelationships;
  out += "\"><sheets>";
  for (std::size_t n = 1; n <= names.size(); ++n) {
    const std::string number = std::to_string(n);
    out += "<sheet name=\"" + SpreadsheetWriter::xmlEscaped(names[n - 1]) + "\" sheetId=\"" +
           number + "\" r:id=\"rId" + number + "\"/>";
  }
  out += "</sheets></workbook>";
  return out;
}

// Targets are relative to the xl folder, where the workbook part lies.
std::string workbookRelationshipsXML(std::size_t sheetCount) {
  std::string out(kDeclaration);
  out += "<Relationships xmlns=\"";
  out += kPackageRelationships;
  out += "\">";
  auto relationship = [&](std::size_t id, std::string_view type, const std::string& target) {
    out += "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"";
    out += kOfficeRelationships;
    out += '/';
    out += type;
    out += "\" Target=\"" + target + "\"/>";
  };
  for (std::size_t n = 1; n <= sheetCount; ++n)
    relationship(n, "worksheet", "worksheets/sheet" + std::to_string(n) + ".xml");
  // The two ids after the last sheet, so they cannot clash with one: with 3 sheets, styles are
  // rId4 and shared strings rId5.
  relationship(sheetCount + 1, "styles", "styles.xml");
  relationship(sheetCount + 2, "sharedStrings", "sharedStrings.xml");
  out += "</Relationships>";
  return out;
}

// Call it once all worksheets are written, as later texts would be missing from the list and the
// counts. Strings are written in index order, since cells find them by position.
std::string sharedStringsXML(const SharedStringTable& strings) {
  std::string out(kDeclaration);
  out += "<sst xmlns=\"";
  out += kMainNamespace;
  out += "\" count=\"" + std::to_string(strings.references()) + "\" uniqueCount=\"" +
         std::to_string(strings.strings().size()) + "\">";
  for (const std::string* s : strings.strings()) {
    // Without xml:space="preserve", spaces at the ends of a text could be lost on reading.
    out += "<si><t xml:space=\"preserve\">";
    out += SpreadsheetWriter::xmlEscaped(*s);
    out += "</t></si>";
  }
  out += "</sst>";
  return out;
}

const std::string& stylesXML() {
  // Built on the first call and shared by later ones; the content depends on no workbook.
  static const std::string styles = [] {
    std::string out(kDeclaration);
    out += "<styleSheet xmlns=\"";
    out += kMainNamespace;
    out +=
        "\"><numFmts count=\"5\">"
        "<numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0.0%\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"yyyy-mm-dd\"/>"
        "<numFmt numFmtId=\"167\" formatCode=\"#,##0\"/>"
        "<numFmt numFmtId=\"168\" formatCode=\"#,##0.000\"/>"
        "</numFmts>"
        "<fonts count=\"2\">"
        "<font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "</fonts>"
        "<fills count=\"2\">"
        "<fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill>"
        "</fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "</cellStyleXfs>"
        "<cellXfs count=\"7\">";
    struct Format {
      int numFmtId, fontId;
    };
    // The position in this array is the style index, so the order must match the kStyle constants:
    // {0, 1} at 4 is the bold header, {168, 0} at 6 is money with three decimals. The ids from 164
    // up are the formats declared above. A new entry goes at the end and also raises the cellXfs
    // count.
    constexpr Format formats[] = {{0, 0}, {164, 0}, {165, 0}, {166, 0}, {0, 1}, {167, 0}, {168, 0}};
    for (std::size_t i = 0; i < std::size(formats); ++i) {
      const Format& f = formats[i];
      out += "<xf numFmtId=\"" + std::to_string(f.numFmtId) + "\" fontId=\"" +
             std::to_string(f.fontId) + "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"";
      if (f.numFmtId != 0) out += " applyNumberFormat=\"1\"";
      if (i == kStyleHeader) out += " applyFont=\"1\"";
      out += "/>";
    }
    out +=
        "</cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
        "</cellStyles></styleSheet>";
    return out;
  }();
  return styles;
}

}  // namespace

std::string SpreadsheetWriter::decimalText(std::int64_t v, std::int64_t scale) {
  if (scale <= 0) return std::to_string(v);
  // The magnitude of INT64_MIN does not fit int64: work unsigned.
  const std::uint64_t magnitude =
      v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  // 10^20 exceeds uint64, so from scale 20 on the whole part is 0.
  std::uint64_t whole = magnitude;
  std::string fraction;
  // Takes the digits off from the right, including leading zeros of the fraction. For -5 at scale
  // 2 it collects 5 and 0, reversed to 05, and leaves 0 as the whole part. Trailing zeros are
  // stripped afterwards, so 1200 ends with an empty fraction and no point.
  for (std::int64_t i = 0; i < scale; ++i) {
    fraction.push_back(static_cast<char>('0' + whole % 10));
    whole /= 10;
  }
  std::reverse(fraction.begin(), fraction.end());
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  // The sign is set from v, because the whole part may be 0 and would not show it.
  std::string out = v < 0 ? "-" : "";
  out += std::to_string(whole);
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

std::string SpreadsheetWriter::xmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  detail::forEachCodePoint(text, [&](char32_t p, std::string_view bytes) {
    switch (p) {
      case '"':
        out += "&quot;";
        return;
      case '&':
        out += "&amp;";
        return;
      case '<':
        out += "&lt;";
        return;
      case '>':
        out += "&gt;";
        return;
      case '\t':
      case '\n':
      case '\r':
        out += bytes;
        return;
      default:
        if (p < 0x20 || p == 0xFFFE || p == 0xFFFF) return;
        out += bytes;
    }
  });
  return out;
}

std::string SpreadsheetWriter::cleanSheetName(std::string_view name) {
  std::string joined;
  std::string piece;
  // Ends a word and adds it after a single space. Separators in a row, or at either end, find an
  // empty piece and add nothing: "/A: B/" becomes "A B".
  auto endPiece = [&] {
    if (piece.empty()) return;
    if (!joined.empty()) joined += ' ';
    joined += piece;
    piece.clear();
  };
  // What XML cannot hold goes first, so two names that are written alike
  // are compared alike.
  std::string legible;
  detail::forEachCodePoint(name, [&](char32_t p, std::string_view bytes) {
    if ((p < 0x20 && p != '\t' && p != '\n' && p != '\r') || p == 0xFFFE || p == 0xFFFF) return;
    legible += bytes;
  });
  // Going byte by byte is enough here: the separators are ASCII, and no byte of a longer UTF-8
  // sequence has such a value.
  for (char c : legible) {
    switch (c) {
      case ' ':
      case ':':
      case '\\':
      case '/':
      case '?':
      case '*':
      case '[':
      case ']':
        endPiece();
        break;
      default:
        piece += c;
    }
  }
  endPiece();
  return sheetPrefix(joined, kSheetNameLimit, kSheetNameLimit);
}

std::string SpreadsheetWriter::sheetName(std::string_view name, std::size_t position,
                                         std::unordered_set<std::string>& taken) {
  std::string chosen = cleanSheetName(name);
  // A name made up of separators alone, such as "//", ends up here.
  if (chosen.empty()) chosen = "Sheet " + std::to_string(position);
  if (taken.contains(text::caseFolded(chosen))) {
    // Each number gives another candidate (the text after its last space is
    // the number), so the search ends within as many tries as names taken.
    const std::string base = chosen;
    for (std::size_t n = position;; ++n) {
      const std::string suffix = " " + std::to_string(n);
      // The space and the number count towards the limit. " 100" takes 4 and leaves 27 for the
      // stem; up to two digits, the stem of 28 is the tighter bound.
      const std::size_t room = kSheetNameLimit - suffix.size();
      chosen = sheetPrefix(base, std::min(kClashStem, room), room) + suffix;
      if (!taken.contains(text::caseFolded(chosen))) break;
    }
  }
  // Stored case-folded, as the lookups above are, so "cash" clashes with an earlier "Cash".
  taken.insert(text::caseFolded(chosen));
  return chosen;
}

std::string SpreadsheetWriter::data(const Spreadsheet& spreadsheet) {
  // A workbook must have at least one sheet, so an empty spreadsheet gets a blank one. It is
  // static because the list below holds pointers.
  static const Spreadsheet::Sheet placeholder{"Sheet", {}};
  std::vector<const Spreadsheet::Sheet*> sheets;
  for (const auto& sheet : spreadsheet.sheets) sheets.push_back(&sheet);
  if (sheets.empty()) sheets.push_back(&placeholder);

  std::unordered_set<std::string> taken;
  std::vector<std::string> names;
  // Names are given in sheet order, so of two alike the first keeps its name: a second "Cash" at
  // position 2 becomes "Cash 2".
  for (std::size_t n = 1; n <= sheets.size(); ++n)
    names.push_back(sheetName(sheets[n - 1]->name, n, taken));

  SharedStringTable strings;
  std::vector<std::string> worksheets;
  // Must run before sharedStringsXML below, which needs the finished table.
  for (const auto* sheet : sheets) worksheets.push_back(worksheetXML(*sheet, strings));

  ZipArchiveWriter archive;
  archive.addText("[Content_Types].xml", contentTypesXML(sheets.size()));
  archive.addText("_rels/.rels", rootRelationshipsXML());
  archive.addText("xl/workbook.xml", workbookXML(names));
  archive.addText("xl/_rels/workbook.xml.rels", workbookRelationshipsXML(sheets.size()));
  archive.addText("xl/styles.xml", stylesXML());
  archive.addText("xl/sharedStrings.xml", sharedStringsXML(strings));
  for (std::size_t n = 1; n <= worksheets.size(); ++n)
    archive.addText("xl/worksheets/sheet" + std::to_string(n) + ".xml", worksheets[n - 1]);
  return archive.finish();
}

}  // namespace coffer
