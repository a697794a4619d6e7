/*
 * Learns from category corrections which payees keep getting the same category, and offers a rule
 * for each. Corrections are grouped by payee, consistentCategory measures the newest unbroken run
 * in each group, and results already declined or covered by an enabled rule are dropped. makeRule
 * builds the kind of payee condition that ruleAlreadyFiles looks for, so a suggestion turned into
 * an enabled rule is not offered again under the same name.
 */
#include "core/rules/rule_suggestion.h"

#include <algorithm>

#include "core/support/unicode_text.h"

namespace coffer {

namespace {

bool ruleAlreadyFiles(const std::vector<Rule>& rules, const std::string& payeeName,
                      const Uuid& categoryID) {
  // Both sides are folded, so a rule for "CAFE" also covers a payee named "Cafe".
  const std::string name = text::caseFolded(payeeName);
  return std::any_of(rules.begin(), rules.end(), [&](const Rule& rule) {
    if (!rule.isEnabled || rule.action.categoryID != categoryID) return false;
    return std::any_of(rule.conditions.begin(), rule.conditions.end(), [&](const auto& c) {
      return c.field == RuleCondition::Field::payee && text::caseFolded(c.text) == name;
    });
  });
}

}  // namespace

SuggestionKey RuleSuggestion::key() const {
  return {SuggestionKind::categoryForPayee, payeeID, categoryID};
}

Rule RuleSuggestion::makeRule(const std::string& payeeName, const std::string& categoryName) const {
  Rule rule;
  rule.id = Uuid::timeOrdered();
  rule.name = payeeName + " is " + categoryName;
  rule.priority = 0;
  rule.isEnabled = true;
  rule.conditions = {
      {RuleCondition::Field::payee, RuleCondition::Comparison::equals, payeeName, std::nullopt}};
  rule.action.categoryID = categoryID;
  return rule;
}

std::optional<std::pair<Uuid, std::int64_t>> SuggestionEngine::consistentCategory(
    const std::vector<CategoryCorrection>& corrections, std::int64_t minimumOccurrences) {
  std::vector<CategoryCorrection> latest;
  std::unordered_map<Uuid, std::size_t> slot;
  for (const auto& correction : corrections) {
    // The size before insertion is the index the new entry will take. A transaction corrected
    // several times thus counts once, by its highest sequence; on equal sequences the first one
    // met stays.
    auto [it, isNew] = slot.try_emplace(correction.transactionID, latest.size());
    if (isNew)
      latest.push_back(correction);
    else if (correction.sequence > latest[it->second].sequence)
      latest[it->second] = correction;
  }
  if (latest.empty()) return std::nullopt;
  std::stable_sort(latest.begin(), latest.end(),
                   [](const auto& a, const auto& b) { return a.sequence > b.sequence; });
  const Uuid candidate = latest.front().categoryID;
  std::int64_t count = 0;
  for (const auto& correction : latest) {
    // Counting stops at the first other category. Newest first, A, A, B, A gives A with 2, so a
    // minimum of 3 yields nothing.
    if (correction.categoryID != candidate) break;
    ++count;
  }
  if (count < minimumOccurrences) return std::nullopt;
  return std::pair{candidate, count};
}

std::vector<RuleSuggestion> SuggestionEngine::suggestions(
    const std::vector<CategoryCorrection>& corrections,
    const std::unordered_set<SuggestionKey>& declined, const std::vector<Rule>& rules,
    const std::unordered_map<Uuid, std::string>& payeeNames, std::int64_t minimumOccurrences) {
  std::vector<Uuid> payees;
  std::unordered_map<Uuid, std::vector<CategoryCorrection>> byPayee;
  for (const auto& correction : corrections) {
    auto& group = byPayee[correction.payeeID];
    // An empty group means the payee is new, so this must be tested before the push below.
    if (group.empty()) payees.push_back(correction.payeeID);
    group.push_back(correction);
  }

  std::vector<RuleSuggestion> result;
  for (const auto& payeeID : payees) {
    auto name = payeeNames.find(payeeID);
    // An empty name would also give makeRule a condition that isCoherent rejects.
    if (name == payeeNames.end() || name->second.empty()) continue;
    auto category = consistentCategory(byPayee[payeeID], minimumOccurrences);
    if (!category) continue;
    RuleSuggestion suggestion{payeeID, category->first, category->second};
    // The key includes the category, so declining one category leaves the payee open to a
    // suggestion for another.
    if (declined.contains(suggestion.key())) continue;
    if (ruleAlreadyFiles(rules, name->second, suggestion.categoryID)) continue;
    result.push_back(suggestion);
  }
  // Each payee gives at most one suggestion, so the identifier text settles every tie and the
  // order does not depend on the input.
  std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
    if (a.occurrences != b.occurrences) return a.occurrences > b.occurrences;
    return a.payeeID.uuidString() < b.payeeID.uuidString();
  });
  return result;
}

}  // namespace coffer
