/*
 * Converts between a stored rule and the editable values of the form. `of()` fills the form and
 * `rule()` builds a rule back from it, with the tags passing through one comma-separated text that
 * `ruleTagNames()` splits again. `firstProblem()` tests the same memo and tags that `rule()` would
 * store, so what is checked and what is built have to change together.
 */
#include "app/rules/rule_form.h"

#include <algorithm>

#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace rule_form_parts {

// Only shortens the view, so the result still points into the caller's text; `ruleTagNames()`
// copies it into a string.
std::string_view trimmedOfBlanks(std::string_view piece) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!piece.empty() && blank(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && blank(piece.back())) piece.remove_suffix(1);
  return piece;
}

}  // namespace rule_form_parts

std::vector<std::string> ruleTagNames(std::string_view typed) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // `<=` lets a trailing comma lead to one last empty piece, which is dropped. "food, ,home" gives
  // "food", then a blank piece that is dropped, then "home".
  while (start <= typed.size()) {
    const std::size_t comma = typed.find(',', start);
    const std::size_t end = comma == std::string_view::npos ? typed.size() : comma;
    const std::string_view piece =
        rule_form_parts::trimmedOfBlanks(typed.substr(start, end - start));
    if (!piece.empty()) names.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return names;
}

RuleCondition RuleForm::blankCondition() {
  return RuleCondition{.field = RuleCondition::Field::payee,
                       .comparison = RuleCondition::Comparison::contains,
                       .text = {},
                       .amount = std::nullopt};
}

RuleForm RuleForm::of(const Rule& rule) {
  RuleForm form;
  form.name = rule.name;
  form.isEnabled = rule.isEnabled;
  form.conditions = rule.conditions;
  form.categoryID = rule.action.categoryID;
  form.payeeID = rule.action.payeeID;
  form.memo = rule.action.memo.value_or(std::string());
  for (const std::string& tag : rule.action.tagNames) {
    if (!form.tagsText.empty()) form.tagsText += ", ";
    form.tagsText += tag;
  }
  return form;
}

Rule RuleForm::rule(const std::optional<Rule>& edited, const Uuid& newID,
                    std::int64_t ruleCount) const {
  Rule made;
  made.id = edited ? edited->id : newID;
  made.name = std::string(text::trimmed(name));
  // An edit keeps its place in the order; a new rule takes the number of rules, so 3 when three
  // exist.
  made.priority = edited ? edited->priority : ruleCount;
  made.isEnabled = isEnabled;
  made.conditions = conditions;
  made.action.categoryID = categoryID;
  made.action.payeeID = payeeID;
  if (!memo.empty()) made.action.memo = memo;
  made.action.tagNames = ruleTagNames(tagsText);
  return made;
}

std::optional<RuleFormProblem> RuleForm::firstProblem() const {
  if (conditions.empty()) {
    return RuleFormProblem{
        RuleEditorField::conditions,
        localizedInAppLanguage("Add a condition: what a transaction has to match.")};
  }
  // `all_of` is true for an empty list, so the check for no conditions has to come first.
  if (!std::all_of(conditions.begin(), conditions.end(),
                   [](const RuleCondition& condition) { return condition.isCoherent(); })) {
    return RuleFormProblem{
        RuleEditorField::conditions,
        localizedInAppLanguage("A condition is not finished: give it something to match.")};
  }
  RuleAction action;
  action.categoryID = categoryID;
  action.payeeID = payeeID;
  if (!memo.empty()) action.memo = memo;
  action.tagNames = ruleTagNames(tagsText);
  // A tags text of only commas and blanks yields no names, so it does not count as something to
  // do.
  if (action.isEmpty()) {
    return RuleFormProblem{
        RuleEditorField::action,
        localizedInAppLanguage("Choose what the rule does: a category, a description or tags.")};
  }
  return std::nullopt;
}

}  // namespace coffer
