/*
 * Holds the rules for choosing categories as functions that keep no state between calls: the kind
 * for a new one, the suggestions, the checklist's rows, the branches to open and the single search
 * hit. Where lists of ids are turned into categories, the order of the ids is kept and ids that
 * are not offered are dropped.
 */
#include "app/categories/category_picking.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// The pointers lead into the caller's options, so the index must not outlive them. Of two options
// with the same id the first wins.
std::unordered_map<Uuid, const Category*> byID(std::span<const Category> options) {
  std::unordered_map<Uuid, const Category*> index;
  index.reserve(options.size());
  for (const Category& category : options) index.emplace(category.id, &category);
  return index;
}

}  // namespace

// `makes` counts only when nothing is offered. Otherwise the options decide: all income gives
// income, a mix gives none, and an empty tree without `makes` gives expense.
std::optional<CategoryKind> commonKind(const CategoryTree& tree, bool nothingOffered,
                                       std::optional<CategoryKind> makes) {
  if (nothingOffered && makes) return makes;
  std::set<CategoryKind> kinds;
  for (const CategoryTree::Branch& branch : tree.branches) {
    kinds.insert(branch.category.kind);
    for (const Category& child : branch.children) kinds.insert(child.kind);
  }
  if (kinds.empty()) return CategoryKind::expense;
  if (kinds.size() > 1) return std::nullopt;
  return *kinds.begin();
}

std::vector<Category> mostUsedCategories(std::span<const Category> options,
                                         std::span<const Uuid> mostUsed,
                                         const std::optional<Uuid>& selection) {
  const auto index = byID(options);
  std::vector<Category> found;
  // Skipped ids use up no place: with a limit of three, A, B, C, D and B chosen give A, C, D.
  for (const Uuid& id : mostUsed) {
    if (found.size() == kSuggestedCategoryCount) break;
    if (selection && id == *selection) continue;
    if (auto it = index.find(id); it != index.end()) found.push_back(*it->second);
  }
  return found;
}

std::vector<ChecklistRow> checklistRows(std::span<const Category> options,
                                        std::span<const Uuid> chosen,
                                        std::span<const Uuid> mostUsed) {
  const auto index = byID(options);
  std::vector<ChecklistRow> rows;
  for (const Uuid& id : chosen) {
    if (auto it = index.find(id); it != index.end()) rows.push_back({*it->second, true});
  }
  const std::unordered_set<Uuid> isChosen(chosen.begin(), chosen.end());
  // Suggestions are counted apart from the rows, so five chosen categories still leave room for
  // the full number of suggestions.
  std::size_t suggested = 0;
  for (const Uuid& id : mostUsed) {
    if (suggested == kSuggestedCategoryCount) break;
    if (isChosen.contains(id)) continue;
    if (auto it = index.find(id); it != index.end()) {
      rows.push_back({*it->second, false});
      ++suggested;
    }
  }
  return rows;
}

void toggleChoice(std::vector<Uuid>& chosen, const Uuid& id) {
  if (auto it = std::find(chosen.begin(), chosen.end(), id); it != chosen.end()) {
    chosen.erase(it);
  } else {
    // Added at the end, because `checklistRows` lists the chosen in this order.
    chosen.push_back(id);
  }
}

// Only adds to `open`, so branches already open stay open. A chosen main category does not open
// its own branch; only a chosen child does.
std::set<Uuid> openingChosenBranches(const CategoryTree& tree, std::set<Uuid> open,
                                     const std::function<bool(const Uuid&)>& isChosen) {
  for (const CategoryTree::Branch& branch : tree.branches) {
    const bool hasChosenChild =
        std::any_of(branch.children.begin(), branch.children.end(),
                    [&](const Category& child) { return isChosen(child.id); });
    if (hasChosenChild) open.insert(branch.id());
  }
  return open;
}

std::optional<Uuid> loneSearchHit(const CategoryTree& tree, std::string_view query) {
  if (text::trimmed(query).empty()) return std::nullopt;
  std::optional<Uuid> hit;
  // Each category left by the filter is tested again without its relatives. If "bus" keeps
  // Transport for its child Bus, Transport fails alone and Bus is the one hit; a second real hit
  // ends the search with none.
  for (const Category& category : tree.filtered(query).flattened()) {
    // A main category kept for a matching child is no hit of its own.
    const CategoryTree alone{{CategoryTree::Branch{category, {}}}};
    if (alone.filtered(query).branches.empty()) continue;
    if (hit) return std::nullopt;
    hit = category.id;
  }
  return hit;
}

}  // namespace coffer
