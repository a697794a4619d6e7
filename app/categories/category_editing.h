// The rules of the category editor that need no window: which form an
// opener asks for, the values the form opens with, which categories may
// become the parent, and the category a save writes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/categories/category.h"
#include "core/support/uuid.h"

namespace coffer {

// How an opener asks for the category editor: `Quick` (name, kind unless
// given, colour and symbol: where a category is made while one is being
// chosen) or `Full` (every setting).
namespace CategoryEditorScopes {
struct Quick {
  std::optional<CategoryKind> kind;
  friend bool operator==(const Quick&, const Quick&) = default;
};
struct Full {
  friend bool operator==(const Full&, const Full&) = default;
};
}  // namespace CategoryEditorScopes
using CategoryEditorScope = std::variant<CategoryEditorScopes::Quick, CategoryEditorScopes::Full>;

namespace CategoryEditing {

// What the form holds while it is open.
struct Fields {
  std::string name;
  CategoryKind kind = CategoryKind::expense;
  std::int64_t colorIndex = 0;
  std::string symbolName = "circle.fill";
  bool rollsOver = true;
  std::optional<Uuid> parentID;
  friend bool operator==(const Fields&, const Fields&) = default;
};

bool isFull(const CategoryEditorScope& scope);
// The kind a quick scope fixes; none for the full scope or a quick one
// without a kind.
std::optional<CategoryKind> fixedKind(const CategoryEditorScope& scope);

// A new category's defaults, with the kind a quick scope fixes; an edited
// category's own values (its kind wins).
Fields loadFields(const std::optional<Category>& editing, const CategoryEditorScope& scope);

// Nothing but white space and line breaks: what would be saved as an
// empty name.
bool nameIsBlank(std::string_view name);

// The categories of `active` (the app model's categories: not archived,
// not valuation), in its order, that are main categories of `kind` and not
// the edited one.
std::vector<Category> parentOptions(std::span<const Category> active, CategoryKind kind,
                                    const std::optional<Uuid>& editedID);

// Some active category has `id` as its parent (archived ones are not in
// `active`, so they do not count).
bool hasSubcategories(std::span<const Category> active, const Uuid& id);

// The category Save writes: `id` (fixed when the sheet opened), the name
// trimmed of white space and line breaks, the parent only while it is
// among the parent options now; a new category is not archived and goes
// last among the active categories, an edited one keeps its place and its
// archived flag.
Category builtCategory(const Fields& fields, const Uuid& id, const std::optional<Category>& editing,
                       std::span<const Category> active);

// "Expense", "Income", "Market change" in the interface language.
std::string kindLabel(CategoryKind kind);

}  // namespace CategoryEditing

}  // namespace coffer
