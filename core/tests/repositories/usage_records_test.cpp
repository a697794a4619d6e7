/*
 * Pins down the small count records that describe what a deletion, a move or a use of something
 * touches: when they count as empty or unused, their exact JSON text, their strict decoding, and
 * their equality and hashing. The records are built by position, so the expected JSON also fixes
 * which position holds which field. The last test covers the check that refuses to move an account
 * into itself.
 */
#include "core/repositories/usage_records.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "core/support/json_support.h"

namespace coffer {
namespace usage_records_test {
namespace {

// The parse result is dereferenced unchecked while the program starts, so the literal must stay a
// valid UUID.
const Uuid kAccount = *Uuid::parse("00000000-0000-4000-8000-0000000000AA");
const Uuid kOther = *Uuid::parse("00000000-0000-4000-8000-0000000000BB");

TEST(AccountDeletionImpact, EmptinessIgnoresReconciledCount) {
  struct Case {
    const char* what;
    AccountDeletionImpact impact;
    bool empty;
  };
  // After the account the numbers stand for removed, trimmed, reconciled, attachments,
  // reconciliations, schedules and rules. Each false row sets a single count to 1, so a count left
  // out of isEmpty() fails under its own name. A reconciled count of 2 alone still leaves the
  // impact empty.
  const Case cases[] = {
      {"nothing counted", {kAccount}, true},
      {"only reconciled", {kAccount, 0, 0, 2, 0, 0, 0, 0}, true},
      {"removed", {kAccount, 1, 0, 0, 0, 0, 0, 0}, false},
      {"trimmed", {kAccount, 0, 1, 0, 0, 0, 0, 0}, false},
      {"attachments", {kAccount, 0, 0, 0, 1, 0, 0, 0}, false},
      {"reconciliations", {kAccount, 0, 0, 0, 0, 1, 0, 0}, false},
      {"schedules", {kAccount, 0, 0, 0, 0, 0, 1, 0}, false},
      {"rules", {kAccount, 0, 0, 0, 0, 0, 0, 1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.impact.isEmpty(), c.empty) << c.what;
}

TEST(Usage, Unused) {
  // The third count is the one that does not make a currency used: 3 there still gives unused,
  // while a 1 in any other position does not.
  EXPECT_TRUE((CurrencyUsage{0, 0, 3, 0}).isUnused());
  EXPECT_FALSE((CurrencyUsage{1, 0, 0, 0}).isUnused());
  EXPECT_FALSE((CurrencyUsage{0, 1, 0, 0}).isUnused());
  EXPECT_FALSE((CurrencyUsage{0, 0, 0, 1}).isUnused());

  EXPECT_TRUE(PayeeUsage{}.isUnused());
  EXPECT_FALSE((PayeeUsage{0, 0, 1}).isUnused());
  EXPECT_FALSE((PayeeUsage{0, 1, 0}).isUnused());
  EXPECT_FALSE((PayeeUsage{1, 0, 0}).isUnused());

  EXPECT_TRUE(ProductUsage{}.isUnused());
  EXPECT_FALSE((ProductUsage{0, 2}).isUnused());
  EXPECT_FALSE((ProductUsage{1, 0}).isUnused());
}

TEST(AccountDeletionImpact, JsonForm) {
  // Seven different values, 1 to 7, make two swapped fields show up in the text.
  const AccountDeletionImpact impact{kAccount, 1, 2, 3, 4, 5, 6, 7};
  const auto text = R"({"accountID":"00000000-0000-4000-8000-0000000000AA","attachmentsRemoved":4,)"
                    R"("reconciledAffected":3,"reconciliationsRemoved":5,"rulesRemoved":7,)"
                    R"("schedulesRemoved":6,"transactionsRemoved":1,"transactionsTrimmed":2})";
  // The comparison is on the whole string, so key order and the lack of spaces matter too. Keys
  // come out alphabetically, not in the order of the fields.
  EXPECT_EQ(impact.toJson().dump(), text);
  EXPECT_EQ(AccountDeletionImpact::fromJson(json::parse(text)), impact);

  // Each broken document starts from a fresh parse of the valid text, so a single defect is what
  // causes the throw.
  auto missing = json::parse(text);
  missing.erase("reconciledAffected");
  EXPECT_THROW(AccountDeletionImpact::fromJson(missing), DecodingError);
  auto fractional = json::parse(text);
  // A count with a fraction is rejected, not cut down to 1.
  fractional["rulesRemoved"] = 1.5;
  EXPECT_THROW(AccountDeletionImpact::fromJson(fractional), DecodingError);
  auto badID = json::parse(text);
  badID["accountID"] = "AA";
  EXPECT_THROW(AccountDeletionImpact::fromJson(badID), DecodingError);
}

TEST(AccountMoveSummary, JsonForm) {
  // By position: transactions moved, transfers removed, schedules moved, schedules removed, rules
  // moved. The JSON sorts the same values under their keys, so 4, the last one here, comes first
  // there.
  const AccountMoveSummary summary{10, 2, 3, 1, 4};
  const auto text =
      R"({"movedRules":4,"movedSchedules":3,"movedTransactions":10,"removedSchedules":1,)"
      R"("removedTransfers":2})";
  EXPECT_EQ(summary.toJson().dump(), text);
  EXPECT_EQ(AccountMoveSummary::fromJson(json::parse(text)), summary);
  EXPECT_THROW(AccountMoveSummary::fromJson(json::parse(R"({"movedRules":4})")), DecodingError);
  // The other four keys are valid here, so it is the text "4" that fails: strings are not
  // converted to numbers.
  EXPECT_THROW(AccountMoveSummary::fromJson(
                   json::parse(R"({"movedRules":"4","movedSchedules":3,"movedTransactions":10,)"
                               R"("removedSchedules":1,"removedTransfers":2})")),
               DecodingError);
}

TEST(AccountMoveSummary, HashesByField) {
  // The first and third values are equal and must land on one element, which needs equal hashes as
  // well as operator==. The second holds the same 1 in another field and has to stay separate,
  // giving 2.
  std::unordered_set<AccountMoveSummary> summaries{
      {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}};
  EXPECT_EQ(summaries.size(), 2u);
  std::unordered_set<AccountDeletionImpact> impacts{{kAccount}, {kOther}, {kAccount}};
  EXPECT_EQ(impacts.size(), 2u);
}

TEST(AccountMoveError, MovingIntoItselfIsRefused) {
  EXPECT_EQ(accountMoveRefusal(kAccount, kAccount),
            AccountMoveError(AccountMoveError::SameAccount{kAccount}));
  // No refusal is an empty optional, so a caller can go ahead when nothing comes back.
  EXPECT_EQ(accountMoveRefusal(kAccount, kOther), std::nullopt);
  // Equality of errors looks at the account inside, not just at the kind of error.
  EXPECT_NE(AccountMoveError(AccountMoveError::SameAccount{kAccount}),
            AccountMoveError(AccountMoveError::SameAccount{kOther}));
}

}  // namespace
}  // namespace usage_records_test
}  // namespace coffer
