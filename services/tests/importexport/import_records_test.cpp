/*
 * Checks the small building blocks of an import: fingerprints drawn from ledger transactions, the
 * counts a plan reports, trimmed text, column numbers and mappings. The ledger is built in memory,
 * with each transaction touching the account in a different way, and the result is compared as a
 * whole list. The tests share no changing state, so their order does not matter.
 */
#include "services/importexport/import_records.h"

#include <gtest/gtest.h>

namespace coffer {
namespace import_records_test {
namespace {

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }
Money usd(std::int64_t minor) { return {minor, CurrencyCode::usd()}; }

// Takes the entries as given, so a test can build shapes such as one transaction in two
// currencies.
LedgerTransaction withEntries(CalendarDate date, std::vector<Entry> entries) {
  LedgerTransaction t;
  t.id = Uuid::random();
  t.date = date;
  t.entries = std::move(entries);
  return t;
}

TEST(ImportFingerprint, OnePerTransactionThatMovesTheAccountInOneCurrency) {
  const Uuid account = Uuid::random(), other = Uuid::random(), category = Uuid::random();
  const CalendarDate d1{2024, 5, 1}, d2{2024, 5, 2}, d3{2024, 5, 3}, d4{2024, 5, 4};
  std::vector<LedgerTransaction> ledger = {
      // Two account entries in one currency: their sum.
      withEntries(d1, {{Uuid::random(), account, std::nullopt, eur(-300)},
                       {Uuid::random(), account, std::nullopt, eur(-200)},
                       {Uuid::random(), account, category, eur(500)}}),
      // Only a category entry on the account: no movement.
      withEntries(d2, {{Uuid::random(), other, std::nullopt, eur(-100)},
                       {Uuid::random(), account, category, eur(100)}}),
      // Account entries in two currencies.
      withEntries(d3, {{Uuid::random(), account, std::nullopt, eur(-100)},
                       {Uuid::random(), account, std::nullopt, usd(100)}}),
      LedgerTransaction::income(Uuid::random(), d4, account, category, eur(750), std::nullopt,
                                std::nullopt, TransactionStatus::cleared),
  };
  // For d1, -300 and -200 give -500; the +500 entry names the same account but carries a category,
  // so it stays out of the sum. The results follow ledger order.
  EXPECT_EQ(ImportFingerprint::fingerprints(ledger, account),
            (std::vector<ImportFingerprint>{{d1, eur(-500)}, {d4, eur(750)}}));
  EXPECT_EQ(ImportFingerprint::fingerprints(ledger, Uuid::random()),
            std::vector<ImportFingerprint>{});
}

TEST(ImportPlan, CountsDuplicatesAndSelectionSeparately) {
  ImportPlan plan;
  auto candidate = [](bool duplicate, bool selected) {
    ImportCandidate c;
    c.isDuplicate = duplicate;
    c.isSelected = selected;
    return c;
  };
  // Each combination of the two flags appears once, so a duplicate can also be selected and both
  // counts come to 2.
  plan.candidates = {candidate(true, true), candidate(true, false), candidate(false, true),
                     candidate(false, false)};
  EXPECT_EQ(plan.duplicateCount(), 2);
  EXPECT_EQ(plan.selectedCount(), 2);
  EXPECT_EQ(ImportPlan{}.selectedCount(), 0);
}

TEST(ImportRecords, NonEmptyTrimmedAndColumnNumbers) {
  // The Unicode line separator U+2028 counts as white space too.
  EXPECT_EQ(nonEmptyTrimmed(" \t\r\n\u2028 "), std::nullopt);
  EXPECT_EQ(nonEmptyTrimmed(""), std::nullopt);
  EXPECT_EQ(nonEmptyTrimmed("  Café Roma\r\n"), "Café Roma");
  EXPECT_EQ(nonEmptyTrimmed("a  b"), "a  b");
  // Columns are stored from 0 and shown from 1, so index 2 is column 3.
  EXPECT_EQ(ImportFailure::MissingColumn{2}.columnNumber(), 3);
  EXPECT_NE(ImportFailure::Reason{ImportFailure::ReferenceTooLong{201}},
            ImportFailure::Reason{ImportFailure::UnreadableAmount{"201"}});
  ImportMapping mapping;
  EXPECT_FALSE(mapping.hasAmountColumn());
  // A credit column alone is enough to supply amounts.
  mapping.creditColumn = 3;
  EXPECT_TRUE(mapping.hasAmountColumn());
}

}  // namespace
}  // namespace import_records_test
}  // namespace coffer
