/*
 * Turns rule conditions into words and keeps a condition consistent while it is edited. The
 * `with...` functions take a condition by value and return the changed copy, clearing whichever of
 * text and amount the new value does not use. `summary()` joins one phrase per condition and adds
 * the category, taking names from lookups the caller supplies. An account travels as identifier
 * text: `withAccount()` writes it and `accountOf()` reads it back.
 */
#include "app/rules/rule_vocabulary.h"

#include <algorithm>
#include <cstdint>

#include "core/money/amount_text.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer::rule_words {

namespace {

using Field = RuleCondition::Field;
using Comparison = RuleCondition::Comparison;

// The keys before the braces have to equal what `toText()` gives for each comparison; any other
// key falls to "is".
constexpr const char* kComparisonTitles =
    "{comparison, select, contains {contains} equals {is} beginsWith {begins with} greaterThan "
    "{over} lessThan {under} other {is}}";

// The switch has no default, so the empty return at the end serves only a value outside the
// enumeration.
std::string conditionPhrase(const RuleCondition& condition, const SummaryNames& names,
                            std::string_view localeID, bool hidesAmounts) {
  switch (condition.field) {
    case Field::payee:
    case Field::memo:
      return localizedInAppLanguage("{field} {comparison} \"{text}\"",
                                    {{"field", text::lowerCased(fieldTitle(condition.field))},
                                     {"comparison", comparisonTitle(condition.comparison)},
                                     {"text", condition.text}});
    case Field::amount: {
      // Stays empty while the condition has no amount, which leaves the phrase without a figure.
      std::string amount;
      if (condition.amount) {
        amount = hidesAmounts ? hiddenAmountText(condition.amount->currency, localeID)
                              : formatted(*condition.amount, localeID);
      }
      return localizedInAppLanguage(
          "amount {comparison} {amount}",
          {{"comparison", comparisonTitle(condition.comparison)}, {"amount", amount}});
    }
    case Field::account: {
      // No lookup function, an unreadable identifier and an unknown account all end in the same
      // words, "an account".
      std::optional<std::string> name;
      if (const std::optional<Uuid> id = accountOf(condition); id && names.account)
        name = names.account(*id);
      return localizedInAppLanguage(
          "account is {name}", {{"name", name ? *name : localizedInAppLanguage("an account")}});
    }
  }
  return {};
}

}  // namespace

std::string fieldTitle(Field field) {
  switch (field) {
    case Field::payee:
      return localizedInAppLanguage("Payee");
    case Field::memo:
      return localizedInAppLanguage("Description");
    case Field::amount:
      return localizedInAppLanguage("Amount");
    case Field::account:
      return localizedInAppLanguage("Account");
  }
  return {};
}

std::string comparisonTitle(Comparison comparison) {
  // One text for the five, so that no title shares its key with a word used
  // elsewhere in another sense.
  return localizedInAppLanguage(kComparisonTitles,
                                {{"comparison", std::string(toText(comparison))}});
}

// The first entry is what `withField()` falls back to, so the order matters beyond the menu, and
// an empty list would break its `front()`.
std::vector<Comparison> comparisons(Field field) {
  switch (field) {
    case Field::payee:
    case Field::memo:
      return {Comparison::contains, Comparison::equals, Comparison::beginsWith};
    case Field::amount:
      return {Comparison::greaterThan, Comparison::lessThan, Comparison::equals};
    case Field::account:
      return {Comparison::equals};
  }
  return {Comparison::equals};
}

RuleCondition withField(RuleCondition condition, Field field) {
  const std::vector<Comparison> offered = comparisons(field);
  // "over" moved from an amount to a payee becomes "contains"; "is" survives each change because
  // every field offers it.
  if (std::find(offered.begin(), offered.end(), condition.comparison) == offered.end())
    condition.comparison = offered.front();
  if (field == Field::amount) {
    condition.text.clear();
  } else {
    condition.amount.reset();
  }
  condition.field = field;
  return condition;
}

RuleCondition withAmountText(RuleCondition condition, std::string_view typed,
                             const CurrencyCode& currency) {
  // A text that does not parse leaves no amount instead of the previous one, so a half-typed
  // figure cannot keep an old value alive.
  try {
    condition.amount = parsingMoney(typed, currency, std::nullopt, false);
  } catch (const MoneyError&) {
    condition.amount.reset();
  }
  condition.text.clear();
  return condition;
}

RuleCondition withAccount(RuleCondition condition, const std::optional<Uuid>& account) {
  condition.comparison = Comparison::equals;
  condition.text = account ? account->uuidString() : std::string();
  condition.amount.reset();
  return condition;
}

// Does not look at the condition's field, so the caller has to know that it is an account
// condition, as `conditionPhrase()` does.
std::optional<Uuid> accountOf(const RuleCondition& condition) {
  return Uuid::parse(condition.text);
}

std::string amountFieldText(const RuleCondition& condition, std::string_view localeID) {
  if (!condition.amount) return {};
  Money size = *condition.amount;
  // The lowest 64-bit value has no positive counterpart and negating it would overflow, so it
  // keeps its sign here and loses the leading "-" from the text below. An amount of -1250 minor
  // units is simply shown as 1250.
  if (size.minorUnits < 0 && size.minorUnits != INT64_MIN) size.minorUnits = -size.minorUnits;
  std::string shown = plainAmountText(size, localeID);
  if (!shown.empty() && shown.front() == '-') shown.erase(0, 1);
  return shown;
}

std::string summary(const Rule& rule, const SummaryNames& names, std::string_view localeID,
                    bool hidesAmounts) {
  std::string joined;
  for (const RuleCondition& condition : rule.conditions) {
    if (!joined.empty()) joined += ", ";
    joined += conditionPhrase(condition, names, localeID, hidesAmounts);
  }
  std::optional<std::string> category;
  // The lookup is called only when the action has a category; an empty name is then treated like a
  // missing one.
  if (rule.action.categoryID && names.category) category = names.category(rule.action.categoryID);
  if (!category || category->empty()) category = localizedInAppLanguage("no category");
  return localizedInAppLanguage("{conditions} then {category}",
                                {{"conditions", joined}, {"category", *category}});
}

}  // namespace coffer::rule_words
