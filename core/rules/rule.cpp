/*
 * Reads and writes rules as JSON and judges whether a rule is complete enough to use. Enum cases
 * are stored as the texts of toText, and the reverse lookups search the case lists through that
 * same function, so both directions share one set of texts. Judgement runs from
 * Rule::validationError down to RuleCondition::isCoherent and RuleAction::isEmpty. It is separate
 * from decoding, so an incoherent rule can be read first and refused afterwards.
 */
#include "core/rules/rule.h"

#include "core/support/json_support.h"

namespace coffer {

std::string_view toText(RuleCondition::Field field) {
  switch (field) {
    case RuleCondition::Field::payee:
      return "payee";
    case RuleCondition::Field::memo:
      return "memo";
    case RuleCondition::Field::amount:
      return "amount";
    case RuleCondition::Field::account:
      return "account";
  }
  // Reached only by a value outside the named cases, such as one made by a cast.
  return {};
}

std::string_view toText(RuleCondition::Comparison comparison) {
  switch (comparison) {
    case RuleCondition::Comparison::contains:
      return "contains";
    case RuleCondition::Comparison::equals:
      return "equals";
    case RuleCondition::Comparison::beginsWith:
      return "beginsWith";
    case RuleCondition::Comparison::greaterThan:
      return "greaterThan";
    case RuleCondition::Comparison::lessThan:
      return "lessThan";
  }
  return {};
}

// A new case needs both a text in toText and a place in fieldAllCases; left out of the list, it
// would be written but could not be read back.
std::optional<RuleCondition::Field> RuleCondition::fieldFromText(std::string_view text) {
  for (Field field : fieldAllCases)
    if (toText(field) == text) return field;
  return std::nullopt;
}

std::optional<RuleCondition::Comparison> RuleCondition::comparisonFromText(std::string_view text) {
  for (Comparison comparison : comparisonAllCases)
    if (toText(comparison) == text) return comparison;
  return std::nullopt;
}

void to_json(nlohmann::json& j, RuleCondition::Field field) { j = std::string(toText(field)); }

void from_json(const nlohmann::json& j, RuleCondition::Field& field) {
  auto decoded = RuleCondition::fieldFromText(json::decodeString(j));
  // Thrown before the assignment, so the caller's field keeps its old value on failure.
  if (!decoded) throw DecodingError("unknown rule condition field");
  field = *decoded;
}

void to_json(nlohmann::json& j, RuleCondition::Comparison comparison) {
  j = std::string(toText(comparison));
}

void from_json(const nlohmann::json& j, RuleCondition::Comparison& comparison) {
  auto decoded = RuleCondition::comparisonFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown rule condition comparison");
  comparison = *decoded;
}

// Only the operand the field uses is examined. A payee condition that also carries an amount
// passes if its text is not empty, while amount with greaterThan and no amount fails, whatever its
// text.
bool RuleCondition::isCoherent() const {
  switch (field) {
    case Field::payee:
    case Field::memo:
      return (comparison == Comparison::contains || comparison == Comparison::equals ||
              comparison == Comparison::beginsWith) &&
             !text.empty();
    case Field::account:
      return comparison == Comparison::equals && !text.empty();
    case Field::amount:
      return (comparison == Comparison::equals || comparison == Comparison::greaterThan ||
              comparison == Comparison::lessThan) &&
             amount.has_value();
  }
  return false;
}

nlohmann::json RuleCondition::toJson() const {
  // The text is written even for amount conditions, because fromJson requires the key.
  nlohmann::json j = {{"field", field}, {"comparison", comparison}, {"text", text}};
  json::putOptional(j, "amount", amount);
  return j;
}

RuleCondition RuleCondition::fromJson(const nlohmann::json& j) {
  // Braced initialisation reads the keys in this order, so the first problem
  // met is the one reported.
  return {json::required<Field>(j, "field"), json::required<Comparison>(j, "comparison"),
          json::required<std::string>(j, "text"), json::optional<Money>(j, "amount")};
}

bool RuleAction::isEmpty() const {
  return !categoryID && !payeeID && tagNames.empty() && (!memo || memo->empty());
}

nlohmann::json RuleAction::toJson() const {
  nlohmann::json j = {{"tagNames", tagNames}};
  json::putOptional(j, "categoryID", categoryID);
  json::putOptional(j, "payeeID", payeeID);
  json::putOptional(j, "memo", memo);
  return j;
}

RuleAction RuleAction::fromJson(const nlohmann::json& j) {
  // Braces evaluate from left to right, so a malformed categoryID is reported before a missing
  // tagNames.
  return {json::optional<Uuid>(j, "categoryID"), json::optional<Uuid>(j, "payeeID"),
          json::optional<std::string>(j, "memo"),
          json::required<std::vector<std::string>>(j, "tagNames")};
}

std::optional<RuleError> Rule::validationError() const {
  // "All must hold" would be true of every transaction if the list were empty, so such a rule is
  // refused before anything else is looked at.
  if (conditions.empty()) return RuleError(RuleError::EmptyConditions{});
  for (const auto& condition : conditions)
    if (!condition.isCoherent())
      return RuleError(RuleError::IncoherentCondition{condition.field, condition.comparison});
  if (action.isEmpty()) return RuleError(RuleError::EmptyAction{});
  return std::nullopt;
}

void Rule::validate() const {
  // Throws the RuleError itself, so a handler can tell which case was broken.
  if (auto error = validationError()) throw *error;
}

nlohmann::json Rule::toJson() const {
  return {{"id", id},
          {"name", name},
          {"priority", priority},
          {"isEnabled", isEnabled},
          {"conditions", conditions},
          {"action", action}};
}

// The defaults declared in Rule do not stand in for absent keys: a missing isEnabled is an error,
// not true.
Rule Rule::fromJson(const nlohmann::json& j) {
  return {json::required<Uuid>(j, "id"),
          json::required<std::string>(j, "name"),
          json::required<std::int64_t>(j, "priority"),
          json::required<bool>(j, "isEnabled"),
          json::required<std::vector<RuleCondition>>(j, "conditions"),
          json::required<RuleAction>(j, "action")};
}

}  // namespace coffer
