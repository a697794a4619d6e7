// What every picker of the transaction editor offers, and the spring its
// form changes shape with. The categories are the app model's active ones,
// then the archived ones the draft still uses, of the kind the draft's shape
// takes (never valuations); the accounts are the active ones, then the
// archived ones the draft or one of its parts still uses.
#pragma once

#include <vector>

#include "app/drafts/draft_values.h"
#include "app/kit/density_motion.h"
#include "core/accounts/account.h"
#include "core/categories/category.h"

namespace coffer {

class CofferStore;

// The draft's own category or one of its parts' is `categoryID`.
bool draftUsesCategory(const DraftValues& draft, const Uuid& categoryID);
// The draft's account or one of its parts' is `accountID` (the transfer's
// destination does not count).
bool draftUsesAccount(const DraftValues& draft, const Uuid& accountID);

std::vector<Category> categoryChoices(const CofferStore& store, const DraftValues& draft);
std::vector<Account> accountChoices(const CofferStore& store, const DraftValues& draft);

// The kind a category made from the editor starts with: income for an
// income, expense otherwise.
CategoryKind editorCategoryKind(DraftShape shape);

// Every structural change of the editor's form: a critically damped spring
// of 0.28 s, 0.2 s with reduced motion.
kit::Motion::Animation editorSpring(const kit::Motion::Resolver& motion);

}  // namespace coffer
