/*
 * Checks the path from raw file text to an import plan. The text is first sorted into OFX, QIF,
 * Norma 43 or, failing those, CSV; reading it then gives a source that holds the records, a first
 * mapping and a list of doubts, each offering another mapping. Planning turns the records into
 * candidates and failures under the source's own mapping or one passed in, so a doubt can be
 * answered without reading the text again. Refused texts end in an ImportError instead of a
 * source.
 */
#include "services/importexport/import_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace import_source_test {
namespace {

// A fixed day is passed wherever the code needs today's date, so results do not depend on the
// clock.
const CalendarDate kToday{2026, 12, 29};
const Uuid kAccount = Uuid::random();

constexpr const char* kOFX =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n"
    "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD\r\n"
    "<BANKTRANLIST>\r\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260301<TRNAMT>-12.50<FITID>a1<NAME>Cafe</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20260302<TRNAMT>100.00<FITID>a2<NAME>Pay</STMTTRN>\r\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

// Gives "11" and thirty zeros, 32 digits in a row, before any other text. The near misses in the
// table below break that run: one line ends after 22 digits, the other has a letter after 17.
std::string norma43Header() { return "11" + std::string(30, '0') + "  header"; }

// "<OFX" anywhere is OFX, else "!Type:" anywhere is QIF, letter case aside.
TEST(ImportSourceKind, IsDecidedByTheTagsAnywhereInTheText) {
  struct Case {
    const char* name;
    std::string text;
    // Empty where no statement format is recognised, which is the answer for plain CSV.
    std::optional<StatementFormat> format;
  };
  const Case cases[] = {
      {"sgml ofx", kOFX, StatementFormat::ofx},
      {"xml ofx in lower case",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\"?><!-- bank -->\n<ofx>",
       StatementFormat::ofx},
      {"qif in lower case", "!type:Bank\nD1/5/26\nT-3\n^\n", StatementFormat::qif},
      {"qif after an option", "\n!Option:AutoSwitch\n!Account\nNCheck\n^\n!Type:Bank\n",
       StatementFormat::qif},
      {"norma 43", "\n" + norma43Header() + "\n22...\n", StatementFormat::norma43},
      {"qif after comment lines",
       "### exported by a household program\n### account 1\n"
       "!Type:Bank\nD2026-05-02\nT-15.00\n^\n",
       StatementFormat::qif},
      {"ofx after lines of text", "Statement download\r\nGenerated today\r\n<OFX>\r\n",
       StatementFormat::ofx},
      {"ofx tag inside a csv cell", "Date,Payee,Amount\n2026-03-01,\"<OFX> shop\",-3\n",
       StatementFormat::ofx},
      {"qif tag after a csv line", "Date,Amount\n!Type:Bank\n", StatementFormat::qif},
      {"ofx over qif", "!Type:Bank\n<ofx>", StatementFormat::ofx},
      {"csv", "Date,Payee,Amount\n2026-03-01,Shop,-3\n", std::nullopt},
      {"short 11 line", "11" + std::string(20, '0') + "\n", std::nullopt},
      {"11 line with a letter", "11" + std::string(15, '0') + "x" + std::string(15, '0'),
       std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(statementFormatOf(c.text), c.format) << c.name;
}

TEST(ImportSourceRead, StatementKeepsItsEntriesAndSuggestedOrder) {
  const ImportSource source = ImportSource::read(kOFX, kToday);
  // The statement pointer is used on the next lines, so a null one has to end the test here.
  ASSERT_NE(source.statement(), nullptr);
  EXPECT_EQ(source.statement()->format, StatementFormat::ofx);
  EXPECT_EQ(source.recordCount(), 2);
  EXPECT_EQ(source.statement()->currency, CurrencyCode("USD"));
  EXPECT_FALSE(source.isDateFormatAmbiguous());

  const ImportPlan plan = source.plan(kAccount, CurrencyCode("USD"), {}, kToday);
  ASSERT_EQ(plan.candidates.size(), 2u);
  // Amounts are held in minor units, so the text -12.50 becomes -1250.
  EXPECT_EQ(plan.candidates[0].amount, Money(-1250, CurrencyCode("USD")));
  EXPECT_EQ(plan.candidates[1].date, (CalendarDate{2026, 3, 2}));
}

// The kinds are fixed as DEBIT, POS and CREDIT, so the signs the caller passes decide whether each
// entry agrees with its kind. The ledger balance is -65.00 whatever the amounts are. The first
// literal is wrapped in std::string because two C strings cannot be joined with +.
std::string cardOFX(const char* first, const char* second, const char* third) {
  return std::string(
             "<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CURDEF>EUR\n<BANKTRANLIST>\n"
             "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260301<TRNAMT>") +
         first +
         "<FITID>c1<NAME>Books</STMTTRN>\n"
         "<STMTTRN><TRNTYPE>POS<DTPOSTED>20260302<TRNAMT>" +
         second +
         "<FITID>c2<NAME>Cinema</STMTTRN>\n"
         "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20260305<TRNAMT>" +
         third +
         "<FITID>c3<NAME>Payment</STMTTRN>\n</BANKTRANLIST>\n"
         "<LEDGERBAL><BALAMT>-65.00<DTASOF>20260331</LEDGERBAL></CCSTMTRS></CCSTMTTRNRS>"
         "</CREDITCARDMSGSRSV1></OFX>\n";
}

// Where every entry's kind says the other way than its sign, the file is
// read as written and the turned signs asked; the ledger balance is the
// plan's closing balance, turned with the signs.
TEST(ImportSourceRead, StatementKindsAgainstEverySignAskTheSign) {
  // All three entries disagree: the DEBIT and the POS are positive and the CREDIT is negative.
  const ImportSource other = ImportSource::read(cardOFX("45.00", "20.00", "-100.00"), kToday);
  ASSERT_EQ(other.doubts.size(), 1u);
  EXPECT_EQ(other.doubts[0].choice, CSVMapping::Choice::chargeSign);
  // The sample is the amount as the file writes it, not the parsed number.
  EXPECT_EQ(other.doubts[0].sample, "45.00");
  const ImportPlan asWritten = other.plan(kAccount, CurrencyCode::eur(), {}, kToday);
  EXPECT_EQ(asWritten.candidates[0].amount.minorUnits, 4500);
  EXPECT_EQ(asWritten.closingBalance, -6500);
  // Planning under the doubt's mapping turns every sign: 4500 becomes -4500, -10000 becomes 10000
  // and the closing balance goes from -6500 to 6500.
  const ImportPlan turned =
      other.plan(other.doubts[0].mapping, kAccount, CurrencyCode::eur(), {}, kToday);
  ASSERT_EQ(turned.candidates.size(), 3u);
  EXPECT_EQ(turned.candidates[0].amount.minorUnits, -4500);
  EXPECT_EQ(turned.candidates[2].amount.minorUnits, 10000);
  EXPECT_EQ(turned.closingBalance, 6500);

  // One entry that agrees with its kind, or a single one against, asks
  // nothing.
  for (const std::string& text :
       {cardOFX("-45.00", "-20.00", "100.00"), cardOFX("45.00", "-20.00", "-100.00")})
    EXPECT_TRUE(ImportSource::read(text, kToday).doubts.empty()) << text;
}

// A CSV file whose type column says the other way of every written sign is
// read as written and the type's reading asked, a running balance beside
// it or not; a type column that agrees, or disagrees on one row only, asks
// nothing; unsigned amounts take their sign from it.
TEST(ImportSourceRead, CSVTypeColumnAgainstEverySignAsksTheSign) {
  struct Case {
    const char* name;
    const char* text;
    // The first reading's amounts; the asked reading's, empty where none.
    std::vector<std::int64_t> first, asked;
  };
  // In the first row Dr stands beside +21.49 and Cr beside -1200.00, so every sign is contradicted
  // and turning them all gives the asked amounts. In the second, the balance falls from 1045,30 to
  // 145,30, exactly the written -900,00, yet the question is still asked. In the last no amount
  // has a sign, so Dr alone makes 21.49 into -2149 and nothing is in doubt.
  const Case cases[] = {
      {"Dr/Cr against every sign",
       "Date,Dr/Cr,Payee,Amount\n2026-03-01,Dr,Grocer,21.49\n2026-03-02,Cr,Salary,-1200.00\n"
       "2026-03-05,Dr,Cafe,4.50\n",
       {2149, -120000, 450},
       {-2149, 120000, -450}},
      {"Cargo/Abono against every sign, a balance following the written signs",
       "Fecha;Tipo;Concepto;Importe;Saldo\n13/03/2026;Cargo;Luz;45,30;1045,30\n"
       "20/03/2026;Abono;Nomina;-900,00;145,30\n",
       {4530, -90000},
       {-4530, 90000}},
      {"the type agreeing",
       "Date,Type,Payee,Amount\n2026-03-01,Debit,Grocer,-21.49\n2026-03-02,Credit,Salary,1200.00\n",
       {-2149, 120000},
       {}},
      {"one row agreeing",
       "Date,Dr/Cr,Payee,Amount\n2026-03-01,Dr,Grocer,21.49\n2026-03-02,Cr,Salary,-1200.00\n"
       "2026-03-05,Dr,Cafe,-4.50\n",
       {2149, -120000, -450},
       {}},
      {"unsigned amounts",
       "Date,Dr/Cr,Payee,Amount\n2026-03-01,Dr,Grocer,21.49\n2026-03-02,Cr,Salary,1200.00\n",
       {-2149, 120000},
       {}},
  };
  // Keeps the candidates' order, so amounts are compared row by row.
  const auto amounts = [](const ImportPlan& plan) {
    std::vector<std::int64_t> read;
    for (const ImportCandidate& c : plan.candidates) read.push_back(c.amount.minorUnits);
    return read;
  };
  for (const Case& c : cases) {
    const ImportSource source = ImportSource::read(c.text, kToday);
    EXPECT_EQ(amounts(source.plan(kAccount, CurrencyCode::eur(), {}, kToday)), c.first) << c.name;
    // These cases must leave here, since the checks below read doubts[0].
    if (c.asked.empty()) {
      EXPECT_TRUE(source.doubts.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(source.doubts.size(), 1u) << c.name;
    EXPECT_EQ(source.doubts[0].choice, CSVMapping::Choice::chargeSign) << c.name;
    EXPECT_FALSE(source.doubts[0].sample.empty()) << c.name;
    // The other reading is built from the source's mapping, the doubt's mapping and the choice in
    // question, and the same source is then planned again under it.
    const ImportMapping other =
        CSVMapping::withReading(source.mapping, source.doubts[0].mapping, source.doubts[0].choice);
    EXPECT_EQ(amounts(source.plan(other, kAccount, CurrencyCode::eur(), {}, kToday)), c.asked)
        << c.name;
  }
}

// One date can settle the order for the whole file: 13/02 cannot be month first, so the 01/02
// after it raises no doubt.
TEST(ImportSourceRead, StatementWithoutADateOrderIsReadDayFirstAndAsks) {
  // 01/02 and 03/04 read both ways.
  const ImportSource source =
      ImportSource::read("!Type:Bank\nD01/02/2026\nT-3\n^\nD03/04/2026\nT-4\n^\n", kToday);
  ASSERT_NE(source.statement(), nullptr);
  EXPECT_TRUE(source.isDateFormatAmbiguous());
  EXPECT_EQ(source.mapping.dateFormat, DateFormatHint::dayFirst);
  const ImportPlan plan = source.plan(kAccount, CurrencyCode::eur(), {}, kToday);
  ASSERT_EQ(plan.candidates.size(), 2u);
  // Day first makes 01/02/2026 the first of February; month first would make it the second of
  // January.
  EXPECT_EQ(plan.candidates[0].date, (CalendarDate{2026, 2, 1}));
  ASSERT_EQ(source.doubts.size(), 1u);
  EXPECT_EQ(source.doubts[0].choice, CSVMapping::Choice::dateOrder);
  // The doubt carries the reading that was not taken, ready to plan with.
  EXPECT_EQ(source.doubts[0].mapping.dateFormat, DateFormatHint::monthFirst);
  EXPECT_EQ(source.doubts[0].sample, "01/02/2026");

  // Dates that read one way only, or that read alike both ways, ask nothing.
  for (const char* text :
       {"!Type:Bank\nD13/02/2026\nT-3\n^\nD01/02/2026\nT-4\n^\n",
        "!Type:Bank\nD2026-02-01\nT-3\n^\n", "!Type:Bank\nD05/05/2026\nT-3\n^\n"})
    EXPECT_TRUE(ImportSource::read(text, kToday).doubts.empty()) << text;
}

TEST(ImportSourceRead, CSVGetsItsFirstMappingAndReplansUnderAnother) {
  // 25/04 cannot be month first, so it also settles 03/04. The cells are split at semicolons and
  // the comma is the decimal sign.
  ImportSource source = ImportSource::read(
      "Fecha;Concepto;Importe\n25/04/2025;Bar;-3,50\n03/04/2025;Nómina;1200,00\n", kToday);
  ASSERT_NE(source.csv(), nullptr);
  EXPECT_EQ(source.recordCount(), 2);
  EXPECT_FALSE(source.isDateFormatAmbiguous());
  EXPECT_EQ(source.mapping.dateColumn, 0);
  EXPECT_EQ(source.mapping.payeeColumn, 1);
  EXPECT_EQ(source.mapping.amountColumn, 2);
  EXPECT_EQ(source.mapping.dateFormat, DateFormatHint::dayFirst);

  ImportPlan plan = source.plan(kAccount, CurrencyCode::eur(), {}, kToday);
  ASSERT_EQ(plan.candidates.size(), 2u);
  EXPECT_EQ(plan.candidates[0].payee, "Bar");
  EXPECT_EQ(plan.candidates[0].line, 2);

  // The plan reads the mapping afresh on each call, so changing it on the source is enough.
  // Without an amount column nothing is thrown; each of the two records becomes a failure with
  // that reason.
  source.mapping.amountColumn.reset();
  plan = source.plan(kAccount, CurrencyCode::eur(), {}, kToday);
  EXPECT_TRUE(plan.candidates.empty());
  ASSERT_EQ(plan.failures.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<ImportFailure::NoAmountColumn>(plan.failures[0].reason));
}

TEST(ImportSourceRead, CSVHasNoRecordLimit) {
  std::string text = "Date,Amount\n";
  // The rows are all alike, so this also shows that equal records in one file are not merged: each
  // gives its own candidate.
  for (int i = 0; i < 20001; ++i) text += "2026-03-01,-1\n";
  const ImportSource source = ImportSource::read(text, kToday);
  EXPECT_EQ(source.recordCount(), 20001);
  EXPECT_EQ(source.plan(kAccount, CurrencyCode::eur(), {}, kToday).candidates.size(), 20001u);
}

// Comment lines before the type header once made the file a CSV of nothing.
TEST(ImportSourceRead, QIFAfterCommentLinesKeepsItsRecords) {
  const ImportSource source = ImportSource::read(
      "### exported by a household program\n### account: Everyday\n!Type:Bank\n"
      "D2026-05-02\nT-15.00\nPFLORIST\n^\nD2026-05-09\nT300.00\nPTRANSFER\n^\n",
      kToday);
  // A non-null statement shows that the text was taken as QIF and not as CSV.
  ASSERT_NE(source.statement(), nullptr);
  const ImportPlan plan = source.plan(kAccount, CurrencyCode::eur(), {}, kToday);
  ASSERT_EQ(plan.candidates.size(), 2u);
  EXPECT_EQ(plan.candidates[0].amount, Money(-1500, CurrencyCode::eur()));
  EXPECT_EQ(plan.candidates[1].date, (CalendarDate{2026, 5, 9}));
}

TEST(ImportSourceRead, ChosenReadersRefusalIsPassedOn) {
  // Turns each outcome into a word that can be compared, with "read" meaning that nothing was
  // thrown. An exception of another type is not caught here and fails the test.
  const auto refusalOf = [](std::string_view text) -> std::string {
    try {
      ImportSource::read(text, kToday);
    } catch (const ImportError& e) {
      if (e.is<ImportError::EmptyFile>()) return "empty";
      if (e.is<ImportError::NotAStatement>()) return "not a statement";
      return "other";
    }
    return "read";
  };
  EXPECT_EQ(refusalOf("  \n\n"), "empty");
  // A well-formed OFX text without any entries is refused in the same way as a blank file.
  EXPECT_EQ(refusalOf("OFXHEADER:100\n<OFX></OFX>"), "empty");
  EXPECT_EQ(refusalOf("%PDF-1.7\n..."), "not a statement");
  // A text the OFX tag makes OFX gets the OFX reader's answer, whatever else it holds.
  EXPECT_EQ(refusalOf("Date,Payee,Amount\n2026-03-01,<OFX>,-3\n"), "empty");
  // The length is given because the text holds a zero byte: 11 characters, a line break, the zero
  // byte and "x" make 14. Without it the string would end at the zero byte and be just a CSV
  // header.
  EXPECT_EQ(refusalOf(std::string("Date,Amount\n\0x", 14)), "not a statement");
}

}  // namespace
}  // namespace import_source_test
}  // namespace coffer
