// What the category pickers decide, without a widget: the kind a category
// made from a picker starts with, the few most used categories a menu or a
// checklist offers, the rows of a checklist, ticking and unticking in a list
// of chosen ids, and which branches a browser opens on so that its chosen
// subcategories show.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "core/categories/category.h"
#include "core/support/uuid.h"

namespace coffer {

// How many most used categories a menu or a checklist suggests.
inline constexpr std::size_t kSuggestedCategoryCount = 3;

// The kind of a category made from a picker over `tree`: `makes` when
// nothing is offered and it is given; otherwise the one kind every category
// of the tree has, none (the editor's own) for two kinds or more, expense
// for a tree without categories.
std::optional<CategoryKind> commonKind(const CategoryTree& tree, bool nothingOffered,
                                       std::optional<CategoryKind> makes);

// The first three of `mostUsed` that are among `options`, `selection` left
// out, in `mostUsed`'s order.
std::vector<Category> mostUsedCategories(std::span<const Category> options,
                                         std::span<const Uuid> mostUsed,
                                         const std::optional<Uuid>& selection);

struct ChecklistRow {
  Category category;
  bool isChosen = false;
  friend bool operator==(const ChecklistRow&, const ChecklistRow&) = default;
};

// The chosen categories in their order, then the first three most used
// ones not chosen; ids that are not among `options` are skipped.
std::vector<ChecklistRow> checklistRows(std::span<const Category> options,
                                        std::span<const Uuid> chosen,
                                        std::span<const Uuid> mostUsed);

// Removes the first occurrence of `id`, or appends it when it is not there.
void toggleChoice(std::vector<Uuid>& chosen, const Uuid& id);

// `open` with every branch of `tree` that has a chosen child added; a chosen
// main category does not open its own branch.
std::set<Uuid> openingChosenBranches(const CategoryTree& tree, std::set<Uuid> open,
                                     const std::function<bool(const Uuid&)>& isChosen);

// The one category of `tree` whose own name `query` matches as a search
// matches it; none when no category or more than one does, or when the
// query is blank.
std::optional<Uuid> loneSearchHit(const CategoryTree& tree, std::string_view query);

}  // namespace coffer
