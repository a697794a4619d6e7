// Categories say what money was for. They form at most two levels: top-level
// categories and subcategories naming a top-level category as parent.
// CategoryTree is the ordered two-level arrangement that pickers, lists and
// budget screens show and search.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/hashing.h"
#include "core/support/name_order.h"
#include "core/support/uuid.h"

namespace coffer {

enum class CategoryKind { expense, income, valuation };

inline constexpr std::array<CategoryKind, 3> categoryKindAllCases = {
    CategoryKind::expense, CategoryKind::income, CategoryKind::valuation};

// The kinds a user chooses between; valuation belongs to investments.
inline constexpr std::array<CategoryKind, 2> categoryKindUserFacing = {CategoryKind::expense,
                                                                       CategoryKind::income};

std::string_view toText(CategoryKind kind);
// Exact texts only, letter case included.
std::optional<CategoryKind> categoryKindFromText(std::string_view text);

// JSON as the kind's text; any other text is a DecodingError.
void to_json(nlohmann::json& j, CategoryKind kind);
void from_json(const nlohmann::json& j, CategoryKind& kind);

struct Category {
  Uuid id;
  // Absent for a top-level category.
  std::optional<Uuid> parentID;
  std::string name;
  CategoryKind kind = CategoryKind::expense;
  // Index into the screens' palette of category colours.
  std::int64_t colorIndex = 0;
  std::string symbolName;
  // Position among siblings; lower comes first.
  std::int64_t sortOrder = 0;
  bool isArchived = false;
  // Whether a budget month's remainder carries into the next month.
  bool rollsOver = false;

  bool isTopLevel() const { return !parentID; }

  // Every field under its own name; "parentID" left out when absent. Every
  // key but "parentID" is required.
  nlohmann::json toJson() const;
  static Category fromJson(const nlohmann::json& j);

  friend bool operator==(const Category&, const Category&) = default;
};

// Sibling order: sortOrder, then name under `names`, then identifier text.
// Only categories with the same identifier are equivalent.
std::weak_ordering compareCategories(const Category& a, const Category& b, const NameOrder& names);

struct CategoryTree {
  struct Branch {
    Category category;  // the top-level category
    std::vector<Category> children;

    const Uuid& id() const { return category.id; }

    friend bool operator==(const Branch&, const Branch&) = default;
  };

  std::vector<Branch> branches;

  // Any categories, of any kind, archived or not, in any order. A category
  // goes under its parent when the parent is in the list and is not itself;
  // otherwise it heads a branch. The tree has two levels: a category whose
  // parent sits under another category is in no branch.
  static CategoryTree fromCategories(std::span<const Category> categories,
                                     const NameOrder& names = NameOrder::current());

  // The branches whose category matches `text` (whole), else those with at
  // least one matching child (with just those children). Matching is by
  // substring after trimming and folding case and diacritics; a text that
  // trims to nothing leaves the tree unchanged.
  CategoryTree filtered(std::string_view text) const;

  // "Parent › Child" for a subcategory, the name for a top-level category,
  // nothing for an identifier the tree does not hold.
  std::optional<std::string> displayName(const Uuid& categoryID) const;

  // Each branch's category followed by its children, branch after branch.
  std::vector<Category> flattened() const;

  // Without that category: a branch it heads goes with all its children.
  CategoryTree excluding(const Uuid& categoryID) const;

  friend bool operator==(const CategoryTree&, const CategoryTree&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::Category> {
  std::size_t operator()(const coffer::Category& c) const noexcept {
    return coffer::hashing::of(c.id, c.parentID, c.name, c.kind, c.colorIndex, c.symbolName,
                               c.sortOrder, c.isArchived, c.rollsOver);
  }
};
