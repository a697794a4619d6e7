/*
 * Checks how OFXParser reads statements in both OFX forms, SGML with unclosed value tags and XML.
 * The helpers are tested one by one: blocks cuts out the transactions with their line numbers,
 * tags maps the values of one block, and entry builds a statement entry from that map. Other tests
 * run parse on whole files to check accounts, investment records and limits. Several go on to
 * StatementImporter::plan, where one account has to be picked if the file holds more.
 */
#include "services/importexport/ofx_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace ofx_reader_test {
namespace {

// An OFX 1.0.2 statement in SGML: value tags are never closed.
constexpr const char* kSgml =
    "OFXHEADER:100\r\n"
    "DATA:OFXSGML\r\n"
    "VERSION:102\r\n"
    "SECURITY:NONE\r\n"
    "ENCODING:USASCII\r\n"
    "CHARSET:1252\r\n"
    "COMPRESSION:NONE\r\n"
    "OLDFILEUID:NONE\r\n"
    "NEWFILEUID:NONE\r\n"
    "\r\n"
    "<OFX>\r\n"
    "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"
    "<DTSERVER>20240131120000<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\r\n"
    "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"
    "<STMTRS><CURDEF>eur\r\n"
    "<BANKACCTFROM><BANKID>123<ACCTID>456<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n"
    "<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\r\n"
    "<STMTTRN>\r\n"
    "<TRNTYPE>DEBIT\r\n"
    "<DTPOSTED>20240105120000[-5:EST]\r\n"
    "<TRNAMT>-12.50\r\n"
    "<FITID>T-1\r\n"
    "<NAME>Fish &amp; Chips\r\n"
    "<MEMO>Card 1234\r\n"
    "</STMTTRN>\r\n"
    "<STMTTRN>\r\n"
    "<TRNTYPE>CREDIT\r\n"
    "<DTPOSTED>20240110\r\n"
    "<TRNAMT>1500.00\r\n"
    "<FITID>T-2\r\n"
    "<MEMO>Salary &amp;lt;Jan&amp;gt;\r\n"
    "</STMTTRN>\r\n"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>1487.50<DTASOF>20240131</LEDGERBAL>\r\n"
    "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

// The same statement in the XML form, tags in lower case.
constexpr const char* kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\"?>\n"
    "<ofx><bankmsgsrsv1><stmttrnrs><stmtrs><curdef>EUR</curdef>\n"
    "<banktranlist><bankacctfrom><acctid> 456 </acctid></bankacctfrom>\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "<stmttrn><trntype>DEBIT</trntype><dtposted>20240105120000[-5:EST]</dtposted>"
    "<trnamt> -12.50 </trnamt><fitid>T-1</fitid><name>Fish &amp; Chips</name>"
    "<memo>Card 1234</memo></stmttrn>\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "<stmttrn><trntype>CREDIT</trntype><dtposted>20240110</dtposted>"
    "<trnamt>1500.00</trnamt><fitid>T-2</fitid><memo>Salary &amp;lt;Jan&amp;gt;</memo>"
    "</stmttrn>\n"
    "</banktranlist></stmtrs></stmttrnrs></bankmsgsrsv1></ofx>\n";

// Fails the test when the text parses after all; the error returned then only lets the caller run
// on.
ImportError parseError(std::string_view text) {
  try {
    OFXParser::parse(text);
  } catch (const ImportError& e) {
    return e;
  }
  ADD_FAILURE() << "parsed without error";
  return ImportError(ImportError::UnreadableEncoding{});
}

TEST(OFXParser, ReadsSgmlAndXmlAlike) {
  const std::vector<StatementEntry> expected = {
      {18, "2024-01-05", "-12.50", "Fish & Chips", "Card 1234", "T-1", "456", "DEBIT"},
      {26, "2024-01-10", "1500.00", "Salary &lt;Jan&gt;", std::nullopt, "T-2", "456", "CREDIT"},
  };
  for (const char* text : {kSgml, kXml}) {
    auto file = OFXParser::parse(text);
    EXPECT_EQ(file.format, StatementFormat::ofx);
    EXPECT_EQ(file.currency, CurrencyCode::eur());
    EXPECT_EQ(file.suggestedDateFormat, DateFormatHint::iso);
    EXPECT_EQ(file.entries, expected);
  }
  // A byte order mark must neither hide the header nor move the line numbers.
  auto withMark = OFXParser::parse(std::string("\xEF\xBB\xBF") + kSgml);
  EXPECT_EQ(withMark.entries.front().line, 18);
}

TEST(OFXParser, ReadsTheTagsOfABlock) {
  // Names are folded to upper case and values trimmed, even across line breaks. The NAME inside
  // BANKACCTTO must not replace the outer one, or a transfer would show the wrong payee. The
  // processing instruction, the blank memo and the FITID without a value leave no key.
  auto tags = OFXParser::tags(
      "<Name>A<BANKACCTTO><NAME>nested</BANKACCTTO><?pi x><memo>  \n<trnamt>\n 5 \n<FITID>");
  EXPECT_EQ(tags, (std::unordered_map<std::string, std::string>{{"NAME", "A"}, {"TRNAMT", "5"}}));
  // A missing date gives an empty string, while a blank name gives no payee at all. The 4 is the
  // line number, stored as given.
  auto neither = OFXParser::entry(OFXParser::tags("<TRNAMT>1<NAME> "), 4);
  EXPECT_EQ(neither, (StatementEntry{4, "", "1", std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(OFXParser::tags("<NAME"), (std::unordered_map<std::string, std::string>{}));
}

TEST(OFXParser, DecodesEntitiesAndDates) {
  EXPECT_EQ(OFXParser::decodeEntities("A &amp; B &lt;&gt;&quot;&apos;&#38;"), "A & B <>\"'&");
  // Entities are decoded in a single pass; a second one would turn this into "<" and change the
  // bank's text.
  EXPECT_EQ(OFXParser::decodeEntities("&amp;lt;"), "&lt;");
  EXPECT_EQ(OFXParser::decodeEntities("plain"), "plain");
  // Eight leading digits are enough, and anything after them is ignored, the zone included. Text
  // with seven digits or with dashes comes back unchanged.
  EXPECT_EQ(OFXParser::isoDate("20240105"), "2024-01-05");
  EXPECT_EQ(OFXParser::isoDate("20240105093000.000[+1:CET]"), "2024-01-05");
  EXPECT_EQ(OFXParser::isoDate("2024015"), "2024015");
  EXPECT_EQ(OFXParser::isoDate("2024-01-05"), "2024-01-05");
  EXPECT_EQ(OFXParser::isoDate(""), "");
}

TEST(OFXParser, ReadsTheCurrencyOnlyWhenItIsThreeLetters) {
  // The value is trimmed, folded to upper case and ends at the line break, so EUR on the next line
  // is not found. EURO is refused rather than cut to three letters, and of two tags the first
  // wins.
  const std::pair<const char*, std::optional<CurrencyCode>> cases[] = {
      {"<CURDEF>eur\n", CurrencyCode::eur()},
      {"<curdef> usd </curdef>", CurrencyCode::usd()},
      {"<CURDEF>EURO\n", std::nullopt},
      {"<CURDEF>EU1\n", std::nullopt},
      {"<CURDEF>\nEUR", std::nullopt},
      {"<CURDEF>GBP<CURDEF>USD", CurrencyCode::gbp()},
      {"none", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(OFXParser::currency(text), expected) << text;
}

TEST(OFXParser, CountsLinesAndDropsAnUnclosedLastTransaction) {
  auto blocks = OFXParser::blocks(
      "<OFX>\r\n\r<StmtTrn><TRNAMT>1</stmttrn>\n\u2028<STMTTRN>x</STMTTRN>\r\n<STMTTRN><TRNAMT>2");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].line, 3);
  EXPECT_EQ(blocks[0].text, "<TRNAMT>1");
  EXPECT_EQ(blocks[1].line, 5);
}

TEST(OFXParser, RefusesWhatIsNoStatement) {
  // Transactions alone do not make a statement: without an OFX tag the text is refused. With the
  // tag but no closed transaction it counts as empty.
  EXPECT_TRUE(parseError("<html><STMTTRN></STMTTRN></html>").is<ImportError::NotAStatement>());
  EXPECT_TRUE(parseError("<ofx><STMTTRN><TRNAMT>1").is<ImportError::EmptyFile>());
  EXPECT_TRUE(parseError("<OFX></OFX>").is<ImportError::EmptyFile>());

  std::string many = "<OFX>";
  for (int i = 0; i < 20001; ++i) many += "<STMTTRN><TRNAMT>1</STMTTRN>";
  auto error = parseError(many);
  ASSERT_TRUE(error.is<ImportError::TooManyRecords>());
  EXPECT_EQ(*error.get<ImportError::TooManyRecords>(), (ImportError::TooManyRecords{20001, 20000}));
  // One record is 28 characters long, so this removes exactly the last one and lands on the limit.
  // Changing the record text above means changing this number.
  many.resize(many.size() - 28);
  EXPECT_EQ(OFXParser::parse(many).entries.size(), 20000u);
}

// Writes one transaction in SGML form, where each value runs up to the next tag.
std::string transaction(const char* date, const char* amount, const char* id) {
  return std::string("<STMTTRN><TRNTYPE>OTHER<DTPOSTED>") + date + "<TRNAMT>" + amount + "<FITID>" +
         id + "<NAME>Shop</STMTTRN>\n";
}

TEST(OFXParser, EachStatementKeepsItsAccount) {
  // Each transaction belongs to the account named in its own statement, be it in BANKACCTFROM or
  // CCACCTFROM. The id A1 is used in both 111-CHK and 222-SAV on purpose.
  const std::string text =
      "<OFX><BANKMSGSRSV1>\n<STMTTRNRS><STMTRS><CURDEF>EUR\n"
      "<BANKACCTFROM><BANKID>1<ACCTID>111-CHK<ACCTTYPE>CHECKING</BANKACCTFROM>\n<BANKTRANLIST>\n" +
      transaction("20240105", "-10.00", "A1") + transaction("20240106", "-20.00", "A2") +
      "</BANKTRANLIST></STMTRS></STMTTRNRS>\n<STMTTRNRS><STMTRS><CURDEF>EUR\n"
      "<BANKACCTFROM><BANKID>1<ACCTID>222-SAV<ACCTTYPE>SAVINGS</BANKACCTFROM>\n<BANKTRANLIST>\n" +
      transaction("20240107", "500.00", "A1") +
      "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>\n"
      "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CURDEF>EUR\n"
      "<CCACCTFROM><ACCTID>4111</CCACCTFROM>\n" +
      transaction("20240108", "-5.00", "C1") +
      "</CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>";
  auto file = OFXParser::parse(text);
  ASSERT_EQ(file.entries.size(), 4u);
  const std::vector<std::string> accounts = {"111-CHK", "222-SAV", "4111"};
  EXPECT_EQ(file.accounts(), accounts);
  EXPECT_EQ(file.entries[2].account, "222-SAV");
  // The same FITID in another account is no repeat there.
  auto plan = StatementImporter::plan(file, DateFormatHint::iso, Uuid::random(),
                                      CurrencyCode::eur(), {}, CalendarDate{2026, 1, 1}, "222-SAV");
  ASSERT_EQ(plan.candidates.size(), 1u);
  EXPECT_FALSE(plan.candidates[0].isDuplicate);
  // Two entries of 111-CHK and one of 4111 make the three left out.
  EXPECT_EQ(plan.otherAccountEntries, 3);
  EXPECT_EQ(plan.fileAccounts, accounts);
}

// Investment statements keep their cash: INVBANKTRAN lines read as bank
// lines, trades and income are counted; a file of trades alone is refused.
TEST(OFXParser, InvestmentStatementsKeepTheirCash) {
  // Holds two investment records, a purchase and an income. The purchase nests INVBUY and INVTRAN
  // inside BUYSTOCK but must count once.
  const std::string trades =
      "<BUYSTOCK><INVBUY><INVTRAN><FITID>B1<DTTRADE>20240102</INVTRAN>"
      "<UNITS>10<UNITPRICE>5<TOTAL>-50</INVBUY><BUYTYPE>BUY</BUYSTOCK>\n"
      "<INCOME><INVTRAN><FITID>D1<DTTRADE>20240103</INVTRAN><TOTAL>2</INCOME>\n";
  auto statement = [](const std::string& lines) {
    return "<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><CURDEF>USD\n"
           "<INVACCTFROM><BROKERID>b.example<ACCTID>999</INVACCTFROM><INVTRANLIST>\n" +
           lines + "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>";
  };
  // Wraps an ordinary STMTTRN, which is why the parser can read cash movements like a bank's.
  auto cash = [](const char* date, const char* amount, const char* id) {
    return "<INVBANKTRAN>" + transaction(date, amount, id) + "<SUBACCTFUND>CASH</INVBANKTRAN>\n";
  };

  // Only cash lines: a statement like a bank's.
  auto onlyCash = OFXParser::parse(
      statement(cash("20240104", "100.00", "X1") + cash("20240105", "-4.95", "X2")));
  ASSERT_EQ(onlyCash.entries.size(), 2u);
  EXPECT_EQ(onlyCash.investmentRecords, 0);
  EXPECT_EQ(onlyCash.entries[1].rawAmount, "-4.95");
  EXPECT_EQ(onlyCash.entries[1].account, "999");

  // Cash among trades: the cash imports, the trades are counted.
  auto mixed = OFXParser::parse(statement(trades + cash("20240104", "100.00", "X1")));
  ASSERT_EQ(mixed.entries.size(), 1u);
  EXPECT_EQ(mixed.entries[0].externalID, "X1");
  EXPECT_EQ(mixed.investmentRecords, 2);
  auto plan = StatementImporter::plan(mixed, DateFormatHint::iso, Uuid::random(),
                                      CurrencyCode::usd(), {}, CalendarDate{2026, 1, 1});
  EXPECT_EQ(plan.investmentRecordsLeftOut, 2);
  ASSERT_EQ(plan.candidates.size(), 1u);
  EXPECT_EQ(plan.candidates[0].amount, Money(10000, CurrencyCode::usd()));

  // With no cash to import the error is InvestmentsOnly rather than EmptyFile, and its count says
  // how many records were found.
  auto error = parseError(statement(trades));
  ASSERT_TRUE(error.is<ImportError::InvestmentsOnly>());
  EXPECT_EQ(error.get<ImportError::InvestmentsOnly>()->count, 2);
}

// Two statements of one account id are two accounts when their types or
// banks differ.
TEST(OFXParser, AccountsAreToldApartByBankIdAndType) {
  // Each statement holds two transactions under the same account id. The transfer names a
  // MONEYMRKT account that must not turn up among the file's accounts.
  auto bank = [](const char* bankID, const char* type, const char* amount, const char* id) {
    return std::string("<STMTTRNRS><STMTRS><CURDEF>EUR\n<BANKACCTFROM><BANKID>") + bankID +
           "<ACCTID>12345678<ACCTTYPE>" + type + "</BANKACCTFROM>\n<BANKTRANLIST>\n" +
           transaction("20240105", amount, id) +
           // A transfer names the account it goes to: not the statement's.
           "<STMTTRN><DTPOSTED>20240106<TRNAMT>-1.00<FITID>T" + id +
           "<BANKACCTTO><BANKID>9<ACCTID>12345678<ACCTTYPE>MONEYMRKT</BANKACCTTO></STMTTRN>\n"
           "</BANKTRANLIST></STMTRS></STMTTRNRS>\n";
  };
  auto file = OFXParser::parse("<OFX><BANKMSGSRSV1>" + bank("1", "CHECKING", "-10.00", "A") +
                               bank("1", "SAVINGS", "20.00", "B") +
                               bank("2", "SAVINGS", "30.00", "C") + "</BANKMSGSRSV1></OFX>");
  // A label grows only as far as it must. CHECKING occurs once, so the type is enough; the two
  // SAVINGS accounts also need their bank ids 1 and 2 in front.
  const std::vector<std::string> accounts = {"12345678 (CHECKING)", "1 12345678 (SAVINGS)",
                                             "2 12345678 (SAVINGS)"};
  EXPECT_EQ(file.accounts(), accounts);
  EXPECT_THROW(StatementImporter::plan(file, DateFormatHint::iso, Uuid::random(),
                                       CurrencyCode::eur(), {}, CalendarDate{2026, 1, 1}),
               ImportError);
  auto plan =
      StatementImporter::plan(file, DateFormatHint::iso, Uuid::random(), CurrencyCode::eur(), {},
                              CalendarDate{2026, 1, 1}, accounts[1]);
  ASSERT_EQ(plan.candidates.size(), 2u);
  EXPECT_EQ(plan.candidates[0].amount.minorUnits, 2000);
  // Of six entries in three statements, the chosen account owns two, so four are left out.
  EXPECT_EQ(plan.otherAccountEntries, 4);
  EXPECT_EQ(plan.fileAccounts, accounts);

  // One statement's account keeps its plain id.
  auto single = OFXParser::parse("<OFX>" + bank("1", "CHECKING", "-10.00", "A") + "</OFX>");
  EXPECT_EQ(single.accounts(), std::vector<std::string>{"12345678"});
}

}  // namespace
}  // namespace ofx_reader_test
}  // namespace coffer
