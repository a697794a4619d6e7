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
  for (const char* header : {"!Type:Invst", "!Type:Cat", "!Type:Memorized", "!Account", "!Type"}) {
    EXPECT_TRUE(parseError("!Type:Class\n" + std::string(header) + "\nD01/02/2024\nT1\n^\n")
                    .is<ImportError::EmptyFile>())
        << header;
  }
}

TEST(QIFParser, SuggestsADateOrderOnlyWhenOneFits) {
  auto file = QIFParser::parse("!Type:Bank\nD01/02/2024\nT1\n^\nD03/04/2024\nT1\n^\n");
  EXPECT_EQ(file.suggestedDateFormat, std::nullopt);
  file = QIFParser::parse("!Type:Bank\nD13/02/2024\nT1\n^\nD03/04/2024\nT1\n^\n");
  EXPECT_EQ(file.suggestedDateFormat, DateFormatHint::dayFirst);
}

TEST(QIFParser, RefusesTextsWithoutATypeOrEntries) {
  EXPECT_TRUE(parseError("D1/5/24\nT-1\n^\n").is<ImportError::NotAStatement>());
  EXPECT_TRUE(parseError("").is<ImportError::NotAStatement>());
  EXPECT_TRUE(parseError("!Type:Memorized\nD1/5/24\nT-1\n^\n").is<ImportError::EmptyFile>());

  std::string many = "!Type:Bank\n";
  for (int i = 0; i < 20000; ++i) many += "T1\n^\n";
  EXPECT_EQ(QIFParser::parse(many).entries.size(), 20000u);
  auto error = parseError(many + "T1\n");
  ASSERT_TRUE(error.is<ImportError::TooManyRecords>());
  EXPECT_EQ(error.get<ImportError::TooManyRecords>()->count, 20001);
}

}  // namespace
}  // namespace qif_reader_test
}  // namespace coffer
