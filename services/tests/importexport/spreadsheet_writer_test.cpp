/*
 * Checks the workbook writer at three levels: the text helpers for decimals, XML escaping and
 * sheet names; the exact XML of single parts; and the whole archive, opened by unzip and Python. A
 * test builds sheets of typed cells, SpreadsheetWriter::data turns them into a zip archive, and
 * storedZipEntry takes a named part out again for comparison. Style indexes, string indexes and
 * relationship ids tie the parts together, so their expectations have to change together. The last
 * test covers the JSON form of the same Spreadsheet type.
 */
#include "services/importexport/spreadsheet_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/support/checked_int.h"
#include "core/support/json_support.h"
#include "services/tests/support/file_oracle.h"
#include "services/tests/support/stored_zip.h"

namespace coffer {
namespace spreadsheet_writer_test {
namespace {

using Cell = Spreadsheet::Cell;

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Built from kDeclaration, so it has to come after it: constants in one file are initialised in
// order.
const std::string kWorksheetOpen =
    kDeclaration +
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
const std::string kFrozenPane =
    "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" "
    "activePane=\"bottomLeft\" state=\"frozen\"/></sheetView></sheetViews>";

std::string col(int i, int width) {
  return "<col min=\"" + std::to_string(i) + "\" max=\"" + std::to_string(i) + "\" width=\"" +
         std::to_string(width) + "\" customWidth=\"1\"/>";
}

std::string part(const Spreadsheet& spreadsheet, const std::string& name) {
  return testing::storedZipEntry(SpreadsheetWriter::data(spreadsheet), name);
}

TEST(SpreadsheetWriter, DecimalText) {
  struct Case {
    std::int64_t value, scale;
    std::string text;
  };
  // The value is divided by ten to the power of the scale, and zeros that end the fraction go,
  // with the point if nothing is left: 1200 at scale 2 is "12". Zeros of a whole number stay, and
  // a negative scale counts as 0. The smallest 64-bit value cannot be negated and 10^21 does not
  // fit 64 bits, so plain integer arithmetic would fail on those cases.
  const Case cases[] = {
      {123456, 2, "1234.56"},
      {1200, 2, "12"},
      {-5, 2, "-0.05"},
      {0, 4, "0"},
      {1250, 4, "0.125"},
      {1050, 0, "1050"},
      {-7, -1, "-7"},
      {1050, 3, "1.05"},
      {kInt64Min, 2, "-92233720368547758.08"},
      {kInt64Max, 0, "9223372036854775807"},
      {1, 21, "0.000000000000000000001"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpreadsheetWriter::decimalText(c.value, c.scale), c.text)
        << c.value << " " << c.scale;
}

TEST(SpreadsheetWriter, XmlEscapingKeepsOnlyWhatXmlCanHold) {
  struct Case {
    std::string in, out;
  };
  // XML 1.0 allows no control characters below the space except tab, line feed and carriage
  // return, so the others are dropped, while a broken UTF-8 byte becomes U+FFFD. One literal is
  // split after "\x1f" because the "e" that follows would be read as part of the escape.
  const Case cases[] = {
      {"a<b & c>d \"q\" 'apos'", "a&lt;b &amp; c&gt;d &quot;q&quot; 'apos'"},
      {"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
      {"v\vt\x01\x1f"
       "end",
       "vtend"},
      {"ñ€😀", "ñ€😀"},
      // U+FFFE and U+FFFF are not characters XML may hold.
      {"a\xEF\xBF\xBE"
       "b\xEF\xBF\xBF"
       "c\xEF\xBF\xBD",
       "abc\xEF\xBF\xBD"},
      {"bad \xC3 byte", "bad \xEF\xBF\xBD byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(SpreadsheetWriter::xmlEscaped(c.in), c.out) << c.in;
}

TEST(SpreadsheetWriter, SheetNamesAreCleanedCutAndMadeUnique) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> written;
  };
  const std::string a31(31, 'A');
  const std::string a28(28, 'A');
  // The limit of 31 for a sheet name counts UTF-16 units: 15 of these take 30, and a sixteenth
  // would be cut in half.
  const std::string smile = "😀";  // two UTF-16 units
  std::string smiles31, smiles15;
  for (int i = 0; i < 31; ++i) smiles31 += smile;
  for (int i = 0; i < 15; ++i) smiles15 += smile;
  // Characters a sheet name may not hold become spaces, runs of spaces shrink to one and the ends
  // are trimmed. Names clash regardless of case, and a clash adds the sheet's position, counting
  // up from there. a31 + "B" is cut to a31, which is taken; a28 + " 3" is taken too, so the result
  // is a28 + " 4". An empty name becomes "Sheet" and its position.
  const Case cases[] = {
      {{"Q1/Q2: [plan]"}, {"Q1 Q2 plan"}},
      {{"  a \\ b ? c * d  "}, {"a b c d"}},
      {{"Summary", "summary"}, {"Summary", "summary 2"}},
      // Written alike, so compared alike.
      {{"A", "A\x01", "A\xEF\xBF\xBF"}, {"A", "A 2", "A 3"}},
      {{"", "Sheet 1", " / "}, {"Sheet 1", "Sheet 1 2", "Sheet 3"}},
      {{std::string(40, 'x')}, {std::string(31, 'x')}},
      {{smiles31}, {smiles15}},
      // The first number tried is taken already: the next one is used.
      {{a28 + " 3", a31, a31 + "B"}, {a28 + " 3", a31, a28 + " 4"}},
      {{"Data", "Data", "Data 3", "data"}, {"Data", "Data 2", "Data 3", "data 4"}},
  };
  for (const auto& c : cases) {
    // One set per workbook: sheetName enters the names it returns, and later calls avoid them.
    std::unordered_set<std::string> taken;
    std::vector<std::string> written;
    for (std::size_t k = 0; k < c.names.size(); ++k)
      written.push_back(SpreadsheetWriter::sheetName(c.names[k], k + 1, taken));
    EXPECT_EQ(written, c.written) << c.names.front();
  }
}

TEST(SpreadsheetWriter, ManyClashingLongNamesStayUniqueAndShort) {
  std::unordered_set<std::string> taken;
  std::set<std::string> written;
  for (std::size_t k = 1; k <= 250; ++k) {
    const std::string name = SpreadsheetWriter::sheetName(std::string(45, 'R'), k, taken);
    EXPECT_LE(name.size(), 31u) << name;
    written.insert(name);
  }
  EXPECT_EQ(written.size(), 250u);
  // The name gives up letters for its number: 27 letters, a space and three digits are 31.
  EXPECT_TRUE(written.contains(std::string(27, 'R') + " 100"));
}

TEST(SpreadsheetWriter, NoSheetsGiveOneEmptySheetNamedSheet) {
  // A workbook has to hold at least one sheet, so an empty book is given one.
  const std::string archive = SpreadsheetWriter::data({});
  std::vector<std::string> names;
  for (const auto& [name, data] : testing::storedZipEntries(archive)) names.push_back(name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                      "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                                      "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}));
  EXPECT_EQ(testing::storedZipEntry(archive, "xl/worksheets/sheet1.xml"),
            kWorksheetOpen + "<sheetData/></worksheet>");
  EXPECT_EQ(testing::storedZipEntry(archive, "xl/workbook.xml"),
            kDeclaration +
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                "<sheets><sheet name=\"Sheet\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  EXPECT_EQ(testing::storedZipEntry(archive, "xl/sharedStrings.xml"),
            kDeclaration +
                "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "count=\"0\" uniqueCount=\"0\"></sst>");
}

TEST(SpreadsheetWriter, ASingleRowHasNoHeaderAndEmptyCellsKeepTheirColumn) {
  const Spreadsheet book{{{"One", {{Cell::text("x"), Cell::empty(), Cell::number(7)}}}}};
  // With a single row there is no frozen pane and the text cell has no header style. The empty B1
  // is left out, so the third cell must carry its own reference C1 or it would seem to stand in
  // column B.
  EXPECT_EQ(part(book, "xl/worksheets/sheet1.xml"),
            kWorksheetOpen + "<cols>" + col(1, 10) + col(2, 10) + col(3, 16) +
                "</cols><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                "<c r=\"C1\"><v>7</v></c></row></sheetData></worksheet>");
}

TEST(SpreadsheetWriter, TypedCellsUnderAHeaderRow) {
  const Spreadsheet book{
      {{"Typed",
        {
            {Cell::text("Name"), Cell::number(3), Cell::date({2024, 1, 2})},
            {Cell::money({1050, CurrencyCode("EUR")}), Cell::money({1050, CurrencyCode("JPY")}),
             Cell::money({1050, CurrencyCode("BHD")}), Cell::percent(1250),
             Cell::date({2024, 1, 1}), Cell::text("Name")},
            {},
        }}}};
  // Header style 4 goes to the text cell of the first row; the number there has no style and the
  // date keeps style 3. The scale follows the currency: 1050 minor units are 10.5 EUR, 1050 JPY
  // and 1.05 BHD. 1250 basis points are 0.125, and 2024-01-01 is day 45292. A column is as wide as
  // its widest cell needs: the third holds a date (13) and money (16). The second "Name" reuses
  // string 0.
  EXPECT_EQ(
      part(book, "xl/worksheets/sheet1.xml"),
      kWorksheetOpen + kFrozenPane + "<cols>" + col(1, 16) + col(2, 16) + col(3, 16) + col(4, 10) +
          col(5, 13) + col(6, 10) +
          "</cols><sheetData>"
          "<row r=\"1\"><c r=\"A1\" t=\"s\" s=\"4\"><v>0</v></c><c r=\"B1\"><v>3</v></c>"
          "<c r=\"C1\" s=\"3\"><v>45293</v></c></row>"
          "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>10.5</v></c><c r=\"B2\" s=\"5\"><v>1050</v></c>"
          "<c r=\"C2\" s=\"6\"><v>1.05</v></c><c r=\"D2\" s=\"2\"><v>0.125</v></c>"
          "<c r=\"E2\" s=\"3\"><v>45292</v></c><c r=\"F2\" t=\"s\"><v>0</v></c></row>"
          "<row r=\"3\"/></sheetData></worksheet>");
}

TEST(SpreadsheetWriter, ColumnLettersAndWidthLimits) {
  // 26 one-letter and 676 two-letter columns make 702, so column 703 is the first with three
  // letters, AAA.
  std::vector<Cell> wide(703, Cell::number(1));
  wide[0] = Cell::text(std::string(80, 'w'));
  wide[1] = Cell::text(std::string(9, 'n'));
  const std::string sheet = part({{{"Wide", {wide}}}}, "xl/worksheets/sheet1.xml");
  // 80 letters hit the upper limit of 60; 9 letters take 9 + 2.
  EXPECT_NE(sheet.find(col(1, 60)), std::string::npos);
  EXPECT_NE(sheet.find(col(2, 11)), std::string::npos);
  for (const char* reference : {"Z1", "AA1", "AZ1", "BA1", "ZZ1", "AAA1"})
    EXPECT_NE(sheet.find(std::string("<c r=\"") + reference + "\">"), std::string::npos)
        << reference;
  EXPECT_EQ(sheet.find("AAB1"), std::string::npos);
}

TEST(SpreadsheetWriter, SharedStringsAcrossSheetsAndEscapedNames) {
  const Spreadsheet book{{
      {"Q1/Q2: [plan] & <more>", {{Cell::text("a<b & \"c\">d\v")}, {Cell::text("same")}}},
      {"summary", {{Cell::text("same")}}},
      {"Summary", {}},
  }};
  const std::string archive = SpreadsheetWriter::data(book);
  // count is the number of text cells, 3, and uniqueCount the number of different strings, 2,
  // shared by the sheets.
  EXPECT_EQ(testing::storedZipEntry(archive, "xl/sharedStrings.xml"),
            kDeclaration +
                "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "count=\"3\" uniqueCount=\"2\">"
                "<si><t xml:space=\"preserve\">a&lt;b &amp; &quot;c&quot;&gt;d</t></si>"
                "<si><t xml:space=\"preserve\">same</t></si></sst>");
  const std::string workbook = testing::storedZipEntry(archive, "xl/workbook.xml");
  EXPECT_NE(workbook.find("<sheet name=\"Q1 Q2 plan &amp; &lt;more&gt;\" sheetId=\"1\" "
                          "r:id=\"rId1\"/><sheet name=\"summary\" sheetId=\"2\" r:id=\"rId2\"/>"
                          "<sheet name=\"Summary 3\" sheetId=\"3\" r:id=\"rId3\"/>"),
            std::string::npos)
      << workbook;
  const std::string relationships = testing::storedZipEntry(archive, "xl/_rels/workbook.xml.rels");
  // The sheets take the first ids, so those of the styles and the shared strings move with the
  // number of sheets.
  EXPECT_NE(relationships.find("<Relationship Id=\"rId3\" "
                               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/worksheet\" Target=\"worksheets/sheet3.xml\"/>"
                               "<Relationship Id=\"rId4\" "
                               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/styles\" Target=\"styles.xml\"/>"
                               "<Relationship Id=\"rId5\" "
                               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"),
            std::string::npos)
      << relationships;
  EXPECT_NE(testing::storedZipEntry(archive, "[Content_Types].xml")
                .find("<Override PartName=\"/xl/worksheets/sheet3.xml\" "
                      "ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"),
            std::string::npos);
}

TEST(SpreadsheetWriter, EveryPartIsWellFormedXmlInAValidArchive) {
  Spreadsheet book;
  for (int s = 0; s < 3; ++s) {
    Spreadsheet::Sheet sheet{"Report " + std::to_string(s) + " \xEF\xBF\xBE", {}};
    sheet.rows.push_back({Cell::text("Payee"), Cell::text("Amount"), Cell::text("Share")});
    // The amounts are negative up to r = 4 (4936 - 5000 = -64). The control character and U+FFFF
    // in the text would make the XML parser below fail if they reached a part.
    for (int r = 0; r < 50; ++r)
      sheet.rows.push_back({Cell::text("Café <" + std::to_string(r) + "> \x0b\xEF\xBF\xBF"),
                            Cell::money({r * 1234 - 5000, CurrencyCode("EUR")}),
                            Cell::percent(r * 37), Cell::empty(), Cell::date({2024, 2, 29})});
    book.sheets.push_back(sheet);
  }
  const std::string archive = SpreadsheetWriter::data(book);
  const auto unzip = testing::runOnFile("unzip -t", archive, "book.xlsx");
  EXPECT_EQ(unzip.exitStatus, 0) << unzip.output;
  const auto parse = testing::runOnFile(
      "python3 -c \"import sys, zipfile, xml.dom.minidom as m; z = zipfile.ZipFile(sys.argv[1]); "
      "[m.parseString(z.read(n)) for n in z.namelist()]; print(len(z.namelist()))\"",
      archive, "book.xlsx");
  EXPECT_EQ(parse.exitStatus, 0) << parse.output;
  // Six fixed parts and three sheets. parseString raises an error on malformed XML, and Python
  // then exits with a nonzero status.
  EXPECT_EQ(parse.output, "9\n");
}

TEST(Spreadsheet, JsonFormNamesEachCase) {
  const Spreadsheet book{
      {{"S",
        {{Cell::text("t"), Cell::money({5, CurrencyCode("EUR")}), Cell::number(-3),
          Cell::percent(1250), Cell::date({2024, 3, 7}), Cell::empty()}}}}};
  // A cell is an object with one key, the name of its case. An unnamed value sits under "_0", a
  // named one under its own name, as with basisPoints.
  const auto expected = json::parse(R"({"sheets":[{"name":"S","rows":[[
      {"text":{"_0":"t"}},
      {"money":{"_0":{"minorUnits":5,"currency":{"code":"EUR"}}}},
      {"number":{"_0":-3}},
      {"percent":{"basisPoints":1250}},
      {"date":{"_0":{"year":2024,"month":3,"day":7}}},
      {"empty":{}}]]}]})");
  EXPECT_EQ(book.toJson(), expected);
  EXPECT_EQ(Spreadsheet::fromJson(expected), book);
  EXPECT_EQ(std::hash<Spreadsheet>{}(Spreadsheet::fromJson(expected)),
            std::hash<Spreadsheet>{}(book));
  // Two cases at once, an unknown case, a fraction where a whole number belongs, and no case at
  // all.
  for (const char* bad : {R"({"text":{"_0":"a"},"number":{"_0":1}})", R"({"cell":{}})",
                          R"({"number":{"_0":1.5}})", R"({})"})
    EXPECT_THROW(Cell::fromJson(json::parse(bad)), DecodingError) << bad;
}

}  // namespace
}  // namespace spreadsheet_writer_test
}  // namespace coffer
