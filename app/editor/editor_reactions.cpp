/*
 * Answers two questions about a transaction draft from the store's data: which currency its
 * accounts share, and which category the payee text points to. The functions keep no state of
 * their own. The two that take the draft by non-const reference ask a read-only sibling first and
 * write only when it gives a value, so an empty answer leaves the draft as it was.
 */
#include "app/editor/editor_reactions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/editor/editor_choices.h"
#include "app/model/coffer_store.h"
#include "core/rules/rules_engine.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// Spaces and tabs at either end gone; line breaks stay.
std::string_view trimmedOfBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool offered(const std::vector<Category>& choices, const Uuid& id) {
  return std::any_of(choices.begin(), choices.end(),
                     [&](const Category& category) { return category.id == id; });
}

}  // namespace

std::optional<CurrencyCode> EditorReactions::accountCurrency(const DraftValues& draft,
                                                             const CofferStore& store) {
  std::vector<Uuid> used;
  if (draft.splitsAccounts) {
    for (const DraftPart& part : draft.parts) {
      if (part.accountID) used.push_back(*part.accountID);
    }
  } else if (draft.accountID) {
    used.push_back(*draft.accountID);
  }
  std::optional<CurrencyCode> one;
  for (const Uuid& id : used) {
    const auto& accounts = store.accounts();
    const auto found = std::find_if(accounts.begin(), accounts.end(),
                                    [&](const Account& account) { return account.id == id; });
    // An id that is not in this list is passed over and does not veto: one listed EUR account
    // beside one unlisted id still gives EUR.
    if (found == accounts.end()) continue;
    // EUR then EUR gives EUR; EUR then USD ends here with none. An empty list of ids also ends
    // with none, as `one` is never set.
    if (one && *one != found->currency) return std::nullopt;
    one = found->currency;
  }
  return one;
}

void EditorReactions::followAccountCurrency(TransactionDraft& draft, const CofferStore& store) {
  if (const std::optional<CurrencyCode> currency = accountCurrency(draft.values(), store)) {
    draft.followCurrency(*currency);
  }
}

std::optional<Uuid> EditorReactions::suggestedCategory(const TransactionDraft& draft,
                                                       const CofferStore& store,
                                                       std::string_view payeeText) {
  if (draft.categoryID() || draft.isSplit()) return std::nullopt;
  const std::vector<Category> choices = categoryChoices(store, draft.values());
  // A rule's subject needs both an account and an amount that parses, and the dereferences below
  // rely on this test. Without them the payee's default can still answer.
  if (draft.primaryAccountID() && draft.parsedAmount()) {
    const RuleSubject subject{std::string(payeeText), std::nullopt, *draft.primaryAccountID(),
                              *draft.parsedAmount()};
    if (const std::optional<Rule> rule = RulesEngine::firstMatchingRule(store.rules(), subject)) {
      // Only the first matching rule is looked at. When it names no category, or one the editor
      // does not offer, the search goes on to the payee instead of ending.
      if (rule->action.categoryID && offered(choices, *rule->action.categoryID)) {
        return rule->action.categoryID;
      }
    }
  }
  const std::optional<Payee> payee = payeeNamed(store, payeeText);
  if (payee && payee->defaultCategoryID && offered(choices, *payee->defaultCategoryID)) {
    return payee->defaultCategoryID;
  }
  return std::nullopt;
}

std::optional<Payee> EditorReactions::payeeNamed(const CofferStore& store,
                                                 std::string_view payeeText) {
  // The text is lowered once, each stored name as it is compared: " Acme" finds a payee stored as
  // "ACME".
  const std::string wanted = text::lowerCased(trimmedOfBlanks(payeeText));
  for (const Payee& payee : store.payees()) {
    if (text::lowerCased(payee.name) == wanted) return payee;
  }
  return std::nullopt;
}

bool EditorReactions::suggestCategory(TransactionDraft& draft, const CofferStore& store,
                                      std::string_view payeeText) {
  const std::optional<Uuid> suggested = suggestedCategory(draft, store, payeeText);
  if (!suggested) return false;
  draft.setCategoryID(suggested);
  return true;
}

}  // namespace coffer
