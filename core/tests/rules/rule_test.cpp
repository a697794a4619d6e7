/*
 * Pins down how rule conditions, actions and whole rules behave as plain values, with no matching
 * involved. Coherence of a condition and emptiness of an action come first, since rule validation
 * builds on both and reports one problem. The JSON tests then fix the exact stored text, read it
 * back, and show that reading checks shape and types but leaves coherence to validation.
 */
#include "core/rules/rule.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "core/support/json_support.h"

namespace coffer {
namespace rule_test {
namespace {

using Field = RuleCondition::Field;
using Comparison = RuleCondition::Comparison;

const Uuid kAccount = *Uuid::parse("6F9619FF-8B86-4011-B42D-00C04FC964FF");
const Uuid kCategory = *Uuid::parse("00000000-0000-4000-8000-000000000003");

// Does not check the text, so payeeContains("") gives an incoherent condition, which the
// validation test relies on.
RuleCondition payeeContains(std::string text) {
  return {Field::payee, Comparison::contains, std::move(text), std::nullopt};
}

RuleAction tagged(std::string name) { return {std::nullopt, std::nullopt, std::nullopt, {name}}; }

// The field decides which operand counts. Payee and memo need non-empty text and a text
// comparison, account takes equals with non-empty text, and amount needs a Money with equals,
// lessThan or greaterThan.
TEST(RuleCondition, CoherenceByFieldComparisonTextAndAmount) {
  const Money fifty(5000, CurrencyCode::eur());
  struct Case {
    RuleCondition condition;
    bool coherent;
  };
  // An operand of the wrong kind does not fill in for the right one: amount equals "50" stays
  // incoherent because no Money is given. A surplus operand does no harm, as in the amount row
  // whose text is "ignored".
  const std::vector<Case> cases = {
      {{Field::payee, Comparison::contains, "market", std::nullopt}, true},
      {{Field::payee, Comparison::contains, "", std::nullopt}, false},
      {{Field::payee, Comparison::contains, " ", std::nullopt}, true},  // not trimmed
      {{Field::payee, Comparison::beginsWith, "m", std::nullopt}, true},
      {{Field::payee, Comparison::greaterThan, "market", fifty}, false},
      {{Field::memo, Comparison::equals, "rent", std::nullopt}, true},
      {{Field::memo, Comparison::lessThan, "rent", std::nullopt}, false},
      {{Field::memo, Comparison::contains, "", fifty}, false},
      {{Field::account, Comparison::contains, kAccount.uuidString(), std::nullopt}, false},
      {{Field::account, Comparison::equals, kAccount.uuidString(), std::nullopt}, true},
      {{Field::account, Comparison::equals, "", std::nullopt}, false},
      {{Field::amount, Comparison::lessThan, "", fifty}, true},
      {{Field::amount, Comparison::greaterThan, "ignored", fifty}, true},
      {{Field::amount, Comparison::equals, "50", std::nullopt}, false},
      {{Field::amount, Comparison::contains, "", fifty}, false},
      {{Field::amount, Comparison::beginsWith, "", fifty}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.condition.isCoherent(), c.coherent)
        << toText(c.condition.field) << " " << toText(c.condition.comparison) << " \""
        << c.condition.text << "\"";
}

// A memo holding an empty string counts as absent, while one holding a single space is content.
TEST(RuleAction, EmptyOnlyWithoutAnyContent) {
  struct Case {
    RuleAction action;
    bool empty;
  };
  const std::vector<Case> cases = {
      {{}, true},
      {{std::nullopt, std::nullopt, std::string(""), {}}, true},
      {{std::nullopt, std::nullopt, std::string(" "), {}}, false},
      {tagged("food"), false},
      {{kCategory, std::nullopt, std::nullopt, {}}, false},
      {{std::nullopt, kCategory, std::nullopt, {}}, false},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].action.isEmpty(), cases[i].empty) << "case " << i;
}

// Checks run in a fixed order: no conditions, then the first incoherent condition, then an empty
// action.
TEST(Rule, ValidationReportsTheFirstProblemInOrder) {
  const Rule good{kCategory, "Groceries", 10, true, {payeeContains("market")}, tagged("food")};
  EXPECT_TRUE(good.isValid());
  EXPECT_NO_THROW(good.validate());

  // Enabled state, name and priority play no part in validity; a disabled, nameless rule with
  // priority -5 passes.
  Rule disabled = good;
  disabled.isEnabled = false;
  disabled.name = "";
  disabled.priority = -5;
  EXPECT_TRUE(disabled.isValid());

  // Both parts are empty here, so the reported error shows that the conditions are looked at
  // before the action.
  Rule nothing = good;
  nothing.conditions = {};
  nothing.action = {};
  EXPECT_EQ(nothing.validationError(), RuleError(RuleError::EmptyConditions{}));

  // The second and third conditions are both incoherent and the action is empty as well. Expecting
  // memo with lessThan proves that the second condition is the one reported.
  Rule secondIncoherent = good;
  secondIncoherent.conditions = {payeeContains("market"),
                                 {Field::memo, Comparison::lessThan, "x", std::nullopt},
                                 payeeContains("")};
  secondIncoherent.action = {};
  EXPECT_EQ(secondIncoherent.validationError(),
            RuleError(RuleError::IncoherentCondition{Field::memo, Comparison::lessThan}));
  EXPECT_FALSE(secondIncoherent.isValid());

  Rule emptyAction = good;
  // The memo is an empty string rather than absent, so this action differs from a default one in
  // form yet still counts as empty.
  emptyAction.action = {std::nullopt, std::nullopt, std::string(), {}};
  EXPECT_EQ(emptyAction.validationError(), RuleError(RuleError::EmptyAction{}));
  try {
    emptyAction.validate();
    ADD_FAILURE() << "validate() did not throw";
  } catch (const RuleError& e) {
    EXPECT_TRUE(e.is<RuleError::EmptyAction>());
  }

  EXPECT_NE(RuleError(RuleError::IncoherentCondition{Field::memo, Comparison::lessThan}),
            RuleError(RuleError::IncoherentCondition{Field::payee, Comparison::lessThan}));
}

TEST(RuleCondition, CaseTextsListedInOrderAndReadExactly) {
  std::vector<std::string> fields, comparisons;
  for (auto f : RuleCondition::fieldAllCases) fields.emplace_back(toText(f));
  for (auto c : RuleCondition::comparisonAllCases) comparisons.emplace_back(toText(c));
  // These texts are what the JSON form stores, so changing one would make rules already stored
  // with it unreadable.
  EXPECT_EQ(fields, (std::vector<std::string>{"payee", "memo", "amount", "account"}));
  EXPECT_EQ(comparisons, (std::vector<std::string>{"contains", "equals", "beginsWith",
                                                   "greaterThan", "lessThan"}));
  for (auto f : RuleCondition::fieldAllCases) EXPECT_EQ(RuleCondition::fieldFromText(toText(f)), f);
  for (auto c : RuleCondition::comparisonAllCases)
    EXPECT_EQ(RuleCondition::comparisonFromText(toText(c)), c);
  // Reading does no case folding and no trimming; an unknown text gives nullopt rather than an
  // error.
  EXPECT_EQ(RuleCondition::fieldFromText("Payee"), std::nullopt);
  EXPECT_EQ(RuleCondition::fieldFromText(""), std::nullopt);
  EXPECT_EQ(RuleCondition::comparisonFromText("beginswith"), std::nullopt);
  EXPECT_EQ(RuleCondition::comparisonFromText("contains "), std::nullopt);
}

TEST(RuleJson, StoredFormsMatchTheirTexts) {
  const RuleCondition payee = payeeContains("market");
  const RuleCondition amount{Field::amount, Comparison::greaterThan, "",
                             Money(5000, CurrencyCode::eur())};
  const RuleAction action = tagged("food");
  struct Case {
    nlohmann::json value;
    const char* text;
  };
  // nlohmann::json keeps object keys sorted, which is why amount comes before comparison whatever
  // order the writer sets them in. Absent optionals leave their key out, whereas text and tagNames
  // are written even when empty.
  const std::vector<Case> cases = {
      {payee.toJson(), R"({"comparison":"contains","field":"payee","text":"market"})"},
      {amount.toJson(),
       R"({"amount":{"currency":{"code":"EUR"},"minorUnits":5000},"comparison":"greaterThan","field":"amount","text":""})"},
      {action.toJson(), R"({"tagNames":["food"]})"},
      {RuleAction{}.toJson(), R"({"tagNames":[]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.dump(), c.text);

  EXPECT_EQ(json::parse(cases[0].text).get<RuleCondition>(), payee);
  EXPECT_EQ(json::parse(cases[1].text).get<RuleCondition>(), amount);
  EXPECT_EQ(json::parse(cases[2].text).get<RuleAction>(), action);

  // The tags b, a stay in the given order and the one-space memo is kept as it is. kAccount merely
  // serves as a payee identifier here.
  const RuleAction full{kCategory, kAccount, std::string(" "), {"b", "a"}};
  const char* fullText =
      R"({"categoryID":"00000000-0000-4000-8000-000000000003","memo":" ","payeeID":"6F9619FF-8B86-4011-B42D-00C04FC964FF","tagNames":["b","a"]})";
  EXPECT_EQ(full.toJson().dump(), fullText);
  EXPECT_EQ(json::parse(fullText).get<RuleAction>(), full);
}

TEST(RuleJson, MissingOrNullOptionalsReadAsAbsent) {
  // categoryID is null while payeeID and memo are missing altogether, and both forms end up equal
  // to a default action.
  EXPECT_EQ(json::parse(R"({"categoryID":null,"tagNames":[]})").get<RuleAction>(), RuleAction{});
  EXPECT_TRUE(json::parse(R"({"categoryID":null,"tagNames":[]})").get<RuleAction>().isEmpty());
  EXPECT_EQ(
      json::parse(R"({"field":"payee","comparison":"contains","text":"m","amount":null,"x":1})")
          .get<RuleCondition>(),
      payeeContains("m"));
}

TEST(RuleJson, RuleRoundTripsWithoutCheckingCoherence) {
  // Invalid twice over: contains is not allowed on account, and the action is empty. Reading must
  // still succeed, so that such a stored rule can be loaded and then judged by isValid().
  const Rule rule{kCategory,
                  "Rent",
                  -3,
                  false,
                  {{Field::account, Comparison::contains, kAccount.uuidString(), std::nullopt}},
                  {}};
  const char* text =
      R"({"action":{"tagNames":[]},"conditions":[{"comparison":"contains","field":"account","text":"6F9619FF-8B86-4011-B42D-00C04FC964FF"}],"id":"00000000-0000-4000-8000-000000000003","isEnabled":false,"name":"Rent","priority":-3})";
  EXPECT_EQ(rule.toJson().dump(), text);
  const Rule read = json::parse(text).get<Rule>();
  EXPECT_EQ(read, rule);
  EXPECT_FALSE(read.isValid());

  // The set shrinks to one element only if equal rules also hash alike.
  std::unordered_set<Rule> set{rule, read};
  EXPECT_EQ(set.size(), 1u);
}

TEST(RuleJson, BadInputIsRefused) {
  const std::vector<const char*> conditions = {
      R"({"comparison":"contains","text":"m"})",                    // no field
      R"({"field":"payee","text":"m"})",                            // no comparison
      R"({"field":"payee","comparison":"contains"})",               // no text
      R"({"field":"payee","comparison":"contains","text":null})",   // null text
      R"({"field":"Payee","comparison":"contains","text":"m"})",    // unknown field text
      R"({"field":"payee","comparison":"startsWith","text":"m"})",  // unknown comparison
      R"({"field":0,"comparison":"contains","text":"m"})",          // wrong type
      R"({"field":"payee","comparison":"contains","text":5})",      // wrong type
      R"({"field":"amount","comparison":"equals","text":"","amount":"5"})",
      R"({"field":"amount","comparison":"equals","text":"","amount":{"minorUnits":5}})",
      R"(["payee","contains","m"])",
  };
  for (const char* text : conditions)
    EXPECT_THROW((void)json::parse(text).get<RuleCondition>(), DecodingError) << text;

  // tagNames is required although it may be empty, and a single number among the names refuses the
  // whole list. A malformed categoryID is an error, unlike a null one.
  const std::vector<const char*> actions = {
      R"({"categoryID":null})",      R"({"tagNames":"food"})",
      R"({"tagNames":["food",1]})",  R"({"tagNames":[],"categoryID":"not-a-uuid"})",
      R"({"tagNames":[],"memo":7})",
  };
  for (const char* text : actions)
    EXPECT_THROW((void)json::parse(text).get<RuleAction>(), DecodingError) << text;

  const std::string id = R"("id":"00000000-0000-4000-8000-000000000003")";
  // In order these lack the action, lack the conditions, give a fractional priority, give 1 for a
  // boolean, lack the name, give conditions as an object, hold a condition with neither comparison
  // nor text, and lack the id.
  const std::vector<std::string> rules = {
      "{" + id + R"(,"name":"R","priority":1,"isEnabled":true,"conditions":[]})",
      "{" + id + R"(,"name":"R","priority":1,"isEnabled":true,"action":{"tagNames":[]}})",
      "{" + id +
          R"(,"name":"R","priority":1.5,"isEnabled":true,"conditions":[],"action":{"tagNames":[]}})",
      "{" + id +
          R"(,"name":"R","priority":1,"isEnabled":1,"conditions":[],"action":{"tagNames":[]}})",
      "{" + id + R"(,"priority":1,"isEnabled":true,"conditions":[],"action":{"tagNames":[]}})",
      "{" + id +
          R"(,"name":"R","priority":1,"isEnabled":true,"conditions":{},"action":{"tagNames":[]}})",
      "{" + id +
          R"(,"name":"R","priority":1,"isEnabled":true,"conditions":[{"field":"memo"}],"action":{"tagNames":[]}})",
      R"({"name":"R","priority":1,"isEnabled":true,"conditions":[],"action":{"tagNames":[]}})",
  };
  for (const auto& text : rules)
    EXPECT_THROW((void)json::parse(text).get<Rule>(), DecodingError) << text;
}

// The input has an unknown field, an unknown comparison and no text, so the message shows which of
// them is met first.
TEST(RuleJson, FirstProblemMetIsReported) {
  try {
    (void)json::parse(R"({"field":"size","comparison":"near"})").get<RuleCondition>();
    ADD_FAILURE() << "no error";
  } catch (const DecodingError& e) {
    EXPECT_NE(e.message().find("\"field\""), std::string::npos) << e.message();
  }
}

}  // namespace
}  // namespace rule_test
}  // namespace coffer
