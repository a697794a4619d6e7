/*
 * Decides which rule applies to a transaction and carries out its action on a copy. A rule's
 * condition texts are put in compared form once, by wantedText, and a subject's texts by
 * SubjectTexts or ComparedSubject; conditionHolds then works on the two, so the matchers and
 * RulesEngine share one set of comparisons. triedInOrder filters and sorts the rules, RuleMatcher
 * prepares them in that order, and firstMatch stops at the first whose conditions all hold.
 * Prepared forms keep pointers into the caller's rules, so that list must neither be changed nor
 * destroyed while they are in use.
 */
#include "core/rules/rules_engine.h"

#include <algorithm>
#include <string_view>

#include "core/support/unicode_text.h"

namespace coffer {

namespace {

using Field = RuleCondition::Field;
using Comparison = RuleCondition::Comparison;

bool rulesEngineIsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The form both sides of a text condition are compared in: the full Unicode
// lower-case mapping of the root locale (no folding, no accents dropped),
// then canonical composition.
std::string comparable(std::string_view s) {
  // Composition leaves ASCII as it is, so plain text skips it. The test is made on the lowered
  // text because lowering can itself give ASCII: the Kelvin sign becomes a plain "k".
  std::string lower = text::lowerCased(s);
  return rulesEngineIsAscii(lower) ? lower : text::nfc(lower);
}

// A subject's payee, memo and account texts in compared form, each made on
// first use, so a subject tried against many conditions makes each once.
class SubjectTexts {
 public:
  explicit SubjectTexts(const RuleSubject& subject) : subject(subject) {}

  // Held by reference, so the subject must outlive this object.
  const RuleSubject& subject;

  // Null when the subject has no such text.
  const std::string* payee() { return made(payee_, subject.payeeName); }
  const std::string* memo() { return made(memo_, subject.memo); }
  const std::string& account() {
    if (!account_) account_ = subject.accountID.uuidString();
    return *account_;
  }
  const Money& amount() const { return subject.amount; }

 private:
  std::optional<std::string> payee_, memo_, account_;

  static const std::string* made(std::optional<std::string>& form,
                                 const std::optional<std::string>& value) {
    // An absent text is answered before the cache is touched; textHolds takes the null as "does
    // not hold". Otherwise the pointer leads into the member, which is filled once and stays valid
    // as long as this object.
    if (!value) return nullptr;
    if (!form) form = comparable(*value);
    return &*form;
  }
};

// The texts of a subject already in compared form.
class ComparedTexts {
 public:
  // Offers the same accessors as SubjectTexts, which is what lets conditionHolds take either one.
  explicit ComparedTexts(const ComparedSubject& subject) : subject_(subject) {}
  const std::string* payee() const { return subject_.payee ? &*subject_.payee : nullptr; }
  const std::string* memo() const { return subject_.memo ? &*subject_.memo : nullptr; }
  const std::string& account() const { return subject_.account; }
  const Money& amount() const { return subject_.amount; }

 private:
  const ComparedSubject& subject_;
};

bool textHolds(Comparison comparison, const std::string& wanted, const std::string* subject) {
  // An empty wanted text would be found in, and at the start of, any subject, so it is refused
  // first: such a condition holds for nothing, not even for an empty payee or memo.
  if (subject == nullptr || wanted.empty()) return false;
  switch (comparison) {
    case Comparison::contains:
      return subject->find(wanted) != std::string::npos;
    case Comparison::equals:
      return *subject == wanted;
    case Comparison::beginsWith:
      return subject->starts_with(wanted);
    case Comparison::greaterThan:
    case Comparison::lessThan:
      return false;
  }
  return false;
}

// The size of a minor-unit count; widened so the most negative count has one.
__int128 magnitude(std::int64_t minorUnits) {
  const __int128 wide = minorUnits;
  return wide < 0 ? -wide : wide;
}

// Compares sizes without signs and converts no currency: a different currency, or a condition
// without an amount, never holds. With 5000 wanted and greaterThan, a subject of -6000 holds,
// while -5000 does not, as the comparison is strict.
bool amountHolds(const RuleCondition& condition, const Money& amount) {
  if (!condition.amount || condition.amount->currency != amount.currency) return false;
  const __int128 subject = magnitude(amount.minorUnits);
  const __int128 wanted = magnitude(condition.amount->minorUnits);
  switch (condition.comparison) {
    case Comparison::equals:
      return subject == wanted;
    case Comparison::greaterThan:
      return subject > wanted;
    case Comparison::lessThan:
      return subject < wanted;
    case Comparison::contains:
    case Comparison::beginsWith:
      return false;
  }
  return false;
}

// Priority, then name by code points (UTF-8 bytes sort in code point order),
// then identifier (its bytes sort as its upper-case hexadecimal text).
bool triedBefore(const Rule* a, const Rule* b) {
  if (a->priority != b->priority) return a->priority < b->priority;
  if (const auto c = a->name.compare(b->name); c != 0) return c < 0;
  // std::sort does not keep the order of equals, so the identifier is needed to give rules of the
  // same priority and name a fixed order.
  return a->id < b->id;
}

// The condition's text in compared form, for the fields compared as texts.
std::string wantedText(const RuleCondition& condition) {
  return condition.field == Field::payee || condition.field == Field::memo
             ? comparable(condition.text)
             : std::string();
}

template <class Texts>
bool conditionHolds(const RuleCondition& condition, const std::string& wanted, Texts& texts) {
  switch (condition.field) {
    case Field::payee:
      return textHolds(condition.comparison, wanted, texts.payee());
    case Field::memo:
      return textHolds(condition.comparison, wanted, texts.memo());
    case Field::amount:
      return amountHolds(condition, texts.amount());
    case Field::account:
      // The condition's text is used raw here, not through `wanted`, so an identifier written in
      // lower case does not hold, nor does any comparison other than equals.
      return condition.comparison == Comparison::equals && condition.text == texts.account();
  }
  return false;
}

// Every prepared condition holds, tried in order.
template <class Conditions>
bool allHold(const Conditions& conditions, SubjectTexts& texts) {
  // Stops at the first condition that fails, so a memo is not lowered when a payee condition
  // before it has already failed. An empty list gives true.
  return std::all_of(conditions.begin(), conditions.end(), [&](const auto& condition) {
    return conditionHolds(*condition.source, condition.wanted, texts);
  });
}

}  // namespace

ComparedSubject ComparedSubject::of(const RuleSubject& subject) {
  // Makes the texts at once, not on first use as SubjectTexts does, since the result is meant to
  // be tried against many rules.
  ComparedSubject compared{.payee = std::nullopt,
                           .memo = std::nullopt,
                           .account = subject.accountID.uuidString(),
                           .amount = subject.amount};
  if (subject.payeeName) compared.payee = comparable(*subject.payeeName);
  if (subject.memo) compared.memo = comparable(*subject.memo);
  return compared;
}

SingleRuleMatcher::SingleRuleMatcher(const Rule& rule) {
  conditions_.reserve(rule.conditions.size());
  // The loop must bind by reference: the stored addresses have to be those of the rule's own
  // conditions, not of a copy that ends with each turn.
  for (const RuleCondition& condition : rule.conditions)
    conditions_.emplace_back(&condition, wantedText(condition));
}

bool SingleRuleMatcher::matches(const ComparedSubject& subject) const {
  ComparedTexts texts(subject);
  return std::all_of(conditions_.begin(), conditions_.end(), [&](const auto& condition) {
    return conditionHolds(*condition.first, condition.second, texts);
  });
}

RuleMatcher::Prepared RuleMatcher::prepare(const Rule& rule) {
  Prepared prepared{&rule, {}};
  prepared.conditions.reserve(rule.conditions.size());
  for (const RuleCondition& condition : rule.conditions)
    prepared.conditions.push_back({&condition, wantedText(condition)});
  return prepared;
}

RuleMatcher::RuleMatcher(const std::vector<Rule>& rules) {
  for (const Rule* rule : RulesEngine::triedInOrder(rules)) rules_.push_back(prepare(*rule));
}

const Rule* RuleMatcher::firstMatch(const RuleSubject& subject) const {
  // One SubjectTexts serves the whole list, so the payee is lowered at most once however many
  // rules ask for it.
  SubjectTexts texts(subject);
  for (const Prepared& prepared : rules_)
    if (allHold(prepared.conditions, texts)) return prepared.rule;
  return nullptr;
}

std::vector<const Rule*> RulesEngine::triedInOrder(const std::vector<Rule>& rules) {
  std::vector<const Rule*> candidates;
  candidates.reserve(rules.size());
  for (const Rule& rule : rules)
    if (rule.isEnabled && rule.isValid()) candidates.push_back(&rule);
  std::sort(candidates.begin(), candidates.end(), triedBefore);
  return candidates;
}

std::optional<Rule> RulesEngine::firstMatchingRule(const std::vector<Rule>& rules,
                                                   const RuleSubject& subject) {
  // The matcher is a temporary and is gone before the return, but the pointer leads into `rules`,
  // so copying the rule from it is still valid.
  if (const Rule* rule = RuleMatcher(rules).firstMatch(subject)) return *rule;
  return std::nullopt;
}

std::optional<RuleOutcome> RulesEngine::apply(const std::vector<Rule>& rules,
                                              const LedgerTransaction& transaction,
                                              const RuleSubject& subject) {
  std::optional<Rule> rule = firstMatchingRule(rules, subject);
  if (!rule) return std::nullopt;
  // Checked after the match on purpose of order: a split or transfer ends with nothing even though
  // a rule was found, and later rules are not consulted.
  if (transaction.entries.size() > 2 || transaction.isTransfer()) return std::nullopt;

  LedgerTransaction changed = transaction;
  const RuleAction& action = rule->action;
  // Replaces categories only where an entry already has one. The entry without a category, the
  // account's side, stays as it is, and an entry never gains a category here.
  if (action.categoryID)
    for (Entry& entry : changed.entries)
      if (entry.categoryID) entry.categoryID = action.categoryID;
  if (action.payeeID) changed.payeeID = action.payeeID;
  // An empty memo in the action leaves the transaction's memo alone; it does not clear it.
  if (action.memo && !action.memo->empty()) changed.memo = action.memo;
  // Copied before the return because `action` refers into `rule`: the braces are evaluated left to
  // right, so the names would already have been moved away with the rule.
  std::vector<std::string> tagNames = action.tagNames;
  return RuleOutcome{std::move(*rule), std::move(changed), std::move(tagNames)};
}

bool RulesEngine::matches(const Rule& rule, const RuleSubject& subject) {
  SubjectTexts texts(subject);
  return allHold(RuleMatcher::prepare(rule).conditions, texts);
}

bool RulesEngine::holds(const RuleCondition& condition, const RuleSubject& subject) {
  SubjectTexts texts(subject);
  return conditionHolds(condition, wantedText(condition), texts);
}

std::vector<Uuid> RulesEngine::matchingIDs(
    const Rule& rule, const std::vector<std::pair<Uuid, RuleSubject>>& subjects) {
  std::vector<Uuid> ids;
  // Unlike matches, an invalid rule selects nothing here; a disabled one is still tried.
  if (!rule.isValid()) return ids;
  const RuleMatcher::Prepared prepared = RuleMatcher::prepare(rule);
  for (const auto& [id, subject] : subjects) {
    // Made anew for each subject, as the cached forms belong to one subject only.
    SubjectTexts texts(subject);
    if (allHold(prepared.conditions, texts)) ids.push_back(id);
  }
  return ids;
}

}  // namespace coffer
