/*
 * Plans statement entries, still raw text at this point, into typed candidates or failures, and
 * checks the rules applied on the way. Two helpers keep the cases short: one builds an entry, the
 * other wraps entries in a file and plans it against a given list of ledger fingerprints. The
 * tests cover the order in which problems are reported, duplicate detection, trimming and cutting
 * of texts, the names of the formats and the identifiers given to rows.
 */
#include "services/importexport/statement_file.h"

#include <gtest/gtest.h>

#include <set>

namespace coffer {
namespace statement_file_test {
namespace {

const CalendarDate kToday{2026, 12, 29};

using Reason = ImportFailure::Reason;

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// Payee and memo stay empty; a test that needs them sets them on the returned entry.
StatementEntry entry(std::int64_t line, std::string date, std::string amount,
                     std::optional<std::string> id = std::nullopt) {
  return {line, std::move(date), std::move(amount), std::nullopt, std::nullopt, std::move(id)};
}

// The file declares US dollars while the account is in euros, so an amount equal to eur(...) shows
// that the account's currency wins.
ImportPlan planOf(std::vector<StatementEntry> entries,
                  const std::vector<ImportFingerprint>& existing = {}) {
  StatementFile file{StatementFormat::ofx, CurrencyCode::usd(), std::move(entries),
                     DateFormatHint::iso};
  return StatementImporter::plan(file, DateFormatHint::iso, Uuid::random(), CurrencyCode::eur(),
                                 existing, kToday);
}

TEST(StatementImporter, ReportsTheFirstProblemOfEachEntry) {
  auto plan = planOf({
      entry(3, " 2024-13-01", ""),
      entry(7, "2024-01-05", " \t"),
      entry(9, "2024-01-05", " 1.234 "),
      entry(11, "2024-01-05", "12x"),
      entry(13, "2024-01-05", " -7.5\n"),
  });
  ASSERT_EQ(plan.failures.size(), 4u);
  EXPECT_EQ(plan.failures[0].line, 3);
  // An unreadable date is reported as written, with its leading space, while the amounts below are
  // reported trimmed.
  EXPECT_EQ(plan.failures[0].reason, Reason{ImportFailure::UnreadableDate{" 2024-13-01"}});
  EXPECT_EQ(plan.failures[1].reason, Reason{ImportFailure::MissingAmount{}});
  // 1.234 could be one thousand two hundred thirty-four or a number with three decimals, so it is
  // refused instead of guessed.
  EXPECT_EQ(plan.failures[2].reason, Reason{ImportFailure::AmbiguousAmount{"1.234"}});
  EXPECT_EQ(plan.failures[3].reason, Reason{ImportFailure::UnreadableAmount{"12x"}});
  EXPECT_EQ(plan.failures[3].line, 11);
  ASSERT_EQ(plan.candidates.size(), 1u);
  EXPECT_EQ(plan.candidates[0].line, 13);
  EXPECT_EQ(plan.candidates[0].amount, eur(-750));  // read in the account's currency
  EXPECT_EQ(planOf({}), ImportPlan{});
}

TEST(StatementImporter, FlagsRepeatedIdentifiersAndLedgerMatches) {
  // One ledger movement of -5.00 on 2 January. An entry on the 5th is three days away and matches;
  // one on the 6th is four days away and does not.
  const std::vector<ImportFingerprint> existing = {{{2024, 1, 2}, eur(-500)}};
  auto plan = planOf(
      {
          entry(1, "2024-01-05", "-5.00", "A1"),  // matches the ledger 3 days before
          entry(2, "2024-01-06", "-5.00", "A1"),  // repeats A1
          entry(3, "2024-03-01", "9.00", "B"),
          entry(4, "2024-03-01", "9.00", "b"),  // identifiers are compared exactly
          entry(5, "2024-03-01", "9.00", "B"),
          entry(6, "2024-01-06", "-5.00"),  // 4 days after the ledger's
          entry(7, "bad", "1", "C"),        // failed entries register nothing
          entry(8, "2024-03-02", "1", "C"),
      },
      existing);
  std::vector<bool> duplicates;
  for (const auto& c : plan.candidates) {
    duplicates.push_back(c.isDuplicate);
    EXPECT_EQ(c.isSelected, !c.isDuplicate);
  }
  EXPECT_EQ(duplicates, (std::vector<bool>{true, true, false, false, true, false, false}));
}

TEST(StatementImporter, TrimsAndCutsPayeesAndMemos) {
  StatementEntry e = entry(1, "2024-01-05", "1");
  // 195 letters plus the five of "ñandú" make 200 characters but 202 bytes in UTF-8. Keeping the
  // whole word shows that the cut counts characters, after the outer spaces are trimmed.
  e.payee = "  " + std::string(195, 'a') + "ñandú" + "zzz\n";
  e.memo = "   ";
  auto plan = planOf({e});
  ASSERT_EQ(plan.candidates.size(), 1u);
  EXPECT_EQ(plan.candidates[0].payee, std::string(195, 'a') + "ñandú");
  EXPECT_EQ(plan.candidates[0].memo, std::nullopt);
}

TEST(StatementFormat, TextForms) {
  for (auto format : statementFormatAllCases) {
    EXPECT_EQ(statementFormatFromText(toText(format)), format);
  }
  EXPECT_EQ(statementFormatFromText("OFX"), std::nullopt);
  EXPECT_EQ(toText(StatementFormat::norma43), "norma43");
  StatementEntry a = entry(1, "d", "1"), b = a;
  // An empty memo and an absent one are different values, for equality and for the hash.
  b.memo = "";
  EXPECT_NE(a, b);
  EXPECT_NE(std::hash<StatementEntry>{}(a), std::hash<StatementEntry>{}(b));
}

}  // namespace
}  // namespace statement_file_test
}  // namespace coffer

namespace coffer {
namespace statement_file_test {
namespace {

TEST(StatementImporter, GivesEveryRowItsOwnFreshIdentifier) {
  std::vector<StatementEntry> entries;
  // Even indexes get an unreadable date, so 750 rows end as failures and 750 as candidates. The
  // identifiers must be distinct across both lists.
  for (int i = 0; i < 1500; ++i) entries.push_back({i + 1, i % 2 ? "2024-01-05" : "x", "1"});
  StatementFile file{StatementFormat::qif, std::nullopt, entries, std::nullopt};
  auto plan =
      StatementImporter::plan(file, DateFormatHint::iso, Uuid{}, CurrencyCode::eur(), {}, kToday);
  std::set<Uuid> ids;
  for (const auto& c : plan.candidates) ids.insert(c.id);
  for (const auto& f : plan.failures) ids.insert(f.id);
  EXPECT_EQ(ids.size(), 1500u);
  for (const auto& id : ids) {
    // The high half of byte 6 holds the UUID version, 4 for random ones, and the top two bits of
    // byte 8 hold the variant, binary 10.
    ASSERT_EQ(id.bytes[6] >> 4, 4);
    ASSERT_EQ(id.bytes[8] & 0xC0, 0x80);
  }
}

}  // namespace
}  // namespace statement_file_test
}  // namespace coffer
