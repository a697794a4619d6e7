/*
 * Follows statement texts from import to stored payees. proposals() groups the texts, asks a
 * shared matcher about them and suggests a decision for each; payeeIDs() and newAliases() then
 * turn the decisions into links and aliases. The second test writes its decisions by hand, so it
 * does not depend on the matcher.
 */
#include "core/categories/statement_payees.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace coffer {
namespace statement_payees_test {
namespace {

Uuid id(int n) {
  return *Uuid::parse("00000000-0000-4000-8000-" + std::string(12 - std::to_string(n).size(), '0') +
                      std::to_string(n));
}

// Built on the first call and kept until the program ends, so the returned reference stays valid
// for every test.
const PayeeMatcher& matcher() {
  static const PayeeMatcher m({{id(1), "Acme", std::nullopt}, {id(2), "Bakery Sol", std::nullopt}},
                              {{id(10), "TRANSF BAKERY SOL 991", id(2)}}, {},
                              PayeeTextSource::receipt);
  return m;
}

TEST(StatementPayees, GroupsCountsAndDefaults) {
  // Texts are trimmed before they are counted, and blank ones are left out: nine go in, and the
  // counts below add up to seven. Case is kept, so "ACME" and "Acme" are separate rows.
  const std::vector<StatementPayeeProposal> proposals =
      StatementPayees::proposals({"Zeta", "ACME", " ACME ", "Acme", "", " \n", "alpha",
                                  "COMPRA ACME", "TRANSF BAKERY SOL 991"},
                                 matcher());
  const StatementPayeeDecision create = StatementPayeeDecision::create();
  const std::vector<StatementPayeeProposal> expected = {
      // Needs a look: found at tier normalized, created by default.
      {"COMPRA ACME", 1, PayeeMatch{id(1), PayeeMatchTier::normalized}, create},
      // Sure: the payee's name up to case, and a confirmed alias.
      {"ACME", 2, PayeeMatch{id(1), PayeeMatchTier::alias}, StatementPayeeDecision::link(id(1))},
      {"Acme", 1, PayeeMatch{id(1), PayeeMatchTier::alias}, StatementPayeeDecision::link(id(1))},
      {"TRANSF BAKERY SOL 991", 1, PayeeMatch{id(2), PayeeMatchTier::alias},
       StatementPayeeDecision::link(id(2))},
      // No match; upper case sorts first.
      {"Zeta", 1, std::nullopt, create},
      {"alpha", 1, std::nullopt, create},
  };
  EXPECT_EQ(proposals, expected);
  // Only a match that is not sure needs review; a sure one and a missing one do not.
  EXPECT_TRUE(proposals[0].needsReview());
  EXPECT_FALSE(proposals[1].needsReview());
  EXPECT_FALSE(proposals[4].needsReview());
  EXPECT_TRUE(StatementPayees::proposals({"", "  "}, matcher()).empty());
}

TEST(StatementPayees, DecisionsGivePayeesAndAliases) {
  const StatementPayeeDecisions decisions = {
      {"ACME", StatementPayeeDecision::link(id(1))},
      {"Bakery", StatementPayeeDecision::create()},
      {"Misc", StatementPayeeDecision::skip()},
      {"Unmade", StatementPayeeDecision::create()},
      {"Acme", StatementPayeeDecision::skip()},
      {"acme store", StatementPayeeDecision::link(id(3))},
  };
  // Texts that differ only in case keep their own decisions.
  const std::unordered_map<std::string, Uuid> expected = {
      {"ACME", id(1)}, {"Bakery", id(2)}, {"acme store", id(3)}};
  // "Unmade" is to be created but has no id in the map of made payees, so it is left out. "Misc"
  // has an id there, yet skip wins.
  EXPECT_EQ(StatementPayees::payeeIDs(decisions, {{"Bakery", id(2)}, {"Misc", id(9)}}), expected);

  // Only linked texts become aliases; "Bakery", whose payee is created, gets none. id(3) is taken
  // as given, with no lookup.
  const std::vector<PayeeAlias> aliases = StatementPayees::newAliases(decisions);
  ASSERT_EQ(aliases.size(), 2u);
  EXPECT_EQ(aliases[0].rawText, "ACME");
  EXPECT_EQ(aliases[0].payeeID, id(1));
  EXPECT_EQ(aliases[1].rawText, "acme store");
  EXPECT_EQ(aliases[1].payeeID, id(3));
  EXPECT_NE(aliases[0].id, aliases[1].id);
}

}  // namespace
}  // namespace statement_payees_test
}  // namespace coffer
