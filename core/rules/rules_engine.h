// Choosing the categorisation rule that applies to a transaction and carrying
// out its action.
//
// Pure functions of their arguments: no storage, no clock, nothing cached.
// None of them throws; an absent result is the only negative answer.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/rules/rule.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

// A transaction the way the rules see it.
struct RuleSubject {
  // The payee's display name; absent without a payee or a name for it.
  std::optional<std::string> payeeName;
  std::optional<std::string> memo;
  // The account on whose side the money moves.
  Uuid accountID;
  // The amount on that side, signed; amount conditions ignore the sign.
  Money amount;

  friend bool operator==(const RuleSubject&, const RuleSubject&) = default;
};

// What applying the first matching rule gives.
struct RuleOutcome {
  Rule rule;
  // The transaction after the action; possibly equal to the one passed in.
  LedgerTransaction transaction;
  // The action's tag names in order, for the caller to attach.
  std::vector<std::string> tagNames;

  friend bool operator==(const RuleOutcome&, const RuleOutcome&) = default;
};

// A rule list made ready for matching many subjects: the enabled, valid
// rules in trial order, each condition's text already in its compared form.
// It refers to the rules it was made from, which must outlive it.
class RuleMatcher {
 public:
  explicit RuleMatcher(const std::vector<Rule>& rules);

  // What RulesEngine::firstMatchingRule picks, or null.
  const Rule* firstMatch(const RuleSubject& subject) const;

 private:
  friend struct RulesEngine;
  struct Condition {
    const RuleCondition* source;
    // The condition's text in compared form; for text fields only.
    std::string wanted;
  };
  struct Prepared {
    const Rule* rule;
    std::vector<Condition> conditions;
  };
  static Prepared prepare(const Rule& rule);
  std::vector<Prepared> rules_;
};

// A subject whose texts are already in compared form, made once and matched
// against many rules (a preview that runs at every keystroke).
struct ComparedSubject {
  std::optional<std::string> payee;
  std::optional<std::string> memo;
  // The account's identifier text.
  std::string account;
  Money amount;

  static ComparedSubject of(const RuleSubject& subject);
};

// One rule made ready for matching many compared subjects; it refers to the
// rule, which must outlive it.
class SingleRuleMatcher {
 public:
  explicit SingleRuleMatcher(const Rule& rule);
  // What RulesEngine::matches gives for the subject this was made from.
  bool matches(const ComparedSubject& subject) const;

 private:
  std::vector<std::pair<const RuleCondition*, std::string>> conditions_;
};

struct RulesEngine {
  RulesEngine() = delete;

  // Of the enabled, valid rules, the first by priority ascending, then name
  // by code points, then identifier text, whose conditions all hold.
  static std::optional<Rule> firstMatchingRule(const std::vector<Rule>& rules,
                                               const RuleSubject& subject);

  // The enabled, valid rules in the order firstMatchingRule tries them, for
  // callers that match many subjects against one list.
  static std::vector<const Rule*> triedInOrder(const std::vector<Rule>& rules);

  // The first matching rule's action carried out on a copy of `transaction`.
  // Nothing when no rule matches, or when the transaction is split (more than
  // two entries) or a transfer: no other rule is tried then.
  static std::optional<RuleOutcome> apply(const std::vector<Rule>& rules,
                                          const LedgerTransaction& transaction,
                                          const RuleSubject& subject);

  // Every condition holds, tried in order; true for no conditions. Enabled
  // state and validity are not looked at.
  static bool matches(const Rule& rule, const RuleSubject& subject);

  // Texts compare lower-cased (root locale) and composed (NFC); amounts by
  // the size of their minor units in the same currency; an account by the
  // exact upper-case identifier text.
  static bool holds(const RuleCondition& condition, const RuleSubject& subject);

  // The identifiers whose subject `rule` matches, in the order given; empty
  // for an invalid rule.
  static std::vector<Uuid> matchingIDs(const Rule& rule,
                                       const std::vector<std::pair<Uuid, RuleSubject>>& subjects);
};

}  // namespace coffer

template <>
struct std::hash<coffer::RuleSubject> {
  std::size_t operator()(const coffer::RuleSubject& s) const noexcept {
    return coffer::hashing::of(s.payeeName, s.memo, s.accountID, s.amount);
  }
};
