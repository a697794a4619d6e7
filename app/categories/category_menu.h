// The form control that chooses one category: a pop-up field showing the
// chosen category (a subcategory after its main category's name), the
// caller's no-category text or "Select", whose menu is built at each click
// from the current inputs: the no-category choice, the chosen category
// ticked, up to three most used categories, "See all…" (the category
// browser over every option) and "New category" with an app model at hand.
// The only thing written is the caller's selection.
#pragma once

#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/choice_menu.h"
#include "core/categories/category.h"

namespace coffer {

class CofferStore;
class CategoryBrowser;

namespace kit {
class SheetHost;
}

class CategoryMenu : public kit::MenuPicker {
  Q_OBJECT

 public:
  // `options`: the categories that may be chosen, each once; `mostUsed`:
  // the caller's most used ids, most used first (others than the options'
  // are ignored); `none`: the English text of the no-category choice (none:
  // no such choice); `makes`: the kind of a category made here when nothing
  // is offered; `store` (may be null) makes "New category" available;
  // `title` (English) is what the control is announced as.
  CategoryMenu(kit::Binding<std::optional<Uuid>> selection, std::vector<Category> options,
               std::vector<Uuid> mostUsed, std::optional<std::string> none,
               std::optional<CategoryKind> makes, CofferStore* store = nullptr,
               const std::string& title = "Category", QWidget* parent = nullptr);

  // New inputs are read at the next click; the field shows them at once.
  void setOptions(std::vector<Category> options);
  void setMostUsed(std::vector<Uuid> mostUsed);
  const std::vector<Category>& options() const noexcept { return inputs_->options; }

  // The options as a tree, made afresh.
  CategoryTree tree() const;
  // The field's text: the chosen category's display name, else the
  // no-category text, else "Select".
  QString labelText() const;
  // At most three, the chosen one left out.
  std::vector<Category> mostUsedCategories() const;
  // The menu as it would open now.
  std::vector<kit::MenuEntry> entries();
  // The kind a category made here starts with (none: the editor's own).
  std::optional<CategoryKind> newCategoryKind() const;

  // Opens the browser over every option.
  void browse();
  bool isBrowsing() const noexcept { return !browserSheet_.isNull(); }
  CategoryBrowser* browser() const;

 private:
  // Shared with the field's text, which the base asks for while it is made.
  struct Inputs {
    kit::Binding<std::optional<Uuid>> selection;
    std::vector<Category> options;
    std::vector<Uuid> mostUsed;
    std::optional<std::string> none;
    std::optional<CategoryKind> makes;
    QString labelText() const;
  };
  CategoryMenu(std::shared_ptr<Inputs> inputs, CofferStore* store, const std::string& title,
               QWidget* parent);
  void choose(const std::optional<Uuid>& id);

  std::shared_ptr<Inputs> inputs_;
  CofferStore* store_;
  QPointer<kit::SheetHost> browserSheet_;
};

}  // namespace coffer
