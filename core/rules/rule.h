// Rules that file transactions automatically: when every condition holds,
// the action gives a category, a payee, a memo or tags.
//
// These are plain values. Making one checks nothing; validationError() is the
// judgement the store runs before saving and the engine runs before applying.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

struct RuleCondition {
  // Stored texts: "payee", "memo", "amount", "account".
  enum class Field { payee, memo, amount, account };
  // Stored texts: "contains", "equals", "beginsWith", "greaterThan", "lessThan".
  enum class Comparison { contains, equals, beginsWith, greaterThan, lessThan };

  // The orders in which the editor offers them.
  static constexpr std::array<Field, 4> fieldAllCases = {Field::payee, Field::memo, Field::amount,
                                                         Field::account};
  static constexpr std::array<Comparison, 5> comparisonAllCases = {
      Comparison::contains, Comparison::equals, Comparison::beginsWith, Comparison::greaterThan,
      Comparison::lessThan};
  // Exact texts only, letter case included.
  static std::optional<Field> fieldFromText(std::string_view text);
  static std::optional<Comparison> comparisonFromText(std::string_view text);

  Field field = Field::payee;
  Comparison comparison = Comparison::contains;
  // Compared with for payee, memo and account conditions; an account
  // condition holds the account's identifier as upper-case UUID text.
  std::string text;
  // Compared with for amount conditions.
  std::optional<Money> amount;

  // Payee and memo allow contains, equals and beginsWith; account allows
  // equals; each needs a text of at least one character (blanks count).
  // Amount allows equals, greaterThan and lessThan and needs an amount.
  bool isCoherent() const;

  // {"field", "comparison", "text", "amount" (left out when absent)}.
  nlohmann::json toJson() const;
  static RuleCondition fromJson(const nlohmann::json& j);

  friend bool operator==(const RuleCondition&, const RuleCondition&) = default;
};

std::string_view toText(RuleCondition::Field field);
std::string_view toText(RuleCondition::Comparison comparison);

// JSON as the case text; any other text is a DecodingError.
void to_json(nlohmann::json& j, RuleCondition::Field field);
void from_json(const nlohmann::json& j, RuleCondition::Field& field);
void to_json(nlohmann::json& j, RuleCondition::Comparison comparison);
void from_json(const nlohmann::json& j, RuleCondition::Comparison& comparison);

struct RuleAction {
  std::optional<Uuid> categoryID;
  std::optional<Uuid> payeeID;
  std::optional<std::string> memo;
  // Attached in this order.
  std::vector<std::string> tagNames;

  // No category, no payee, no tag names, and no memo or an empty one (a memo
  // of blanks does something).
  bool isEmpty() const;

  // {"categoryID", "payeeID", "memo" (each left out when absent), "tagNames"
  // (always written)}. Reading requires "tagNames" only.
  nlohmann::json toJson() const;
  static RuleAction fromJson(const nlohmann::json& j);

  friend bool operator==(const RuleAction&, const RuleAction&) = default;
};

struct RuleErrorCases {
  struct IncoherentCondition {
    static constexpr const char* description = "rule condition is incoherent";
    RuleCondition::Field field;
    RuleCondition::Comparison comparison;
    bool operator==(const IncoherentCondition&) const = default;
  };
  struct EmptyConditions {
    static constexpr const char* description = "rule has no conditions";
    bool operator==(const EmptyConditions&) const = default;
  };
  struct EmptyAction {
    static constexpr const char* description = "rule action is empty";
    bool operator==(const EmptyAction&) const = default;
  };
};

class RuleError final
    : public CaseError<RuleErrorCases::IncoherentCondition, RuleErrorCases::EmptyConditions,
                       RuleErrorCases::EmptyAction>,
      public RuleErrorCases {
 public:
  using CaseError::CaseError;
};

struct Rule {
  Uuid id;
  std::string name;
  // Lower numbers apply first.
  std::int64_t priority = 0;
  // A disabled rule is kept but never applied.
  bool isEnabled = true;
  // All must hold; in the order the user gave them.
  std::vector<RuleCondition> conditions;
  RuleAction action;

  // The first rule broken: EmptyConditions, then the first incoherent
  // condition in list order, then EmptyAction. Name, priority and isEnabled
  // play no part.
  std::optional<RuleError> validationError() const;
  bool isValid() const { return !validationError().has_value(); }
  // Throws validationError().
  void validate() const;

  // {"id", "name", "priority", "isEnabled", "conditions", "action"}, all
  // required. Reading checks shape and case texts, not coherence.
  nlohmann::json toJson() const;
  static Rule fromJson(const nlohmann::json& j);

  friend bool operator==(const Rule&, const Rule&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::RuleCondition> {
  std::size_t operator()(const coffer::RuleCondition& c) const noexcept {
    return coffer::hashing::of(c.field, c.comparison, c.text, c.amount);
  }
};

template <>
struct std::hash<coffer::RuleAction> {
  std::size_t operator()(const coffer::RuleAction& a) const noexcept {
    return coffer::hashing::of(a.categoryID, a.payeeID, a.memo,
                               coffer::hashing::ofRange(a.tagNames));
  }
};

template <>
struct std::hash<coffer::Rule> {
  std::size_t operator()(const coffer::Rule& r) const noexcept {
    return coffer::hashing::of(r.id, r.name, r.priority, r.isEnabled,
                               coffer::hashing::ofRange(r.conditions), r.action);
  }
};
