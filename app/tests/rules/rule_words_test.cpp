/*
 * Checks the functions that edit a single rule condition and the ones that put a whole rule into
 * words. The editing functions take a condition and return a changed one, so the tests chain them
 * and compare the results with what went in. Summaries get their account and category names
 * through lookups supplied by the test, and their wording follows the published language as well
 * as the locale passed in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/rules/rule_vocabulary.h"
#include "core/support/app_language.h"

namespace coffer {
namespace rule_words_test {
namespace {

using Field = RuleCondition::Field;
using Comparison = RuleCondition::Comparison;

// Takes cents: eur(500) is 5.00 euros.
Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// The teardown runs even when a test stops early, so a test that publishes Spanish cannot leave it
// set for the next one.
class RuleWordsTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::system); }
};

TEST_F(RuleWordsTest, ChangingTheFieldRepairsTheCondition) {
  struct Case {
    RuleCondition before;
    Field to;
    RuleCondition after;
  };
  // A comparison stays if the new field offers it, as equals does for an amount; otherwise it is
  // replaced, so beginsWith turns into greaterThan for an amount and greaterThan into contains for
  // a payee. An amount is dropped on leaving its field, and text is dropped on moving to an
  // amount.
  const std::vector<Case> cases = {
      {{Field::payee, Comparison::beginsWith, "Bar", std::nullopt},
       Field::amount,
       {Field::amount, Comparison::greaterThan, "", std::nullopt}},
      {{Field::amount, Comparison::greaterThan, "", eur(500)},
       Field::payee,
       {Field::payee, Comparison::contains, "", std::nullopt}},
      {{Field::payee, Comparison::equals, "Bar", std::nullopt},
       Field::amount,
       {Field::amount, Comparison::equals, "", std::nullopt}},
      {{Field::amount, Comparison::equals, "", eur(500)},
       Field::account,
       {Field::account, Comparison::equals, "", std::nullopt}},
      {{Field::memo, Comparison::beginsWith, "Rent", std::nullopt},
       Field::payee,
       {Field::payee, Comparison::beginsWith, "Rent", std::nullopt}},
      // The text stays, and counts as a value, though it names no account.
      {{Field::memo, Comparison::contains, "Rent", std::nullopt},
       Field::account,
       {Field::account, Comparison::equals, "Rent", std::nullopt}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rule_words::withField(c.before, c.to), c.after) << toText(c.before.field);
  }
  EXPECT_TRUE(rule_words::withField(cases.back().before, Field::account).isCoherent());
  // Being equal is the one comparison an account offers, which is why contains became equals in
  // the last case.
  EXPECT_EQ(rule_words::comparisons(Field::account), std::vector<Comparison>{Comparison::equals});
  EXPECT_EQ(rule_words::comparisonTitle(Comparison::equals), "is");
}

TEST_F(RuleWordsTest, TypedAmountsAreReadOrDroppedAndShownWithoutTheirSign) {
  const RuleCondition blank{Field::amount, Comparison::greaterThan, "left", std::nullopt};
  // The comma is read as a decimal sign even for euros typed in an English setting: "-12,5" is
  // -1250 cents. The text "left" has to go, because an amount condition keeps its value in the
  // amount.
  const RuleCondition read = rule_words::withAmountText(blank, "-12,5", CurrencyCode::eur());
  ASSERT_TRUE(read.amount.has_value());
  EXPECT_EQ(*read.amount, eur(-1250));
  EXPECT_EQ(read.text, "");
  EXPECT_EQ(read.comparison, Comparison::greaterThan);
  // The stored sign is left out of the field, and the decimal sign follows the locale given.
  EXPECT_EQ(rule_words::amountFieldText(read, "en_US"), "12.50");
  EXPECT_EQ(rule_words::amountFieldText(read, "es_ES"), "12,50");
  // Starts from a condition that already has an amount, to show that unreadable text clears it
  // instead of keeping the earlier value.
  const RuleCondition unread = rule_words::withAmountText(read, "twelve", CurrencyCode::eur());
  EXPECT_FALSE(unread.amount.has_value());
  EXPECT_FALSE(unread.isCoherent());
  EXPECT_EQ(rule_words::amountFieldText(unread, "en_US"), "");
  // The currency is the one passed in: "7" becomes 700 cents in dollars.
  EXPECT_EQ(rule_words::withAmountText(blank, "7", CurrencyCode::usd()).amount,
            Money(700, CurrencyCode::usd()));
}

TEST_F(RuleWordsTest, ChoosingAnAccountWritesItsIdentifierOrEmptiesTheText) {
  const Uuid account = Uuid::random();
  // The comparison, the text and the amount are all unfit for an account condition, and choosing
  // an account replaces all three.
  const RuleCondition start{Field::account, Comparison::contains, "old", eur(1)};
  const RuleCondition chosen = rule_words::withAccount(start, account);
  EXPECT_EQ(chosen, (RuleCondition{Field::account, Comparison::equals, account.uuidString(),
                                   std::nullopt}));
  EXPECT_EQ(rule_words::accountOf(chosen), account);
  const RuleCondition none = rule_words::withAccount(chosen, std::nullopt);
  EXPECT_EQ(none.text, "");
  EXPECT_FALSE(none.isCoherent());
  // "old" is not an identifier, so no account can be read from it.
  EXPECT_FALSE(rule_words::accountOf(start).has_value());
}

TEST_F(RuleWordsTest, SummariesNameEachConditionAndTheCategory) {
  const Uuid checking = Uuid::random();
  const Uuid groceries = Uuid::random();
  // An identifier the lookups do not know gives no name, and the summary then has to use general
  // words. The category lookup takes an optional because a rule may set no category.
  const rule_words::SummaryNames names{
      [&](const Uuid& id) -> std::optional<std::string> {
        if (id == checking) return "Checking";
        return std::nullopt;
      },
      [&](const std::optional<Uuid>& id) -> std::optional<std::string> {
        if (id == groceries) return "Groceries";
        return std::nullopt;
      }};
  Rule rule;
  rule.conditions = {{Field::payee, Comparison::contains, "Mercadona", std::nullopt},
                     {Field::memo, Comparison::beginsWith, "Card", std::nullopt},
                     {Field::amount, Comparison::greaterThan, "", eur(-5000)},
                     {Field::account, Comparison::equals, checking.uuidString(), std::nullopt}};
  rule.action.categoryID = groceries;
  // The escapes are the minus sign and the euro sign. Unlike the amount field, the summary keeps
  // the sign.
  EXPECT_EQ(rule_words::summary(rule, names, "en_US", false),
            "payee contains \"Mercadona\", description begins with \"Card\", amount over "
            "\u2212\u20AC50.00, account is Checking then Groceries");
  // While amounts are hidden the summary hides them too.
  const std::string hidden = rule_words::summary(rule, names, "en_US", true);
  EXPECT_EQ(hidden.find("50"), std::string::npos) << hidden;
  // In Spanish the texts stand between Spanish quotes.
  publishLanguage(AppLanguage::spanish);
  const std::string spanish = rule_words::summary(rule, names, "es_ES", false);
  EXPECT_NE(spanish.find("beneficiario contiene «Mercadona», descripción empieza por «Card»"),
            std::string::npos)
      << spanish;
  EXPECT_EQ(spanish.find('"'), std::string::npos) << spanish;
  // The second half of this test expects English again, and the teardown would come too late for
  // it.
  publishLanguage(AppLanguage::english);

  Rule odd;
  // An amount that is missing leaves a gap after "under", while a text that is no identifier and
  // an identifier without a name both read "an account".
  odd.conditions = {
      {Field::amount, Comparison::lessThan, "", std::nullopt},
      {Field::account, Comparison::equals, "not an id", std::nullopt},
      {Field::account, Comparison::equals, Uuid::random().uuidString(), std::nullopt}};
  // Tags are not named in the summary, so a rule that only adds them ends in "no category".
  odd.action.tagNames = {"Trips"};
  EXPECT_EQ(rule_words::summary(odd, names, "en_US", false),
            "amount under , account is an account, account is an account then no category");
}

}  // namespace
}  // namespace rule_words_test
}  // namespace coffer
