/*
 * Chooses where a category about to be made will go, and later writes the finished category there.
 * The slot is held between the two steps while the draft can change, so a part is kept by id and
 * looked up again when the slot is filled.
 */
#include "app/editor/category_slot.h"

#include <algorithm>

#include "app/drafts/transaction_draft.h"
#include "core/support/hashing.h"

namespace coffer {

CategorySlot newCategorySlot(const DraftValues& draft) {
  if (!draft.isSplit) return CategorySlots::Single{};
  // With parts carrying categories [A, none, none], this gives the second part's id; with none
  // lacking one, or no parts, a new part.
  for (const DraftPart& part : draft.parts) {
    if (!part.categoryID) return CategorySlots::Part{part.id};
  }
  return CategorySlots::NewPart{};
}

bool fillCategorySlot(TransactionDraft& draft, const CategorySlot& slot, const Uuid& categoryID) {
  if (std::holds_alternative<CategorySlots::Single>(slot)) {
    if (draft.categoryID() == categoryID) return false;
    draft.setCategoryID(categoryID);
    return true;
  }
  if (const auto* part = std::get_if<CategorySlots::Part>(&slot)) {
    const std::vector<DraftPart>& parts = draft.parts();
    const auto found = std::find_if(parts.begin(), parts.end(),
                                    [&](const DraftPart& p) { return p.id == part->id; });
    if (found == parts.end() || found->categoryID == categoryID) return false;
    // `setPart` takes a whole part, so a copy carries the account and amount along unchanged.
    DraftPart filled = *found;
    filled.categoryID = categoryID;
    draft.setPart(filled);
    return true;
  }
  std::vector<DraftPart> parts = draft.parts();
  DraftPart added = DraftPart::empty();
  added.categoryID = categoryID;
  parts.push_back(std::move(added));
  draft.setParts(std::move(parts));
  return true;
}

}  // namespace coffer

std::size_t std::hash<coffer::CategorySlot>::operator()(
    const coffer::CategorySlot& slot) const noexcept {
  // The case index separates `Single` from `NewPart`, which hold no data to hash.
  if (const auto* part = std::get_if<coffer::CategorySlots::Part>(&slot))
    return coffer::hashing::of(slot.index(), part->id);
  return coffer::hashing::of(slot.index());
}
