// What the rule editor's form holds, without a widget: the values it opens
// with, the rule it describes, the first problem Save stops at and the tag
// names read from the typed text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rules/rule.h"
#include "core/support/missing_field.h"
#include "core/support/uuid.h"

namespace coffer {

// The two places of the form where a problem is reported.
enum class RuleEditorField { conditions, action };

struct RuleFormProblem {
  RuleEditorField field;
  std::string message;  // in the interface language
  friend bool operator==(const RuleFormProblem&, const RuleFormProblem&) = default;
};

// The tag names of a typed text: split at every ",", each piece trimmed of
// spaces and tabs (line breaks stay), empty pieces dropped, in order,
// repeats kept.
std::vector<std::string> ruleTagNames(std::string_view typed);

struct RuleForm {
  std::string name;
  bool isEnabled = true;
  std::vector<RuleCondition> conditions{blankCondition()};
  std::optional<Uuid> categoryID;
  // The payee an edited rule sets: the form shows it and keeps it until the
  // user removes it.
  std::optional<Uuid> payeeID;
  std::string memo;
  std::string tagsText;

  // Payee, contains, no text, no amount.
  static RuleCondition blankCondition();
  // The form filled from a stored rule.
  static RuleForm of(const Rule& rule);

  // The rule the form describes: the edited rule's id and priority, or for a
  // new rule `newID` and `ruleCount`; the name trimmed; conditions as they
  // stand; the memo as typed (none when empty); the tags read from the text.
  Rule rule(const std::optional<Rule>& edited, const Uuid& newID, std::int64_t ruleCount) const;

  // No conditions, then the first unfinished condition, then an empty
  // action; none when the form can be saved.
  std::optional<RuleFormProblem> firstProblem() const;
};

}  // namespace coffer
