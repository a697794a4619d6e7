/*
 * Holds the category editor's decisions as plain functions over values, with no state between
 * calls. loadFields() gives the form its starting values, and builtCategory() turns the edited
 * ones back into a category. builtCategory() runs parentOptions() again on the list it is given,
 * so a parent that was offered earlier is not taken for granted.
 */
#include "app/categories/category_editing.h"

#include <algorithm>

#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer::CategoryEditing {

bool isFull(const CategoryEditorScope& scope) {
  return std::holds_alternative<CategoryEditorScopes::Full>(scope);
}

std::optional<CategoryKind> fixedKind(const CategoryEditorScope& scope) {
  if (const auto* quick = std::get_if<CategoryEditorScopes::Quick>(&scope)) return quick->kind;
  return std::nullopt;
}

Fields loadFields(const std::optional<Category>& editing, const CategoryEditorScope& scope) {
  Fields fields;
  // Set before the edited category's values, which overwrite it; swapping the two steps would let
  // the scope change an existing category's kind.
  if (auto kind = fixedKind(scope)) fields.kind = *kind;
  if (editing) {
    fields.name = editing->name;
    fields.kind = editing->kind;
    fields.colorIndex = editing->colorIndex;
    fields.symbolName = editing->symbolName;
    fields.rollsOver = editing->rollsOver;
    fields.parentID = editing->parentID;
  }
  return fields;
}

bool nameIsBlank(std::string_view name) { return text::trimmed(name).empty(); }

std::vector<Category> parentOptions(std::span<const Category> active, CategoryKind kind,
                                    const std::optional<Uuid>& editedID) {
  std::vector<Category> options;
  for (const Category& category : active) {
    // A category that has a parent itself is left out, which keeps the tree at two levels.
    if (category.kind != kind || category.parentID) continue;
    if (editedID && category.id == *editedID) continue;
    options.push_back(category);
  }
  return options;
}

bool hasSubcategories(std::span<const Category> active, const Uuid& id) {
  // A main category's empty parentID equals no id, so it never counts as a subcategory.
  return std::any_of(active.begin(), active.end(),
                     [&](const Category& category) { return category.parentID == id; });
}

Category builtCategory(const Fields& fields, const Uuid& id, const std::optional<Category>& editing,
                       std::span<const Category> active) {
  std::optional<Uuid> parent;
  // A parent of another kind, or one no longer active, is dropped silently and the category
  // becomes a main one. For example, an expense parent does not survive a switch to income.
  if (fields.parentID) {
    const std::vector<Category> options =
        parentOptions(active, fields.kind, editing ? std::optional(editing->id) : std::nullopt);
    const bool offered = std::any_of(options.begin(), options.end(), [&](const Category& option) {
      return option.id == *fields.parentID;
    });
    if (offered) parent = fields.parentID;
  }
  // With three active categories a new one gets sortOrder 3.
  return Category{
      .id = id,
      .parentID = parent,
      .name = std::string(text::trimmed(fields.name)),
      .kind = fields.kind,
      .colorIndex = fields.colorIndex,
      .symbolName = fields.symbolName,
      .sortOrder = editing ? editing->sortOrder : static_cast<std::int64_t>(active.size()),
      .isArchived = editing ? editing->isArchived : false,
      .rollsOver = fields.rollsOver,
  };
}

std::string kindLabel(CategoryKind kind) {
  switch (kind) {
    case CategoryKind::expense:
      return localizedInAppLanguage("Expense");
    case CategoryKind::income:
      return localizedInAppLanguage("Income");
    case CategoryKind::valuation:
      return localizedInAppLanguage("Market change");
  }
  // Reached only by a value outside the enum.
  return localizedInAppLanguage("Expense");
}

}  // namespace coffer::CategoryEditing
