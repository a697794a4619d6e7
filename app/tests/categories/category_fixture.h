// A small category tree for the picker tests: Home (Rent, Utilities), Rent
// (Deposit), Food (Groceries) and Travel, all expenses, and Salary, an
// income; with the helpers that click and read the browser's rows.
#pragma once

#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "app/categories/category_tree_rows.h"
#include "core/categories/category.h"

namespace coffer::testing {

inline Category pickerCategory(const std::string& name, std::int64_t sortOrder,
                               std::optional<Uuid> parent = std::nullopt,
                               CategoryKind kind = CategoryKind::expense) {
  Category c;
  c.id = Uuid::random();
  c.name = name;
  c.kind = kind;
  c.parentID = parent;
  c.symbolName = "house.fill";
  c.colorIndex = sortOrder;
  c.sortOrder = sortOrder;
  return c;
}

struct PickerCategories {
  Category home = pickerCategory("Home", 0);
  Category homeRent = pickerCategory("Rent", 0, home.id);
  Category utilities = pickerCategory("Utilities", 1, home.id);
  Category rent = pickerCategory("Rent", 1);
  Category deposit = pickerCategory("Deposit", 0, rent.id);
  Category food = pickerCategory("Food", 2);
  Category groceries = pickerCategory("Groceries", 0, food.id);
  Category travel = pickerCategory("Travel", 3);
  Category salary = pickerCategory("Salary", 4, std::nullopt, CategoryKind::income);

  std::vector<Category> expenses() const {
    return {home, homeRent, utilities, rent, deposit, food, groceries, travel};
  }
  std::vector<Category> all() const {
    std::vector<Category> every = expenses();
    every.push_back(salary);
    return every;
  }
  CategoryTree tree() const { return CategoryTree::fromCategories(all()); }
};

// Each shown row as "name" (main) or "  name" (sub), with "*" when chosen
// and "+"/"-" for an unfolded/folded branch.
inline std::vector<std::string> shownRows(const CategoryTreeRows& rows) {
  std::vector<std::string> lines;
  for (const auto& row : rows.shownRows()) {
    std::string line = row.depth == 1 ? "  " : "";
    line += row.title.toStdString();
    if (row.hasChildren) line += row.isUnfolded ? " +" : " -";
    if (row.isChosen) line += " *";
    lines.push_back(line);
  }
  return lines;
}

inline void clickRow(CategoryTreeRows& rows, const Uuid& id) {
  const QModelIndex index = rows.indexOf(id);
  QTest::mouseClick(rows.viewport(), Qt::LeftButton, Qt::NoModifier,
                    rows.visualRect(index).center());
}

inline void clickChevron(CategoryTreeRows& rows, const Uuid& id) {
  const QModelIndex index = rows.indexOf(id);
  QTest::mouseClick(rows.viewport(), Qt::LeftButton, Qt::NoModifier,
                    rows.chevronRect(index).center());
}

}  // namespace coffer::testing
