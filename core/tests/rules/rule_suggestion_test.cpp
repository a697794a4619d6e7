/*
 * Tests how repeated category corrections for a payee turn into a suggested rule.
 * consistentCategory looks for a recent unbroken run of one category, suggestions filters and
 * ranks such runs over the payees, and makeRule turns a suggestion into a Rule. Numbered ids keep
 * payees, categories and transactions apart and repeatable.
 */
#include "core/rules/rule_suggestion.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

namespace coffer {
namespace rule_suggestion_test {
namespace {

// The prefix must have eight hex digits and n at most two decimal ones, or the text is no UUID to
// parse.
Uuid id(const char* prefix, int n) {
  return *Uuid::parse(std::string(prefix) + "-0000-4000-8000-0000000000" + (n < 10 ? "0" : "") +
                      std::to_string(n));
}

const Uuid kPayee = id("10000000", 1);
const Uuid kA = id("20000000", 1);
const Uuid kB = id("20000000", 2);
const Uuid kC = id("20000000", 3);

// A correction in short form: the sequence number gives its place in time, and the same
// transaction number may appear more than once.
struct Fix {
  int transaction;
  Uuid category;
  std::int64_t sequence;
};

std::vector<CategoryCorrection> corrections(const std::vector<Fix>& fixes, Uuid payee = kPayee) {
  std::vector<CategoryCorrection> result;
  for (const auto& f : fixes)
    result.push_back({payee, f.category, id("30000000", f.transaction), f.sequence});
  return result;
}

TEST(SuggestionEngineTest, LatestRunOfOneCategory) {
  using Found = std::optional<std::pair<Uuid, std::int64_t>>;
  struct Case {
    std::vector<Fix> fixes;
    Found expected;
  };
  for (const auto& c : {
           // Each transaction counts once, with its highest sequence, and the run is read back
           // from the newest. A, B, A ends in a run of 1, too short. When transaction 1 goes from
           // B to A and 2 is also A, the run is 2. Three As followed by one B give nothing, as the
           // newest category is B.
           Case{{{1, kA, 1}, {2, kA, 2}}, Found{{kA, 2}}},
           Case{{{1, kA, 1}, {2, kB, 2}, {3, kA, 3}}, std::nullopt},
           Case{{{1, kB, 1}, {1, kA, 2}, {2, kA, 3}}, Found{{kA, 2}}},
           // A later correction listed first still wins for its transaction.
           Case{{{1, kA, 2}, {1, kB, 1}, {2, kA, 3}}, Found{{kA, 2}}},
           Case{{{1, kA, 1}, {2, kA, 2}, {3, kA, 3}, {4, kB, 4}}, std::nullopt},
           Case{{{3, kA, 3}, {1, kA, 1}, {2, kA, 2}}, Found{{kA, 3}}},
           Case{{}, std::nullopt},
       }) {
    // The 2 is the shortest run that counts.
    EXPECT_EQ(SuggestionEngine::consistentCategory(corrections(c.fixes), 2), c.expected);
  }
}

TEST(SuggestionEngineTest, DeclinedNamelessAndAlreadyRuledPayeesGetNone) {
  std::unordered_map<Uuid, std::string> names = {{kPayee, "ACME Market"}};
  auto fixes = corrections({{1, kA, 1}, {2, kA, 2}});
  EXPECT_EQ(SuggestionEngine::suggestions(fixes, {}, {}, names, 2),
            (std::vector<RuleSuggestion>{{kPayee, kA, 2}}));
  // A payee that is not in the names map is skipped.
  EXPECT_TRUE(SuggestionEngine::suggestions(fixes, {}, {}, {}, 2).empty());
  EXPECT_TRUE(SuggestionEngine::suggestions(fixes, {}, {}, {{kPayee, ""}}, 2).empty());

  // The key holds the payee and category but not the count, so a declined suggestion stays
  // declined when more corrections arrive.
  std::unordered_set<SuggestionKey> declined = {RuleSuggestion{kPayee, kA, 2}.key()};
  EXPECT_TRUE(SuggestionEngine::suggestions(fixes, declined, {}, names, 2).empty());
  // The newest run is now C, which has a different key, so declining A does not block it.
  auto later = corrections({{1, kA, 1}, {2, kA, 2}, {3, kC, 3}, {4, kC, 4}});
  EXPECT_EQ(SuggestionEngine::suggestions(later, declined, {}, names, 2),
            (std::vector<RuleSuggestion>{{kPayee, kC, 2}}));

  // The condition matches "ACME Market" in spite of the letter case, and the action already sets
  // category A, so a suggestion would add nothing.
  Rule rule{Uuid::random(),
            "acme",
            5,
            true,
            {{RuleCondition::Field::payee, RuleCondition::Comparison::contains, "acme market",
              std::nullopt}},
            {.categoryID = kA}};
  EXPECT_TRUE(SuggestionEngine::suggestions(fixes, {}, {rule}, names, 2).empty());
  // Each copy changes one thing: a disabled rule, or one that sets another category, does not stop
  // the suggestion.
  Rule disabled = rule;
  disabled.isEnabled = false;
  Rule elsewhere = rule;
  elsewhere.action.categoryID = kB;
  EXPECT_EQ(SuggestionEngine::suggestions(fixes, {}, {disabled, elsewhere}, names, 2).size(), 1u);
}

TEST(SuggestionEngineTest, MostOccurrencesFirstThenPayeeText) {
  const Uuid p1 = id("10000000", 1), p2 = id("10000000", 2), p3 = id("10000000", 3);
  std::vector<CategoryCorrection> all;
  // The bases keep transactions and sequences distinct: 10 to 12, 20 to 22 and 30 to 34.
  for (const auto& [payee, count, base] :
       std::initializer_list<std::tuple<Uuid, int, int>>{{p2, 3, 10}, {p1, 3, 20}, {p3, 5, 30}})
    for (int i = 0; i < count; ++i) all.push_back({payee, kA, id("30000000", base + i), base + i});
  std::unordered_map<Uuid, std::string> names = {{p1, "One"}, {p2, "Two"}, {p3, "Three"}};
  // p1 and p2 tie at 3, and p1 goes first although p2's corrections were added earlier and have
  // lower sequences.
  EXPECT_EQ(SuggestionEngine::suggestions(all, {}, {}, names, 2),
            (std::vector<RuleSuggestion>{{p3, kA, 5}, {p1, kA, 3}, {p2, kA, 3}}));
}

TEST(RuleSuggestionTest, KeyAndRule) {
  RuleSuggestion suggestion{kPayee, kA, 2};
  EXPECT_EQ(suggestion.key(),
            SuggestionKey(SuggestionKind::categoryForPayee, "10000000-0000-4000-8000-000000000001",
                          "20000000-0000-4000-8000-000000000001"));
  // The suggestion holds only ids, so the caller supplies the names. The payee's name also becomes
  // the text the condition compares with.
  Rule rule = suggestion.makeRule("Bakery", "Food");
  EXPECT_EQ(rule.name, "Bakery is Food");
  EXPECT_EQ(rule.priority, 0);
  EXPECT_TRUE(rule.isEnabled);
  EXPECT_TRUE(rule.isValid());
  EXPECT_EQ(rule.conditions, (std::vector<RuleCondition>{{RuleCondition::Field::payee,
                                                          RuleCondition::Comparison::equals,
                                                          "Bakery", std::nullopt}}));
  EXPECT_EQ(rule.action, (RuleAction{.categoryID = kA}));
  // Each call draws a new id, so calling twice gives two separate rules.
  EXPECT_NE(suggestion.makeRule("Bakery", "Food").id, rule.id);
}

}  // namespace
}  // namespace rule_suggestion_test
}  // namespace coffer
