// The place a category made from the editor fills: the draft's own
// category (`single`), the category of the split part with an id (`part`),
// or a part still to be added (`newPart`). Equal and hashed on the case
// and, for a part, its id; the editor keeps an optional slot while the
// category sheet is open for it.
#pragma once

#include <cstddef>
#include <variant>

#include "app/drafts/draft_values.h"
#include "core/support/uuid.h"

namespace coffer {

class TransactionDraft;

namespace CategorySlots {
struct Single {
  friend bool operator==(const Single&, const Single&) = default;
};
struct Part {
  Uuid id;
  friend bool operator==(const Part&, const Part&) = default;
};
struct NewPart {
  friend bool operator==(const NewPart&, const NewPart&) = default;
};
}  // namespace CategorySlots

using CategorySlot =
    std::variant<CategorySlots::Single, CategorySlots::Part, CategorySlots::NewPart>;

// The slot "New category" opens for: an unsplit draft's own category; else
// the first part without a category; else a new part.
CategorySlot newCategorySlot(const DraftValues& draft);

// Puts the made category in its slot: the draft's category, the category of
// the part with that id (nothing when it is gone), or a new part at the end
// carrying it with no account and no amount. Whether it changed the draft.
bool fillCategorySlot(TransactionDraft& draft, const CategorySlot& slot, const Uuid& categoryID);

}  // namespace coffer

template <>
struct std::hash<coffer::CategorySlot> {
  std::size_t operator()(const coffer::CategorySlot& slot) const noexcept;
};
