/*
 * Builds bank statements in the fixed-width Norma 43 format and checks how Norma43Parser turns
 * them into statement entries. An account header (11) supplies account and currency, each movement
 * (22) opens an entry, and the concept records (23) behind it fill in payee and memo. The builders
 * place text by column, so a test names only the values it cares about. Some tests pass the parsed
 * file on to StatementImporter::plan, to see how unreadable amounts and several accounts in one
 * file are handled there.
 */
#include "services/importexport/norma43_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace coffer {
namespace norma43_reader_test {
namespace {

// A fixed day handed to plan, later than the movement dates used here, so results do not depend on
// the clock.
const CalendarDate kToday{2026, 12, 29};
// Bank 2100, office 0418 and account 0200051332 joined, as header() writes them by default.
const std::string kAccountKey = "210004180200051332";

// An 80-character record with each text at its 1-based position.
std::string record(std::vector<std::pair<std::size_t, std::string>> fields) {
  std::string line(80, ' ');
  // Replaces bytes, not characters: "Nómina Café" has 11 characters but 13 bytes, so whatever
  // follows it moves two characters to the left. Position 0 would wrap around and throw, and text
  // running past column 80 would lengthen the record.
  for (const auto& [position, text] : fields) line.replace(position - 1, text.size(), text);
  return line;
}

// The currency key is an ISO 4217 number in columns 48 to 50, such as 978 for the euro, 840 for
// the US dollar and 826 for the pound.
std::string header(const std::string& currencyKey, const std::string& account = "0200051332") {
  // Bank, office, account, first and last date, balance key and balance.
  return record({{1, "11"},
                 {3, "2100"},
                 {7, "0418"},
                 {11, account},
                 {21, "240601"},
                 {27, "240630"},
                 {33, "2"},
                 {34, "00000000100000"},
                 {48, currencyKey},
                 {51, "3"},
                 {52, "CUENTA NOMINA"}});
}

// The key in column 28 is "1" for money out and "2" for money in; the amount takes the 14 columns
// from 29 and has two implied decimals. Both date columns get the same text.
std::string movement(const std::string& date, const std::string& key, const std::string& amount) {
  return record({{1, "22"},
                 {7, "0418"},
                 {11, date},
                 {17, date},
                 {23, "12"},
                 {25, "345"},
                 {28, key},
                 {29, amount},
                 {43, "0000000000"},
                 {53, "REF1"}});
}

// Each half has 38 columns, 5 to 42 and 43 to 80. A longer first text would be overwritten by the
// second.
std::string concepts(const std::string& first, const std::string& second) {
  return record({{1, "2301"}, {5, first}, {43, second}});
}

// Returns the error so that callers can inspect its kind. If nothing is thrown the test is marked
// as failed, and the last return only satisfies the signature.
ImportError parseError(std::string_view text) {
  try {
    Norma43Parser::parse(text);
  } catch (const ImportError& e) {
    return e;
  }
  ADD_FAILURE() << "parsed without error";
  return ImportError(ImportError::UnreadableEncoding{});
}

TEST(Norma43Parser, ReadsMovementsWithTheirConceptsAndOptionalRecords) {
  const std::string text =
      "\xEF\xBB\xBF\r\n" + header("978") + "\r\n" + movement("240615", "1", "00000000012345") +
      "\r\n" + concepts("  MERCADONA SA ", "COMPRA TARJETA") + "\r\n" + concepts("", "   ") +
      "\r\n" +
      // An equivalence record ends the movement: later concepts are lost.
      record({{1, "2401"}, {3, "840"}, {6, "00000000013000"}}) + "\r\n" + concepts("LOST", "") +
      "\r\n" + movement("240229", "2", "00000000000005") + "\r\n" +
      record({{1, "33"}, {3, "2100"}}) + "\r\n" + header("840") + "\r\n" +
      movement("2406x1", "2", "00000000000000") + "\r\n" + concepts("Nómina Café", "") + "\r\n" +
      record({{1, "88"}}) + "\r\n";
  ASSERT_TRUE(Norma43Parser::recognizes(text));
  auto file = Norma43Parser::parse(text);
  EXPECT_EQ(file.format, StatementFormat::norma43);
  EXPECT_EQ(file.currency, CurrencyCode::eur());
  EXPECT_EQ(file.suggestedDateFormat, DateFormatHint::iso);
  const std::vector<StatementEntry> expected = {
      {3, "2024-06-15", "-123.45", "MERCADONA SA", "MERCADONA SA COMPRA TARJETA", std::nullopt,
       kAccountKey},
      {8, "2024-02-29", "0.05", std::nullopt, std::nullopt, std::nullopt, kAccountKey},
      {11, "2406x1", "0.00", "Nómina Café", "Nómina Café", std::nullopt, kAccountKey},
  };
  EXPECT_EQ(file.entries, expected);
}

// 124 is not a key the parser knows, so it moves on to 826 and then ignores 978.
TEST(Norma43Parser, CurrencyComesFromTheFirstKnownKey) {
  auto text = header("124") + "\n" + header("826") + "\n" +
              movement("240601", "1", "00000000000100") + "\n" + header("978");
  EXPECT_EQ(Norma43Parser::parse(text).currency, CurrencyCode::gbp());
  auto unknown = header("124") + "\n" + movement("240601", "1", "00000000000100");
  EXPECT_EQ(Norma43Parser::parse(unknown).currency, std::nullopt);
  // 47 characters end just before the currency columns; such a header gives no currency but the
  // file still parses.
  auto shortHeader = header("978").substr(0, 47) + "\n" + movement("240601", "1", "00000000000100");
  EXPECT_EQ(Norma43Parser::parse(shortHeader).currency, std::nullopt);
}

TEST(Norma43Parser, SignsAmountsOnlyForKnownKeysAndDigits) {
  // The last two of exactly 14 digits are the decimals: 00000000012345 with key 1 becomes -123.45.
  // Twelve digits or a space among them are refused, and the result then joins key and text with
  // "/", which the importer cannot read as a number.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"1", "00000000012345", "-123.45"},
      {"2", "00000000000005", "0.05"},
      {"2", "00000000000000", "0.00"},
      {"2", "12345678901234", "123456789012.34"},
      // Anything else cannot be read: never the digits read as units.
      {"3", "00000000012345", "3/00000000012345"},
      {" ", "00000000012345", " /00000000012345"},
      {"1", "0000000001 345", "1/0000000001 345"},
      {"1", "000000012345", "1/000000012345"},
      {"", "", ""},
  };
  for (const auto& [key, amount, expected] : cases) {
    EXPECT_EQ(Norma43Parser::signedAmount(key, amount), expected) << key << amount;
  }
  // The plan reports such a movement as unreadable.
  auto file =
      Norma43Parser::parse(header("978") + "\n" + movement("240601", "3", "00000000012345"));
  auto plan = StatementImporter::plan(file, DateFormatHint::iso, Uuid::random(),
                                      CurrencyCode::eur(), {}, kToday);
  ASSERT_EQ(plan.failures.size(), 1u);
  EXPECT_EQ(plan.failures[0].reason,
            ImportFailure::Reason{ImportFailure::UnreadableAmount{"3/00000000012345"}});
}

// Positions start at 1, include both ends and are cut at the end of the text. An "e" followed by
// the combining accent U+0301 counts as one character, so positions 2 to 3 of the accented sample
// hold "ñ" and the whole "é".
TEST(Norma43Parser, CutsFieldsByCharacters) {
  EXPECT_EQ(Norma43Parser::field("abcdef", 2, 4), "bcd");
  EXPECT_EQ(Norma43Parser::field("abcdef", 5, 9), "ef");
  EXPECT_EQ(Norma43Parser::field("abc", 4, 9), "");
  EXPECT_EQ(Norma43Parser::field("añe\u0301z", 2, 3), "ñe\u0301");
  EXPECT_EQ(Norma43Parser::isoDate("240615"), "2024-06-15");
  EXPECT_EQ(Norma43Parser::isoDate("24 615"), "24 615");
}

// Blank lines before the header are skipped, but a header that is too short does not count.
// Without a header the error is NotAStatement; a header with no movement behind it is an
// EmptyFile.
TEST(Norma43Parser, RecognisesOnlyAnAccountHeaderFirst) {
  EXPECT_TRUE(Norma43Parser::recognizes("\n  \n" + header("978")));
  EXPECT_FALSE(Norma43Parser::recognizes("Date,Payee,Amount\n2024-01-01,A,1\n"));
  EXPECT_FALSE(Norma43Parser::recognizes("<OFX><STMTTRN></STMTTRN></OFX>"));
  EXPECT_FALSE(Norma43Parser::recognizes("1121000418020005133224060124063"));  // 31 digits
  EXPECT_FALSE(Norma43Parser::recognizes(""));
  EXPECT_TRUE(parseError("not a statement").is<ImportError::NotAStatement>());
  EXPECT_TRUE(parseError(header("978") + "\n" + record({{1, "88"}})).is<ImportError::EmptyFile>());
}

TEST(Norma43Parser, StopsAtThe20001stMovement) {
  std::string text = header("978") + "\n";
  const std::string line = movement("240601", "1", "00000000000100") + "\n";
  text.reserve(text.size() + line.size() * 20001);
  for (int i = 0; i < 20000; ++i) text += line;
  // Exactly 20000 movements still parse. One more throws, and the error carries the count reached
  // and then the limit.
  EXPECT_EQ(Norma43Parser::parse(text).entries.size(), 20000u);
  auto error = parseError(text + line);
  ASSERT_TRUE(error.is<ImportError::TooManyRecords>());
  EXPECT_EQ(*error.get<ImportError::TooManyRecords>(), (ImportError::TooManyRecords{20001, 20000}));
}

TEST(Norma43Parser, TwoAccountHeadersAreTwoAccountsToChooseFrom) {
  const std::string text = header("978") + "\n" + movement("240601", "1", "00000000000100") + "\n" +
                           header("978", "0200099999") + "\n" +
                           movement("240602", "2", "00000000000250") + "\n" +
                           movement("240603", "1", "00000000000300") + "\n";
  auto file = Norma43Parser::parse(text);
  const std::vector<std::string> accounts = {kAccountKey, "210004180200099999"};
  EXPECT_EQ(file.accounts(), accounts);
  // With two accounts and none chosen, plan must throw rather than mix them, and the error lists
  // the accounts to offer.
  try {
    (void)StatementImporter::plan(file, DateFormatHint::iso, Uuid::random(), CurrencyCode::eur(),
                                  {}, kToday);
    ADD_FAILURE() << "planned two accounts mixed";
  } catch (const ImportError& e) {
    ASSERT_TRUE(e.is<ImportError::SeveralAccounts>());
    EXPECT_EQ(e.get<ImportError::SeveralAccounts>()->accounts, accounts);
  }
  auto plan = StatementImporter::plan(file, DateFormatHint::iso, Uuid::random(),
                                      CurrencyCode::eur(), {}, kToday, accounts[1]);
  ASSERT_EQ(plan.candidates.size(), 2u);
  EXPECT_EQ(plan.candidates[0].amount, (Money{250, CurrencyCode::eur()}));
  EXPECT_EQ(plan.candidates[1].line, 5);
  EXPECT_EQ(plan.fileAccounts, accounts);
  EXPECT_EQ(plan.chosenFileAccount, accounts[1]);
  EXPECT_EQ(plan.otherAccountEntries, 1);
}

}  // namespace
}  // namespace norma43_reader_test
}  // namespace coffer
