/*
 * Converts categories to and from JSON, puts them in order and arranges them as parents with
 * children. fromCategories sorts the flat list and then splits it; filtered and excluding copy
 * parts of a tree into a new one, while displayName and flattened read it. None of them sorts
 * again, so the order set in fromCategories carries through.
 */
#include "core/categories/category.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/support/closed_set.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

std::string_view toText(CategoryKind kind) {
  switch (kind) {
    case CategoryKind::expense:
      return "expense";
    case CategoryKind::income:
      return "income";
    case CategoryKind::valuation:
      return "valuation";
  }
  return {};
}

std::optional<CategoryKind> categoryKindFromText(std::string_view text) {
  return caseFromText<CategoryKind>(categoryKindAllCases, text);
}

void to_json(nlohmann::json& j, CategoryKind kind) { j = std::string(toText(kind)); }

void from_json(const nlohmann::json& j, CategoryKind& kind) {
  auto decoded = categoryKindFromText(json::decodeString(j));
  // An unknown text throws instead of falling back to some kind, and `kind` is left as it was.
  if (!decoded) throw DecodingError("unknown category kind");
  kind = *decoded;
}

nlohmann::json Category::toJson() const {
  nlohmann::json j = {{"id", id},
                      {"name", name},
                      {"kind", kind},
                      {"colorIndex", colorIndex},
                      {"symbolName", symbolName},
                      {"sortOrder", sortOrder},
                      {"isArchived", isArchived},
                      {"rollsOver", rollsOver}};
  json::putOptional(j, "parentID", parentID);
  return j;
}

// Values are matched by position, so this order must follow the one Category takes them in.
// colorIndex and sortOrder share a type, and swapping them would still compile.
Category Category::fromJson(const nlohmann::json& j) {
  return {json::required<Uuid>(j, "id"),
          json::optional<Uuid>(j, "parentID"),
          json::required<std::string>(j, "name"),
          json::required<CategoryKind>(j, "kind"),
          json::required<std::int64_t>(j, "colorIndex"),
          json::required<std::string>(j, "symbolName"),
          json::required<std::int64_t>(j, "sortOrder"),
          json::required<bool>(j, "isArchived"),
          json::required<bool>(j, "rollsOver")};
}

// Sort position decides first, then the name, then the id. The id matters because std::sort does
// not keep the order of equal elements: two categories with the same position and name would
// otherwise have no fixed order.
std::weak_ordering compareCategories(const Category& a, const Category& b, const NameOrder& names) {
  if (auto c = a.sortOrder <=> b.sortOrder; c != 0) return c;
  if (auto c = names.compare(a.name, b.name); c != 0) return c;
  return a.id <=> b.id;  // byte order is the order of the upper-case text
}

CategoryTree CategoryTree::fromCategories(std::span<const Category> categories,
                                          const NameOrder& names) {
  // All ids are collected first, so a child that sorts ahead of its parent still finds it.
  std::unordered_set<Uuid> ids;
  for (const Category& c : categories) ids.insert(c.id);

  std::vector<Category> sorted(categories.begin(), categories.end());
  // Sorting before the split leaves the top level and each list of children in order.
  std::sort(sorted.begin(), sorted.end(), [&](const Category& a, const Category& b) {
    return compareCategories(a, b, names) < 0;
  });

  std::vector<Category> topLevel;
  std::unordered_map<Uuid, std::vector<Category>> childrenByParent;
  for (Category& c : sorted) {
    // A category that names itself or an id not in the list as its parent goes to the top level,
    // so it still shows up.
    if (c.parentID && *c.parentID != c.id && ids.contains(*c.parentID)) {
      Uuid parent = *c.parentID;
      childrenByParent[parent].push_back(std::move(c));
    } else {
      topLevel.push_back(std::move(c));
    }
  }

  CategoryTree tree;
  tree.branches.reserve(topLevel.size());
  for (Category& c : topLevel) {
    // Looked up before `c` is moved into the branch below. A category without children gets an
    // empty list.
    auto it = childrenByParent.find(c.id);
    std::vector<Category> children =
        it == childrenByParent.end() ? std::vector<Category>{} : it->second;
    tree.branches.push_back({std::move(c), std::move(children)});
  }
  return tree;
}

namespace {

// Applied to the search text and the names alike, so that both are compared in the same form.
std::string normalised(std::string_view text) { return text::folded(text::trimmed(text)); }

}  // namespace

CategoryTree CategoryTree::filtered(std::string_view text) const {
  std::string needle = normalised(text);
  // Blank text, spaces included, means no filter and gives the whole tree.
  if (needle.empty()) return *this;
  auto matches = [&](const Category& c) {
    return normalised(c.name).find(needle) != std::string::npos;
  };
  CategoryTree result;
  for (const Branch& branch : branches) {
    // A matching parent brings all its children along, whether they match or not.
    if (matches(branch.category)) {
      result.branches.push_back(branch);
      continue;
    }
    // Otherwise the parent stays only to hold its matching children: with "Rent" and "Garden"
    // under "Home", searching "Garden" gives Home with Garden alone, while "Home" gives both.
    Branch kept{branch.category, {}};
    std::copy_if(branch.children.begin(), branch.children.end(), std::back_inserter(kept.children),
                 matches);
    if (!kept.children.empty()) result.branches.push_back(std::move(kept));
  }
  return result;
}

// A child is shown with its parent's name in front, as in "Home › Rent", and a top-level category
// by its name alone. An id not in the tree gives nullopt.
std::optional<std::string> CategoryTree::displayName(const Uuid& categoryID) const {
  for (const Branch& branch : branches) {
    if (branch.category.id == categoryID) return branch.category.name;
    for (const Category& child : branch.children)
      if (child.id == categoryID) return branch.category.name + " \u203A " + child.name;
  }
  return std::nullopt;
}

// Each parent is followed directly by its children, in tree order.
std::vector<Category> CategoryTree::flattened() const {
  std::vector<Category> all;
  for (const Branch& branch : branches) {
    all.push_back(branch.category);
    all.insert(all.end(), branch.children.begin(), branch.children.end());
  }
  return all;
}

CategoryTree CategoryTree::excluding(const Uuid& categoryID) const {
  CategoryTree result;
  for (const Branch& branch : branches) {
    // Leaving out a top-level category leaves out its children with it.
    if (branch.category.id == categoryID) continue;
    Branch kept{branch.category, {}};
    std::copy_if(branch.children.begin(), branch.children.end(), std::back_inserter(kept.children),
                 [&](const Category& c) { return c.id != categoryID; });
    // Unlike in filtered, a parent stays even when no child is left under it.
    result.branches.push_back(std::move(kept));
  }
  return result;
}

}  // namespace coffer
