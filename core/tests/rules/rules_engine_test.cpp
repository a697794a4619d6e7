/*
 * Runs rule matching from single conditions up to changed transactions. The condition tables go
 * through two paths, RulesEngine::holds on the plain subject and a one-rule matcher on a subject
 * prepared once, and both must give the same answer. Above that come the choice of the first
 * matching rule, a matcher reused over many subjects, and apply, which hands back the transaction
 * with the chosen rule's action worked in. The subject is passed beside the transaction, so a test
 * can decide what matches without touching the entries.
 */
#include "core/rules/rules_engine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "core/support/checked_int.h"

namespace coffer {
namespace rules_engine_test {
namespace {

using Field = RuleCondition::Field;
using Comparison = RuleCondition::Comparison;

const Uuid kAccount = *Uuid::parse("6F9619FF-8B86-4011-B42D-00C04FC964FF");
const Uuid kSavings = *Uuid::parse("6F9619FF-8B86-4011-B42D-00C04FC96500");
const Uuid kGroceries = *Uuid::parse("00000000-0000-4000-8000-000000000003");
const Uuid kDining = *Uuid::parse("00000000-0000-4000-8000-000000000004");
const Uuid kPayee = *Uuid::parse("00000000-0000-4000-8000-0000000000AA");

// Counts are minor units: eur(1250) is 12.50.
Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

RuleCondition text(Field field, Comparison comparison, std::string text) {
  return {field, comparison, std::move(text), std::nullopt};
}

RuleCondition amount(Comparison comparison, Money money) {
  return {Field::amount, comparison, "", std::move(money)};
}

RuleAction categorise(const Uuid& category) { return {category, std::nullopt, std::nullopt, {}}; }

// The random identifier makes two separately built rules unequal, so comparing with == tells
// exactly which rule was chosen. The default action sets a category, which keeps a rule with
// coherent conditions valid.
Rule rule(std::string name, std::int64_t priority, std::vector<RuleCondition> conditions,
          RuleAction action = categorise(kGroceries), bool enabled = true) {
  return {Uuid::random(), std::move(name),       priority,
          enabled,        std::move(conditions), std::move(action)};
}

RuleSubject subject(std::optional<std::string> payee, std::optional<std::string> memo = {},
                    Money money = eur(-1000)) {
  return {std::move(payee), std::move(memo), kAccount, std::move(money)};
}

// What the one-rule matcher over a subject compared once gives.
bool heldOnceCompared(const RuleCondition& condition, const RuleSubject& subject) {
  const Rule one = rule("one", 0, {condition});
  return SingleRuleMatcher(one).matches(ComparedSubject::of(subject));
}

// Gives two entries, the account side first and the kDining category side at index 1, where the
// apply test expects the new category.
LedgerTransaction purchase(std::optional<std::string> memo = {}) {
  return LedgerTransaction::expense(Uuid::random(), {2025, 3, 1}, kAccount, kDining, eur(1000),
                                    std::nullopt, std::move(memo), TransactionStatus::cleared);
}

TEST(RulesEngine, TextConditions) {
  struct Case {
    RuleCondition condition;
    RuleSubject subject;
    bool holds;
  };
  // Matching ignores case but not accents: "Café" equals "CAFÉ" and does not equal "Cafe". An
  // absent payee or memo fails its condition, and incoherent conditions, such as greaterThan on a
  // payee or an empty text, do not hold.
  const std::vector<Case> cases = {
      {text(Field::memo, Comparison::contains, "coffee"), subject("Bar", std::nullopt), false},
      {text(Field::memo, Comparison::contains, "coffee"), subject("Bar", "Morning COFFEE"), true},
      {text(Field::payee, Comparison::equals, "Café"), subject("CAFÉ"), true},
      {text(Field::payee, Comparison::equals, "Café"), subject("Cafe"), false},
      // Composed and decomposed forms are one text.
      {text(Field::payee, Comparison::equals, "Cafe\u0301"), subject("CAF\u00C9"), true},
      {text(Field::payee, Comparison::contains, "É"), subject("Le cafe\u0301 noir"), true},
      {text(Field::payee, Comparison::beginsWith, "super"), subject("Supermarket 24"), true},
      {text(Field::payee, Comparison::beginsWith, "super"), subject("The supermarket"), false},
      {text(Field::payee, Comparison::contains, "market"), subject(std::nullopt), false},
      // Nothing is trimmed.
      {text(Field::payee, Comparison::equals, "shop "), subject("Shop"), false},
      {text(Field::payee, Comparison::greaterThan, "a"), subject("b"), false},
      {text(Field::payee, Comparison::contains, ""), subject("anything"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RulesEngine::holds(c.condition, c.subject), c.holds)
        << toText(c.condition.field) << " " << toText(c.condition.comparison) << " \""
        << c.condition.text << "\"";
    EXPECT_EQ(heldOnceCompared(c.condition, c.subject), c.holds) << c.condition.text;
  }
}

TEST(RulesEngine, AmountAndAccountConditions) {
  const Money usd{1250, CurrencyCode::usd()};
  struct Case {
    RuleCondition condition;
    Money amount;
    bool holds;
  };
  // Amounts compare by size, with the sign dropped on both sides, and within one currency.
  // greaterThan -5000 against 4000 asks whether 4000 exceeds 5000 and fails, though it would hold
  // with signs. The size of kInt64Min is one more than kInt64Max and does not fit in an int64, so
  // a plain negation there would overflow.
  const std::vector<Case> cases = {
      {amount(Comparison::equals, eur(1250)), eur(-1250), true},
      {amount(Comparison::equals, eur(1250)), eur(1250), true},
      {amount(Comparison::equals, eur(1250)), usd, false},
      {amount(Comparison::lessThan, eur(1000)), eur(-1000), false},
      {amount(Comparison::lessThan, eur(1000)), eur(-999), true},
      {amount(Comparison::greaterThan, eur(5000)), eur(-6000), true},
      {amount(Comparison::greaterThan, eur(5000)), eur(6000), true},
      {amount(Comparison::greaterThan, eur(-5000)), eur(4000), false},
      {amount(Comparison::contains, eur(1250)), eur(1250), false},
      {{Field::amount, Comparison::equals, "12.50", std::nullopt}, eur(1250), false},
      // The most negative count is larger than every other.
      {amount(Comparison::greaterThan, eur(kInt64Max)), eur(kInt64Min), true},
      {amount(Comparison::equals, eur(kInt64Min)), eur(kInt64Min), true},
      {amount(Comparison::lessThan, eur(kInt64Min)), eur(kInt64Max), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RulesEngine::holds(c.condition, subject("x", std::nullopt, c.amount)), c.holds)
        << toText(c.condition.comparison) << " "
        << c.condition.amount.value_or(eur(0)).description() << " against "
        << c.amount.description();
    EXPECT_EQ(heldOnceCompared(c.condition, subject("x", std::nullopt, c.amount)), c.holds);
  }

  const RuleSubject s = subject("x");
  const std::string upper = kAccount.uuidString();
  std::string lower = upper;
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_TRUE(RulesEngine::holds(text(Field::account, Comparison::equals, upper), s));
  EXPECT_TRUE(heldOnceCompared(text(Field::account, Comparison::equals, upper), s));
  // Unlike payee and memo, account text is compared exactly, and the identifier text is upper
  // case.
  EXPECT_FALSE(RulesEngine::holds(text(Field::account, Comparison::equals, lower), s));
  EXPECT_FALSE(heldOnceCompared(text(Field::account, Comparison::equals, lower), s));
  EXPECT_FALSE(RulesEngine::holds(text(Field::account, Comparison::contains, upper), s));
  EXPECT_FALSE(
      RulesEngine::holds(text(Field::account, Comparison::equals, kSavings.uuidString()), s));
}

TEST(RulesEngine, FirstMatchingRuleOrder) {
  const auto any = text(Field::payee, Comparison::contains, "shop");
  const Rule five = rule("c", 5, {any});
  const Rule oneB = rule("b", 1, {any});
  const Rule oneA = rule("a", 1, {any});
  // Priorities 0 and -1 place these two ahead of the others, so they would win if disabled or
  // invalid rules were not skipped. The second is invalid because its action is empty.
  const Rule disabled = rule("z", 0, {any}, categorise(kDining), false);
  const Rule invalid = rule("z", -1, {any}, RuleAction{});
  const Rule upper = rule("Groceries", 1, {any});
  const RuleSubject s = subject("The Shop");

  // The lower priority number goes first: oneA and oneB tie at 1 ahead of five, and the name "a"
  // comes before "b".
  EXPECT_EQ(RulesEngine::firstMatchingRule({five, oneB, oneA, disabled, invalid}, s), oneA);
  EXPECT_EQ(RulesEngine::firstMatchingRule({five, oneB, disabled}, s), oneB);
  EXPECT_EQ(RulesEngine::firstMatchingRule({five, disabled, invalid}, s), five);
  // Code point order: upper case before lower case, before "a".
  EXPECT_EQ(RulesEngine::firstMatchingRule({oneA, upper}, s), upper);
  EXPECT_EQ(RulesEngine::firstMatchingRule({disabled, invalid}, s), std::nullopt);
  // A rule that does not match passes the turn on.
  const Rule first = rule("a", 0, {text(Field::memo, Comparison::contains, "rent")});
  EXPECT_EQ(RulesEngine::firstMatchingRule({five, first}, s), five);

  // Equal priority and name: the identifier text decides, whatever the input order.
  Rule low = rule("same", 2, {any}, categorise(kGroceries));
  Rule high = rule("same", 2, {any}, categorise(kDining));
  // Fixed identifiers replace the random ones so that the tie has a known result: a text starting
  // with 0 sorts before one starting with B.
  low.id = *Uuid::parse("0A000000-0000-4000-8000-000000000000");
  high.id = *Uuid::parse("B0000000-0000-4000-8000-000000000000");
  EXPECT_EQ(RulesEngine::firstMatchingRule({high, low}, s), low);
  EXPECT_EQ(RulesEngine::firstMatchingRule({low, high}, s), low);
}

// One matcher over many subjects: each subject gets its own first match,
// whatever the subjects before it were.
TEST(RulesEngine, AMatcherServesManySubjects) {
  // Listed from the highest priority number to the lowest, the reverse of the order in which they
  // are tried. The disabled rule at -1 would catch the Café and Supermarket subjects first if it
  // took part.
  std::vector<Rule> rules = {
      rule("super", 3, {text(Field::payee, Comparison::beginsWith, "super")}),
      rule("large", 2, {amount(Comparison::greaterThan, eur(5000))}),
      rule("savings", 1, {text(Field::account, Comparison::equals, kSavings.uuidString())}),
      rule("cafe rent", 0,
           {text(Field::payee, Comparison::equals, "Café"),
            text(Field::memo, Comparison::contains, "RENT")}),
      rule("off", -1, {text(Field::payee, Comparison::contains, "a")}, categorise(kDining), false),
  };
  // firstMatch answers with pointers into this vector, so rules must stay alive and must not be
  // resized or reordered while the matcher and its results are in use.
  const RuleMatcher matcher(rules);
  RuleSubject onSavings = subject(std::nullopt, "rent");
  onSavings.accountID = kSavings;
  struct Case {
    RuleSubject subject;
    const Rule* first;
  };
  // The Supermarket subject at -6000 satisfies both "large" and "super", and priority 2 beats 3.
  // "Café" without a memo fails the rent condition and no other rule takes it. The first subject
  // returns at the end to show that nothing carries over from those between.
  const std::vector<Case> cases = {
      {subject("CAFE\u0301", "March rent"), &rules[3]},
      {subject("Café"), nullptr},
      {onSavings, &rules[2]},
      {subject("Supermarket", std::nullopt, eur(-6000)), &rules[1]},
      {subject("Supermarket"), &rules[0]},
      {subject(std::nullopt, "rent"), nullptr},
      {subject("CAFE\u0301", "March rent"), &rules[3]},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(matcher.firstMatch(cases[i].subject), cases[i].first) << "subject " << i;
    const std::optional<Rule> alone = RulesEngine::firstMatchingRule(rules, cases[i].subject);
    EXPECT_EQ(alone.has_value(), cases[i].first != nullptr) << "subject " << i;
  }
}

TEST(RulesEngine, MatchesAndMatchingIDs) {
  // With no conditions there is nothing to fail, so matches() says yes; matchingIDs() still
  // returns nothing, which keeps an empty rule from selecting every subject.
  const Rule none = rule("empty", 0, {});
  EXPECT_TRUE(RulesEngine::matches(none, subject("x")));
  EXPECT_TRUE(RulesEngine::matchingIDs(none, {{kPayee, subject("x")}}).empty());

  // All conditions must hold; enabled state is not consulted.
  const Rule both = rule(
      "both", 0,
      {text(Field::payee, Comparison::contains, "shop"), amount(Comparison::greaterThan, eur(500))},
      categorise(kGroceries), false);
  const Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random();
  // The limit is 500 by size: 600 and 900 pass and 400 does not. "shopping" passes too, since
  // contains does not ask for a whole word. The result keeps the input order, a before c.
  const std::vector<std::pair<Uuid, RuleSubject>> subjects = {
      {a, subject("Shop", std::nullopt, eur(-600))},
      {b, subject("Shop", std::nullopt, eur(-400))},
      {c, subject("shopping", std::nullopt, eur(900))},
  };
  EXPECT_EQ(RulesEngine::matchingIDs(both, subjects), (std::vector<Uuid>{a, c}));
}

TEST(RulesEngine, ApplyChangesOnlyWhatTheActionSets) {
  const auto shop = text(Field::payee, Comparison::contains, "shop");
  const LedgerTransaction t = purchase("old note");
  const RuleSubject s = subject("Shop");

  // Sets all four parts at once, so the expected transaction differs from t in category, payee and
  // memo, while the tags come back beside it.
  RuleAction full{kGroceries, kPayee, "Rent", {"food", "weekly"}};
  const Rule r = rule("r", 0, {shop}, full);
  const auto outcome = RulesEngine::apply({r}, t, s);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->rule, r);
  EXPECT_EQ(outcome->tagNames, (std::vector<std::string>{"food", "weekly"}));
  LedgerTransaction expected = t;
  // The category goes to the category-side entry; comparing the whole transaction also proves that
  // amounts, date and identifiers stay as they were.
  expected.entries[1].categoryID = kGroceries;
  expected.payeeID = kPayee;
  expected.memo = "Rent";
  EXPECT_EQ(outcome->transaction, expected);

  // An empty memo never clears one; a tags-only rule hands back the same transaction.
  const Rule tagsOnly = rule("t", 0, {shop}, {std::nullopt, std::nullopt, "", {"x"}});
  const auto unchanged = RulesEngine::apply({tagsOnly}, t, s);
  ASSERT_TRUE(unchanged);
  EXPECT_EQ(unchanged->transaction, t);
  EXPECT_EQ(unchanged->tagNames, std::vector<std::string>{"x"});

  EXPECT_EQ(RulesEngine::apply({r}, t, subject("Bakery")), std::nullopt);
}

TEST(RulesEngine, ApplyLeavesTransfersAndSplitsAlone) {
  const Rule r = rule("r", 0, {text(Field::payee, Comparison::contains, "shop")});
  // Matches the subject as well, at a later priority, so the empty result also shows that a second
  // matching rule changes nothing.
  const Rule later = rule("s", 9, {text(Field::payee, Comparison::contains, "shop")});
  const LedgerTransaction transfer =
      LedgerTransaction::transfer(Uuid::random(), {2025, 3, 1}, kAccount, kSavings, eur(1000),
                                  std::nullopt, TransactionStatus::cleared);
  // 400 and 600 add up to the 1000 taken from the account, giving one account entry and two
  // category entries, so there is no single place for the rule's category.
  const LedgerTransaction split =
      LedgerTransaction::splitExpense(Uuid::random(), {2025, 3, 1}, kAccount, eur(1000),
                                      {{kDining, eur(400)}, {kGroceries, eur(600)}}, std::nullopt,
                                      std::nullopt, TransactionStatus::cleared);
  ASSERT_EQ(split.entries.size(), 3u);
  EXPECT_EQ(RulesEngine::apply({r, later}, transfer, subject("Shop")), std::nullopt);
  EXPECT_EQ(RulesEngine::apply({r, later}, split, subject("Shop")), std::nullopt);
}

}  // namespace
}  // namespace rules_engine_test
}  // namespace coffer
