/*
 * Feeds QIF texts to QIFParser::parse and checks the entries, the account names, the suggested
 * date order and the errors. The texts stress what has to be remembered from line to line: which
 * section is open, which record is unfinished, which account was named last. Two tests pass the
 * parsed file on to StatementImporter::plan to see that accounts and the count of investment
 * records arrive there.
 */
#include "services/importexport/qif_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace coffer {
namespace qif_reader_test {
namespace {

constexpr const char* kBank =
    "!Type:Bank\n"          // 1
    "D1/ 5'24\n"            // 2
    "T-12.50\n"             // 3
    "U-12.5\n"              // 4
    "PCafé Roma\n"          // 5
    "MLunch\n"              // 6
    "L[Dining]\n"           // 7
    "^\n"                   // 8
    "\n"                    // 9
    "D1/15' 24\n"           // 10
    "D1/16' 24\n"           // 11
    "U1,500.00\n"           // 12
    "T9\n"                  // 13
    "P   \n"                // 14
    "pignored\n"            // 15
    "NCHK 12\n"             // 16
    "^\n"                   // 17
    "MOnly a memo\n"        // 18
    "^\n"                   // 19
    "PNo date\n"            // 20
    "^\n"                   // 21
    "!Type:Invst\n"         // 22
    "D1/20'24\n"            // 23
    "T5\n"                  // 24
    "^\n"                   // 25
    "!Type: CCard \n"       // 26
    "D1/21'24\n"            // 27
    "T-3\n"                 // 28
    "!Option:AutoSwitch\n"  // 29: the open record is lost
    "!type:oth a\n"         // 30
    "D1/22'24\n"            // 31
    "T4";                   // 32: closed by the end of the text

// Returns the error so that a test can inspect its case. If parsing succeeds, the failure is
// recorded and a placeholder error returned, just to give the function a result. Exceptions of
// other types pass through to the test.
ImportError parseError(std::string_view text) {
  try {
    QIFParser::parse(text);
  } catch (const ImportError& e) {
    return e;
  }
  ADD_FAILURE() << "parsed without error";
  return ImportError(ImportError::UnreadableEncoding{});
}

std::string withCrLf(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

TEST(QIFParser, ReadsBankSectionsOnly) {
  // The leading number is the line where the record starts. In the first record "1/ 5'24" loses
  // its space and the apostrophe becomes a slash. In the second the later D wins, but the earlier
  // amount does: U1,500.00 stands before T9. A payee of blanks counts as none. A record with just
  // a memo is dropped, one with just a payee is kept.
  const std::vector<StatementEntry> expected = {
      {2, "1/5/24", "-12.50", "Café Roma", "Lunch", std::nullopt},
      {10, "1/16/24", "1,500.00", std::nullopt, std::nullopt, std::nullopt},
      {20, "", "", "No date", std::nullopt, std::nullopt},
      {31, "1/22/24", "4", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const std::string& text :
       {std::string(kBank), withCrLf(kBank), "\xEF\xBB\xBF" + std::string(kBank)}) {
    auto file = QIFParser::parse(text);
    EXPECT_EQ(file.format, StatementFormat::qif);
    EXPECT_EQ(file.currency, std::nullopt);
    EXPECT_EQ(file.entries, expected);
    EXPECT_EQ(file.suggestedDateFormat, DateFormatHint::monthFirst);
  }
}

TEST(QIFParser, SectionHeadersInAnyLetterCase) {
  for (const char* header :
       {"!TYPE:BANK", "!type:bank", "!Type: Bank\t", "!Type:Cash", "!Type:Oth L"}) {
    auto file = QIFParser::parse(std::string(header) + "\nD01/02/2024\nT1\n^\n");
    EXPECT_EQ(file.entries.size(), 1u) << header;
  }
  for (const char* header : {"!Type:Cat", "!Type:Memorized", "!Account", "!Type"}) {
    // The "!Type:Class" in front makes the text count as a statement, so the result is EmptyFile
    // and not NotAStatement.
    EXPECT_TRUE(parseError("!Type:Class\n" + std::string(header) + "\nD01/02/2024\nT1\n^\n")
                    .is<ImportError::EmptyFile>())
        << header;
  }
}

TEST(QIFParser, SuggestsADateOrderOnlyWhenOneFits) {
  // 01/02 and 03/04 can be read either way, so nothing is suggested; the 13 in the next text can
  // only be a day.
  auto file = QIFParser::parse("!Type:Bank\nD01/02/2024\nT1\n^\nD03/04/2024\nT1\n^\n");
  EXPECT_EQ(file.suggestedDateFormat, std::nullopt);
  file = QIFParser::parse("!Type:Bank\nD13/02/2024\nT1\n^\nD03/04/2024\nT1\n^\n");
  EXPECT_EQ(file.suggestedDateFormat, DateFormatHint::dayFirst);
}

TEST(QIFParser, RefusesTextsWithoutATypeOrEntries) {
  EXPECT_TRUE(parseError("D1/5/24\nT-1\n^\n").is<ImportError::NotAStatement>());
  EXPECT_TRUE(parseError("").is<ImportError::NotAStatement>());
  EXPECT_TRUE(parseError("!Type:Memorized\nD1/5/24\nT-1\n^\n").is<ImportError::EmptyFile>());

  // A little over 20,000 records reads; the refusal names the bound.
  std::string many = "!Type:Bank\n";
  for (int i = 0; i < 20100; ++i) many += "T1\n^\n";
  EXPECT_EQ(QIFParser::parse(many).entries.size(), 20100u);
  for (std::int64_t i = 20100; i < QIFParser::maxRecords; ++i) many += "T1\n^\n";
  EXPECT_EQ(QIFParser::parse(many).entries.size(), static_cast<std::size_t>(QIFParser::maxRecords));
  // The extra record has no closing "^". The end of the text closes it, so it counts as number
  // maxRecords + 1.
  auto error = parseError(many + "T1\n");
  ASSERT_TRUE(error.is<ImportError::TooManyRecords>());
  EXPECT_EQ(*error.get<ImportError::TooManyRecords>(),
            (ImportError::TooManyRecords{QIFParser::maxRecords + 1, QIFParser::maxRecords}));
}

TEST(QIFParser, AccountBlocksNameTheAccountOfTheirSections) {
  // The block after AutoSwitch is a plain list of accounts; the names that apply to entries come
  // from the !Account block right before a section. The doubled "^^" closes one record and must
  // not add an empty one.
  const std::string text =
      "!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\nNSavings\nTBank\n^\n"
      "!Clear:AutoSwitch\n"
      "!Account\nNChecking\nTBank\n^\n!Type:Bank\nD01/17/95\nT-10.00\n^^\n"
      "D01/18/95\nT-20.00\n^\n"
      "!Account\nNSavings\nTBank\n^\n!Type:Bank\nD01/19/95\nT30.00\n^\n";
  auto file = QIFParser::parse(text);
  ASSERT_EQ(file.entries.size(), 3u);
  EXPECT_EQ(file.entries[0].account, "Checking");
  EXPECT_EQ(file.entries[2].account, "Savings");
  EXPECT_EQ(file.accounts(), (std::vector<std::string>{"Checking", "Savings"}));
  // Each account on its own; a 1995 date stays in 1995.
  const CalendarDate today{2026, 12, 29};
  // The 17 in a date can only be a day, so suggestedDateFormat holds monthFirst and may be
  // dereferenced. The last argument picks the account: the two Checking entries become candidates,
  // the Savings one is counted in otherAccountEntries, and an account the file does not have
  // throws.
  auto plan = StatementImporter::plan(file, *file.suggestedDateFormat, Uuid::random(),
                                      CurrencyCode::eur(), {}, today, "Checking");
  ASSERT_EQ(plan.candidates.size(), 2u);
  EXPECT_EQ(plan.candidates[0].date, (CalendarDate{1995, 1, 17}));
  EXPECT_EQ(plan.candidates[1].amount, (Money{-2000, CurrencyCode::eur()}));
  EXPECT_EQ(plan.otherAccountEntries, 1);
  EXPECT_THROW((void)StatementImporter::plan(file, DateFormatHint::monthFirst, Uuid::random(),
                                             CurrencyCode::eur(), {}, today, "Brokerage"),
               ImportError);
}

TEST(QIFParser, InvestmentSectionsAreCountedNotRead) {
  const std::string trades =
      "!Type:Invst\nD01/02/2024\nNBuy\nYACME\nI10.00\nQ5\nT-50.00\n^\n"
      "D01/03/2024\nNDiv\nYACME\nT2.00\n^\n";
  // Trades next to a bank section are counted while the bank entry is read; the same trades on
  // their own are an error that carries the count.
  auto mixed = QIFParser::parse(trades + "!Type:Bank\nD01/04/2024\nT-1.00\n^\n");
  EXPECT_EQ(mixed.entries.size(), 1u);
  EXPECT_EQ(mixed.investmentRecords, 2);
  auto plan = StatementImporter::plan(mixed, DateFormatHint::monthFirst, Uuid::random(),
                                      CurrencyCode::eur(), {}, CalendarDate{2026, 1, 1});
  EXPECT_EQ(plan.investmentRecordsLeftOut, 2);
  auto error = parseError(trades);
  ASSERT_TRUE(error.is<ImportError::InvestmentsOnly>());
  EXPECT_EQ(error.get<ImportError::InvestmentsOnly>()->count, 2);
  EXPECT_STREQ(error.what(),
               "This file holds investment transactions, which this import does not read.");
}

}  // namespace
}  // namespace qif_reader_test
}  // namespace coffer
