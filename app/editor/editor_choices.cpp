/*
 * Works out what the editor's pickers offer from the store's lists and the draft's current values.
 * Nothing is kept between calls, so an archived entry drops out of the next list once the draft
 * stops using it.
 */
#include "app/editor/editor_choices.h"

#include <algorithm>

#include "app/model/coffer_store.h"

namespace coffer {

bool draftUsesCategory(const DraftValues& draft, const Uuid& categoryID) {
  if (draft.categoryID == categoryID) return true;
  return std::any_of(draft.parts.begin(), draft.parts.end(),
                     [&](const DraftPart& part) { return part.categoryID == categoryID; });
}

bool draftUsesAccount(const DraftValues& draft, const Uuid& accountID) {
  if (draft.accountID == accountID) return true;
  return std::any_of(draft.parts.begin(), draft.parts.end(),
                     [&](const DraftPart& part) { return part.accountID == accountID; });
}

std::vector<Category> categoryChoices(const CofferStore& store, const DraftValues& draft) {
  const CategoryKind kind = editorCategoryKind(draft.shape);
  std::vector<Category> choices;
  for (const Category& category : store.categories()) {
    if (category.kind == kind) choices.push_back(category);
  }
  for (const Category& category : store.archivedCategories()) {
    // Use alone is not enough: after a draft changes from expense to income, an archived expense
    // category it still names is left out.
    if (category.kind == kind && draftUsesCategory(draft, category.id)) choices.push_back(category);
  }
  return choices;
}

std::vector<Account> accountChoices(const CofferStore& store, const DraftValues& draft) {
  // A separate vector, so adding archived accounts leaves the store's own list alone.
  std::vector<Account> choices = store.accounts();
  for (const Account& account : store.archivedAccounts()) {
    if (draftUsesAccount(draft, account.id)) choices.push_back(account);
  }
  return choices;
}

CategoryKind editorCategoryKind(DraftShape shape) {
  // Every shape other than income, transfers included, gives expense.
  return shape == DraftShape::income ? CategoryKind::income : CategoryKind::expense;
}

kit::Motion::Animation editorSpring(const kit::Motion::Resolver& motion) {
  return kit::Motion::Animation::spring(motion.reduceMotion ? 0.2 : 0.28, 1.0);
}

}  // namespace coffer
